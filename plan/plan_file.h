// Reading a year plan file (TOML, UTF-8): its shape and what it says, each problem with
// the line of the key at fault. Whether its weeks, calendars and controllers exist is
// year_plan.h's part.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "plan/plan.h"

namespace belora::plan {

// A plan is a page or two of text; a file far larger is not one.
inline constexpr size_t kEn_Buyuk_Plan_Dosyasi = size_t(1) << 20;

// Fills Plan from the text; every problem found is appended (the first syntax error ends
// the reading, the others are all listed). Dosya names the file in problems and is the
// base of relative paths.
void Plan_Metni_Coz(std::string_view Metin, const std::string& Dosya, TPlan& Plan, std::vector<TPlan_Sorunu>& Sorunlar);
// Reads and parses the file; a missing or unreadable file is one problem.
void Plan_Dosyasi_Oku(const std::string& Dosya, TPlan& Plan, std::vector<TPlan_Sorunu>& Sorunlar);

}  // namespace belora::plan
