// Firmware files (".bin", ".binfirmware") in both layouts: the reader, which checks every
// count, offset and size against the file before taking a byte, the choice of the image
// for a processor and board, and the packer that writes either layout.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/types.h"

namespace belora::firmware {

// One image as the bootloader run uses it.
struct TCPUBinFile {
  uint8_t File_CPUType = 0;  // from the image's trailer; 0 = no image
  uint32_t File_PCBType = 0;
  uint32_t App_Entry_Address = 0;
  uint32_t FileSize = 0;
  TBytes FileData;
};

enum class TFileLayout : uint8_t {
  flOld,  // directory of processor, offset, size
  flNew,  // signature, marker 512, directory that also names the board
};

// A directory entry with the image it points to.
struct TFirmwareImage {
  uint32_t CPU = 0;  // processor code in the directory
  uint32_t PCB = 0;  // board model in the directory (newer layout; else 0)
  uint32_t Offset = 0;
  uint32_t Size = 0;  // with the trailer
  TCPUBinFile Image;
};

enum class TFileStatus : uint8_t {
  fsOk,
  fsMissing,     // no such file
  fsNotRegular,  // a folder, device or pipe
  fsTooLarge,
  fsUnreadable,
  fsDamaged,    // a count, offset or size does not fit the file
  fsBadMarker,  // signature recognised, layout marker not 512
  fsNoImage,    // no images at all, or none for the device
};

struct TFirmwareFile {
  TFileStatus Status = TFileStatus::fsOk;
  std::string Detail;  // what is wrong, for the operator; empty when Ok
  TFileLayout Layout = TFileLayout::flOld;
  std::vector<TFirmwareImage> Images;
  bool Ok() const { return Status == TFileStatus::fsOk; }
  // Whether some image has program bytes to write.
  bool Has_Program() const;
  // A file that cannot be read at all, as against one that has no image to offer.
  bool File_Error() const;
};

inline constexpr uint32_t kLayoutMarker = 512;
inline constexpr size_t kSignatureSize = 256;
inline constexpr const char* kSignature = "Tavurek Software Corporation";
inline constexpr size_t kMaxFirmwareFile = 64u << 20;

// 4 bytes at Poz, big-endian; with Decode each byte is first unscrambled. 0 past the end.
uint32_t Get_UInt32(const TBytes& B, size_t Poz, bool Decode);
// Whether the first 256 bytes carry the signature (blanks and case ignored).
bool Has_Signature(const TBytes& File);

// Every directory entry with its image; Status fsNoImage for an empty directory.
TFirmwareFile Parse_Firmware(const TBytes& File);
TFirmwareFile Load_Firmware(const std::string& Path);

// The first image for this processor code (and, in the newer layout, this board model);
// an image with File_CPUType 0 when there is none. Only valid processor codes match.
TCPUBinFile Choose_Image(const TFirmwareFile& File, uint8_t CPU_Modeli, uint32_t PCB_Model);
TCPUBinFile ReadCPUBinFile(const std::string& BinFileName, uint8_t CPU_Modeli, uint32_t PCB_Model);

// What the packer writes for one image.
struct TPackImage {
  uint32_t CPU = 0;
  uint32_t PCB = 0;  // newer layout only
  uint32_t Entry = 0;
  TBytes Program;
};
// The images in order right after the directory; the entry address stored scrambled.
TBytes Pack_Firmware(const std::vector<TPackImage>& Images, TFileLayout Layout,
                     const std::string& Signature = kSignature);
bool Write_Firmware_File(const std::string& Path, const std::vector<TPackImage>& Images, TFileLayout Layout,
                         std::string* Error = nullptr);

}  // namespace belora::firmware
