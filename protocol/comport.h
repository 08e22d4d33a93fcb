// The channel's serial line: port name and table baud rate, opened for one exchange at a time.
#pragma once
#include <string>

#include "platform/serial_port.h"
#include "protocol/transport.h"

namespace belora {

class TComPort : public TTransport {
 public:
  // The 15 rates of the controllers' table; anything else is 115200.
  static int To_Baudrate(int Baud);         // rate -> index 0..14
  static int From_Baudrate_Index(int Index);  // index -> rate
  static bool Supported_Rate(int Baud) { return From_Baudrate_Index(To_Baudrate(Baud)) == Baud; }

  // Linux names are used as given; a bare name such as "ttyUSB0" or "COM3" (also written
  // "\\.\COM3") is looked up under /dev/. On Windows every name is used as given.
  static std::string Device_Path(const std::string& Port_Name);

  bool Set_Port(const std::string& Port_Name, int Baud);
  bool Open();
  void Close() { FPort.Close(); }
  bool Is_Open() const { return FPort.Is_Open(); }
  bool Clear_Buffers() { return FPort.Clear_Buffers(); }

  const std::string& Port_Name() const { return FPort_Name; }
  int Baud_Index() const { return FBaud_Index; }
  int Baud() const { return From_Baudrate_Index(FBaud_Index); }
  int Last_Error() const { return FPort.Last_Error(); }

  size_t Write_Frame(const TBytes& Frame) override;
  void Wait_Data(int Timeout_Ms, int Wake_Fd) override { FPort.Wait_Readable(Timeout_Ms, Wake_Fd); }
  size_t Take(TOrvMemoryStream& Into) override;
  bool Link_Up() override { return FPort.Is_Open() && !FPort.Peer_Gone(); }
  int64_t Transfer_Ms(uint64_t Bytes) const override { return Line_Transfer_Ms(Bytes, Baud()); }

 private:
  TSerialPort FPort;
  std::string FPort_Name = "COM1";
  int FBaud_Index = 12;
};

}  // namespace belora
