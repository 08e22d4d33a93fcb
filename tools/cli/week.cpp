// The week: between schedule files and a controller.
#include <algorithm>

#include "platform/change_record.h"
#include "schedule/schedule_file.h"
#include "schedule/week.h"
#include "schedule/week_compare.h"
#include "schedule/week_csv.h"
#include "support/izaman.h"
#include "tools/cli/groups.h"
#include "tools/cli/session.h"
#include "tools/cli/toplu.h"

namespace belora::cli {
namespace {

// Progress of a week transfer on standard error: "gün n / 7".
class TSatir_Gosterge : public IGosterge {
 public:
  TSatir_Gosterge(std::ostream& err, bool on) : FErr(err), FOn(on) {}
  // Ends the \r line with a newline only when at least one step has been shown.
  ~TSatir_Gosterge() override {
    if (FOn && FPos > 0) FErr << "\n";
  }
  void Set_Max(int Max) override { FMax = Max; }
  // Rewrites the same stderr line on each step, for example "gün 3 / 7". FPos still counts when
  // output is off.
  void Step_It() override {
    ++FPos;
    if (FOn) FErr << "\rgün " << FPos << " / " << FMax << std::flush;
  }

 private:
  std::ostream& FErr;
  bool FOn;
  int FMax = 0, FPos = 0;
};

// One form for every bell time the tool prints, so show and verify read alike.
std::string Saat(TDateTime t) { return iZaman::Normal_Saat_Kalibi(t, false); }

// Counts bells over days 1..kGun_Sayisi, skipping each slot whose Bos() is true.
int Zil_Sayisi(const TZilGunleri& week) {
  int n = 0;
  for (int d = 1; d <= kGun_Sayisi; ++d)
    n += int(std::count_if(week.Gun(d)->begin(), week.Gun(d)->end(), [](const auto& z) { return !z->Bos(); }));
  return n;
}

std::string Ozet(const TZilGunleri& week) {
  return std::to_string(kGun_Sayisi) + " gün, " + std::to_string(Zil_Sayisi(week)) + " zil";
}

// On failure rc carries o.Dosya_Hatasi, built from the file and the reason named in the load
// result.
bool Dosya_Oku(TOrtam& o, const std::string& file, TZilGunleri& week, int& rc) {
  const TDosya_Sonucu r = LoadFromFile(week, file);
  if (r) return true;
  rc = o.Dosya_Hatasi(r.Dosya, r.Neden);
  return false;
}

// Writes the week and journals how it went (islem: a write or a clear).
bool Yaz(TOrtam& o, const TAdres& a, TZilGunleri& week, const char* islem, const std::string& hata, int& rc) {
  TOturum s(a);
  TSatir_Gosterge gosterge(o.err, o.progress);
  // The week reaches the controller through the session's registry via this pointer, so s must
  // outlive the transfer; as a local of this call, it does.
  week.Devices = &s.Devices;
  if (week.Tum_Gunlerin_Programlarini_Cihaza_Yaz(s.Cihaz, gosterge)) {
    // islem is compared by address with the constant, so a caller must pass islem::kHafta_Silme
    // itself to get the "Silindi" wording.
    Degisiklik(a, islem, true, islem == islem::kHafta_Silme ? "Silindi" : "Yazıldı", Ozet(week));
    return true;
  }
  // A failure is journaled as well, with the same bell summary as its detail, and rc takes
  // Degisiklik_Hatasi's code.
  rc = Degisiklik_Hatasi(o, hata, s, a, islem, Ozet(week));
  return false;
}

bool Oku(TOrtam& o, TOturum& s, TZilGunleri& week) {
  TSatir_Gosterge gosterge(o.err, o.progress);
  // Clearing first keeps any earlier content of week from surviving into the loaded result.
  week.Clear();
  week.Devices = &s.Devices;
  return week.Tum_Gunlerin_Programlarini_Cihazdan_Yukle(s.Cihaz, gosterge);
}

// The file's week to every controller of the list, or compared with each.
int Week_All(TOrtam& o, const TToplu& t, const std::string& file, bool write) {
  int rc = 0;
  TZilGunleri week;
  if (!Dosya_Oku(o, file, week, rc)) return rc;
  // Too many bells stops a write before any controller is contacted; verify compares the file as
  // it is.
  const std::string fazla = Fazla_Zil_Hatasi(week);
  if (write && !fazla.empty()) return o.Dosya_Hatasi(file, fazla);
  // The lambda holds week by reference, which is valid because Toplu_Calistir only calls it while
  // this function is still running.
  return Toplu_Calistir(o, t, false, [&](fleet::TFleetRun& run, const std::vector<fleet::TController>& list) {
    return write ? run.Write_Week(list, week) : run.Verify_Week(list, week);
  });
}

int Week_Write(TOrtam& o, const TToplu& t, std::string addr, std::string file) {
  int rc = 0;
  // With --all, Konumlar has moved the lone positional into file.
  if (!Konumlar(o, t, addr, file, "FILE", rc)) return rc;
  if (*t.Tum) return Week_All(o, t, file, true);
  TAdres a;
  TZilGunleri week;
  if (!Adres_Al(o, addr, a, rc) || !Dosya_Oku(o, file, week, rc)) return rc;
  const std::string fazla = Fazla_Zil_Hatasi(week);
  // The bell check runs before the session opens, so a rejected file never reaches the device.
  if (!fazla.empty()) return o.Dosya_Hatasi(file, fazla);
  if (!Yaz(o, a, week, islem::kHafta_Yazma, "Zil programları cihaza yazılamadı!", rc)) return rc;
  return o.Basari("Yazıldı: " + Ozet(week) + " → " + Adres_Metni(a));
}

int Week_Clear(TOrtam& o, const std::string& addr) {
  int rc = 0;
  TAdres a;
  if (!Adres_Al(o, addr, a, rc)) return rc;
  TZilGunleri week;
  // Writing an empty week over every day leaves the controller with no bells.
  week.Clear();
  if (!Yaz(o, a, week, islem::kHafta_Silme, "Cihazdaki programlar silinemedi!", rc)) return rc;
  return o.Basari("Silindi: " + std::to_string(kGun_Sayisi) + " gün → " + Adres_Metni(a));
}

int Week_Read(TOrtam& o, const std::string& addr, const std::string& file) {
  int rc = 0;
  TAdres a;
  if (!Adres_Al(o, addr, a, rc)) return rc;
  TOturum s(a);
  TZilGunleri week;
  // A failed read is reported but not journaled, whereas a failed verify read is journaled.
  if (!Oku(o, s, week)) return Cihaz_Hatasi(o, "Zil programları cihazdan yüklenemedi!", s);
  if (const TDosya_Sonucu r = SaveToFile(week, file); !r) return o.Dosya_Hatasi(r.Dosya, r.Neden);
  return o.Basari("Okundu: " + Ozet(week) + " " + Adres_Metni(a) + " → " + file);
}

int Week_Verify(TOrtam& o, const TToplu& t, std::string addr, std::string file) {
  int rc = 0;
  if (!Konumlar(o, t, addr, file, "FILE", rc)) return rc;
  if (*t.Tum) return Week_All(o, t, file, false);
  TAdres a;
  TZilGunleri expected;
  if (!Adres_Al(o, addr, a, rc) || !Dosya_Oku(o, file, expected, rc)) return rc;
  // Only the file side is sorted; the device's order is compared as it arrives.
  expected.Sirala();
  TOturum s(a);
  TZilGunleri actual;
  if (!Oku(o, s, actual))
    return Degisiklik_Hatasi(o, "Zil programları cihazdan yüklenemedi!", s, a, islem::kHafta_Dogrulama, file);
  int differences = 0;
  std::string farkli;
  for (int d = 1; d <= kGun_Sayisi; ++d) {
    // Each day compares its printed bell lines. A day counts as different whenever the two
    // sequences differ, even if only in order.
    const auto want = Zil_Satirlari(*expected.Gun(d)), got = Zil_Satirlari(*actual.Gun(d));
    if (want == got) continue;
    o.out << Gun_Adi(d) << ":\n";
    for (const auto& l : want)
      if (std::find(got.begin(), got.end(), l) == got.end()) o.out << "  - " << l << " (dosyada var, cihazda yok)\n";
    for (const auto& l : got)
      if (std::find(want.begin(), want.end(), l) == want.end()) o.out << "  + " << l << " (cihazda var, dosyada yok)\n";
    // The same lines in another order print no - or + lines, only this note: want a,b and got b,a
    // gives just "sıra farklı".
    if (std::is_permutation(want.begin(), want.end(), got.begin(), got.end())) o.out << "  sıra farklı\n";
    ++differences;
    farkli += (farkli.empty() ? "" : ", ") + std::string(Gun_Adi(d));
  }
  // The outcome is journaled either way; a mismatch names the differing days, separated by commas.
  Degisiklik(a, islem::kHafta_Dogrulama, differences == 0, differences ? "Farklı: " + farkli : "Aynı", file);
  // Differences end with kCihaz_Hatasi and no success line, since the details were already printed
  // above.
  if (differences > 0) return kCihaz_Hatasi;
  return o.Basari("Fark yok: " + Ozet(expected) + ", " + file + " = " + Adres_Metni(a));
}

int Week_Show(TOrtam& o, const std::string& file) {
  int rc = 0;
  TZilGunleri week;
  if (!Dosya_Oku(o, file, week, rc)) return rc;
  const size_t gun = 11, saat = 10;
  o.out << Doldur("Gün", gun) << Doldur("Başla", saat) << Doldur("Bitiş", saat) << "Röle\n";
  // Empty slots are skipped, so a day without bells prints no row.
  for (int d = 1; d <= kGun_Sayisi; ++d)
    for (const auto& z : *week.Gun(d))
      if (!z->Bos())
        o.out << Doldur(std::string(Gun_Adi(d)), gun) << Doldur(Saat(z->StartTime), saat)
              << Doldur(Saat(z->FinishTime), saat) << z->RelayNum << "\n";
  return kBasari;
}

int Week_Export(TOrtam& o, const std::string& file, const std::string& csv) {
  int rc = 0;
  TZilGunleri week;
  if (!Dosya_Oku(o, file, week, rc)) return rc;
  if (const TDosya_Sonucu r = Save_Week_Csv(csv, week); !r) return o.Dosya_Hatasi(r.Dosya, r.Neden);
  return o.Basari("Aktarıldı: " + Ozet(week) + " " + file + " → " + csv);
}

}  // namespace

void Week_Komutlari(TKomutlar& k) {
  const TKomut week = k.Grup("week", "haftalık zil programı: dosyadan cihaza, cihazdan dosyaya");
  const std::string dosya = "zil programı dosyası (.belora uzantılısı eski biçimdedir)";
  {
    const TKomut c = k.Komut(week, "write", "dosyadaki haftayı cihaza (--all: listedeki tüm cihazlara) yaz");
    // FILE is optional to the parser because with --all the single positional is the file;
    // Konumlar enforces the real rule when the command runs.
    const std::string* addr = k.Adres(c, true);
    const std::string* file = k.Istege_Bagli(c, "FILE", dosya);
    const TToplu t = Toplu_Secenekleri(k, c);
    k.Islem(c, [=](TOrtam& o) { return Week_Write(o, t, *addr, *file); });
    k.Not(c, std::string("--all ile her cihaza yazılan program geri okunup karşılaştırılır (\"Yazıldı ve doğrulandı\").\n") +
                 kToplu_Notu);
  }
  {
    const TKomut c = k.Komut(week, "read", "cihazdaki haftayı oku ve dosyaya sakla");
    const std::string* addr = k.Adres(c);
    const std::string* file = k.Arguman(c, "FILE", dosya);
    k.Islem(c, [=](TOrtam& o) { return Week_Read(o, *addr, *file); });
  }
  {
    const TKomut c = k.Komut(week, "verify", "cihazdaki (--all: listedeki tüm cihazlardaki) haftayı dosyayla karşılaştır");
    const std::string* addr = k.Adres(c, true);
    const std::string* file = k.Istege_Bagli(c, "FILE", dosya);
    const TToplu t = Toplu_Secenekleri(k, c);
    k.Islem(c, [=](TOrtam& o) { return Week_Verify(o, t, *addr, *file); });
    k.Not(c, "Farklar standart çıktıya yazılır: \"-\" dosyada olup cihazda olmayan, \"+\" tersi; çıkış durumu 1.\n"
             "--all ile her cihaz için \"Aynı\" ya da farklı günlerin adları yazılır.");
    k.Not(c, kToplu_Notu);
  }
  {
    const TKomut c = k.Komut(week, "clear", "cihazdaki tüm programları sil");
    const std::string* addr = k.Adres(c);
    k.Islem(c, [=](TOrtam& o) { return Week_Clear(o, *addr); });
  }
  {
    const TKomut c = k.Komut(week, "show", "dosyadaki haftayı tablo olarak yaz");
    const std::string* file = k.Arguman(c, "FILE", dosya);
    k.Islem(c, [=](TOrtam& o) { return Week_Show(o, *file); });
  }
  {
    const TKomut c = k.Komut(week, "export", "dosyadaki haftayı CSV olarak sakla (tablolama programı için)");
    const std::string* file = k.Arguman(c, "FILE", dosya);
    const std::string* csv = k.Arguman(c, "OUT.csv", "yazılacak CSV dosyası");
    k.Islem(c, [=](TOrtam& o) { return Week_Export(o, *file, *csv); });
    k.Not(c, "CSV UTF-8, virgülle ayrılmış: \"Gün,Başlama,Bitiş,Röle\" başlığı, sonra her zil için bir satır\n"
             "(Pazartesi..Pazar, her gün saat sırasıyla; çalmayan ziller yazılmaz).");
  }
}

}  // namespace belora::cli
