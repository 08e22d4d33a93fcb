// What the UDP socket does the same way on every system, over the calls of each.
#include <cerrno>

#include "platform/net_interfaces.h"
#include "platform/udp_socket.h"

#ifdef _WIN32
#include "platform/win_util.h"
#else
#include <poll.h>
#endif

namespace belora {

// Every failure leaves the socket closed, so a failed Bind never keeps an earlier binding. A bad
// ip closes it here, Open closes it before creating the new one, and a refused bind closes the new
// one.
bool TUdpSocket::Bind(const std::string& ip, uint16_t port, bool reuse) {
  uint32_t address = 0;  // every local address
  if (!ip.empty() && !net::Parse_IPv4(ip, address)) {
    Close();
    last_error_ = EINVAL;
    return false;
  }
  if (!Open(reuse)) return false;
  if (const int err = Bind_System(address, port)) {
    last_error_ = err;
    Close();
    return false;
  }
  last_error_ = 0;
  return true;
}

bool TUdpSocket::Send_Via(const std::string& adapter_ip, const std::string& ip, uint16_t port, const TBytes& data) {
  uint32_t checked = 0;
  // Both addresses are parsed here only to reject bad ones before the adapter lookup; Send_Through
  // parses them again.
  if (!net::Parse_IPv4(ip, checked) || (!adapter_ip.empty() && !net::Parse_IPv4(adapter_ip, checked))) {
    last_error_ = EINVAL;
    return false;
  }
  int index = 0;
  // An adapter address that parses but is held by no adapter gives EADDRNOTAVAIL. An empty one
  // leaves index 0, so routing chooses.
  if (!adapter_ip.empty() && (index = Interface_Index(adapter_ip)) == 0) {
    last_error_ = EADDRNOTAVAIL;
    return false;
  }
  // adapter_ip also serves as the source address, so the datagram leaves with that adapter's own
  // address.
  return Send_Through(index, adapter_ip, ip, port, data);
}

bool TUdpSocket::Send_Through(int interface_index, const std::string& source_ip, const std::string& ip,
                              uint16_t port, const TBytes& data) {
  uint32_t address = 0, source = 0;
  if (!net::Parse_IPv4(ip, address) || (!source_ip.empty() && !net::Parse_IPv4(source_ip, source))) {
    last_error_ = EINVAL;
    return false;
  }
  // A socket that is not yet open is opened here with reuse on and never bound, so the system
  // picks the local port on the first send.
  if (fd_ < 0 && !Open()) return false;
  for (;;) {
    const int err = Send_System(address, port, interface_index, source, data);
    if (err == 0) return true;
    if (err == EINTR) continue;
    // A full send queue on a datagram socket clears within a moment.
    if (err == EAGAIN && net::Poll_Fd(fd_, POLLOUT, 1000) > 0) continue;
    last_error_ = err;
    return false;
  }
}

bool TUdpSocket::Send_To(const std::string& ip, uint16_t port, const TBytes& data) {
  return Send_Via("", ip, port, data);
}

bool TUdpSocket::Broadcast(uint16_t port, const TBytes& data, const std::string& broadcast_ip) {
  return Send_To(broadcast_ip, port, data);
}

bool TUdpSocket::Wait_Readable(int timeout_ms) {
  if (fd_ < 0) {
    last_error_ = EBADF;
    return false;
  }
  int ev = net::Poll_Fd(fd_, POLLIN, timeout_ms);
  // A time-out stores 0, which lets callers tell a time-out from an error through Last_Error().
  last_error_ = ev < 0 ? errno : 0;
  return ev > 0;
}

// Closed sockets are left out of the poll. The result counts ready descriptors without saying
// which ones they are.
int TUdpSocket::Wait_Any(const std::vector<const TUdpSocket*>& sockets, int wake_fd, int timeout_ms) {
  std::vector<int> fds;
  for (const TUdpSocket* s : sockets)
    if (s->fd_ >= 0) fds.push_back(s->fd_);
  if (wake_fd >= 0) fds.push_back(wake_fd);
  return net::Poll_Any(fds, POLLIN, timeout_ms);
}

bool TUdpSocket::Receive(TBytes& data, std::string& from_ip, uint16_t& from_port) {
  TUdpArrival arrival;
  // The arrival adapter is dropped. On failure from_ip and from_port are left untouched, while
  // data has already been cleared.
  if (!Receive(data, arrival)) return false;
  from_ip = arrival.From_IP;
  from_port = arrival.From_Port;
  return true;
}

uint16_t TUdpSocket::Local_Port() const { return net::Local_Port(fd_); }

}  // namespace belora
