/*
 * Builds request frames for the bootloader, and checks and decodes its replies, using a table that
 * maps a processor code and a flash address to a sector number. ToPack writes the header, the
 * data, a checksum and an end byte. It names the sectors of the first data byte and of the byte
 * just past the data. FromPack checks the start byte, length, end byte and checksum before it
 * fills a TIAPData. GetCPUType turns the processor number a device reports into the code the table
 * uses, and Decode_Device_Info reads the command-6 reply, whose later words are read only from
 * certain version values on.
 */
#include "firmware/boot_frame.h"

#include <algorithm>
#include <initializer_list>

#include "support/ibytes.h"
#include "support/istr.h"

namespace belora::firmware {
namespace {

// One flash region: the processor codes it applies to, the number of its first sector, its sector
// size and its first and last address.
struct TSectorRow {
  std::initializer_list<uint8_t> Codes;
  int First_Sector;
  int64_t Size, First, Last;
};

constexpr int64_t K = 1024;
// The rows for any one code run in ascending address order, so the search can stop at the first
// row whose Last reaches the address.
const TSectorRow kSectors[] = {
    {{104, 105, 108}, 0, 4 * K, 0x0000, 0x7FFF},
    {{104, 105, 108}, 8, 32 * K, 0x8000, 0xFFFF},
    {{104, 105, 108}, 9, 32 * K, 0x10000, 0x1FFFF},
    {{105, 108}, 11, 32 * K, 0x20000, 0x3FFFF},
    {{108}, 15, 32 * K, 0x40000, 0x77FFF},
    {{108}, 22, 4 * K, 0x78000, 0x7DFFF},
    {{4, 6, 7, 8, 9, 208}, 0, 4 * K, 0x0000, 0xFFFF},
    {{4, 6, 7, 8, 9, 208}, 16, 32 * K, 0x10000, 0x1FFFF},
    {{6, 7, 8, 9, 208}, 18, 32 * K, 0x20000, 0x3FFFF},
    {{7, 8, 9, 208}, 22, 32 * K, 0x40000, 0x7FFFF},
};

// Returns the 4-byte little-endian word at at, or 0 when fewer than 4 bytes remain.
uint32_t Little(const TBytes& b, size_t at) {
  return at + 4 <= b.size() ? uint32_t(iBytes::Veri_Sayisal(b, int64_t(at), 4, true)) : 0;
}

// Pascal's Copy: characters from a 1-based index, cut at the end of the text.
std::string Copy(const std::string& s, size_t index, size_t count) {
  return index - 1 < s.size() ? s.substr(index - 1, count) : std::string();
}

}  // namespace

uint8_t CommonClass::GetCPUType(uint32_t n) {
  // 1768 gives 8; the four ranges map to codes 1-9, 201-209, 50-58 and 101-109, which are exactly
  // the codes isValidCPUType accepts.
  if (n >= 1761 && n <= 1769) return uint8_t(n - 1760);
  if (n >= 1751 && n <= 1759) return uint8_t(n - 1751 + 201);
  if (n >= 2101 && n <= 2109) return uint8_t(n - 2101 + 50);
  if (n >= 2361 && n <= 2369) return uint8_t(n - 2361 + 101);
  return 0;
}

bool CommonClass::isValidCPUType(uint8_t c) {
  return (c >= 1 && c <= 9) || (c >= 201 && c <= 209) || (c >= 50 && c <= 58) || (c >= 101 && c <= 109);
}

int CommonClass::AddressToSectorNum(uint8_t CPU_Type, int64_t Address) {
  for (const TSectorRow& row : kSectors) {
    if (std::find(row.Codes.begin(), row.Codes.end(), CPU_Type) == row.Codes.end() || row.Last < Address) continue;
    if (Address < row.First) return -1;
    // For code 108, address 0x50000 skips the first four rows and falls in the row starting at
    // 0x40000 with sector 15, giving 15 + 0x10000/0x8000 = 17.
    return row.First_Sector + int((Address - row.First) / row.Size);
  }
  return -1;
}

TBytes ToPack(uint8_t CPU_Type, uint8_t Command, int64_t Address, const TBytes& Data) {
  // The 14 header bytes are 0x01, length (2), command, start sector (2), end sector (2), address
  // (4) and offset (2); the data, checksum and 0x02 follow.
  const size_t length = Data.size() + kFrameOverhead;
  if (length > 0xFFFF) return {};
  TBytes f;
  f.reserve(length);
  f.push_back(0x01);
  iBytes::AddBytes(f, iBytes::Sayisal_Veri(int64_t(length), 2));
  f.push_back(Command);
  iBytes::AddBytes(f, iBytes::Sayisal_Veri(CommonClass::AddressToSectorNum(CPU_Type, Address), 2));
  iBytes::AddBytes(f,
                   iBytes::Sayisal_Veri(CommonClass::AddressToSectorNum(CPU_Type, Address + int64_t(Data.size())), 2));
  iBytes::AddBytes(f, iBytes::Sayisal_Veri(Address, 4));
  // Truncating remainder, as the bootloader expects for addresses below the image.
  iBytes::AddBytes(f, iBytes::Sayisal_Veri((Address - kImageAddress) % 256, 2));
  iBytes::AddBytes(f, Data);
  // Only the data is checksummed, not the header.
  f.push_back(uint8_t(iCrypto::Checksum(Data)));
  f.push_back(0x02);
  return f;
}

bool FromPack(TIAPData& IAPData, const TBytes& PackData) {
  IAPData = {};
  if (PackData.size() < kFrameOverhead || PackData[0] != 0x01) return false;
  // The reply's length is read little-endian, unlike the request's.
  const size_t length = size_t(iBytes::Veri_Sayisal(PackData, 1, 2, true));
  // A length below the frame's own overhead would put the end byte inside the header.
  if (length < kFrameOverhead || length > PackData.size() || PackData[length - 1] != 0x02) return false;
  TIAPData d;
  d.Command = PackData[3];
  d.StartSecNum = int32_t(iBytes::Veri_Sayisal(PackData, 4, 2, true));
  d.EndSecNum = int32_t(iBytes::Veri_Sayisal(PackData, 6, 2, true));
  d.Address = int32_t(uint32_t(iBytes::Veri_Sayisal(PackData, 8, 4, true)));
  d.DataSize = int32_t(length - kFrameOverhead);
  d.Data.assign(PackData.begin() + 14, PackData.begin() + 14 + d.DataSize);
  // A reply without data has no checksum to compare.
  if (d.DataSize > 0 && PackData[length - 2] != uint8_t(iCrypto::Checksum(d.Data))) return false;
  IAPData = std::move(d);
  return true;
}

TBootDeviceInfo Decode_Device_Info(const TBytes& Data) {
  TBootDeviceInfo i;
  const uint32_t processor = Little(Data, 0);
  i.CPU_Type = CommonClass::GetCPUType(processor);
  i.CPU_Name = std::to_string(processor);
  // Older bootloaders send fewer words; a word counts only when all four bytes came.
  i.Version = Data.size() >= 8 ? Little(Data, 4) : 256;
  i.Boot_Time = i.Version >= 512 && Data.size() >= 12 ? Little(Data, 8) : 0;
  i.PCB_Model = uint8_t(i.Version >= 768 && Data.size() >= 16 ? Little(Data, 12) : 0);
  i.VersionStr = Version_Text(i.Version);
  i.Boot_TimeStr = Boot_Time_Text(i.Boot_Time);
  return i;
}

size_t Device_Info_Size(const TBytes& Data) {
  if (Data.size() <= 4) return 4;
  const uint32_t version = Little(Data, 4);
  // 0x312 is 786, at least 768, so 16 bytes are needed; with 5 to 7 bytes the version reads as 0
  // and 8 bytes are needed.
  return version >= 768 ? 16 : version >= 512 ? 12 : 8;
}

std::string Version_Text(uint32_t v) {
  // Each nibble becomes one number from 0 to 15, so 0x10A gives "1.0.10".
  return std::to_string((v >> 8) & 15) + "." + std::to_string((v >> 4) & 15) + "." + std::to_string(v & 15);
}

std::string Boot_Time_Text(uint32_t t) {
  if (t == 0) return "";
  const std::string s = std::to_string(t);
  // Takes characters 7-8, 5-6 and 1-4 of the decimal number, so a number shorter than 8 digits
  // yields shorter or empty pieces.
  return Copy(s, 7, 2) + "/" + Copy(s, 5, 2) + "/" + Copy(s, 1, 4);
}

}  // namespace belora::firmware
