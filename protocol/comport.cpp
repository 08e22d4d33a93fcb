#include "protocol/comport.h"

namespace belora {
namespace {
constexpr int kRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                          19200, 38400, 56000, 57600, 115200, 128000, 256000};
constexpr int kDefaultIndex = 12;  // 115200
}  // namespace

int TComPort::To_Baudrate(int Baud) {
  for (int i = 0; i < int(std::size(kRates)); ++i)
    if (kRates[i] == Baud) return i;
  return kDefaultIndex;
}

int TComPort::From_Baudrate_Index(int Index) {
  return (Index >= 0 && Index < int(std::size(kRates))) ? kRates[Index] : kRates[kDefaultIndex];
}

std::string TComPort::Device_Path(const std::string& Port_Name) {
#ifdef _WIN32
  // Windows opens "COM3" and "\\.\COM12" as written; there is no /dev/ to look under.
  return Port_Name;
#else
  if (Port_Name.find('/') != std::string::npos) return Port_Name;
  const std::string windows_prefix = "\\\\.\\";
  return "/dev/" + (Port_Name.starts_with(windows_prefix) ? Port_Name.substr(windows_prefix.size()) : Port_Name);
#endif
}

bool TComPort::Set_Port(const std::string& Port_Name, int Baud) {
  if (Port_Name.empty()) return false;
  FPort_Name = Port_Name;
  FBaud_Index = To_Baudrate(Baud);
  return true;
}

bool TComPort::Open() {
  FPort.Close();
  return FPort.Open(Device_Path(FPort_Name), Baud()) && FPort.Clear_Buffers();
}

size_t TComPort::Write_Frame(const TBytes& Frame) { return FPort.Is_Open() ? FPort.Write(Frame) : 0; }

size_t TComPort::Take(TOrvMemoryStream& Into) {
  constexpr size_t kChunk = 4096;
  size_t total = 0;
  // A short read took all there was; an empty one is also how a hang-up shows.
  while (FPort.Is_Open()) {
    const TBytes got = FPort.Read(kChunk);
    Into.Append(got);
    total += got.size();
    if (got.size() < kChunk) break;
  }
  return total;
}

}  // namespace belora
