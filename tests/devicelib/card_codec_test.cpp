// The card and fee tariff payloads against byte tables, without a peer.
#include "devicelib/card_codec.h"

#include <gtest/gtest.h>

#include "tests/test_util.h"

namespace belora {
namespace {

using test::Hex;

// Each request is the six-byte key, then the block number as two big-endian bytes (4 gives 00 04),
// then the write data or a four-byte big-endian amount.
TEST(CardCodec, BlockAndKeyPayloads) {
  const TBytes key = Hex("FF FF FF FF FF FF");
  EXPECT_EQ(card_codec::Block_Request(key, 4), Hex("FF FF FF FF FF FF 00 04"));
  EXPECT_EQ(card_codec::Block_Write(key, 4, Hex("01 02")), Hex("FF FF FF FF FF FF 00 04 01 02"));
  EXPECT_EQ(card_codec::Dec_Credit(key, 0x01020304), Hex("FF FF FF FF FF FF 01 02 03 04"));

  TBytes long_block(20);
  for (size_t i = 0; i < long_block.size(); ++i) long_block[i] = uint8_t(i);
  // Read_Block keeps at most the first 16 bytes and passes a shorter reply through unchanged.
  EXPECT_EQ(card_codec::Read_Block(long_block), TBytes(long_block.begin(), long_block.begin() + 16));
  EXPECT_EQ(card_codec::Read_Block(Hex("01 02 03")), Hex("01 02 03"));

  TBytes read;
  // Read_Key needs six bytes, ignores extra ones, and leaves its output untouched when the reply
  // is shorter.
  EXPECT_TRUE(card_codec::Read_Key(Hex("A0 A1 A2 A3 A4 A5 FF"), read));
  EXPECT_EQ(read, Hex("A0 A1 A2 A3 A4 A5"));
  TBytes untouched;
  EXPECT_FALSE(card_codec::Read_Key(Hex("A0 A1 A2 A3 A4"), untouched));
  EXPECT_TRUE(untouched.empty());
}

TEST(CardCodec, CreditAndCardIdentityAreLittleEndian) {
  uint64_t card = 0;
  uint32_t credit = 0;
  // The card number is eight little-endian bytes (39 30 gives 12345) and the credit four (E8 03
  // gives 1000); the read fails with only 11 bytes.
  EXPECT_TRUE(card_codec::Read_Dec_Credit(Hex("39 30 00 00 00 00 00 00 E8 03 00 00"), card, credit));
  EXPECT_EQ(card, 12345u);
  EXPECT_EQ(credit, 1000u);
  EXPECT_FALSE(card_codec::Read_Dec_Credit(Hex("39 30 00 00 00 00 00 00 E8 03 00"), card, credit));

  // Ids up to 0x3FFFF split into a facility (bits above 16) and a 16-bit number, so 0x20001 gives
  // 2 and 1. From 0x40000 up, both fields are 0. A seven-byte reply fails, and all outputs stay 0.
  const struct {
    const char* reply;
    bool ok;
    uint64_t id;
    uint8_t facility;
    uint32_t number;
  } ids[] = {
      {"01 00 02 00 00 00 00 00", true, 0x20001, 2, 1},    // a 26-bit reader's number
      {"FF FF 03 00 00 00 00 00", true, 0x3FFFF, 3, 0xFFFF},
      {"00 00 04 00 00 00 00 00", true, 0x40000, 0, 0},    // longer ones carry no facility
      {"01 00 02 00 00 00 00", false, 0, 0, 0},
  };
  for (const auto& c : ids) {
    SCOPED_TRACE(c.reply);
    uint64_t id = 0;
    uint8_t facility = 0;
    uint32_t number = 0;
    EXPECT_EQ(card_codec::Read_Card_Id(Hex(c.reply), id, facility, number), c.ok);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(facility, c.facility);
    EXPECT_EQ(number, c.number);
  }
}

// Each tariff is 8 bytes, Fee then Next_Fee, each as a four-byte big-endian value: 100 gives 00 00
// 00 64, -1 gives FF FF FF FF, and an unset Next_Fee gives zeros.
TEST(CardCodec, FeeTariffsBothWays) {
  TFeeTariffs::TFeeTariffList list;
  auto* a = list.Add();
  a->Fee = 100;
  a->Next_Fee = 200;
  auto* b = list.Add();
  b->Fee = -1;
  const TBytes bytes = Hex("00 00 00 64 00 00 00 C8 FF FF FF FF 00 00 00 00");
  EXPECT_EQ(card_codec::Fee_Tariffs(list), bytes);

  TBytes reply = bytes;
  reply.push_back(0x01);  // a record cut short is not one
  TFeeTariffs::TFeeTariffList back;
  card_codec::Read_Fee_Tariffs(reply, back);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back[0]->Next_Fee, 200);
  EXPECT_EQ(back[1]->Fee, -1);

  while (list.Count() <= TFeeTariffs::TFeeTariffList::Capacity) list.Add();
  // Growing the list one past Capacity shows that the encoder stops at Capacity records.
  EXPECT_EQ(card_codec::Fee_Tariffs(list).size(), size_t(8 * TFeeTariffs::TFeeTariffList::Capacity))
      << "no more than the device holds";
}

}  // namespace
}  // namespace belora
