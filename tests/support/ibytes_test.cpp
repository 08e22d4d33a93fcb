/*
 * Tests the iBytes helpers. They cover fixed-width integers in either byte order, date and time
 * fields, bounded slicing, deletion and copying, bytewise comparison, and conversions from hex,
 * binary and dotted-address text and back to text. They also cover a reversible scrambling and
 * reading from a stream. Positions and lengths outside the buffer are cut to it rather than
 * failing, and the cases pin how each one is cut.
 */
#include "support/ibytes.h"

#include <gtest/gtest.h>

#include "support/istream.h"
#include "support/izaman.h"
#include "tests/test_util.h"

namespace belora {
namespace {

using test::Hex;

// Only the low len bytes are kept, so 0x1FFFF in two bytes is FF FF, and -1 in four is all FF. A
// len above 8 pads zeros in front, and len 0 gives nothing. With the little-endian flag, 1299 =
// 0x0513 comes out as 13 05.
TEST(IBytes, NumbersAreWrittenInTheGivenByteOrderAndCut) {
  struct Case { int64_t value; uint8_t len; bool le; const char* hex; } cases[] = {
      {1299, 2, false, "05 13"},
      {1299, 2, true, "13 05"},
      {0x1FFFF, 2, false, "FF FF"},
      {0x0102030405060708, 8, false, "01 02 03 04 05 06 07 08"},
      {-1, 4, false, "FF FF FF FF"},
      {0x12, 10, false, "00 00 00 00 00 00 00 00 00 12"},
      {5, 0, false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(iBytes::Sayisal_Veri(c.value, c.len, c.le), Hex(c.hex)) << c.hex;
}

// Width is clamped to 1 to 8, and a negative position counts as 0. A read that would run past the
// end gives 0 rather than the bytes that exist.
TEST(IBytes, NumbersAreReadWithClampedWidthAndSafeBounds) {
  const TBytes b = Hex("01 02 03 04 05 06 07 08 09");
  EXPECT_EQ(iBytes::Veri_Sayisal(b, 0, 0), 0x01u);                     // width 0 reads one byte
  EXPECT_EQ(iBytes::Veri_Sayisal(b, 0, 9), 0x0102030405060708u);       // width 9 reads eight
  EXPECT_EQ(iBytes::Veri_Sayisal(b, 1, 2, true), 0x0302u);
  EXPECT_EQ(iBytes::Veri_Sayisal(b, -5, 2), 0x0102u);                  // negative position is 0
  EXPECT_EQ(iBytes::Veri_Sayisal(b, 9, 1), 0u);                        // past the end
  EXPECT_EQ(iBytes::Veri_Sayisal(b, 8, 2), 0u);                        // runs past the end
  EXPECT_EQ(iBytes::Veri_Sayisal({}, 0, 4), 0u);
}

// The date part is day, month, the year within its century (0x18 = 24), then a fourth byte. The
// time part is hour (0x0E = 14), minute and second. Reading the time alone gives 30.12.1899 with
// that time. A position out of range, day 32 or month 13 gives 0.
TEST(IBytes, DateFieldsOfSunday5May2024) {
  const TDateTime t = iZaman::EncodeDateTime({2024, 5, 5, 14, 7, 9, 0});
  EXPECT_EQ(iBytes::Tarihsel_Veri(t, true, true), Hex("05 05 18 01 0E 07 09"));
  EXPECT_EQ(iBytes::Tarihsel_Veri(t, true, false), Hex("05 05 18 00"));
  EXPECT_EQ(iBytes::Tarihsel_Veri(t, false, true), Hex("0E 07 09"));

  const TBytes b = Hex("AA 05 05 18 01 0E 07 09");
  EXPECT_EQ(iBytes::Veri_Tarihsel(b, 1, true, true), t);
  EXPECT_EQ(iBytes::Veri_Tarihsel(b, 1, true, false), iZaman::EncodeDateTime({2024, 5, 5}));
  EXPECT_EQ(iBytes::Veri_Tarihsel(b, 5, false, true), iZaman::EncodeDateTime({1899, 12, 30, 14, 7, 9}));
  EXPECT_EQ(iBytes::Veri_Tarihsel(b, -1, true, true), 0);
  EXPECT_EQ(iBytes::Veri_Tarihsel(b, 8, false, true), 0);
  EXPECT_EQ(iBytes::Veri_Tarihsel(Hex("20 0D 18 00 00 00 00"), 0, true, true), 0);  // day 32, month 13
}

// A negative start counts as 0. A count of 0, or one past the end, reads to the end. A start at or
// beyond the end gives nothing.
TEST(IBytes, SlicesAreCutAtTheEnds) {
  const TBytes b = Hex("00 01 02 03 04");
  struct Case { int64_t pos, count; const char* hex; } cases[] = {
      {1, 2, "01 02"}, {-3, 2, "00 01"}, {3, 0, "03 04"}, {3, 10, "03 04"}, {5, 1, ""}, {9, -1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(iBytes::GetBytes(b, c.pos, c.count), Hex(c.hex)) << c.pos;

  // Delete trims a range that runs past the end and ignores a start beyond it.
  TBytes d = b;
  iBytes::Delete(d, 3, 10);
  EXPECT_EQ(d, Hex("00 01 02"));
  iBytes::Delete(d, 7, 1);
  EXPECT_EQ(d, Hex("00 01 02"));

  TBytes dest = Hex("AA");
  // Only two source bytes exist from position 3. They land at destination index 2, with index 1
  // zero-filled, and the return is the count copied.
  EXPECT_EQ(iBytes::CopyBytes(dest, b, 2, 3, 5), 2);
  EXPECT_EQ(dest, Hex("AA 00 03 04"));
}

// As shown, equal buffers give 0, a first buffer that is a strict prefix gives 1, and a larger
// first differing byte gives 2.
TEST(IBytes, CompareOrdersBytewiseWithPrefixSmaller) {
  EXPECT_EQ(iBytes::Compare(Hex("01 02"), Hex("01 02")), 0);
  EXPECT_EQ(iBytes::Compare(Hex("01"), Hex("01 00")), 1);
  EXPECT_EQ(iBytes::Compare(Hex("02"), Hex("01 FF")), 2);
  EXPECT_EQ(iBytes::Compare({}, {}), 0);
}

// Odd-length hex gains a leading zero nibble, and non-hex characters read as 0. Binary fills from
// the left, so "101" is 1010 0000 = A0. In dotted addresses, missing parts are 0, spaces are
// trimmed, only four parts are kept, and 300 keeps its low byte 0x2C. ToStringHex breaks with \r
// every two bytes. ToStringSign with 0 turns every byte from the first zero on into zero, while -1
// passes the bytes as they are.
TEST(IBytes, TextForms) {
  EXPECT_EQ(iBytes::HexToBytes("ABC"), Hex("0A BC"));
  EXPECT_EQ(iBytes::HexToBytes("zz10"), Hex("00 10"));
  EXPECT_EQ(iBytes::BinaryToBytes("101"), Hex("A0"));
  EXPECT_EQ(iBytes::BinaryToBytes("111111110000000011"), Hex("FF 00 C0"));
  EXPECT_EQ(iBytes::FromIP("192.168.1.10"), Hex("C0 A8 01 0A"));
  EXPECT_EQ(iBytes::FromIP("10.0"), Hex("0A 00 00 00"));
  EXPECT_EQ(iBytes::FromIP(" 10 . 1 .2.300.9"), Hex("0A 01 02 2C"));
  EXPECT_EQ(iBytes::ToOrdinal(Hex("C0 A8 01 0A"), "."), "192.168.1.10");
  EXPECT_EQ(iBytes::ToStringHex(Hex("01 02 03 04 05"), " ", 2), "01 02\r03 04\r05");
  EXPECT_EQ(iBytes::ToString(Hex("0A FF"), true, "-", false), "0A-FF");
  EXPECT_EQ(iBytes::ToString(Hex("C7 61")), "Ça");
  EXPECT_EQ(iBytes::ToStringSign(Hex("41 42 00 43 44"), 0), std::string("AB\0\0\0", 5));
  EXPECT_EQ(iBytes::ToStringSign(Hex("41 00 43"), -1), std::string("A\0C", 3));
}

// 00 and FF come out unchanged, and Sifre_Coz restores the bytes Sifrele changed.
TEST(IBytes, ScramblingRegroupsBitPairsAndInverts) {
  TBytes b = Hex("61 62 63 00 FF 1B");
  iBytes::Sifrele(b);
  EXPECT_EQ(b, Hex("52 92 D2 00 FF C9"));
  iBytes::Sifre_Coz(b);
  EXPECT_EQ(b, Hex("61 62 63 00 FF 1B"));
}

// With the last argument true, the stream's position is put back after reading. With false, it
// ends just after the bytes read.
TEST(IBytes, FromStreamKeepsOrMovesThePosition) {
  TOrvMemoryStream s(Hex("00 01 02 03"));
  s.SetPosition(1);
  EXPECT_EQ(iBytes::FromStream(s, 2, 0, true), Hex("02 03"));
  EXPECT_EQ(s.Position(), 1);
  EXPECT_EQ(iBytes::FromStream(s, 0, 2, false), Hex("00 01"));
  EXPECT_EQ(s.Position(), 2);
}

}  // namespace
}  // namespace belora
