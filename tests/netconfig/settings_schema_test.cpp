// The settings schema: values taken and refused by name, what storing forces, and the
// firmware rules the pages and the CLI share.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "netconfig/device_list.h"
#include "netconfig/settings_schema.h"

namespace belora::netconfig {
namespace {

// Each field is found by name, set from text and shown again. The shown column checks
// normalisation: "true" becomes "on", the name is trimmed and a hex send-mark is upper-cased.
TEST(SettingsSchema, ValuesAreTakenAndShownByName) {
  struct Case {
    const char* field;
    const char* value;
    const char* shown;  // as show prints it afterwards
  };
  const Case cases[] = {
      {"ip", "10.0.0.7", "10.0.0.7"},
      {"dhcp", "true", "on"},
      {"port", "65535", "65535"},
      {"name", "  Koridor  ", "Koridor"},
      {"parity", "even", "even"},
      {"rts", "handshake", "handshake"},
      {"send-mark", "0d", "0D"},
      {"close-code", "A1B2C3D4", "A1B2C3D4"},
      {"method", "get-raw", "get-raw"},
      {"ntp-offset", "UTC-09:30", "UTC-09:30"},
      {"ntp-period-min", "360", "360"},
      {"dst-begin", "3/4/03:00", "3/4/03:00"},
      {"adc", "serial", "serial"},
      {"mtu", "100", "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // Find_Setting returns null for an unknown name, as checked near the end of the file.
    const TSettingField* f = Find_Setting(c.field);
    ASSERT_NE(f, nullptr);
    // Show-only fields have an empty Set function, so this also proves every listed field is
    // writable.
    ASSERT_TRUE(f->Set);
    // A copy of the default record from Add_Device, so each case starts fresh.
    TDeviceInfo d = *TDeviceList::Add_Device();
    const TFieldResult r = f->Set(d, c.value);
    // On failure, Reason carries the text a user would see.
    EXPECT_TRUE(r.Ok) << r.Reason;
    EXPECT_EQ(f->Text(d), c.shown);
  }
}

// What a module sends that no module can mean is shown as invalid with the raw value,
// never as a number or a time that looks right; what it may mean stays as it was.
TEST(SettingsSchema, ImpossibleValuesAreShownAsInvalid) {
  struct Case {
    const char* field;
    std::function<void(TDeviceInfo&)> sent;
    const char* shown;
  };
  // Converts minutes into a fraction of a day, the unit of the time part of a daylight-saving
  // point: 180 minutes gives 0.125, which is shown as 03:00.
  auto minutes = [](uint32_t m) { return double(m) / (24 * 60); };
  // Worked values: baud 0xFFFFFFFF is -1 in int32 but shown unsigned. 0xFFFFF1F0 read signed is
  // -3600 seconds, so UTC-01:00, and 50400 seconds is UTC+14:00. 65535 minutes does not fit in a
  // day, month 13 and day code 99 are outside their ranges, and 1439 minutes is 23:59.
  const Case cases[] = {
      {"baud", [](TDeviceInfo& d) { d.UART.Baudrate = int32_t(0xFFFFFFFFu); }, "geçersiz (4294967295)"},
      {"baud", [](TDeviceInfo& d) { d.UART.Baudrate = 0; }, "geçersiz (0)"},
      {"baud", [](TDeviceInfo& d) { d.UART.Baudrate = 250000; }, "250000"},
      {"data-bits", [](TDeviceInfo& d) { d.UART.Data_Bits = 255; }, "geçersiz (255)"},
      {"parity", [](TDeviceInfo& d) { d.UART.Parity = TUARTParity(200); }, "geçersiz (200)"},
      {"method", [](TDeviceInfo& d) { d.Method = TMethod(3); }, "geçersiz (3)"},
      {"send-amount", [](TDeviceInfo& d) { d.Opsiyonlar.Miktar = 65535; }, "geçersiz (65535)"},
      {"close-when-idle-s", [](TDeviceInfo& d) { d.TCP_Client_Veri_Bitti_Kapat_Suresi = 65535; }, "geçersiz (65535)"},
      {"http-timeout-s", [](TDeviceInfo& d) { d.TimeOut = 0xFFFFFFFFu; }, "geçersiz (4294967295)"},
      // Modules that do not carry an MTU leave it 0: nothing to warn of.
      {"mtu", [](TDeviceInfo& d) { d.TCP_MTU = 0; }, "0"},
      {"ntp-offset", [](TDeviceInfo& d) { d.NTP.Regional_Time_Difference = 0x80000000u; }, "geçersiz (2147483648)"},
      {"ntp-offset", [](TDeviceInfo& d) { d.NTP.Regional_Time_Difference = 0xFFFFF1F0u; }, "UTC-01:00"},
      {"ntp-offset", [](TDeviceInfo& d) { d.NTP.Regional_Time_Difference = 50400; }, "UTC+14:00"},
      {"ntp-period-min", [](TDeviceInfo& d) { d.NTP.RequestTime = 0xFFFFFFFFu; }, "geçersiz (4294967295)"},
      {"ntp-period-min", [](TDeviceInfo& d) { d.NTP.RequestTime = 0; }, "0"},
      {"dst-begin",
       [&](TDeviceInfo& d) { d.NTP.Daylight_Saving_Time.Begin_Time = {3, 4, minutes(65535)}; },
       "geçersiz (3/4/65535)"},
      {"dst-end",
       [&](TDeviceInfo& d) { d.NTP.Daylight_Saving_Time.End_Time = {13, 4, minutes(180)}; },
       "geçersiz (13/4/180)"},
      {"dst-end",
       [&](TDeviceInfo& d) { d.NTP.Daylight_Saving_Time.End_Time = {10, 99, minutes(180)}; },
       "geçersiz (10/99/180)"},
      // A module without daylight saving sends nothing there.
      {"dst-begin", [](TDeviceInfo& d) { d.NTP.Daylight_Saving_Time.Begin_Time = {0, 0, 0}; }, "0/0/00:00"},
      {"dst-begin", [&](TDeviceInfo& d) { d.NTP.Daylight_Saving_Time.Begin_Time = {3, 4, minutes(1439)}; }, "3/4/23:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.shown);
    TDeviceInfo d = *TDeviceList::Add_Device();
    c.sent(d);
    // Setting returns a reference, unlike Find_Setting, so every name used here must exist.
    EXPECT_EQ(Setting(c.field).Text(d), c.shown);
  }
  // Daylight_Time_Text formats only the time part and marks it invalid on its own.
  EXPECT_EQ(Daylight_Time_Text({3, 4, minutes(65535)}), "geçersiz (65535)");
  EXPECT_EQ(Daylight_Time_Text({3, 4, minutes(180)}), "03:00");
}

// The same from the bytes of an 800-generation record, through the parser.
TEST(SettingsSchema, ImpossibleValuesOfARecordAreShownAsInvalid) {
  struct Case {
    size_t at;  // in the body, after the tag
    TBytes sent;
    const char* field;
    const char* shown;
  };
  // The record holds these values big-endian. 0x0001C200 is 115200. 0x059F is 1439 minutes, so
  // 23:59, while 0x05A0 is 1440, one past the last minute of a day. 0xFFFF5740 read signed is
  // -43200 seconds, so UTC-12:00.
  const Case cases[] = {
      {32, {0xFF, 0xFF, 0xFF, 0xFF}, "baud", "geçersiz (4294967295)"},
      {32, {0x00, 0x01, 0xC2, 0x00}, "baud", "115200"},
      {424, {3, 4, 0xFF, 0xFF}, "dst-begin", "geçersiz (3/4/65535)"},
      {424, {3, 4, 0x05, 0x9F}, "dst-begin", "3/4/23:59"},
      {428, {10, 4, 0x05, 0xA0}, "dst-end", "geçersiz (10/4/1440)"},
      {444, {0x80, 0x00, 0x00, 0x00}, "ntp-offset", "geçersiz (2147483648)"},
      {444, {0xFF, 0xFF, 0x57, 0x40}, "ntp-offset", "UTC-12:00"},
      {448, {0xFF, 0xFF, 0xFF, 0xFF}, "ntp-period-min", "geçersiz (4294967295)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.shown);
    // "<GetC801>" is nine bytes, then a few header bytes. The rest is zero-padded to 500, so every
    // field outside the case keeps its default.
    TBytes record = {'<', 'G', 'e', 't', 'C', '8', '0', '1', '>', 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    record.resize(500, 0);
    // Offset 9 skips the tag, so "at" counts from the start of the body.
    std::copy(c.sent.begin(), c.sent.end(), record.begin() + 9 + std::ptrdiff_t(c.at));
    TDeviceList list;
    // Parsed through the list; a null result means the record was refused.
    const TDeviceInfo* d = list.Ekle(record, 500, "<GetC801>", false, 67);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Setting(c.field).Text(*d), c.shown);
    // Shown as invalid, written back as it came.
    EXPECT_EQ(TDeviceList::Paketle(*d), TDeviceList::Paketle(*list.Ekle(record, 500, "<GetC801>", false, 67)));
  }
}

// A refused value must fail with exactly the given reason and leave the field's shown text
// unchanged.
TEST(SettingsSchema, RefusedValuesSayWhyAndLeaveTheRecord) {
  struct Case {
    const char* field;
    const char* value;
    const char* reason;
  };
  // Most cases sit just past a limit: port 65536, MTU 1397, a 17-character name, a period of 7
  // that is not among the choices, and an offset one minute off a listed one.
  const Case cases[] = {
      {"ip", "10.0.0", "bir IPv4 adresi olmalı (a.b.c.d)"},
      {"dhcp", "yes", "on|off olmalı"},
      {"port", "65536", "0..65535 olmalı"},
      {"data-bits", "4", "5..8 olmalı"},
      {"mtu", "1397", "100..1396 olmalı"},
      {"send-mark", "100", "en çok 2 onaltılık hane, 0..255 olmalı"},
      {"name", "12345678901234567", "en çok 16 karakter olmalı"},
      {"stop-bits", "1.5", "1|2 olmalı"},
      {"ntp-period-min", "7", "1|5|15|30|60|360|720|1440 olmalı"},
      {"ntp-offset", "UTC+03:01", "bölgesel saat farklarından biri olmalı (UTC+03:00 gibi)"},
      {"dst-end", "10/5/04:00",
       "AY/GÜN_KODU/SS:DD olmalı (ay 1..12, gün kodu 1..4, 11..64; 3/4/03:00 Mart'ın son Pazarı)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const TSettingField& f = Setting(c.field);
    TDeviceInfo d = *TDeviceList::Add_Device();
    // Captured before Set so the test can prove a refused value changed nothing.
    const std::string before = f.Text(d);
    const TFieldResult r = f.Set(d, c.value);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Reason, c.reason);
    EXPECT_EQ(f.Text(d), before);
  }
}

TEST(SettingsSchema, IdentityFieldsAreOnlyShownAndNamesAreUnique) {
  std::set<std::string> names;
  // Every field must have a Text function and a name no other field uses.
  for (const TSettingField& f : Setting_Fields()) {
    EXPECT_TRUE(names.insert(f.Name).second) << f.Name;
    EXPECT_TRUE(f.Text) << f.Name;
  }
  // Identity fields read from the module have no Set.
  for (const char* name : {"mac", "model", "version", "adapter", "found-port", "server-mac", "ntp-mac"})
    EXPECT_FALSE(Setting(name).Set) << name;
  EXPECT_EQ(Find_Setting("no-such-field"), nullptr);
  // Choices lists the allowed periods in this order.
  EXPECT_EQ(Setting("ntp-period-min").Choices, (std::vector<std::string>{"1", "5", "15", "30", "60", "360", "720", "1440"}));
}

// Whatever protocol and mode the record had, Force_On_Store leaves a TCP server that answers every
// connection request. For the cptDevice600 layout the MTU becomes 1365 unless one was given; the
// packed layout keeps 1000.
TEST(SettingsSchema, StoringMakesATcpServerThatAnswersEveryRequest) {
  struct Case {
    const char* name;
    TCommProtocolType type;
    bool mtu_given;
    uint32_t mtu;
    bool web, options_web;  // after storing
  };
  const Case cases[] = {
      {"plain layout", cptDevice600, false, 1365, false, true},
      {"plain layout, MTU given", cptDevice600, true, 1000, false, true},
      {"packed layout keeps its MTU", cptFIFOPack, false, 1000, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDeviceInfo d = *TDeviceList::Add_Device();
    d.Protocol_Type = c.type;
    d.Calisma_Protokolu = cpHTTP;
    d.Calisma_Modu = cmClient;
    d.Kapanma_Durumu.Her_Baglanti_Istegine_Olumlu_Yanit_Ver = false;
    // Both flags start true so the case can show which one storing clears.
    d.Web_Request = d.Device_Options.Web_Request = true;
    d.TCP_MTU = 1000;
    Force_On_Store(d, c.mtu_given);
    EXPECT_EQ(d.Calisma_Protokolu, cpTCP);
    EXPECT_EQ(d.Calisma_Modu, cmServer);
    EXPECT_TRUE(d.Kapanma_Durumu.Her_Baglanti_Istegine_Olumlu_Yanit_Ver);
    EXPECT_EQ(d.TCP_MTU, c.mtu);
    // Only the flag the record's layout sends is cleared.
    EXPECT_EQ(d.Web_Request, c.web);
    EXPECT_EQ(d.Device_Options.Web_Request, c.options_web);
  }
}

// Each firmware type decides which of three fields exist, and each field's Present must agree with
// its Has_ function. Flow control is absent on cptDevice301 and cptFIFOPack, even though both have
// strict TCP.
TEST(SettingsSchema, FirmwareDecidesWhichFieldsAModuleHas) {
  struct Case {
    TCommProtocolType type;
    bool strict, close_when_idle, flow;
  };
  const Case cases[] = {
      {cptOldDevice, false, false, false}, {cptDevice201, false, false, false}, {cptDevice300, true, false, true},
      {cptDevice301, true, false, false},  {cptDevice400, true, true, true},    {cptFIFOPack, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    TDeviceInfo d = *TDeviceList::Add_Device();
    d.Protocol_Type = c.type;
    EXPECT_EQ(Has_Strict_TCP(d), c.strict);
    EXPECT_EQ(Setting("strict-tcp").Present(d), c.strict);
    EXPECT_EQ(Has_Close_When_Idle(d), c.close_when_idle);
    EXPECT_EQ(Setting("close-when-idle").Present(d), c.close_when_idle);
    EXPECT_EQ(Has_Flow_Control(d), c.flow);
    EXPECT_EQ(Setting("rts").Present(d), c.flow);
  }
}

}  // namespace
}  // namespace belora::netconfig
