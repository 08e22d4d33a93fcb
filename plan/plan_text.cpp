/*
 * Chooses between a comment-keeping text and a fresh text for a plan, compares plans by what they
 * say, and maps text lines back to plan parts. Plan_Metni builds both texts and keeps the old
 * text's version only when Ayni_Soyluyor shows that reading it back gives the same result.
 * Metindeki_Yerleri gives a plan the lines of such a text, and Sorunun_Yeri turns a line into a
 * section and an index; Sorunlarin_Yerleri runs both over each problem.
 */
#include "plan/plan_text.h"

#include <toml++/toml.h>

#include <algorithm>

#include "plan/plan_file.h"
#include "plan/plan_text_parts.h"

namespace belora::plan {
namespace {

// Whether the kept text says what the fresh one says: the plan of Yeni when it is sound,
// else the same plan with the same problems.
bool Ayni_Soyluyor(const std::string& korunan, const std::string& taze, const TPlan& Yeni) {
  TPlan a, b;
  std::vector<TPlan_Sorunu> sa, sb;
  // First test: the kept text reads with no problem as exactly Yeni.
  Plan_Metni_Coz(korunan, Yeni.Dosya, a, sa);
  if (sa.empty() && Ayni_Plan(a, Yeni)) return true;
  Plan_Metni_Coz(taze, Yeni.Dosya, b, sb);
  // Otherwise the kept text must fail as the fresh one fails: same plan and same reasons in the
  // same order; the lines may differ. A fresh text that reads cleanly means the kept one is wrong.
  if (sb.empty() || sa.size() != sb.size() || !Ayni_Plan(a, b)) return false;
  for (size_t i = 0; i < sa.size(); ++i)
    if (sa[i].Neden != sb[i].Neden) return false;
  return true;
}

}  // namespace

std::string Plan_Metni(const TPlan& Yeni, std::string_view Eski_Metin) {
  std::string taze = metin::Taze_Metin(Yeni);
  if (Eski_Metin.empty()) return taze;
  const auto korunan = metin::Korunan_Metin(Yeni, Eski_Metin);
  return korunan && Ayni_Soyluyor(*korunan, taze, Yeni) ? *korunan : taze;
}

bool Ayni_Plan(const TPlan& A, const TPlan& B) {
  // Weeks are compared as a sorted list of name and file pairs, so their order in [weeks] does not
  // count. Periods and days are compared in order, since a later one wins.
  auto haftalar = [](const TPlan& p) {
    std::vector<std::pair<std::string, std::string>> v;
    for (const auto& h : p.Haftalar) v.emplace_back(h.Ad, h.Dosya);
    std::sort(v.begin(), v.end());
    return v;
  };
  auto donemler_ayni = [](const TDonem_Kurali& a, const TDonem_Kurali& b) {
    return a.Ad == b.Ad && a.Baslangic == b.Baslangic && a.Bitis == b.Bitis && a.Secim == b.Secim;
  };
  auto gunler_ayni = [](const TGun_Kurali& a, const TGun_Kurali& b) {
    return a.Tarih == b.Tarih && a.Ad == b.Ad && a.Secim == b.Secim;
  };
  // Controllers are compared only when given; Dosya and all lines are ignored.
  return A.Ad == B.Ad && A.Hafta == B.Hafta && A.Cihazlar_Verildi == B.Cihazlar_Verildi &&
         (!A.Cihazlar_Verildi || A.Cihazlar == B.Cihazlar) && A.Saat_Siniri == B.Saat_Siniri &&
         haftalar(A) == haftalar(B) &&
         std::equal(A.Donemler.begin(), A.Donemler.end(), B.Donemler.begin(), B.Donemler.end(), donemler_ayni) &&
         std::equal(A.Gunler.begin(), A.Gunler.end(), B.Gunler.begin(), B.Gunler.end(), gunler_ayni) &&
         A.Milli_Tatiller == B.Milli_Tatiller && A.Ical_Dosyalari == B.Ical_Dosyalari;
}

TPlan Metindeki_Yerleri(const TPlan& Yeni, std::string_view Metin) {
  TPlan p = Yeni;
  // Lines are zeroed first, so a part not found in Metin reads 0 rather than an old line.
  p.Plan_Satiri = p.Haftalar_Satiri = p.Tatiller_Satiri = p.Hafta_Satiri = p.Cihazlar_Satiri = p.Ical_Satiri = 0;
  for (auto& h : p.Haftalar) h.Satir = 0;
  for (auto& d : p.Donemler) d.Satir = 0;
  for (auto& g : p.Gunler) g.Satir = 0;
  toml::table kok;
  try {
    kok = toml::parse(Metin);
  } catch (const toml::parse_error&) {
    return p;
  }
  auto satir = [](const toml::node* n) { return n ? int(n->source().begin.line) : 0; };
  if (const auto* t = kok["plan"].as_table()) {
    p.Plan_Satiri = satir(t);
    p.Hafta_Satiri = satir(t->get("week"));
    p.Cihazlar_Satiri = satir(t->get("controllers"));
  }
  if (const auto* t = kok["weeks"].as_table()) {
    p.Haftalar_Satiri = satir(t);
    // Weeks are found by name.
    for (auto& h : p.Haftalar) h.Satir = satir(t->get(h.Ad));
  }
  if (const auto* t = kok["holidays"].as_table()) {
    p.Tatiller_Satiri = satir(t);
    p.Ical_Satiri = satir(t->get("ics"));
  }
  if (const auto* a = kok["period"].as_array())
    for (size_t i = 0; i < a->size() && i < p.Donemler.size(); ++i) p.Donemler[i].Satir = satir(a->get(i));
  if (const auto* a = kok["day"].as_array())
    for (size_t i = 0; i < a->size() && i < p.Gunler.size(); ++i) p.Gunler[i].Satir = satir(a->get(i));
  return p;
}

TSorun_Yeri Sorunun_Yeri(const TPlan& Metnin_Plani, int Satir) {
  TSorun_Yeri yer;
  if (Satir <= 0) return yer;
  int en_yakin = 0;
  auto aday = [&](int bas, TSorun_Yeri::TBolum bolum, int sira) {
    if (bas > 0 && bas <= Satir && bas > en_yakin) en_yakin = bas, yer = {bolum, sira};
  };
  aday(Metnin_Plani.Plan_Satiri, TSorun_Yeri::bPlan, -1);
  aday(Metnin_Plani.Haftalar_Satiri, TSorun_Yeri::bHaftalar, -1);
  aday(Metnin_Plani.Tatiller_Satiri, TSorun_Yeri::bTatiller, -1);
  for (size_t i = 0; i < Metnin_Plani.Donemler.size(); ++i)
    aday(Metnin_Plani.Donemler[i].Satir, TSorun_Yeri::bDonem, int(i));
  for (size_t i = 0; i < Metnin_Plani.Gunler.size(); ++i) aday(Metnin_Plani.Gunler[i].Satir, TSorun_Yeri::bGun, int(i));
  // Inside [weeks] only an exact line match picks a week; otherwise Sira stays -1, meaning the
  // whole section.
  if (yer.Bolum == TSorun_Yeri::bHaftalar)
    for (size_t i = 0; i < Metnin_Plani.Haftalar.size(); ++i)
      if (Metnin_Plani.Haftalar[i].Satir == Satir) yer.Sira = int(i);
  return yer;
}

std::vector<TSorun_Yeri> Sorunlarin_Yerleri(const TPlan& Yeni, std::string_view Eski_Metin,
                                            const std::vector<TPlan_Sorunu>& Sorunlar) {
  // Rebuilds the text Plan_Kaydet wrote, so the problem lines match; this needs the same Yeni and
  // Eski_Metin.
  const TPlan p = Metindeki_Yerleri(Yeni, Plan_Metni(Yeni, Eski_Metin));
  std::vector<TSorun_Yeri> yerler;
  for (const auto& s : Sorunlar) yerler.push_back(Sorunun_Yeri(p, s.Satir));
  return yerler;
}

}  // namespace belora::plan
