// What applying the year plan needs, shared by the command line's "plan apply" and the
// window's "Şimdi Uygula": the plan's controllers out of the list, the rolling week of a
// date and the run's options.
#pragma once
#include <string>
#include <vector>

#include "fleet/fleet.h"
#include "plan/year_plan.h"

namespace belora::app::yillik {

// The plan's controllers in its order, or the whole list when it names none.
std::vector<fleet::TController> Planin_Cihazlari(const plan::TPlan& Plan, const std::vector<fleet::TController>& Liste);

struct TUygulama {
  std::vector<fleet::TController> Cihazlar;
  TZilGunleri Hafta;  // the seven days from the date
  fleet::TApply_Options Secenek;
};
// Everything for Apply_Week from date D on; Kuru reads and compares only.
void Uygulamayi_Hazirla(const plan::TYil_Plani& Plan, const std::vector<fleet::TController>& Liste, plan::TTarih D,
                        bool Kuru, TUygulama& Uygulama);
// One run of Apply_Week as prepared.
inline std::vector<fleet::TResult> Uygula(fleet::TFleetRun& Run, const TUygulama& U) {
  return Run.Apply_Week(U.Cihazlar, U.Hafta, U.Secenek);
}

}  // namespace belora::app::yillik
