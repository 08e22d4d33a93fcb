#include "platform/win_util.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/net_interfaces.h"
#include "platform/socket_address.h"
#include "platform/tcp_socket.h"
#include "platform/wake_event.h"

namespace belora {
namespace {

// WSAPoll of older Windows never reports a failed connect, so the wait uses select,
// which reports it in the exception set. Returns 1 when settled, 0 on time-out, -1 on error.
int Wait_Connect(SOCKET s, int timeout_ms) {
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(s, &writable);
  FD_SET(s, &failed);
  timeval tv{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  const int n = ::select(0, nullptr, &writable, &failed, &tv);
  if (n < 0) errno = win::Last_Socket_Errno();
  return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

}  // namespace

void TTcpSocket::Close() {
  if (fd_ >= 0) ::closesocket(win::To_Socket(fd_));
  fd_ = -1;
}

bool TTcpSocket::Connect_To(uint32_t address, uint16_t port, int64_t deadline_ms, uint32_t bind_address,
                            uint16_t bind_port, bool no_delay, const std::atomic<bool>* stop) {
  SOCKET s = win::Open_Socket(SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    last_error_ = win::Last_Socket_Errno();
    return false;
  }
  auto fail = [&](int err) {
    last_error_ = err;
    ::closesocket(s);
    return false;
  };
  u_long non_blocking = 1;
  if (::ioctlsocket(s, FIONBIO, &non_blocking) != 0) return fail(win::Last_Socket_Errno());
  BOOL on = TRUE;
  if (no_delay) ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  if (bind_address != INADDR_ANY || bind_port != 0) {
    // A fixed local port is usually the one of the previous connection, still in TIME_WAIT.
    if (bind_port != 0) ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    if (!win::Bindable_Address(bind_address)) return fail(EADDRNOTAVAIL);
    sockaddr_in local = net::Make_Address(bind_address, bind_port);
    if (::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return fail(win::Last_Socket_Errno());
  }
  sockaddr_in remote = net::Make_Address(address, port);
  if (::connect(s, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    const int err = ::WSAGetLastError();
    if (err != WSAEWOULDBLOCK && err != WSAEINPROGRESS) return fail(win::Errno_From_Wsa(err));
    // Windows retries a refused handshake for about two seconds before it fails, Wine
    // not at all; either way the result is read from the socket once it settles.
    if (const int wait_err = Wait_Connected([s](int ms) { return Wait_Connect(s, ms); }, deadline_ms, stop))
      return fail(wait_err);
    int so_error = 0;
    int len = sizeof so_error;
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&so_error), &len) != 0)
      return fail(win::Last_Socket_Errno());
    if (so_error != 0) return fail(win::Errno_From_Wsa(so_error));
  }
  fd_ = win::From_Socket(s);
  last_error_ = 0;
  return true;
}

bool TTcpSocket::Connected() {
  input_seen_ = false;
  if (fd_ < 0 || peer_closed_) return false;
  char byte;
  // The socket is non-blocking, so a peek never waits.
  const int n = ::recv(win::To_Socket(fd_), &byte, 1, MSG_PEEK);
  if (n > 0) return input_seen_ = true;
  if (n == 0) {
    peer_closed_ = true;
    return false;
  }
  const int err = win::Last_Socket_Errno();
  if (err == EAGAIN || err == EINTR) return true;
  last_error_ = err;
  peer_closed_ = true;
  return false;
}

long TTcpSocket::Send_Some(const uint8_t* data, size_t size, int& err) {
  const int want = static_cast<int>(std::min<size_t>(size, INT32_MAX));
  const int n = ::send(win::To_Socket(fd_), reinterpret_cast<const char*>(data), want, 0);
  err = n < 0 ? win::Last_Socket_Errno() : 0;
  return n;
}

long TTcpSocket::Receive_Some(uint8_t* into, size_t size, int& err) {
  const int want = static_cast<int>(std::min<size_t>(size, INT32_MAX));
  const int n = ::recv(win::To_Socket(fd_), reinterpret_cast<char*>(into), want, 0);
  err = n < 0 ? win::Last_Socket_Errno() : 0;
  return n;
}

}  // namespace belora
