// The bell, relay and clock payloads against byte tables, without a peer.
#include "devicelib/bell_codec.h"

#include <gtest/gtest.h>

#include <cmath>

#include "protocol/exchange_result.h"
#include "support/izaman.h"
#include "tests/test_util.h"

namespace belora {
namespace {

using test::Hex;

TRing Ring(int64_t start_s, int64_t finish_s, uint32_t relay) {
  TRing r;
  r.StartTime = TRing::SecondToTime(start_s);
  r.FinishTime = TRing::SecondToTime(finish_s);
  r.RelayNum = relay;
  return r;
}

// The short layout is hour, minute, relay and a two-byte duration, so 27000 to 27005 on relay 2
// gives 07 1E 02 00 05. The long layout holds both times as four-byte seconds (27000 = 0x6978)
// followed by the relay. From 0 to 86399 the duration is 0x1517F, of which only 0x517F is sent. An
// empty or backwards ring goes out in the short layout as 1F 3F with its relay and a zero
// duration.
TEST(BellCodec, RingRecordsOfBothLayouts) {
  const struct {
    int64_t start, finish;
    uint32_t relay;
    bool long_layout;
    const char* bytes;
  } cases[] = {
      {27000, 27005, 2, true, "00 00 69 78 00 00 69 7D 02"},
      {27000, 27005, 2, false, "07 1E 02 00 05"},
      {0, 86399, 16, false, "00 00 10 51 7F"},           // the duration's low 16 bits
      {27000, 27000, 1, false, "1F 3F 01 00 00"},        // empty: no duration
      {27005, 27000, 3, false, "1F 3F 03 00 00"},
      {27005, 27000, 3, true, "00 00 69 7D 00 00 69 78 03"},  // the long layout sends whatever it holds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    // The leading 0xEE shows that Add_Ring appends to the buffer instead of replacing it.
    TBytes out{0xEE};
    bell_codec::Add_Ring(out, Ring(c.start, c.finish, c.relay), c.long_layout);
    EXPECT_EQ(out, Hex(std::string("EE ") + c.bytes)) << "appended after what is there";
  }
}

// Short records are masked: E8 reads as hour 8 (28800 s) and the duration E0 05 keeps 5. Records
// with hour 24 or relay 0 are dropped, as is a trailing part record. In the long layout a ring
// whose start equals its finish is dropped too. An empty reply yields no rings.
TEST(BellCodec, ReadsOnlyRecordsThatHoldABell) {
  const struct {
    const char* reply;
    bool long_layout;
    std::vector<std::array<int64_t, 3>> rings;  // start, finish, relay
  } cases[] = {
      {"07 1E 02 00 05  1F 3F 01 00 00  E8 00 01 E0 05  18 00 01 00 05  00 00 00 00 05  07 1E", false,
       {{27000, 27005, 2}, {28800, 28805, 1}}},  // hour and duration masked; hour 24, relay 0 and the tail dropped
      {"00 00 69 78 00 00 69 7D 02  00 00 69 78 00 00 69 78 01  00 00 00 00 00 00 00 01 00", true,
       {{27000, 27005, 2}}},
      {"", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    TRings rings;
    bell_codec::Read_Rings(Hex(c.reply), c.long_layout, rings);
    ASSERT_EQ(size_t(rings.Count()), c.rings.size());
    for (size_t i = 0; i < c.rings.size(); ++i) {
      EXPECT_EQ(rings[int(i)]->StartTimeToSeconds(), c.rings[i][0]);
      EXPECT_EQ(rings[int(i)]->FinishTimeToSeconds(), c.rings[i][1]);
      EXPECT_EQ(rings[int(i)]->RelayNum, uint32_t(c.rings[i][2]));
    }
  }
}

TEST(BellCodec, RelayPayloads) {
  // The first byte is the relay minus one (3 gives 02, and 0 stays 00), then the on flag, then the
  // duration as a big-endian 16-bit value.
  EXPECT_EQ(bell_codec::Relay_Trigger(1, true, 65535), Hex("00 01 FF FF"));
  EXPECT_EQ(bell_codec::Relay_Trigger(0, false, 0), Hex("00 00 00 00"));
  EXPECT_EQ(bell_codec::Relay_Trigger(3, true, 10), Hex("02 01 00 0A"));
  // The duration is a single byte of tenths of a second: 30 s gives 250, and negative or NaN input
  // gives 0. At the half-tenth edge, 0.25 s gives 2 while 0.35 s gives 4.
  const struct {
    double seconds;
    uint8_t tenths;
  } durations[] = {{2.5, 25}, {0.25, 2}, {0.35, 4}, {30, 250}, {-1, 0}, {std::nan(""), 0}};
  for (const auto& d : durations) EXPECT_EQ(bell_codec::Relay_Duration(d.seconds), d.tenths) << d.seconds;
}

// The old layout is 28 bytes, one window per day, each as start and stop hour and minute with
// Monday first: 450 min gives 07 1E and 1020 gives 11 00. The new layout is 140 bytes, five
// windows per day with big-endian minutes, so 450 gives 01 C2 and Sunday's fifth window (1439 = 05
// 9F) ends the buffer.
TEST(BellCodec, TriggerWindowsOfBothLayouts) {
  TTriggerTimes times;
  times.Get_Item(Monday, 1)->SetStart(450);  // 07:30
  times.Get_Item(Monday, 1)->SetStop(1020);  // 17:00
  times.Get_Item(Sunday, 5)->SetStart(1439);
  times.Get_Item(Sunday, 5)->SetStop(1439);

  const TBytes old_layout = bell_codec::Trigger_Times(times, true);
  ASSERT_EQ(old_layout.size(), 28u);
  EXPECT_EQ(TBytes(old_layout.begin(), old_layout.begin() + 8), Hex("07 1E 11 00 00 00 00 00"));
  const TBytes new_layout = bell_codec::Trigger_Times(times, false);
  ASSERT_EQ(new_layout.size(), 140u);
  EXPECT_EQ(TBytes(new_layout.begin(), new_layout.begin() + 4), Hex("01 C2 03 FC"));
  EXPECT_EQ(TBytes(new_layout.end() - 4, new_layout.end()), Hex("05 9F 05 9F"));

  TTriggerTimes back;
  ASSERT_TRUE(bell_codec::Read_Trigger_Times(new_layout, false, back));
  EXPECT_EQ(back.Get_Item(Monday, 1)->Stop(), 1020);
  EXPECT_EQ(back.Get_Item(Sunday, 5)->Start(), 1439);
  // A value in Monday's second window lets the old-layout read below show that it clears windows
  // it does not carry.
  back.Get_Item(Monday, 2)->SetStart(5);
  // Tuesday's start hour 0x19 is 25, which is out of range.
  TBytes old_reply = Hex("07 1E 11 00 19 00 00 00");
  old_reply.resize(28, 0);
  ASSERT_TRUE(bell_codec::Read_Trigger_Times(old_reply, true, back));
  EXPECT_EQ(back.Get_Item(Monday, 1)->Start(), 450);
  EXPECT_EQ(back.Get_Item(Tuesday, 1)->Start(), 0) << "hour 25 reads as midnight";
  EXPECT_EQ(back.Get_Item(Monday, 2)->Start(), 0) << "the old layout clears windows 2..5";
  // Each reader accepts only its own layout's size, so swapping the layouts fails.
  EXPECT_FALSE(bell_codec::Read_Trigger_Times(new_layout, true, back));
  EXPECT_FALSE(bell_codec::Read_Trigger_Times(old_layout, false, back));
}

TEST(BellCodec, DateAndTime) {
  const TDateTime at = iZaman::EncodeDateTime({2025, 12, 31, 23, 59, 58, 0});
  // The date goes out as day, month, two-digit year and weekday (3 for Wednesday); the time as
  // hour, minute and second.
  EXPECT_EQ(bell_codec::Date(at), Hex("1F 0C 19 03"));  // a Wednesday
  EXPECT_EQ(bell_codec::Time(at), Hex("17 3B 3A"));

  // A date or time read needs three bytes and ignores any more. Month 0, 30 February, hour 24 and
  // minute 60 give rcInvalidDateTime, and fewer bytes give rcBadReply.
  const struct {
    const char* reply;
    bool date;
    uint8_t code;
    const char* text;
  } reads[] = {
      {"1F 0C 19", true, rcSuccess, "31.12.2025"}, {"1F 0C 19 03 FF", true, rcSuccess, "31.12.2025"},
      {"05 00 1A", true, rcInvalidDateTime, ""},   {"1E 02 18", true, rcInvalidDateTime, ""},
      {"1F 0C", true, rcBadReply, ""},             {"17 3B 3B", false, rcSuccess, "23:59:59"},
      {"18 00 00", false, rcInvalidDateTime, ""},  {"00 3C 00", false, rcInvalidDateTime, ""},
      {"", false, rcBadReply, ""},
  };
  for (const auto& r : reads) {
    SCOPED_TRACE(r.reply);
    TDateTime value = 1;
    EXPECT_EQ(r.date ? bell_codec::Read_Date(Hex(r.reply), value) : bell_codec::Read_Time(Hex(r.reply), value), r.code);
    // The decoded text is compared only on success, so the starting value never reaches a
    // comparison.
    if (r.code != rcSuccess) continue;
    EXPECT_EQ(r.date ? iZaman::Normal_Tarih_Kalibi(value) : iZaman::Normal_Saat_Kalibi(value, false), r.text);
  }
}

}  // namespace
}  // namespace belora
