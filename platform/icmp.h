// One ICMP echo request and its reply, through an unprivileged ping socket where
// the system allows one, else through a raw socket.
#pragma once
#include <cstdint>
#include <string>

#include "platform/bytes.h"

namespace belora {

enum TIcmpResult {
  icmpOk,          // an echo reply came back
  icmpNoAnswer,    // nothing within the time-out, or the send failed
  icmpCannotPing,  // neither a ping socket nor a raw socket may be opened here
  icmpBadAddress,  // the target is not a dotted IPv4 address; nothing was sent
};

struct TIcmpEchoReply {
  std::string from_ip;
  TBytes data;
  uint32_t round_trip_ms = 0;
};

// ip: dotted IPv4 only, never resolved. Blocks for at most timeout_ms.
TIcmpResult Icmp_Echo(const std::string& ip, const TBytes& payload, int timeout_ms, TIcmpEchoReply& reply);

}  // namespace belora
