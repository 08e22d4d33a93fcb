/*
 * Reads and writes the controller list in the "Cihazlar" section of an ini file, one numbered
 * group of name, address and port per controller. Loading stops at the first missing name key or
 * after 10001 entries. Saving rewrites the whole section in one batch, numbered from 1 in list
 * order.
 */
#include "app/core/controller_file.h"

#include "support/inifileex.h"
#include "support/istr.h"

namespace belora::app {
namespace {
const char kSection[] = "Cihazlar";
constexpr int kMost = 10001;
}  // namespace

TDosya_Sonucu Cihazlari_Dosyadan_Yukle(const std::string& Dosya, TCihaz_Listesi& Liste) {
  // The list is emptied first, so a failed read leaves it empty and never half filled.
  Liste.Clear();
  const TIniFileEx ini(Dosya);
  if (ini.Unreadable()) return TDosya_Sonucu::Hatali(Dosya, ini.Error());
  for (int n = 1; n <= kMost; ++n) {
    const std::string k = std::to_string(n);
    if (!ini.ValueExists(kSection, "Cihaz" + k)) break;
    TDevicesLib::TDeviceInfo* c = Liste.Add();
    c->Device_Name = ini.ReadHex(kSection, "Cihaz" + k, std::string());
    c->Socket.Source = ini.ReadHex(kSection, "IP" + k, std::string());
    // A port that is missing or no number becomes 0.
    c->Socket.Port = iMath::Str_Int(ini.ReadHex(kSection, "Port" + k, std::string("0")), 0);
  }
  return TDosya_Sonucu::Basarili(Dosya);
}

TDosya_Sonucu Dosyaya_Kaydet(const std::string& Dosya, const TCihaz_Listesi& Liste) {
  TIniFileEx ini(Dosya);
  ini.Begin_Batch();
  // The section is erased within the batch, so controllers deleted since the last save do not
  // survive under higher numbers.
  ini.EraseSection(kSection);
  int n = 0;
  for (const auto& c : Liste) {
    const std::string k = std::to_string(++n);
    ini.WriteHex(kSection, "Cihaz" + k, c->Device_Name);
    ini.WriteHex(kSection, "IP" + k, c->Socket.Source);
    ini.WriteHex(kSection, "Port" + k, std::to_string(c->Socket.Port));
  }
  if (ini.Commit_Batch()) return TDosya_Sonucu::Basarili(Dosya);
  return TDosya_Sonucu::Hatali(Dosya, ini.Error());
}

}  // namespace belora::app
