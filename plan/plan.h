// The year plan as its file says it: named weeks, date rules and holidays, each with the
// line it came from so a problem can be shown where it is. Deciding a date is year_plan.h.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/date.h"

namespace belora::plan {

// The built-in week of no bells; no named week may take the name.
inline constexpr std::string_view kSessiz = "sessiz";

// Which programme a rule gives: a week ("normal"), or one day of it ("yarim:Cuma").
struct THafta_Secimi {
  std::string Hafta;
  int Gun = 0;  // 0 = the date's own weekday; else 1 = Pazartesi .. 7 = Pazar
  bool Sessiz() const { return Hafta == kSessiz; }
  // As written in a plan: "yarim:Cuma", "normal", "sessiz".
  std::string Metin() const;
  bool operator==(const THafta_Secimi&) const = default;
};

// 1..7 for a Turkish day name in any letter case by Turkish rules ("cuma", "SALI",
// "Çarşamba"); 0 for anything else.
int Gun_Numarasi(std::string_view Ad);
// "week" or "week:Day"; nothing when the day part is not a day name or a part is empty.
std::optional<THafta_Secimi> Secim_Coz(std::string_view Metin);

struct TAdli_Hafta {
  std::string Ad;
  std::string Dosya;  // as written: relative paths are to the plan file's folder
  int Satir = 0;
};

struct TDonem_Kurali {
  std::string Ad;
  TTarih Baslangic, Bitis;  // both included
  THafta_Secimi Secim;
  int Satir = 0;
};

struct TGun_Kurali {
  TTarih Tarih;
  std::string Ad;
  THafta_Secimi Secim;
  int Satir = 0;
};

struct TPlan {
  std::string Dosya;  // the plan file, for relative paths and problem lines
  std::string Ad;
  THafta_Secimi Hafta;  // of every date no rule names
  int Hafta_Satiri = 0;
  // Controller names from the controller list; none given = every controller.
  std::vector<std::string> Cihazlar;
  bool Cihazlar_Verildi = false;
  int Cihazlar_Satiri = 0;
  int Saat_Siniri = 30;  // seconds; 0 = never set clocks
  std::vector<TAdli_Hafta> Haftalar;
  std::vector<TDonem_Kurali> Donemler;  // file order: a later one wins
  std::vector<TGun_Kurali> Gunler;      // file order: a later one wins
  bool Milli_Tatiller = false;
  std::vector<std::string> Ical_Dosyalari;  // as written
  int Ical_Satiri = 0;
  // The lines of the [plan], [weeks] and [holidays] headers (0 = none), so a problem's line
  // can be told apart from the rule above it.
  int Plan_Satiri = 0, Haftalar_Satiri = 0, Tatiller_Satiri = 0;

  const TAdli_Hafta* Adli_Hafta(std::string_view Ad) const;
};

// One thing wrong with a plan, where it is: "plan.toml:12: ...".
struct TPlan_Sorunu {
  std::string Dosya;
  int Satir = 0;  // 0 = the file as a whole
  std::string Neden;
  std::string Metin() const;
};

}  // namespace belora::plan
