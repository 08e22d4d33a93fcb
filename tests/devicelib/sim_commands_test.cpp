// Every bell, relay, clock and identity command against the simulated controller, in
// both record layouts.
#include <gtest/gtest.h>

#include "devicelib/device_lib.h"
#include "platform/hooks.h"
#include "support/ibytes.h"
#include "support/izaman.h"
#include "tests/test_util.h"
#include "tools/sim/sim_server.h"

namespace belora {
namespace {

using test::Hex;

// Each test runs against a fresh simulated controller on an ephemeral local port, once for each
// firmware version given to the instantiation; versions at or above the library's layout
// thresholds use the longer record formats.
class SimCommands : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    sim::TSimOptions o;
    o.Device_Version = GetParam();
    server = std::make_unique<sim::TSimServer>(o);
    // Port 0 lets the system choose a free port, which is read back on the next line.
    ASSERT_TRUE(server->Listen("127.0.0.1", 0));
    port = server->Port();
    // SetTimeOut is static and shared by every library object, so TearDown restores 5000 and
    // clears the notice hook to keep either from leaking into later tests.
    TADeviceLib::SetTimeOut(2000);
  }
  void TearDown() override {
    hooks::Set_Notice_Hook({});
    TADeviceLib::SetTimeOut(5000);
  }
  bool Long_Layout() const { return GetParam() >= TADeviceLib::kRingLayoutVersion; }

  std::unique_ptr<sim::TSimServer> server;
  uint16_t port = 0;
  TADeviceLib lib;
};

// Ring times are encoded on a fixed date because only the time of day is compared.
TDateTime Time_Of_Day(int h, int m, int s) { return iZaman::EncodeDateTime({2000, 1, 1, h, m, s, 0}); }

TEST_P(SimCommands, RingsGoToTheControllerByteForByteAndComeBack) {
  TRings rings;
  const struct { int sh, sm, ss, fh, fm, fs; uint32_t relay; } bells[] = {
      {8, 30, 0, 8, 30, 10, 2}, {12, 0, 0, 12, 0, 5, 16}, {16, 45, 0, 16, 46, 0, 7}};
  for (const auto& b : bells) {
    TRing* r = rings.Add();
    r->StartTime = Time_Of_Day(b.sh, b.sm, b.ss);
    r->FinishTime = Time_Of_Day(b.fh, b.fm, b.fs);
    r->RelayNum = b.relay;
  }
  // Writes three rings to day 3 of device 1; the controller then holds 200 records for that day,
  // the unused ones as padding.
  ASSERT_TRUE(lib.Write_Rings("127.0.0.1", port, 1, 3, rings));
  const TBytes stored = server->Device().Day_Records(3);
  // Long records are 9 bytes: the first bell starts at 8*3600+30*60 = 30600 seconds (00 00 77 88)
  // and ends 10 s later at 30610 (00 00 77 92), then relay 2. Short records are 5 bytes: hour 08,
  // minute 0x1E = 30, relay 02, then 00 0A, the 10 seconds between start and finish.
  const size_t size = Long_Layout() ? 9 : 5;
  ASSERT_EQ(stored.size(), 200 * size);
  EXPECT_EQ(iBytes::GetBytes(stored, 0, int64_t(size)),
            Hex(Long_Layout() ? "00 00 77 88 00 00 77 92 02" : "08 1E 02 00 0A"));
  // Padding reaches the controller as empty records: the short layout's marker, or in
  // the long layout a start equal to its finish (both the moment the padding was made).
  const TBytes pad = iBytes::GetBytes(stored, 3 * int64_t(size), int64_t(size));
  if (Long_Layout()) {
    EXPECT_EQ(iBytes::GetBytes(pad, 0, 4), iBytes::GetBytes(pad, 4, 4));
    EXPECT_EQ(pad[8], 1);
  } else {
    EXPECT_EQ(pad, Hex("1F 3F 01 00 00"));
  }

  TRings back;
  ASSERT_TRUE(lib.Read_Rings("127.0.0.1", port, 1, 3, back));
  // Read_Rings drops the padding records, so only the three written rings come back, in the order
  // written.
  ASSERT_EQ(back.Count(), 3) << "the controller's empty records are dropped";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back[i]->StartTimeToSeconds(), rings[i]->StartTimeToSeconds());
    EXPECT_EQ(back[i]->FinishTimeToSeconds(), rings[i]->FinishTimeToSeconds());
    EXPECT_EQ(back[i]->RelayNum, rings[i]->RelayNum);
  }
  // Day 4 was never written, so it holds only empty records and reads back as an empty list; the
  // earlier contents of back are replaced.
  ASSERT_TRUE(lib.Read_Rings("127.0.0.1", port, 1, 4, back));
  EXPECT_EQ(back.Count(), 0);
}

TEST_P(SimCommands, RelaysBuzzerAndSettings) {
  // Relay 3 sets bit 2 of the mask (1u << 2), so relays are numbered from 1.
  ASSERT_TRUE(lib.Trigger_Relay("127.0.0.1", port, 1, 3, true, 65535));
  ASSERT_TRUE(lib.Device_Control("127.0.0.1", port, 1, -1));  // the relay frame has been handled by now
  EXPECT_EQ(server->Device().Relay_Mask(), 1u << 2);
  ASSERT_TRUE(lib.Trigger_All_Relays("127.0.0.1", port, 1));
  // Triggering all relays leaves 16 reported on, and stopping them brings that back to 0.
  EXPECT_EQ(server->Device().Relay_On(), 16);
  ASSERT_TRUE(lib.Stop_All_Relays("127.0.0.1", port, 1));
  EXPECT_EQ(server->Device().Relay_On(), 0);
  EXPECT_TRUE(lib.Trigger_Buzzer_Signal("127.0.0.1", port, 1));
  EXPECT_TRUE(lib.Stop_Buzzer_Signal("127.0.0.1", port, 1));

  bool flag = false;
  double duration = 0;
  ASSERT_TRUE(lib.Write_Daylight_Saving_Time("127.0.0.1", port, 1, true));
  ASSERT_TRUE(lib.Read_Daylight_Saving_Time("127.0.0.1", port, 1, flag));
  EXPECT_TRUE(flag);
  // 2.25 seconds reads back as 2.2, so the device keeps the duration only to tenths of a second.
  ASSERT_TRUE(lib.Write_Default_Relay_Duration("127.0.0.1", port, 1, 2.25));
  ASSERT_TRUE(lib.Read_Default_Relay_Duration("127.0.0.1", port, 1, duration));
  EXPECT_DOUBLE_EQ(duration, 2.2);
  ASSERT_TRUE(lib.Write_Relay_Using_Status("127.0.0.1", port, 1, 2, false));
  ASSERT_TRUE(lib.Read_Relay_Using_Status("127.0.0.1", port, 1, 2, flag));
  EXPECT_FALSE(flag);

  // Window times are minutes since midnight; Sunday window 5 survives the round trip only on
  // firmware at kTriggerLayoutVersion or later, and older firmware returns it as zero.
  TTriggerTimes windows, back;
  windows.Item(Tuesday, 1)->SetStart(7 * 60);
  windows.Item(Tuesday, 1)->SetStop(7 * 60 + 30);
  windows.Item(Sunday, 5)->SetStop(23 * 60);
  ASSERT_TRUE(lib.Write_Relay_Trigger_Times("127.0.0.1", port, 1, windows));
  ASSERT_TRUE(lib.Read_Relay_Trigger_Times("127.0.0.1", port, 1, back));
  EXPECT_EQ(back.Item(Tuesday, 1)->Stop(), 7 * 60 + 30);
  const bool five_windows = GetParam() >= TADeviceLib::kTriggerLayoutVersion;
  EXPECT_EQ(back.Item(Sunday, 5)->Stop(), five_windows ? 23 * 60 : 0) << "one window a day on older firmware";
}

TEST_P(SimCommands, ClockAndIdentity) {
  // The same moment is written as date and as time; the date reads back with no time part, and the
  // time may drift up to 2 s while the simulated clock runs between write and read.
  const TDateTime sunday = iZaman::EncodeDateTime({2026, 4, 5, 10, 11, 12, 0});
  ASSERT_TRUE(lib.Write_Date("127.0.0.1", port, 1, sunday));
  ASSERT_TRUE(lib.Write_Time("127.0.0.1", port, 1, sunday));
  TDateTime date = 0, time = 0;
  ASSERT_TRUE(lib.Read_Date("127.0.0.1", port, 1, date));
  ASSERT_TRUE(lib.Read_Time("127.0.0.1", port, 1, time));
  EXPECT_EQ(date, iZaman::EncodeDateTime({2026, 4, 5}));
  EXPECT_NEAR(double(iZaman::TimeToSecond(time)), 10 * 3600 + 11 * 60 + 12, 2.0);

  TReadDeviceIdRec rec;
  ASSERT_TRUE(lib.Read_Device_Id("127.0.0.1", port, 1, rec));
  EXPECT_EQ(rec.Device_Version, GetParam());
  ASSERT_TRUE(lib.Write_Device_Name("127.0.0.1", port, 1, "Bahçe Zili"));
  std::string text;
  ASSERT_TRUE(lib.Read_Device_Name("127.0.0.1", port, 1, text));
  EXPECT_EQ(text, "Bahçe Zili");
  EXPECT_TRUE(lib.Read_Device_Type("127.0.0.1", port, 1, text));
  EXPECT_TRUE(lib.Read_Device_Version("127.0.0.1", port, 1, text));
  EXPECT_TRUE(lib.Read_Device_Serial_Number("127.0.0.1", port, 1, text));
  TFindDeviceInfo info;
  // Read_Device_Info is addressed by the id just read back, and it reports the name written above.
  ASSERT_TRUE(lib.Read_Device_Info("127.0.0.1", port, 1, rec.Device_Id, &info));
  EXPECT_EQ(info.FTerminal_Adi, "Bahçe Zili");
  ASSERT_TRUE(lib.Write_Device_Id("127.0.0.1", port, 1, 4242));
  ASSERT_TRUE(lib.Read_Device_Id("127.0.0.1", port, 1, rec));
  EXPECT_EQ(rec.Device_Id, 4242u);
  // Moves device id 4242 from number 1 to number 7; afterwards only number 7 answers.
  ASSERT_TRUE(lib.Device_Num_Change("127.0.0.1", port, 1, 4242, 7));
  TADeviceLib::SetTimeOut(300);  // the old number stays silent: no need to wait long
  EXPECT_FALSE(lib.Device_Control("127.0.0.1", port, 1, -1)) << "the old number is gone";
  EXPECT_TRUE(lib.Device_Control("127.0.0.1", port, 7, -1));
}

// Each parameterised test in the suite runs once for each of these four firmware versions.
INSTANTIATE_TEST_SUITE_P(Layouts, SimCommands, ::testing::Values(929u, 930u, 999u, 1000u));

// A controller without the bell function refuses even an empty ring write with device code 8, and
// the library passes one matching text to the notice hook.
TEST(SimFaults, NoBellFunctionFailsTheWriteWithItsNotice) {
  sim::TSimOptions o;
  o.No_Bell = true;
  sim::TSimServer server(o);
  ASSERT_TRUE(server.Listen("127.0.0.1", 0));
  std::vector<std::string> notices;
  hooks::Set_Notice_Hook([&](const std::string& t) { notices.push_back(t); });
  TADeviceLib lib;
  TRings rings;
  EXPECT_FALSE(lib.Write_Rings("127.0.0.1", server.Port(), 1, 1, rings));
  // The hook is cleared before the checks so a failing assertion cannot leave it holding a
  // reference to the local vector.
  hooks::Set_Notice_Hook({});
  EXPECT_EQ(lib.ResponseCmd(), 8);
  EXPECT_EQ(notices, std::vector<std::string>{"Cihazınız zil çaldırma özelliğine sahip değil!"});
}

TEST(SimSerial, TheLibraryDrivesTheControllerOverASerialLine) {
#ifdef _WIN32
  GTEST_SKIP() << "the serial line is a pseudo-terminal, which Windows does not have";
#endif
  sim::TSimServer server;
  std::string pty;
  // Serve_Pty opens a pseudo-terminal and returns its path; the library then takes that path in
  // place of a host and the baud rate in place of a port.
  ASSERT_TRUE(server.Serve_Pty(pty));
  TADeviceLib lib;
  TRings rings;
  TRing* r = rings.Add();
  r->StartTime = Time_Of_Day(9, 0, 0);
  r->FinishTime = Time_Of_Day(9, 0, 3);
  r->RelayNum = 4;
  ASSERT_TRUE(lib.Write_Rings(pty, 115200, 1, 5, rings));
  TRings back;
  ASSERT_TRUE(lib.Read_Rings(pty, 115200, 1, 5, back));
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back[0]->RelayNum, 4u);
  // The serial line was opened at the baud rate passed where a TCP port would go.
  EXPECT_EQ(lib.Haberlesme().ComPort().Baud(), 115200);
}

}  // namespace
}  // namespace belora
