/*
 * Shared machinery for commands that act on one controller or on the whole list. Toplu_Secenekleri
 * adds --all, --ini and --parallel, and Konumlar checks the positional arguments against those
 * options and rearranges them. Toplu_Calistir builds the controller list, either from ADDR or from
 * the list file, and hands it to Listeyi_Calistir. Listeyi_Calistir validates --parallel, runs the
 * command's operation with progress on standard error and Ctrl+C cancelling, then prints the table
 * and the summary. The exit code is kCihaz_Hatasi when any controller's result is not Ok.
 */
#include "tools/cli/toplu.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/hooks.h"
#include "support/istr.h"
#include "support/izaman.h"
#include "tools/cli/session.h"

namespace belora::cli {

const char kToplu_Notu[] =
    "--all: ADDR yerine programın cihaz listesindeki (Cihazlar.ini, bkz. belora-cli controllers --help) ya da\n"
    "--ini ile verilen listedeki tüm cihazlar; aynı anda en çok --parallel kadarı (verilmezse 8). Her cihaz\n"
    "için bir satır ve bir özet yazılır; sorunlu satırlar \"!\" ile başlar. Ctrl+C bekleyenleri iptal eder,\n"
    "çalışanlar işini bitirir. Çıkış durumu: her cihaz başarılıysa 0, değilse 1.";

TToplu Toplu_Secenekleri(TKomutlar& k, TKomut c) {
  TToplu t;
  t.Tum = k.Bayrak(c, "--all", "ADDR yerine cihaz listesindeki tüm cihazlar");
  t.Ini = k.Secenek(c, "--ini", "FILE", "--all ile: cihaz listesi dosyası (verilmezse programınki)");
  t.Paralel = k.Secenek(c, "--parallel", "N", "--all ile: aynı anda çalışılan cihaz sayısı, 1..256 (verilmezse 8)");
  return t;
}

bool Konumlar(TOrtam& o, const TToplu& t, std::string& addr, std::string& deger, const std::string& ad, int& rc) {
  if (*t.Tum) {
    // With --all the parser has put the lone positional into addr. That is an error only when the
    // command takes no other argument or the other one was also given. For example, "week write
    // --all plan.belora" leaves addr as plan.belora and deger empty, so there is no error here.
    if (!addr.empty() && (ad.empty() || !deger.empty())) {
      rc = o.Kullanim_Hatasi("--all ile ADDR verilmez: " + addr);
      return false;
    }
    // The swap moves that value into deger and leaves addr empty, and the empty addr later tells
    // Toplu_Calistir to read the list file.
    if (deger.empty()) std::swap(addr, deger);
  } else {
    if (!t.Ini->empty() || !t.Paralel->empty()) {
      rc = o.Kullanim_Hatasi(std::string(t.Ini->empty() ? "--parallel" : "--ini") + " yalnız --all ile verilir");
      return false;
    }
    if (addr.empty()) {
      rc = o.Kullanim_Hatasi("eksik argüman: ADDR");
      return false;
    }
  }
  // Both modes reach this check, so --all with no argument at all also ends here as a missing
  // FILE.
  if (!ad.empty() && deger.empty()) {
    rc = o.Kullanim_Hatasi("eksik argüman: " + ad);
    return false;
  }
  return true;
}

namespace {

bool Sorunlu(const fleet::TResult& r) { return !r.Ok(); }

std::string Zaman_Metni(TDateTime t) { return iZaman::Normal_Tarih_Kalibi(t) + " " + iZaman::Normal_Saat_Kalibi(t, false); }

// Whole seconds, truncated toward zero, with a plus sign only for positive values: 5.7 gives +5,
// -3.2 gives -3 and 0.4 gives 0.
std::string Fark_Metni(double s) {
  const long long n = static_cast<long long>(s);
  return (n > 0 ? "+" : "") + std::to_string(n);
}

size_t Genislik(const std::vector<std::string>& sutun) {
  size_t g = 0;
  for (const auto& s : sutun) g = std::max(g, codepage::Char_Count(s));
  // The width is the longest entry, header included, as Char_Count counts characters, plus two
  // spaces of gap.
  return g + 2;
}

void Tablo(TOrtam& o, const std::vector<fleet::TResult>& sonuclar, bool saat) {
  std::vector<std::string> adlar{"Cihaz"}, adresler{"Adres"};
  for (const auto& r : sonuclar) {
    adlar.push_back(r.Controller.Name.empty() ? "-" : r.Controller.Name);
    adresler.push_back(Adres_Metni(r.Controller.Source, int(r.Controller.Port)));
  }
  const size_t ad = Genislik(adlar), adres = Genislik(adresler), zaman = 21, fark = 11;
  // The header row starts with two spaces so it lines up with the "! " or "  " marker at the start
  // of each row.
  o.out << "  " << Doldur(adlar[0], ad) << Doldur(adresler[0], adres);
  if (saat) o.out << Doldur("Cihaz saati", zaman) << Doldur("Fark (sn)", fark);
  o.out << "Sonuç\n";
  for (size_t i = 0; i < sonuclar.size(); ++i) {
    const fleet::TResult& r = sonuclar[i];
    o.out << (Sorunlu(r) ? "! " : "  ") << Doldur(adlar[i + 1], ad) << Doldur(adresler[i + 1], adres);
    if (saat) {
      // Only stOk and stClockOff results carry a device time; every other state prints "-" in both
      // clock columns.
      const bool okundu = r.State == fleet::TState::stOk || r.State == fleet::TState::stClockOff;
      o.out << Doldur(okundu ? Zaman_Metni(r.Device_Time) : "-", zaman)
            << Doldur(okundu ? Fark_Metni(r.Difference_S) : "-", fark);
    }
    o.out << r.Text << "\n";
  }
}

std::string Ozet(const std::vector<fleet::TResult>& sonuclar, bool saat) {
  int ok = 0, kayik = 0, hata = 0, iptal = 0;
  for (const auto& r : sonuclar) switch (r.State) {
      case fleet::TState::stOk: ++ok; break;
      case fleet::TState::stClockOff: ++kayik; break;
      case fleet::TState::stCancelled: ++iptal; break;
      // Any state other than these three counts as failed.
      default: ++hata; break;
    }
  std::string s = "Toplam " + std::to_string(sonuclar.size()) + " cihaz: " + std::to_string(ok) + " başarılı";
  if (saat) s += ", " + std::to_string(kayik) + " saati farklı";
  s += ", " + std::to_string(hata) + " başarısız";
  if (iptal > 0) s += ", " + std::to_string(iptal) + " iptal edildi";
  return s;
}

// Shows how far the run is on standard error, from the thread that runs it.
class TIlerleme {
 public:
  TIlerleme(TOrtam& o, size_t toplam) : FO(o), FToplam(toplam) {}
  ~TIlerleme() {
    if (FO.progress && FBiten > 0) FO.err << "\n";
  }
  void operator()(const fleet::TResult& r) {
    // stRunning notices are skipped so that only finished controllers are counted. With progress
    // off nothing is counted, which keeps the destructor from printing a stray newline.
    if (r.State == fleet::TState::stRunning || !FO.progress) return;
    FO.err << "\rcihaz " << ++FBiten << " / " << FToplam << std::flush;
  }

 private:
  TOrtam& FO;
  size_t FToplam, FBiten = 0;
};

}  // namespace

int Toplu_Calistir(TOrtam& o, const TToplu& t, bool saat, const TToplu_Islem& op, const std::string& addr) {
  int rc = 0;
  std::vector<fleet::TController> liste;
  if (!addr.empty()) {
    TAdres a;
    if (!Adres_Al(o, addr, a, rc)) return rc;
    liste.push_back({"", a.Source, uint32_t(a.Port)});
  } else if (!Cihaz_Listesi_Oku(o, *t.Ini, liste, rc)) {
    return rc;
  }
  return Listeyi_Calistir(o, liste, *t.Paralel, saat, op);
}

int Listeyi_Calistir(TOrtam& o, const std::vector<fleet::TController>& liste, const std::string& paralel, bool saat,
                     const TToplu_Islem& op) {
  fleet::TFleetRun run;
  if (!paralel.empty()) {
    // A non-number becomes -1 and is refused just like 0 or 300. An empty value leaves
    // run.Parallel as TFleetRun set it.
    const int64_t n = iMath::Str_Int(paralel, -1);
    if (n < 1 || n > 256) return o.Kullanim_Hatasi("--parallel 1..256 olmalı: " + paralel);
    run.Parallel = int(n);
  }
  std::vector<fleet::TResult> sonuclar;
  {
    TIlerleme ilerleme(o, liste.size());
    run.On_Result = [&](const fleet::TResult& r) { ilerleme(r); };
    TIptal iptal(run);
    sonuclar = op(run, liste);
  }
  Tablo(o, sonuclar, saat);
  o.out << Ozet(sonuclar, saat) << "\n";
  return std::any_of(sonuclar.begin(), sonuclar.end(), Sorunlu) ? kCihaz_Hatasi : kBasari;
}

}  // namespace belora::cli
