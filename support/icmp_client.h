// Sends one ICMP echo request to a dotted IPv4 address and keeps the reply; used
// by the ping page and by the command library's presence test.
#pragma once
#include <cstdint>
#include <string>

#include "platform/icmp.h"

namespace belora {

struct TOrvICMPReply {
  uint32_t Status = 0;
  std::string ToIpAddress;
  std::string FromIpAddress;
  std::string Msg;
  uint16_t BytesReceived = 0;
  uint32_t RoundTripTime = 0;
};

class TOrvICMPClient {
 public:
  std::string Host;
  uint32_t PacketSize = 32;
  uint16_t Port = 0;      // not used by Ping
  uint16_t Protocol = 1;  // not used by Ping
  uint16_t ReceiveTimeout = 5000;

  // The reply of the last successful Ping; a failed Ping leaves it as it was.
  TOrvICMPReply ICMPReply;

  // Msg goes out as ANSI bytes, zero-padded so that it plus 40 reaches PacketSize.
  // Host must be a dotted address: a name gives false and nothing is sent.
  bool Ping(const std::string& Msg);
  // Why the last Ping failed, e.g. icmpCannotPing when this machine allows no ICMP socket.
  TIcmpResult Last_Result() const { return FLast_Result; }

 private:
  TIcmpResult FLast_Result = icmpNoAnswer;
};

}  // namespace belora
