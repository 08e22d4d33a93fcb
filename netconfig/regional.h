// The regional UTC offsets offered for a module's NTP clock, and their texts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "netconfig/device_info.h"

namespace belora::netconfig {

class TNTPRegionalInfo {
 public:
  std::string Text;                      // as the list shows it
  int64_t Regional_Time_Difference = 0;  // seconds, negative west of UTC
  TDaylightSavingTimeInfo Daylight_Saving_Time;

  // The position of the first entry whose offset equals Value read as a signed 32-bit
  // number (modules send negative offsets as unsigned ones); -1 when none does.
  static int SetItemIndex(const std::vector<TNTPRegionalInfo>& Combo, int64_t Value);
  // "UTC+03:00" for 10800, "UTC-09:30" for -34200.
  static std::string ToUTCDisplay(int64_t Value);
};

using TNTPRegionalInfoList = std::vector<TNTPRegionalInfo>;

// UTC first, then the offsets west of UTC, then those east of it: 39 entries.
const TNTPRegionalInfoList& Regional_Offsets();

}  // namespace belora::netconfig
