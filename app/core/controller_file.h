// "Cihazlar.ini": the controller list kept as hex-of-hex values "Cihaz"+n, "IP"+n, "Port"+n.
#pragma once
#include <string>

#include "devicelib/devices_lib.h"
#include "platform/file_result.h"

namespace belora::app {

using TCihaz_Listesi = TOwningList<TDevicesLib::TDeviceInfo>;

// Empties the list, then reads controllers 1, 2, ... until the first missing "Cihaz"+n.
// A missing file is an empty list. Fails when the file is there but cannot be read: the
// list stays empty and the result says why.
TDosya_Sonucu Cihazlari_Dosyadan_Yukle(const std::string& Dosya, TCihaz_Listesi& Liste);
// Writes every controller in list order; the old file is replaced only by a complete new one,
// and never when it cannot be read. Fails (saying why) when nothing was written.
TDosya_Sonucu Dosyaya_Kaydet(const std::string& Dosya, const TCihaz_Listesi& Liste);

}  // namespace belora::app
