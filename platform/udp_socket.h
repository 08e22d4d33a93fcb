// A UDP socket for the module conversation: bound to an address and port, unicast
// and broadcast send (also through a chosen adapter), readability wait and receive
// of one datagram with the adapter it arrived on.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace belora {

// The two ports of a module conversation: the tool binds and listens on Local and
// sends to Remote, where the modules (or their bootloader) listen.
struct TPortPair {
  uint16_t Local = 67;
  uint16_t Remote = 68;
  bool operator==(const TPortPair&) const = default;
};
inline constexpr TPortPair kPorts67{67, 68};
inline constexpr TPortPair kPorts5000{5000, 5001};

// Where a datagram came from and where it arrived.
struct TUdpArrival {
  std::string From_IP;
  uint16_t From_Port = 0;
  int Interface_Index = 0;     // the arrival adapter; 0 when the system did not say
  std::string Local_IP;        // that adapter's address
  std::string Destination_IP;  // as the datagram was addressed: unicast or broadcast
};

// Failures come back as false; Last_Error() holds the errno value (EINVAL for an
// address that is not dotted IPv4). One thread may receive while another sends.
class TUdpSocket {
 public:
  TUdpSocket() = default;
  ~TUdpSocket();
  TUdpSocket(const TUdpSocket&) = delete;
  TUdpSocket& operator=(const TUdpSocket&) = delete;

  // ip "" or "0.0.0.0" binds to every local address; port 0 lets the system choose.
  // Broadcast is switched on, and address reuse unless reuse is false (a port then held
  // by anyone else fails with EADDRINUSE). Rebinding closes the old socket.
  bool Bind(const std::string& ip, uint16_t port, bool reuse = true);
  // Sending without Bind first opens an unbound socket (the system picks the port).
  bool Send_To(const std::string& ip, uint16_t port, const TBytes& data);
  bool Broadcast(uint16_t port, const TBytes& data, const std::string& broadcast_ip = "255.255.255.255");
  // Sends out of the adapter that holds adapter_ip, with that address as source, so
  // a socket bound to every address still chooses the adapter of a broadcast.
  // "" lets routing choose. EADDRNOTAVAIL when no adapter holds the address.
  bool Send_Via(const std::string& adapter_ip, const std::string& ip, uint16_t port, const TBytes& data);
  // The same through an adapter already known by its index (as a TUdpArrival names it),
  // with source_ip as the source: no look at the adapter list.
  bool Send_Through(int interface_index, const std::string& source_ip, const std::string& ip, uint16_t port,
                    const TBytes& data);
  // False on time-out with Last_Error() 0, or on an error.
  bool Wait_Readable(int timeout_ms);
  // Waits until one of the sockets has a datagram or wake_fd (when >= 0) is signalled:
  // the count of such, 0 on time-out, -1 on error (errno set).
  static int Wait_Any(const std::vector<const TUdpSocket*>& sockets, int wake_fd, int timeout_ms);
  // One waiting datagram, without waiting; false when none is there.
  bool Receive(TBytes& data, std::string& from_ip, uint16_t& from_port);
  bool Receive(TBytes& data, TUdpArrival& arrival);
  // Room the system keeps for datagrams not yet read (many modules answer at once).
  bool Set_Receive_Buffer(int bytes);
  // The index of the adapter that holds this IPv4 address; 0 when none does.
  static int Interface_Index(const std::string& adapter_ip);
  uint16_t Local_Port() const;
  void Close();
  bool Is_Open() const { return fd_ >= 0; }
  int Last_Error() const { return last_error_; }

 private:
  bool Open(bool reuse = true);
  // The system calls under Bind and Send_Via: 0, or the errno value.
  int Bind_System(uint32_t address, uint16_t port);
  // One datagram, through adapter index (0: routing chooses) with source as its source.
  int Send_System(uint32_t address, uint16_t port, int index, uint32_t source, const TBytes& data);
  int fd_ = -1;
  std::atomic<int> last_error_{0};
  // Where datagrams land before they are copied out at their own length.
  TBytes receive_buffer_;
};

}  // namespace belora
