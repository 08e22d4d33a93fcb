/*
 * Creates and serves a Unix IPv4 listening socket for TTcpListener. Listen binds and listens on a
 * non-blocking, close-on-exec socket. Accept_System takes one waiting client with the same flags
 * and with Nagle's delay turned off. Failures become errno values in last_error_, or are handed
 * back through err.
 */
#include "platform/tcp_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/net_interfaces.h"
#include "platform/socket_address.h"

namespace belora {

TTcpListener::~TTcpListener() { Close(); }

void TTcpListener::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TTcpListener::Listen(const std::string& ip, uint16_t port, int backlog) {
  Close();
  uint32_t address = INADDR_ANY;
  // An empty ip keeps INADDR_ANY, which means every local address. Any other text must parse as a
  // dotted IPv4 address.
  if (!ip.empty() && !net::Parse_IPv4(ip, address)) {
    last_error_ = EINVAL;
    return false;
  }
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    last_error_ = errno;
    return false;
  }
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in sa = net::Make_Address(address, port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, backlog) != 0) {
    last_error_ = errno;
    ::close(fd);
    return false;
  }
  fd_ = fd;
  last_error_ = 0;
  return true;
}

int TTcpListener::Accept_System(int& err) {
  // accept4 sets non-blocking and close-on-exec as part of the accept itself, so no separate fcntl
  // calls are needed.
  const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

}  // namespace belora
