// Two weeks compared as the operator reads them: the bells that ring, day by day.
#pragma once
#include <string>
#include <vector>

#include "schedule/week.h"

namespace belora {

// The day's ringing bells as "HH:MM:SS-HH:MM:SS R2", in list order (empty bells left out).
std::vector<std::string> Zil_Satirlari(const TZilSaatleri& Gun);
// Days 1..7 whose ringing bells differ, order included; both weeks are expected sorted.
std::vector<int> Farkli_Gunler(const TZilGunleri& Beklenen, const TZilGunleri& Okunan);
// The same against the controller's week, read day by day through Devices' library
// (device number kBell_Device_Num) and compared as it would be once read into a week and
// sorted, without making that week. False when a day could not be read: Devices' library
// says why.
bool Cihazla_Farkli_Gunler(const TZilGunleri& Beklenen, TDevicesLib& Devices, const TDevicesLib::TDeviceInfo& Cihaz,
                           std::vector<int>& Farkli);

}  // namespace belora
