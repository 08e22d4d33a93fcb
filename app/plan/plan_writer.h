// Writing the edited year plan back to its file: the text, the check the command line's
// "plan check" makes, then an atomic write; and which rule a problem line belongs to.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/plan/plan_model.h"
#include "plan/plan.h"

namespace belora::app::yillik {

// The plan as a file says it.
std::string Plan_Metni(const plan::TPlan& Plan, std::string_view Eski_Metin);
// A TPlan_Yazici: the text is read back and the plan made whole with it; any problem
// refuses the write.
bool Plan_Dosyasina_Yaz(const std::string& Dosya, const plan::TPlan& Yeni, std::string_view Eski_Metin,
                        const std::vector<std::string>* Cihaz_Adlari, std::vector<plan::TPlan_Sorunu>& Sorunlar,
                        plan::TPlan& Metnin_Plani);
// The [[period]] or [[day]] rule of Metnin_Plani whose lines hold Satir; none otherwise.
TKural_Yeri Satirin_Kurali(const plan::TPlan& Metnin_Plani, int Satir);

}  // namespace belora::app::yillik
