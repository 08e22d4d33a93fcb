// Feeds arbitrary bytes to the firmware file reader. Every image it hands out must lie
// inside the file after the directory, and its program must be the file's bytes there;
// choosing an image must never pick one the file does not hold.
#include <algorithm>
#include <cstdlib>

#include "firmware/firmware_file.h"

using namespace belora;
using namespace belora::firmware;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TBytes file(data, data + size);
  const TFirmwareFile f = Parse_Firmware(file);
  if (!f.Ok()) {
    if (!f.Images.empty() || f.Detail.empty()) std::abort();
    return 0;
  }
  if (f.Images.empty()) std::abort();
  const size_t trailer = f.Layout == TFileLayout::flNew ? 12 : 8;
  for (const TFirmwareImage& i : f.Images) {
    if (uint64_t(i.Offset) + i.Size > size || i.Size < trailer) std::abort();
    if (i.Image.FileSize != i.Size - trailer || i.Image.FileData.size() != i.Image.FileSize) std::abort();
    if (!std::equal(i.Image.FileData.begin(), i.Image.FileData.end(), file.begin() + i.Offset)) std::abort();
  }
  const TFirmwareImage& first = f.Images.front();
  const TCPUBinFile chosen = Choose_Image(f, uint8_t(first.CPU), first.PCB);
  if (chosen.File_CPUType != 0 && chosen.FileData.size() > size) std::abort();
  return 0;
}
