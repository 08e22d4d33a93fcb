// The year plan made whole: its weeks and holiday calendars read, every name checked, and
// what rings on a date decided. Precedence: a [[day]] rule over a [[period]] over a
// holiday over the plan's week; among rules of one kind the later in the file wins.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plan/date.h"
#include "plan/plan.h"
#include "schedule/week.h"

namespace belora::plan {

enum class TKural_Turu { ktGun, ktDonem, ktTatil, ktHafta };
// "day", "period", "holiday", "week": the plan file's words.
const char* Tur_Adi(TKural_Turu Tur);

// What decides one date and what it gives.
struct TKarar {
  TTarih Tarih;
  THafta_Secimi Secim;  // the rule's week (Gun 0 = the date's weekday)
  TKural_Turu Tur = TKural_Turu::ktHafta;
  std::string Kural;  // the rule's name; empty when it has none
  // The weekday whose programme rings: Secim.Gun, or the date's own.
  int Gun() const { return Secim.Gun ? Secim.Gun : Tarih.Hafta_Gunu(); }
  bool Sessiz() const { return Secim.Sessiz(); }
};

class TYil_Plani {
 public:
  // Holidays of calendars are known for these years; plenty for any school year.
  static constexpr int kIlk_Yil = 1990, kSon_Yil = 2100;

  // Reads the plan file and everything it names. Cihaz_Adlari, when given, are the
  // controller list's names the plan's controllers must be among. A plan with any problem
  // is refused as a whole: false, and every problem found appended.
  bool Yukle(const std::string& Dosya, const std::vector<std::string>* Cihaz_Adlari,
             std::vector<TPlan_Sorunu>& Sorunlar);
  // The same for a plan already parsed (the window's edits).
  bool Kur(const TPlan& Plan, const std::vector<std::string>* Cihaz_Adlari, std::vector<TPlan_Sorunu>& Sorunlar);

  const TPlan& Plan() const { return FPlan; }
  TKarar Karar(TTarih Tarih) const;
  // The bells that ring under a decision; empty for "sessiz".
  void Zilleri(const TKarar& Karar, TZilSaatleri& Ziller) const;
  // The rolling week of date D: slot w holds the date of D .. D+6 that falls on weekday w.
  std::array<TKarar, kGun_Sayisi> Yuvarlanan_Kararlar(TTarih D) const;
  void Yuvarlanan_Hafta(TTarih D, TZilGunleri& Hafta) const;
  // The named week's file made absolute against the plan's folder.
  std::string Hafta_Yolu(const TAdli_Hafta& Hafta) const;

 private:
  TPlan FPlan;
  std::map<std::string, std::unique_ptr<TZilGunleri>, std::less<>> FHaftalar;
  std::map<long, std::string> FTatiller;  // date → the holiday's name
};

// Türkiye's national holidays of fixed date, with their names: silent days under
// [holidays] national = true.
const char* Milli_Tatil(int Ay, int Gun);

}  // namespace belora::plan
