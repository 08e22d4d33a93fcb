/*
 * Picks the controllers a year plan names and bundles them with the week and options that
 * Apply_Week takes.
 */
#include "app/plan/plan_apply.h"

namespace belora::app::yillik {

// Output follows the plan's name order. Each name takes its first match in the list, and names
// missing from the list are dropped. Example: plan names B, Z, A against list A, B gives B, A.
std::vector<fleet::TController> Planin_Cihazlari(const plan::TPlan& p, const std::vector<fleet::TController>& liste) {
  if (!p.Cihazlar_Verildi) return liste;
  std::vector<fleet::TController> secilen;
  for (const auto& ad : p.Cihazlar)
    for (const auto& c : liste)
      if (c.Name == ad) {
        secilen.push_back(c);
        break;
      }
  return secilen;
}

void Uygulamayi_Hazirla(const plan::TYil_Plani& Plan, const std::vector<fleet::TController>& Liste, plan::TTarih D,
                        bool Kuru, TUygulama& U) {
  U.Cihazlar = Planin_Cihazlari(Plan.Plan(), Liste);
  Plan.Yuvarlanan_Hafta(D, U.Hafta);
  // The plan's hour limit is widened to double, and the run is labelled with the date text
  // followed by " haftası".
  U.Secenek = {double(Plan.Plan().Saat_Siniri), Kuru, D.Metin() + " haftası"};
}

}  // namespace belora::app::yillik
