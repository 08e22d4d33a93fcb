/*
 * Holds the Unix system calls behind TTcpSocket. Connect_To opens a non-blocking socket and binds
 * it locally if asked. It then starts a connect, waits for it through Wait_Connected over poll,
 * and reads the result from SO_ERROR. Connected peeks one byte to tell a live peer from a closed
 * one. Send_Some and Receive_Some each make one non-blocking call and fold EWOULDBLOCK into EAGAIN
 * for the shared loops.
 */
#include "platform/tcp_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/net_interfaces.h"
#include "platform/socket_address.h"
#include "platform/wake_event.h"

namespace belora {
void TTcpSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TTcpSocket::Connect_To(uint32_t address, uint16_t port, int64_t deadline_ms, uint32_t bind_address,
                            uint16_t bind_port, bool no_delay, const std::atomic<bool>* stop) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    last_error_ = errno;
    return false;
  }
  // Every failure after the socket exists closes fd and records the error, so fd_ is left
  // untouched.
  auto fail = [&](int err) {
    last_error_ = err;
    ::close(fd);
    return false;
  };
  int on = 1;
  if (no_delay) ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // The socket is bound only when a local address or port is asked for; otherwise the system picks
  // both at connect.
  if (bind_address != INADDR_ANY || bind_port != 0) {
    // A fixed local port is usually the one of the previous connection, still in TIME_WAIT.
    if (bind_port != 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local = net::Make_Address(bind_address, bind_port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return fail(errno);
  }
  sockaddr_in remote = net::Make_Address(address, port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    // EINPROGRESS is the normal answer for a non-blocking connect. Any other error fails at once.
    if (errno != EINPROGRESS) return fail(errno);
    if (const int wait_err = Wait_Connected([fd](int ms) { return net::Poll_Fd(fd, POLLOUT, ms); }, deadline_ms, stop))
      return fail(wait_err);
    int err = 0;
    socklen_t len = sizeof err;
    // poll reports the socket writable both when the connect succeeds and when it fails. SO_ERROR
    // tells which, for example ECONNREFUSED.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return fail(errno);
    if (err != 0) return fail(err);
  }
  fd_ = fd;
  last_error_ = 0;
  return true;
}

bool TTcpSocket::Connected() {
  input_seen_ = false;
  // A peer_closed_ that is already set is never cleared here, so later calls stay false.
  if (fd_ < 0 || peer_closed_) return false;
  uint8_t byte;
  // MSG_PEEK leaves the byte in place for Read, and MSG_DONTWAIT keeps the check from blocking.
  ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0) return input_seen_ = true;
  if (n == 0) {
    peer_closed_ = true;
    return false;
  }
  // Having nothing to read yet still counts as connected.
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
  last_error_ = errno;
  peer_closed_ = true;
  return false;
}

long TTcpSocket::Send_Some(const uint8_t* data, size_t size, int& err) {
  // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
  const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
  err = n < 0 ? (errno == EWOULDBLOCK ? EAGAIN : errno) : 0;
  return long(n);
}

long TTcpSocket::Receive_Some(uint8_t* into, size_t size, int& err) {
  const ssize_t n = ::recv(fd_, into, size, MSG_DONTWAIT);
  err = n < 0 ? (errno == EWOULDBLOCK ? EAGAIN : errno) : 0;
  return long(n);
}

}  // namespace belora
