/*
 * Windows versions of the same helpers, over Winsock and the IP helper library. The descriptor
 * queries and polls convert the int with win::To_Socket and map socket errors into errno. The
 * interface list and the two adapter lookups walk the adapter list through For_Each_Address. That
 * function fetches the list with Adapters and hands each IPv4 unicast address to a callback.
 */
#include "platform/win_util.h"
// After winsock2.h, which it needs.
#include <iphlpapi.h>

#include <cerrno>
#include <vector>

#include "platform/clock.h"
#include "platform/net_interfaces.h"
#include "platform/socket_address.h"

namespace belora::net {

size_t Bytes_Waiting(int fd) {
  u_long count = 0;
  if (fd < 0 || ::ioctlsocket(win::To_Socket(fd), FIONREAD, &count) != 0) return 0;
  return static_cast<size_t>(count);
}

uint16_t Local_Port(int fd) {
  sockaddr_in sa{};
  int len = sizeof sa;
  if (fd < 0 || ::getsockname(win::To_Socket(fd), reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
  return ntohs(sa.sin_port);
}

bool Peer_Of(int fd, uint32_t& address, uint16_t& port) {
  sockaddr_in sa{};
  int len = sizeof sa;
  if (fd < 0 || ::getpeername(win::To_Socket(fd), reinterpret_cast<sockaddr*>(&sa), &len) != 0) return false;
  address = ntohl(sa.sin_addr.s_addr);
  port = ntohs(sa.sin_port);
  return true;
}

int Poll_Fd(int fd, short events, int timeout_ms) {
  if (fd < 0) {
    errno = EBADF;
    return -1;
  }
  WSAPOLLFD p{win::To_Socket(fd), events, 0};
  // There is no retry loop as in the POSIX version. Any negative time-out becomes -1, an unlimited
  // wait.
  const int n = ::WSAPoll(&p, 1, timeout_ms < 0 ? -1 : timeout_ms);
  if (n < 0) {
    errno = win::Last_Socket_Errno();
    return -1;
  }
  return n == 0 ? 0 : p.revents;
}

int Poll_Any(const std::vector<int>& fds, short events, int timeout_ms) {
  std::vector<WSAPOLLFD> p;
  for (int fd : fds) p.push_back({win::To_Socket(fd), events, 0});
  const int n = ::WSAPoll(p.data(), ULONG(p.size()), timeout_ms < 0 ? -1 : timeout_ms);
  if (n < 0) errno = win::Last_Socket_Errno();
  return n;
}

namespace {

// The adapters with their IPv4 addresses; empty with the Win32 error on failure.
std::vector<unsigned char> Adapters(DWORD& error) {
  // Starts at 16 KB. On ERROR_BUFFER_OVERFLOW the call stores the size it needs in size, and the
  // loop retries with that up to four times.
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  for (int attempt = 0; attempt < 4; ++attempt) {
    buffer.resize(size);
    error = ::GetAdaptersAddresses(AF_INET,
                                   GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
                                   nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    // An adapter may appear between the two calls, so the size can grow again.
    if (error != ERROR_BUFFER_OVERFLOW) break;
  }
  // ERROR_NO_DATA means no IPv4 adapter and is taken as success with an empty list.
  if (error == ERROR_NO_DATA) error = NO_ERROR;
  // If the fourth attempt still overflows, error stays ERROR_BUFFER_OVERFLOW and the buffer is
  // dropped.
  if (error != NO_ERROR || buffer.empty()) buffer.clear();
  return buffer;
}

template <class F>
bool For_Each_Address(DWORD& error, F fn) {
  std::vector<unsigned char> buffer = Adapters(error);
  if (error != NO_ERROR) return false;
  if (buffer.empty()) return true;
  for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); a; a = a->Next) {
    for (auto* u = a->FirstUnicastAddress; u; u = u->Next) {
      const sockaddr* sa = u->Address.lpSockaddr;
      if (sa == nullptr || sa->sa_family != AF_INET) continue;
      const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.s_addr);
      // A callback that returns false stops the walk early, and the walk still counts as a
      // success.
      if (!fn(*a, *u, address)) return true;
    }
  }
  return true;
}

}  // namespace

bool List_IPv4_Interfaces(std::vector<TIPv4Interface>& out, int& error) {
  out.clear();
  error = 0;
  DWORD win_error = NO_ERROR;
  const bool ok = For_Each_Address(win_error, [&](const IP_ADAPTER_ADDRESSES& a, const IP_ADAPTER_UNICAST_ADDRESS& u,
                                                  uint32_t address) {
    TIPv4Interface item;
    item.name = win::Utf8(a.FriendlyName);
    item.address = address;
    // Prefix lengths above 32 are clamped. Prefix 0 is handled apart because shifting a 32-bit
    // value by 32 is undefined; prefix 24 gives 0xFFFFFF00.
    const unsigned prefix = u.OnLinkPrefixLength <= 32 ? u.OnLinkPrefixLength : 32;
    item.mask = prefix == 0 ? 0 : uint32_t(0xFFFFFFFFu << (32 - prefix));
    item.up = a.OperStatus == IfOperStatusUp;
    item.loopback = a.IfType == IF_TYPE_SOFTWARE_LOOPBACK;
    // PPP and tunnel adapters count as point-to-point. Only adapters that are neither
    // point-to-point nor loopback count as broadcast capable.
    item.point_to_point = a.IfType == IF_TYPE_PPP || a.IfType == IF_TYPE_TUNNEL;
    item.broadcast_capable = !item.loopback && !item.point_to_point;
    item.multicast = (a.Flags & IP_ADAPTER_NO_MULTICAST) == 0;
    // Windows reports no broadcast address: it is always the directed one of the subnet.
    if (item.broadcast_capable) item.broadcast = address | ~item.mask;
    out.push_back(std::move(item));
    return true;
  });
  if (!ok) error = win::Errno_From_Win32(win_error);
  return ok;
}

}  // namespace belora::net

namespace belora::win {

// The interface index of the first adapter holding this IPv4 address. It is 0 when none does or
// when the list could not be read, since the error is not examined.
int Adapter_Index_Of(uint32_t address) {
  int index = 0;
  DWORD error = NO_ERROR;
  net::For_Each_Address(error, [&](const IP_ADAPTER_ADDRESSES& a, const IP_ADAPTER_UNICAST_ADDRESS&, uint32_t found) {
    if (found != address) return true;
    index = int(a.IfIndex);
    return false;
  });
  return index;
}

// The first IPv4 address of the adapter with this index; 0 when no adapter matches or the list
// could not be read.
uint32_t Adapter_Address_Of(int index) {
  uint32_t address = 0;
  DWORD error = NO_ERROR;
  net::For_Each_Address(error, [&](const IP_ADAPTER_ADDRESSES& a, const IP_ADAPTER_UNICAST_ADDRESS&, uint32_t found) {
    if (int(a.IfIndex) != index) return true;
    address = found;
    return false;
  });
  return address;
}

}  // namespace belora::win
