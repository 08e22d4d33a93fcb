// Feeds arbitrary datagrams to the bootloader reply reader. A taken reply must lie inside
// the datagram, carry its announced length and end byte, and its data must sum to the
// checksum byte; a refused one leaves nothing behind. The device information read from any
// reply data must stay in range, and it is whole only when every field its version names came.
#include <cstdlib>

#include "firmware/boot_frame.h"
#include "support/istr.h"

using namespace belora;
using namespace belora::firmware;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TBytes packet(data, data + size);
  TIAPData d;
  if (!FromPack(d, packet)) {
    if (d.Command != 0 || !d.Data.empty() || d.DataSize != 0) std::abort();
    return 0;
  }
  const size_t length = size_t(d.DataSize) + kFrameOverhead;
  if (d.DataSize < 0 || length > size || d.Data.size() != size_t(d.DataSize)) std::abort();
  if (packet[0] != 0x01 || packet[length - 1] != 0x02 || d.Command != packet[3]) std::abort();
  if (!d.Data.empty() && uint8_t(iCrypto::Checksum(d.Data)) != packet[length - 2]) std::abort();
  // Information is taken only when every field its version announces came whole.
  const size_t needed = Device_Info_Size(d.Data);
  if (needed != 4 && needed != 8 && needed != 12 && needed != 16) std::abort();
  if (d.Data.size() > 4 && needed < 8) std::abort();
  const TBootDeviceInfo i = Decode_Device_Info(d.Data);
  if (d.Data.size() >= needed && i.Version >= 768 && d.Data.size() < 16) std::abort();
  if ((i.CPU_Type != 0) != CommonClass::isValidCPUType(i.CPU_Type)) std::abort();
  if (i.VersionStr.size() > 8 || i.Boot_TimeStr.size() > 10) std::abort();
  return 0;
}
