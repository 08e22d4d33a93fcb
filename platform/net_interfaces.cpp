/*
 * POSIX versions of the socket helpers: small queries on a descriptor, a poll wrapper that
 * survives signals, and the interface list from getifaddrs. Poll_Fd and Poll_Any share Poll_Loop,
 * which keeps one deadline across retries.
 */
#include "platform/net_interfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/clock.h"
#include "platform/socket_address.h"

namespace belora::net {

size_t Bytes_Waiting(int fd) {
  int count = 0;
  // FIONREAD gives the count of readable bytes; a failed call or a negative count yields 0 rather
  // than an error.
  if (fd < 0 || ::ioctl(fd, FIONREAD, &count) != 0 || count < 0) return 0;
  return static_cast<size_t>(count);
}

uint16_t Local_Port(int fd) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (fd < 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
  return ntohs(sa.sin_port);
}

bool Peer_Of(int fd, uint32_t& address, uint16_t& port) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (fd < 0 || ::getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return false;
  address = ntohl(sa.sin_addr.s_addr);
  port = ntohs(sa.sin_port);
  return true;
}

namespace {

// poll, resumed after signals with the time left.
int Poll_Loop(pollfd* p, nfds_t count, int timeout_ms) {
  // The deadline is fixed once, so each retry waits only the remainder: 500 ms with a signal at
  // 200 ms resumes with about 300. Zero and negative time-outs go to poll unchanged on every
  // round.
  const int64_t deadline = clock::Monotonic_Ms() + (timeout_ms > 0 ? timeout_ms : 0);
  for (;;) {
    int wait = timeout_ms;
    if (timeout_ms > 0) {
      int64_t left = deadline - clock::Monotonic_Ms();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    int n = ::poll(p, count, wait);
    // Only EINTR retries; any other error returns -1 with errno as poll left it.
    if (n >= 0 || errno != EINTR) return n;
  }
}

}  // namespace

int Poll_Fd(int fd, short events, int timeout_ms) {
  pollfd p{fd, events, 0};
  const int n = Poll_Loop(&p, 1, timeout_ms);
  // A positive n means the single descriptor has events, so its non-zero revents is returned.
  return n > 0 ? p.revents : n;
}

int Poll_Any(const std::vector<int>& fds, short events, int timeout_ms) {
  std::vector<pollfd> p;
  for (int fd : fds) p.push_back({fd, events, 0});
  return Poll_Loop(p.data(), p.size(), timeout_ms);
}

namespace {
uint32_t Host_Order(const sockaddr* sa) {
  // A missing or non-IPv4 address gives 0, for instance an entry without a netmask.
  if (sa == nullptr || sa->sa_family != AF_INET) return 0;
  return ntohl(reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.s_addr);
}
}  // namespace

bool List_IPv4_Interfaces(std::vector<TIPv4Interface>& out, int& error) {
  out.clear();
  error = 0;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) {
    error = errno;
    return false;
  }
  for (ifaddrs* ifa = list; ifa != nullptr; ifa = ifa->ifa_next) {
    // Entries without an address or with another family, such as IPv6, are skipped. An interface
    // is listed once per IPv4 address entry.
    if (ifa->ifa_addr == nullptr || ifa->ifa_addr->sa_family != AF_INET) continue;
    TIPv4Interface item;
    item.name = ifa->ifa_name ? ifa->ifa_name : "";
    item.address = Host_Order(ifa->ifa_addr);
    item.mask = Host_Order(ifa->ifa_netmask);
    const unsigned flags = ifa->ifa_flags;
    item.up = flags & IFF_UP;
    item.broadcast_capable = flags & IFF_BROADCAST;
    item.loopback = flags & IFF_LOOPBACK;
    item.point_to_point = flags & IFF_POINTOPOINT;
    item.multicast = flags & IFF_MULTICAST;
    // The same union holds the peer address on a point-to-point link.
    if (item.broadcast_capable) item.broadcast = Host_Order(ifa->ifa_broadaddr);
    out.push_back(std::move(item));
  }
  ::freeifaddrs(list);
  return true;
}

}  // namespace belora::net
