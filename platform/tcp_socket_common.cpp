// What the TCP socket and listener do the same way on every system, over the calls of each.
#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/net_interfaces.h"
#include "platform/tcp_listener.h"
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
  // A dotted IPv4 address is used as it is, and the resolver is never asked.
  if (net::Parse_IPv4(host, address)) {
    out.push_back(address);
    return true;
  }
  // An empty host fails here, and Connect reports that as ENXIO.
  if (host.empty()) return false;
#ifdef _WIN32
  if (!win::Start_Winsock()) return false;
#endif
  addrinfo hints{};
  // Only IPv4 entries are requested. Each one is turned into host order, the form Make_Address
  // takes.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) return false;
  for (addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
    if (ai->ai_family == AF_INET)
      out.push_back(ntohl(reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr));
  }
  ::freeaddrinfo(list);
  // A name that resolves only to non-IPv4 addresses still ends in false.
  return !out.empty();
}

// These errors mean the connection is lost. Write_All and Read_Append set peer_closed_ on them,
// while any other error only sets last_error_.
bool Is_Disconnect_Error(int err) {
  return err == ECONNRESET || err == EPIPE || err == ENOTCONN || err == ECONNABORTED || err == ETIMEDOUT ||
         err == EHOSTUNREACH || err == ENETUNREACH || err == ENETRESET;
}

// Reads go through the stack, so no buffer is cleared or allocated for them.
constexpr size_t kRead_Chunk = 16384;

}  // namespace

int TTcpSocket::Wait_Connected(const std::function<int(int)>& wait_slice, int64_t deadline_ms,
                               const std::atomic<bool>* stop) {
  // An unreachable controller takes the whole time-out: with a GUI, wait in slices and
  // keep it alive; headless, wait in one go.
  constexpr int64_t kSlice_Ms = 5;
  const int64_t slice = hooks::Has_Message_Pump() ? kSlice_Ms : INT32_MAX;
  int ev = 0;
  for (int64_t left = deadline_ms - clock::Monotonic_Ms();; left = deadline_ms - clock::Monotonic_Ms()) {
    // Each wait is clamped to the range 0 to slice. A deadline already passed gives a 0 ms poll,
    // so a connect that has already settled is still seen. For example, 12 ms left with a message
    // pump gives waits of 5, 5 and then 2 ms.
    ev = wait_slice(static_cast<int>(std::clamp<int64_t>(left, 0, slice)));
    // The loop stops on an event, or after the last slice, the one no longer than a slice.
    if (ev != 0 || left <= slice) break;
    hooks::Process_Messages();
    if (stop && *stop) break;
  }
  // A slice that ends with stop raised gives ECANCELED rather than ETIMEDOUT. An event that has
  // arrived wins even if stop is raised.
  if (ev == 0 && stop && *stop) return ECANCELED;
  // A failed wait still reports an error, EIO, when errno is 0.
  if (ev < 0) return errno != 0 ? errno : EIO;
  if (ev == 0) return ETIMEDOUT;
  return 0;
}

TTcpSocket::~TTcpSocket() { Close(); }

TTcpSocket::TTcpSocket(TTcpSocket&& other) noexcept
    : fd_(other.fd_), peer_closed_(other.peer_closed_.load()), last_error_(other.last_error_.load()) {
  // Leaving other.fd_ at -1 keeps other's destructor from closing the socket it handed over.
  other.fd_ = -1;
}

TTcpSocket& TTcpSocket::operator=(TTcpSocket&& other) noexcept {
  if (this != &other) {
    // The self-move check stops Close from closing the descriptor that is about to be taken over.
    Close();
    fd_ = other.fd_;
    peer_closed_ = other.peer_closed_.load();
    last_error_ = other.last_error_.load();
    other.fd_ = -1;
  }
  return *this;
}

// TTcpListener::Accept uses this to hand over an accepted descriptor. Any state left from a
// previous connection is reset.
void TTcpSocket::Adopt(int fd) {
  Close();
  fd_ = fd;
  peer_closed_ = false;
  last_error_ = 0;
}

bool TTcpSocket::Connect(const std::string& host, uint16_t port, int timeout_ms, const std::string& bind_ip,
                         uint16_t bind_port, bool no_delay, const std::atomic<bool>* stop) {
  Close();
  peer_closed_ = false;
  // One deadline covers every resolved address. A timeout of zero or less puts it at the present
  // moment, so each attempt gets only a zero-length wait.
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
    if (Connect_To(address, port, deadline, bind_address, bind_port, no_delay, stop)) return true;
    // A time-out means the shared deadline is spent. EADDRINUSE would repeat for every address
    // because of the fixed local bind, and ECANCELED means stop was raised. Other errors, such as
    // a refusal, move on to the next address.
    if (last_error_ == ETIMEDOUT || last_error_ == EADDRINUSE || last_error_ == ECANCELED) break;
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
  // A false result stores errno only when the wait itself failed, not on a time-out.
  if (ev < 0) last_error_ = errno;
  return ev > 0;
}

TBytes TTcpSocket::Read(size_t max) {
  TBytes out;
  Read_Append(out, max);
  return out;
}

size_t TTcpSocket::Write_All(const uint8_t* data, size_t size, int stall_timeout_ms) {
  if (fd_ < 0) {
    last_error_ = EBADF;
    return 0;
  }
  size_t done = 0;
  while (done < size) {
    int err = 0;
    const long n = Send_Some(data + done, size - done, err);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    // A send that returns 0 is treated as EIO.
    if (n == 0) err = EIO;
    if (err == EINTR) continue;
    if (err == EAGAIN) {
      int ev = net::Poll_Fd(fd_, POLLOUT, stall_timeout_ms);
      if (ev > 0) continue;  // the next send reports any error
      // stall_timeout_ms limits each stall, not the whole write, because every poll starts its own
      // wait.
      last_error_ = ev == 0 ? ETIMEDOUT : errno;
      break;
    }
    last_error_ = err;
    if (Is_Disconnect_Error(err)) peer_closed_ = true;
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
    // Reads come in 16384-byte chunks; with the default max of 65536 that is at most four
    // receives.
    const size_t want = std::min(max - total, sizeof chunk);
    int err = 0;
    const long n = Receive_Some(chunk, want, err);
    if (n > 0) {
      out.insert(out.end(), chunk, chunk + n);
      total += size_t(n);
      // A short chunk means the socket's buffer is drained.
      if (size_t(n) < want) break;  // nothing more is there
      continue;
    }
    if (err == EINTR) continue;
    // Data has already been gathered, so a close or error is left to show on the next call.
    if (total > 0) break;  // a close or error shows on the next read
    if (n == 0) {
      peer_closed_ = true;
    } else if (err != EAGAIN) {
      last_error_ = err;
      if (Is_Disconnect_Error(err)) peer_closed_ = true;
    }
    break;
  }
  return total;
}

uint16_t TTcpSocket::Local_Port() const { return net::Local_Port(fd_); }

std::string TTcpSocket::Peer_Address() const {
  uint32_t ip = 0;
  uint16_t port = 0;
  // Gives an empty string when the peer cannot be found, for example on a closed socket.
  return net::Peer_Of(fd_, ip, port) ? net::Format_IPv4(ip) : std::string();
}

uint16_t TTcpSocket::Peer_Port() const {
  uint32_t ip = 0;
  uint16_t port = 0;
  return net::Peer_Of(fd_, ip, port) ? port : 0;
}

uint16_t TTcpListener::Port() const { return net::Local_Port(fd_); }

bool TTcpListener::Accept(TTcpSocket& client, int timeout_ms) {
  if (fd_ < 0) {
    last_error_ = EBADF;
    return false;
  }
  int ev = net::Poll_Fd(fd_, POLLIN, timeout_ms);
  if (ev <= 0) {
    // A poll time-out is reported as ETIMEDOUT, and a failed poll as its errno.
    last_error_ = ev == 0 ? ETIMEDOUT : errno;
    return false;
  }
  int err = 0;
  const int fd = Accept_System(err);
  if (fd < 0) {
    // A client that gave up between poll and accept is not an error of ours.
    last_error_ = (err == EAGAIN || err == EWOULDBLOCK || err == ECONNABORTED || err == ECONNRESET) ? ETIMEDOUT : err;
    return false;
  }
  // Adopt closes any connection the client object already held.
  client.Adopt(fd);
  return true;
}

}  // namespace belora
