/*
 * Pins the text, number, bit and stream helpers with fixed inputs and expected outputs. The cases
 * cover trimming and padding, hex and scrambled forms, escaping of text before it reaches a
 * terminal, number parsing and bit extraction, and positional edits on a memory stream.
 */
#include "support/istr.h"

#include <gtest/gtest.h>

#include "support/istream.h"
#include "tests/test_util.h"

namespace belora {
namespace {

TEST(IStr, BlanksAndPadding) {
  // Every blank, tab and line break is dropped, not only those at the ends.
  EXPECT_EQ(iStr::Bosluk_At(" 12 3 \t\r\n"), "123");
  // The text is trimmed, then padded on the right to the width or cut to it: " ab " at width 4
  // gives "ab**", "abcdef" at width 3 gives "abc".
  EXPECT_EQ(iStr::Sola_Yanastir(" ab ", 4, '*'), "ab**");
  EXPECT_EQ(iStr::Sola_Yanastir("abcdef", 3, '*'), "abc");
  EXPECT_EQ(iStr::Saga_Yanastir(" 7", 3, '0'), "007");
  // A number wider than the field keeps its leftmost digits: 12345 at width 3 gives "123".
  EXPECT_EQ(iStr::Saga_Yanastir(int64_t(12345), 3, '0'), "123");
  EXPECT_EQ(iStr::Saga_Yanastir("ış", 3, ' '), " ış");   // counts characters, not bytes
}

TEST(IStr, HexAndScrambledForms) {
  EXPECT_EQ(iStr::StringToHex("aÇ"), "61C7");
  EXPECT_EQ(iStr::HexToString("61C7"), "aÇ");
  // A digit pair that is not hex becomes a zero byte, so "ZZ" keeps the output at three bytes.
  EXPECT_EQ(iStr::HexToString("61ZZ62"), std::string("a\0b", 3));
  EXPECT_EQ(iStr::Sifreli_Yazi("abc"), "5292D2");
  EXPECT_EQ(iStr::Sifresini_Coz("5292D2"), "abc");
  // The round trip covers empty text, multi-byte letters and a control character.
  for (const char* s : {"", "Yönetici", "şifre 123!", "~\x7f"}) EXPECT_EQ(iStr::Sifresini_Coz(iStr::Sifreli_Yazi(s)), s);
}

TEST(IStr, DeviceTextReachesATerminalWithoutControlCharacters) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Zil Saati 1", "Zil Saati 1"},
      {"Öğretmenler Odası ÇŞİĞÜÖ çşığüö €", "Öğretmenler Odası ÇŞİĞÜÖ çşığüö €"},
      {"\x1B[2J\x1B[H", "\\x1B[2J\\x1B[H"},                          // clear the screen, cursor home
      {"ad\r\nBasarili: sahte satir", "ad\\x0D\\x0ABasarili: sahte satir"},  // a forged line
      {std::string("a\0b", 3), "a\\x00b"},
      {"\t\b\a\x7F", "\\x09\\x08\\x07\\x7F"},
      {"\xC2\x9B" "31m", "\\x9B" "31m"},                                // C1 control sequence introducer
      {"\xC2\x85", "\\x85"},                                          // C1 next line
      {"\xE2\x80\xAE" "gpj.exe", "\\u202E" "gpj.exe"},               // right-to-left override
      {"\xE2\x80\xA8", "\\u2028"},                                   // line separator
      {"\xFF\x9B\xC3", "\\xFF\\x9B\\xC3"},                         // bytes that are no UTF-8
      {"\xC0\x9B", "\\xC0\\x9B"},                                     // an overlong form hides nothing
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(iStr::Yazdirilabilir(c.in), c.out) << c.in;
}

TEST(IMath, NumberTextsAndBits) {
  struct Case { const char* text; int64_t expected; } cases[] = {
      {" 1 2 ", 12}, {"-42", -42}, {"+7", 7}, {"", -1}, {"12a", -1}, {"-", -1},
      {"9223372036854775807", INT64_MAX}, {"9223372036854775808", -1}, {"-9223372036854775808", INT64_MIN},
  };
  // Blanks between digits are ignored; any other stray character, a lone sign, empty text or a
  // value past the int64 range gives the default -1, while INT64_MIN itself parses.
  for (const auto& c : cases) EXPECT_EQ(iMath::Str_Int(c.text, -1), c.expected) << c.text;
  // In the other direction zero prints as the given default text.
  EXPECT_EQ(iMath::Str_Int(int64_t(0), "yok"), "yok");
  EXPECT_EQ(iMath::Str_Int(int64_t(15), "yok"), "15");
  // Bits 4 to 11 inclusive of 0xABCD are 0xBC; asking for bits 0 to 63 returns all 64 bits.
  EXPECT_EQ(iMath::Bit_Al(0xABCD, 4, 11), 0xBCu);
  EXPECT_EQ(iMath::Bit_Al(~0ULL, 0, 63), ~0ULL);
  EXPECT_EQ(iMath::Bit_Al1(0x8, 3), 1);
  EXPECT_EQ(iMath::Rakamlari_Al("a1-2 b3"), "123");
  // 0xFF + 0xFF + 0x02 = 0x200, so the checksum is a byte sum that is not cut to eight bits.
  EXPECT_EQ(iCrypto::Checksum(test::Hex("FF FF 02")), 0x200u);
}

TEST(IStream, PositionalHelpers) {
  TOrvMemoryStream s(test::Hex("3C 47 65 74 3E 41"));  // "<Get>A"
  // The search ignores case and returns a zero-based offset; the second argument starts it at
  // offset 2, and no match gives -1.
  EXPECT_EQ(s.Pos("get"), 1);
  EXPECT_EQ(s.Pos("A", 2), 5);
  EXPECT_EQ(s.Pos("x"), -1);
  EXPECT_EQ(iStream::Get_Char(s, 5), 0x41);
  // Reading past the last byte throws instead of returning a value.
  EXPECT_THROW(iStream::Get_Char(s, 6), std::out_of_range);
  s.SetPosition(4);
  // The position is not shifted by the deleted count: 4 stays 4, which is the new size; after the
  // next delete it drops to the new size 2, and a count past the end removes only what is there.
  iStream::Delete(s, 1, 2);
  EXPECT_EQ(s.Bytes(), test::Hex("3C 74 3E 41"));
  EXPECT_EQ(s.Position(), 4);
  iStream::Delete(s, 2, 100);
  EXPECT_EQ(s.Bytes(), test::Hex("3C 74"));
  EXPECT_EQ(s.Position(), 2);
  std::string text;
  s.SetPosition(0);
  // Asking for 5 bytes from a 2-byte stream yields only the 2 that exist.
  s.ReadString(text, 5);
  EXPECT_EQ(text, "<t");
}

}  // namespace
}  // namespace belora
