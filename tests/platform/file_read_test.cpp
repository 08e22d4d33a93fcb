// Capped reads of whole regular files, and profiles read from memory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "platform/files.h"
#include "platform/inifile.h"
#include "tests/test_util.h"

namespace belora {
namespace {

using files::TReadResult;

// Read_Regular with a 10-byte cap. Exactly 10 bytes is read, and 11 is TooLarge. A missing path,
// one under a missing folder and one under a regular file are all Missing. Folders, FIFOs and
// devices are NotRegular.
TEST(ReadRegular, WhatIsReadAndWhatIsRefused) {
  test::TempDir dir;
  ASSERT_TRUE(files::Write_Atomic(dir.File("on"), TBytes(10, 'a')));
  ASSERT_TRUE(files::Write_Atomic(dir.File("on-bir"), TBytes(11, 'a')));
  ASSERT_TRUE(files::Write_Atomic(dir.File("bos"), {}));
  std::filesystem::create_directory(dir.File("klasor"));
  struct Case {
    std::string path;
    TReadResult result;
    size_t size;
  };
  std::vector<Case> cases = {
      {dir.File("on"), TReadResult::Ok, 10},
      {dir.File("bos"), TReadResult::Ok, 0},
      {dir.File("on-bir"), TReadResult::TooLarge, 0},
      {dir.File("yok"), TReadResult::Missing, 0},
      {dir.File("yok/alt"), TReadResult::Missing, 0},
      {dir.File("on/alt"), TReadResult::Missing, 0},
      {dir.File("klasor"), TReadResult::NotRegular, 0},
  };
#ifdef _WIN32
  // Windows has no FIFOs; its null device stands for the devices.
  cases.push_back({"NUL", TReadResult::NotRegular, 0});
#else
  ASSERT_EQ(::mkfifo(dir.File("boru").c_str(), 0600), 0);  // no writer: a blocking open would hang
  cases.push_back({dir.File("boru"), TReadResult::NotRegular, 0});
  // /dev/zero never ends, so it must be refused by its type rather than read.
  cases.push_back({"/dev/zero", TReadResult::NotRegular, 0});
#endif
  for (const auto& c : cases) {
    // out starts non-empty, so each check shows it was replaced by the content or emptied on
    // refusal.
    TBytes out{1, 2, 3};
    EXPECT_EQ(files::Read_Regular(c.path, 10, out), c.result) << c.path;
    EXPECT_EQ(out.size(), c.size) << c.path;
  }
}

// The text mixes CRLF, LF and a lone CR, and has a comment and a section name with byte FE, which
// Windows-1254 reads as ş. A profile built from bytes reads the same as one loaded from a file and
// matches sections and keys case-insensitively. It creates its named file only on the first write.
TEST(IniFromBytes, ReadsLikeTheFileAndWritesToItsName) {
  test::TempDir dir;
  const std::string text = "; not\r\n[Genel]\r\nZaman=7000\r\n[Ka\xFE]\nad = \"x\"\r";
  const TBytes raw(text.begin(), text.end());
  ASSERT_TRUE(files::Write_Atomic(dir.File("a.ini"), raw));
  const TIniFile from_file(dir.File("a.ini"));
  TIniFile from_bytes(dir.File("b.ini"), raw);
  EXPECT_EQ(from_bytes.ToBytes(), from_file.ToBytes());
  EXPECT_EQ(from_bytes.ReadInteger("genel", "zaman", 0), 7000);
  EXPECT_EQ(from_bytes.ReadString("Kaş", "AD", ""), "x");
  EXPECT_FALSE(files::Exists(dir.File("b.ini")));
  ASSERT_TRUE(from_bytes.WriteInteger("Genel", "Zaman", 8000));
  EXPECT_EQ(TIniFile(dir.File("b.ini")).ReadInteger("Genel", "Zaman", 0), 8000);
}

}  // namespace
}  // namespace belora
