/*
 * Checks the model catalogue in TDeviceModelsManagement: its capability predicates and its names.
 * Capabilities are probed at codes on the edges of each set, since a set boundary off by one would
 * show there first. Names must exist for every code from 1 to 161 except 117, be empty for codes
 * outside the catalogue, and agree with TDeviceList::GetDeviceModel.
 */
#include <gtest/gtest.h>

#include "netconfig/device_list.h"
#include "netconfig/models.h"

namespace belora::netconfig {
namespace {

using M = TDeviceModelsManagement;

// One flag per predicate, in the same order as the column comment above the table, so each row
// reads left to right against it.
struct Capabilities {
  bool glcd, access, panel, relay, sound, ethernet, tft;
};

// Casts a raw number to TDeviceModel, including numbers with no model such as 117, 162 and 255,
// and asks each predicate in turn.
Capabilities Of(int code) {
  const auto m = TDeviceModel(code);
  return {M::Is_GLCD_Device(m),  M::Is_Access_Device(m),   M::Is_Panel_Device(m), M::Is_Relay_Card_Device(m),
          M::Is_Sound_Device(m), M::Is_Ethernet_Device(m), M::Is_TFT_Device(m)};
}

// A code may carry several capabilities or none. For example, 132 is GLCD, panel and TFT while 138
// is only a panel, and 0, 117, 150, 162 and 255 have none.
TEST(ModelCatalogue, CapabilitiesAtTheEdgesOfEverySet) {
  struct Case {
    int code;
    Capabilities want;
  };
  // glcd, access, panel, relay, sound, ethernet, tft
  const Case cases[] = {
      {0, {false, false, false, false, false, false, false}},
      {1, {false, false, false, false, false, true, false}},
      {11, {false, false, false, true, false, true, false}},
      {12, {true, true, false, false, false, false, false}},
      {13, {true, false, true, false, false, false, false}},
      {14, {false, false, false, false, true, false, false}},
      {15, {false, false, false, false, false, true, false}},
      {16, {false, true, false, false, false, false, false}},
      {17, {false, false, false, false, true, false, false}},
      {18, {false, false, false, true, false, true, false}},
      {19, {true, false, true, false, false, false, false}},
      {30, {false, true, false, false, false, false, false}},
      {37, {true, true, false, false, false, false, false}},
      {81, {false, true, false, false, false, false, false}},
      {82, {false, false, true, false, false, false, false}},
      {86, {false, false, true, false, false, false, false}},
      {87, {false, false, false, true, false, true, false}},
      {100, {false, false, false, true, false, true, false}},
      {101, {false, false, true, false, false, false, false}},
      {102, {false, false, false, false, false, true, false}},
      {106, {false, true, false, false, false, false, false}},
      {109, {true, true, false, false, false, false, false}},
      {116, {true, false, true, false, false, false, false}},
      {117, {false, false, false, false, false, false, false}},
      {118, {false, false, true, false, false, false, false}},
      {120, {true, false, true, false, false, false, false}},
      {132, {true, false, true, false, false, false, true}},
      {137, {true, false, true, false, false, false, true}},
      {138, {false, false, true, false, false, false, false}},
      {139, {false, false, true, false, false, false, true}},
      {141, {false, false, true, false, false, false, true}},
      {146, {false, false, true, false, false, false, false}},
      {147, {false, false, false, false, false, true, false}},
      {148, {false, false, false, true, false, true, false}},
      {150, {false, false, false, false, false, false, false}},
      {160, {false, false, false, false, false, true, false}},
      {161, {false, false, false, true, false, true, false}},
      {162, {false, false, false, false, false, false, false}},
      {255, {false, false, false, false, false, false, false}},
  };
  // Each flag is compared on its own with the code streamed, so a failure names both the model and
  // the capability that differs.
  for (const auto& c : cases) {
    const Capabilities got = Of(c.code);
    EXPECT_EQ(got.glcd, c.want.glcd) << c.code;
    EXPECT_EQ(got.access, c.want.access) << c.code;
    EXPECT_EQ(got.panel, c.want.panel) << c.code;
    EXPECT_EQ(got.relay, c.want.relay) << c.code;
    EXPECT_EQ(got.sound, c.want.sound) << c.code;
    EXPECT_EQ(got.ethernet, c.want.ethernet) << c.code;
    EXPECT_EQ(got.tft, c.want.tft) << c.code;
  }
}

// dmNone is named "None", while the gap at 117 and the codes past 161 get an empty name.
TEST(ModelCatalogue, NamesEveryModelAndOnlyModels) {
  EXPECT_EQ(M::Get_Device_Model_Name(dmNone), "None");
  EXPECT_EQ(M::Get_Device_Model_Name(TDeviceModel(117)), "");
  EXPECT_EQ(M::Get_Device_Model_Name(TDeviceModel(162)), "");
  EXPECT_EQ(M::Get_Device_Model_Name(TDeviceModel(255)), "");
  // The loop covers every code in the catalogue except 117. The second check keeps the device
  // list's model text equal to the catalogue's name for each one.
  for (int code = 1; code <= 161; ++code) {
    if (code == 117) continue;
    EXPECT_FALSE(M::Get_Device_Model_Name(TDeviceModel(code)).empty()) << code;
    EXPECT_EQ(TDeviceList::GetDeviceModel(TDeviceModel(code)), M::Get_Device_Model_Name(TDeviceModel(code)));
  }
  // The operator tells the product family's bell controller and a relay card apart.
  EXPECT_NE(M::Get_Device_Model_Name(dmBellController), M::Get_Device_Model_Name(dmRelayCard));
}

}  // namespace
}  // namespace belora::netconfig
