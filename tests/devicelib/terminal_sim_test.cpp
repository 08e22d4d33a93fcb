// Every access-terminal command against the simulated terminal, for each record layout:
// old firmware, registration numbers (900), the new layout (1000) and credit devices.
#include <gtest/gtest.h>

#include <cmath>

#include "devicelib/device_lib.h"
#include "support/izaman.h"
#include "tools/sim/sim_server.h"

namespace belora {
namespace {

using namespace TUserLib;
using namespace TAccessLib;

// Runs the access-terminal commands of TADeviceLib against a simulated terminal listening on a
// loopback port, once for each of four record layouts given as TKind values. SetUp builds a fresh
// TSimServer for every test, so device state never carries from one test into the next. Within a
// test, the calls are ordered so that each read checks what the earlier writes left on the device.
// Some tests drive the simulated device directly through server->Device(), passing cards or
// setting its clock, then read the results back over the protocol. Where the expected values
// differ by layout, they are chosen by comparing Version() and Credit() against 900, 960 and 1000.
struct TKind {
  // Firmware number handed to the simulator; the tests compare it against 900, 960 and 1000 to
  // choose the expected field values.
  uint32_t version;
  // Model 2 is the credit device; Credit() tests for exactly this value.
  uint8_t model;
};

class TerminalSim : public ::testing::TestWithParam<TKind> {
 protected:
  // Listening on port 0 lets the operating system pick a free port, which Port() then reports, so
  // parallel runs do not collide.
  void SetUp() override {
    sim::TSimOptions o;
    o.Device_Version = GetParam().version;
    o.Access_Terminal = true;
    o.Model = GetParam().model;
    server = std::make_unique<sim::TSimServer>(o);
    ASSERT_TRUE(server->Listen("127.0.0.1", 0));
    port = server->Port();
    // SetTimeOut is called on the class, not on lib, so the value is shared. TearDown sets it back
    // to 5000 so that later code does not keep the shorter 2000.
    TADeviceLib::SetTimeOut(2000);
  }
  void TearDown() override { TADeviceLib::SetTimeOut(5000); }
  uint32_t Version() const { return GetParam().version; }
  // The third and fourth instantiations differ only in model, so this is what separates the credit
  // layout at version 1000.
  bool Credit() const { return GetParam().model == 2; }

  std::unique_ptr<sim::TSimServer> server;
  uint16_t port = 0;
  TADeviceLib lib;
  const std::string host = "127.0.0.1";
};

// A fresh simulator starts with manual access off. Every setting written here must read back
// unchanged before Manufacture_Settings resets it.
TEST_P(TerminalSim, SettingsAreKeptAndFactorySettingsRestoreThem) {
  bool flag = true;
  ASSERT_TRUE(lib.Read_Manual_Access(host, port, 1, flag));
  EXPECT_FALSE(flag);
  ASSERT_TRUE(lib.Write_Manual_Access(host, port, 1, true));
  ASSERT_TRUE(lib.Write_Common_Working(host, port, 1, true));
  ASSERT_TRUE(lib.Write_Device_Password(host, port, 1, 4321));
  ASSERT_TRUE(lib.Write_Baudrate(host, port, 1, 9600));
  ASSERT_TRUE(lib.Write_Work_Mode(host, port, 1, awmPdks));
  ASSERT_TRUE(lib.Write_Device_Direction(host, port, 1, ddInPoint));
  ASSERT_TRUE(lib.Write_Presentation_Card(host, port, 1, 0xABCDEF));
  ASSERT_TRUE(lib.Write_Grup_Id(host, port, 1, 77));
  uint16_t password = 0;
  uint32_t baud = 0, group = 0;
  TWorkMode mode = awmNone;
  TDeviceDirection direction = ddNone;
  // deleting starts at 1, so the expected 0 proves the read really overwrote it.
  uint64_t card = 0, deleting = 1;
  ASSERT_TRUE(lib.Read_Manual_Access(host, port, 1, flag));
  EXPECT_TRUE(flag);
  ASSERT_TRUE(lib.Read_Common_Working(host, port, 1, flag));
  EXPECT_TRUE(flag);
  ASSERT_TRUE(lib.Read_Device_Password(host, port, 1, password));
  EXPECT_EQ(password, 4321);
  ASSERT_TRUE(lib.Read_Baudrate(host, port, 1, baud));
  EXPECT_EQ(baud, 9600u);
  ASSERT_TRUE(lib.Read_Work_Mode(host, port, 1, mode));
  EXPECT_EQ(mode, awmPdks);
  ASSERT_TRUE(lib.Read_Device_Direction(host, port, 1, direction));
  EXPECT_EQ(direction, ddInPoint);
  ASSERT_TRUE(lib.Read_Presentation_Card(host, port, 1, card));
  EXPECT_EQ(card, 0xABCDEFu);
  ASSERT_TRUE(lib.Read_Deleting_Card(host, port, 1, deleting));
  EXPECT_EQ(deleting, 0u) << "no deleting card yet";
  ASSERT_TRUE(lib.Read_Grup_Id(host, port, 1, group));
  EXPECT_EQ(group, 77u);

  // After the factory reset, manual access is off again and the baud rate is 115200, not the 9600
  // written above.
  ASSERT_TRUE(lib.Manufacture_Settings(host, port, 1));
  ASSERT_TRUE(lib.Read_Manual_Access(host, port, 1, flag));
  EXPECT_FALSE(flag);
  ASSERT_TRUE(lib.Read_Baudrate(host, port, 1, baud));
  EXPECT_EQ(baud, 115200u);
  EXPECT_TRUE(lib.Write_LCD(host, port, 1, 0, 1, "Hoş geldiniz", true, 3));
}

TEST_P(TerminalSim, SensorsCardsKeysAndTariffs) {
  TActiveSensors sensors;
  ASSERT_TRUE(lib.Read_Sensors(host, port, 1, sensors));
  EXPECT_TRUE(TActiveSensors::Sensor_2 && TActiveSensors::Sensor_4 && !TActiveSensors::Sensor_1);
  TSensorSettings s;
  s.FKapi_Sensoru_Aktif_Low = true;
  s.FAlarm_Role_Suresi = 450;
  ASSERT_TRUE(lib.Write_Sensor_Settings(host, port, 1, s));
  TSensorSettings back;
  ASSERT_TRUE(lib.Read_Sensor_Settings(host, port, 1, back));
  EXPECT_TRUE(back.FKapi_Sensoru_Aktif_Low);
  EXPECT_EQ(back.FAlarm_Role_Suresi, 450u);

  // Six 0xFF bytes serve as the first key; after Write_Default_Key, only new_key opens block 8.
  const TBytes key(6, 0xFF), new_key{1, 2, 3, 4, 5, 6};
  TBytes block;
  ASSERT_TRUE(lib.Write_Card_Block(host, port, 1, key, 8, TBytes(16, 0x5A)));
  ASSERT_TRUE(lib.Read_Card_Block(host, port, 1, key, 8, block));
  EXPECT_EQ(block, TBytes(16, 0x5A));
  ASSERT_TRUE(lib.Write_Default_Key(host, port, 1, new_key));
  // The failure must be reported by the device itself, which is what the ResponseOrigin check on
  // the next line asserts.
  EXPECT_FALSE(lib.Read_Card_Block(host, port, 1, key, 8, block)) << "the old key is refused";
  EXPECT_EQ(lib.ResponseOrigin(), TSonuc_Kaynagi::Cihaz);
  TBytes k;
  ASSERT_TRUE(lib.Read_Default_Key(host, port, 1, k));
  EXPECT_EQ(k, new_key);

  uint64_t id = 0;
  uint8_t facility = 0;
  uint32_t number = 0;
  EXPECT_FALSE(lib.Read_Card_Id(host, port, 1, id, facility, number)) << "no card on the reader";
  // The expected values split the passed id 0x11234 into facility 1, the bits above the low 16,
  // and number 0x1234, the low 16 bits.
  server->Device().Pass_Card(0x11234, 1);
  ASSERT_TRUE(lib.Read_Card_Id(host, port, 1, id, facility, number));
  EXPECT_EQ(id, 0x11234u);
  EXPECT_EQ(facility, 1);
  EXPECT_EQ(number, 0x1234u);

  TFeeTariffs::TFeeTariffList tariffs, read;
  // 120 tariffs are written but only 100 come back. The last one kept, index 99, has Next_Fee
  // 10*99+5 = 995, so the first 100 are kept and the rest are dropped.
  for (int i = 0; i < 120; ++i) {
    auto* t = tariffs.Add();
    t->Fee = 10 * i;
    t->Next_Fee = 10 * i + 5;
  }
  ASSERT_TRUE(lib.Write_FeeTariffs(host, port, 1, tariffs));
  ASSERT_TRUE(lib.Read_FeeTariffs(host, port, 1, read));
  ASSERT_EQ(read.Count(), 100);
  EXPECT_EQ(read[99]->Next_Fee, 995);
  ASSERT_TRUE(lib.Erase_FeeTariffs(host, port, 1));
  ASSERT_TRUE(lib.Read_FeeTariffs(host, port, 1, read));
  EXPECT_EQ(read.Count(), 0);
}

TEST_P(TerminalSim, AccessConfigurationIsWrittenWholeAndReadItemByItem) {
  TTimeZoneCodes codes;
  for (int i = 0; i < 170; ++i) {
    TTimeZoneCode* c = codes.Add();
    c->Add(iZaman::EncodeDateTime({2000, 1, 1, 8, i % 60, 0, 0}), iZaman::EncodeDateTime({2000, 1, 1, 17, 0, 0, 0}),
           uint8_t(i % 7));
  }
  THolidayGroups holidays;
  for (int i = 0; i < 10; ++i) {
    THoliday* h = holidays.Add();
    h->FTimeZoneCodeId = int16_t(i);
    // Holiday i gets month i+1 day 23, plus 12/31. Holiday 9 is therefore read back with month 10
    // and day 23.
    h->Add_Day(uint8_t(i + 1), 23);
    h->Add_Day(12, 31);
  }
  TTimeZones zones;
  zones.Add()->FCuma_TimeZoneCodeId = 4;
  TAccessGroups groups;
  for (int i = 0; i < 81; ++i) groups.Add()->FZaman_Kisitlamasi = uint8_t(i);

  ASSERT_TRUE(lib.Write_Access_Groups(host, port, 1, &codes, &holidays, &zones, &groups));
  // The counts below match a single write, so a second write replaces the configuration instead of
  // adding to it.
  ASSERT_TRUE(lib.Write_Access_Groups(host, port, 1, &codes, &holidays, &zones, &groups)) << "rewritten, not added";
  uint32_t n = 0;
  ASSERT_TRUE(lib.Read_Time_Zone_Code_Count(host, port, 1, n));
  EXPECT_EQ(n, 170u);
  ASSERT_TRUE(lib.Read_Holidays_Count(host, port, 1, n));
  EXPECT_EQ(n, 10u);
  ASSERT_TRUE(lib.Read_Time_Zone_Count(host, port, 1, n));
  EXPECT_EQ(n, 1u);
  ASSERT_TRUE(lib.Read_Access_Group_Count(host, port, 1, n));
  EXPECT_EQ(n, 81u);

  TTimeZoneCode code;
  ASSERT_TRUE(lib.Read_Time_Zone_Code(host, port, 1, 169, code));
  EXPECT_EQ(code.Record(), codes[169]->Record());
  EXPECT_EQ(code.Saat_Dilimleri[0].FDakika_1, 169 % 60);
  THoliday holiday;
  ASSERT_TRUE(lib.Read_Holiday(host, port, 1, 9, holiday));
  EXPECT_EQ(holiday.FTimeZoneCodeId, 9);
  ASSERT_EQ(holiday.FHolidayDays.Count(), 2);
  EXPECT_EQ(holiday.FHolidayDays[0]->FMonth, 10);
  EXPECT_EQ(holiday.FHolidayDays[0]->FDay, 23);
  TTimeZone zone;
  ASSERT_TRUE(lib.Read_Time_Zone(host, port, 1, 0, zone));
  EXPECT_EQ(zone.FCuma_TimeZoneCodeId, 4);
  EXPECT_EQ(zone.FPazar_TimeZoneCodeId, -1);
  TAccessGroup group;
  ASSERT_TRUE(lib.Read_Access_Group(host, port, 1, 80, group));
  EXPECT_EQ(group.FZaman_Kisitlamasi, 80);
  // The 81 groups occupy indexes 0 to 80, so index 81 must be refused by the device.
  EXPECT_FALSE(lib.Read_Access_Group(host, port, 1, 81, group)) << "past the end";
  EXPECT_EQ(lib.ResponseOrigin(), TSonuc_Kaynagi::Cihaz);

  ASSERT_TRUE(lib.Erase_All_Access_Conf(host, port, 1));
  ASSERT_TRUE(lib.Read_Access_Group_Count(host, port, 1, n));
  EXPECT_EQ(n, 0u);
}

// Builds one user whose fields are derived from i, so a test can recompute any value it expects.
// For i=10: password 1010 and credit 60. For i=45: credit -1 (since 45%3 == 0), FSicil_No 900045
// and FFeeTariffId 0.
TUser* Make_User(TUsers& users, uint64_t card, int i) {
  TUser* u = users.Add(card);
  u->FKullanici_Adi = "Kişi " + std::to_string(i);
  u->FSifre = 1000 + i;
  u->Set_Credit(i % 3 == 0 ? -1 : 50 + i);
  u->FAccess_Gruplari.Set_Item(0, int16_t(i % 4));
  u->FGunluk_Gecis_Hakki = uint8_t(i);
  u->FSicil_No = 900000 + i;
  u->FGecis_Yapabilecegi_Gunleri = 0x1F;
  u->FFeeTariffId = i % 5;
  u->FUyelik_Bilgisi.FStart = iZaman::EncodeDateTime({2026, 1, 2, 8, 30, 0, 0});
  u->FUyelik_Bilgisi.FFinish = iZaman::EncodeDateTime({2027, 6, 30, 18, 0, 0, 0});
  u->FUyelik_Bilgisi.FAccessNumber = 100;
  u->FGecis_Bolgeleri.Period(0).SetValue(8, 0, 12, 0, 2);
  return u;
}

TEST_P(TerminalSim, UsersAreWrittenInChunksAndReadBackInTheLayoutOfTheDevice) {
  TUsers users;
  // Cards run from 999 (i=1) down to 955 (i=45). The test reads element 0 as card 955 and element
  // 44 as card 999, in ascending card order.
  for (int i = 1; i <= 45; ++i) Make_User(users, uint64_t(1000 - i), i);
  ASSERT_TRUE(lib.Write_Users(host, port, 1, users, true));
  uint32_t count = 0, capacity = 0;
  ASSERT_TRUE(lib.Read_User_Count(host, port, 1, count));
  EXPECT_EQ(count, 45u);
  ASSERT_TRUE(lib.Read_User_Capacity(host, port, 1, capacity));
  EXPECT_GT(capacity, count);

  TUsers back;
  ASSERT_TRUE(lib.Read_Users(host, port, 1, back));
  ASSERT_EQ(back.Count(), 45);
  const TUser& want = *users[0];  // card 955, the 45th
  const TUser& got = *back[0];
  EXPECT_EQ(got.FKart_Bilgisi, 955u);
  // Names come back padded with spaces to sixteen characters. "Kişi 45" is seven characters (eight
  // bytes, since ş is two bytes in UTF-8), so nine spaces follow.
  EXPECT_EQ(got.FKullanici_Adi, "Ki\xC5\x9Fi 45         ");
  EXPECT_EQ(got.FSifre, want.FSifre);
  EXPECT_EQ(got.Credit(), want.Credit());
  EXPECT_EQ(got.FAccess_Gruplari.Get_Item(0), want.FAccess_Gruplari.Get_Item(0));
  EXPECT_EQ(got.FGunluk_Gecis_Hakki, 45);
  EXPECT_EQ(got.FUyelik_Bilgisi.FStart, want.FUyelik_Bilgisi.FStart);
  EXPECT_EQ(got.FUyelik_Bilgisi.FFinish, want.FUyelik_Bilgisi.FFinish);
  EXPECT_EQ(got.FSicil_No, Version() >= 900 ? 900045 : 0);
  // Layouts below 900 return 0x7F here instead of the written 0x1F.
  EXPECT_EQ(got.FGecis_Yapabilecegi_Gunleri, Version() >= 900 ? 0x1F : 0x7F);
  EXPECT_EQ(got.FUyelik_Bilgisi.FAccessNumber, Version() >= 1000 ? 100 : 0);
  EXPECT_EQ(got.FFeeTariffId, Version() >= 1000 && Credit() ? 0 : 0);
  // Element 44 is card 999, built with i=1, so on the credit layout its tariff id is 1%5 = 1.
  EXPECT_EQ(back[44]->FFeeTariffId, Version() >= 1000 && Credit() ? 1 : 0);
  EXPECT_EQ(got.FGecis_Bolgeleri.FPeriods[0].Access_Number, Version() >= 1000 ? 2u : 0u);

  TUser one;
  ASSERT_TRUE(lib.Read_User(host, port, 1, 990, one));
  EXPECT_EQ(one.FKart_Bilgisi, 990u);
  EXPECT_EQ(one.FSifre, 1010);
  ASSERT_TRUE(lib.Read_User(host, port, 1, 5, one));
  // A missing card is not a failed call: the read succeeds and reports kNoCard.
  EXPECT_EQ(one.FKart_Bilgisi, kNoCard) << "no such user";

  TUser extra;
  extra.FKart_Bilgisi = 5;
  extra.FKullanici_Adi = "Yeni";
  ASSERT_TRUE(lib.User_Append(host, port, 1, extra));
  ASSERT_TRUE(lib.User_Change_Card_Id(host, port, 1, 5, 6));
  ASSERT_TRUE(lib.Read_User(host, port, 1, 6, one));
  EXPECT_EQ(one.FKullanici_Adi, "Yeni            ");
  // After the change above, card 5 no longer exists, so a second change from it must fail.
  EXPECT_FALSE(lib.User_Change_Card_Id(host, port, 1, 5, 7)) << "card 5 is gone";

  ASSERT_TRUE(lib.Erase_All_Users(host, port, 1));
  ASSERT_TRUE(lib.Read_User_Count(host, port, 1, count));
  EXPECT_EQ(count, 0u);
}

TEST_P(TerminalSim, BulkUpdatesAndProtectedCredit) {
  TUsers users;
  // All 120 users start with credit 10 so that the later bulk credit writes can be told apart.
  for (int i = 1; i <= 120; ++i) Make_User(users, uint64_t(i), i)->Set_Credit(10);
  ASSERT_TRUE(lib.Write_Users(host, port, 1, users, false));
  for (const auto& u : users) u->Set_Credit(77);
  // Only user 1 gets this status, so reading card 1 back proves Users_Update_Access_Status sent
  // per-user values.
  users[0]->FGecis_Bilgisi.FGecis_Durumu = aasTransWithCardPass;
  ASSERT_TRUE(lib.Write_Credit_To_Users(host, port, 1, users));
  ASSERT_TRUE(lib.Users_Update_Access_Status(host, port, 1, users));
  TUser u;
  ASSERT_TRUE(lib.Read_User(host, port, 1, 120, u));
  EXPECT_EQ(u.Credit(), 77);
  ASSERT_TRUE(lib.Read_User(host, port, 1, 1, u));
  EXPECT_EQ(u.FGecis_Bilgisi.FGecis_Durumu, aasTransWithCardPass);

  for (const auto& x : users) x->Set_Credit(5);
  ASSERT_TRUE(lib.Update_Users(host, port, 1, users, false, true, false, false, false, false, false));
  ASSERT_TRUE(lib.Read_User(host, port, 1, 2, u));
  // Of the instantiated versions, 850 and 950 take the new credit 5. Version 1000 keeps the 77
  // written by Write_Credit_To_Users.
  EXPECT_EQ(u.Credit(), Version() >= 960 ? 77 : 5) << "the credit is protected from version 960 on";

  ASSERT_TRUE(lib.Users_Forbidden(host, port, 1, users));
  ASSERT_TRUE(lib.Read_User(host, port, 1, 64, u));
  EXPECT_EQ(u.FGecis_Bilgisi.FGecis_Durumu, aasForbidden);
}

TEST_P(TerminalSim, PassedCardsFillTheLogInTheLayoutOfTheDevice) {
  TUsers users;
  Make_User(users, 4242, 7)->Set_Credit(20);
  ASSERT_TRUE(lib.Write_Users(host, port, 1, users, true));
  // Sets how much each pass takes, so card 4242 goes from 20 to 17 on its first pass.
  ASSERT_TRUE(lib.Write_Credit_Decrease(host, port, 1, 3));
  const TDateTime when = iZaman::EncodeDateTime({2026, 4, 18, 15, 25, 29, 0});
  server->Device().Set_Clock(when);
  server->Device().Pass_Card(4242, 2);
  server->Device().Pass_Card(99, 1);
  server->Device().Pass_Card(4242, 1);

  uint32_t count = 0, capacity = 0;
  ASSERT_TRUE(lib.Read_Log_Count(host, port, 1, count));
  EXPECT_EQ(count, 3u);
  ASSERT_TRUE(lib.Read_Log_Capacity(host, port, 1, capacity));
  EXPECT_GE(capacity, 3u);

  TLogs logs;
  ASSERT_TRUE(lib.Read_Logs(host, port, 1, false, logs, -1));
  ASSERT_EQ(logs.Count(), 3);
  const TLog& first = *logs[0];
  EXPECT_EQ(first.FKart_Bilgisi, 4242u);
  EXPECT_EQ(first.FReader_No, 2);
  EXPECT_EQ(first.FLog_Olay, aleAccess);
  // TDateTime counts in days, so multiplying by 86400 gives seconds. The log time may differ from
  // the set clock by up to two seconds.
  EXPECT_LE(std::fabs(first.FZaman - when) * 86400, 2.0);
  EXPECT_EQ(first.FSicil_No, Version() >= 900 ? 900007 : 0);
  // Only the credit layout at version 1000 records the remaining credit: 20 - 3 = 17.
  EXPECT_EQ(first.FCredit, Version() >= 1000 && Credit() ? 17u : 0u);
  EXPECT_EQ(logs[1]->FLog_Olay, aleUnauthorizedAccess);
  EXPECT_EQ(TLog::EventToString(logs[1]->FLog_Olay), "Yetkisiz kullanıcı erişimi");

  // Reading two records removes them (count 3 becomes 1). Log_Rollback with 2 restores them,
  // bringing the count back to 3.
  ASSERT_TRUE(lib.Read_Logs_Limited(host, port, 1, 2, logs, 1000));
  EXPECT_EQ(logs.Count(), 2);
  ASSERT_TRUE(lib.Read_Log_Count(host, port, 1, count));
  EXPECT_EQ(count, 1u);
  ASSERT_TRUE(lib.Log_Rollback(host, port, 1, 2));
  ASSERT_TRUE(lib.Read_Log_Count(host, port, 1, count));
  EXPECT_EQ(count, 3u);
  // Passing true deletes what is read, leaving the count at 0.
  ASSERT_TRUE(lib.Read_Logs(host, port, 1, true, logs, -1));
  EXPECT_EQ(logs.Count(), 3);
  ASSERT_TRUE(lib.Read_Log_Count(host, port, 1, count));
  EXPECT_EQ(count, 0u) << "read and deleted";
  // A new record is added first so that Erase_All_Logs has something to remove.
  server->Device().Pass_Card(4242, 1);
  ASSERT_TRUE(lib.Erase_All_Logs(host, port, 1));
  ASSERT_TRUE(lib.Read_Log_Count(host, port, 1, count));
  EXPECT_EQ(count, 0u);
}

// Builds its own credit-model simulator at the simulator's default version, outside the
// parameterized fixture.
TEST(TerminalSimCredit, CreditIsTakenFromTheCardOnTheReader) {
  sim::TSimOptions o;
  o.Access_Terminal = true;
  o.Model = 2;
  sim::TSimServer server(o);
  ASSERT_TRUE(server.Listen("127.0.0.1", 0));
  TADeviceLib lib;
  TUsers users;
  Make_User(users, 31, 1)->Set_Credit(40);
  ASSERT_TRUE(lib.Write_Users("127.0.0.1", server.Port(), 1, users, true));
  uint64_t card = 0;
  uint32_t left = 0;
  // Dec_Credit fails while no card is on the reader; Pass_Card on the next line puts card 31
  // there.
  EXPECT_FALSE(lib.Dec_Credit("127.0.0.1", server.Port(), 1, TBytes(6, 0xFF), 15, card, left)) << "no card yet";
  server.Device().Pass_Card(31, 1);
  ASSERT_TRUE(lib.Dec_Credit("127.0.0.1", server.Port(), 1, TBytes(6, 0xFF), 15, card, left));
  EXPECT_EQ(card, 31u);
  EXPECT_EQ(left, 40u - 1 - 15) << "the pass took the default decrease of 1";
  int kept = 0;
  // Reads the credit straight from the simulated terminal to confirm 40 - 1 - 15 = 24 was stored,
  // not just reported.
  server.Device().With_Terminal([&](sim::TSimTerminal& t) { kept = t.Credit_Of(31); });
  EXPECT_EQ(kept, 24);
}

// Instantiates the four layouts; the name generator labels them v850, v950, v1000 and v1000credit.
INSTANTIATE_TEST_SUITE_P(Layouts, TerminalSim,
                         ::testing::Values(TKind{850, 1}, TKind{950, 1}, TKind{1000, 1}, TKind{1000, 2}),
                         [](const auto& info) {
                           return "v" + std::to_string(info.param.version) + (info.param.model == 2 ? "credit" : "");
                         });

}  // namespace
}  // namespace belora
