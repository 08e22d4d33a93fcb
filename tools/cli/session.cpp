#include "tools/cli/session.h"

#ifndef _WIN32
#include <arpa/inet.h>
#else
#include <windows.h>
#endif

#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdint>

#include "devicelib/result_text.h"
#include "platform/hooks.h"
#include "protocol/address_text.h"
#include "support/istr.h"

namespace belora::cli {

namespace {
std::atomic<void*> g_Is{nullptr};
std::atomic<void (*)(void*)> g_Iptal{nullptr};
static_assert(std::atomic<void*>::is_always_lock_free);
static_assert(std::atomic<void (*)(void*)>::is_always_lock_free);

extern "C" void Iptal_Isareti(int) {
  void* is = g_Is.load();
  if (auto iptal = g_Iptal.load(); is && iptal) iptal(is);
}

#ifdef _WIN32
// Ctrl+Break and closing the console reach no C signal; they cancel like Ctrl+C.
BOOL WINAPI Konsol_Olayi(DWORD tur) {
  if (tur != CTRL_C_EVENT && tur != CTRL_BREAK_EVENT && tur != CTRL_CLOSE_EVENT) return FALSE;
  Iptal_Isareti(0);
  return TRUE;
}

// What inet_aton reads as an address: one to four numbers (decimal, 0-octal or 0x-hex) and
// dots; Windows has no inet_aton, and inet_addr cannot tell 255.255.255.255 from an error.
bool Sayisal_Adres(const std::string& s) {
  size_t i = 0;
  int parts = 0;
  while (true) {
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    int base = 10;
    if (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) base = 16, i += 2;
    else if (s[i] == '0') base = 8;
    const size_t start = i;
    while (i < s.size() && (base == 16 ? std::isxdigit(static_cast<unsigned char>(s[i]))
                                       : s[i] >= '0' && s[i] < char('0' + base)))
      ++i;
    if (i == start && base != 8) return false;
    if (++parts > 4) return false;
    if (i == s.size()) return true;
    if (s[i] != '.') return false;
    ++i;
  }
}
#endif
}  // namespace

TIptal::TIptal(void (*iptal)(void*), void* is) {
  g_Iptal = iptal;
  g_Is = is;
  FInt = std::signal(SIGINT, Iptal_Isareti);
  FTerm = std::signal(SIGTERM, Iptal_Isareti);
#ifdef _WIN32
  SetConsoleCtrlHandler(Konsol_Olayi, TRUE);
#endif
}

TIptal::~TIptal() {
#ifdef _WIN32
  SetConsoleCtrlHandler(Konsol_Olayi, FALSE);
#endif
  std::signal(SIGINT, FInt);
  std::signal(SIGTERM, FTerm);
  g_Is = nullptr;
}

TOturum::TOturum(const TAdres& a) {
  Cihaz.Socket.Source = a.Source;
  Cihaz.Socket.Port = a.Port;
  Cihaz.Socket.Device_Num = kDevice_Num;
}

TOturum::~TOturum() { Devices.ADeviceLib().Haberlesme().Network().Disconnect(); }

std::string Adres_Metni(const std::string& source, int port) {
  return belora::Adres_Metni(source, uint32_t(port));
}

std::string Adres_Metni(const TAdres& a) { return Adres_Metni(a.Source, a.Port); }

bool Adres_Al(TOrtam& o, const std::string& text, TAdres& a, int& rc) {
  std::string hata;
  if (Adres_Coz(text, a, hata)) return true;
  rc = o.Kullanim_Hatasi(hata);
  return false;
}

int Cihaz_Hatasi(TOrtam& o, const std::string& mesaj, TOturum& oturum) {
  TADeviceLib& lib = oturum.Lib();
  o.err << mesaj << "\n" << Sonuc_Metni(lib.Result(), TSonuc_Bicimi::Cumle) << "\n";
  return kCihaz_Hatasi;
}

void Degisiklik(const TAdres& a, const char* islem, bool ok, const std::string& sonuc, const std::string& ayrinti) {
  hooks::Record_Change({"", Adres_Metni(a), islem, ok, sonuc, ayrinti});
}

int Degisiklik_Hatasi(TOrtam& o, const std::string& mesaj, TOturum& oturum, const TAdres& a, const char* islem,
                      const std::string& ayrinti) {
  Degisiklik(a, islem, false, mesaj + " " + Sonuc_Metni(oturum.Lib().Result(), TSonuc_Bicimi::Neden), ayrinti);
  return Cihaz_Hatasi(o, mesaj, oturum);
}

namespace {

// Four parts 0..255 in plain decimal.
bool Noktali_Dortlu(const std::string& host) {
  size_t parts = 0, from = 0;
  for (;;) {
    const size_t dot = host.find('.', from);
    const std::string part = host.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
    if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
    if (part.find_first_not_of("0123456789") != std::string::npos || std::stoi(part) > 255) return false;
    ++parts;
    if (dot == std::string::npos) break;
    from = dot + 1;
  }
  return parts == 4;
}

bool Ad_Gecerli(const std::string& host) {
  size_t from = 0;
  for (;;) {
    const size_t dot = host.find('.', from);
    const size_t end = dot == std::string::npos ? host.size() : dot;
    if (end == from) return false;
    for (size_t i = from; i < end; ++i) {
      const unsigned char c = static_cast<unsigned char>(host[i]);
      if (!(std::isalnum(c) || c == '-' || c == '_')) return false;
    }
    if (dot == std::string::npos) return true;
    from = dot + 1;
  }
}

}  // namespace

bool Adres_Coz(const std::string& text, TAdres& adres, std::string& hata) {
  hata = "geçersiz adres: \"" + text + "\"";
  if (text.empty() || iStr::Bosluk_At(text) != text) return false;
  const size_t at = text.rfind('@');
  if (at != std::string::npos) {
    const int64_t baud = iMath::Str_Int(text.substr(at + 1), -1);
    if (at == 0 || baud <= 0) return false;
    // The channel would quietly run any other rate at 115200.
    if (baud > INT32_MAX || !TComPort::Supported_Rate(int(baud))) {
      hata = "desteklenmeyen hız: " + text.substr(at + 1) +
             " (110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000)";
      return false;
    }
    adres.Source = text.substr(0, at);
    adres.Port = int(baud);
    return TAHaberlesme::COM_Port_mu(adres.Source);
  }
  const size_t colon = text.rfind(':');
  adres.Source = text.substr(0, colon);
  adres.Port = 5000;
  if (colon != std::string::npos) {
    const int64_t port = iMath::Str_Int(text.substr(colon + 1), -1);
    if (port < 1 || port > 65535) return false;
    adres.Port = int(port);
  }
  if (adres.Source.empty() || TAHaberlesme::COM_Port_mu(adres.Source)) return false;
  // What the resolver would read as a number ("10.1", "010.0.0.1" in octal, "0x7f.1") must
  // be a plain dotted quad, or the connection would go to another address than written.
#ifdef _WIN32
  if (adres.Source.find_first_not_of("0123456789.") == std::string::npos || Sayisal_Adres(adres.Source)) {
#else
  in_addr ip{};
  if (adres.Source.find_first_not_of("0123456789.") == std::string::npos ||
      ::inet_aton(adres.Source.c_str(), &ip) != 0) {
#endif
    if (Noktali_Dortlu(adres.Source)) return true;
    hata = "geçersiz IP adresi: \"" + adres.Source + "\" (dört bölüm, her biri 0..255)";
    return false;
  }
  return Ad_Gecerli(adres.Source);
}

std::string Sonuc_Aciklamasi(int code) {
  return Sonuc_Aciklamasi(code, !Program_Kodu_mu(uint8_t(code)), -1);
}

std::string Sonuc_Aciklamasi(int code, bool cihazdan, int komut) {
  // Command 0 is the acknowledgement: no reply code has a meaning of its own for it.
  const TYanit_Sonucu sonuc{uint8_t(code), cihazdan ? TSonuc_Kaynagi::Cihaz : TSonuc_Kaynagi::Program,
                            uint8_t(komut < 0 ? 0 : komut)};
  return Sonuc_Metni(sonuc, TSonuc_Bicimi::Cumle);
}

}  // namespace belora::cli
