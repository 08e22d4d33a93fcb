/*
 * Holds the Turkish and English texts indexed by TFwText and the names of SendData statuses. Also
 * formats result messages and the remaining and elapsed time label.
 */
#include "firmware/messages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace belora::firmware {
namespace {

struct TPair {
  const char* Turkish;
  const char* English;
};

// The order must follow TFwText exactly, because Text indexes this array by the enum's value; the
// static_assert checks only the count.
const TPair kTexts[] = {
    {"", ""},
    {"Varsayılan", "Default"},
    {"İptal", "Cancel"},
    {"Cihaza Gönder", "Send To Device"},
    {"Fabrika Ayarları", "Manufacturer Settings"},
    {"IP Yaz", "Set IP"},
    {"Cihaz IP", "Device IP"},
    {"Dosya", "File Name"},
    {"Cihaz ile bağlantı kurulamadı!", "Connection to the device failed!"},
    {"Bu cihaz için uygun güncelleme bulunamadı!", "No suitable updates for this device were found!"},
    {"Yükleme yapılamadı!", "Installation failed!"},
    {"Yazma hatası!\rLütfen, tekrar deneyin.", "Write error!\rPlease try again."},
    {"Yükleme iptal edildi!", "Installation canceled!"},
    {"Yükleme işlemi başarıyla tamamlandı.", "Installation completed successfully."},
    {"Lütfen, geçerli bir dosya seçin!", "Please select a valid file!"},
    {"Süre hesaplanıyor...", "Calculating time ..."},
    {"Cihaz ile bağlantı kuruluyor...", "Connecting to device..."},
    {"Kalan Süre: ", "Remaining Time: "},
    {"          Geçen Süre: ", "          Elapsed Time: "},
    {"Hata Kodu: ", "Error Code: "},
};
static_assert(std::size(kTexts) == size_t(TFwText::ftErrorCode) + 1);

std::string Clock_Text(int64_t ms) {
  // Negative times show as 00:00:00, and hours do not wrap; 3,725,000 ms gives 01:02:05.
  const int64_t s = std::max<int64_t>(0, ms) / 1000;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", (long long)(s / 3600), (long long)(s / 60 % 60),
                (long long)(s % 60));
  return buf;
}

}  // namespace

std::string Text(TFwText Id, bool English) {
  const TPair& p = kTexts[size_t(Id)];
  return English ? p.English : p.Turkish;
}

std::string Status_Text(uint8_t Status) {
  // Codes 3, 16, 17 and 18 are named; 0, 19 and every other code give an empty name.
  switch (Status) {
    case 3:
      return "CMD_Error";
    case 16:
      return "CMD_Count_Error";
    case 17:
      return "CMD_Send_Error";
    case 18:
      return "CMD_Addr_Error";
    default:
      return "";
  }
}

std::string TBootResult::Text(bool English) const {
  std::string s = firmware::Text(Message, English);
  // Carriage returns in the stored texts become newlines.
  for (char& c : s)
    if (c == '\r') c = '\n';
  // The error-number line is added only for a positive code, and any reason follows it on its own
  // line.
  if (ErrCode > 0) s += "\n" + firmware::Text(TFwText::ftErrorCode, English) + std::to_string(ErrCode);
  if (const std::string r = Reason(); !r.empty()) s += (s.empty() ? "" : "\n") + r;
  return s;
}

std::string Time_Label(int64_t Remaining, int64_t Elapsed, bool English) {
  return Text(TFwText::ftRemaining, English) + Clock_Text(Remaining) + Text(TFwText::ftElapsed, English) +
         Clock_Text(Elapsed);
}

int64_t Remaining_Ms(int64_t Elapsed, double Percent) {
  // A zero, negative or NaN percent gives 0.
  if (!(Percent > 0)) return 0;
  // The total is extrapolated from the elapsed share: 30,000 ms at 25 percent gives 120,000 in
  // total and 90,000 remaining.
  return std::max<int64_t>(0, std::llround(double(Elapsed) * 100.0 / Percent) - Elapsed);
}

}  // namespace belora::firmware
