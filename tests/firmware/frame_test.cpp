/*
 * Tests for the boot frame codec. ToPack builds requests with big-endian length, sectors and
 * address, the low byte of the offset from 0x4000, the data, an 8-bit sum and an 02 end byte.
 * FromPack takes only replies whose little-endian length, sum, start byte and end byte all check
 * out. The processor tables are checked as two mappings: addresses to sectors, and processor
 * numbers to codes. Device information is decoded field by field, depending on the version it
 * reports.
 */
#include <gtest/gtest.h>

#include "firmware/boot_frame.h"
#include "tests/test_util.h"

namespace belora::firmware {
namespace {

using test::Hex;

TBytes Repeat(uint8_t b, size_t n) { return TBytes(n, b); }
TBytes operator+(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(BootFrame, DeviceInfoRequestAtAddressZeroWithoutProcessor) {
  // Processor 0 has no sector map, so both sector fields are FFFF. The length is 16 + 128 = 144.
  const TBytes frame = ToPack(0, bcDeviceInfo, 0, Repeat(0xFF, 128));
  ASSERT_EQ(frame.size(), 144u);
  // 128 x FF sum to 0x7F80.
  EXPECT_EQ(frame, Hex("01 0090 06 FFFF FFFF 00000000 0000") + Repeat(0xFF, 128) + Hex("80 02"));
}

TEST(BootFrame, BlockRequestNamesItsSectorsAndAddress) {
  // Processor 108 at 0x4010: sector 4 for both ends; offset 12 holds (0x4010 - 0x4000) mod 256.
  const TBytes data = Repeat(0x01, 127) + Hex("02");
  // The sum is 127 × 01 + 02 = 0x81, and offset 12 holds 0x4010 - 0x4000 = 0x10.
  EXPECT_EQ(ToPack(108, bcWrite, 0x4010, data), Hex("01 0090 02 0004 0004 00004010 0010") + data + Hex("81 02"));
  // Processor 7 at 0x7FFFE: the last sector, and an end past the map.
  EXPECT_EQ(ToPack(7, bcEntry, 0x7FFFE, Hex("00004123")), Hex("01 0014 04 001D FFFF 0007FFFE 00FE 00004123 64 02"));
  // 0xFFFF data bytes plus 16 no longer fit the 16-bit length, so no frame is built.
  EXPECT_TRUE(ToPack(0, bcWrite, 0, Repeat(0, 0xFFFF)).empty());
}

TEST(BootFrame, SectorMapRowsForEachProcessorSet) {
  struct TCase {
    uint8_t cpu;
    int64_t address;
    int sector;
  };
  const TCase cases[] = {
      // 104, 105, 108: 4 KB sectors, then 32 KB ones.
      {104, 0x0000, 0},
      {104, 0x7FFF, 7},
      {104, 0x8000, 8},
      {104, 0xFFFF, 8},
      {104, 0x10000, 9},
      {104, 0x1FFFF, 10},
      {104, 0x20000, -1},
      {105, 0x1000, 1},
      {105, 0x20000, 11},
      {105, 0x3FFFF, 14},
      {105, 0x40000, -1},
      {108, 0x40000, 15},
      {108, 0x77FFF, 21},
      {108, 0x78000, 22},
      {108, 0x7DFFF, 27},
      {108, 0x7E000, -1},
      // 4, 6, 7, 8, 9, 208.
      {4, 0x0000, 0},
      {4, 0xFFFF, 15},
      {4, 0x10000, 16},
      {4, 0x1FFFF, 17},
      {4, 0x20000, -1},
      {6, 0x20000, 18},
      {6, 0x3FFFF, 21},
      {6, 0x40000, -1},
      {7, 0x40000, 22},
      {8, 0x48000, 23},
      {9, 0x7FFFF, 29},
      {208, 0x7FFFF, 29},
      {208, 0x80000, -1},
      {208, 0x5000, 5},
      // Codes without a map, and addresses below the flash.
      {0, 0x4000, -1},
      {1, 0x4000, -1},
      {50, 0x4000, -1},
      {101, 0x4000, -1},
      {104, -1, -1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(CommonClass::AddressToSectorNum(c.cpu, c.address), c.sector)
        << "processor " << int(c.cpu) << " address 0x" << std::hex << c.address;
}

TEST(BootFrame, ProcessorNumbersToCodes) {
  const std::pair<uint32_t, uint8_t> cases[] = {{1761, 1},   {1768, 8},   {1769, 9}, {1760, 0},  {1770, 0},
                                                {1751, 201}, {1759, 209}, {1750, 0}, {2101, 50}, {2109, 58},
                                                {2361, 101}, {2369, 109}, {2360, 0}, {0, 0},     {0xFFFFFFFF, 0}};
  for (const auto& [number, code] : cases) EXPECT_EQ(CommonClass::GetCPUType(number), code) << number;
  int valid = 0;
  for (int c = 0; c < 256; ++c) valid += CommonClass::isValidCPUType(uint8_t(c));
  // 36 is four runs of nine, the size of each number range mapped above.
  EXPECT_EQ(valid, 36);
}

// A reply: little-endian length and address, checksum of the data, end byte.
TBytes Reply(uint8_t command, const std::string& address_le, const TBytes& data) {
  uint8_t sum = 0;
  for (uint8_t b : data) sum = uint8_t(sum + b);
  const size_t l = data.size() + 16;
  return TBytes{0x01, uint8_t(l), uint8_t(l >> 8), command} + Hex("0400 0500") + Hex(address_le) + Hex("AAAA") + data +
         TBytes{sum, 0x02};
}

TEST(BootFrame, FromPackTakesValidRepliesOnly) {
  const TBytes echo = Repeat(0x11, 127) + Hex("22");
  // 10400000 read little-endian is address 0x4010.
  TBytes good = Reply(2, "10400000", echo);
  TIAPData d;
  ASSERT_TRUE(FromPack(d, good));
  EXPECT_EQ(d.Command, 2);
  EXPECT_EQ(d.StartSecNum, 4);
  EXPECT_EQ(d.EndSecNum, 5);
  EXPECT_EQ(d.Address, 0x4010);
  EXPECT_EQ(d.DataSize, 128);
  EXPECT_EQ(d.Data, echo);
  // Bytes after the announced length are not part of the reply.
  ASSERT_TRUE(FromPack(d, good + Hex("FFFF")));
  EXPECT_EQ(d.Data, echo);
  ASSERT_TRUE(FromPack(d, Reply(5, "00000000", {})));
  EXPECT_EQ(d.Command, 5);
  EXPECT_TRUE(d.Data.empty());

  struct TCase {
    const char* what;
    TBytes packet;
  };
  TBytes bad_end = good, bad_sum = good, bad_start = good;
  bad_end.back() = 0x03;
  bad_sum[good.size() - 2] = uint8_t(bad_sum[good.size() - 2] + 1);
  bad_start[0] = 0x02;
  TBytes beyond = good;
  beyond[1] = uint8_t(good.size() + 1);  // one byte more than came
  const TCase refused[] = {
      {"bad end byte", bad_end},
      {"checksum off by one", bad_sum},
      {"length beyond the packet", beyond},
      {"first byte not 01", bad_start},
      {"15 bytes", TBytes(good.begin(), good.begin() + 15)},
      {"empty", {}},
      {"length 0", Hex("01 0000 02 0000 0000 00000000 0000 00 02")},
      {"length 15", Hex("01 0F00 02 0000 0000 00000000 0002 00 02")},
  };
  for (const TCase& c : refused) {
    // Each refused reply must reset Command from 99 to 0.
    d.Command = 99;
    EXPECT_FALSE(FromPack(d, c.packet)) << c.what;
    EXPECT_EQ(d.Command, 0) << c.what << ": a refused reply leaves nothing behind";
  }
}

// The version word splits into nibbles below the major number: 0x312 is 3.1.2 and 0x2A0 is 2.10.0.
// The boot date 20230515 is shown as day/month/year. Whether the date and board are read depends
// on the version.
TEST(BootFrame, DeviceInformationAndItsTexts) {
  struct TCase {
    const char* data;
    uint8_t cpu;
    const char* name;
    const char* version;
    const char* date;
    uint8_t pcb;
  };
  const TCase cases[] = {
      // 1768, 0x312, 20230515, board 7
      {"E8060000 12030000 73B13401 07000000", 8, "1768", "3.1.2", "15/05/2023", 7},
      // Version 0x2A0: a boot date but no board.
      {"E8060000 A0020000 73B13401 07000000", 8, "1768", "2.10.0", "15/05/2023", 0},
      // Version 0x1FF: neither.
      {"E8060000 FF010000 73B13401", 8, "1768", "1.15.15", "", 0},
      // Only the processor: version 1.0.0.
      {"35080000", 50, "2101", "1.0.0", "", 0},
      // A version word cut short counts as absent.
      {"39090000 1203", 101, "2361", "1.0.0", "", 0},
      {"", 0, "0", "1.0.0", "", 0},
  };
  for (const TCase& c : cases) {
    const TBootDeviceInfo i = Decode_Device_Info(Hex(c.data));
    EXPECT_EQ(i.CPU_Type, c.cpu) << c.data;
    EXPECT_EQ(i.CPU_Name, c.name) << c.data;
    EXPECT_EQ(i.VersionStr, c.version) << c.data;
    EXPECT_EQ(i.Boot_TimeStr, c.date) << c.data;
    EXPECT_EQ(i.PCB_Model, c.pcb) << c.data;
  }
  EXPECT_EQ(Version_Text(0x312), "3.1.2");
  EXPECT_EQ(Version_Text(256), "1.0.0");
  EXPECT_EQ(Boot_Time_Text(20230515), "15/05/2023");
  EXPECT_EQ(Boot_Time_Text(0), "");
}

}  // namespace
}  // namespace belora::firmware
