/*
 * Checks how the controller list is saved to and loaded from its ini file. Dosyaya_Kaydet writes
 * each TCihaz_Listesi entry as numbered Cihaz/IP/Port keys in the Cihazlar section.
 * Cihazlari_Dosyadan_Yukle reads those keys back and replaces whatever the list held. Both return
 * a TDosya_Sonucu, which tests true on success and carries the file path and, on failure, a
 * reason. Each test works inside its own TempDir.
 */
#include "app/core/controller_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/inifile.h"
#include "tests/test_util.h"

namespace belora::app {
namespace {

TEST(ControllerFile, ValuesAreHexOfHex) {
  test::TempDir dir;
  const std::string path = dir.File("Cihazlar.ini");
  TCihaz_Listesi list;
  TDevicesLib::TDeviceInfo* a = list.Add();
  a->Device_Name = "A";
  a->Socket.Source = "10.0.0.5";
  a->Socket.Port = 5000;
  ASSERT_TRUE(Dosyaya_Kaydet(path, list));
  const TIniFile ini(path);
  // The name "A" is byte 0x41, whose hex text "41" is itself hexed to bytes 0x34 0x31, giving
  // "3431". The port goes the same way: 5000 becomes "5000", then "3335333033303330".
  EXPECT_EQ(ini.ReadString("Cihazlar", "Cihaz1", ""), "3431");
  EXPECT_EQ(ini.ReadString("Cihazlar", "IP1", ""), "33313330324533303245333032453335");
  EXPECT_EQ(ini.ReadString("Cihazlar", "Port1", ""), "3335333033303330");
  // One entry gives exactly three keys, so no count or header key is written beside them.
  EXPECT_EQ(ini.ReadSection("Cihazlar").size(), 3u) << "no other keys";
}

TEST(ControllerFile, ReadingStopsAtTheFirstGapAndBadPortsReadAsZero) {
  test::TempDir dir;
  const std::string path = dir.File("Cihazlar.ini");
  // "Cihaz" 1, 2 and 4: the gap at 3 ends the list. Port2 is "x" (7832 as text hex).
  std::ofstream(path, std::ios::binary) << "[Cihazlar]\r\nCihaz1=3431\r\nIP1=3331\r\nPort1=3335\r\n"
                                           "Cihaz2=3432\r\nPort2=3738\r\nCihaz4=3434\r\n";
  TCihaz_Listesi list;
  list.Add();
  // The list already holds one entry; after loading, only the file's entries remain.
  Cihazlari_Dosyadan_Yukle(path, list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0]->Device_Name, "A");
  EXPECT_EQ(list[0]->Socket.Source, "1");
  // Port1 "3335" decodes to the text "35", then to "5", then to the number 5.
  EXPECT_EQ(list[0]->Socket.Port, 5);
  EXPECT_EQ(list[1]->Device_Name, "B");
  EXPECT_EQ(list[1]->Socket.Source, "");
  // "3738" decodes to "x", which is not a number, so the port reads as 0; IP2 is absent, so the
  // source stays empty.
  EXPECT_EQ(list[1]->Socket.Port, 0);
}

TEST(ControllerFile, RewritingDropsControllersThatAreGoneAndRoundTripsTurkishNames) {
  test::TempDir dir;
  const std::string path = dir.File("Cihazlar.ini");
  TCihaz_Listesi list;
  for (const char* name : {"Bahçe Zili", "Spor Salonu", "Atölye"}) {
    auto* c = list.Add();
    c->Device_Name = name;
    c->Socket.Source = "192.168.1.20";
    c->Socket.Port = 5001;
  }
  ASSERT_TRUE(Dosyaya_Kaydet(path, list));
  // Removing the middle entry and saving again must leave no Cihaz3 from the first save, so each
  // save rewrites the numbering from 1.
  list.Delete(1);
  ASSERT_TRUE(Dosyaya_Kaydet(path, list));
  TCihaz_Listesi back;
  Cihazlari_Dosyadan_Yukle(path, back);
  ASSERT_EQ(back.Count(), 2);
  // Atölye moved from the third key pair to the second, and its non-ASCII letters survive the hex
  // round trip.
  EXPECT_EQ(back[1]->Device_Name, "Atölye");
  EXPECT_EQ(back[1]->Socket.Port, 5001);
  EXPECT_FALSE(TIniFile(path).ValueExists("Cihazlar", "Cihaz3"));
}

// A list that is there but cannot be read is not an empty one: the result names the file.
TEST(ControllerFile, AnUnreadableListFailsWithItsPathAndAReason) {
  test::TempDir dir;
  const std::string path = dir.File("Cihazlar.ini");
  // A directory at the file's path exists but cannot be read as a file.
  std::filesystem::create_directory(path);
  TCihaz_Listesi list;
  list.Add();
  const TDosya_Sonucu read = Cihazlari_Dosyadan_Yukle(path, list);
  EXPECT_FALSE(read);
  EXPECT_EQ(read.Dosya, path);
  EXPECT_FALSE(read.Neden.empty());
  // Even a failed read leaves the list empty rather than keeping its old entry.
  EXPECT_EQ(list.Count(), 0);
  const TDosya_Sonucu missing = Cihazlari_Dosyadan_Yukle(dir.File("yok.ini"), list);
  // A file that is not there counts as success; it still reports which path was tried.
  EXPECT_TRUE(missing) << missing.Neden;
  EXPECT_EQ(missing.Dosya, dir.File("yok.ini"));
}

#ifndef _WIN32  // the full disk is a file size limit (setrlimit)
TEST(ControllerFile, AFailedSaveKeepsTheOldFile) {
  test::TempDir dir;
  const std::string path = dir.File("Cihazlar.ini");
  TCihaz_Listesi list;
  list.Add()->Device_Name = "A";
  ASSERT_TRUE(Dosyaya_Kaydet(path, list));
  TBytes before;
  ASSERT_TRUE(files::Read_All(path, before));
  // A hundred more entries make the new file far larger than the old one.
  for (int i = 0; i < 100; ++i) list.Add()->Device_Name = "Zil " + std::to_string(i);
  TDosya_Sonucu saved = TDosya_Sonucu::Basarili();
  // The limit is the old size plus 10 bytes, so the larger new contents cannot be written in full.
  test::With_File_Size_Limit(before.size() + 10, [&] { saved = Dosyaya_Kaydet(path, list); });
  EXPECT_FALSE(saved);
  EXPECT_EQ(saved.Dosya, path);
  EXPECT_FALSE(saved.Neden.empty());
  TBytes after;
  ASSERT_TRUE(files::Read_All(path, after));
  // The failed save leaves the old file byte for byte as it was.
  EXPECT_EQ(before, after);
}
#endif

}  // namespace
}  // namespace belora::app
