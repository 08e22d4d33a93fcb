// A UDP socket for the module conversation: bound to an address and port, unicast
// and broadcast send, readability wait and receive of one datagram.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/bytes.h"

namespace belora {

// Failures come back as false; Last_Error() holds the errno value (EINVAL for an
// address that is not dotted IPv4). One thread may receive while another sends.
class TUdpSocket {
 public:
  TUdpSocket() = default;
  ~TUdpSocket();
  TUdpSocket(const TUdpSocket&) = delete;
  TUdpSocket& operator=(const TUdpSocket&) = delete;

  // ip "" or "0.0.0.0" binds to every local address; port 0 lets the system choose.
  // Address reuse and broadcast are switched on. Rebinding closes the old socket.
  bool Bind(const std::string& ip, uint16_t port);
  // Sending without Bind first opens an unbound socket (the system picks the port).
  bool Send_To(const std::string& ip, uint16_t port, const TBytes& data);
  bool Broadcast(uint16_t port, const TBytes& data, const std::string& broadcast_ip = "255.255.255.255");
  bool Wait_Readable(int timeout_ms);
  // One waiting datagram, without waiting; false when none is there.
  bool Receive(TBytes& data, std::string& from_ip, uint16_t& from_port);
  uint16_t Local_Port() const;
  void Close();
  bool Is_Open() const { return fd_ >= 0; }
  int Last_Error() const { return last_error_; }

 private:
  bool Open();
  int fd_ = -1;
  std::atomic<int> last_error_{0};
};

}  // namespace belora
