/*
 * Implements the system side of TUdpSocket with POSIX sockets. Open creates a non-blocking
 * datagram socket with broadcast and arrival-adapter reporting. Send_System sends one datagram
 * through sendmsg, optionally with an IP_PKTINFO control message that pins the adapter and source.
 * Receive reads one datagram through recvmsg along with its sender and arrival adapter. The shared
 * wrappers parse addresses and retry, then call Bind_System and Send_System here, and Receive
 * reuses one 64 KiB buffer kept by the socket.
 */
#include "platform/udp_socket.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/net_interfaces.h"
#include "platform/socket_address.h"

namespace belora {
namespace {
// Covers any IPv4 UDP payload, so a datagram is never cut short by the buffer.
constexpr size_t kMaxDatagram = 65536;
}

TUdpSocket::~TUdpSocket() { Close(); }

void TUdpSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Replaces any socket already open. Only socket creation can fail here, because the results of the
// option calls are ignored.
bool TUdpSocket::Open(bool reuse) {
  Close();
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    last_error_ = errno;
    return false;
  }
  int on = 1;
  if (reuse) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  // Every datagram then tells the adapter it arrived on.
  ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
  fd_ = fd;
  return true;
}

int TUdpSocket::Bind_System(uint32_t address, uint16_t port) {
  sockaddr_in sa = net::Make_Address(address, port);
  return ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 ? 0 : errno;
}

// With index 0 no control message is attached and routing picks both adapter and source. Otherwise
// in_pktinfo names the adapter and carries source in ipi_spec_dst as the source address.
int TUdpSocket::Send_System(uint32_t address, uint16_t port, int index, uint32_t source, const TBytes& data) {
  sockaddr_in sa = net::Make_Address(address, port);
  iovec iov{const_cast<uint8_t*>(data.data()), data.size()};
  msghdr msg{};
  msg.msg_name = &sa;
  msg.msg_namelen = sizeof sa;
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
  if (index != 0) {
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_PKTINFO;
    c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = index;
    info.ipi_spec_dst.s_addr = htonl(source);
    std::memcpy(CMSG_DATA(c), &info, sizeof info);
  }
  const ssize_t n = ::sendmsg(fd_, &msg, MSG_NOSIGNAL);
  // EWOULDBLOCK is folded into EAGAIN so that Send_Through's retry sees a single value. A send
  // shorter than the datagram is reported as EMSGSIZE.
  if (n < 0) return errno == EWOULDBLOCK ? EAGAIN : errno;
  return n == static_cast<ssize_t>(data.size()) ? 0 : EMSGSIZE;
}

bool TUdpSocket::Receive(TBytes& data, TUdpArrival& arrival) {
  data.clear();
  arrival = {};
  if (fd_ < 0) {
    last_error_ = EBADF;
    return false;
  }
  // One buffer for the socket's life: zeroing 64 KiB for every datagram cost more than
  // receiving it.
  if (receive_buffer_.size() < kMaxDatagram) receive_buffer_.resize(kMaxDatagram);
  sockaddr_in sa{};
  iovec iov{receive_buffer_.data(), receive_buffer_.size()};
  // Room for the packet-info message, plus slack for any other control message delivered with it.
  alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo)) + 64];
  for (;;) {
    msghdr msg{};
    msg.msg_name = &sa;
    msg.msg_namelen = sizeof sa;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n = ::recvmsg(fd_, &msg, MSG_DONTWAIT);
    // A signal before any datagram repeats the read. An empty queue fails at once, leaving EAGAIN
    // or EWOULDBLOCK in Last_Error().
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      last_error_ = errno;
      return false;
    }
    // n is the datagram's length, at most the buffer size, so only those bytes are copied out.
    data.assign(receive_buffer_.begin(), receive_buffer_.begin() + n);
    arrival.From_IP = net::Format_IPv4(ntohl(sa.sin_addr.s_addr));
    arrival.From_Port = ntohs(sa.sin_port);
    // Without an IP_PKTINFO message the three arrival fields keep their defaults: empty strings
    // and Interface_Index 0.
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
      if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_PKTINFO) continue;
      in_pktinfo info;
      std::memcpy(&info, CMSG_DATA(c), sizeof info);
      arrival.Interface_Index = info.ipi_ifindex;
      arrival.Local_IP = net::Format_IPv4(ntohl(info.ipi_spec_dst.s_addr));
      arrival.Destination_IP = net::Format_IPv4(ntohl(info.ipi_addr.s_addr));
    }
    return true;
  }
}

bool TUdpSocket::Set_Receive_Buffer(int bytes) {
  if (fd_ < 0) {
    last_error_ = EBADF;
    return false;
  }
  if (::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) != 0) {
    last_error_ = errno;
    return false;
  }
  return true;
}

int TUdpSocket::Interface_Index(const std::string& adapter_ip) {
  uint32_t address = 0;
  std::vector<net::TIPv4Interface> list;
  int error = 0;
  // An unparsable address, a failed adapter listing and no matching adapter all give 0.
  if (!net::Parse_IPv4(adapter_ip, address) || !net::List_IPv4_Interfaces(list, error)) return 0;
  for (const auto& i : list)
    // An alias label ("eth0:1") names its adapter before the colon.
    if (i.address == address) return int(::if_nametoindex(i.name.substr(0, i.name.find(':')).c_str()));
  return 0;
}

}  // namespace belora
