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
  void Close();
  bool Is_Open() const { return fd_ >= 0; }

  // Drops unread input and unsent output.
  bool Clear_Buffers();
  size_t Available() const;
  // True when a Read has something to say: data, or a hang-up (see Peer_Gone).
  bool Wait_Readable(int timeout_ms);
  TBytes Read(size_t max = 4096);
  // Returns how many bytes went out; gives up when the line takes nothing for
  // stall_timeout_ms.
  size_t Write(const TBytes& data, int stall_timeout_ms = 5000);

  // The other end hung up (a modem line dropped, a pseudo-terminal master closed).
  bool Peer_Gone() const { return peer_gone_; }
  int Last_Error() const { return last_error_; }

 private:
  int fd_ = -1;
  bool peer_gone_ = false;
  int last_error_ = 0;
};

}  // namespace belora
