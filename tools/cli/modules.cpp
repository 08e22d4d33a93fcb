// Network modules over UDP: search, a module's settings, and the tool's other messages.
// Every exchange is netconfig's; this file parses, looks modules up and prints.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "netconfig/conversation.h"
#include "netconfig/default_profile.h"
#include "netconfig/regional.h"
#include "netconfig/scrambling.h"
#include "platform/codepage.h"
#include "platform/net_interfaces.h"
#include "support/istr.h"
#include "tools/cli/groups.h"

namespace belora::cli {
namespace {

using namespace netconfig;

// ---- values -------------------------------------------------------------------------

bool Sayi(const std::string& s, uint64_t max, uint64_t& v, int base = 10) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && v <= max;
}

bool IP_Al(const std::string& s, TBytes& ip) {
  uint32_t a = 0;
  if (!net::Parse_IPv4(s, a)) return false;
  ip = {uint8_t(a >> 24), uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a)};
  return true;
}

bool IP_mi(const std::string& s) {
  TBytes ip;
  return IP_Al(s, ip);
}

bool MAC_Al(const std::string& s, TBytes& mac) {
  std::string hex;
  for (char c : s)
    if (c != '-' && c != ':') hex += c;
  if (hex.size() != 12) return false;
  mac.assign(6, 0);
  for (size_t i = 0; i < 6; ++i) {
    uint64_t b = 0;
    if (!Sayi(hex.substr(i * 2, 2), 255, b, 16)) return false;
    mac[i] = uint8_t(b);
  }
  return true;
}

std::string Hex(uint64_t v, int digits) {
  char s[24];
  std::snprintf(s, sizeof s, "%0*llX", digits, static_cast<unsigned long long>(v));
  return s;
}

std::string Json_Metin(const std::string& s) {
  std::string j = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\')
      j += '\\', j += char(c);
    else if (c < 0x20)
      j += "\\u" + Hex(c, 4);
    else
      j += char(c);
  }
  return j + "\"";
}

// ---- the fields show prints and set takes ------------------------------------------

struct TAlan {
  const char* Ad;
  std::function<std::string(const TDeviceInfo&)> Oku;
  // Empty result: stored; else why the value was refused.
  std::function<std::string(TDeviceInfo&, const std::string&)> Yaz;  // empty: read-only
};

using TSecimler = std::vector<std::pair<const char*, int>>;

std::string Secim_Metni(const TSecimler& s, int v) {
  for (const auto& [ad, deger] : s)
    if (deger == v) return ad;
  return std::to_string(v);
}

std::string Secim_Listesi(const TSecimler& s) {
  std::string t;
  for (const auto& [ad, deger] : s) t += (t.empty() ? "" : "|") + std::string(ad);
  return t;
}

template <typename T>
TAlan Secimli(const char* ad, T TDeviceInfo::*grup, auto alan, TSecimler secimler) {
  return {ad, [=](const TDeviceInfo& d) { return Secim_Metni(secimler, int(d.*grup.*alan)); },
          [=](TDeviceInfo& d, const std::string& v) -> std::string {
            for (const auto& [a, deger] : secimler)
              if (v == a) {
                d.*grup.*alan = decltype(d.*grup.*alan)(deger);
                return "";
              }
            return Secim_Listesi(secimler) + " olmalı";
          }};
}

TAlan Adres_Alani(const char* ad, std::function<TBytes&(TDeviceInfo&)> yer) {
  return {ad, [=](const TDeviceInfo& d) { return IP_Text(yer(const_cast<TDeviceInfo&>(d))); },
          [=](TDeviceInfo& d, const std::string& v) -> std::string {
            return IP_Al(v, yer(d)) ? "" : "bir IPv4 adresi olmalı (a.b.c.d)";
          }};
}

const TSecimler kAcikKapali = {{"on", 1}, {"off", 0}};

TAlan Mantiksal(const char* ad, std::function<bool&(TDeviceInfo&)> yer) {
  return {ad, [=](const TDeviceInfo& d) { return yer(const_cast<TDeviceInfo&>(d)) ? "on" : "off"; },
          [=](TDeviceInfo& d, const std::string& v) -> std::string {
            if (v == "on" || v == "1" || v == "true") return yer(d) = true, "";
            if (v == "off" || v == "0" || v == "false") return yer(d) = false, "";
            return "on|off olmalı";
          }};
}

template <typename T>
TAlan Sayisal(const char* ad, std::function<T&(TDeviceInfo&)> yer, uint64_t en_az, uint64_t en_cok, int hex = 0) {
  return {ad,
          [=](const TDeviceInfo& d) {
            const uint64_t v = uint64_t(yer(const_cast<TDeviceInfo&>(d)));
            return hex ? Hex(v, hex) : std::to_string(v);
          },
          [=](TDeviceInfo& d, const std::string& v) -> std::string {
            uint64_t n = 0;
            if (!Sayi(v, en_cok, n, hex ? 16 : 10) || n < en_az || (hex && v.size() > size_t(hex)))
              return (hex ? "en çok " + std::to_string(hex) + " onaltılık hane, " : std::string()) +
                     std::to_string(en_az) + ".." + std::to_string(en_cok) + " olmalı";
            yer(d) = T(n);
            return "";
          }};
}

TAlan Metin(const char* ad, std::function<std::string&(TDeviceInfo&)> yer, size_t en_cok) {
  return {ad, [=](const TDeviceInfo& d) { return yer(const_cast<TDeviceInfo&>(d)); },
          [=](TDeviceInfo& d, const std::string& v) -> std::string {
            const std::string t = iStr::Trim(v);
            if (t.size() > en_cok) return "en çok " + std::to_string(en_cok) + " karakter olmalı";
            yer(d) = t;
            return "";
          }};
}

// MONTH/DAYCODE/HH:MM, as the daylight grid's three cells.
TAlan Yaz_Saati(const char* ad, std::function<TDaylightSavingTimeRec&(TDeviceInfo&)> yer) {
  return {ad,
          [=](const TDeviceInfo& d) {
            const TDaylightSavingTimeRec& r = yer(const_cast<TDeviceInfo&>(d));
            // Negative day counts keep the time of day as a positive fraction.
            const double gun_ici = std::fabs(r.Time - std::trunc(r.Time));
            const int dakika = int(std::lround(gun_ici * 24 * 60)) % (24 * 60);
            char s[32];
            std::snprintf(s, sizeof s, "%u/%u/%02d:%02d", r.MonthOfYear, r.DayOfTheMonth, dakika / 60, dakika % 60);
            return std::string(s);
          },
          [=](TDeviceInfo& d, const std::string& v) -> std::string {
            const std::string hata =
                "AY/GÜN_KODU/SS:DD olmalı (ay 1..12, gün kodu 1..4, 11..64; 3/4/03:00 Mart'ın son Pazarı)";
            const size_t a = v.find('/'), b = v.find('/', a == std::string::npos ? a : a + 1);
            if (a == std::string::npos || b == std::string::npos || v.size() != b + 6 || v[b + 3] != ':') return hata;
            uint64_t ay = 0, gun = 0, saat = 0, dk = 0;
            if (!Sayi(v.substr(0, a), 12, ay) || ay < 1 || !Sayi(v.substr(a + 1, b - a - 1), 64, gun) ||
                Day_Code_Text(uint8_t(gun)).empty() || !Sayi(v.substr(b + 1, 2), 23, saat) ||
                !Sayi(v.substr(b + 4, 2), 59, dk))
              return hata;
            TDaylightSavingTimeRec& r = yer(d);
            r.MonthOfYear = uint8_t(ay);
            r.DayOfTheMonth = uint8_t(gun);
            r.Time = double(saat * 60 + dk) / (24 * 60);
            return "";
          }};
}

const std::vector<int> kNTP_Periyotlari = {1, 5, 15, 30, 60, 360, 720, 1440};

std::vector<TAlan> Alanlar() {
  using D = TDeviceInfo;
  std::vector<TAlan> a;
  a.push_back({"mac", [](const D& d) { return MAC_Text(d.Device_MAC); }, nullptr});
  a.push_back({"model", [](const D& d) { return TDeviceList::Model_Text(d); }, nullptr});
  a.push_back({"version", [](const D& d) { return TDeviceList::Version_Text(d); }, nullptr});
  a.push_back({"adapter", [](const D& d) { return d.Bound_IP.empty() ? "*" : d.Bound_IP; }, nullptr});
  a.push_back({"found-port", [](const D& d) { return std::to_string(d.Find_Port); }, nullptr});
  a.push_back(Adres_Alani("ip", [](D& d) -> TBytes& { return d.Device_IP; }));
  a.push_back(Adres_Alani("mask", [](D& d) -> TBytes& { return d.Subnet_Mask; }));
  a.push_back(Adres_Alani("gateway", [](D& d) -> TBytes& { return d.Gateway_IP; }));
  a.push_back(Adres_Alani("dns", [](D& d) -> TBytes& { return d.DNS_IP[0]; }));
  a.push_back(Adres_Alani("dns2", [](D& d) -> TBytes& { return d.DNS_IP[1]; }));
  a.push_back(Mantiksal("dhcp", [](D& d) -> bool& { return d.DHCP_Enable; }));
  a.push_back(Sayisal<uint16_t>(
      "port", [](D& d) -> uint16_t& { return d.Listen_Port; }, 0, 65535));
  a.push_back(Adres_Alani("server-ip", [](D& d) -> TBytes& { return d.Sunucu_IP; }));
  a.push_back(Sayisal<uint16_t>(
      "server-port", [](D& d) -> uint16_t& { return d.Sunucu_Portu; }, 0, 65535));
  a.push_back({"server-mac", [](const D& d) { return MAC_Text(d.Sunucu_MAC); }, nullptr});
  a.push_back(Metin(
      "name", [](D& d) -> std::string& { return d.Cihaz_Adi; }, 16));
  a.push_back(Sayisal<uint32_t>(
      "id", [](D& d) -> uint32_t& { return d.Device_Id; }, 0, 4294967295u));
  a.push_back(Sayisal<int32_t>(
      "baud", [](D& d) -> int32_t& { return d.UART.Baudrate; }, 1, 2147483647));
  a.push_back(Sayisal<uint8_t>(
      "data-bits", [](D& d) -> uint8_t& { return d.UART.Data_Bits; }, 5, 8));
  a.push_back(Secimli("parity", &D::UART, &TUARTBaudInfo::Parity, {{"none", 0}, {"odd", 1}, {"even", 2}}));
  a.push_back(Secimli("stop-bits", &D::UART, &TUARTBaudInfo::Stop_Bits, {{"1", 0}, {"2", 1}}));
  a.push_back(Mantiksal("break", [](D& d) -> bool& { return d.UART.Break_Signal; }));
  const TSecimler hat = {{"disabled", 0}, {"enabled", 1}, {"handshake", 2}};
  a.push_back(Secimli("rts", &D::Flow_Control, &TUARTFlowControl::RTS_Control, hat));
  a.push_back(Secimli("dtr", &D::Flow_Control, &TUARTFlowControl::DTR_Control, hat));
  a.push_back(Mantiksal("dsr", [](D& d) -> bool& { return d.Flow_Control.DSR_Enable; }));
  a.push_back(Mantiksal("dcd", [](D& d) -> bool& { return d.Flow_Control.DCD_Enable; }));
  a.push_back(Mantiksal("cts", [](D& d) -> bool& { return d.Flow_Control.CTS_Enable; }));
  a.push_back(Sayisal<uint16_t>(
      "send-wait-ms", [](D& d) -> uint16_t& { return d.Opsiyonlar.Bekleme_Suresi; }, 0, 65535));
  a.push_back(Sayisal<uint16_t>(
      "send-amount", [](D& d) -> uint16_t& { return d.Opsiyonlar.Miktar; }, 0, 1024));
  a.push_back(Sayisal<uint8_t>(
      "send-mark", [](D& d) -> uint8_t& { return d.Opsiyonlar.Gonderme_Isareti; }, 0, 255, 2));
  a.push_back(Sayisal<uint16_t>(
      "idle-close-s", [](D& d) -> uint16_t& { return d.Kapanma_Durumu.Bos_Zaman; }, 0, 65535));
  a.push_back(Sayisal<uint32_t>(
      "close-code", [](D& d) -> uint32_t& { return d.Kapanma_Durumu.Kapanis_Kodu; }, 0, 4294967295u, 8));
  a.push_back(Mantiksal("strict-tcp", [](D& d) -> bool& { return d.Kati_TCP_Kurallari; }));
  a.push_back(
      Mantiksal("close-when-idle", [](D& d) -> bool& { return d.TCP_Client_Veriler_Bitince_Baglantiyi_Kapat; }));
  a.push_back(Sayisal<int>(
      "close-when-idle-s", [](D& d) -> int& { return d.TCP_Client_Veri_Bitti_Kapat_Suresi; }, 0, 9999));
  a.push_back(Sayisal<uint32_t>(
      "mtu", [](D& d) -> uint32_t& { return d.TCP_MTU; }, 100, 1396));
  a.push_back(Metin(
      "host", [](D& d) -> std::string& { return d.Host_Name; }, 63));
  a.push_back(Metin(
      "script", [](D& d) -> std::string& { return d.Script_Name; }, 255));
  a.push_back({"method",
               [](const D& d) {
                 return Secim_Metni({{"get", 0}, {"post", 1}, {"get-raw", 2}}, d.Method);
               },
               [](D& d, const std::string& v) -> std::string {
                 const TSecimler s = {{"get", 0}, {"post", 1}, {"get-raw", 2}};
                 for (const auto& [ad, deger] : s)
                   if (v == ad) return d.Method = TMethod(deger), "";
                 return Secim_Listesi(s) + " olmalı";
               }});
  a.push_back(Sayisal<uint32_t>(
      "http-timeout-s", [](D& d) -> uint32_t& { return d.TimeOut; }, 0, 65535));
  a.push_back(Mantiksal("keep-alive", [](D& d) -> bool& { return d.Keep_Alive; }));
  a.push_back(Metin(
      "ntp-server", [](D& d) -> std::string& { return d.NTP.Server_Name; }, 255));
  a.push_back(Adres_Alani("ntp-ip", [](D& d) -> TBytes& { return d.NTP.Server_IP; }));
  a.push_back(Sayisal<uint16_t>(
      "ntp-port", [](D& d) -> uint16_t& { return d.NTP.Server_Port; }, 0, 65535));
  a.push_back(
      {"ntp-offset",
       [](const D& d) { return TNTPRegionalInfo::ToUTCDisplay(int32_t(uint32_t(d.NTP.Regional_Time_Difference))); },
       [](D& d, const std::string& v) -> std::string {
         for (const auto& r : Regional_Offsets())
           if (TNTPRegionalInfo::ToUTCDisplay(r.Regional_Time_Difference) == v)
             return d.NTP.Regional_Time_Difference = r.Regional_Time_Difference, "";
         return "bölgesel saat farklarından biri olmalı (UTC+03:00 gibi)";
       }});
  a.push_back({"ntp-period-min", [](const D& d) { return std::to_string(d.NTP.RequestTime); },
               [](D& d, const std::string& v) -> std::string {
                 uint64_t n = 0;
                 if (Sayi(v, 1440, n) && std::count(kNTP_Periyotlari.begin(), kNTP_Periyotlari.end(), int(n)))
                   return d.NTP.RequestTime = uint32_t(n), "";
                 return "1|5|15|30|60|360|720|1440 olmalı";
               }});
  a.push_back({"ntp-mac", [](const D& d) { return MAC_Text(d.NTP.Sunucu_MAC); }, nullptr});
  a.push_back(Mantiksal("dst", [](D& d) -> bool& { return d.NTP.Daylight_Saving_Time.Enabled; }));
  a.push_back(
      Yaz_Saati("dst-begin", [](D& d) -> TDaylightSavingTimeRec& { return d.NTP.Daylight_Saving_Time.Begin_Time; }));
  a.push_back(
      Yaz_Saati("dst-end", [](D& d) -> TDaylightSavingTimeRec& { return d.NTP.Daylight_Saving_Time.End_Time; }));
  // The analogue page offers Ethernet, the serial line or both.
  constexpr uint8_t eth = 1u << adcSLEthernet, uart = 1u << adcSLUART;
  const TSecimler adc = {{"off", 0}, {"all", eth | uart}, {"ethernet", eth}, {"serial", uart}};
  a.push_back(Secimli("adc", &D::ADC, &TNetADC::Gonderme_Hatti, adc));
  a.push_back(Sayisal<uint32_t>(
      "adc-interval-ms", [](D& d) -> uint32_t& { return d.ADC.Veri_Gonderme_Araligi; }, 0, 4294967295u));
  return a;
}

const TAlan* Alan_Bul(const std::vector<TAlan>& alanlar, const std::string& ad) {
  for (const TAlan& a : alanlar)
    if (ad == a.Ad) return &a;
  return nullptr;
}

// What the settings pages force on every record they store.
void Sayfalarin_Zorladiklari(TDeviceInfo& d, bool mtu_verildi) {
  d.Calisma_Protokolu = cpTCP;
  d.Calisma_Modu = cmServer;
  d.Kapanma_Durumu.Her_Baglanti_Istegine_Olumlu_Yanit_Ver = true;
  d.Web_Request = false;
  d.Device_Options.Web_Request = false;
  if (d.Protocol_Type != cptFIFOPack && !mtu_verildi) d.TCP_MTU = 1365;
}

// ---- search options -----------------------------------------------------------------

struct TArama {
  const std::string *Adapter, *Ports, *IP, *Password;
};

TArama Arama_Secenekleri(TKomutlar& k, TKomut c) {
  return {k.Secenek(c, "--adapter", "ADDR|all", "yalnız bu bağdaştırıcı üzerinden (verilmezse hepsi)"),
          k.Secenek(c, "--ports", "67|5000|LOCAL:REMOTE", "yalnız bu port çifti (verilmezse 67/68, sonra 5000/5001)"),
          k.Secenek(c, "--ip", "ADDR", "yayın yerine bu adrese sor"),
          k.Secenek(c, "--password", "TEXT", "cihaz şifresi (en çok 8 karakter)")};
}

bool Port_Cifti(const std::string& s, TPortPair& p) {
  if (s == "67") return p = kPorts67, true;
  if (s == "5000") return p = kPorts5000, true;
  const size_t c = s.find(':');
  uint64_t l = 0, r = 0;
  if (c == std::string::npos || !Sayi(s.substr(0, c), 65535, l) || !Sayi(s.substr(c + 1), 65535, r) || !l || !r)
    return false;
  p = {uint16_t(l), uint16_t(r)};
  return true;
}

// Fills the search from the options; an empty result, or why the line is wrong.
std::string Arama_Kur(const TArama& a, TSearchOptions& s, uint64_t& sifre) {
  if (!a.Adapter->empty() && *a.Adapter != "all") {
    if (!IP_mi(*a.Adapter)) return "--adapter bir IPv4 adresi ya da all olmalı: " + *a.Adapter;
    s.Adapters = {*a.Adapter};
  }
  if (!a.Ports->empty()) {
    TPortPair p;
    if (!Port_Cifti(*a.Ports, p)) return "--ports 67, 5000 ya da LOCAL:REMOTE olmalı: " + *a.Ports;
    s.Port_Pairs = {p};
  }
  if (!a.IP->empty()) {
    if (!IP_mi(*a.IP)) return "--ip bir IPv4 adresi olmalı: " + *a.IP;
    s.IP = *a.IP;
    s.Add_Enabled = true;
    // By address through whatever adapter routing picks, unless one is named.
    if (a.Adapter->empty()) s.Adapters = {""};
  }
  sifre = 0;
  if (!a.Password->empty()) {
    if (a.Password->size() > 8) return "--password en çok 8 karakter olmalı";
    for (unsigned char ch : *a.Password)
      if (ch < 33 || ch > 127) return "--password yalnız 33..127 kodlu karakterler alır";
    sifre = Device_Password_Key(*a.Password);
  }
  return "";
}

int Ag_Hatasi(TOrtam& o, const std::string& ne, const TUdpStatus& s) {
  o.err << "hata: " << ne << (ne.empty() ? "" : " ") << s.Text() << "\n";
  return kCihaz_Hatasi;
}

// Runs the search; false (with rc set) when the line was wrong or a socket failed.
bool Ara(TOrtam& o, const TArama& a, TModuleConversation& c, int& rc) {
  TSearchOptions s;
  uint64_t sifre = 0;
  if (const std::string hata = Arama_Kur(a, s, sifre); !hata.empty()) return rc = o.Kullanim_Hatasi(hata), false;
  c.Set_Device_Password(sifre);
  const TUdpStatus st = c.Search(s);
  c.Devices().Mukerrer_MAC_Ayarla();
  if (!st.Ok()) return rc = Ag_Hatasi(o, "Arama yapılamadı:", st), false;
  return true;
}

// The module named by MAC after a search; nullptr (with rc set) otherwise.
TDeviceInfo* Modul_Bul(TOrtam& o, const TArama& a, const std::string& mac_text, TModuleConversation& c, int& rc) {
  TBytes mac;
  if (!MAC_Al(mac_text, mac))
    return rc = o.Kullanim_Hatasi("MAC 12 onaltılık hane olmalı (02-4C-56-00-00-07): " + mac_text), nullptr;
  if (!Ara(o, a, c, rc)) return nullptr;
  for (int i : c.Devices().Display_Order())
    if (c.Devices().Liste(i)->Device_MAC == mac) return c.Devices().Liste(i);
  o.err << "hata: " << MAC_Text(mac) << " adresli cihaz bulunamadı.\n";
  rc = kCihaz_Hatasi;
  return nullptr;
}

std::string Isaretler(const TDeviceInfo& d) {
  std::string s;
  auto ekle = [&](bool var, const char* ad) {
    if (var) s += (s.empty() ? "" : ",") + std::string(ad);
  };
  ekle(d.Mukerrer_MAC, "MAC-çakışması");
  ekle(d.Mukerrer_IP, "IP-çakışması");
  ekle(d.No_Init_MAC, "yapılandırılmamış");
  return s;
}

int Search(TOrtam& o, const TArama& a, bool json) {
  TModuleConversation c;
  int rc = 0;
  const bool ok = Ara(o, a, c, rc);
  if (!ok && rc == kKullanim_Hatasi) return rc;
  const TDeviceList& l = c.Devices();
  if (json) {
    o.out << "[";
    bool ilk = true;
    for (int i : l.Display_Order()) {
      const TDeviceInfo& d = *l.Liste(i);
      o.out << (ilk ? "\n" : ",\n") << "  {\"ip\": " << Json_Metin(IP_Text(d.Device_IP))
            << ", \"mac\": " << Json_Metin(MAC_Text(d.Device_MAC))
            << ", \"version\": " << Json_Metin(TDeviceList::Version_Text(d))
            << ", \"model\": " << Json_Metin(TDeviceList::Model_Text(d)) << ", \"name\": " << Json_Metin(d.Cihaz_Adi)
            << ", \"adapter\": " << Json_Metin(d.Bound_IP) << ", \"port\": " << d.Find_Port
            << ", \"mac_conflict\": " << (d.Mukerrer_MAC ? "true" : "false")
            << ", \"ip_conflict\": " << (d.Mukerrer_IP ? "true" : "false")
            << ", \"not_configured\": " << (d.No_Init_MAC ? "true" : "false") << "}";
      ilk = false;
    }
    o.out << (ilk ? "]\n" : "\n]\n");
    return ok ? kBasari : rc;
  }
  std::vector<std::vector<std::string>> satirlar = {{"IP", "MAC Adresi", "Version", "Model", "Cihaz Adı", "İşaret"}};
  for (int i : l.Display_Order()) {
    const TDeviceInfo& d = *l.Liste(i);
    satirlar.push_back({IP_Text(d.Device_IP), MAC_Text(d.Device_MAC), TDeviceList::Version_Text(d),
                        TDeviceList::Model_Text(d), d.Cihaz_Adi, Isaretler(d)});
  }
  if (satirlar.size() > 1) {
    std::vector<size_t> gen(satirlar[0].size(), 0);
    for (const auto& s : satirlar)
      for (size_t k = 0; k < s.size(); ++k) gen[k] = std::max(gen[k], codepage::Char_Count(s[k]));
    for (const auto& s : satirlar) {
      std::string line;
      for (size_t k = 0; k < s.size(); ++k) line += k + 1 < s.size() ? Doldur(s[k], gen[k] + 2) : s[k];
      o.out << iStr::Trim(line) << "\n";
    }
  }
  if (!ok) return rc;
  return o.Basari("Toplam " + std::to_string(l.Count()) + " Cihaz");
}

int Show(TOrtam& o, const TArama& a, const std::string& mac, bool json) {
  TModuleConversation c;
  int rc = 0;
  const TDeviceInfo* d = Modul_Bul(o, a, mac, c, rc);
  if (!d) return rc;
  const std::vector<TAlan> alanlar = Alanlar();
  if (json) {
    o.out << "{";
    for (size_t i = 0; i < alanlar.size(); ++i)
      o.out << (i ? ",\n  " : "\n  ") << Json_Metin(alanlar[i].Ad) << ": " << Json_Metin(alanlar[i].Oku(*d));
    o.out << "\n}\n";
    return kBasari;
  }
  size_t gen = 0;
  for (const TAlan& a : alanlar) gen = std::max(gen, std::string(a.Ad).size());
  for (const TAlan& a : alanlar) o.out << Doldur(a.Ad, gen) << " = " << a.Oku(*d) << "\n";
  return kBasari;
}

int Set(TOrtam& o, const TArama& a, const std::string& mac, const std::vector<std::string>& atamalar) {
  const std::vector<TAlan> alanlar = Alanlar();
  std::vector<std::pair<const TAlan*, std::string>> yapilacak;
  bool mtu = false;
  for (const std::string& s : atamalar) {
    const size_t eq = s.find('=');
    const TAlan* alan = eq == std::string::npos ? nullptr : Alan_Bul(alanlar, s.substr(0, eq));
    if (!alan) return o.Kullanim_Hatasi("FIELD=VALUE bekleniyordu, alanlar `modules set --help`'te: " + s);
    if (!alan->Yaz) return o.Kullanim_Hatasi(std::string(alan->Ad) + " değiştirilemez");
    // Checked on a scratch record first, so a bad value fails before any datagram.
    TDeviceInfo deneme;
    if (const std::string hata = alan->Yaz(deneme, s.substr(eq + 1)); !hata.empty())
      return o.Kullanim_Hatasi(std::string(alan->Ad) + ": " + hata + ": " + s.substr(eq + 1));
    mtu = mtu || std::string(alan->Ad) == "mtu";
    yapilacak.emplace_back(alan, s.substr(eq + 1));
  }
  TModuleConversation c;
  int rc = 0;
  TDeviceInfo* d = Modul_Bul(o, a, mac, c, rc);
  if (!d) return rc;
  const TModuleAddress to = Address_Of(*d);
  for (const auto& [alan, deger] : yapilacak) alan->Yaz(*d, deger);
  Sayfalarin_Zorladiklari(*d, mtu);
  const TUdpStatus s = c.Write_Settings(*d, to);
  if (!s.Ok()) return Ag_Hatasi(o, "İşlem başarısız!", s);
  return o.Basari("Yazıldı: " + MAC_Text(d->Device_MAC) + " " + IP_Text(d->Device_IP));
}

int Configure(TOrtam& o, const TArama& a, const std::string& mac, const std::string& ad) {
  if (iStr::Trim(ad).size() > 16) return o.Kullanim_Hatasi("--name en çok 16 karakter olmalı");
  TModuleConversation c;
  int rc = 0;
  TDeviceInfo* d = Modul_Bul(o, a, mac, c, rc);
  if (!d) return rc;
  const TModuleAddress to = Address_Of(*d);
  if (const TUdpStatus s = c.Time_Sync(to.Bound_IP, to.Ports); !s.Ok()) return Ag_Hatasi(o, "Saat eşitlenemedi:", s);
  Apply_Default_Profile(*d, iStr::Trim(ad));
  TDeviceInfo::MAC_Uret(d->Device_MAC);
  const TUdpStatus s = c.Write_Settings(*d, to);
  if (!s.Ok()) return Ag_Hatasi(o, "Cihaz yapılandırılamadı!", s);
  d->Device_MAC_Id = d->Device_MAC;
  return o.Basari("Yapılandırıldı: " + MAC_Text(d->Device_MAC) + " " + IP_Text(d->Device_IP));
}

int Factory(TOrtam& o, const TArama& a, const std::string& mac) {
  TModuleConversation c;
  int rc = 0;
  const TDeviceInfo* d = Modul_Bul(o, a, mac, c, rc);
  if (!d) return rc;
  const TModuleAddress to = Address_Of(*d);
  if (const TUdpStatus s = c.Time_Sync(to.Bound_IP, to.Ports); !s.Ok()) return Ag_Hatasi(o, "Saat eşitlenemedi:", s);
  if (const TUdpStatus s = c.Factory_Settings(*d, to); !s.Ok()) return Ag_Hatasi(o, "", s);
  return o.Basari("Fabrika ayarlarına döndürüldü: " + MAC_Text(d->Device_MAC));
}

// --adapter and --ports of the messages sent to every module.
// --adapter and --ports of the messages sent to every module. Without --adapter a demo
// adapter stands in, so the demo never sends through the machine's real adapters.
bool Yayin_Secenekleri(TOrtam& o, std::string& adapter, const std::string& ports, TPortPair& p, int& rc) {
  if (adapter == "all") adapter.clear();
  if (adapter.empty())
    if (const char* demo = std::getenv("BELORA_DEMO_ADAPTER")) adapter = demo;
  if (!adapter.empty() && !IP_mi(adapter))
    return rc = o.Kullanim_Hatasi("--adapter bir IPv4 adresi olmalı: " + adapter), false;
  p = kPorts5000;
  if (!ports.empty() && !Port_Cifti(ports, p))
    return rc = o.Kullanim_Hatasi("--ports 67, 5000 ya da LOCAL:REMOTE olmalı: " + ports), false;
  return true;
}

int Reset(TOrtam& o, const TArama& a, const std::string& mac, bool all) {
  if (all == !mac.empty()) return o.Kullanim_Hatasi("ya MAC ya da --all verilmeli");
  TModuleConversation c;
  int rc = 0;
  if (all) {
    TPortPair p;
    if (!a.IP->empty() || !a.Password->empty()) return o.Kullanim_Hatasi("--all ile --ip ve --password alınmaz");
    std::string adapter = *a.Adapter;
    if (!Yayin_Secenekleri(o, adapter, *a.Ports, p, rc)) return rc;
    if (const TUdpStatus s = c.Reset_All(adapter, p); !s.Ok()) return Ag_Hatasi(o, "", s);
    return o.Basari("Tüm cihazlara reset gönderildi");
  }
  const TDeviceInfo* d = Modul_Bul(o, a, mac, c, rc);
  if (!d) return rc;
  if (const TUdpStatus s = c.Reset_Module(*d, Address_Of(*d)); !s.Ok()) return Ag_Hatasi(o, "", s);
  return o.Basari("Reset gönderildi: " + MAC_Text(d->Device_MAC));
}

int Timesync(TOrtam& o, std::string adapter, const std::string& ports) {
  TPortPair p;
  int rc = 0;
  if (!Yayin_Secenekleri(o, adapter, ports, p, rc)) return rc;
  TModuleConversation c;
  if (const TUdpStatus s = c.Time_Sync(adapter, p); !s.Ok()) return Ag_Hatasi(o, "", s);
  return o.Basari("Saat eşitlendi");
}

int Setip(TOrtam& o, const std::string& ip, bool yes, std::string adapter, const std::string& ports) {
  // As typed in the window: one to four dotted fields, the missing ones becoming 0.
  size_t alan = 0;
  for (size_t p = 0; p <= ip.size();) {
    const size_t n = std::min(ip.find('.', p), ip.size());
    uint64_t v = 0;
    if (!Sayi(ip.substr(p, n - p), 255, v) || ++alan > 4)
      return o.Kullanim_Hatasi("ADDR 1..4 alanlı bir IPv4 adresi olmalı: " + ip);
    p = n + 1;
  }
  if (!yes) return o.Kullanim_Hatasi("Tüm cihazların IP adresleri değiştirilecek. Onaylamak için --yes verin.");
  TPortPair p;
  int rc = 0;
  if (!Yayin_Secenekleri(o, adapter, ports, p, rc)) return rc;
  TModuleConversation c;
  if (const TUdpStatus s = c.Change_IP(ip, adapter, p); !s.Ok()) return Ag_Hatasi(o, "", s);
  return o.Basari("IP değiştirme gönderildi: " + ip);
}

}  // namespace

void Modul_Komutlari(TKomutlar& k) {
  const TKomut g = k.Grup("modules", "ağ modüllerini UDP ile bul ve ayarla");
  k.Not(g,
        "Arama (verilmezse) her bağdaştırıcıdan 67/68, sonra 5000/5001 port çiftiyle yayın yapar. 1024'ten küçük\n"
        "portlar yönetici yetkisi ya da CAP_NET_BIND_SERVICE ister.");
  auto bayrak = [](TKomut c, const char* ad, const char* aciklama) {
    auto v = std::make_shared<bool>(false);
    c->add_flag(ad, *v, aciklama);
    return v;
  };
  {
    const TKomut c =
        k.Komut(g, "search", "modülleri ara; IP sırasıyla bir satır (IP, MAC, sürüm, model, ad, işaretler)");
    const TArama a = Arama_Secenekleri(k, c);
    auto json = bayrak(c, "--json", "JSON olarak yaz");
    k.Islem(c, [=](TOrtam& o) { return Search(o, a, *json); });
  }
  {
    const TKomut c = k.Komut(g, "show", "bir modülün bütün ayarlarını set'in alan adlarıyla yaz");
    const std::string* mac = k.Arguman(c, "MAC", "modülün MAC adresi");
    const TArama a = Arama_Secenekleri(k, c);
    auto json = bayrak(c, "--json", "JSON olarak yaz");
    k.Islem(c, [=](TOrtam& o) { return Show(o, a, *mac, *json); });
  }
  {
    const TKomut c = k.Komut(g, "set", "ayarları değiştir, modüle yaz ve onayını bekle");
    const std::string* mac = k.Arguman(c, "MAC", "modülün MAC adresi");
    auto atamalar = std::make_shared<std::vector<std::string>>();
    c->add_option("FIELD=VALUE", *atamalar, "değiştirilecek alanlar")->required()->expected(1, -1);
    const TArama a = Arama_Secenekleri(k, c);
    std::string liste = "Alanlar:";
    size_t satir = liste.size();
    for (const TAlan& al : Alanlar()) {
      if (!al.Yaz) continue;
      const std::string ad = al.Ad;
      if (satir + ad.size() + 1 > 88) liste += "\n ", satir = 1;
      liste += " " + ad;
      satir += ad.size() + 1;
    }
    k.Not(c, liste +
                 "\nAçık/kapalı alanlar on|off; dst-begin/dst-end AY/GÜN_KODU/SS:DD; ntp-offset UTC+03:00 gibi.\n"
                 "Yazılan kayıt her zaman TCP sunucusudur (ayar sayfaları gibi).");
    k.Islem(c, [=](TOrtam& o) { return Set(o, a, *mac, *atamalar); });
  }
  {
    const TKomut c = k.Komut(g, "configure", "Cihazı Yapılandır: varsayılan ayarlar ve yeni MAC adresi");
    const std::string* mac = k.Arguman(c, "MAC", "modülün MAC adresi");
    const std::string* ad = k.Secenek(c, "--name", "TEXT", "cihaz adı (en çok 16 karakter)");
    const TArama a = Arama_Secenekleri(k, c);
    k.Islem(c, [=](TOrtam& o) { return Configure(o, a, *mac, *ad); });
  }
  {
    const TKomut c = k.Komut(g, "factory", "modülü fabrika ayarlarına döndür");
    const std::string* mac = k.Arguman(c, "MAC", "modülün MAC adresi");
    const TArama a = Arama_Secenekleri(k, c);
    k.Islem(c, [=](TOrtam& o) { return Factory(o, a, *mac); });
  }
  {
    const TKomut c = k.Komut(g, "reset", "bir modülü (ya da --all ile hepsini) yeniden başlat");
    auto mac = std::make_shared<std::string>();
    c->add_option("MAC", *mac, "modülün MAC adresi")->option_text("MAC");
    auto all = bayrak(c, "--all", "bütün modüllere yayınla");
    const TArama a = Arama_Secenekleri(k, c);
    k.Islem(c, [=](TOrtam& o) { return Reset(o, a, *mac, *all); });
  }
  {
    const TKomut c = k.Komut(g, "timesync", "bütün modüllerin saatini bu bilgisayarın saatine eşitle");
    const std::string* adapter = k.Secenek(c, "--adapter", "ADDR", "bu bağdaştırıcı üzerinden");
    const std::string* ports = k.Secenek(c, "--ports", "67|5000|LOCAL:REMOTE", "port çifti (5000)");
    k.Islem(c, [=](TOrtam& o) { return Timesync(o, *adapter, *ports); });
  }
  {
    const TKomut c = k.Komut(g, "setip", "bütün modüllerin IP adresini değiştir");
    const std::string* ip = k.Arguman(c, "ADDR", "yeni adres (eksik alanlar 0 olur)");
    auto yes = bayrak(c, "--yes", "onay: bütün modüllerin adresi değişir");
    const std::string* adapter = k.Secenek(c, "--adapter", "ADDR", "bu bağdaştırıcı üzerinden");
    const std::string* ports = k.Secenek(c, "--ports", "67|5000|LOCAL:REMOTE", "port çifti (5000)");
    k.Islem(c, [=](TOrtam& o) { return Setip(o, *ip, *yes, *adapter, *ports); });
  }
}

}  // namespace belora::cli
