/*
 * Turns parsed TOML into a TPlan, collecting problems instead of stopping at the first. TOkuyucu
 * holds references to the file name, the plan and the problem list, and Oku reads the sections in
 * a fixed order. Each reader records its section's line, reports unknown keys and wrong types at
 * the offending node's line, and keeps only rules whose keys all read. Plan_Dosyasi_Oku reads the
 * bytes with a size cap; Plan_Metni_Coz resets the plan, parses the TOML and runs the reader.
 */
#include "plan/plan_file.h"

#include <toml++/toml.h>

#include <initializer_list>

#include "platform/bytes.h"
#include "platform/files.h"

namespace belora::plan {
namespace {

class TOkuyucu {
 public:
  TOkuyucu(const std::string& Dosya, TPlan& Plan, std::vector<TPlan_Sorunu>& Sorunlar)
      : FDosya(Dosya), FPlan(Plan), FSorunlar(Sorunlar) {}

  void Oku(const toml::table& kok) {
    // [weeks] is read before [plan], [[period]] and [[day]], because Secim checks week names
    // against FPlan.Haftalar.
    Bilinmeyenler(kok, {"plan", "weeks", "period", "day", "holidays"}, "");
    Haftalar(kok);
    Plan_Bolumu(kok);
    Donemler(kok);
    Gunler(kok);
    Tatiller(kok);
  }

 private:
  // toml++ gives the node's starting line, counted from 1.
  static int Satir(const toml::node& n) { return int(n.source().begin.line); }
  void Sorun(int satir, std::string neden) { FSorunlar.push_back({FDosya, satir, std::move(neden)}); }

  void Bilinmeyenler(const toml::table& t, std::initializer_list<std::string_view> bilinen, const std::string& bolum) {
    for (const auto& [anahtar, deger] : t) {
      bool var = false;
      for (auto b : bilinen) var = var || anahtar.str() == b;
      if (!var)
        Sorun(Satir(deger), "bilinmeyen anahtar \"" + std::string(anahtar.str()) + "\"" +
                                (bolum.empty() ? "" : " (" + bolum + " bölümünde)"));
    }
  }

  const toml::table* Tablo(const toml::table& kok, std::string_view ad) {
    const toml::node* n = kok.get(ad);
    if (!n) return nullptr;
    // e.g. plan = "x" written where a [plan] table belongs.
    if (!n->is_table()) {
      Sorun(Satir(*n), "[" + std::string(ad) + "] bir bölüm olmalı");
      return nullptr;
    }
    return n->as_table();
  }

  bool Metin(const toml::node& n, std::string_view anahtar, std::string& out) {
    // The comma operator assigns and returns true in one statement.
    if (const auto* s = n.as_string()) return out = s->get(), true;
    Sorun(Satir(n), "\"" + std::string(anahtar) + "\" bir metin olmalı");
    return false;
  }

  bool Tarih(const toml::node& n, std::string_view anahtar, TTarih& out) {
    if (const auto* d = n.as_date()) {
      const toml::date v = d->get();
      out = {int(v.year), int(v.month), int(v.day)};
      // A date that fails Gecerli_Tarih falls through to the same problem as a wrong type.
      if (Gecerli_Tarih(out.Yil, out.Ay, out.Gun)) return true;
    } else if (const auto* s = n.as_string()) {
      if (auto t = Tarih_Coz(s->get())) return out = *t, true;
    }
    Sorun(Satir(n), "\"" + std::string(anahtar) + "\" bir tarih olmalı (YYYY-AA-GG)");
    return false;
  }

  // A week reference: a named week of [weeks], "sessiz", or "week:Day".
  bool Secim(const toml::node& n, THafta_Secimi& out) {
    std::string s;
    if (!Metin(n, "week", s)) return false;
    const auto secim = Secim_Coz(s);
    if (!secim) {
      Sorun(Satir(n), "\"" + s + "\": gün adı tanınmadı (Pazartesi, Salı, Çarşamba, Perşembe, Cuma, Cumartesi, Pazar)");
      return false;
    }
    // "sessiz" needs no [weeks] entry; any other week must already be in FPlan.Haftalar.
    if (!secim->Sessiz() && !FPlan.Adli_Hafta(secim->Hafta)) {
      Sorun(Satir(n), "\"" + secim->Hafta + "\" adlı bir hafta yok ([weeks] bölümünde tanımlı değil)");
      return false;
    }
    out = *secim;
    return true;
  }

  void Haftalar(const toml::table& kok) {
    const toml::table* t = Tablo(kok, "weeks");
    if (!t) return;
    FPlan.Haftalar_Satiri = Satir(*t);
    for (const auto& [anahtar, deger] : *t) {
      const std::string ad(anahtar.str());
      std::string dosya;
      // The reserved name is refused. A ':' is refused too, since Secim_Coz splits a reference at
      // its first ':'.
      if (ad == kSessiz) {
        Sorun(Satir(deger), "\"sessiz\" ayrılmış bir addır; bir haftaya verilemez");
        continue;
      }
      if (ad.find(':') != std::string::npos) {
        Sorun(Satir(deger), "hafta adı \":\" içeremez: \"" + ad + "\"");
        continue;
      }
      // A value that is not a string is reported, and that week is skipped.
      if (!Metin(deger, ad, dosya)) continue;
      FPlan.Haftalar.push_back({ad, dosya, Satir(deger)});
    }
  }

  void Plan_Bolumu(const toml::table& kok) {
    const toml::table* t = Tablo(kok, "plan");
    if (!t) {
      Sorun(0, "[plan] bölümü yok");
      return;
    }
    FPlan.Plan_Satiri = Satir(*t);
    Bilinmeyenler(*t, {"name", "week", "controllers", "clock_limit"}, "[plan]");
    if (const auto* n = t->get("name")) Metin(*n, "name", FPlan.Ad);
    if (const auto* n = t->get("week")) {
      FPlan.Hafta_Satiri = Satir(*n);
      Secim(*n, FPlan.Hafta);
    } else {
      // A missing week is reported at the [plan] header's line.
      Sorun(Satir(*t), "[plan] bölümünde \"week\" gerekli: kuralların adlandırmadığı günlerin haftası");
    }
    if (const auto* n = t->get("controllers")) {
      // Set even when the list turns out wrong or empty, so a given but empty list differs from
      // none given.
      FPlan.Cihazlar_Verildi = true;
      FPlan.Cihazlar_Satiri = Satir(*n);
      Metinler(*n, "controllers", FPlan.Cihazlar);
    }
    if (const auto* n = t->get("clock_limit")) {
      const auto* i = n->as_integer();
      // Outside 0..86400, or not an integer, the default of 30 stays.
      if (!i || i->get() < 0 || i->get() > 86400)
        Sorun(Satir(*n), "\"clock_limit\" 0 ile 86400 arasında bir saniye sayısı olmalı");
      else
        FPlan.Saat_Siniri = int(i->get());
    }
  }

  void Metinler(const toml::node& n, std::string_view anahtar, std::vector<std::string>& out) {
    const auto* a = n.as_array();
    if (!a) {
      Sorun(Satir(n), "\"" + std::string(anahtar) + "\" metinlerden oluşan bir liste olmalı");
      return;
    }
    for (const auto& e : *a) {
      std::string s;
      // Each non-string element is reported on its own; the strings around it are kept.
      if (Metin(e, anahtar, s)) out.push_back(s);
    }
  }

  // [[name]] arrays of tables; a plain key of that name is a problem of its own.
  const toml::array* Tablo_Dizisi(const toml::table& kok, std::string_view ad) {
    const toml::node* n = kok.get(ad);
    if (!n) return nullptr;
    const auto* a = n->as_array();
    // e.g. period = 5, or period = [1, 2].
    if (!a || !a->is_array_of_tables()) {
      Sorun(Satir(*n), "[[" + std::string(ad) + "]] bölümleri olarak yazılmalı");
      return nullptr;
    }
    return a;
  }

  void Donemler(const toml::table& kok) {
    const toml::array* a = Tablo_Dizisi(kok, "period");
    if (!a) return;
    for (const auto& e : *a) {
      // Dereferencing is sound because is_array_of_tables was checked.
      const toml::table& t = *e.as_table();
      Bilinmeyenler(t, {"name", "from", "to", "week"}, "[[period]]");
      TDonem_Kurali k;
      k.Satir = Satir(t);
      // && short-circuits, so only the first missing required key is reported. Below, each read
      // call comes before "&& tamam", so every present key is still read and reported after a
      // failure.
      bool tamam = Gerekli(t, "from", "[[period]]") && Gerekli(t, "to", "[[period]]") && Gerekli(t, "week", "[[period]]");
      if (const auto* n = t.get("name")) tamam = Metin(*n, "name", k.Ad) && tamam;
      if (const auto* n = t.get("from")) tamam = Tarih(*n, "from", k.Baslangic) && tamam;
      if (const auto* n = t.get("to")) tamam = Tarih(*n, "to", k.Bitis) && tamam;
      if (const auto* n = t.get("week")) tamam = Secim(*n, k.Secim) && tamam;
      // Only compared when both dates read; equal dates are a one-day period.
      if (tamam && k.Bitis < k.Baslangic) {
        // "to" exists here, because tamam means Gerekli found it.
        Sorun(Satir(*t.get("to")), "dönem başlamadan bitiyor: " + k.Bitis.Metin() + ", " + k.Baslangic.Metin() +
                                       " tarihinden önce");
        tamam = false;
      }
      if (tamam) FPlan.Donemler.push_back(k);
    }
  }

  void Gunler(const toml::table& kok) {
    const toml::array* a = Tablo_Dizisi(kok, "day");
    if (!a) return;
    for (const auto& e : *a) {
      const toml::table& t = *e.as_table();
      Bilinmeyenler(t, {"date", "name", "week"}, "[[day]]");
      TGun_Kurali k;
      k.Satir = Satir(t);
      bool tamam = Gerekli(t, "date", "[[day]]") && Gerekli(t, "week", "[[day]]");
      if (const auto* n = t.get("name")) tamam = Metin(*n, "name", k.Ad) && tamam;
      if (const auto* n = t.get("date")) tamam = Tarih(*n, "date", k.Tarih) && tamam;
      if (const auto* n = t.get("week")) tamam = Secim(*n, k.Secim) && tamam;
      if (tamam) FPlan.Gunler.push_back(k);
    }
  }

  // The problem points at the rule's own header line.
  bool Gerekli(const toml::table& t, std::string_view anahtar, std::string_view bolum) {
    if (t.get(anahtar)) return true;
    Sorun(Satir(t), std::string(bolum) + " bölümünde \"" + std::string(anahtar) + "\" gerekli");
    return false;
  }

  void Tatiller(const toml::table& kok) {
    const toml::table* t = Tablo(kok, "holidays");
    if (!t) return;
    FPlan.Tatiller_Satiri = Satir(*t);
    Bilinmeyenler(*t, {"national", "ics"}, "[holidays]");
    if (const auto* n = t->get("national")) {
      if (const auto* b = n->as_boolean())
        FPlan.Milli_Tatiller = b->get();
      else
        Sorun(Satir(*n), "\"national\" true ya da false olmalı");
    }
    if (const auto* n = t->get("ics")) {
      FPlan.Ical_Satiri = Satir(*n);
      // A single string counts as a one-item list.
      if (n->is_string())
        FPlan.Ical_Dosyalari.push_back(n->as_string()->get());
      else
        Metinler(*n, "ics", FPlan.Ical_Dosyalari);
    }
  }

  // These are references, so a TOkuyucu must not outlive the objects it was given.
  const std::string& FDosya;
  TPlan& FPlan;
  std::vector<TPlan_Sorunu>& FSorunlar;
};

}  // namespace

void Plan_Metni_Coz(std::string_view Metin, const std::string& Dosya, TPlan& Plan,
                    std::vector<TPlan_Sorunu>& Sorunlar) {
  // Reset first so a syntax error leaves an empty plan that only has Dosya.
  Plan = TPlan{};
  Plan.Dosya = Dosya;
  toml::table kok;
  try {
    kok = toml::parse(Metin, Dosya);
  } catch (const toml::parse_error& e) {
    // A syntax error ends the reading: one problem, at the error's line.
    Sorunlar.push_back({Dosya, int(e.source().begin.line), "TOML yazımı bozuk: " + std::string(e.description())});
    return;
  }
  TOkuyucu(Dosya, Plan, Sorunlar).Oku(kok);
}

void Plan_Dosyasi_Oku(const std::string& Dosya, TPlan& Plan, std::vector<TPlan_Sorunu>& Sorunlar) {
  // Reset here too, since a read failure returns before Plan_Metni_Coz runs.
  Plan = TPlan{};
  Plan.Dosya = Dosya;
  TBytes veri;
  const char* neden = nullptr;
  switch (files::Read_Regular(Dosya, kEn_Buyuk_Plan_Dosyasi, veri)) {
    case files::TReadResult::Ok:
      break;
    case files::TReadResult::Missing:
      neden = "plan dosyası bulunamadı";
      break;
    case files::TReadResult::NotRegular:
      neden = "plan dosyası okunamadı: bu bir dosya değil";
      break;
    case files::TReadResult::TooLarge:
      neden = "plan dosyası çok büyük: en çok 1 MiB olabilir";
      break;
    case files::TReadResult::Failed:
      neden = "plan dosyası okunamadı";
      break;
  }
  if (neden) return Sorunlar.push_back({Dosya, 0, neden});
  // The bytes are viewed as characters without a copy.
  Plan_Metni_Coz(std::string_view(reinterpret_cast<const char*>(veri.data()), veri.size()), Dosya, Plan, Sorunlar);
}

}  // namespace belora::plan
