/*
 * Sends an ICMP echo carrying Msg through Icmp_Echo and records the call's result in FLast_Result.
 * On success, ICMPReply is filled from the echo reply. A failed call or a thrown exception returns
 * false and leaves ICMPReply as it was.
 */
#include "support/icmp_client.h"

#include <algorithm>
#include <exception>

#include "platform/codepage.h"

namespace belora {

bool TOrvICMPClient::Ping(const std::string& Msg) {
  try {
    TBytes data = codepage::To_Ansi(Msg);
    // The reply buffer holds the data plus 40 bytes and is never below PacketSize.
    const size_t n = data.size() + 40;
    // With PacketSize 64 and a 10-byte message, n is 50, so 14 zero bytes are added and 24 bytes
    // are sent.
    if (n < PacketSize) data.resize(data.size() + (PacketSize - n), 0);

    TIcmpEchoReply echo;
    FLast_Result = Icmp_Echo(Host, data, ReceiveTimeout, echo);
    if (FLast_Result != icmpOk) return false;

    // The message text ends at the first zero byte, which leaves the padding out of Msg.
    // BytesReceived still counts the whole reply data.
    const auto text_end = std::find(echo.data.begin(), echo.data.end(), uint8_t{0});
    ICMPReply.Status = 0;
    ICMPReply.ToIpAddress = Host;
    ICMPReply.FromIpAddress = echo.from_ip;
    ICMPReply.Msg = codepage::From_Ansi(echo.data.data(), static_cast<size_t>(text_end - echo.data.begin()));
    ICMPReply.BytesReceived = static_cast<uint16_t>(echo.data.size());
    ICMPReply.RoundTripTime = echo.round_trip_ms;
    // Status was set to 0 just above, so a successful echo returns true.
    return (ICMPReply.Status & 0xFF) == 0;
  } catch (const std::exception&) {
    // An exception is recorded as no answer.
    FLast_Result = icmpNoAnswer;
    return false;
  }
}

}  // namespace belora
