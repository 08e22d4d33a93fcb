// The week as CSV for a spreadsheet or the caretaker: one line per bell with the day's
// Turkish name, start, end and relay, after a header line; UTF-8, comma-separated; a saved
// file begins with the UTF-8 byte-order mark.
#pragma once
#include <string>

#include "platform/file_result.h"

#include "schedule/week.h"

namespace belora {

// "Gün,Başlama,Bitiş,Röle" then e.g. "Pazartesi,08:20:00,08:20:05,1"; days in order
// Monday..Sunday, each day's bells in time order; empty bells left out.
std::string Week_Csv(const TZilGunleri& Week);
// The UTF-8 byte-order mark a saved CSV begins with, so "Gün" and "Çarşamba" read right.
inline constexpr char kUtf8_Bom[] = "\xEF\xBB\xBF";
// Writes kUtf8_Bom and Week_Csv atomically; when the file cannot be written the result says why in Turkish.
TDosya_Sonucu Save_Week_Csv(const std::string& Path, const TZilGunleri& Week);

}  // namespace belora
