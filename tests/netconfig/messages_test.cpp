/*
 * Checks the byte messages exchanged with a module, the time and address texts they carry, how an
 * acknowledgement is classified, and the list of regional time offsets. Expected bytes are built
 * here with Bytes and Cat as opening tag, payload and closing tag, rather than taken from the code
 * under test. The scrambled settings message is checked by undoing it with the module-side routine
 * in module_bytes.h, so a pass means a module could read it.
 */
#include <gtest/gtest.h>

#include "module_bytes.h"
#include "netconfig/device_list.h"
#include "netconfig/messages.h"
#include "netconfig/regional.h"
#include "netconfig/scrambling.h"
#include "support/ibytes.h"

namespace belora::netconfig {
namespace {

// Copies each character as one byte, with no terminator, so a tag like "<GetConf>" gives exactly 9
// bytes.
TBytes Bytes(std::string_view s) { return TBytes(s.begin(), s.end()); }
// Joins the parts in order; an empty part adds nothing, which is how Reset_Message({}) is expected
// to be just its two tags.
TBytes Cat(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(Messages, FixedMessages) {
  const TBytes mac = {0x02, 0x4C, 0x56, 0x01, 0x02, 0x03};
  // Nothing goes between the tags: 9 bytes of "<GetConf>" plus 10 of "</GetConf>" make the 19.
  EXPECT_EQ(Search_Message(), Bytes("<GetConf></GetConf>"));
  EXPECT_EQ(Search_Message().size(), 19u);
  EXPECT_EQ(Factory_Message(mac), Cat({Bytes("<Yeniden_Yapilandir>"), mac, Bytes("</Yeniden_Yapilandir>")}));
  EXPECT_EQ(Reset_Message(mac), Cat({Bytes("<ResetAll>"), mac, Bytes("</ResetAll>")}));
  EXPECT_EQ(Reset_Message({}), Bytes("<ResetAll></ResetAll>"));
}

// The text is year.month.day.weekday-hour:minute:second with no zero padding. The weekday digit is
// 0 for Sunday, and Monday to Saturday give 2 to 7.
TEST(Messages, TimeTextCountsTheWeekFromSunday) {
  struct Case {
    int day;
    const char* text;
  };
  const Case cases[] = {
      {7, "2024.1.7.0-9:5:3"},    // Sunday
      {8, "2024.1.8.2-9:5:3"},    // Monday
      {13, "2024.1.13.7-9:5:3"},  // Saturday
  };
  for (const auto& c : cases) {
    const TDateTime t = iZaman::EncodeDateTime({2024, 1, c.day, 9, 5, 3, 0});
    EXPECT_EQ(Time_Text(t), c.text);
    EXPECT_EQ(Time_Message(t), Cat({Bytes("<Zaman>"), Bytes(c.text), Bytes("</Zaman>")}));
  }
  // Dec 31, 2025 is a Wednesday, so its weekday digit is 4.
  EXPECT_EQ(Time_Text(iZaman::EncodeDateTime({2025, 12, 31, 23, 59, 58, 0})), "2025.12.31.4-23:59:58");
}

TEST(Messages, IPChangeTakesTheFirstFourFields) {
  const std::pair<const char*, TBytes> cases[] = {
      {"10.0.5", {10, 0, 5, 0}},
      {"192.168.1.20", {192, 168, 1, 20}},
      {" 192 .168.1.20.7", {192, 168, 1, 20}},
      {"a.1", {0, 1, 0, 0}},
      {"", {0, 0, 0, 0}},
  };
  for (const auto& [text, bytes] : cases) {
    EXPECT_EQ(IP_Change_Bytes(text), bytes) << text;
    EXPECT_EQ(Set_IP_Message(text), Cat({Bytes("<SetIP>"), bytes, Bytes("</SetIP>")})) << text;
  }
}

// Starts from Add_Device's defaults so that only protocol, device type, the identifying MAC and
// the name differ between the two settings cases.
TDeviceInfo Module(TCommProtocolType type, TDeviceType kind) {
  TDeviceInfo d = *TDeviceList::Add_Device();
  d.Protocol_Type = type;
  d.Device_Type = kind;
  d.Device_MAC_Id = {0x02, 0x4C, 0x56, 1, 2, 3};
  d.Cihaz_Adi = "Kantin";
  return d;
}

// The converter on cptDevice801 is written plain even though a nonzero password is passed. The
// access device on cptFIFOPack is written scrambled.
TEST(Messages, SettingsWritePlainOrScrambled) {
  const TDeviceInfo converter = Module(cptDevice801, dtConverter);
  const TBytes plain = Settings_Message(converter, 0x4142);
  EXPECT_EQ(plain, Cat({Bytes("<SetConf>"), TDeviceList::Paketle(converter), Bytes("</SetConf>")}));
  // 9 bytes of "<SetConf>", the 472-byte packed record and 10 bytes of "</SetConf>" make 491.
  EXPECT_EQ(plain.size(), 9u + 472u + 10u);

  const TDeviceInfo access = Module(cptFIFOPack, dtAccessDevice);
  const uint64_t password = Device_Password_Key("pw");
  const TBytes scrambled = Settings_Message(access, password);
  // The scrambled form has fixed byte markers at both ends instead of tags. Only the bytes between
  // them depend on the password.
  const TBytes begin = Bytes("89E68406E272"), end = Bytes("422981D99275B128");
  ASSERT_GT(scrambled.size(), begin.size() + end.size());
  EXPECT_EQ(iBytes::GetBytes(scrambled, 0, int64_t(begin.size())), begin);
  // With a count of 0, GetBytes is expected to take everything from the start offset to the end,
  // which here is the 16-byte end marker.
  EXPECT_EQ(iBytes::GetBytes(scrambled, int64_t(scrambled.size() - end.size()), 0), end);
  const TBytes middle =
      iBytes::GetBytes(scrambled, int64_t(begin.size()), int64_t(scrambled.size() - begin.size() - end.size()));
  EXPECT_EQ(test::Module_Unscramble(middle, password), TDeviceList::Paketle(access));
}

// An acknowledgement is "<Tamam>", the module's 6-byte MAC, then "OK": at least 7 + 6 + 2 = 15
// bytes. Trailing bytes are allowed, a different MAC is reported apart from a refusal, and the tag
// is case-sensitive.
TEST(Messages, AcknowledgementMustNameTheModuleAndEndWithOK) {
  const TBytes mac = {0x0A, 0x42, 0x4C, 9, 9, 9};
  const TBytes other = {0x0A, 0x42, 0x4C, 9, 9, 8};
  struct Case {
    TBytes datagram;
    TAckKind want;
  };
  const Case cases[] = {
      {Cat({Bytes("<Tamam>"), mac, Bytes("OK")}), TAckKind::akAcknowledged},
      {Cat({Bytes("<Tamam>"), mac, Bytes("OK"), Bytes("...")}), TAckKind::akAcknowledged},
      {Cat({Bytes("<Tamam>"), other, Bytes("OK")}), TAckKind::akOtherModule},
      {Cat({Bytes("<Tamam>"), mac, Bytes("NO")}), TAckKind::akNotOK},
      {Cat({Bytes("<Tamam>"), mac, Bytes("O")}), TAckKind::akNotAnAcknowledgement},  // 14 bytes
      {Cat({Bytes("<tamam>"), mac, Bytes("OK")}), TAckKind::akNotAnAcknowledgement},
      {Bytes("<GetConf></GetConf>"), TAckKind::akNotAnAcknowledgement},
  };
  for (const auto& c : cases) EXPECT_EQ(Check_Acknowledge(c.datagram, mac), c.want) << iBytes::ToString(c.datagram);
}

// Offsets are in seconds, with UTC first and then the western zones. For example, UTC-03:30 is
// -3.5 × 3600 = -12600.
TEST(RegionalOffsets, ListAndMatching) {
  const auto& list = Regional_Offsets();
  ASSERT_EQ(list.size(), 39u);
  EXPECT_EQ(list[0].Text, "(UTC) Eşgüdümlü Evrensel Saat");
  EXPECT_EQ(list[0].Regional_Time_Difference, 0);
  EXPECT_EQ(list[1].Text, "UTC-01:00");
  EXPECT_EQ(list[4].Text, "UTC-03:30");
  EXPECT_EQ(list[4].Regional_Time_Difference, -12600);
  EXPECT_EQ(list[11].Regional_Time_Difference, -34200);
  EXPECT_EQ(list[15].Text, "UTC+01:00");
  EXPECT_EQ(list[38].Text, "UTC+14:00");

  // A module sends -3600 as the unsigned number 4294963696.
  const int west_one = TNTPRegionalInfo::SetItemIndex(list, 4294963696);
  ASSERT_EQ(west_one, 1);
  EXPECT_EQ(TNTPRegionalInfo::SetItemIndex(list, -3600), 1);
  EXPECT_EQ(TNTPRegionalInfo::SetItemIndex(list, 10800), 17);
  EXPECT_EQ(TNTPRegionalInfo::SetItemIndex(list, 0), 0);
  EXPECT_EQ(TNTPRegionalInfo::SetItemIndex(list, 1234), -1);

  const std::pair<int64_t, const char*> texts[] = {
      {10800, "UTC+03:00"}, {0, "UTC+00:00"}, {-34200, "UTC-09:30"}, {20700, "UTC+05:45"}, {45900, "UTC+12:45"}};
  // Seconds become a sign and hours:minutes. For example, 20700 is 5 h 45 min, giving "UTC+05:45",
  // and 0 is shown with a plus sign.
  for (auto [v, text] : texts) EXPECT_EQ(TNTPRegionalInfo::ToUTCDisplay(v), text) << v;
}

}  // namespace
}  // namespace belora::netconfig
