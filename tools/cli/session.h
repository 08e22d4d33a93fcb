// What the commands that talk to a controller share: the address, the connection, the
// report of a failed exchange.
#pragma once
#include <string>

#include "devicelib/devices_lib.h"
#include "tools/cli/parser.h"

namespace belora::cli {

constexpr int kDevice_Num = 1;

// Ctrl+C and SIGTERM call Cancel() of a long command's job for as long as this lives.
class TIptal {
 public:
  template <class T>
  explicit TIptal(T& is) : TIptal([](void* p) { static_cast<T*>(p)->Cancel(); }, &is) {}
  ~TIptal();
  TIptal(const TIptal&) = delete;
  TIptal& operator=(const TIptal&) = delete;

 private:
  TIptal(void (*iptal)(void*), void* is);
  void (*FInt)(int);
  void (*FTerm)(int);
};

// One controller's registry and connection for the length of a command.
struct TOturum {
  TDevicesLib Devices;
  TDevicesLib::TDeviceInfo Cihaz;
  explicit TOturum(const TAdres& a);
  ~TOturum();
  TADeviceLib& Lib() { return Devices.ADeviceLib(); }
  const std::string& Source() const { return Cihaz.Socket.Source; }
  uint32_t Port() const { return uint32_t(Cihaz.Socket.Port); }
};

// ADDR as the user writes it: HOST:PORT, or SERIAL@BAUD for a serial line.
std::string Adres_Metni(const std::string& source, int port);
std::string Adres_Metni(const TAdres& a);

// Parses ADDR; a bad one is the command's usage error (rc set).
bool Adres_Al(TOrtam& o, const std::string& text, TAdres& a, int& rc);

// The message, then what the last exchange's result code means; kCihaz_Hatasi.
int Cihaz_Hatasi(TOrtam& o, const std::string& mesaj, TOturum& oturum);
// A change made to the controller at a, reported for the journal.
void Degisiklik(const TAdres& a, const char* islem, bool ok, const std::string& sonuc, const std::string& ayrinti = "");
// Cihaz_Hatasi, and the change that failed reported for the journal with the exchange's reason.
int Degisiklik_Hatasi(TOrtam& o, const std::string& mesaj, TOturum& oturum, const TAdres& a, const char* islem,
                      const std::string& ayrinti = "");

}  // namespace belora::cli
