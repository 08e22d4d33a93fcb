/*
 * Checks TIniFile against Windows profile files: the bytes it writes, and how it reads loosely
 * formatted hand-written files. It also checks that writing one key keeps everything else, that
 * batched writes touch the file only on commit, that a failed write leaves no temporary, and the
 * hex form of binary values.
 */
#include "platform/inifile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "tests/test_util.h"

namespace belora {
namespace {

void Write_Raw(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Writes three values into a new profile and compares the file byte for byte with a stored Windows
// profile, Turkish text and binary bytes included.
TEST(IniFile, WritesTheBytesOfAWindowsProfileFile) {
  test::TempDir dir;
  const std::string path = dir.File("Settings.ini");
  TIniFile ini(path);
  ASSERT_TRUE(ini.WriteInteger("Ayarlar", "Zaman_Asimi", 5000));
  ASSERT_TRUE(ini.WriteString("Ayarlar", "Ad", "Çağrı Ünite"));
  ASSERT_TRUE(ini.WriteBinaryStream("Sifre", "Kullanici", test::Hex("33 35 33 32 33 39 33 32 34 34 33 32")));

  TBytes written, expected;
  ASSERT_TRUE(files::Read_All(path, written));
  ASSERT_TRUE(files::Read_All(test::Data_File("windows_profile.ini"), expected));
  EXPECT_EQ(written, expected);
}

TEST(IniFile, ReadsAHandWrittenFileWithOddSpacing) {
  test::TempDir dir;
  const std::string path = dir.File("odd.ini");
  // Spaces around section names, keys and values are dropped and quotes around a value removed.
  // The Windows-1254 byte DD is decoded as İ, and the last line has no newline.
  Write_Raw(path, "; comment\n  [ Ayarlar ]  \n ZAMAN_asimi =  7000 \n\nbos=\nAd = \"\xDDzmir Okulu\"\n[ikinci]\nx=1");
  const TIniFile ini(path);
  EXPECT_TRUE(ini.Loaded());
  EXPECT_EQ(ini.ReadInteger("ayarlar", "Zaman_Asimi", 5000), 7000);
  EXPECT_EQ(ini.ReadString("AYARLAR", "ad", ""), "İzmir Okulu");
  EXPECT_EQ(ini.ReadString("Ayarlar", "bos", "varsayilan"), "");        // present but empty
  EXPECT_EQ(ini.ReadString("Ayarlar", "yok", "varsayilan"), "varsayilan");
  EXPECT_EQ(ini.ReadString("Yok", "x", "d"), "d");
  EXPECT_EQ(ini.ReadInteger("Ikinci", "X", 0), 1);                        // last line without newline
  // Keys come back in file order, spelled as written.
  EXPECT_EQ(ini.ReadSection("ayarlar"), (std::vector<std::string>{"ZAMAN_asimi", "bos", "Ad"}));
}

// Y matches y without regard to case and is changed in place, keeping its spelling. The new key w
// goes after the section's last key, before the blank line, and the CRLF endings and comment stay.
TEST(IniFile, WritingOneKeyKeepsTheRestOfTheFile) {
  test::TempDir dir;
  const std::string path = dir.File("keep.ini");
  Write_Raw(path, "; not a key\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
  TIniFile ini(path);
  ASSERT_TRUE(ini.WriteString("a", "Y", "20"));
  ASSERT_TRUE(ini.WriteString("A", "w", "4"));
  TBytes bytes;
  ASSERT_TRUE(files::Read_All(path, bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "; not a key\r\n[A]\r\nx=1\r\ny=20\r\nw=4\r\n\r\n[B]\r\nz=3\r\n");
}

// Between Begin_Batch and Commit_Batch writes stay in memory, and the file appears only on commit.
TEST(IniFile, BatchWritesReplaceTheFileOnceAndNothingBeforeCommit) {
  test::TempDir dir;
  const std::string path = dir.File("batch.ini");
  TIniFile ini(path);
  ini.Begin_Batch();
  ini.WriteString("S", "a", "1");
  EXPECT_FALSE(files::Exists(path));
  ASSERT_TRUE(ini.Commit_Batch());
  EXPECT_EQ(TIniFile(path).ReadString("S", "a", ""), "1");
}

// A folder at the profile's path makes the final replace fail. The only entry afterwards is that
// folder, so no temporary was left.
TEST(IniFile, FailedWriteIsReportedAndLeavesNoTemporaryFile) {
  test::TempDir dir;
  const std::string path = dir.File("taken.ini");
  std::filesystem::create_directory(path);  // the rename over it must fail
  TIniFile ini(path);
  EXPECT_FALSE(ini.WriteString("S", "a", "2"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// Hex digits are written upper case whatever case they came in, and a fresh profile reads them
// back as the same bytes. A missing key gives no bytes.
TEST(IniFile, BinaryStreamIsUpperCaseHexAndReadsBack) {
  test::TempDir dir;
  TIniFile ini(dir.File("b.ini"));
  ini.WriteBinaryStream("S", "k", test::Hex("00 AB ff 10"));
  EXPECT_EQ(ini.ReadString("S", "k", ""), "00ABFF10");
  EXPECT_EQ(TIniFile(dir.File("b.ini")).ReadBinaryStream("s", "K"), test::Hex("00 AB FF 10"));
  EXPECT_TRUE(ini.ReadBinaryStream("S", "missing").empty());
}

}  // namespace
}  // namespace belora
