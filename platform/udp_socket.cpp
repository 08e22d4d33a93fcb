#include "platform/udp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/net_interfaces.h"

namespace belora {
namespace {
constexpr size_t kMaxDatagram = 65536;
}

TUdpSocket::~TUdpSocket() { Close(); }

void TUdpSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TUdpSocket::Open() {
  Close();
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    last_error_ = errno;
    return false;
  }
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  fd_ = fd;
  return true;
}

bool TUdpSocket::Bind(const std::string& ip, uint16_t port) {
  uint32_t address = INADDR_ANY;
  if (!ip.empty() && !net::Parse_IPv4(ip, address)) {
    Close();
    last_error_ = EINVAL;
    return false;
  }
  if (!Open()) return false;
  sockaddr_in sa = net::Make_Address(address, port);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    last_error_ = errno;
    Close();
    return false;
  }
  last_error_ = 0;
  return true;
}

bool TUdpSocket::Send_To(const std::string& ip, uint16_t port, const TBytes& data) {
  uint32_t address = 0;
  if (!net::Parse_IPv4(ip, address)) {
    last_error_ = EINVAL;
    return false;
  }
  if (fd_ < 0 && !Open()) return false;
  sockaddr_in sa = net::Make_Address(address, port);
  for (;;) {
    ssize_t n = ::sendto(fd_, data.data(), data.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    if (n == static_cast<ssize_t>(data.size())) return true;
    if (n < 0 && errno == EINTR) continue;
    // A full send queue on a datagram socket clears within a moment.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && net::Poll_Fd(fd_, POLLOUT, 1000) > 0) continue;
    last_error_ = n < 0 ? errno : EMSGSIZE;
    return false;
  }
}

bool TUdpSocket::Broadcast(uint16_t port, const TBytes& data, const std::string& broadcast_ip) {
  return Send_To(broadcast_ip, port, data);
}

bool TUdpSocket::Wait_Readable(int timeout_ms) {
  if (fd_ < 0) {
    last_error_ = EBADF;
    return false;
  }
  int ev = net::Poll_Fd(fd_, POLLIN, timeout_ms);
  if (ev < 0) last_error_ = errno;
  return ev > 0;
}

bool TUdpSocket::Receive(TBytes& data, std::string& from_ip, uint16_t& from_port) {
  data.clear();
  if (fd_ < 0) {
    last_error_ = EBADF;
    return false;
  }
  data.resize(kMaxDatagram);
  sockaddr_in sa{};
  for (;;) {
    socklen_t len = sizeof sa;
    ssize_t n = ::recvfrom(fd_, data.data(), data.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sa), &len);
    if (n >= 0) {
      data.resize(static_cast<size_t>(n));
      from_ip = net::Format_IPv4(ntohl(sa.sin_addr.s_addr));
      from_port = ntohs(sa.sin_port);
      return true;
    }
    if (errno == EINTR) continue;
    last_error_ = errno;
    data.clear();
    return false;
  }
}

uint16_t TUdpSocket::Local_Port() const { return net::Local_Port(fd_); }

}  // namespace belora
