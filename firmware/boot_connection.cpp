#include "firmware/boot_connection.h"

#include <cerrno>

#include "platform/net_interfaces.h"

namespace belora::firmware {
namespace {

// Loopback carries no broadcast to a listener bound to its address (the demo modules), and a
// socket bound to it reaches nothing beyond it: through loopback everything goes to the
// bound address itself.
bool Loopback(const std::string& IP) { return IP.rfind("127.", 0) == 0; }

}  // namespace

bool TBootConnection::Open(const std::string& ABound_IP, uint16_t APort) {
  FFailure = {};
  FBound_IP = ABound_IP;
  if (FSocket.Bind(ABound_IP, APort)) return true;
  FFailure = {TUdpFailure::ufBind, APort, ABound_IP, FSocket.Last_Error()};
  return false;
}

bool TBootConnection::Send(const std::string& Host, uint16_t Port, const TBytes& Data) {
  const std::string& to = Loopback(FBound_IP) && !Loopback(Host) ? FBound_IP : Host;
  FPeer_Set = net::Parse_IPv4(to, FPeer_Address);
  FPeer_Port = Port;
  if (FSocket.Send_To(to, Port, Data)) return true;
  FFailure = {TUdpFailure::ufSend, Port, to, FSocket.Last_Error()};
  return false;
}

bool TBootConnection::Broadcast(const std::string& Bound_IP, uint16_t Port, const TBytes& Data) {
  const std::string to = Loopback(Bound_IP) ? Bound_IP : "255.255.255.255";
  if (FSocket.Send_Via(Bound_IP, to, Port, Data)) return true;
  FFailure = {TUdpFailure::ufSend, Port, to, FSocket.Last_Error()};
  return false;
}

TBootConnection::TReceived TBootConnection::Receive(TBytes& Data, int Wait_Ms) {
  Data.clear();
  int e = 0;
  if (!FSocket.Wait_Readable(Wait_Ms)) {
    e = FSocket.Last_Error();
  } else {
    std::string from;
    uint16_t port = 0;
    if (FSocket.Receive(Data, from, port)) {
      uint32_t address = 0;
      if (!FPeer_Set || (net::Parse_IPv4(from, address) && address == FPeer_Address && port == FPeer_Port))
        return TReceived::rcDatagram;
      // Anyone on the network can send to our port; only the module addressed answers.
      ++FForeign;
      Data.clear();
      return TReceived::rcNothing;
    }
    e = FSocket.Last_Error();
    if (e == EAGAIN || e == EWOULDBLOCK) e = 0;
  }
  if (e == 0 || e == EINTR) return TReceived::rcNothing;
  FFailure = {TUdpFailure::ufReceive, FSocket.Local_Port(), "", e};
  return TReceived::rcError;
}

void TBootConnection::Drain() {
  TBytes junk;
  std::string from;
  uint16_t port = 0;
  while (FSocket.Receive(junk, from, port)) {
  }
}

}  // namespace belora::firmware
