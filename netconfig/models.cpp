/*
 * Sorts one-byte model codes into capability sets and builds display names from them. Each set is
 * a 256-bit set, built once from inclusive code ranges. The sets overlap, so one code can answer
 * true to several Is_ queries, but the name takes a single role chosen by a fixed order of checks.
 */
#include "netconfig/models.h"

#include <bitset>
#include <cstdio>
#include <initializer_list>
#include <utility>

namespace belora::netconfig {
namespace {

using TCodeSet = std::bitset<256>;
using TRange = std::pair<int, int>;

// Ranges are inclusive, so {20, 81} marks 62 codes.
TCodeSet Make_Set(std::initializer_list<TRange> ranges) {
  TCodeSet set;
  for (auto [first, last] : ranges)
    for (int code = first; code <= last; ++code) set.set(size_t(code));
  return set;
}

const TCodeSet kGLCD = Make_Set(
    {{12, 13}, {19, 29}, {37, 41}, {46, 47}, {50, 65}, {78, 79}, {103, 105}, {108, 109}, {113, 116}, {120, 137}});
const TCodeSet kAccess = Make_Set({{12, 12}, {16, 16}, {20, 81}, {106, 109}});
const TCodeSet kPanel = Make_Set({{13, 13}, {19, 19}, {82, 86}, {101, 101}, {103, 105}, {110, 116}, {118, 146}});
const TCodeSet kRelayCard = Make_Set({{11, 11}, {18, 18}, {87, 100}, {148, 148}, {154, 159}, {161, 161}});
const TCodeSet kSound = Make_Set({{14, 14}, {17, 17}});
const TCodeSet kEthernet = Make_Set({{1, 11}, {15, 15}, {18, 18}, {87, 100}, {102, 102}, {147, 148}, {154, 161}});
const TCodeSet kTFT = Make_Set({{132, 137}, {139, 139}, {141, 141}});

// Any uint8_t code is below 256, so test never goes out of range, even for codes above
// dmLastModel.
bool In(const TCodeSet& set, TDeviceModel m) { return set.test(m); }

// Designations are built from the model's main role, so the "Model" column tells
// the operator what kind of module answered.
const char* Role(TDeviceModel m) {
  // The order of the checks settles overlaps. Codes 132 to 137 are in both the TFT and panel sets
  // and read TFT. Code 16 is in the access set but reads PRK, and code 15 is in the Ethernet set
  // but reads SAY.
  if (In(kTFT, m)) return "TFT";
  if (In(kPanel, m)) return "PNL";
  if (m == dmCarParkCounter) return "PRK";
  if (In(kAccess, m)) return "ACS";
  if (In(kRelayCard, m)) return "RLY";
  if (m == dmBellController) return "ZIL";
  if (m == dmMelodyPlayer) return "MLD";
  if (m == dmEnergyMeter) return "SAY";
  if (In(kEthernet, m)) return "ETH";
  // Codes that are in no set and match no named case, such as 149 to 153, fall back to this role.
  return "MOD";
}

}  // namespace

std::string TDeviceModelsManagement::Get_Device_Model_Name(TDeviceModel Device_Model) {
  if (Device_Model == dmNone) return "None";
  if (Device_Model == 117 || Device_Model > dmLastModel) return "";
  char text[16];
  // The code is zero-padded to three digits: code 5 gives "LV-ETH-005" and code 150 gives
  // "LV-MOD-150". The longest result is 10 characters, well inside the buffer.
  std::snprintf(text, sizeof text, "LV-%s-%03d", Role(Device_Model), int(Device_Model));
  return text;
}

bool TDeviceModelsManagement::Is_GLCD_Device(TDeviceModel m) { return In(kGLCD, m); }
bool TDeviceModelsManagement::Is_Access_Device(TDeviceModel m) { return In(kAccess, m); }
bool TDeviceModelsManagement::Is_Panel_Device(TDeviceModel m) { return In(kPanel, m); }
bool TDeviceModelsManagement::Is_Relay_Card_Device(TDeviceModel m) { return In(kRelayCard, m); }
bool TDeviceModelsManagement::Is_Sound_Device(TDeviceModel m) { return In(kSound, m); }
bool TDeviceModelsManagement::Is_Ethernet_Device(TDeviceModel m) { return In(kEthernet, m); }
bool TDeviceModelsManagement::Is_TFT_Device(TDeviceModel m) { return In(kTFT, m); }

}  // namespace belora::netconfig
