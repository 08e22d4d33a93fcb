#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/net_interfaces.h"

namespace belora {

TSerialPort::~TSerialPort() { Close(); }

void TSerialPort::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TSerialPort::Open(const std::string& device_name, int baud) {
  Close();
  peer_gone_ = false;
  int fd = ::open(device_name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    last_error_ = errno;
    return false;
  }
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) {
    last_error_ = errno;
    ::close(fd);
    return false;
  }
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  // VMIN 1 makes an empty non-blocking read EAGAIN, so a read of 0 means hang-up.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  // The rate goes last: the termios call above would overwrite it.
  if (::tcsetattr(fd, TCSANOW, &tio) != 0 || !Set_Serial_Baud(fd, baud)) {
    last_error_ = errno;
    ::close(fd);
    return false;
  }
  fd_ = fd;
  last_error_ = 0;
  return true;
}

bool TSerialPort::Set_Baud(int baud) {
  if (fd_ < 0) {
    last_error_ = EBADF;
    return false;
  }
  if (Set_Serial_Baud(fd_, baud)) return true;
  last_error_ = errno;
  return false;
}

bool TSerialPort::Clear_Buffers() {
  if (fd_ >= 0 && ::tcflush(fd_, TCIOFLUSH) == 0) return true;
  last_error_ = fd_ < 0 ? EBADF : errno;
  return false;
}

size_t TSerialPort::Available() const { return net::Bytes_Waiting(fd_); }

bool TSerialPort::Wait_Readable(int timeout_ms) {
  if (fd_ < 0) {
    last_error_ = EBADF;
    return false;
  }
  int ev = net::Poll_Fd(fd_, POLLIN, timeout_ms);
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
  out.resize(max);
  for (;;) {
    ssize_t n = ::read(fd_, out.data(), out.size());
    if (n > 0) {
      out.resize(static_cast<size_t>(n));
      return out;
    }
    if (n < 0 && errno == EINTR) continue;
    // A pseudo-terminal slave reads EIO once its master is closed.
    if (max > 0 && (n == 0 || errno == EIO)) peer_gone_ = true;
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
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      int ev = net::Poll_Fd(fd_, POLLOUT, stall_timeout_ms);
      if (ev > 0 && (ev & POLLOUT)) continue;
      if (ev > 0 && (ev & POLLHUP)) peer_gone_ = true;
      last_error_ = ev == 0 ? ETIMEDOUT : (ev < 0 ? errno : EIO);
      break;
    }
    last_error_ = n < 0 ? errno : EIO;
    if (last_error_ == EIO) peer_gone_ = true;
    break;
  }
  return done;
}

}  // namespace belora
