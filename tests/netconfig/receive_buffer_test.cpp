/*
 * Tests TReceiveBuffer, which gathers search datagrams and cuts fixed-length tagged records out of
 * them, and TModuleConversation::On_Search_Receive, which feeds that buffer and lists the modules
 * it finds. Record, Envelope and Packed build the reply forms a module sends: a tagged record, and
 * a scrambled <iACP> envelope around packed elements. The cases cover several behaviours: arrival
 * order, waiting for a split record, dropping bytes no record can use, the size limit, the
 * password check, damaged input, and the cap on listed modules.
 */
#include <gtest/gtest.h>

#include "module_bytes.h"
#include "netconfig/conversation.h"
#include "netconfig/receive_buffer.h"
#include "netconfig/scrambling.h"

namespace belora::netconfig {
namespace {

using test::TByteWriter;

// A record of the given tag and length with the MAC right after the tag.
TBytes Record(const std::string& tag, int length, uint8_t mac_last) {
  // Every tag used here is 9 bytes, so the MAC fills bytes 9 to 14, and byte 14 is mac_last. The
  // rest is zero padding up to the length.
  TByteWriter w;
  w.Text(tag).Raw({0x00, 0x1A, 0x2B, 0x3C, 0x4D, mac_last}).Raw({10, 0, 0, mac_last});
  w.b.resize(size_t(length), 0);
  return w.b;
}

// The tests then pass the envelope through test::Module_Scramble with a password key before it
// reaches the code under test.
TBytes Envelope(const TBytes& inner) {
  TByteWriter w;
  w.Text("<iACP>").Raw(inner).Text("</iACP>");
  return w.b;
}

// Builds a MAC element followed by the numbers 1, 1000 and 20 in 1, 4 and 2 bytes. The
// conversation lists it as cptFIFOPack with Device_Model 20.
TBytes Packed(uint8_t mac_last) {
  TByteWriter w;
  w.Elem({0x00, 0x1A, 0x2B, 0x3C, 0x4D, mac_last}).Elem_Num(1, 1).Elem_Num(1000, 4).Elem_Num(20, 2);
  return w.b;
}

// Two records in one Append come out one per Take_Record call, in arrival order. Each comes with
// its tag and its length, 424 for <GetC600>, and the buffer is empty after the second.
TEST(ReceiveBuffer, RecordsAreTakenInTheOrderTheyCame) {
  TReceiveBuffer buffer;
  TBytes both = Record("<GetC600>", 424, 1);
  const TBytes late = Record("<GetC901>", 500, 2);
  both.insert(both.end(), late.begin(), late.end());
  buffer.Append(both);
  TBytes record;
  std::string tag;
  int length = 0;
  ASSERT_TRUE(buffer.Take_Record(record, tag, length));
  EXPECT_EQ(tag, "<GetC600>");
  EXPECT_EQ(length, 424);
  EXPECT_EQ(record, Record("<GetC600>", 424, 1));
  ASSERT_TRUE(buffer.Take_Record(record, tag, length));
  EXPECT_EQ(tag, "<GetC901>");
  EXPECT_EQ(record, late);
  EXPECT_TRUE(buffer.Bytes().empty());
}

// 200 noise bytes plus 300 of the 424 exceed the record length, yet Take_Record must still wait.
TEST(ReceiveBuffer, RecordSplitOverTwoDatagramsWaitsForItsRest) {
  const TBytes whole = Record("<GetC600>", 424, 1);
  TReceiveBuffer buffer;
  TByteWriter first;
  first.Raw(TBytes(200, 'x')).Raw(TBytes(whole.begin(), whole.begin() + 300));
  buffer.Append(first.b);
  TBytes record;
  std::string tag;
  int length = 0;
  // With the noise the buffer holds more than 424 bytes, but not the whole record;
  // the noise can not be part of any record and goes.
  EXPECT_FALSE(buffer.Take_Record(record, tag, length));
  EXPECT_EQ(buffer.Bytes(), TBytes(whole.begin(), whole.begin() + 300));
  buffer.Append(TBytes(whole.begin() + 300, whole.end()));
  ASSERT_TRUE(buffer.Take_Record(record, tag, length));
  EXPECT_EQ(record, whole);
}

// <GetC999> is no known tag, so nothing in the buffer can start a record and all of it goes.
TEST(ReceiveBuffer, NoKnownTagEmptiesIt) {
  TReceiveBuffer buffer;
  buffer.Append(TByteWriter().Text("<GetC999>hello").b);
  TBytes record;
  std::string tag;
  int length = 0;
  EXPECT_FALSE(buffer.Take_Record(record, tag, length));
  EXPECT_TRUE(buffer.Bytes().empty());
}

// (kLimit - 10) + 30 bytes is 20 over the limit. The 20 oldest 'a' bytes go, and all 30 'b' bytes
// stay at the back.
TEST(ReceiveBuffer, StaysBoundedDroppingTheOldest) {
  TReceiveBuffer buffer;
  buffer.Append(TBytes(TReceiveBuffer::kLimit - 10, 'a'));
  buffer.Append(TBytes(30, 'b'));
  ASSERT_EQ(buffer.Bytes().size(), TReceiveBuffer::kLimit);
  EXPECT_EQ(buffer.Bytes().front(), 'a');
  EXPECT_EQ(buffer.Bytes().back(), 'b');
  EXPECT_EQ(std::count(buffer.Bytes().begin(), buffer.Bytes().end(), 'b'), 30);
}

// The key comes from the password text. A key off by one must fail and leave inner empty rather
// than holding garbled bytes.
TEST(ReceiveBuffer, EnvelopeNeedsTheRightPassword) {
  const uint64_t password = Device_Password_Key("kapı");
  const TBytes datagram = test::Module_Scramble(Envelope(Packed(7)), password, 99);
  TBytes inner;
  ASSERT_TRUE(TReceiveBuffer::Open_Envelope(password, datagram, inner));
  EXPECT_EQ(inner, Packed(7));
  EXPECT_FALSE(TReceiveBuffer::Open_Envelope(password + 1, datagram, inner));
  EXPECT_TRUE(inner.empty());
}

// The conversation's handling of arriving datagrams, without a socket.
TEST(SearchAnswers, EveryFormReachesTheList) {
  const uint64_t password = Device_Password_Key("pw");
  TModuleConversation c;
  c.Set_Device_Password(password);
  int reported = 0;
  c.On_Device = [&](TDeviceInfo&) { ++reported; };
  const TBytes split = Record("<GetC621>", 426, 1);
  // Only 100 of the 426 bytes arrive, so nothing may be listed yet.
  c.On_Search_Receive(TBytes(split.begin(), split.begin() + 100));
  EXPECT_EQ(c.Devices().Count(), 0);
  c.On_Search_Receive(TBytes(split.begin() + 100, split.end()));
  ASSERT_EQ(c.Devices().Count(), 1);
  EXPECT_EQ(c.Devices().Liste(0)->Protocol_Type, cptDevice621);

  // Two records in one datagram are both listed.
  TBytes two = Record("<GetConf>", 64, 2);
  const TBytes second = Record("<GetC401>", 71, 3);
  two.insert(two.end(), second.begin(), second.end());
  c.On_Search_Receive(two);
  ASSERT_EQ(c.Devices().Count(), 3);

  // The envelope's module becomes the fourth entry.
  c.On_Search_Receive(test::Module_Scramble(Envelope(Packed(4)), password, 200));
  ASSERT_EQ(c.Devices().Count(), 4);
  EXPECT_EQ(c.Devices().Liste(3)->Protocol_Type, cptFIFOPack);
  EXPECT_EQ(c.Devices().Liste(3)->Device_Model, 20);
  EXPECT_EQ(reported, 4);
  EXPECT_TRUE(c.Receive_Buffer().Bytes().empty());
}

TBytes Join(std::initializer_list<TBytes> parts) {
  TBytes all;
  for (const TBytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TBytes Repeat(const TBytes& part, size_t times) {
  TBytes all;
  for (size_t i = 0; i < times; ++i) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The last MAC byte of every listed module, in list order.
std::vector<int> Listed(TModuleConversation& c) {
  std::vector<int> macs;
  for (const auto& d : c.Devices()) macs.push_back(d->Device_MAC[5]);
  return macs;
}

// Datagrams as a peer sends them, and the modules that must be listed from them.
TEST(SearchAnswers, DamagedAndPartialRecordsNeverHideWholeOnes) {
  const uint64_t password = Device_Password_Key("pw");
  auto scrambled = [&](const TBytes& inner) { return test::Module_Scramble(Envelope(inner), password, 77); };
  // Both cut records hold a <GetC901> tag and only 10 bytes of a 500-byte record. One is filled
  // with zeros, the other with 0xEE so that its MAC bytes look plausible. Neither may swallow the
  // whole records behind it.
  const TBytes cut_901 = Join({TByteWriter().Text("<GetC901>").b, TBytes(10, 0)});
  const TBytes junk_901 = Join({TByteWriter().Text("<GetC901>").b, TBytes(10, 0xEE)});
  const TBytes r601 = Record("<GetC601>", 424, 1), r901 = Record("<GetC901>", 500, 2);
  TBytes zero_mac = Record("<GetConf>", 64, 0);
  // Zeroes the six MAC bytes that follow the 9-byte tag.
  std::fill(zero_mac.begin() + 9, zero_mac.begin() + 15, 0);
  TByteWriter converter, packed_zero_mac, packed_overrun;
  converter.Elem({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 8}).Elem_Num(dtConverter, 1);
  packed_zero_mac.Elem(TBytes(6, 0)).Elem_Num(1, 1).Elem_Num(1000, 4).Elem_Num(20, 2);
  // Appends a raw length of 100 followed by only 3 bytes. The whole envelope must then be refused,
  // even though Packed(9) before it is whole.
  packed_overrun.Raw(Packed(9)).Num(100, 2).Raw({1, 2, 3});
  struct Case {
    const char* name;
    std::vector<TBytes> datagrams;
    std::vector<int> listed;
  };
  // The case "an envelope while a record waits" lists 6 before 1. The envelope is handled when it
  // arrives, and the waiting first 200 bytes of r601 still join with their rest.
  const Case cases[] = {
      {"a cut record before two whole ones", {Join({cut_901, r601, r901})}, {1, 2}},
      {"a cut record with a plausible MAC", {Join({junk_901, r601, r901})}, {1, 2}},
      {"a cut long record before short ones",
       {Join({cut_901, Record("<GetConf>", 64, 3), Record("<GetC401>", 71, 4)})},
       {3, 4}},
      {"7 000 tags", {Repeat(TByteWriter().Text("<GetC901>").b, 7000)}, {}},
      {"records with a zero MAC", {Repeat(zero_mac, 1000)}, {}},
      {"noise, then a record", {TBytes(300, 'x'), r601}, {1}},
      {"a record's rest after noise of its own", {TBytes(r601.begin(), r601.begin() + 50), Join({TBytes(5, 'x'), r901})}, {2}},
      {"an envelope while a record waits for its rest",
       {TBytes(r601.begin(), r601.begin() + 200), scrambled(Packed(6)), TBytes(r601.begin() + 200, r601.end())},
       {6, 1}},
      {"an envelope of a converter", {scrambled(converter.b)}, {}},
      {"an envelope with a zero MAC", {scrambled(packed_zero_mac.b)}, {}},
      {"an envelope whose last element runs past it", {scrambled(packed_overrun.b)}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TModuleConversation conv;
    conv.Set_Device_Password(password);
    int reported = 0;
    // reported must match the listed count, so On_Device fires for listed entries only.
    conv.On_Device = [&](TDeviceInfo&) { ++reported; };
    for (const TBytes& d : c.datagrams) conv.On_Search_Receive(d);
    EXPECT_EQ(Listed(conv), c.listed);
    EXPECT_EQ(reported, int(c.listed.size()));
  }
}

// Every byte but the last arrives in a datagram of its own. The record must appear only with the
// final byte, with byte 14 as the last MAC byte, and must leave the buffer empty.
TEST(SearchAnswers, ARecordDrippedByteByByteIsListedWhenComplete) {
  for (const TBytes& record : {Record("<GetC621>", 426, 3), Record("<GetConf>", 64, 4)}) {
    TModuleConversation c;
    for (size_t i = 0; i + 1 < record.size(); ++i) c.On_Search_Receive({record[i]});
    EXPECT_EQ(c.Devices().Count(), 0);
    c.On_Search_Receive({record.back()});
    EXPECT_EQ(Listed(c), std::vector<int>{record[14]});
    EXPECT_TRUE(c.Receive_Buffer().Bytes().empty());
  }
}

// A record of the given tag and length with a MAC made of Id.
TBytes Numbered_Record(const std::string& tag, int length, uint32_t id) {
  TByteWriter w;
  w.Text(tag).Raw({0x02, 0x1A, 0x2B}).Num(id, 3).Raw({10, uint8_t(id >> 16), uint8_t(id >> 8), uint8_t(id)});
  w.b.resize(size_t(length), 0);
  return w.b;
}

// A flood of distinct modules ends, lists the first ones and counts the rest.
TEST(SearchAnswers, AFloodOfModulesIsCappedAndCounted) {
  constexpr uint32_t kFlood = 50000;
  for (size_t per_datagram : {size_t(1), size_t(100)}) {
    SCOPED_TRACE(per_datagram);
    TModuleConversation c;
    int reported = 0;
    c.On_Device = [&](TDeviceInfo&) { ++reported; };
    TBytes datagram;
    for (uint32_t id = 0; id < kFlood; ++id) {
      const TBytes r = Numbered_Record("<GetC601>", 424, id);
      datagram.insert(datagram.end(), r.begin(), r.end());
      // 50 000 divides by both batch sizes, so no records are left unsent after the loop.
      if ((id + 1) % per_datagram == 0) {
        c.On_Search_Receive(datagram);
        datagram.clear();
      }
    }
    ASSERT_EQ(c.Devices().Count(), int(TDeviceList::kCapacity));
    EXPECT_EQ(c.Devices().Not_Listed(), kFlood - TDeviceList::kCapacity);
    EXPECT_EQ(reported, int(TDeviceList::kCapacity));
    // The list keeps the first modules heard, in the order they came.
    EXPECT_EQ(c.Devices().Liste(0)->Device_MAC, (TBytes{0x02, 0x1A, 0x2B, 0, 0, 0}));
    EXPECT_EQ(c.Devices().Liste(1023)->Device_MAC, (TBytes{0x02, 0x1A, 0x2B, 0, 0x03, 0xFF}));
  }
}

}  // namespace
}  // namespace belora::netconfig
