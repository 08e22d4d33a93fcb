// The bootloader's UDP frames: requests built big-endian, replies read little-endian,
// the processor codes and flash sectors the requests name, and the device information
// a command-6 reply carries.
#pragma once
#include <cstdint>
#include <string>

#include "support/types.h"

namespace belora::firmware {

enum TBootCommand : uint8_t {
  bcStart = 1,       // start of the update
  bcWrite = 2,       // one 128-byte block, echoed back
  bcEntry = 4,       // the application entry address
  bcEnd = 5,         // end of the update
  bcDeviceInfo = 6,  // processor, version, boot date, board
  bcSetMAM = 7,      // memory speed value, never answered
};

inline constexpr size_t kBlockSize = 128;
inline constexpr int64_t kImageAddress = 0x4000;
// Frame overhead: 14 header bytes, checksum and end byte.
inline constexpr size_t kFrameOverhead = 16;

// One decoded reply.
struct TIAPData {
  int32_t Command = 0;
  int32_t StartSecNum = 0;
  int32_t EndSecNum = 0;
  int32_t Address = 0;
  TBytes Data;
  int32_t DataSize = 0;
};

class CommonClass {
 public:
  // Processor number as the bootloader reports it (1768, ...) to its code; 0 when unknown.
  static uint8_t GetCPUType(uint32_t Processor_Number);
  static bool isValidCPUType(uint8_t CPU_Type);
  // Flash sector of an address for a processor code; -1 when none holds it.
  static int AddressToSectorNum(uint8_t CPU_Type, int64_t Address);
};

// The request frame; empty when the data does not fit the 16-bit length.
TBytes ToPack(uint8_t CPU_Type, uint8_t Command, int64_t Address, const TBytes& Data);
// A reply frame; false (and IAPData cleared) for anything that is not a whole, valid frame.
bool FromPack(TIAPData& IAPData, const TBytes& PackData);

struct TBootDeviceInfo {
  uint32_t Device_Id = 0;
  uint8_t CPU_Type = 0;
  uint32_t Version = 0;
  uint32_t Boot_Time = 0;  // YYYYMMDD as a decimal number, 0 = none
  uint8_t PCB_Model = 0;
  std::string CPU_Name;
  std::string VersionStr;
  std::string Boot_TimeStr;
};

// The information in the data of a command-6 reply (little-endian words).
TBootDeviceInfo Decode_Device_Info(const TBytes& Data);
// The bytes the fields of that data need: the processor always, a version once one has
// begun, the boot date from version 2, the board from version 3. Data shorter than this
// is not device information.
size_t Device_Info_Size(const TBytes& Data);
// 0x312 -> "3.1.2"
std::string Version_Text(uint32_t Version);
// 20230515 -> "15/05/2023"; "" for 0
std::string Boot_Time_Text(uint32_t Boot_Time);

}  // namespace belora::firmware
