/*
 * Builds and queries a school year's bell plan. Kur copies a parsed plan, loads every named week's
 * bell file, checks controller names and fills a date-keyed holiday map from a fixed national list
 * and from calendar files; Yukle reads the plan file first and then runs Kur. Karar picks a week
 * for one date, with day rules over periods over holidays over the default week. Zilleri turns a
 * decision into that day's bells, and Yuvarlanan_Hafta does this for kGun_Sayisi days slotted by
 * weekday. Problems are appended to the caller's list, and success means none were added.
 */
#include "plan/year_plan.h"

#include <algorithm>

#include "plan/ical_dates.h"
#include "plan/plan_file.h"
#include "platform/files.h"
#include "schedule/schedule_file.h"

namespace belora::plan {
namespace {

// A 16 MiB cap (16 << 20 = 16,777,216 bytes) on each calendar file read.
constexpr size_t kEn_Buyuk_Takvim = size_t(16) << 20;

bool Mutlak_Yol(const std::string& p) {
  // Absolute means a leading slash or backslash, or a drive form such as "C:/" or "C:\".
  return (!p.empty() && (p[0] == '/' || p[0] == '\\')) || (p.size() > 2 && p[1] == ':' && (p[2] == '/' || p[2] == '\\'));
}

// Relative paths resolve against the plan file's folder. Example: with plan "a/plan.toml" and
// "w.toml" the result is "a/w.toml"; a plan path with no separator leaves the path unchanged.
std::string Klasor_Yolu(const std::string& Dosya, const std::string& Yol) {
  if (Mutlak_Yol(Yol)) return Yol;
  const size_t ayrac = Dosya.find_last_of("/\\");
  return ayrac == std::string::npos ? Yol : Dosya.substr(0, ayrac + 1) + Yol;
}

}  // namespace

const char* Tur_Adi(TKural_Turu Tur) {
  switch (Tur) {
    case TKural_Turu::ktGun:
      return "day";
    case TKural_Turu::ktDonem:
      return "period";
    case TKural_Turu::ktTatil:
      return "holiday";
    case TKural_Turu::ktHafta:
      break;
  }
  // Every kind not named above, ktHafta included, is reported as "week".
  return "week";
}

const char* Milli_Tatil(int Ay, int Gun) {
  struct T {
    int Ay, Gun;
    const char* Ad;
  };
  static constexpr T kTatiller[] = {
      {1, 1, "Yılbaşı"},
      {4, 23, "Ulusal Egemenlik ve Çocuk Bayramı"},
      {5, 1, "Emek ve Dayanışma Günü"},
      {5, 19, "Atatürk'ü Anma, Gençlik ve Spor Bayramı"},
      {7, 15, "Demokrasi ve Milli Birlik Günü"},
      {8, 30, "Zafer Bayramı"},
      {10, 29, "Cumhuriyet Bayramı"},
  };
  // A fixed list of month/day pairs, the same every year; nullptr when the date is not on it.
  for (const auto& t : kTatiller)
    if (t.Ay == Ay && t.Gun == Gun) return t.Ad;
  return nullptr;
}

std::string TYil_Plani::Hafta_Yolu(const TAdli_Hafta& Hafta) const { return Klasor_Yolu(FPlan.Dosya, Hafta.Dosya); }

bool TYil_Plani::Yukle(const std::string& Dosya, const std::vector<std::string>* Cihaz_Adlari,
                       std::vector<TPlan_Sorunu>& Sorunlar) {
  TPlan p;
  const size_t once = Sorunlar.size();
  Plan_Dosyasi_Oku(Dosya, p, Sorunlar);
  // What was read is checked on, so one run names every problem.
  return Kur(p, Cihaz_Adlari, Sorunlar) && Sorunlar.size() == once;
}

bool TYil_Plani::Kur(const TPlan& Plan, const std::vector<std::string>* Cihaz_Adlari,
                     std::vector<TPlan_Sorunu>& Sorunlar) {
  const size_t once = Sorunlar.size();
  auto sorun = [&](int satir, std::string neden) { Sorunlar.push_back({Plan.Dosya, satir, std::move(neden)}); };
  // State from an earlier Kur is dropped before loading.
  FPlan = Plan;
  FHaftalar.clear();
  FTatiller.clear();
  // Every week is read, used or not: a damaged file is found now, not on the day it rings.
  for (const auto& h : Plan.Haftalar) {
    auto hafta = std::make_unique<TZilGunleri>();
    const TDosya_Sonucu r = LoadFromFile(*hafta, Hafta_Yolu(h));
    if (!r)
      sorun(h.Satir, "\"" + h.Ad + "\" haftasının dosyası (" + h.Dosya + ") okunamadı: " + r.Neden);
    else if (const std::string fazla = Fazla_Zil_Hatasi(*hafta); !fazla.empty())
      sorun(h.Satir, "\"" + h.Ad + "\" haftası bir cihaza sığmıyor: " + fazla);
    // A week is stored even when its file failed to load or check.
    FHaftalar[h.Ad] = std::move(hafta);
  }
  if (Cihaz_Adlari) {
    for (const auto& ad : Plan.Cihazlar)
      if (std::find(Cihaz_Adlari->begin(), Cihaz_Adlari->end(), ad) == Cihaz_Adlari->end())
        sorun(Plan.Cihazlar_Satiri, "\"" + ad + "\" adlı bir cihaz, cihaz listesinde yok");
  }
  if (Plan.Milli_Tatiller) {
    for (int y = kIlk_Yil; y <= kSon_Yil; ++y)
      for (int ay = 1; ay <= 12; ++ay)
        for (int g = 1; g <= 31; ++g)
          if (const char* ad = Milli_Tatil(ay, g)) FTatiller[TTarih{y, ay, g}.Sira()] = ad;
  }
  for (const auto& ics : Plan.Ical_Dosyalari) {
    TBytes veri;
    const std::string yol = Klasor_Yolu(Plan.Dosya, ics);
    if (files::Read_Regular(yol, kEn_Buyuk_Takvim, veri) != files::TReadResult::Ok) {
      sorun(Plan.Ical_Satiri, "takvim dosyası okunamadı: " + ics);
      continue;
    }
    std::vector<TTakvim_Gunu> gunler;
    std::string neden;
    if (!Takvim_Gunleri(std::string_view(reinterpret_cast<const char*>(veri.data()), veri.size()), kIlk_Yil, kSon_Yil,
                        gunler, neden)) {
      sorun(Plan.Ical_Satiri, "takvim dosyası " + ics + ": " + neden);
      continue;
    }
    // Later calendar files overwrite earlier names for the same date, and calendar days overwrite
    // national names.
    for (const auto& g : gunler) FTatiller[g.Tarih.Sira()] = g.Ad;
  }
  return Sorunlar.size() == once;
}

TKarar TYil_Plani::Karar(TTarih Tarih) const {
  TKarar k;
  k.Tarih = Tarih;
  // Rules are searched from the last one back, so a later rule beats an earlier one of the same
  // kind; periods include both ends.
  for (auto it = FPlan.Gunler.rbegin(); it != FPlan.Gunler.rend(); ++it)
    if (it->Tarih == Tarih) return k.Secim = it->Secim, k.Tur = TKural_Turu::ktGun, k.Kural = it->Ad, k;
  for (auto it = FPlan.Donemler.rbegin(); it != FPlan.Donemler.rend(); ++it)
    if (!(Tarih < it->Baslangic) && !(it->Bitis < Tarih))
      return k.Secim = it->Secim, k.Tur = TKural_Turu::ktDonem, k.Kural = it->Ad, k;
  if (auto it = FTatiller.find(Tarih.Sira()); it != FTatiller.end())
    return k.Secim = {std::string(kSessiz), 0}, k.Tur = TKural_Turu::ktTatil, k.Kural = it->second, k;
  k.Secim = FPlan.Hafta;
  return k;
}

void TYil_Plani::Zilleri(const TKarar& Karar, TZilSaatleri& Ziller) const {
  Ziller.Clear();
  if (Karar.Sessiz()) return;
  const auto it = FHaftalar.find(Karar.Secim.Hafta);
  // A week name with no loaded schedule leaves Ziller cleared.
  if (it == FHaftalar.end()) return;
  if (const TZilSaatleri* gun = it->second->Gun(Karar.Gun())) Ziller.Assign(*gun);
}

std::array<TKarar, kGun_Sayisi> TYil_Plani::Yuvarlanan_Kararlar(TTarih D) const {
  std::array<TKarar, kGun_Sayisi> kararlar;
  for (int i = 0; i < kGun_Sayisi; ++i) {
    const TTarih t = D + i;
    // Each date lands in slot Hafta_Gunu() - 1, so a start in mid-week wraps: the slots of the
    // weekdays before D hold the next week's dates.
    kararlar[size_t(t.Hafta_Gunu() - 1)] = Karar(t);
  }
  return kararlar;
}

void TYil_Plani::Yuvarlanan_Hafta(TTarih D, TZilGunleri& Hafta) const {
  const auto kararlar = Yuvarlanan_Kararlar(D);
  // Fills each weekday of Hafta from the decision for that slot.
  for (int w = 1; w <= kGun_Sayisi; ++w) Zilleri(kararlar[size_t(w - 1)], *Hafta.Gun(w));
}

}  // namespace belora::plan
