/*
 * Checks the device library's fixed display texts (device types, card types, statuses) in both
 * directions, its connection test for device kinds that need no exchange, the bounds handling of
 * its owning device list, and the process-wide unhandled-error handler. The text tables are
 * static, so most checks need no library object.
 */
#include "devicelib/devices_lib.h"

#include <gtest/gtest.h>

#include "platform/hooks.h"

namespace belora {
namespace {

using D = TDevicesLib;

TEST(DevicesLib, DisplayTextsAndTheirReverse) {
  // A number outside the table, like the none value itself, maps to an empty text rather than
  // failing.
  EXPECT_EQ(D::ConvertToDeviceType(4), "");
  EXPECT_EQ(D::ConvertToDeviceType(D::dtNone), "");
  EXPECT_EQ(D::ConvertToCardType(D::ctMifare), "Mifare Kart");
  EXPECT_EQ(D::ConvertToDeviceStatus(D::dsNotConnected), "Bağlantı Kurulamadı");
  // Matching ignores spaces, so "MifareKart" and " Proximity  26bit " both match, but it is
  // case-sensitive, so a lower-case text falls back to the none value, as does an empty one.
  struct Case { const char* text; int card; } cards[] = {
      {"Mifare Kart", D::ctMifare}, {"MifareKart", D::ctMifare}, {" Proximity  26bit ", D::ct26bit},
      {"mifare kart", D::ctNone}, {"", D::ctNone}};
  for (const auto& c : cards) EXPECT_EQ(D::ConvertToCardType(c.text), c.card) << c.text;
  EXPECT_EQ(D::ConvertToDeviceStatus("  Bağlantı   Kuruldu "), D::dsConnected);
  EXPECT_EQ(D::ConvertToDeviceStatus("bağlantı kuruldu"), D::dsNone);
  EXPECT_EQ(D::ConvertToDeviceType("Bilinmiyor"), D::dtNone);
  // The device-type list starts with the none entry at index 0, so each later index equals its
  // type number; the card list has no none entry.
  std::vector<std::string> types, card_items;
  D::LoadDeviceTypes(types);
  D::LoadCardTypes(card_items);
  ASSERT_EQ(types.size(), 4u);
  EXPECT_EQ(types[0], "Bilinmiyor");
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(D::ConvertToDeviceType(types[size_t(i)]), i);
    EXPECT_FALSE(types[size_t(i)].empty());
  }
  EXPECT_EQ(card_items, (std::vector<std::string>{"Mifare Kart", "Proximity 26bit"}));
}

TEST(DevicesLib, ConnectionTestWithoutAnExchangeForBoardAndUnknownKinds) {
  D lib;
  D::TDeviceInfo board, unknown;
  board.Device_Type = D::dtBoardTerminal;
  board.Device_Status = D::dsConnected;
  unknown.Device_Status = D::dsNotConnected;
  // A board terminal gets back the status it already holds, and an unknown kind gets none,
  // whatever status it held.
  EXPECT_EQ(lib.Cihaza_Baglan(board), D::dsConnected);
  EXPECT_EQ(lib.Cihaza_Baglan(unknown), D::dsNone);
}

TEST(DevicesLib, OwningListIgnoresBadIndexes) {
  D lib;
  for (int i = 0; i < 3; ++i) lib.DeviceList().Add()->Device_Name = "c" + std::to_string(i);
  // Index 5 is past the three items, so the delete is ignored and the count stays 3.
  lib.DeviceList().Delete(5);
  EXPECT_EQ(lib.DeviceList().Count(), 3);
  // Delete_NoFree removes the item without freeing it, so the unique_ptr now owns it and the later
  // items shift down by one.
  std::unique_ptr<D::TDeviceInfo> kept(lib.DeviceList().Delete_NoFree(1));
  EXPECT_EQ(kept->Device_Name, "c1");
  EXPECT_EQ(lib.DeviceList().Find(kept.get()), -1);
  EXPECT_EQ(lib.DeviceList()[1]->Device_Name, "c2");
}

// A timer that raised an error it did not handle.
struct FailingTimer : hooks::TPeriodicSource {
  // Counts how often the handler switched this timer off.
  int stopped = 0;
  void Stop_After_Error() override { ++stopped; }
};

TEST(DevicesLib, UnhandledErrorsAreDroppedAndAFailingTimerSwitchedOff) {
  D first;
  D second;  // installs the same single handler again
  FailingTimer timer;
  // Both errors are swallowed rather than rethrown; the null source is accepted, and only the
  // timer's error switches a timer off. A count of 1 after two libraries were built shows the
  // handler did not run twice.
  hooks::Handle_Unhandled_Error(&timer, std::make_exception_ptr(std::runtime_error("x")));
  hooks::Handle_Unhandled_Error(nullptr, std::make_exception_ptr(std::runtime_error("y")));
  EXPECT_EQ(timer.stopped, 1);
}

}  // namespace
}  // namespace belora
