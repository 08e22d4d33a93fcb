/*
 * Tests the broadcast scrambling of TBroadcastReceiveMan and the helpers that turn a device
 * password text into a key. Crypto writes one transformed salt byte first and then one byte per
 * source byte. A fourth argument fixes the salt; without it Crypto picks one. Decrypto is checked
 * against the test helper Module_Scramble across several passwords and salts.
 */
#include <gtest/gtest.h>

#include "module_bytes.h"
#include "netconfig/scrambling.h"
#include "platform/codepage.h"

namespace belora::netconfig {
namespace {

using Man = TBroadcastReceiveMan;

TEST(Crypto, EmptySourceGivesTheTransformedSalt) {
  TBytes out;
  // With a fixed salt and no source, the output holds only the salt byte.
  ASSERT_TRUE(Man::Crypto(0, {}, out, 24));
  EXPECT_EQ(out, TBytes{0x9F});  // 24 = 00011000: bits 3 and 4 move to 5 and 6, then all inverted
  // No salt given, so Crypto chooses it; Untransform recovers the salt, which must lie in 24..223.
  ASSERT_TRUE(Man::Crypto(0x1122334455667788, {}, out));
  ASSERT_EQ(out.size(), 1u);
  const uint8_t salt = test::Untransform(out[0]);
  EXPECT_GE(salt, 24);
  EXPECT_LE(salt, 223);
}

TEST(Crypto, OneByteByHand) {
  TBytes out;
  // 0x00 ^ 0x81 ^ 24 = 0x99; transformed 0x78, inverted 0x87.
  ASSERT_TRUE(Man::Crypto(0, {0x00}, out, 24));
  // The first byte matches the empty-source case because the salt is the same; the second byte is
  // the one traced above.
  EXPECT_EQ(out, (TBytes{0x9F, 0x87}));
}

TEST(Crypto, PasswordBytesFromTheLowEndRepeatEveryEight) {
  const uint64_t password = 0x0102030405060708;
  const TBytes plain = codepage::To_Ansi("<SetConf>ayarlar");
  TBytes with_key, by_hand;
  ASSERT_TRUE(Man::Crypto(password, plain, with_key, 100));
  TBytes xored = plain;
  // The key byte at position i is 8 - i % 8, the password's bytes from the low end: i = 0 gives
  // 0x08, i = 7 gives 0x01, and i = 8 wraps back to 0x08. Matching Crypto with password 0 on
  // pre-XORed data shows the password only XORs in.
  for (size_t i = 0; i < xored.size(); ++i) xored[i] ^= uint8_t(8 - i % 8);
  ASSERT_TRUE(Man::Crypto(0, xored, by_hand, 100));
  EXPECT_EQ(with_key, by_hand);
  EXPECT_EQ(test::Module_Unscramble(with_key, password), plain);
}

TEST(Decrypto, ShortInputs) {
  TBytes out{1, 2};
  // A single byte is shorter than the salt plus one byte, so the output is empty and its earlier
  // contents {1, 2} are gone.
  ASSERT_TRUE(Man::Decrypto(0, {0x42}, out));
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(Man::Decrypto(0, {}, out));
  EXPECT_TRUE(out.empty());
  // FF FF unscramble to 00 00: low nibble of NOT 00 on top, nothing below.
  ASSERT_TRUE(Man::Decrypto(0, {0xFF, 0xFF}, out));
  EXPECT_EQ(out, TBytes{0xF0});
  // The password's low byte 0x01 XORs into the only result byte, turning F0 into F1.
  ASSERT_TRUE(Man::Decrypto(0x01, {0xFF, 0xFF}, out));
  EXPECT_EQ(out, TBytes{0xF1});
}

TEST(Decrypto, UndoesTheModulesScrambling) {
  const TBytes plain = codepage::To_Ansi("<iACP>Giriş kapısı, on yedi bayt ve fazlası</iACP>");
  // Password 0 and a text-derived key, with salts at both ends of the allowed range and one
  // between.
  for (uint64_t password : {uint64_t(0), Device_Password_Key("s3cret!")}) {
    for (uint8_t salt : {24, 137, 223}) {
      TBytes out;
      ASSERT_TRUE(Man::Decrypto(password, test::Module_Scramble(plain, password, salt), out));
      EXPECT_EQ(out, plain) << password << " salt " << int(salt);
    }
  }
  TBytes wrong;
  // The return value is not checked here, only that a wrong password does not give back the plain
  // text.
  Man::Decrypto(1, test::Module_Scramble(plain, 2, 50), wrong);
  EXPECT_NE(wrong, plain);
}

TEST(DevicePassword, TextBecomesABigEndianKey) {
  const std::pair<const char*, uint64_t> cases[] = {
      {"", 0},
      {"AB", 0x4142000000000000},
      {"  AB  ", 0x4142000000000000},
      {"ABCDEFGH", 0x4142434445464748},
      {"ABCDEFGHIJ", 0x4142434445464748},
  };
  for (auto [text, key] : cases) {
    EXPECT_EQ(Device_Password_Key(text), key) << text;
    // Device_Password_Text writes the key as decimal text, and Device_Password_From_Text must
    // parse it back to the same key.
    EXPECT_EQ(Device_Password_From_Text(Device_Password_Text(text)), key) << text;
  }
  // 0x4142000000000000 in decimal.
  EXPECT_EQ(Device_Password_Text("AB"), "4702320960928219136");
  // Empty text, non-digits, trailing junk and a minus sign all parse to key 0.
  for (const char* bad : {"", "abc", "12x", "-5"}) EXPECT_EQ(Device_Password_From_Text(bad), 0u) << bad;
}

}  // namespace
}  // namespace belora::netconfig
