// "Cihazlar.ini": the controller list kept as hex-of-hex values "Cihaz"+n, "IP"+n, "Port"+n.
#pragma once
#include <string>

#include "devicelib/devices_lib.h"

namespace belora::app {

using TCihaz_Listesi = TOwningList<TDevicesLib::TDeviceInfo>;

// Empties the list, then reads controllers 1, 2, ... until the first missing "Cihaz"+n.
// A missing file is an empty list. False when the file is there but cannot be read: the
// list stays empty and Hata (when given) says why.
bool Cihazlari_Dosyadan_Yukle(const std::string& Dosya, TCihaz_Listesi& Liste, std::string* Hata = nullptr);
// Writes every controller in list order; the old file is replaced only by a complete new one,
// and never when it cannot be read. False (with Hata when given) when nothing was written.
bool Dosyaya_Kaydet(const std::string& Dosya, const TCihaz_Listesi& Liste, std::string* Hata = nullptr);

}  // namespace belora::app
