#include "platform/net_error.h"

#include <cerrno>
#include <cstring>

namespace belora::net {

// The C library of Windows has no text for the socket errors past the classic ones, so
// those the operator meets get words of our own.
std::string Error_Text(int error) {
  switch (error) {
    case EACCES:
      return "yetki yok (1024'ten küçük portlar yönetici yetkisi ya da CAP_NET_BIND_SERVICE ister)";
    case EADDRINUSE:
      return "port başka bir program tarafından kullanılıyor";
    case EADDRNOTAVAIL:
      return "bu adres bu bilgisayarın bir ağ bağdaştırıcısına ait değil";
    case EINVAL:
      return "geçersiz IP adresi";
    case ENETUNREACH:
      return "ağa ulaşılamıyor";
    case EHOSTUNREACH:
      return "adrese ulaşılamıyor";
    case EMSGSIZE:
      return "paket çok büyük";
    default:
      return std::strerror(error);
  }
}

}  // namespace belora::net
