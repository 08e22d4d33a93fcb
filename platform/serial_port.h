// A serial line opened raw: 8 data bits, 1 stop bit, no parity, no flow control,
// at any rate of the controllers' baud table (standard or not).
#pragma once
#include <cstdint>
#include <string>

#include "platform/bytes.h"

namespace belora {

// Sets the line speed of an open terminal; rates without a B-constant go through
// the kernel's arbitrary-rate interface. On a pseudo-terminal, which has no real
// line speed, a rate the kernel refuses is accepted as it is.
// Returns false with errno set on failure.
bool Set_Serial_Baud(int fd, int baud);
// The output rate the terminal is set to, or -1 with errno set.
int Serial_Baud(int fd);

// A terminal's whole line setting as the kernel keeps it (rates without a B-constant
// included), so a port can be left as it was found.
struct TLine_Settings {
  alignas(8) unsigned char raw[64] = {};
  bool valid = false;
};
bool Get_Line_Settings(int fd, TLine_Settings& settings);
bool Set_Line_Settings(int fd, const TLine_Settings& settings);

// Failures come back as false, 0 or an empty array; Last_Error() holds the errno
// value. The kernel keeps the line buffers, so no buffer sizes are set here.
class TSerialPort {
 public:
  TSerialPort() = default;
  ~TSerialPort();
  TSerialPort(const TSerialPort&) = delete;
  TSerialPort& operator=(const TSerialPort&) = delete;

  // device_name: a path such as "/dev/ttyUSB0". Closes a port that is open.
  bool Open(const std::string& device_name, int baud);
  bool Set_Baud(int baud);
  // Lets written bytes leave at the port's rate (for as long as they need), puts back
  // the line setting found at Open and closes.
  void Close();
  bool Is_Open() const { return fd_ >= 0; }

  // Drops unread input and unsent output.
  bool Clear_Buffers();
  size_t Available() const;
  // True when a Read has something to say: data, or a hang-up (see Peer_Gone).
  // A signal of wake_fd (a TWake_Event's descriptor) ends the wait early with false.
  bool Wait_Readable(int timeout_ms, int wake_fd = -1);
  TBytes Read(size_t max = 4096);
  // Returns how many bytes went out; gives up when the line takes nothing for
  // stall_timeout_ms.
  size_t Write(const TBytes& data, int stall_timeout_ms = 5000);

  // The other end hung up (a modem line dropped, a pseudo-terminal master closed).
  bool Peer_Gone() const { return peer_gone_; }
  int Last_Error() const { return last_error_; }

 private:
  void Let_Output_Leave();
  // Bytes written but not yet sent on the line; -1 when the system cannot say.
  int Output_Queued() const;

  int fd_ = -1;
  int baud_ = 0;
  TLine_Settings found_;
  bool peer_gone_ = false;
  int last_error_ = 0;
};

}  // namespace belora
