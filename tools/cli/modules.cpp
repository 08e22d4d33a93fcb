// Network modules over UDP: search, a module's settings, and the tool's other messages.
// Every exchange is netconfig's; this file parses, looks modules up and prints.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "netconfig/conversation.h"
#include "netconfig/settings_schema.h"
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
  // from_chars reads in the given base; the result is accepted only for nonempty input with no
  // error, every character consumed and a value at most max, so "12x", "" or a signed number fail,
  // and "ff" in base 16 with max 255 gives 255.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && v <= max;
}

bool IP_Al(const std::string& s, TBytes& ip) {
  uint32_t a = 0;
  if (!net::Parse_IPv4(s, a)) return false;
  // Splits the 32-bit value into four bytes, most significant first.
  ip = {uint8_t(a >> 24), uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a)};
  return true;
}

// Only checks that s parses as IPv4; the bytes are thrown away.
bool IP_mi(const std::string& s) {
  TBytes ip;
  return IP_Al(s, ip);
}

bool MAC_Al(const std::string& s, TBytes& mac) {
  std::string hex;
  for (char c : s)
    if (c != '-' && c != ':') hex += c;
  // Dashes and colons are dropped wherever they appear, so "02-4C-56-00-00-07", "024C56000007" and
  // mixed separators all reduce to the same 12 hex digits.
  if (hex.size() != 12) return false;
  mac.assign(6, 0);
  for (size_t i = 0; i < 6; ++i) {
    uint64_t b = 0;
    // Each pair of hex digits becomes one byte; a non-hex character fails the whole MAC.
    if (!Sayi(hex.substr(i * 2, 2), 255, b, 16)) return false;
    mac[i] = uint8_t(b);
  }
  return true;
}

// Module texts reach the terminal through the one printable form, quoted for JSON.
std::string Json_Metin(const std::string& s) {
  // Only quotes and backslashes are escaped here; every other character is left as Yazdirilabilir
  // produced it.
  std::string j = "\"";
  for (char c : iStr::Yazdirilabilir(s)) {
    if (c == '"' || c == '\\') j += '\\';
    j += c;
  }
  return j + "\"";
}

// ---- search options -----------------------------------------------------------------

struct TArama {
  // Pointers to the values of the shared search options; each points to an empty string when its
  // option was absent and is read only after parsing.
  const std::string *Adapter, *Ports, *IP, *Password;
};

// Registers the four shared search options on a command; the braced list follows the field order
// of TArama.
TArama Arama_Secenekleri(TKomutlar& k, TKomut c) {
  return {k.Secenek(c, "--adapter", "ADDR|all", "yalnız bu bağdaştırıcı üzerinden (verilmezse hepsi)"),
          k.Secenek(c, "--ports", "67|5000|LOCAL:REMOTE", "yalnız bu port çifti (verilmezse 67/68, sonra 5000/5001)"),
          k.Secenek(c, "--ip", "ADDR", "yayın yerine bu adrese sor"),
          k.Secenek(c, "--password", "TEXT", "cihaz şifresi (en çok 8 karakter)")};
}

bool Port_Cifti(const std::string& s, TPortPair& p) {
  // The two named pairs pick the predefined constants; the comma expression assigns and then
  // returns true.
  if (s == "67") return p = kPorts67, true;
  if (s == "5000") return p = kPorts5000, true;
  const size_t c = s.find(':');
  uint64_t l = 0, r = 0;
  // Anything else must be LOCAL:REMOTE with both parts decimal in 1..65535, so "0:68", "67:" or a
  // bare "6000" fail, while "6000:6001" gives {6000, 6001}.
  if (c == std::string::npos || !Sayi(s.substr(0, c), 65535, l) || !Sayi(s.substr(c + 1), 65535, r) || !l || !r)
    return false;
  p = {uint16_t(l), uint16_t(r)};
  return true;
}

// Fills the search from the options; false, with why, when the line is wrong.
bool Arama_Kur(const TArama& a, TSearchOptions& s, uint64_t& sifre, std::string& hata) {
  // An empty --adapter or "all" leaves the adapter list as TSearchOptions starts it.
  if (!a.Adapter->empty() && *a.Adapter != "all") {
    if (!IP_mi(*a.Adapter)) return hata = "--adapter bir IPv4 adresi ya da all olmalı: " + *a.Adapter, false;
    s.Adapters = {*a.Adapter};
  }
  if (!a.Ports->empty()) {
    TPortPair p;
    if (!Port_Cifti(*a.Ports, p)) return hata = "--ports 67, 5000 ya da LOCAL:REMOTE olmalı: " + *a.Ports, false;
    s.Port_Pairs = {p};
  }
  if (!a.IP->empty()) {
    if (!IP_mi(*a.IP)) return hata = "--ip bir IPv4 adresi olmalı: " + *a.IP, false;
    s.IP = *a.IP;
    s.Add_Enabled = true;
    // By address through the adapter whose subnet holds it (else each), unless one is named.
    if (a.Adapter->empty()) s.Adapters = {""};
  }
  // The key stays 0 when no password is given, and Ara hands it to the conversation either way.
  sifre = 0;
  if (!a.Password->empty()) {
    // At most 8 characters, each coded 33..127, so no spaces or control characters; the text is
    // then turned into a numeric key by Device_Password_Key.
    if (a.Password->size() > 8) return hata = "--password en çok 8 karakter olmalı", false;
    for (unsigned char ch : *a.Password)
      if (ch < 33 || ch > 127) return hata = "--password yalnız 33..127 kodlu karakterler alır", false;
    sifre = Device_Password_Key(*a.Password);
  }
  return true;
}

int Ag_Hatasi(TOrtam& o, const std::string& ne, const TUdpStatus& s) {
  // The space after ne is skipped when ne is empty, so callers passing "" print "hata: " followed
  // directly by the status text; every network failure gives the device-error code.
  o.err << "hata: " << ne << (ne.empty() ? "" : " ") << s.Text() << "\n";
  return kCihaz_Hatasi;
}

// Runs the search; false (with rc set) when the line was wrong or a socket failed.
bool Ara(TOrtam& o, const TArama& a, TModuleConversation& c, int& rc) {
  TSearchOptions s;
  uint64_t sifre = 0;
  // Option errors are caught before any socket is touched; the comma expression stores the usage
  // code in rc and returns false.
  if (std::string hata; !Arama_Kur(a, s, sifre, hata)) return rc = o.Kullanim_Hatasi(hata), false;
  // The key is set before Search, so the search runs with it.
  c.Set_Device_Password(sifre);
  const TUdpStatus st = c.Search(s);
  // Duplicate-MAC marks are set on the list right after the search, before any caller reads
  // Mukerrer_MAC.
  c.Devices().Mukerrer_MAC_Ayarla();
  // Ceiling division turns the limit in ms into whole seconds, so 2500 ms prints 3; the warning
  // comes before the status check, so it is shown even when the search then fails.
  if (c.Search_Cut())
    o.err << "uyarı: Arama " << (c.Search_Limit_Ms + 999) / 1000
          << " saniyelik üst sınırda kesildi; yanıt vermeyi sürdüren cihazlar listede eksik olabilir.\n";
  // On a socket failure the devices found so far stay in c's list, which Search still prints.
  if (!st.Ok()) return rc = Ag_Hatasi(o, "Arama yapılamadı:", st), false;
  return true;
}

// The module named by MAC after a search; nullptr (with rc set) otherwise.
TDeviceInfo* Modul_Bul(TOrtam& o, const TArama& a, const std::string& mac_text, TModuleConversation& c, int& rc) {
  // The MAC is checked before searching, so a typo costs no network exchange.
  TBytes mac;
  if (!MAC_Al(mac_text, mac))
    return rc = o.Kullanim_Hatasi("MAC 12 onaltılık hane olmalı (02-4C-56-00-00-07): " + mac_text), nullptr;
  if (!Ara(o, a, c, rc)) return nullptr;
  // Walks the list in display order and returns the first entry whose MAC matches, so with a
  // duplicated MAC the earliest in that order wins; the pointer points into c's list and is valid
  // only while c lives.
  for (int i : c.Devices().Display_Order())
    if (c.Devices().Liste(i)->Device_MAC == mac) return c.Devices().Liste(i);
  o.err << "hata: " << MAC_Text(mac) << " adresli cihaz bulunamadı.\n";
  rc = kCihaz_Hatasi;
  return nullptr;
}

// Comma-joined names of the conflict and state marks, in a fixed order; empty when none is set,
// which leaves the last table column blank.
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
  // A failed search still prints what was found; only a usage error stops here before any output.
  const bool ok = Ara(o, a, c, rc);
  if (!ok && rc == kKullanim_Hatasi) return rc;
  const TDeviceList& l = c.Devices();
  // The list's note about devices it did not list goes to stderr when it is nonempty.
  if (const std::string sinir = l.Not_Listed_Text(); !sinir.empty()) o.err << sinir << "\n";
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
    // No devices gives "[]"; JSON is written even after a network failure, and rc is still
    // returned then.
    o.out << (ilk ? "]\n" : "\n]\n");
    return ok ? kBasari : rc;
  }
  // The first row is the header, so column widths include the header texts.
  std::vector<std::vector<std::string>> satirlar = {{"IP", "MAC Adresi", "Version", "Model", "Cihaz Adı", "İşaret"}};
  for (int i : l.Display_Order()) {
    const TDeviceInfo& d = *l.Liste(i);
    // Texts that come from modules pass through Yazdirilabilir before they reach the terminal.
    satirlar.push_back({IP_Text(d.Device_IP), MAC_Text(d.Device_MAC), iStr::Yazdirilabilir(TDeviceList::Version_Text(d)),
                        iStr::Yazdirilabilir(TDeviceList::Model_Text(d)), iStr::Yazdirilabilir(d.Cihaz_Adi),
                        Isaretler(d)});
  }
  // Only the header means no devices, and then no table is printed at all.
  if (satirlar.size() > 1) {
    std::vector<size_t> gen(satirlar[0].size(), 0);
    for (const auto& s : satirlar)
      for (size_t k = 0; k < s.size(); ++k) gen[k] = std::max(gen[k], codepage::Char_Count(s[k]));
    for (const auto& s : satirlar) {
      std::string line;
      // Every column but the last is padded to its width plus two spaces; the last is left as is,
      // and Trim removes the trailing blanks left when the final cells are empty.
      for (size_t k = 0; k < s.size(); ++k) line += k + 1 < s.size() ? Doldur(s[k], gen[k] + 2) : s[k];
      o.out << iStr::Trim(line) << "\n";
    }
  }
  if (!ok) return rc;
  // The total goes through Basari, so --quiet hides it while the table still prints.
  return o.Basari("Toplam " + std::to_string(l.Count()) + " Cihaz");
}

int Show(TOrtam& o, const TArama& a, const std::string& mac, bool json) {
  TModuleConversation c;
  int rc = 0;
  // Modul_Bul runs the search; on failure its rc is returned with nothing written to stdout.
  const TDeviceInfo* d = Modul_Bul(o, a, mac, c, rc);
  if (!d) return rc;
  const std::vector<TSettingField>& alanlar = Setting_Fields();
  if (json) {
    o.out << "{";
    // One key per setting field, named as set accepts them, with each value as text, in
    // Setting_Fields order.
    for (size_t i = 0; i < alanlar.size(); ++i)
      o.out << (i ? ",\n  " : "\n  ") << Json_Metin(alanlar[i].Name) << ": " << Json_Metin(alanlar[i].Text(*d));
    o.out << "\n}\n";
    return kBasari;
  }
  size_t gen = 0;
  // The longest field name sets the padding, so the "=" signs line up.
  for (const TSettingField& a : alanlar) gen = std::max(gen, std::string(a.Name).size());
  for (const TSettingField& a : alanlar) o.out << Doldur(a.Name, gen) << " = " << iStr::Yazdirilabilir(a.Text(*d)) << "\n";
  return kBasari;
}

// Every FIELD=VALUE is parsed and tried before any search; only when all are valid is the module
// found, the values applied to its record and the record written back once.
int Set(TOrtam& o, const TArama& a, const std::string& mac, const std::vector<std::string>& atamalar) {
  std::vector<std::pair<const TSettingField*, std::string>> yapilacak;
  bool mtu = false;
  for (const std::string& s : atamalar) {
    const size_t eq = s.find('=');
    // A missing "=" and an unknown field name both end in the same usage error.
    const TSettingField* alan = eq == std::string::npos ? nullptr : Find_Setting(s.substr(0, eq));
    if (!alan) return o.Kullanim_Hatasi("FIELD=VALUE bekleniyordu, alanlar `modules set --help`'te: " + s);
    if (!alan->Set) return o.Kullanim_Hatasi(std::string(alan->Name) + " değiştirilemez");
    // Checked on a scratch record first, so a bad value fails before any datagram.
    TDeviceInfo deneme;
    if (const TFieldResult r = alan->Set(deneme, s.substr(eq + 1)); !r.Ok)
      return o.Kullanim_Hatasi(std::string(alan->Name) + ": " + r.Reason + ": " + s.substr(eq + 1));
    // Remembers whether mtu was among the assignments, so Force_On_Store is told.
    mtu = mtu || std::string(alan->Name) == "mtu";
    yapilacak.emplace_back(alan, s.substr(eq + 1));
  }
  TModuleConversation c;
  int rc = 0;
  TDeviceInfo* d = Modul_Bul(o, a, mac, c, rc);
  if (!d) return rc;
  // The destination is taken before the new values are applied, so a changed IP is still written
  // to the address the module answered from.
  const TModuleAddress to = Address_Of(*d);
  // Values are applied in the order given, so a field named twice ends with its last value.
  for (const auto& [alan, deger] : yapilacak) alan->Set(*d, deger);
  // What the settings pages store too.
  Force_On_Store(*d, mtu);
  const TUdpStatus s = c.Write_Settings(*d, to);
  if (!s.Ok()) return Ag_Hatasi(o, "İşlem başarısız!", s);
  return o.Basari("Yazıldı: " + MAC_Text(d->Device_MAC) + " " + IP_Text(d->Device_IP));
}

// The clocks go out as "timesync" sends them: through the adapter named, else every
// adapter, on 5000/5001 unless --ports names a pair.
TClockStep Saat_Adimi(const TArama& a) {
  // A default TClockStep stands for "all" or absent options; Port_Cifti's result can go unchecked
  // because the search in Modul_Bul has already refused a bad --ports.
  TClockStep s;
  if (!a.Adapter->empty() && *a.Adapter != "all") s.Adapter = *a.Adapter;
  if (!a.Ports->empty()) Port_Cifti(*a.Ports, s.Ports);
  return s;
}

// A time that did not go out is told; the command goes on.
void Saat_Uyarisi(TOrtam& o, const TClockedStatus& s) {
  // Only a warning: the caller still decides success from the command status.
  if (s.Warning()) o.err << "uyarı: Saat eşitlenemedi: " << s.Clock.Text() << "\n";
}

int Configure(TOrtam& o, const TArama& a, const std::string& mac, const std::string& ad) {
  // The limit is checked on the trimmed name in bytes, so multibyte characters count more than
  // once.
  if (iStr::Trim(ad).size() > 16) return o.Kullanim_Hatasi("--name en çok 16 karakter olmalı");
  TModuleConversation c;
  int rc = 0;
  TDeviceInfo* d = Modul_Bul(o, a, mac, c, rc);
  if (!d) return rc;
  // The trimmed name and the clock step go out together; the clock result is reported first, then
  // the command result decides the exit code.
  const TClockedStatus s = c.Configure(*d, iStr::Trim(ad), Saat_Adimi(a));
  Saat_Uyarisi(o, s);
  if (!s.Command.Ok()) return Ag_Hatasi(o, "Cihaz yapılandırılamadı!", s.Command);
  return o.Basari("Yapılandırıldı: " + MAC_Text(d->Device_MAC) + " " + IP_Text(d->Device_IP));
}

int Factory(TOrtam& o, const TArama& a, const std::string& mac) {
  TModuleConversation c;
  int rc = 0;
  const TDeviceInfo* d = Modul_Bul(o, a, mac, c, rc);
  if (!d) return rc;
  const TClockedStatus s = c.Factory(*d, Saat_Adimi(a));
  Saat_Uyarisi(o, s);
  if (!s.Command.Ok()) return Ag_Hatasi(o, "", s.Command);
  return o.Basari("Fabrika ayarlarına döndürüldü: " + MAC_Text(d->Device_MAC));
}

// --adapter and --ports of the messages sent to every module. Without --adapter a demo
// adapter stands in, so the demo never sends through the machine's real adapters.
bool Yayin_Secenekleri(TOrtam& o, std::string& adapter, const std::string& ports, TPortPair& p, int& rc) {
  // "all" and an absent adapter are the same here, and only then does BELORA_DEMO_ADAPTER take
  // effect.
  if (adapter == "all") adapter.clear();
  if (adapter.empty())
    if (const char* demo = std::getenv("BELORA_DEMO_ADAPTER")) adapter = demo;
  if (!adapter.empty() && !IP_mi(adapter))
    return rc = o.Kullanim_Hatasi("--adapter bir IPv4 adresi olmalı: " + adapter), false;
  // Defaults to 5000/5001, unlike the search, which also tries 67/68.
  p = kPorts5000;
  if (!ports.empty() && !Port_Cifti(ports, p))
    return rc = o.Kullanim_Hatasi("--ports 67, 5000 ya da LOCAL:REMOTE olmalı: " + ports), false;
  return true;
}

int Reset(TOrtam& o, const TArama& a, const std::string& mac, bool all) {
  // Exactly one of MAC and --all must be given; both or neither is a usage error.
  if (all == !mac.empty()) return o.Kullanim_Hatasi("ya MAC ya da --all verilmeli");
  TModuleConversation c;
  int rc = 0;
  if (all) {
    TPortPair p;
    // The broadcast reset takes neither --ip nor --password, while a single reset uses both
    // through the search.
    if (!a.IP->empty() || !a.Password->empty()) return o.Kullanim_Hatasi("--all ile --ip ve --password alınmaz");
    std::string adapter = *a.Adapter;
    if (!Yayin_Secenekleri(o, adapter, *a.Ports, p, rc)) return rc;
    if (const TUdpStatus s = c.Reset_All(adapter, p); !s.Ok()) return Ag_Hatasi(o, "", s);
    return o.Basari("Tüm cihazlara reset gönderildi");
  }
  const TDeviceInfo* d = Modul_Bul(o, a, mac, c, rc);
  if (!d) return rc;
  // The single reset goes to the address taken from the search.
  if (const TUdpStatus s = c.Reset_Module(*d, Address_Of(*d)); !s.Ok()) return Ag_Hatasi(o, "", s);
  return o.Basari("Reset gönderildi: " + MAC_Text(d->Device_MAC));
}

// adapter is taken by value because Yayin_Secenekleri may rewrite it.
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
  // The loop handles one field per pass, including a trailing empty one: "10.1" gives "10" and
  // "1", "10." fails on its empty last field, an empty ADDR fails on its only field, and a fifth
  // field fails the count.
  for (size_t p = 0; p <= ip.size();) {
    const size_t n = std::min(ip.find('.', p), ip.size());
    uint64_t v = 0;
    if (!Sayi(ip.substr(p, n - p), 255, v) || ++alan > 4)
      return o.Kullanim_Hatasi("ADDR 1..4 alanlı bir IPv4 adresi olmalı: " + ip);
    p = n + 1;
  }
  // The address is checked before the confirmation, so a bad ADDR is reported even without --yes.
  if (!yes) return o.Kullanim_Hatasi("Tüm cihazların IP adresleri değiştirilecek. Onaylamak için --yes verin.");
  TPortPair p;
  int rc = 0;
  // The address is passed on as the typed text, not filled out to four fields.
  if (!Yayin_Secenekleri(o, adapter, ports, p, rc)) return rc;
  TModuleConversation c;
  if (const TUdpStatus s = c.Change_IP(ip, adapter, p); !s.Ok()) return Ag_Hatasi(o, "", s);
  return o.Basari("IP değiştirme gönderildi: " + ip);
}

}  // namespace

// Registers the modules group and its eight commands; each handler captures option pointers now
// and reads them only when it runs.
void Modul_Komutlari(TKomutlar& k) {
  const TKomut g = k.Grup("modules", "ağ modüllerini UDP ile bul ve ayarla");
  k.Not(g,
        "Arama (verilmezse) her bağdaştırıcıdan 67/68, sonra 5000/5001 port çiftiyle yayın yapar. 1024'ten küçük\n"
        "portlar yönetici yetkisi ya da CAP_NET_BIND_SERVICE ister.");
  // Flags made here live in shared_ptrs copied into the handler lambdas, which keeps them alive as
  // long as the handlers; CLI11 writes through the reference given to add_flag.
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
    // Takes one or more assignments; the vector lives in a shared_ptr captured by the handler.
    c->add_option("FIELD=VALUE", *atamalar, "değiştirilecek alanlar")->required()->expected(1, -1);
    const TArama a = Arama_Secenekleri(k, c);
    std::string liste = "Alanlar:";
    size_t satir = liste.size();
    // Lists only the settable fields in the help footer; each name is preceded by a space, and
    // continuation lines start with a space as well.
    for (const TSettingField& al : Setting_Fields()) {
      if (!al.Set) continue;
      const std::string ad = al.Name;
      // With satir at 85 and a 4-character name, 85+4+1=90 is over 88, so a new line starts,
      // counted as 1 for its leading space.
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
    // MAC is optional here, unlike show and set, because --all takes its place; Reset checks that
    // exactly one is given.
    c->add_option("MAC", *mac, "modülün MAC adresi")->option_text("MAC");
    auto all = bayrak(c, "--all", "bütün modüllere yayınla");
    const TArama a = Arama_Secenekleri(k, c);
    k.Islem(c, [=](TOrtam& o) { return Reset(o, a, *mac, *all); });
  }
  {
    const TKomut c = k.Komut(g, "timesync", "bütün modüllerin saatini bu bilgisayarın saatine eşitle");
    // timesync and setip register their own --adapter and --ports instead of the search set, since
    // they broadcast without searching.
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
