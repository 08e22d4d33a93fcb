#include "platform/tcp_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/net_interfaces.h"
#include "platform/socket_address.h"
#include "platform/wake_event.h"

namespace belora {
namespace {

constexpr int64_t kConnect_Slice_Ms = 5;
// Reads go through the stack, so no buffer is cleared or allocated for them.
constexpr size_t kRead_Chunk = 16384;

bool Is_Disconnect_Error(int err) {
  return err == ECONNRESET || err == EPIPE || err == ENOTCONN || err == ECONNABORTED || err == ETIMEDOUT ||
         err == EHOSTUNREACH || err == ENETUNREACH;
}

}  // namespace

void TTcpSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TTcpSocket::Connect_To(uint32_t address, uint16_t port, int64_t deadline_ms, uint32_t bind_address,
                            uint16_t bind_port, bool no_delay) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    last_error_ = errno;
    return false;
  }
  auto fail = [&](int err) {
    last_error_ = err;
    ::close(fd);
    return false;
  };
  int on = 1;
  if (no_delay) ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (bind_address != INADDR_ANY || bind_port != 0) {
    // A fixed local port is usually the one of the previous connection, still in TIME_WAIT.
    if (bind_port != 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local = net::Make_Address(bind_address, bind_port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return fail(errno);
  }
  sockaddr_in remote = net::Make_Address(address, port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    if (errno != EINPROGRESS) return fail(errno);
    // An unreachable controller takes the whole time-out: with a GUI, wait in slices and
    // keep it alive; headless, wait in one go.
    const int64_t slice = hooks::Has_Message_Pump() ? kConnect_Slice_Ms : INT32_MAX;
    int ev = 0;
    for (int64_t left = deadline_ms - clock::Monotonic_Ms();; left = deadline_ms - clock::Monotonic_Ms()) {
      ev = net::Poll_Fd(fd, POLLOUT, static_cast<int>(std::clamp<int64_t>(left, 0, slice)));
      if (ev != 0 || left <= slice) break;
      hooks::Process_Messages();
    }
    if (ev < 0) return fail(errno);
    if (ev == 0) return fail(ETIMEDOUT);
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return fail(errno);
    if (err != 0) return fail(err);
  }
  fd_ = fd;
  last_error_ = 0;
  return true;
}

bool TTcpSocket::Connected() {
  input_seen_ = false;
  if (fd_ < 0 || peer_closed_) return false;
  uint8_t byte;
  ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0) return input_seen_ = true;
  if (n == 0) {
    peer_closed_ = true;
    return false;
  }
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
  last_error_ = errno;
  peer_closed_ = true;
  return false;
}

size_t TTcpSocket::Write_All(const uint8_t* data, size_t size, int stall_timeout_ms) {
  if (fd_ < 0) {
    last_error_ = EBADF;
    return 0;
  }
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::send(fd_, data + done, size - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int ev = net::Poll_Fd(fd_, POLLOUT, stall_timeout_ms);
      if (ev > 0) continue;  // the next send reports any error
      last_error_ = ev == 0 ? ETIMEDOUT : errno;
      break;
    }
    last_error_ = n < 0 ? errno : EIO;
    if (Is_Disconnect_Error(last_error_)) peer_closed_ = true;
    break;
  }
  return done;
}

size_t TTcpSocket::Read_Append(TBytes& out, size_t max) {
  if (fd_ < 0) {
    last_error_ = EBADF;
    return 0;
  }
  uint8_t chunk[kRead_Chunk];
  size_t total = 0;
  while (total < max) {
    const size_t want = std::min(max - total, sizeof chunk);
    ssize_t n = ::recv(fd_, chunk, want, MSG_DONTWAIT);
    if (n > 0) {
      out.insert(out.end(), chunk, chunk + n);
      total += size_t(n);
      if (size_t(n) < want) break;  // nothing more is there
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (total > 0) break;  // a close or error shows on the next read
    if (n == 0) {
      peer_closed_ = true;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
      last_error_ = errno;
      if (Is_Disconnect_Error(last_error_)) peer_closed_ = true;
    }
    break;
  }
  return total;
}

std::string TTcpSocket::Peer_Address() const {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (fd_ < 0 || ::getpeername(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return {};
  return net::Format_IPv4(ntohl(sa.sin_addr.s_addr));
}

uint16_t TTcpSocket::Peer_Port() const {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (fd_ < 0 || ::getpeername(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
  return ntohs(sa.sin_port);
}

}  // namespace belora
