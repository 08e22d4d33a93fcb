// The operator's words for a UDP socket that could not be used.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/udp_failure.h"

namespace belora {
namespace {

TEST(UdpFailure, NamesThePortOrAddressAndTheReason) {
  struct Case {
    TUdpFailure failure;
    const char* text;
  };
  // A default failure gives empty text. Each other row expects the exact sentence for its kind,
  // with the port, the address and the reason drawn from the errno.
  const Case cases[] = {
      {{}, ""},
      {{TUdpFailure::ufBind, 67, "", EACCES},
       "UDP yerel portu 67 açılamadı: yetki yok (1024'ten küçük portlar yönetici yetkisi ya da CAP_NET_BIND_SERVICE "
       "ister)"},
      {{TUdpFailure::ufBind, 5000, "10.0.0.2", EADDRINUSE},
       "UDP yerel portu 5000 (10.0.0.2) açılamadı: port başka bir program tarafından kullanılıyor"},
      {{TUdpFailure::ufBadAdapter, 0, "192.0.2.77", 0},
       "192.0.2.77 adresi bu bilgisayarın bir ağ bağdaştırıcısına ait değil."},
      {{TUdpFailure::ufBadTarget, 68, "127.0.0.300", EINVAL}, "Geçersiz IP adresi: 127.0.0.300"},
      {{TUdpFailure::ufSend, 68, "255.255.255.255", ENETUNREACH},
       "255.255.255.255:68 adresine gönderilemedi: ağa ulaşılamıyor"},
      {{TUdpFailure::ufReceive, 5000, "", EMSGSIZE}, "UDP portu 5000 okunamadı: paket çok büyük"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.failure.Text(), c.text);
    // Failed must match Kind != ufNone in every row, including the default one.
    EXPECT_EQ(c.failure.Failed(), c.failure.Kind != TUdpFailure::ufNone);
  }
}

}  // namespace
}  // namespace belora
