#include "platform/win_util.h"

#include <cerrno>

#include "platform/net_interfaces.h"
#include "platform/socket_address.h"
#include "platform/tcp_listener.h"

namespace belora {

TTcpListener::~TTcpListener() { Close(); }

void TTcpListener::Close() {
  if (fd_ >= 0) ::closesocket(win::To_Socket(fd_));
  fd_ = -1;
}

bool TTcpListener::Listen(const std::string& ip, uint16_t port, int backlog) {
  Close();
  uint32_t address = INADDR_ANY;
  if (!ip.empty() && !net::Parse_IPv4(ip, address)) {
    last_error_ = EINVAL;
    return false;
  }
  SOCKET s = win::Open_Socket(SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    last_error_ = win::Last_Socket_Errno();
    return false;
  }
  // No SO_REUSEADDR: on Windows it lets a second listener take the port over, and a
  // listener rebinds past old connections in TIME_WAIT without it.
  u_long non_blocking = 1;
  sockaddr_in sa = net::Make_Address(address, port);
  if (::ioctlsocket(s, FIONBIO, &non_blocking) != 0 || ::bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      ::listen(s, backlog) != 0) {
    last_error_ = win::Last_Socket_Errno();
    ::closesocket(s);
    return false;
  }
  fd_ = win::From_Socket(s);
  last_error_ = 0;
  return true;
}

int TTcpListener::Accept_System(int& err) {
  SOCKET s = ::accept(win::To_Socket(fd_), nullptr, nullptr);
  if (s == INVALID_SOCKET) {
    err = win::Last_Socket_Errno();
    return -1;
  }
  // An accepted socket inherits the listener's non-blocking mode; set it anyway, cheaply.
  u_long non_blocking = 1;
  ::ioctlsocket(s, FIONBIO, &non_blocking);
  BOOL on = TRUE;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
  return win::From_Socket(s);
}

}  // namespace belora
