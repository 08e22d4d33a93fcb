// Windows pings through its ICMP helper, which needs no privilege and matches each
// reply to its own request.
#include "platform/win_util.h"
// After winsock2.h and windows.h, which they need.
#include <iphlpapi.h>
#include <icmpapi.h>

#include <cstring>

#include "platform/icmp.h"
#include "platform/net_interfaces.h"

namespace belora {

TIcmpResult Icmp_Echo(const std::string& ip, const TBytes& payload, int timeout_ms, TIcmpEchoReply& reply) {
  uint32_t address = 0;
  if (!net::Parse_IPv4(ip, address)) return icmpBadAddress;
  if (payload.size() > 65500) return icmpNoAnswer;
  HANDLE h = ::IcmpCreateFile();
  if (h == INVALID_HANDLE_VALUE) return icmpCannotPing;
  // Room for one reply with its data, an ICMP error's worth more, as the helper asks.
  TBytes buffer(sizeof(ICMP_ECHO_REPLY) + payload.size() + 8 + 64);
  const DWORD count =
      ::IcmpSendEcho(h, htonl(address), const_cast<uint8_t*>(payload.data()), WORD(payload.size()), nullptr,
                     buffer.data(), DWORD(buffer.size()), DWORD(timeout_ms > 0 ? timeout_ms : 1));
  ::IcmpCloseHandle(h);
  if (count == 0) return icmpNoAnswer;
  ICMP_ECHO_REPLY echo;
  std::memcpy(&echo, buffer.data(), sizeof echo);
  if (echo.Status != IP_SUCCESS) return icmpNoAnswer;
  reply.from_ip = net::Format_IPv4(ntohl(echo.Address));
  reply.round_trip_ms = echo.RoundTripTime;
  const auto* data = static_cast<const uint8_t*>(echo.Data);
  reply.data.assign(data, data + echo.DataSize);
  return icmpOk;
}

}  // namespace belora
