/*
 * Checks UTF-8 to Windows-1254 conversion both ways, the handling of characters and byte runs the
 * code page cannot hold, and counting and cutting text by characters rather than bytes.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include "tests/test_util.h"

namespace belora {
namespace {

struct CodepageCase {
  const char* utf8;
  const char* ansi_hex;
};

TEST(Codepage, TurkishLettersMapToWindows1254AndBack) {
  // Each UTF-8 string with its expected Windows-1254 bytes; the empty string maps to no bytes.
  const CodepageCase cases[] = {
      {"abc", "61 62 63"},
      {"ÇĞİÖŞÜ", "C7 D0 DD D6 DE DC"},
      {"çğıöşü", "E7 F0 FD F6 FE FC"},
      {"€", "80"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // Both directions are checked from the same case, so these characters must map one to one.
    EXPECT_EQ(codepage::To_Ansi(c.utf8), test::Hex(c.ansi_hex)) << c.utf8;
    EXPECT_EQ(codepage::From_Ansi(test::Hex(c.ansi_hex)), c.utf8) << c.utf8;
  }
}

TEST(Codepage, UnrepresentableCharacterBecomesQuestionMarkAndRestIsKept) {
  // The literal is split so b is not read as part of the \xAD escape. Each unmappable character,
  // whatever its byte length, becomes a single ?, and the bytes around it are kept.
  EXPECT_EQ(codepage::To_Ansi("a\xE4\xB8\xAD" "b"), test::Hex("61 3F 62"));      // CJK character
  EXPECT_EQ(codepage::To_Ansi("x\xF0\x9F\x94\x94y"), test::Hex("78 3F 79"));     // emoji (4 bytes)
  EXPECT_EQ(codepage::To_Ansi("a\xC3"), test::Hex("61 3F"));                     // cut-off sequence
  EXPECT_EQ(codepage::To_Ansi("a\x80z"), test::Hex("61 3F 7A"));                 // stray continuation
}

// Every byte, including those the code page leaves undefined, decodes to something that encodes
// back to the same byte.
TEST(Codepage, EveryByteSurvivesARoundTrip) {
  TBytes all(256);
  for (int i = 0; i < 256; ++i) all[size_t(i)] = uint8_t(i);
  EXPECT_EQ(codepage::To_Ansi(codepage::From_Ansi(all)), all);
}

TEST(Codepage, CharacterCountingIsByCharacterNotByte) {
  // Ç, ğ and ı take two bytes each in UTF-8, so these 5 characters are 8 bytes. Left_Chars cuts on
  // character boundaries and returns the whole text when asked for more than it has.
  EXPECT_EQ(codepage::Char_Count("Çağrı"), 5u);
  EXPECT_EQ(codepage::Left_Chars("Çağrı", 2), "Ça");
  EXPECT_EQ(codepage::Left_Chars("ab", 5), "ab");
}

}  // namespace
}  // namespace belora
