/*
 * Checks four byte containers against exact byte layouts and round trips. TFIFOMini and TFIFOStack
 * share a typed suite: each Push writes one item as a big-endian length prefix (2 or 4 bytes)
 * followed by its payload. Pops read items back in push order and return a default when an item
 * does not fit the asked type. Each of the two classes also has raw, unprefixed fields, tested on
 * their own. TFIFOBytes is a queue whose getters remove bytes from the front, and TFIFOBits is a
 * bit stack that fills each byte from its top bit and pops the last pushed bit first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "protocol/fifo_bits.h"
#include "protocol/fifo_bytes.h"
#include "protocol/fifo_mini.h"
#include "protocol/fifo_stack.h"

namespace belora {
namespace {

// Takes a by value, so the caller's vector is left as it was and the joined copy is returned; used
// to build expected buffers and malformed inputs.
TBytes Concat(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---------------------------------------------------------------------------
// Behaviour shared by the two positional containers; they differ in prefix width.

template <class C> constexpr size_t kPrefix = 0;
// Prefix widths in bytes: TFIFOMini items carry a 2-byte length, TFIFOStack items a 4-byte one;
// any other type gets the primary template's 0.
template <> constexpr size_t kPrefix<TFIFOMini> = 2;
template <> constexpr size_t kPrefix<TFIFOStack> = 4;

// Big-endian length prefix of the container's width.
template <class C>
TBytes Prefix(size_t len) {
  TBytes p(kPrefix<C>);
  // Fills from the last byte back, one byte of len per step, so the most significant byte lands
  // first; for width 2 and len 0x0102, p[1] = 0x02 and p[0] = 0x01. Bits above the width are
  // dropped by the cast.
  for (size_t i = 0; i < p.size(); ++i) p[p.size() - 1 - i] = static_cast<uint8_t>(len >> (8 * i));
  return p;
}

template <class C>
TBytes Item(const TBytes& payload) {
  // One whole item as the containers lay it out: a prefix holding the payload's size, then the
  // payload.
  return Concat(Prefix<C>(payload.size()), payload);
}

template <class C>
class FifoItems : public ::testing::Test {};
using ItemContainers = ::testing::Types<TFIFOMini, TFIFOStack>;
// Every TYPED_TEST below runs once with TFIFOMini and once with TFIFOStack, and kPrefix supplies
// the matching prefix width.
TYPED_TEST_SUITE(FifoItems, ItemContainers);

TYPED_TEST(FifoItems, TypedPushWritesLengthThenBigEndianPayload) {
  using C = TypeParam;
  struct Row {
    const char* name;
    std::function<void(C&)> push;
    TBytes payload;
  };
  // Integers are written big-endian, but Push_Float64 writes its 8 bytes low first, so the 0xF0
  // 0x3F of 1.0 come last. An empty push still writes a full zero prefix. Push_String stores one
  // byte per character, so the four-letter word gives four payload bytes although its UTF-8 source
  // is longer.
  const Row rows[] = {
      {"uint16", [](C& c) { c.Push_UInt16(0x1234); }, {0x12, 0x34}},
      {"uint8", [](C& c) { c.Push_UInt8(0xAB); }, {0xAB}},
      {"uint32", [](C& c) { c.Push_UInt32(0xDEADBEEF); }, {0xDE, 0xAD, 0xBE, 0xEF}},
      {"uint64", [](C& c) { c.Push_UInt64(0x0102030405060708); }, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"bool true", [](C& c) { c.Push_Bool(true); }, {1}},
      {"bool false", [](C& c) { c.Push_Bool(false); }, {0}},
      {"float64 is little-endian", [](C& c) { c.Push_Float64(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"empty item", [](C& c) { c.Push(TBytes{}); }, {}},
      {"text as ANSI", [](C& c) { c.Push_String("Işık"); }, {0x49, 0xFE, 0xFD, 0x6B}},
  };
  for (const Row& r : rows) {
    // A fresh container per row, so each buffer holds exactly one item.
    C c;
    r.push(c);
    EXPECT_EQ(c.Buffer(), Item<C>(r.payload)) << r.name;
  }
}

TYPED_TEST(FifoItems, PopsBackEveryTypedItemInOrder) {
  TypeParam c;
  c.Push_UInt64(0xFEDCBA9876543210);
  c.Push_UInt32(0x89ABCDEF);
  c.Push_UInt16(0xBEEF);
  c.Push_UInt8(0x7F);
  c.Push_Bool(true);
  c.Push_Float64(-2.5e-3);
  c.Push_String("Çalışma Günü");
  c.Push(TBytes{9, 8, 7});

  // Items come back in the order they were pushed, and each Pop moves the position past its item;
  // the arguments to Pop_Bool here and to Pop_UInt32 below are the defaults returned when no value
  // can be read.
  EXPECT_EQ(c.Pop_UInt64(), 0xFEDCBA9876543210u);
  EXPECT_EQ(c.Pop_UInt32(), 0x89ABCDEFu);
  EXPECT_EQ(c.Pop_UInt16(), 0xBEEF);
  EXPECT_EQ(c.Pop_UInt8(), 0x7F);
  EXPECT_TRUE(c.Pop_Bool(false));
  EXPECT_EQ(c.Pop_Float64(), -2.5e-3);
  EXPECT_EQ(c.Pop_String(), "Çalışma Günü");
  TBytes b;
  // Pop returns the number of payload bytes it copied into b.
  EXPECT_EQ(c.Pop(b), 3);
  EXPECT_EQ(b, (TBytes{9, 8, 7}));
  EXPECT_EQ(c.Pos(), c.Size());
  // With the position at the end there is no item left, so the default 77 is returned.
  EXPECT_EQ(c.Pop_UInt32(77), 77u);
}

TYPED_TEST(FifoItems, ItemOfWrongLengthGivesDefaultAndIsSkipped) {
  TypeParam c;
  // A typed pop only accepts an item whose length is exactly the type's width; a mismatched item
  // is still stepped over, which is why the third pop reaches the 4-byte item.
  c.Push_UInt16(0x1234);
  c.Push_UInt64(0x0102030405060708);
  c.Push_UInt32(7);
  EXPECT_EQ(c.Pop_UInt32(99), 99u);  // too short
  EXPECT_EQ(c.Pop_UInt32(98), 98u);  // too long
  EXPECT_EQ(c.Pop_UInt32(0), 7u);
}

TYPED_TEST(FifoItems, BoolReadsAnyNonZeroByteAsTrue) {
  // A single payload byte of 0x5A: Pop_Bool tests for non-zero, not for 1.
  TypeParam c(Item<TypeParam>({0x5A}));
  EXPECT_TRUE(c.Pop_Bool(false));
}

TYPED_TEST(FifoItems, PopWithLessThanAPrefixLeftReadsNothing) {
  using C = TypeParam;
  // One 1-byte item followed by one byte fewer than a prefix needs (1 byte for Mini, 3 for Stack),
  // so the second Pop cannot even read a length.
  C c(Concat(Item<C>({5}), TBytes(kPrefix<C> - 1, 0xFF)));
  TBytes b;
  ASSERT_EQ(c.Pop(b), 1);
  const auto pos = c.Pos();
  // b is filled first to show that the failed Pop clears it instead of keeping old contents.
  b = {9};
  EXPECT_EQ(c.Pop(b), 0);
  EXPECT_TRUE(b.empty());
  // The position stays put, so none of the trailing bytes is consumed.
  EXPECT_EQ(c.Pos(), pos);
}

TYPED_TEST(FifoItems, AnnouncedLengthBeyondTheEndGivesTheBytesThere) {
  using C = TypeParam;
  // The prefix announces 10 bytes but only 3 follow; Pop hands back those 3, reports 3 and moves
  // to the end instead of failing.
  C c(Concat(Prefix<C>(10), {1, 2, 3}));
  TBytes b;
  EXPECT_EQ(c.Pop(b), 3);
  EXPECT_EQ(b, (TBytes{1, 2, 3}));
  EXPECT_EQ(c.Pos(), c.Size());
}

TYPED_TEST(FifoItems, EmptyItemPopsAsDefaultText) {
  TypeParam c;
  // An item of length 0 reads as absent text, so the first Pop_String returns the default; the
  // third returns it because the buffer is used up.
  c.Push(TBytes{});
  c.Push_String("x");
  EXPECT_EQ(c.Pop_String("yok"), "yok");
  EXPECT_EQ(c.Pop_String("yok"), "x");
  EXPECT_EQ(c.Pop_String("yok"), "yok");
}

TYPED_TEST(FifoItems, PushStringCutsToMaxLenCharacters) {
  using C = TypeParam;
  std::string text;
  TBytes ansi;
  for (int i = 0; i < 20; ++i) {
    text += "aş";
    ansi.insert(ansi.end(), {'a', 0xFE});
  }
  // text holds 40 characters and ansi the same 40 at one byte each; the cut to 29 matches because
  // max_len counts characters of the text, not bytes of its UTF-8 form, where each two-letter pair
  // takes three bytes.
  ansi.resize(29);
  C c;
  c.Push_String(text, 29);
  EXPECT_EQ(c.Buffer(), Item<C>(ansi));
}

TYPED_TEST(FifoItems, SharedBufferIsWrittenInPlaceCopiedOneIsNot) {
  using C = TypeParam;
  // With copy false the container works on the caller's vector, so a push also appends to outside;
  // with copy true it works on its own copy and outside keeps its bytes. Reading is checked in
  // both modes.
  for (bool copy : {false, true}) {
    TBytes outside = Item<C>({0x42});
    const TBytes before = outside;
    C c(outside, copy);
    EXPECT_EQ(c.Pop_UInt8(), 0x42) << copy;
    c.Push_UInt8(1);
    EXPECT_EQ(outside, copy ? before : Concat(before, Item<C>({1}))) << copy;
  }
}

TYPED_TEST(FifoItems, SetBufferRestartsReading) {
  TypeParam c(Item<TypeParam>({1}));
  EXPECT_EQ(c.Pop_UInt8(), 1);
  // Set_Buffer swaps in new content and resets the position to 0, so the next pop starts at the
  // new first item.
  c.Set_Buffer(Item<TypeParam>({2}));
  EXPECT_EQ(c.Pos(), 0u);
  EXPECT_EQ(c.Pop_UInt8(), 2);
}

// ---------------------------------------------------------------------------

TEST(FifoMini, WriteBytesTakesLenBytesOrAll) {
  // Write_Bytes is raw, with no prefix: len 0 means the whole vector, a len beyond the vector
  // takes all of it without padding, and an empty vector writes nothing whatever len says.
  const TBytes v{1, 2, 3, 4};
  struct Row {
    int32_t len;
    TBytes expected;
  } rows[] = {{0, {1, 2, 3, 4}}, {2, {1, 2}}, {10, {1, 2, 3, 4}}};
  for (const Row& r : rows) {
    TFIFOMini m;
    m.Write_Bytes(v, r.len);
    EXPECT_EQ(m.Buffer(), r.expected) << r.len;
  }
  TFIFOMini m;
  m.Write_Bytes({}, 3);
  EXPECT_EQ(m.Size(), 0u);
}

TEST(FifoMini, RawFieldsHaveNoPrefixAndShortReadsGiveDefault) {
  TFIFOMini m;
  // Set_ fields are written back to back without prefixes: 4 + 1 + 3 + 2 = 10 bytes, and
  // Set_String stores exactly the asked 3 characters at one byte each.
  m.Set_UInt32(0x01020304);
  m.Set_Bool(true);
  m.Set_String("Ağaç", 3);
  m.Set_UInt16(0xABCD);
  EXPECT_EQ(m.Buffer(), (TBytes{1, 2, 3, 4, 1, 'A', 0xF0, 'a', 0xAB, 0xCD}));

  EXPECT_EQ(m.Get_UInt32(), 0x01020304u);
  EXPECT_TRUE(m.Get_Bool());
  EXPECT_EQ(m.Get_String(3), "Ağa");
  EXPECT_EQ(m.Get_UInt32(55), 55u);  // two bytes left: consumed, no value
  EXPECT_EQ(m.Pos(), 10);
  // After the short read at offset 8 the position is at the end, so every further read returns its
  // default.
  EXPECT_EQ(m.Get_UInt8(9), 9);
  EXPECT_EQ(m.Get_String(4, "bos"), "bos");
}

TEST(FifoMini, ReadBytesAppendsWhatIsLeft) {
  TFIFOMini m(TBytes{1, 2, 3});
  TBytes b{0xEE};
  // Read_Bytes appends after the existing 0xEE and returns how many bytes it actually took: 3 of
  // the 5 asked.
  EXPECT_EQ(m.Read_Bytes(b, 5), 3);
  EXPECT_EQ(b, (TBytes{0xEE, 1, 2, 3}));
  // At the end it reports zero or less and leaves b as it was.
  EXPECT_LE(m.Read_Bytes(b, 5), 0);
  EXPECT_EQ(b.size(), 4u);
}

TEST(FifoMini, LongItemIsCutToWhatThePrefixCanHold) {
  TFIFOMini m;
  // 70000 bytes exceed what a 2-byte prefix can hold, so the item is stored as its first 0xFFFF
  // bytes; prefix and payload still agree, which is why the next item pops correctly.
  m.Push(TBytes(70000, 1));
  m.Push_UInt8(2);
  TBytes b;
  EXPECT_EQ(m.Pop(b), 0xFFFF);
  EXPECT_EQ(m.Pop_UInt8(), 2);
}

// ---------------------------------------------------------------------------

TEST(FifoStack, SetLenCutsToBytesLeftAndMaxLen) {
  // Each row consumes some bytes of a 10-byte buffer, then asks Set_Len to fit len. It is cut to
  // the bytes left (10 - 6 = 4), then to max_len when that is non-zero (3). With nothing left,
  // Set_Len returns false and sets len to 0.
  struct Row {
    uint32_t consumed, len, max_len;
    bool ok;
    uint32_t expected;
  } rows[] = {
      {0, 4, 0, true, 4},   {6, 8, 0, true, 4},  {6, 8, 3, true, 3},
      {2, 2, 5, true, 2},   {10, 5, 0, false, 0},
  };
  for (const Row& r : rows) {
    TFIFOStack s(TBytes(10, 0));
    TBytes skip;
    s.Read_Bytes(skip, r.consumed);
    uint32_t len = r.len;
    EXPECT_EQ(s.Set_Len(len, r.max_len), r.ok) << r.consumed << "/" << r.len;
    EXPECT_EQ(len, r.expected) << r.consumed << "/" << r.len;
  }
}

TEST(FifoStack, ReadLenNeedsFourBytes) {
  // The first four bytes are a big-endian length, 0x0102; only three bytes remain after them, so
  // the second Read_Len fails, zeroes len and leaves the position at 4.
  TFIFOStack s(TBytes{0, 0, 1, 2, 0, 0, 3});
  uint32_t len = 0;
  EXPECT_TRUE(s.Read_Len(len));
  EXPECT_EQ(len, 0x0102u);
  len = 9;
  EXPECT_FALSE(s.Read_Len(len));
  EXPECT_EQ(len, 0u);
  EXPECT_EQ(s.Pos(), 4u);
}

TEST(FifoStack, PopWithMaxLenLeavesRestOfItemUnread) {
  TFIFOStack s;
  s.Push({1, 2, 3, 4, 5});
  TBytes b;
  // A max length of 2 takes the first 2 bytes of the 5-byte item and leaves the position inside
  // it, so a raw read then finds the other 3.
  EXPECT_EQ(s.Pop(b, 2), 2u);
  EXPECT_EQ(b, (TBytes{1, 2}));
  TBytes rest;
  EXPECT_EQ(s.Read_Bytes(rest, 10), 3u);
  EXPECT_EQ(rest, (TBytes{3, 4, 5}));
}

TEST(FifoStack, SeekPastTheEndLandsOnLastByte) {
  // Seek clamps to the last index: on 5 bytes, positions 5 and 100 both become 4, and an empty
  // buffer stays at 0.
  struct Row {
    size_t size;
    uint32_t pos, expected;
  } rows[] = {{5, 0, 0}, {5, 3, 3}, {5, 5, 4}, {5, 100, 4}, {0, 7, 0}};
  for (const Row& r : rows) {
    TFIFOStack s(TBytes(r.size, 0));
    s.Seek(r.pos);
    EXPECT_EQ(s.Pos(), r.expected) << r.size << "/" << r.pos;
  }
}

TEST(FifoStack, RawFieldsHaveNoPrefixAndShortReadsGiveDefault) {
  TFIFOStack s;
  // Write_ fields are raw: 8 + 1 + 2 + 1 = 12 bytes. Write_String keeps its first 2 characters at
  // one byte each and Write_Buffer keeps its first byte.
  s.Write_UInt64(0x1122334455667788);
  s.Write_UInt8(0x99);
  s.Write_String("Şeker", 2);
  s.Write_Buffer({7, 8, 9}, 1);
  EXPECT_EQ(s.Buffer(), (TBytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xDE, 'e', 7}));

  EXPECT_EQ(s.Read_UInt64(), 0x1122334455667788u);
  EXPECT_EQ(s.Read_UInt8(), 0x99);
  EXPECT_EQ(s.Read_String(2), "Şe");
  EXPECT_EQ(s.Read_UInt16(4), 4);  // one byte left: consumed, no value
  EXPECT_EQ(s.Pos(), s.Size());
  // With nothing left, a text read returns the given default.
  EXPECT_EQ(s.Read_String(1, "bos"), "bos");
}

// ---------------------------------------------------------------------------

TEST(FifoBytes, WritersAppendBigEndianTwosComplement) {
  // Each writer appends to an empty queue. Signed values are big-endian two's complement: -2 gives
  // FF FE, and -256 as int32 gives FF FF FF 00. AddBytes and AddString put a 4-byte big-endian
  // length before the payload, with text at one byte per character.
  struct Row {
    const char* name;
    std::function<void(TFIFOBytes&)> add;
    TBytes expected;
  } rows[] = {
      {"int8", [](TFIFOBytes& q) { q.AddInt8(-1); }, {0xFF}},
      {"bool", [](TFIFOBytes& q) { q.AddBool(true); }, {0x01}},
      {"int16", [](TFIFOBytes& q) { q.AddInt16(-2); }, {0xFF, 0xFE}},
      {"uint16", [](TFIFOBytes& q) { q.AddUInt16(0x1234); }, {0x12, 0x34}},
      {"int32", [](TFIFOBytes& q) { q.AddInt32(-256); }, {0xFF, 0xFF, 0xFF, 0x00}},
      {"uint32", [](TFIFOBytes& q) { q.AddUInt32(0x01020304); }, {1, 2, 3, 4}},
      {"int64", [](TFIFOBytes& q) { q.AddInt64(INT64_MIN); }, {0x80, 0, 0, 0, 0, 0, 0, 0}},
      {"uint64", [](TFIFOBytes& q) { q.AddUInt64(0x0102030405060708); }, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"bytes", [](TFIFOBytes& q) { q.AddBytes({0xAA}); }, {0, 0, 0, 1, 0xAA}},
      {"string", [](TFIFOBytes& q) { q.AddString("Ağ"); }, {0, 0, 0, 2, 'A', 0xF0}},
  };
  for (const Row& r : rows) {
    TFIFOBytes q;
    r.add(q);
    EXPECT_EQ(q.ToBytes(), r.expected) << r.name;
  }
}

TEST(FifoBytes, ReadersTakeFromTheFront) {
  // Every kind is added once and then taken back in the same order; each getter removes its bytes
  // from the front, which Size shows with only the bool's byte left at the end.
  TFIFOBytes q;
  q.AddByte(0xC3);
  q.AddInt8(-7);
  q.AddInt16(-300);
  q.AddUInt16(65000);
  q.AddInt32(-70000);
  q.AddUInt32(4000000000u);
  q.AddInt64(-5000000000);
  q.AddUInt64(UINT64_MAX);
  q.AddString("Öğün");
  q.AddBytes({1, 2});
  q.AddBool(true);

  EXPECT_EQ(q.GetByte(), 0xC3);
  EXPECT_EQ(q.GetInt8(), -7);
  EXPECT_EQ(q.GetInt16(), -300);
  EXPECT_EQ(q.GetUInt16(), 65000);
  EXPECT_EQ(q.GetInt32(), -70000);
  EXPECT_EQ(q.GetUInt32(), 4000000000u);
  EXPECT_EQ(q.GetInt64(), -5000000000);
  EXPECT_EQ(q.GetUInt64(), UINT64_MAX);
  EXPECT_EQ(q.GetString(), "Öğün");
  EXPECT_EQ(q.GetBytes(), (TBytes{1, 2}));
  EXPECT_EQ(q.Size(), 1u);
  EXPECT_TRUE(q.GetBool());
  EXPECT_EQ(q.Size(), 0u);
}

TEST(FifoBytes, ShortReadGivesDefaultAndEmptiesTheQueue) {
  // present is one byte short of what each getter needs: 0 of 1, 1 of 2, 3 of 4, 7 of 8; for date,
  // time and date-time, 3, 2 and 6 of 4, 3 and 7; for the string's length, 3 of 4. The getter must
  // return its default and drop those bytes, leaving the queue empty.
  struct Row {
    const char* name;
    size_t present;
    std::function<bool(TFIFOBytes&)> gave_default;
  } rows[] = {
      {"byte", 0, [](TFIFOBytes& q) { return q.GetByte(9) == 9; }},
      {"bool", 0, [](TFIFOBytes& q) { return q.GetBool(true); }},
      {"int16", 1, [](TFIFOBytes& q) { return q.GetInt16(-5) == -5; }},
      {"int32", 3, [](TFIFOBytes& q) { return q.GetInt32(42) == 42; }},
      {"uint64", 7, [](TFIFOBytes& q) { return q.GetUInt64(3) == 3; }},
      {"date", 3, [](TFIFOBytes& q) { return q.GetDate(1.5) == 1.5; }},
      {"time", 2, [](TFIFOBytes& q) { return q.GetTime(0.25) == 0.25; }},
      {"datetime", 6, [](TFIFOBytes& q) { return q.GetDateTime(2.5) == 2.5; }},
      {"string prefix", 3, [](TFIFOBytes& q) { return q.GetString("d") == "d"; }},
  };
  for (const Row& r : rows) {
    TFIFOBytes q(TBytes(r.present, 0x01));
    EXPECT_TRUE(r.gave_default(q)) << r.name;
    EXPECT_EQ(q.Size(), 0u) << r.name;
  }
}

TEST(FifoBytes, LengthPrefixedItems) {
  // The length says 5 but only 2 bytes follow, so GetBytes returns those 2 and empties the queue.
  // A zero length gives the default text and consumes only the 4 prefix bytes, leaving 'A'.
  TFIFOBytes longer(TBytes{0, 0, 0, 5, 1, 2});
  EXPECT_EQ(longer.GetBytes(), (TBytes{1, 2}));
  EXPECT_EQ(longer.Size(), 0u);

  TFIFOBytes empty(TBytes{0, 0, 0, 0, 'A'});
  EXPECT_EQ(empty.GetString("yok"), "yok");
  EXPECT_EQ(empty.ToBytes(), (TBytes{'A'}));
}

TEST(FifoBytes, GetBytesByCount) {
  // A count of 0 or below takes nothing; a count past the end takes everything that is left.
  struct Row {
    int64_t count;
    TBytes taken, left;
  } rows[] = {{-1, {}, {1, 2, 3}}, {0, {}, {1, 2, 3}}, {2, {1, 2}, {3}}, {100, {1, 2, 3}, {}}};
  for (const Row& r : rows) {
    TFIFOBytes q(TBytes{1, 2, 3});
    EXPECT_EQ(q.GetBytes(r.count), r.taken) << r.count;
    EXPECT_EQ(q.ToBytes(), r.left) << r.count;
  }
}

TEST(FifoBytes, DatesComeBackToTheSecond) {
  using namespace std::chrono;
  // day is the serial day number counted from 1899-12-30, and time is 14:07:09 as a fraction of a
  // day, 50829 / 86400. The extra 0.4 s is below the one-second resolution, so the date-time reads
  // back without it.
  const double day = (sys_days{2024y / May / 5} - sys_days{1899y / December / 30}).count();
  const double time = (14 * 3600 + 7 * 60 + 9) / 86400.0;
  const double fraction_of_second = 0.4 / 86400.0;

  TFIFOBytes q;
  q.AddDateTime(day + time + fraction_of_second);
  // AddDate keeps only the whole day and AddTime only the time of day of the same value, so each
  // reads back as its own part.
  q.AddDate(day + time);
  q.AddTime(day + time);
  // Encoded sizes: 7 bytes for the date-time, 4 for the date, 3 for the time.
  EXPECT_EQ(q.Size(), 7u + 4u + 3u);
  // A tolerance of 1e-8 day is under a millisecond, tight enough to catch a lost second.
  EXPECT_NEAR(q.GetDateTime(), day + time, 1e-8);
  EXPECT_NEAR(q.GetDate(), day, 1e-8);
  EXPECT_NEAR(q.GetTime(), time, 1e-8);
}

TEST(FifoBytes, GraphKeepsTheFileAndNamesItsFormat) {
  // emf is a 45-byte sample: a leading 1, zeros up to 40 bytes, then the mark and a zero at offset
  // 40. The row without that mark shows that the mark is what selects gfMetafile.
  TBytes emf{1, 0, 0, 0};
  emf.resize(40, 0);
  emf.insert(emf.end(), {' ', 'E', 'M', 'F', 0});
  struct Row {
    const char* name;
    TBytes data;
    TGraphFormat format;
  } rows[] = {
      {"jpeg", {0xFF, 0xD8, 0xFF, 0xE0}, TGraphFormat::gfJPEG},
      {"icon", {0, 0, 1, 0, 1}, TGraphFormat::gfIcon},
      {"emf", emf, TGraphFormat::gfMetafile},
      {"wmf", {0xD7, 0xCD, 0xC6, 0x9A, 0}, TGraphFormat::gfMetafile},
      {"png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A}, TGraphFormat::gfPNG},
      {"gif", {'G', 'I', 'F', '8', '9', 'a'}, TGraphFormat::gfGIF},
      {"bitmap", {'B', 'M', 0x36, 0}, TGraphFormat::gfBitmap},
      {"unknown", {'X', 'Y', 'Z', 'W'}, TGraphFormat::gfJPEG},
      {"emf header without EMF mark", {1, 0, 0, 0, 0}, TGraphFormat::gfJPEG},
      {"nothing", {}, TGraphFormat::gfNone},
  };
  for (const Row& r : rows) {
    TFIFOBytes q;
    // A marker byte follows each graph: GetGraph must return the bytes unchanged with the detected
    // format and stop exactly at the end of the item, so the marker comes next. Unrecognised data
    // is named gfJPEG and empty data gfNone.
    q.AddGraph(r.data);
    q.AddByte(0x5E);
    const TGraphBytes g = q.GetGraph();
    EXPECT_EQ(g.Format, r.format) << r.name;
    EXPECT_EQ(g.Data, r.data) << r.name;
    EXPECT_EQ(q.GetByte(), 0x5E) << r.name;
  }
}

TEST(FifoBytes, TextFormsAndReplacingTheContent) {
  TFIFOBytes q;
  q.WriteBuffer(TBytes{0x0A, 0xFF, 0x41});
  // ToString(true, "-") gives upper-case hex joined by the separator; ToHex gives the same digits
  // as bytes, with no separator.
  EXPECT_EQ(q.ToString(true, "-"), "0A-FF-41");
  EXPECT_EQ(q.ToHex(), (TBytes{'0', 'A', 'F', 'F', '4', '1'}));

  // WriteBuffer replaces the whole content; from a string it stores one byte per character, and
  // ToString() turns them back into the text.
  q.WriteBuffer(std::string("Ağ"));
  EXPECT_EQ(q.ToBytes(), (TBytes{'A', 0xF0}));
  EXPECT_EQ(q.ToString(), "Ağ");

  // FromBytes keeps 3 bytes starting at index 1.
  q.FromBytes({1, 2, 3, 4, 5}, 1, 3);
  EXPECT_EQ(q.ToBytes(), (TBytes{2, 3, 4}));
}

// ---------------------------------------------------------------------------

TEST(FifoBits, BitsFillFromTheTopAndPopInReverse) {
  // The argument is the starting buffer size in bytes. Pushed bits fill byte 0 from the top, so 1,
  // 0, 1 gives 1010 0000 = 0xA0.
  TFIFOBits b(4);
  b.Push(1);
  b.Push(0);
  b.Push(7);  // any non-zero value is a 1
  EXPECT_EQ(b.BMInfo().Buffer[0], 0xA0);
  EXPECT_EQ(b.BitCount(), 3u);
  // Pop returns the last pushed bit first; the 7 pushed as a 1 comes back as 1.
  EXPECT_EQ(b.Pop(), 1);
  EXPECT_EQ(b.Pop(), 0);
  EXPECT_EQ(b.Pop(), 1);
  try {
    // An empty stack throws std::runtime_error instead of returning a value.
    b.Pop();
    FAIL() << "pop on an empty stack must throw";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "FIFO bellek boş!");
  }
}

TEST(FifoBits, PushOverwritesAPoppedBit) {
  TFIFOBits b(1);
  b.Push(1);
  b.Pop();
  // Pushing 0 after the pop writes the bit instead of OR-ing into it, so the 1 left in the byte is
  // cleared.
  b.Push(0);
  EXPECT_EQ(b.BMInfo().Buffer[0], 0x00);
}

TEST(FifoBits, ValuesSurviveAPushBitsPopRoundTrip) {
  struct Row {
    uint64_t value;
    uint8_t bits;
  } rows[] = {{0, 1},           {1, 1},          {0x2A, 6},           {0x3FF, 10},
              {0x123456789, 40}, {UINT64_MAX, 64}, {0x8000000000000001, 64}};
  for (const Row& r : rows) {
    TFIFOBits b(2);
    // PushBits(value, 0, bits - 1) pushes bit range 0 to bits - 1, and PopUInt64(bits) rebuilds
    // the value. The 40- and 64-bit rows go past the 2-byte start, so the buffer must grow.
    b.PushBits(r.value, 0, r.bits - 1);
    EXPECT_EQ(b.BitCount(), r.bits) << r.value;
    EXPECT_EQ(b.PopUInt64(r.bits), r.value) << r.value;
    EXPECT_EQ(b.BitCount(), 0u);
  }
}

TEST(FifoBits, GroupsPackMostSignificantFirstAndPopInReverseOrder) {
  TFIFOBits b(1);
  b.PushBits(0b101, 0, 2);
  b.PushBits(0b11, 0, 1);
  b.PushBits(0xF0, 4, 7);  // only bits 7..4
  b.PushBits(0xFF, 5, 4);  // empty range
  // 3 + 2 + 4 bits: 101, then 11, then 1111 from bits 7..4 of 0xF0; the range from 5 down to 4
  // pushes nothing. Packed from the top they give 1011 1111 1, hence 0xBF 0x80.
  EXPECT_EQ(b.BitCount(), 9u);
  TBytes buf;
  b.ReadBuffer(buf);
  EXPECT_EQ(buf, (TBytes{0xBF, 0x80}));
  // Popping by the same widths in reverse order gives each group back, and a width of 0 gives 0.
  EXPECT_EQ(b.PopUInt64(4), 0xFu);
  EXPECT_EQ(b.PopUInt64(2), 0b11u);
  EXPECT_EQ(b.PopUInt64(3), 0b101u);
  EXPECT_EQ(b.PopUInt64(0), 0u);
}

TEST(FifoBits, BufferGrowsOneByteAtATime) {
  TFIFOBits b(1);
  // 12 bits from a 1-byte start grow the buffer by one byte, giving FF then F0; Position 1 equals
  // 12 / 8, the byte the next bit goes to.
  for (int i = 0; i < 12; ++i) b.Push(1);
  TBytes buf;
  b.ReadBuffer(buf);
  EXPECT_EQ(buf, (TBytes{0xFF, 0xF0}));
  EXPECT_EQ(b.Size(), 2u);
  EXPECT_EQ(b.Position(), 1u);
}

TEST(FifoBits, DirectAccessCountsFromTheTopBit) {
  TFIFOBits b(2);
  // Bit numbers count from the top bit of byte 0, so bit 9 is the second-highest bit of byte 1,
  // 0x40. Bit 16 lies past the 2-byte buffer: SetBit ignores it and GetBit reports false.
  b.SetBit(0);
  b.SetBit(9);
  TBytes buf;
  b.ReadBuffer(buf);
  EXPECT_EQ(buf, (TBytes{0x80, 0x40}));
  EXPECT_TRUE(b.GetBit(9));
  EXPECT_FALSE(b.GetBit(8));
  b.ClrBit(0);
  b.SetBit(16);  // outside the buffer
  b.ReadBuffer(buf);
  EXPECT_EQ(buf, (TBytes{0x00, 0x40}));
  EXPECT_FALSE(b.GetBit(16));
}

TEST(FifoBits, WrittenBufferPopsFromItsLastBit) {
  TFIFOBits b;
  // WriteBuffer loads the bytes as 16 pushed bits, so the last byte pops first.
  b.WriteBuffer(TBytes{0x12, 0xA5});
  EXPECT_EQ(b.BitCount(), 16u);
  EXPECT_EQ(b.Position(), 2u);
  EXPECT_EQ(b.PopUInt64(8), 0xA5u);
  EXPECT_EQ(b.PopUInt64(8), 0x12u);

  // A string put in with WriteBuffer comes out of ReadBuffer() unchanged.
  b.WriteBuffer(std::string("Ğ"));
  EXPECT_EQ(b.ReadBuffer(), "Ğ");
  // Clear leaves a single zero byte with no bits counted.
  b.Clear();
  EXPECT_EQ(b.BitCount(), 0u);
  EXPECT_EQ(b.Position(), 0u);
  EXPECT_EQ(b.BMInfo().Buffer, (TBytes{0}));
}

}  // namespace
}  // namespace belora
