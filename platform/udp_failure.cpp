/*
 * Turns a TUdpFailure into a one-line Turkish message for the operator, naming the port or address
 * and, for bind, send and receive failures, the text of the error number.
 */
#include "platform/udp_failure.h"

#include "platform/net_error.h"

namespace belora {

std::string TUdpFailure::Text() const {
  const std::string port = std::to_string(Port);
  switch (Kind) {
    case ufNone:
      return "";
    case ufBind:
      return "UDP yerel portu " + port + (Address.empty() ? "" : " (" + Address + ")") +
             " açılamadı: " + net::Error_Text(Error);
    case ufBadAdapter:
      return Address + " adresi bu bilgisayarın bir ağ bağdaştırıcısına ait değil.";
    case ufBadTarget:
      return "Geçersiz IP adresi: " + Address;
    case ufSend:
      return Address + ":" + port + " adresine gönderilemedi: " + net::Error_Text(Error);
    case ufReceive:
      return "UDP portu " + port + " okunamadı: " + net::Error_Text(Error);
  }
  // Reached only when Kind holds a value outside the enumeration, which gets no text.
  return "";
}

}  // namespace belora
