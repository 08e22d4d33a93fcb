/*
 * Checks the INI helper's two stored forms. The static Ini_Yaz/Ini_Oku pair keeps a value
 * scrambled and hex-encoded, and the WriteHex/ReadHex methods store hex of hex. Each test writes
 * through the helper, then reads the raw text with a plain reader to pin the stored form, and
 * reads it back through the helper.
 */
#include "support/inifileex.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/test_util.h"

namespace belora {
namespace {

TEST(IniFileEx, ScrambledValueIsStoredAsHexOfHex) {
  test::TempDir dir;
  const std::string path = dir.File("Settings.ini");
  ASSERT_TRUE(TIniFileEx::Ini_Yaz(path, "Sifre", "Kullanici", "abc"));
  // The raw value is read with a plain TIniFile, so the check sees exactly what lies in the file
  // and not what the helper decodes from it.
  EXPECT_EQ(TIniFile(path).ReadString("Sifre", "Kullanici", ""), "333533323339333234343332");
  std::string value;
  ASSERT_TRUE(TIniFileEx::Ini_Oku(path, "Sifre", "Kullanici", value));
  EXPECT_EQ(value, "abc");
}

TEST(IniFileEx, HexValuesRoundTripTextAndBytes) {
  test::TempDir dir;
  TIniFileEx ini(dir.File("c.ini"));
  ASSERT_TRUE(ini.WriteHex("Cihazlar", "Cihaz1", "A"));
  ASSERT_TRUE(ini.WriteHex("Cihazlar", "IP1", "10.0.0.5"));
  ASSERT_TRUE(ini.WriteHex("Cihazlar", "Ham", test::Hex("00 FF 7E")));
  // Hex of hex: "A" is byte 0x41, its hex text "41" is the bytes 0x34 0x31, and those are stored
  // as "3431".
  EXPECT_EQ(ini.ReadString("Cihazlar", "Cihaz1", ""), "3431");
  EXPECT_EQ(ini.ReadString("Cihazlar", "IP1", ""), "33313330324533303245333032453335");
  const TIniFileEx again(dir.File("c.ini"));
  // Section and key are given in lower case here, so the lookup ignores case; a fresh object shows
  // the values came from the file.
  EXPECT_EQ(again.ReadHex("cihazlar", "ip1", std::string("x")), "10.0.0.5");
  EXPECT_EQ(again.ReadHex("Cihazlar", "Ham", TBytes{}), test::Hex("00 FF 7E"));
  // A missing key returns the given default unchanged.
  EXPECT_EQ(again.ReadHex("Cihazlar", "Yok", std::string("varsayilan")), "varsayilan");
}

TEST(IniFileEx, ReadOfAMissingFileFailsAndLeavesTheValueEmpty) {
  test::TempDir dir;
  std::string value = "eski";
  EXPECT_FALSE(TIniFileEx::Ini_Oku(dir.File("yok.ini"), "S", "k", value));
  // A failed read clears the output instead of leaving its old value in place.
  EXPECT_TRUE(value.empty());
  // Writing into a folder that does not exist fails instead of creating the folder.
  EXPECT_FALSE(TIniFileEx::Ini_Yaz(dir.File("yok/alt.ini"), "S", "k", "v"));
}

}  // namespace
}  // namespace belora
