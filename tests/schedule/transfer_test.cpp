// The week to and from a simulated controller.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/hooks.h"
#include "schedule/week.h"
#include "schedule/week_compare.h"
#include "support/ibytes.h"
#include "tests/test_util.h"
#include "tools/sim/sim_server.h"

namespace belora {
namespace {

using test::Hex;

// Records the maximum and counts the steps, so tests can see how many days a transfer got through.
struct Recording_Gosterge : IGosterge {
  int max = -1, position = 0;
  void Set_Max(int Max) override { max = Max; }
  void Step_It() override { ++position; }
};

class Transfer : public ::testing::Test {
 protected:
  // Port 0 lets the OS choose a free port, and the device entry is then pointed at it.
  void Start(sim::TSimOptions o = {}) {
    server = std::make_unique<sim::TSimServer>(o);
    ASSERT_TRUE(server->Listen("127.0.0.1", 0));
    cihaz.Socket.Source = "127.0.0.1";
    cihaz.Socket.Port = server->Port();
    cihaz.Socket.Device_Num = 7;  // ignored: bell controllers are always number 1
    week.Devices = &devices;
    // A 1000 ms timeout keeps failing exchanges short; TearDown puts 5000 back because this
    // setting is not per fixture.
    TADeviceLib::SetTimeOut(1000);
  }
  void TearDown() override { TADeviceLib::SetTimeOut(5000); }

  static void Add_Bell(TZilSaatleri& day, const char* start, const char* finish, uint32_t relay) {
    TZilSaati* z = day.Add();
    z->StartTime = Zil_Zamani(start);
    z->FinishTime = Zil_Zamani(finish);
    z->RelayNum = relay;
  }
  // Each ringing bell becomes start-finish seconds/relay in stored order, so two lists compare
  // equal only when they are in the same order.
  static std::vector<std::string> Bells(const TZilSaatleri& day) {
    std::vector<std::string> out;
    for (const auto& z : day)
      if (!z->Bos())
        out.push_back(std::to_string(z->Baslama_Saniyesi()) + "-" + std::to_string(z->Bitis_Saniyesi()) + "/" +
                      std::to_string(z->RelayNum));
    return out;
  }

  std::unique_ptr<sim::TSimServer> server;
  TDevicesLib devices;
  TDevicesLib::TDeviceInfo cihaz;
  TZilGunleri week;
  Recording_Gosterge gosterge;
};

TEST_F(Transfer, AnEmptyWeekClearsAllSevenDays) {
  sim::TSimOptions o;
  o.Device_Version = 929;
  Start(o);
  week.Clear();
  ASSERT_TRUE(week.Tum_Gunlerin_Programlarini_Cihaza_Yaz(cihaz, gosterge));
  EXPECT_EQ(gosterge.max, 7);
  EXPECT_EQ(gosterge.position, 7);
  TBytes empty_day;
  // An empty day on the controller is 200 copies of the 5-byte empty record.
  for (int i = 0; i < 200; ++i) iBytes::AddBytes(empty_day, Hex("1F 3F 01 00 00"));
  for (int d = 1; d <= 7; ++d) EXPECT_EQ(server->Device().Day_Records(d), empty_day) << d;
}

// A controller keeps 200 bells a day: a longer day is refused whole, before anything is sent.
TEST_F(Transfer, ADayOfMoreThan200BellsIsNeverCut) {
  Start();
  const TBytes monday_before = server->Device().Day_Records(1);
  week.Clear();
  Add_Bell(*week.Gun(1), "08:00", "08:00:05", 1);
  for (int i = 0; i < 200; ++i) Add_Bell(*week.Gun(3), "09:00", "09:00:05", 2);
  // Exactly 200 bells on one day raises no error.
  EXPECT_EQ(Fazla_Zil_Hatasi(week), "");

  Add_Bell(*week.Gun(3), "10:00", "10:00:05", 2);
  EXPECT_NE(Fazla_Zil_Hatasi(week).find("Çarşamba günü 201 zil"), std::string::npos) << Fazla_Zil_Hatasi(week);
  EXPECT_FALSE(week.Tum_Gunlerin_Programlarini_Cihaza_Yaz(cihaz, gosterge));
  // No step was taken, because the check refuses the week before the first day goes out.
  EXPECT_EQ(gosterge.position, 0);
  EXPECT_FALSE(week.Gun_Programlarini_Cihaza_Yaz(3, cihaz));
  // Monday on the controller is unchanged, which shows nothing was written.
  EXPECT_EQ(server->Device().Day_Records(1), monday_before);
}

TEST_F(Transfer, WrittenWeekIsSortedEmptyEntriesFirstAndReadsBackTheSame) {
  sim::TSimOptions o;
  o.Device_Version = 929;
  Start(o);
  TZilSaatleri& monday = *week.Gun(1);  // 200 empty bells, as loaded from a file
  monday.Get_Item(0)->StartTime = Zil_Zamani("10:00");
  monday.Get_Item(0)->FinishTime = Zil_Zamani("10:00:05");
  monday.Get_Item(0)->RelayNum = 1;
  monday.Get_Item(5)->StartTime = Zil_Zamani("08:00");
  monday.Get_Item(5)->FinishTime = Zil_Zamani("08:00:10");
  monday.Get_Item(5)->RelayNum = 3;
  ASSERT_TRUE(week.Tum_Gunlerin_Programlarini_Cihaza_Yaz(cihaz, gosterge));
  const TBytes stored = server->Device().Day_Records(1);
  EXPECT_EQ(iBytes::GetBytes(stored, 0, 5), Hex("1F 3F 01 00 00"));
  // Sorting puts the 198 empty records first, so the two bells sit at records 198 and 199, from
  // byte offset 990. They are the 08:00 bell on relay 3 lasting 10 s, then the 10:00 bell on relay
  // 1 lasting 5 s.
  EXPECT_EQ(iBytes::GetBytes(stored, 198 * 5, 10), Hex("08 00 03 00 0A  0A 00 01 00 05"));

  TZilGunleri back;
  back.Devices = &devices;
  back.Clear();
  ASSERT_TRUE(back.Tum_Gunlerin_Programlarini_Cihazdan_Yukle(cihaz, gosterge));
  for (int d = 1; d <= 7; ++d) EXPECT_EQ(Bells(*back.Gun(d)), Bells(*week.Gun(d))) << d;
  EXPECT_EQ(back.Gun(1)->Count(), 2) << "only the bells come back, not the padding";
}

TEST_F(Transfer, ReadStopsAtTheFailingDayAndLeavesTheRestAlone) {
  sim::TSimOptions o;
  o.Offline_After = 4;  // two frames a day: days 1 and 2 are read, then the controller is gone
  Start(o);
  week.Clear();
  Add_Bell(*week.Gun(1), "06:00", "06:00:01", 1);
  Add_Bell(*week.Gun(5), "11:00", "11:00:01", 1);
  Add_Bell(*week.Gun(5), "07:00", "07:00:01", 1);  // unsorted on purpose
  EXPECT_FALSE(week.Tum_Gunlerin_Programlarini_Cihazdan_Yukle(cihaz, gosterge));
  // The progress reaches 3: days 1 and 2, which were read, and day 3, where the read failed.
  EXPECT_EQ(gosterge.position, 3);
  EXPECT_EQ(week.Gun(1)->Count(), 0) << "day 1 was read and now holds what the controller has: nothing";
  // 11:00 and 07:00 are 39600 s and 25200 s, still in the order they were added.
  EXPECT_EQ(Bells(*week.Gun(5)), (std::vector<std::string>{"39600-39601/1", "25200-25201/1"}))
      << "days after the failure keep what they held, unsorted";
}

TEST_F(Transfer, RingsReadOutOfOrderComeOutSorted) {
  Start();
  TRings rings;
  const char* starts[] = {"12:00", "08:15", "10:30"};
  for (const char* s : starts) {
    TRing* r = rings.Add();
    r->StartTime = Zil_Zamani(s);
    r->FinishTime = r->StartTime + 3.0 / 86400;
    r->RelayNum = 2;
  }
  // The rings go straight to day 6 through the device library, bypassing the week.
  ASSERT_TRUE(devices.ADeviceLib().Write_Rings("127.0.0.1", uint32_t(cihaz.Socket.Port), 1, 6, rings));
  week.Clear();
  ASSERT_TRUE(week.Tum_Gunlerin_Programlarini_Cihazdan_Yukle(cihaz, gosterge));
  // Loading sorts them: 08:15 is 29700 s, and each ring lasts 3 s.
  EXPECT_EQ(Bells(*week.Gun(6)),
            (std::vector<std::string>{"29700-29703/2", "37800-37803/2", "43200-43203/2"}));
}

TEST_F(Transfer, AControllersWeekComparesAsTheSameWeekReadAndSorted) {
  Start();
  // Day 6 goes out of order with an empty ring among them; the other days stay empty.
  TRings rings;
  for (const char* s : {"12:00", "08:15", "07:00", "10:30"}) {
    TRing* r = rings.Add();
    r->StartTime = Zil_Zamani(s);
    // The 07:00 ring starts and ends at the same moment, so it is empty, and the sorted case that
    // leaves it out still finds no difference.
    r->FinishTime = std::string(s) == "07:00" ? r->StartTime : r->StartTime + 3.0 / 86400;
    r->RelayNum = 2;
  }
  ASSERT_TRUE(devices.ADeviceLib().Write_Rings("127.0.0.1", uint32_t(cihaz.Socket.Port), 1, 6, rings));
  struct TCase {
    const char* Name;
    std::vector<const char*> Day6;
    uint32_t Relay;
    std::vector<int> Differ;
  };
  const std::vector<TCase> cases = {
      {"the same, sorted", {"08:15", "10:30", "12:00"}, 2, {}},
      {"another relay", {"08:15", "10:30", "12:00"}, 3, {6}},
      {"in the order sent", {"12:00", "08:15", "10:30"}, 2, {6}},
      {"a bell missing", {"08:15", "12:00"}, 2, {6}},
  };
  TZilGunleri okunan;
  okunan.Clear();
  okunan.Devices = &devices;
  ASSERT_TRUE(okunan.Tum_Gunlerin_Programlarini_Cihazdan_Yukle(cihaz, gosterge));
  for (const auto& c : cases) {
    TZilGunleri beklenen;
    beklenen.Clear();
    for (const char* s : c.Day6) {
      TZilSaati* z = beklenen.Gun(6)->Add();
      z->StartTime = Zil_Zamani(s);
      z->FinishTime = z->StartTime + 3.0 / 86400;
      z->RelayNum = c.Relay;
    }
    std::vector<int> farkli;
    // This reads the controller afresh and must list the same differing days as comparing against
    // the week loaded before the loop.
    ASSERT_TRUE(Cihazla_Farkli_Gunler(beklenen, devices, cihaz, farkli)) << c.Name;
    EXPECT_EQ(farkli, c.Differ) << c.Name;
    EXPECT_EQ(farkli, Farkli_Gunler(beklenen, okunan)) << c.Name << ": as the week read and sorted says";
  }
  server.reset();
  std::vector<int> farkli;
  // With the simulator gone, the comparison itself fails instead of reporting any differences.
  EXPECT_FALSE(Cihazla_Farkli_Gunler(week, devices, cihaz, farkli)) << "no controller, no comparison";
}

TEST_F(Transfer, AWriteThatFailsOnDayOneSendsNothingMore) {
  sim::TSimOptions o;
  o.No_Bell = true;
  Start(o);
  // A no-op hook keeps notices from the failing write out of the run, and it is cleared straight
  // afterwards.
  hooks::Set_Notice_Hook([](const std::string&) {});
  EXPECT_FALSE(week.Tum_Gunlerin_Programlarini_Cihaza_Yaz(cihaz, gosterge));
  hooks::Set_Notice_Hook({});
  EXPECT_EQ(gosterge.position, 1);
  // Polls for up to about half a second until the expected byte count has arrived, so the exact
  // check below also counts bytes that arrive late.
  for (int i = 0; i < 100 && server->Bytes_In() < 12 + 12 + 891; ++i) clock::Sleep_Ms(5);
  EXPECT_EQ(server->Bytes_In(), 12u + 12u + 891u) << "the identity request and the first chunk only";
}

}  // namespace
}  // namespace belora
