/*
 * Implements the system side of TUdpSocket with Winsock. Open creates non-blocking datagram
 * sockets with broadcast and arrival-adapter reporting. Sends go through WSASendMsg, which can pin
 * the adapter and source through IP_PKTINFO, and receives go through WSARecvMsg, which reports the
 * sender and the arrival adapter. WSARecvMsg is fetched once per process as an extension pointer
 * and shared by all sockets. Windows reports only a datagram's destination, so Receive works out
 * the local address from the adapter tables.
 */
#include "platform/win_util.h"
// After winsock2.h, which they need.
#include <mswsock.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/net_interfaces.h"
#include "platform/socket_address.h"
#include "platform/udp_socket.h"

namespace belora {
namespace {

constexpr size_t kMaxDatagram = 65536;

// WSARecvMsg is no export of ws2_32: it is asked of a socket once.
LPFN_WSARECVMSG Recv_Msg(SOCKET s) {
  // The first socket to receive fetches the pointer for the whole process. If that fetch fails, fn
  // stays null for good and every later Receive fails with EOPNOTSUPP.
  static std::once_flag once;
  static LPFN_WSARECVMSG fn = nullptr;
  std::call_once(once, [s] {
    GUID id = WSAID_WSARECVMSG;
    DWORD bytes = 0;
    if (::WSAIoctl(s, SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof id, &fn, sizeof fn, &bytes, nullptr,
                   nullptr) != 0)
      fn = nullptr;
  });
  return fn;
}

}  // namespace

TUdpSocket::~TUdpSocket() { Close(); }

void TUdpSocket::Close() {
  if (fd_ >= 0) ::closesocket(win::To_Socket(fd_));
  fd_ = -1;
}

// Replaces any socket already open. Only socket creation can fail here, because the results of the
// ioctl and option calls are ignored.
bool TUdpSocket::Open(bool reuse) {
  Close();
  SOCKET s = win::Open_Socket(SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) {
    last_error_ = win::Last_Socket_Errno();
    return false;
  }
  u_long non_blocking = 1;
  ::ioctlsocket(s, FIONBIO, &non_blocking);
  BOOL on = TRUE;
  if (reuse) ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
  ::setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on);
  // Every datagram then tells the adapter it arrived on.
  ::setsockopt(s, IPPROTO_IP, IP_PKTINFO, reinterpret_cast<const char*>(&on), sizeof on);
  // Otherwise a module that is gone (ICMP port unreachable) fails the next receive.
  BOOL report = FALSE;
  DWORD bytes = 0;
  ::WSAIoctl(s, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &bytes, nullptr, nullptr);
  fd_ = win::From_Socket(s);
  return true;
}

int TUdpSocket::Bind_System(uint32_t address, uint16_t port) {
  // An address that win::Bindable_Address refuses fails with EADDRNOTAVAIL without bind being
  // called.
  if (!win::Bindable_Address(address)) return EADDRNOTAVAIL;
  sockaddr_in sa = net::Make_Address(address, port);
  return ::bind(win::To_Socket(fd_), reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 ? 0 : win::Last_Socket_Errno();
}

int TUdpSocket::Send_System(uint32_t address, uint16_t port, int index, uint32_t source, const TBytes& data) {
  sockaddr_in sa = net::Make_Address(address, port);
  WSABUF buf{static_cast<ULONG>(data.size()), reinterpret_cast<CHAR*>(const_cast<uint8_t*>(data.data()))};
  WSAMSG msg{};
  msg.name = reinterpret_cast<sockaddr*>(&sa);
  msg.namelen = sizeof sa;
  msg.lpBuffers = &buf;
  msg.dwBufferCount = 1;
  alignas(WSACMSGHDR) char control[WSA_CMSG_SPACE(sizeof(IN_PKTINFO))] = {};
  // Windows takes the source address in ipi_addr of IN_PKTINFO, where POSIX uses ipi_spec_dst.
  // With index 0 no control message is attached and routing chooses.
  if (index != 0) {
    msg.Control.buf = control;
    msg.Control.len = sizeof control;
    WSACMSGHDR* c = WSA_CMSG_FIRSTHDR(&msg);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_PKTINFO;
    c->cmsg_len = WSA_CMSG_LEN(sizeof(IN_PKTINFO));
    IN_PKTINFO info{};
    info.ipi_ifindex = ULONG(index);
    info.ipi_addr.s_addr = htonl(source);
    std::memcpy(WSA_CMSG_DATA(c), &info, sizeof info);
  }
  DWORD sent = 0;
  if (::WSASendMsg(win::To_Socket(fd_), &msg, 0, &sent, nullptr, nullptr) != 0) return win::Last_Socket_Errno();
  // As on POSIX, a send shorter than the datagram is reported as EMSGSIZE.
  return sent == data.size() ? 0 : EMSGSIZE;
}

bool TUdpSocket::Receive(TBytes& data, TUdpArrival& arrival) {
  data.clear();
  arrival = {};
  if (fd_ < 0) {
    last_error_ = EBADF;
    return false;
  }
  const SOCKET s = win::To_Socket(fd_);
  LPFN_WSARECVMSG recv_msg = Recv_Msg(s);
  // Without the extension no datagram can be read on any socket.
  if (recv_msg == nullptr) {
    last_error_ = EOPNOTSUPP;
    return false;
  }
  if (receive_buffer_.size() < kMaxDatagram) receive_buffer_.resize(kMaxDatagram);
  sockaddr_in sa{};
  // Room for IN_PKTINFO, plus slack for any other control message delivered with it.
  alignas(WSACMSGHDR) char control[WSA_CMSG_SPACE(sizeof(IN_PKTINFO)) + 64];
  for (;;) {
    // The buffer descriptor and msg are rebuilt on every try, because the call writes the received
    // lengths back into msg.
    WSABUF buf{static_cast<ULONG>(receive_buffer_.size()), reinterpret_cast<CHAR*>(receive_buffer_.data())};
    WSAMSG msg{};
    msg.name = reinterpret_cast<sockaddr*>(&sa);
    msg.namelen = sizeof sa;
    msg.lpBuffers = &buf;
    msg.dwBufferCount = 1;
    msg.Control.buf = control;
    msg.Control.len = sizeof control;
    DWORD got = 0;
    // The socket is non-blocking, so an empty queue fails at once instead of waiting. Only EINTR
    // repeats the read.
    if (recv_msg(s, &msg, &got, nullptr, nullptr) != 0) {
      const int err = win::Last_Socket_Errno();
      if (err == EINTR) continue;
      last_error_ = err;
      return false;
    }
    // got is the datagram's length, at most the buffer size, so only those bytes are copied.
    data.assign(receive_buffer_.begin(), receive_buffer_.begin() + static_cast<ptrdiff_t>(got));
    arrival.From_IP = net::Format_IPv4(ntohl(sa.sin_addr.s_addr));
    arrival.From_Port = ntohs(sa.sin_port);
    for (WSACMSGHDR* c = WSA_CMSG_FIRSTHDR(&msg); c; c = WSA_CMSG_NXTHDR(&msg, c)) {
      if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_PKTINFO) continue;
      IN_PKTINFO info;
      std::memcpy(&info, WSA_CMSG_DATA(c), sizeof info);
      const uint32_t destination = ntohl(info.ipi_addr.s_addr);
      arrival.Interface_Index = int(info.ipi_ifindex);
      arrival.Destination_IP = net::Format_IPv4(destination);
      // Windows gives no local address with the datagram: a unicast one is it, a
      // broadcast one is answered from the adapter's own address.
      uint32_t local = destination;
      if (destination == INADDR_BROADCAST || win::Adapter_Index_Of(destination) != int(info.ipi_ifindex))
        local = win::Adapter_Address_Of(int(info.ipi_ifindex));
      arrival.Local_IP = net::Format_IPv4(local);
    }
    return true;
  }
}

bool TUdpSocket::Set_Receive_Buffer(int bytes) {
  if (fd_ < 0) {
    last_error_ = EBADF;
    return false;
  }
  if (::setsockopt(win::To_Socket(fd_), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes),
                   sizeof bytes) != 0) {
    last_error_ = win::Last_Socket_Errno();
    return false;
  }
  return true;
}

// Windows looks the address up directly in its adapter tables. Unparsable input gives 0.
int TUdpSocket::Interface_Index(const std::string& adapter_ip) {
  uint32_t address = 0;
  if (!net::Parse_IPv4(adapter_ip, address)) return 0;
  return win::Adapter_Index_Of(address);
}

}  // namespace belora
