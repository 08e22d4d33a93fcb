/*
 * Checks the byte scrambling. Shuffle and Unshuffle move a byte's bits and invert it, Password_Key
 * packs a password into a 64-bit key, and the Tool_ and Module_ pairs put a salt byte in front of
 * the data and must undo each other. Hand-worked cases pin exact bytes, and a parameterized suite
 * checks round trips and that a key one bit off does not decode.
 */
#include <gtest/gtest.h>

#include "tests/test_util.h"
#include "tools/modsim/modsim_scramble.h"

namespace belora::modsim {
namespace {

using test::Hex;

// Each source bit lands where the bit table puts it, then the byte is inverted.
TEST(ModsimScramble, ShuffleMovesEachBitToItsPlace) {
  const struct {
    uint8_t In, Out;
  } kCases[] = {
      {0x00, 0xFF}, {0x01, 0xEF}, {0x02, 0xFE}, {0x04, 0x7F}, {0x08, 0xDF},
      {0x10, 0xBF}, {0x20, 0xFD}, {0x40, 0xFB}, {0x80, 0xF7},
  };
  // For example, 0x01 has its bit moved to bit 4 (0x10), which inverts to 0xEF.
  for (const auto& c : kCases) {
    EXPECT_EQ(Shuffle(c.In), c.Out) << int(c.In);
    EXPECT_EQ(Unshuffle(c.Out), c.In) << int(c.In);
  }
  // Unshuffle must invert Shuffle for all 256 byte values, not just the single-bit cases.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(Unshuffle(Shuffle(uint8_t(b))), b);
}

TEST(ModsimScramble, PasswordKeyPacksTheFirstCharacterHighest) {
  // An empty password gives 0. Short passwords fill the high bytes and leave the low bytes zero,
  // surrounding spaces and tabs are trimmed, and characters after the eighth are dropped.
  EXPECT_EQ(Password_Key(""), 0u);
  EXPECT_EQ(Password_Key("ABCDEFGH"), 0x4142434445464748ull);
  EXPECT_EQ(Password_Key("AB"), 0x4142000000000000ull);
  EXPECT_EQ(Password_Key("  AB \t"), 0x4142000000000000ull);
  EXPECT_EQ(Password_Key("ABCDEFGHIJ"), 0x4142434445464748ull);
}

// Worked by hand: salt 0x18; source byte 00 becomes 00 ^ key ^ 81 ^ 18, then every byte
// is shuffled.
TEST(ModsimScramble, ToolScrambleMatchesHandWorkedBytes) {
  // With no data the output is only the shuffled salt: 0x18 becomes 0x9F.
  EXPECT_EQ(Tool_Scramble(0, {}, 0x18), Hex("9F"));
  EXPECT_EQ(Tool_Scramble(0, {0x00}, 0x18), Hex("9F 87"));
  // The first byte takes the key's lowest byte: 'H' of "ABCDEFGH".
  EXPECT_EQ(Tool_Scramble(Password_Key("ABCDEFGH"), {0x00}, 0x18), Hex("9F A3"));
  // Worked through: 00 ^ 48 ^ 81 ^ 18 = D1, which shuffles to A3, and unscrambling takes A3 back
  // to 00.
  EXPECT_EQ(Tool_Unscramble(Password_Key("ABCDEFGH"), Hex("9F A3")), Hex("00"));
}

// Worked by hand from unshuffled bytes 30 (salt), 12, A5: e0 = D2, e1 = A9, then
// e0 ^= e1 gives 7B.
TEST(ModsimScramble, ModuleUnscrambleMatchesHandWorkedBytes) {
  // A single byte is only the salt, so the result is empty.
  EXPECT_EQ(Module_Unscramble(0, Hex("BD")), TBytes{});
  EXPECT_EQ(Module_Unscramble(0, Hex("BD BE")), Hex("D2"));
  EXPECT_EQ(Module_Unscramble(0, Hex("BD BE 65")), Hex("7B A9"));
  // Each output byte differs from the key-0 result by one of the key's lowest bytes: 7B ^ 48 = 33
  // and A9 ^ 47 = EE.
  EXPECT_EQ(Module_Unscramble(Password_Key("ABCDEFGH"), Hex("BD BE 65")), Hex("33 EE"));
  EXPECT_EQ(Module_Scramble(0, Hex("7B A9"), 0x30), Hex("BD BE 65"));
}

TBytes Sample(size_t n, uint8_t seed) {
  TBytes b(n);
  // Builds varied, repeatable bytes, so a failure can be reproduced from the length alone.
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 37 + (i >> 3));
  return b;
}

struct TRoundTrip {
  const char* Password;
  size_t Length;
  uint8_t Salt;
};

class ModsimScrambleRoundTrip : public ::testing::TestWithParam<TRoundTrip> {};

TEST_P(ModsimScrambleRoundTrip, EachScramblingIsUndoneByItsInverse) {
  const TRoundTrip& p = GetParam();
  const uint64_t key = Password_Key(p.Password);
  const TBytes plain = Sample(p.Length, uint8_t(p.Length));
  const TBytes by_tool = Tool_Scramble(key, plain, p.Salt);
  // The salt adds exactly one byte in front.
  ASSERT_EQ(by_tool.size(), plain.size() + 1);
  EXPECT_EQ(Tool_Unscramble(key, by_tool), plain);
  const TBytes by_module = Module_Scramble(key, plain, p.Salt);
  ASSERT_EQ(by_module.size(), plain.size() + 1);
  EXPECT_EQ(Module_Unscramble(key, by_module), plain);
  // This check runs only when there is data and the key is nonzero. key ^ 1 flips the lowest key
  // byte, which is applied to the first data byte.
  if (p.Length > 0 && key != 0) {
    EXPECT_NE(Module_Unscramble(key ^ 1, by_module), plain);
    EXPECT_NE(Tool_Unscramble(key ^ 1, by_tool), plain);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ModsimScrambleRoundTrip,
                         ::testing::Values(TRoundTrip{"", 0, 24}, TRoundTrip{"", 1, 223}, TRoundTrip{"x", 2, 100},
                                           TRoundTrip{"ABCDEFGH", 3, 24}, TRoundTrip{"ABCDEFGH", 9, 0xFF},
                                           TRoundTrip{"1234", 17, 0}, TRoundTrip{"secret", 600, 77}));

}  // namespace
}  // namespace belora::modsim
