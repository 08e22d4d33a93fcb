// Saving an edited year plan: its text made (keeping the old text's comments), read back
// and checked as "plan check" checks a file, and only then written in one atomic step.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "plan/plan.h"

namespace belora::plan {

// Writes Yeni to Dosya (UTF-8). Eski_Metin is the text the window loaded (empty for a new
// file); Cihaz_Adlari, when given, the controller list's names. A plan with any problem,
// or a failed write, writes nothing and leaves the old file as it was: false, and every
// problem appended with lines of the new text. Yazilan, on success, gets the text written;
// it is the next save's Eski_Metin, with the plan renumbered to its lines by
// Metindeki_Yerleri (rules are known by their line, and lines move when a save adds some).
bool Plan_Kaydet(const std::string& Dosya, const TPlan& Yeni, std::string_view Eski_Metin,
                 const std::vector<std::string>* Cihaz_Adlari, std::vector<TPlan_Sorunu>& Sorunlar,
                 std::string* Yazilan = nullptr);

}  // namespace belora::plan
