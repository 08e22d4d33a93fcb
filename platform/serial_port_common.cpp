// What the serial port does the same way on every system, over the calls of each.
#include <algorithm>
#include <cerrno>

#include "platform/clock.h"
#include "platform/serial_port.h"

namespace belora {

TSerialPort::~TSerialPort() { Close(); }

void TSerialPort::Let_Output_Leave() {
  int queued = Output_Queued();
  if (queued <= 0 || baud_ <= 0) return;
  // Ten bits a byte, twice over for a slow driver; a peer that never reads gets no longer.
  const int64_t needed_ms = int64_t(queued) * 10 * 1000 * 2 / baud_ + 20;
  const int64_t deadline = clock::Monotonic_Ms() + needed_ms;
  while (queued > 0 && clock::Monotonic_Ms() < deadline) {
    clock::Sleep_Ms(int(std::clamp<int64_t>(int64_t(queued) * 10 * 1000 / baud_, 1, 20)));
    if ((queued = Output_Queued()) < 0) return;
  }
}

bool TSerialPort::Set_Baud(int baud) {
  if (fd_ < 0) {
    last_error_ = EBADF;
    return false;
  }
  if (Set_Serial_Baud(fd_, baud)) {
    baud_ = baud;
    return true;
  }
  last_error_ = errno;
  return false;
}

}  // namespace belora
