/*
 * Runs a Unix serial device for TSerialPort. Open puts the line into raw 8N1 mode without flow
 * control, then sets the rate. It keeps the kernel's earlier line setting in found_, and Close
 * writes that back once queued output has drained. Read and Write work on a non-blocking
 * descriptor: a zero read, EIO or POLLHUP sets peer_gone_, and failures are stored as errno values
 * in last_error_. fd_ is -1 whenever no port is open.
 */
#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/clock.h"
#include "platform/net_interfaces.h"
#include "platform/wake_event.h"

namespace belora {

void TSerialPort::Close() {
  // Close on a port that was never opened, or that is already closed, does nothing.
  if (fd_ < 0) return;
  if (found_.valid) {
    // Bytes still queued would otherwise go out at the restored rate, garbled.
    Let_Output_Leave();
    Set_Line_Settings(fd_, found_);
  }
  ::close(fd_);
  fd_ = -1;
  found_.valid = false;
}

int TSerialPort::Output_Queued() const {
  int queued = 0;
  // TIOCOUTQ gives the bytes still in the output queue. The -1 on failure lets Let_Output_Leave
  // stop waiting.
  return ::ioctl(fd_, TIOCOUTQ, &queued) == 0 ? queued : -1;
}

bool TSerialPort::Open(const std::string& device_name, int baud) {
  Close();
  peer_gone_ = false;
  // O_NOCTTY keeps the device from becoming the controlling terminal. O_NONBLOCK keeps open, read
  // and write from blocking.
  int fd = ::open(device_name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    last_error_ = errno;
    return false;
  }
  termios tio{};
  TLine_Settings found;
  // Two snapshots are taken: tio is the base for the raw setting, and found keeps the whole
  // original setting (including a nonstandard rate) for restoring.
  if (::tcgetattr(fd, &tio) != 0 || !Get_Line_Settings(fd, found)) {
    last_error_ = errno;
    ::close(fd);
    return false;
  }
  ::cfmakeraw(&tio);
  // Clearing CRTSCTS turns off hardware flow control. CLOCAL makes the line ignore modem control
  // lines, and CREAD turns the receiver on.
  tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  // VMIN 1 makes an empty non-blocking read EAGAIN, so a read of 0 means hang-up.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  // The rate goes last: the termios call above would overwrite it.
  if (::tcsetattr(fd, TCSANOW, &tio) != 0 || !Set_Serial_Baud(fd, baud)) {
    last_error_ = errno;
    // The found setting is written back even when only the rate failed, because tcsetattr may
    // already have changed the line.
    Set_Line_Settings(fd, found);
    ::close(fd);
    return false;
  }
  fd_ = fd;
  baud_ = baud;
  found_ = found;
  last_error_ = 0;
  return true;
}

bool TSerialPort::Clear_Buffers() {
  if (fd_ >= 0 && ::tcflush(fd_, TCIOFLUSH) == 0) return true;
  // Reports EBADF for a closed port, and otherwise the errno left by tcflush.
  last_error_ = fd_ < 0 ? EBADF : errno;
  return false;
}

size_t TSerialPort::Available() const { return net::Bytes_Waiting(fd_); }

bool TSerialPort::Wait_Readable(int timeout_ms, int wake_fd) {
  if (fd_ < 0) {
    last_error_ = EBADF;
    return false;
  }
  int ev = Poll_With_Wake(fd_, POLLIN, wake_fd, timeout_ms);
  if (ev < 0) {
    last_error_ = errno;
    return false;
  }
  // Data still waiting is read first; the hang-up shows once it is drained.
  if ((ev & POLLHUP) && !(ev & POLLIN)) peer_gone_ = true;
  return ev > 0;
}

TBytes TSerialPort::Read(size_t max) {
  TBytes out;
  if (fd_ < 0) {
    last_error_ = EBADF;
    return out;
  }
  uint8_t chunk[4096];
  for (;;) {
    // A single call reads at most 4096 bytes, even when max is larger.
    ssize_t n = ::read(fd_, chunk, std::min(max, sizeof chunk));
    if (n > 0) {
      out.assign(chunk, chunk + n);
      return out;
    }
    // A read interrupted by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    // A pseudo-terminal slave reads EIO once its master is closed.
    if (max > 0 && (n == 0 || errno == EIO)) peer_gone_ = true;
    // EAGAIN only means no data yet, so last_error_ is left as it was.
    if (n < 0 && errno != EAGAIN) last_error_ = errno;
    out.clear();
    return out;
  }
}

size_t TSerialPort::Write(const TBytes& data, int stall_timeout_ms) {
  if (fd_ < 0) {
    last_error_ = EBADF;
    return 0;
  }
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
    if (n > 0) {
      // A partial write advances done, and the loop sends the rest.
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      int ev = net::Poll_Fd(fd_, POLLOUT, stall_timeout_ms);
      // Once the line takes output again, the write is retried. POLLHUP without POLLOUT marks the
      // peer as gone.
      if (ev > 0 && (ev & POLLOUT)) continue;
      if (ev > 0 && (ev & POLLHUP)) peer_gone_ = true;
      // A poll result of 0 means the stall time-out passed (ETIMEDOUT), a negative result gives
      // poll's errno, and any other event gives EIO.
      last_error_ = ev == 0 ? ETIMEDOUT : (ev < 0 ? errno : EIO);
      break;
    }
    // A write that returns 0 counts as EIO, and so does an EIO from the system; both mark the peer
    // as gone.
    last_error_ = n < 0 ? errno : EIO;
    if (last_error_ == EIO) peer_gone_ = true;
    break;
  }
  return done;
}

}  // namespace belora
