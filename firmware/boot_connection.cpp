#include "firmware/boot_connection.h"

#include <cerrno>

#include "platform/net_error.h"

namespace belora::firmware {
namespace {

// Loopback carries no broadcast to a listener bound to its address (the demo modules), and a
// socket bound to it reaches nothing beyond it: through loopback everything goes to the
// bound address itself.
bool Loopback(const std::string& IP) { return IP.rfind("127.", 0) == 0; }

}  // namespace

std::string TNetFailure::Text() const {
  const std::string port = std::to_string(Port);
  switch (Kind) {
    case nfNone:
      return "";
    case nfBind:
      return "UDP yerel portu " + port + (Address.empty() ? "" : " (" + Address + ")") + " açılamadı: " + net::Error_Text(Error);
    case nfSend:
      return Address + ":" + port + " adresine gönderilemedi: " + net::Error_Text(Error);
    case nfReceive:
      return "UDP portu " + port + " okunamadı: " + net::Error_Text(Error);
  }
  return "";
}

bool TBootConnection::Open(const std::string& ABound_IP, uint16_t APort) {
  FFailure = {};
  FBound_IP = ABound_IP;
  if (FSocket.Bind(ABound_IP, APort)) return true;
  FFailure = {TNetFailure::nfBind, FSocket.Last_Error(), APort, ABound_IP};
  return false;
}

bool TBootConnection::Send(const std::string& Host, uint16_t Port, const TBytes& Data) {
  const std::string& to = Loopback(FBound_IP) && !Loopback(Host) ? FBound_IP : Host;
  if (FSocket.Send_To(to, Port, Data)) return true;
  FFailure = {TNetFailure::nfSend, FSocket.Last_Error(), Port, to};
  return false;
}

bool TBootConnection::Broadcast(const std::string& Bound_IP, uint16_t Port, const TBytes& Data) {
  const std::string to = Loopback(Bound_IP) ? Bound_IP : "255.255.255.255";
  if (FSocket.Send_Via(Bound_IP, to, Port, Data)) return true;
  FFailure = {TNetFailure::nfSend, FSocket.Last_Error(), Port, to};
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
    if (FSocket.Receive(Data, from, port)) return TReceived::rcDatagram;
    e = FSocket.Last_Error();
    if (e == EAGAIN || e == EWOULDBLOCK) e = 0;
  }
  if (e == 0 || e == EINTR) return TReceived::rcNothing;
  FFailure = {TNetFailure::nfReceive, e, FSocket.Local_Port(), ""};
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
