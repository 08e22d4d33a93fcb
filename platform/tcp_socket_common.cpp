// What the TCP socket does the same way on every system, over the calls of each.
#include <cerrno>
#include <vector>

#include "platform/clock.h"
#include "platform/net_interfaces.h"
#include "platform/tcp_socket.h"
#include "platform/wake_event.h"

#ifdef _WIN32
#include "platform/win_util.h"
#else
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#endif

namespace belora {
namespace {

// Dotted addresses never go to the resolver, so their parts stay decimal.
bool Resolve(const std::string& host, std::vector<uint32_t>& out) {
  uint32_t address = 0;
  if (net::Parse_IPv4(host, address)) {
    out.push_back(address);
    return true;
  }
  if (host.empty()) return false;
#ifdef _WIN32
  if (!win::Start_Winsock()) return false;
#endif
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) return false;
  for (addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
    if (ai->ai_family == AF_INET)
      out.push_back(ntohl(reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr));
  }
  ::freeaddrinfo(list);
  return !out.empty();
}

}  // namespace

TTcpSocket::~TTcpSocket() { Close(); }

TTcpSocket::TTcpSocket(TTcpSocket&& other) noexcept
    : fd_(other.fd_), peer_closed_(other.peer_closed_.load()), last_error_(other.last_error_.load()) {
  other.fd_ = -1;
}

TTcpSocket& TTcpSocket::operator=(TTcpSocket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    peer_closed_ = other.peer_closed_.load();
    last_error_ = other.last_error_.load();
    other.fd_ = -1;
  }
  return *this;
}

void TTcpSocket::Adopt(int fd) {
  Close();
  fd_ = fd;
  peer_closed_ = false;
  last_error_ = 0;
}

bool TTcpSocket::Connect(const std::string& host, uint16_t port, int timeout_ms, const std::string& bind_ip,
                         uint16_t bind_port, bool no_delay) {
  Close();
  peer_closed_ = false;
  const int64_t deadline = clock::Monotonic_Ms() + (timeout_ms > 0 ? timeout_ms : 0);
  uint32_t bind_address = INADDR_ANY;
  if (!bind_ip.empty() && !net::Parse_IPv4(bind_ip, bind_address)) {
    last_error_ = EINVAL;
    return false;
  }
  std::vector<uint32_t> addresses;
  if (!Resolve(host, addresses)) {
    last_error_ = ENXIO;
    return false;
  }
  for (uint32_t address : addresses) {
    if (Connect_To(address, port, deadline, bind_address, bind_port, no_delay)) return true;
    if (last_error_ == ETIMEDOUT || last_error_ == EADDRINUSE) break;
  }
  return false;
}

size_t TTcpSocket::Available() const { return net::Bytes_Waiting(fd_); }

bool TTcpSocket::Wait_Readable(int timeout_ms, int wake_fd) {
  if (fd_ < 0) {
    last_error_ = EBADF;
    return false;
  }
  int ev = Poll_With_Wake(fd_, POLLIN, wake_fd, timeout_ms);
  if (ev < 0) last_error_ = errno;
  return ev > 0;
}

TBytes TTcpSocket::Read(size_t max) {
  TBytes out;
  Read_Append(out, max);
  return out;
}

uint16_t TTcpSocket::Local_Port() const { return net::Local_Port(fd_); }

}  // namespace belora
