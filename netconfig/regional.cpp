/*
 * Turns offsets in seconds into the texts the offset list shows, finds an offset's position in
 * such a list, and builds that list once, on first use.
 */
#include "netconfig/regional.h"

#include <cstdio>
#include <cstdlib>

namespace belora::netconfig {

int TNTPRegionalInfo::SetItemIndex(const std::vector<TNTPRegionalInfo>& Combo, int64_t Value) {
  // Keeps the low 32 bits and reads them as signed, so 4294963696 becomes -3600.
  const int64_t wanted = int32_t(uint32_t(uint64_t(Value)));
  for (size_t i = 0; i < Combo.size(); ++i)
    if (Combo[i].Regional_Time_Difference == wanted) return int(i);
  return -1;
}

std::string TNTPRegionalInfo::ToUTCDisplay(int64_t Value) {
  // Negating in unsigned arithmetic gives the magnitude even for the most negative value. For
  // example, -34200 gives 34200, which is 9 hours and 30 minutes.
  const uint64_t a = Value < 0 ? 0 - uint64_t(Value) : uint64_t(Value);
  char text[48];
  std::snprintf(text, sizeof text, "UTC%c%02llu:%02llu", Value < 0 ? '-' : '+',
                static_cast<unsigned long long>(a / 3600), static_cast<unsigned long long>(a % 3600 / 60));
  return text;
}

const TNTPRegionalInfoList& Regional_Offsets() {
  static const TNTPRegionalInfoList list = [] {
    // Minutes of each offset: west of UTC, then east of it.
    const int west[] = {60, 120, 180, 210, 240, 300, 360, 420, 480, 540, 570, 600, 660, 720};
    const int east[] = {60,  120, 180, 210, 240, 270, 300, 330, 345, 360, 390, 420,
                        480, 510, 525, 540, 570, 600, 630, 660, 720, 765, 780, 840};
    TNTPRegionalInfoList out;
    out.push_back({"(UTC) Eşgüdümlü Evrensel Saat", 0, {}});
    auto add = [&out](int64_t seconds) { out.push_back({TNTPRegionalInfo::ToUTCDisplay(seconds), seconds, {}}); };
    // Minutes become seconds, negative for the west: 210 gives -12600.
    for (int m : west) add(-int64_t(m) * 60);
    for (int m : east) add(int64_t(m) * 60);
    return out;
  }();
  return list;
}

}  // namespace belora::netconfig
