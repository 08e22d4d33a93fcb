// The year plan: check it, show what rings on which date, a month at a glance.
#include <cstdio>
#include <map>

#include "app/core/program_folders.h"
#include "app/plan/plan_apply.h"
#include "plan/plan_file.h"
#include "plan/year_plan.h"
#include "platform/codepage.h"
#include "support/istr.h"
#include "support/izaman.h"
#include "tools/cli/groups.h"
#include "tools/cli/json_text.h"
#include "tools/cli/session.h"
#include "tools/cli/toplu.h"

namespace belora::cli {
namespace {

using plan::TKarar;
using plan::TKural_Turu;
using plan::TTarih;
using plan::TYil_Plani;

// Longer than any school year twice over; more is a typo, not a question.
constexpr int kEn_Cok_Gun = 800;

// An empty --plan value falls back to the default plan file in the settings folder, so every plan
// command resolves the path the same way.
std::string Plan_Yolu(const std::string& verilen) {
  return verilen.empty() ? app::Default_Plan_File(Ayar_Klasoru()) : verilen;
}

// The label names the kind of rule that decided a day. ktHafta, and any value not listed, falls
// out of the switch and gets "plan haftası".
const char* Tur_Metni(TKural_Turu t) {
  switch (t) {
    case TKural_Turu::ktGun:
      return "gün kuralı";
    case TKural_Turu::ktDonem:
      return "dönem";
    case TKural_Turu::ktTatil:
      return "tatil";
    case TKural_Turu::ktHafta:
      break;
  }
  return "plan haftası";
}

// The plan and everything it names; with cihazlar, the controllers it names are checked
// against the controller list (read into *liste when given). Problems go to standard
// error, one a line.
bool Plan_Yukle(TOrtam& o, const std::string& dosya, bool cihazlar, const std::string& ini, TYil_Plani& p, int& rc,
                std::vector<fleet::TController>* liste = nullptr) {
  // Problems from reading the file and problems from Kur go into one list, so all of them are
  // reported together below.
  std::vector<plan::TPlan_Sorunu> sorunlar;
  plan::TPlan taslak;
  plan::Plan_Dosyasi_Oku(dosya, taslak, sorunlar);
  std::vector<std::string> adlar;
  bool adlar_var = false;
  // The controller list is read only when checking is asked for and either the plan names
  // controllers or the caller wants the list. If reading fails, rc has already been set by
  // Cihaz_Listesi_Oku.
  if (cihazlar && (taslak.Cihazlar_Verildi || liste)) {
    std::vector<fleet::TController> okunan;
    if (!Cihaz_Listesi_Oku(o, ini, okunan, rc)) return false;
    for (const auto& c : okunan) adlar.push_back(c.Name);
    adlar_var = true;
    if (liste) *liste = std::move(okunan);
  }
  // Passing nullptr when no list was read gives Kur no names to check against. adlar_var keeps
  // this case apart from a list that was read but is empty.
  p.Kur(taslak, adlar_var ? &adlar : nullptr, sorunlar);
  // A single problem rejects the whole plan: each problem is printed, then the count, and rc
  // becomes kKullanim_Hatasi.
  if (sorunlar.empty()) return true;
  for (const auto& s : sorunlar) o.err << "hata: " << s.Metin() << "\n";
  o.err << "plan kabul edilmedi: " << sorunlar.size() << " sorun; hiçbir şey gönderilmedi.\n";
  rc = kKullanim_Hatasi;
  return false;
}

bool Tarih_Al(TOrtam& o, const std::string& metin, TTarih& t, int& rc) {
  // An empty --date means today. The comma expression sets t and yields true in one return.
  if (metin.empty()) return t = plan::Bugun(), true;
  if (auto d = plan::Tarih_Coz(metin)) return t = *d, true;
  // rc takes the exit code that Kullanim_Hatasi returns, so callers can simply return rc.
  rc = o.Kullanim_Hatasi("--date YYYY-AA-GG biçiminde geçerli bir tarih olmalı: " + metin);
  return false;
}

std::string Saat(TDateTime zaman) { return iZaman::Normal_Saat_Kalibi(zaman, false); }

int Check(TOrtam& o, const std::string& dosya_arg, const std::string& ini) {
  const std::string dosya = Plan_Yolu(dosya_arg);
  TYil_Plani p;
  int rc = 0;
  // check passes true so that controller names in the plan are checked against the controller list
  // read from --ini.
  if (!Plan_Yukle(o, dosya, true, ini, p, rc)) return rc;
  const auto& pl = p.Plan();
  // The success line names the plan by its own name, or by its path when it has none.
  return o.Basari("Plan uygun: " + (pl.Ad.empty() ? dosya : pl.Ad) + " (" + std::to_string(pl.Haftalar.size()) +
                  " hafta, " + std::to_string(pl.Donemler.size()) + " dönem, " + std::to_string(pl.Gunler.size()) +
                  " gün kuralı)");
}

int Show(TOrtam& o, const std::string& dosya_arg, const std::string& tarih, const std::string& gun_sayisi, bool json) {
  int rc = 0;
  TTarih bas;
  if (!Tarih_Al(o, tarih, bas, rc)) return rc;
  // With no --days the count is 7. Unparsable text gives -1 and fails the range check: "abc" gives
  // -1, which is below 1, and "900" is above kEn_Cok_Gun.
  const int64_t n = gun_sayisi.empty() ? 7 : iMath::Str_Int(gun_sayisi, -1);
  if (n < 1 || n > kEn_Cok_Gun)
    return o.Kullanim_Hatasi("--days 1.." + std::to_string(kEn_Cok_Gun) + " olmalı: " + gun_sayisi);
  TYil_Plani p;
  // show checks no controllers, so it reads no controller list and takes no --ini.
  if (!Plan_Yukle(o, Plan_Yolu(dosya_arg), false, "", p, rc)) return rc;
  if (json) o.out << "[";
  // Each day is decided on its own as bas + i. For example, --date 2024-09-09 with --days 3 covers
  // the 9th, 10th and 11th.
  for (int64_t i = 0; i < n; ++i) {
    const TKarar k = p.Karar(bas + long(i));
    TZilSaatleri ziller;
    p.Zilleri(k, ziller);
    // Only non-empty bell slots are kept, so both the "N zil" count and the JSON bells array list
    // only bells that ring.
    std::vector<const TZilSaati*> calan;
    for (int b = 0; b < ziller.Count(); ++b)
      if (!ziller[b]->Bos()) calan.push_back(ziller[b]);
    const std::string gun_adi(Gun_Adi(k.Tarih.Hafta_Gunu()));
    if (json) {
      // Every element after the first starts with a comma, so the array has no trailing comma. A
      // day with no rule name gets JSON null.
      o.out << (i ? ",\n " : "\n ") << "{\"date\": " << Json_Metin(k.Tarih.Metin()) << ", \"weekday\": "
            << Json_Metin(gun_adi) << ", \"week\": " << Json_Metin(k.Secim.Hafta)
            << ", \"day\": " << Json_Metin(std::string(Gun_Adi(k.Gun())))
            << ", \"rule\": " << (k.Kural.empty() ? "null" : Json_Metin(k.Kural))
            << ", \"kind\": " << Json_Metin(plan::Tur_Adi(k.Tur)) << ", \"bells\": [";
      for (size_t b = 0; b < calan.size(); ++b)
        o.out << (b ? ", " : "") << "{\"start\": " << Json_Metin(Saat(calan[b]->StartTime))
              << ", \"end\": " << Json_Metin(Saat(calan[b]->FinishTime)) << ", \"relay\": " << calan[b]->RelayNum
              << "}";
      o.out << "]}";
      // In JSON mode the text lines for the day are skipped.
      continue;
    }
    // Doldur pads by characters, not bytes, so the columns line up even with the two-byte letters
    // in day names.
    o.out << k.Tarih.Metin() << " " << Doldur(gun_adi, 10) << " " << Doldur(k.Secim.Metin(), 16) << " "
          << Tur_Metni(k.Tur) << (k.Kural.empty() ? "" : ": " + k.Kural) << " — " << calan.size() << " zil\n";
    for (const TZilSaati* z : calan)
      o.out << "    " << Saat(z->StartTime) << "–" << Saat(z->FinishTime) << " röle " << z->RelayNum << "\n";
  }
  // n is at least 1, so the array closed here always holds at least one element.
  if (json) o.out << "\n]\n";
  return kBasari;
}

int Apply(TOrtam& o, const std::string& dosya_arg, const std::string& tarih, const std::string& ini,
          const std::string& paralel, bool kuru) {
  int rc = 0;
  TTarih d;
  // The date is checked before the plan is loaded, so a bad --date fails without reading any file.
  if (!Tarih_Al(o, tarih, d, rc)) return rc;
  TYil_Plani p;
  std::vector<fleet::TController> liste;
  // The controller list read while loading is kept in liste, so the apply step uses the same
  // controllers the plan was checked against.
  if (!Plan_Yukle(o, Plan_Yolu(dosya_arg), true, ini, p, rc, &liste)) return rc;
  app::yillik::TUygulama u;
  // The preparation fills u with the controllers to run, the week and the options; kuru is passed
  // through for a dry run.
  app::yillik::Uygulamayi_Hazirla(p, liste, d, kuru, u);
  // The seven-day summary goes to standard error, and --quiet drops it.
  if (!o.quiet) {
    o.err << d.Metin() << " için yedi günlük program:";
    for (const auto& k : p.Yuvarlanan_Kararlar(d))
      o.err << " " << Gun_Adi(k.Tarih.Hafta_Gunu()) << "=" << k.Secim.Metin();
    o.err << (kuru ? " (deneme: hiçbir şey yazılmaz)\n" : "\n");
  }
  // The lambda is run over u.Cihazlar with the --parallel value, and what Listeyi_Calistir returns
  // is the exit status.
  return Listeyi_Calistir(o, u.Cihazlar, paralel, false,
                          [&](fleet::TFleetRun& run, const std::vector<fleet::TController>& l) {
                            return run.Apply_Week(l, u.Hafta, u.Secenek);
                          });
}

// One letter per named week, its own first letter where free: a month's cell is "28y*".
std::map<std::string, char> Harfler(const plan::TPlan& p) {
  std::map<std::string, char> harf;
  // '-' can never be chosen, because only a-z and 0-9 pass the test; seeding it marks the silent
  // week's letter as taken.
  std::string alinan = "-";
  for (const auto& h : p.Haftalar) {
    char c = 0;
    // The week's own name is tried first, then the alphabet and digits. For weeks "yaz" and
    // "yedek", "yaz" gets 'y'; "yedek" finds 'y' taken and gets 'e'.
    for (char aday : h.Ad + "abcdefghijklmnopqrstuvwxyz0123456789") {
      // Only ASCII capitals are folded to lower case; bytes of non-ASCII letters fail the range
      // test and are skipped.
      const char k = (aday >= 'A' && aday <= 'Z') ? char(aday - 'A' + 'a') : aday;
      if (((k >= 'a' && k <= 'z') || (k >= '0' && k <= '9')) && alinan.find(k) == std::string::npos) {
        c = k;
        break;
      }
    }
    // '?' is given only when all 36 candidates are already taken.
    harf[h.Ad] = c ? c : '?';
    alinan += harf[h.Ad];
  }
  // The silent week always shows '-', replacing any letter a plan week of the same name received.
  harf[std::string(plan::kSessiz)] = '-';
  return harf;
}

constexpr const char* kAylar[] = {"Ocak",   "Şubat",   "Mart",  "Nisan",  "Mayıs", "Haziran",
                                  "Temmuz", "Ağustos", "Eylül", "Ekim",   "Kasım", "Aralık"};

int Month(TOrtam& o, const std::string& dosya_arg, const std::string& ay_metni) {
  TTarih ilk = plan::Bugun();
  ilk.Gun = 1;
  if (!ay_metni.empty()) {
    // "-01" is appended so the month goes through the date parser. "2024-02" becomes the 1st of
    // February 2024, and "2024-13" is a usage error.
    const auto t = plan::Tarih_Coz(ay_metni + "-01");
    if (!t) return o.Kullanim_Hatasi("ay YYYY-AA biçiminde olmalı: " + ay_metni);
    ilk = *t;
  }
  int rc = 0;
  TYil_Plani p;
  if (!Plan_Yukle(o, Plan_Yolu(dosya_arg), false, "", p, rc)) return rc;
  const auto harf = Harfler(p.Plan());
  o.out << kAylar[ilk.Ay - 1] << " " << ilk.Yil << (p.Plan().Ad.empty() ? "" : " — " + p.Plan().Ad) << "\n";
  o.out << " Pzt  Sal  Çar  Per  Cum  Cmt  Paz\n";
  // Monday counts as 1, matching the header. A month that starts on a Wednesday (3) gets two blank
  // five-character cells first.
  for (int i = 1; i < ilk.Hafta_Gunu(); ++i) o.out << "     ";
  // The loop ends when adding a day moves into the next month.
  for (TTarih t = ilk; t.Ay == ilk.Ay; t = t + 1) {
    const TKarar k = p.Karar(t);
    const auto h = harf.find(k.Secim.Hafta);
    // Each cell is five characters with its leading space: the day padded to two, the week letter
    // ('?' if unknown), then '*' when a single-day rule decided, as in " 28y*".
    std::string hucre = (t.Gun < 10 ? " " : "") + std::to_string(t.Gun) + (h != harf.end() ? h->second : '?') +
                        (k.Tur == TKural_Turu::ktGun ? "*" : " ");
    o.out << " " << hucre;
    if (t.Hafta_Gunu() == 7) o.out << "\n";
  }
  o.out << "\n";
  o.out << "Haftalar:";
  // at cannot fail here, because Harfler added every week of this same plan.
  for (const auto& h : p.Plan().Haftalar) o.out << " " << harf.at(h.Ad) << " = " << h.Ad << ",";
  o.out << " - = sessiz; * = tek günlük kural\n";
  return kBasari;
}

}  // namespace

// --plan is declared on the group, so every command's action reads the same stored value through
// the pointer its lambda captures.
void Plan_Komutlari(TKomutlar& k) {
  const TKomut g = k.Grup("plan", "yıllık plan: haftalar, dönemler, tatiller ve özel günler");
  const std::string* plan = k.Secenek(g, "--plan", "FILE", "plan dosyası (verilmezse $BELORA_PLAN ya da ayar klasöründeki plan.toml)");
  k.Not(g,
        "Öncelik: [[day]] kuralı, [[period]] kuralından; dönem, tatilden; tatil de planın haftasından\n"
        "önce gelir. Aynı türden kurallarda dosyada sonra gelen geçerlidir.");
  {
    const TKomut c = k.Komut(g, "check", "planı ve adlandırdığı dosyaları denetle; sorunları satırlarıyla yaz");
    const std::string* ini = k.Secenek(c, "--ini", "FILE", "cihaz listesi dosyası (verilmezse programınki)");
    // The lambdas copy the pointers; the parse fills the strings before the action runs, and they
    // are read only then.
    k.Islem(c, [=](TOrtam& o) { return Check(o, *plan, *ini); });
  }
  {
    const TKomut c = k.Komut(g, "show", "her tarih için karar veren kuralı ve çalacak zilleri yaz");
    const std::string* tarih = k.Secenek(c, "--date", "YYYY-AA-GG", "ilk tarih (verilmezse bugün)");
    const std::string* gun = k.Secenek(c, "--days", "N", "kaç gün (verilmezse 7)");
    const bool* json = k.Bayrak(c, "--json", "JSON olarak yaz");
    k.Islem(c, [=](TOrtam& o) { return Show(o, *plan, *tarih, *gun, *json); });
  }
  {
    const TKomut c = k.Komut(g, "month", "ayın takvimi, her gün haftasının harfiyle");
    // The month is an optional argument; when it is empty, Month uses the current month.
    const std::string* ay = k.Istege_Bagli(c, "YYYY-AA", "ay (verilmezse bu ay)");
    k.Islem(c, [=](TOrtam& o) { return Month(o, *plan, *ay); });
  }
  {
    const TKomut c = k.Komut(g, "apply", "tarihten başlayan yedi günün programını planın cihazlarına yaz");
    const std::string* tarih = k.Secenek(c, "--date", "YYYY-AA-GG", "ilk gün (verilmezse bugün)");
    const std::string* ini = k.Secenek(c, "--ini", "FILE", "cihaz listesi dosyası (verilmezse programınki)");
    const std::string* paralel =
        k.Secenek(c, "--parallel", "N", "aynı anda çalışılan cihaz sayısı, 1..256 (verilmezse 8)");
    const bool* kuru = k.Bayrak(c, "--dry-run", "okuyup karşılaştır, hiçbir şey yazma");
    k.Not(c,
          "Her cihazın haftasını okur; yalnız farklı günleri yazar ve geri okuyup doğrular. clock_limit\n"
          "saniyeden çok sapan saati bilgisayarın saatine kurar. Her cihaz için bir satır ve günlüğe bir kayıt\n"
          "yazılır (--dry-run günlüğe yazmaz). Çıkış durumu: her cihaz yedi günlük programı tutuyorsa 0, değilse 1.");
    k.Islem(c, [=](TOrtam& o) { return Apply(o, *plan, *tarih, *ini, *paralel, *kuru); });
  }
}

}  // namespace belora::cli
