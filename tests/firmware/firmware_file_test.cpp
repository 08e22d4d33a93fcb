/*
 * Tests for firmware image files in two layouts. Pack_Firmware must produce fixed byte sequences
 * for the older layout and for the newer one, which begins with a signature and the 512 marker.
 * Parse_Firmware must read both back into the same image. It must report a status and no images
 * for files that are empty, damaged, cut short or wrongly marked. Choose_Image picks an image by
 * processor and board. Files written to disk are read back, and unreadable paths give file errors.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "firmware/firmware_file.h"
#include "platform/files.h"
#include "tests/test_util.h"

namespace belora::firmware {
namespace {

using test::Hex;

TBytes operator+(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Pads the text with zeros to kSignatureSize, the fixed width of the newer layout's signature
// field.
TBytes Signature(const std::string& text) {
  TBytes s(text.begin(), text.end());
  s.resize(kSignatureSize, 0);
  return s;
}

// One image for processor 8 on board 3, program AA BB, entry 0x00004123 (scrambled 00 00 50 C2).
const TBytes kOldFile = Hex("00000001  00000008 00000010 0000000A  AABB 000050C2 00000008");
// After the signature come the 512 marker, a count, and a directory entry with processor, board,
// offset 0x118 and size 0x0E. The image's 14 bytes are the 2 program bytes followed by three
// 4-byte words.
const TBytes kNewFile = Signature("Tavurek Software Corporation") +
                        Hex("00000200 00000001  00000008 00000003 00000118 0000000E") +
                        Hex("AABB 000050C2 00000003 00000008");

// Parsing either fixture gives the same image, except that the older layout has no board and so
// reads board 0.
TEST(FirmwareFile, BothLayoutsByteForByte) {
  const std::vector<TPackImage> one = {{8, 3, 0x4123, Hex("AABB")}};
  EXPECT_EQ(Pack_Firmware(one, TFileLayout::flOld), kOldFile);
  EXPECT_EQ(Pack_Firmware(one, TFileLayout::flNew), kNewFile);

  for (const TBytes* file : {&kOldFile, &kNewFile}) {
    const TFirmwareFile f = Parse_Firmware(*file);
    ASSERT_TRUE(f.Ok()) << f.Detail;
    ASSERT_EQ(f.Images.size(), 1u);
    const TCPUBinFile& i = f.Images[0].Image;
    EXPECT_EQ(i.File_CPUType, 8);
    EXPECT_EQ(i.FileData, Hex("AABB"));
    EXPECT_EQ(i.FileSize, 2u);
    EXPECT_EQ(i.App_Entry_Address, 0x4123u);
    EXPECT_EQ(i.File_PCBType, file == &kNewFile ? 3u : 0u);
  }
  EXPECT_EQ(Parse_Firmware(kOldFile).Layout, TFileLayout::flOld);
  EXPECT_EQ(Parse_Firmware(kNewFile).Layout, TFileLayout::flNew);
}

TEST(FirmwareFile, SignatureIgnoresBlanksAndCase) {
  TBytes spaced = kNewFile;
  // Upper case, lower case, tabs, CR and LF are mixed in, and the rest of the signature field is
  // spaces.
  const std::string text = "  TAVUREK\tsoftware\r\n CorPoration";
  std::fill(spaced.begin(), spaced.begin() + kSignatureSize, ' ');
  std::copy(text.begin(), text.end(), spaced.begin());
  EXPECT_TRUE(Has_Signature(spaced));
  EXPECT_TRUE(Parse_Firmware(spaced).Ok());
  TBytes other = kNewFile;
  other[0] = 'S';  // "Savurek": read as the older layout, whose count is then absurd
  EXPECT_FALSE(Has_Signature(other));
  EXPECT_EQ(Parse_Firmware(other).Status, TFileStatus::fsDamaged);
}

TEST(FirmwareFile, MarkerOtherThan512GivesNoImage) {
  TBytes f = kNewFile;
  // The marker is the big-endian word right after the signature, so these two bytes make it 0x1FF
  // = 511.
  f[kSignatureSize + 2] = 0x01;
  f[kSignatureSize + 3] = 0xFF;  // 511
  const TFirmwareFile r = Parse_Firmware(f);
  EXPECT_EQ(r.Status, TFileStatus::fsBadMarker);
  EXPECT_TRUE(r.Images.empty());
  // A bad marker is a content status, not a file error, unlike a missing file.
  EXPECT_FALSE(r.File_Error());
}

TEST(FirmwareFile, DamagedFilesYieldNoImage) {
  struct TCase {
    const char* what;
    TBytes file;
    TFileStatus status;
  };
  // Each damaged case changes the count, size or offset of the older-layout fixture so that it
  // points outside the file or below the image's trailing words.
  const TCase cases[] = {
      {"empty", {}, TFileStatus::fsDamaged},
      {"no images", Hex("00000000"), TFileStatus::fsNoImage},
      {"count beyond the file", Hex("FFFFFFFF 00000008 00000010 0000000A AABB 000050C2 00000008"),
       TFileStatus::fsDamaged},
      {"image past the end", Hex("00000001 00000008 00000010 0000000B AABB 000050C2 00000008"), TFileStatus::fsDamaged},
      {"offset past the end", Hex("00000001 00000008 FFFFFFF0 0000000A AABB 000050C2 00000008"),
       TFileStatus::fsDamaged},
      {"size below the trailer", Hex("00000001 00000008 00000010 00000007 AABB 000050C2 00000008"),
       TFileStatus::fsDamaged},
      {"offset inside the directory", Hex("00000001 00000008 00000004 0000000A AABB 000050C2 00000008"),
       TFileStatus::fsDamaged},
      {"newer layout cut after the signature", Signature(kSignature) + Hex("0000"), TFileStatus::fsDamaged},
      {"newer layout without images", Signature(kSignature) + Hex("00000200 00000000"), TFileStatus::fsNoImage},
  };
  for (const TCase& c : cases) {
    const TFirmwareFile f = Parse_Firmware(c.file);
    EXPECT_EQ(f.Status, c.status) << c.what;
    EXPECT_TRUE(f.Images.empty()) << c.what;
    EXPECT_FALSE(f.Detail.empty()) << c.what;
  }
}

// Every proper prefix of a valid two-image file is refused, down to zero bytes. The loop stops one
// byte short of the whole file.
TEST(FirmwareFile, EveryTruncationIsRefused) {
  const TBytes whole =
      Pack_Firmware({{8, 1, 0x4000, TBytes(300, 0x5A)}, {9, 2, 0x4100, TBytes(40, 0xA5)}}, TFileLayout::flNew);
  ASSERT_TRUE(Parse_Firmware(whole).Ok());
  for (size_t n = 0; n < whole.size(); ++n)
    EXPECT_FALSE(Parse_Firmware(TBytes(whole.begin(), whole.begin() + ptrdiff_t(n))).Ok()) << n << " bytes";
}

// Two processor-8 images are for board 2, and the first one in file order wins. The older layout
// ignores the board, so 8/5 gets the first processor-8 image. The processor-0 image is never
// chosen, even when asking for 0/0.
TEST(FirmwareFile, ChoiceOfTheImage) {
  const std::vector<TPackImage> images = {
      {8, 1, 0x4001, Hex("01")}, {8, 2, 0x4002, Hex("02")}, {8, 2, 0x4003, Hex("03")}, {0, 0, 0x4004, Hex("04")}};
  const TFirmwareFile newer = Parse_Firmware(Pack_Firmware(images, TFileLayout::flNew));
  const TFirmwareFile older = Parse_Firmware(Pack_Firmware(images, TFileLayout::flOld));
  struct TCase {
    const TFirmwareFile* file;
    uint8_t cpu;
    uint32_t pcb;
    uint32_t entry;  // 0: none
  };
  const TCase cases[] = {
      {&newer, 8, 2, 0x4002},                     // the first entry for processor and board
      {&newer, 8, 1, 0x4001}, {&newer, 8, 5, 0},  // no image for that board
      {&older, 8, 5, 0x4001},                     // the older layout does not know boards
      {&older, 9, 1, 0},      {&older, 0, 0, 0},  // an unknown processor never matches
  };
  for (const TCase& c : cases) {
    const TCPUBinFile i = Choose_Image(*c.file, c.cpu, c.pcb);
    EXPECT_EQ(i.App_Entry_Address, c.entry) << int(c.cpu) << "/" << c.pcb;
    // When nothing is chosen, the image comes back with processor 0 and entry 0.
    EXPECT_EQ(i.File_CPUType, c.entry ? c.cpu : 0) << int(c.cpu) << "/" << c.pcb;
  }
}

TEST(FirmwareFile, WrittenAndReadFromDisk) {
  test::TempDir dir;
  const std::string path = dir.File("module.binfirmware");
  std::string why;
  ASSERT_TRUE(Write_Firmware_File(path, {{8, 3, 0x4123, Hex("AABB")}}, TFileLayout::flNew, &why)) << why;
  TBytes on_disk;
  ASSERT_TRUE(files::Read_All(path, on_disk));
  EXPECT_EQ(on_disk, kNewFile);
  EXPECT_EQ(ReadCPUBinFile(path, 8, 3).FileData, Hex("AABB"));

  struct TCase {
    std::string path;
    TFileStatus status;
  };
  // A missing path and a directory give different statuses, and both count as file errors.
  const TCase unreadable[] = {{dir.File("none.bin"), TFileStatus::fsMissing}, {dir.Path(), TFileStatus::fsNotRegular}};
  for (const TCase& c : unreadable) {
    const TFirmwareFile f = Load_Firmware(c.path);
    EXPECT_EQ(f.Status, c.status) << c.path;
    EXPECT_TRUE(f.File_Error()) << c.path;
  }
}

}  // namespace
}  // namespace belora::firmware
