// IPv4 address text, the descriptor wait shared by the socket classes, and the
// host's list of IPv4 interfaces.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace belora::net {

// "a.b.c.d" with four decimal parts 0-255; leading zeros are allowed and stay
// decimal ("010" is 10, not octal 8). The result is in host byte order.
bool Parse_IPv4(std::string_view text, uint32_t& address);
std::string Format_IPv4(uint32_t address);

// Waits for events on one descriptor, resuming after signals with the time left.
// Returns the received events, 0 on time-out, -1 on error (errno set).
// A negative time-out waits without limit.
int Poll_Fd(int fd, short events, int timeout_ms);
// The same wait on several descriptors: how many have one of the events, 0 on time-out,
// -1 on error (errno set).
int Poll_Any(const std::vector<int>& fds, short events, int timeout_ms);
// Bytes waiting to be read on a socket or terminal; 0 for a closed descriptor or on error.
size_t Bytes_Waiting(int fd);
// The local port a socket is bound to; 0 for none or on error.
uint16_t Local_Port(int fd);
// The address and port a connected socket's peer has; false for none or on error.
bool Peer_Of(int fd, uint32_t& address, uint16_t& port);

struct TIPv4Interface {
  std::string name;
  uint32_t address = 0;
  uint32_t mask = 0;
  uint32_t broadcast = 0;  // as reported by the system; 0 when it reports none
  bool up = false;
  bool broadcast_capable = false;
  bool loopback = false;
  bool point_to_point = false;
  bool multicast = false;
};

// Every IPv4 address of every interface, in the system's order. On failure returns
// false and sets error to the errno value.
bool List_IPv4_Interfaces(std::vector<TIPv4Interface>& out, int& error);

}  // namespace belora::net
