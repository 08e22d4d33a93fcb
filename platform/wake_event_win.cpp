// Windows has no event a socket wait can watch beside a socket, so the event is a
// loopback UDP socket connected to itself: a signal is one datagram to it.
#include <cerrno>

#include "platform/clock.h"
#include "platform/net_interfaces.h"
#include "platform/socket_address.h"
#include "platform/wake_event.h"
#include "platform/win_util.h"

namespace belora {
namespace {

// Drains every waiting signal: a wake is used up whole by the wait it ends.
void Drain(SOCKET s) {
  char buf[64];
  while (::recv(s, buf, sizeof buf, 0) > 0) {
  }
}

}  // namespace

TWake_Event::TWake_Event() {
  SOCKET s = win::Open_Socket(SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) return;
  u_long on = 1;
  sockaddr_in sa = net::Make_Address(INADDR_LOOPBACK, 0);
  int len = sizeof sa;
  if (::ioctlsocket(s, FIONBIO, &on) != 0 || ::bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&sa), &len) != 0 ||
      ::connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    ::closesocket(s);
    return;
  }
  fd_ = win::From_Socket(s);
}

TWake_Event::~TWake_Event() {
  if (fd_ >= 0) ::closesocket(win::To_Socket(fd_));
}

void TWake_Event::Signal() {
  const char one = 1;
  // A full queue means the event is signalled already.
  if (fd_ >= 0) ::send(win::To_Socket(fd_), &one, 1, 0);
}

int Poll_With_Wake(int fd, short events, int wake_fd, int timeout_ms) {
  WSAPOLLFD p[2] = {{win::To_Socket(fd), events, 0}, {win::To_Socket(wake_fd), POLLIN, 0}};
  WSAPOLLFD* first = fd >= 0 ? &p[0] : &p[1];
  const ULONG count = ULONG((fd >= 0) + (wake_fd >= 0));
  if (count == 0) {
    // Nothing to watch: a plain sleep.
    clock::Sleep_Ms(timeout_ms);
    return 0;
  }
  const int n = ::WSAPoll(first, count, timeout_ms < 0 ? -1 : timeout_ms);
  if (n < 0) {
    errno = win::Last_Socket_Errno();
    return -1;
  }
  if (wake_fd >= 0 && p[1].revents != 0) Drain(p[1].fd);
  return fd >= 0 && n > 0 ? p[0].revents : 0;
}

namespace win {

bool Wait_For_Wake(int wake_fd, int timeout_ms) {
  if (wake_fd < 0) {
    clock::Sleep_Ms(timeout_ms);
    return false;
  }
  WSAPOLLFD p{To_Socket(wake_fd), POLLIN, 0};
  if (::WSAPoll(&p, 1, timeout_ms < 0 ? -1 : timeout_ms) <= 0) return false;
  Drain(p.fd);
  return true;
}

}  // namespace win
}  // namespace belora
