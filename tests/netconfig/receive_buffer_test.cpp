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
  TByteWriter w;
  w.Text(tag).Raw({0x00, 0x1A, 0x2B, 0x3C, 0x4D, mac_last}).Raw({10, 0, 0, mac_last});
  w.b.resize(size_t(length), 0);
  return w.b;
}

TBytes Envelope(const TBytes& inner) {
  TByteWriter w;
  w.Text("<iACP>").Raw(inner).Text("</iACP>");
  return w.b;
}

TBytes Packed(uint8_t mac_last) {
  TByteWriter w;
  w.Elem({0x00, 0x1A, 0x2B, 0x3C, 0x4D, mac_last}).Elem_Num(1, 1).Elem_Num(1000, 4).Elem_Num(20, 2);
  return w.b;
}

TEST(ReceiveBuffer, PriorityOfTagsNotPosition) {
  TReceiveBuffer buffer;
  TBytes both = Record("<GetC600>", 424, 1);
  const TBytes late = Record("<GetC901>", 500, 2);
  both.insert(both.end(), late.begin(), late.end());
  buffer.Append(both);
  TBytes record;
  std::string tag;
  int length = 0;
  ASSERT_TRUE(buffer.Take_Record(record, tag, length));
  EXPECT_EQ(tag, "<GetC901>");
  EXPECT_EQ(length, 500);
  EXPECT_EQ(record, late);
  ASSERT_TRUE(buffer.Take_Record(record, tag, length));
  EXPECT_EQ(tag, "<GetC600>");
  EXPECT_EQ(record, Record("<GetC600>", 424, 1));
  EXPECT_TRUE(buffer.Bytes().empty());
}

TEST(ReceiveBuffer, RecordSplitOverTwoDatagramsWaitsForItsRest) {
  const TBytes whole = Record("<GetC600>", 424, 1);
  TReceiveBuffer buffer;
  TByteWriter first;
  first.Raw(TBytes(200, 'x')).Raw(TBytes(whole.begin(), whole.begin() + 300));
  buffer.Append(first.b);
  TBytes record;
  std::string tag;
  int length = 0;
  // With the noise the buffer holds more than 424 bytes, but not the whole record.
  EXPECT_FALSE(buffer.Take_Record(record, tag, length));
  EXPECT_EQ(buffer.Bytes(), first.b);
  buffer.Append(TBytes(whole.begin() + 300, whole.end()));
  ASSERT_TRUE(buffer.Take_Record(record, tag, length));
  EXPECT_EQ(record, whole);
}

TEST(ReceiveBuffer, NoKnownTagEmptiesIt) {
  TReceiveBuffer buffer;
  buffer.Append(TByteWriter().Text("<GetC999>hello").b);
  TBytes record;
  std::string tag;
  int length = 0;
  EXPECT_FALSE(buffer.Take_Record(record, tag, length));
  EXPECT_TRUE(buffer.Bytes().empty());
}

TEST(ReceiveBuffer, StaysBoundedDroppingTheOldest) {
  TReceiveBuffer buffer;
  buffer.Append(TBytes(TReceiveBuffer::kLimit - 10, 'a'));
  buffer.Append(TBytes(30, 'b'));
  ASSERT_EQ(buffer.Bytes().size(), TReceiveBuffer::kLimit);
  EXPECT_EQ(buffer.Bytes().front(), 'a');
  EXPECT_EQ(buffer.Bytes().back(), 'b');
  EXPECT_EQ(std::count(buffer.Bytes().begin(), buffer.Bytes().end(), 'b'), 30);
}

TEST(ReceiveBuffer, EnvelopeNeedsTheRightPassword) {
  const uint64_t password = Device_Password_Key("kapı");
  const TBytes datagram = test::Module_Scramble(Envelope(Packed(7)), password, 99);
  {
    TReceiveBuffer buffer;
    buffer.Append(datagram);
    TBytes inner;
    ASSERT_TRUE(buffer.Take_Envelope(password, inner));
    EXPECT_EQ(inner, Packed(7));
    EXPECT_TRUE(buffer.Bytes().empty());
  }
  {
    TReceiveBuffer buffer;
    buffer.Append(datagram);
    TBytes inner;
    EXPECT_FALSE(buffer.Take_Envelope(password + 1, inner));
    EXPECT_EQ(buffer.Bytes(), datagram);
  }
}

// The conversation's handling of arriving datagrams, without a socket.
TEST(SearchAnswers, EveryFormReachesTheList) {
  const uint64_t password = Device_Password_Key("pw");
  TModuleConversation c;
  c.Set_Device_Password(password);
  int reported = 0;
  c.On_Device = [&](TDeviceInfo&) { ++reported; };
  const TBytes split = Record("<GetC621>", 426, 1);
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

  c.On_Search_Receive(test::Module_Scramble(Envelope(Packed(4)), password, 200));
  ASSERT_EQ(c.Devices().Count(), 4);
  EXPECT_EQ(c.Devices().Liste(3)->Protocol_Type, cptFIFOPack);
  EXPECT_EQ(c.Devices().Liste(3)->Device_Model, 20);
  EXPECT_EQ(reported, 4);
  EXPECT_TRUE(c.Receive_Buffer().Bytes().empty());
}

}  // namespace
}  // namespace belora::netconfig
