/*
 * Builds the list of discovered modules from two reply forms. One is a fixed-length tagged record,
 * whose length and command tag pick the firmware generation, which then decides which fields
 * follow. The other is a packed record of length-prefixed elements read through a FIFO. Both
 * readers find an entry by MAC, create one through Add_Device when needed (refused and counted
 * once the list is full) and append it with Ekle only after parsing. Mukerrer_MAC_Ayarla then
 * marks factory MACs and duplicates across the whole list, and the static helpers format versions,
 * models and an IP-sorted display order.
 */
#include "netconfig/device_list.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "platform/codepage.h"
#include "protocol/fifo_mini.h"
#include "support/ibytes.h"
#include "support/istr.h"
#include "support/izaman.h"

namespace belora::netconfig {
namespace {

// Reads a tagged record body front to back; bytes past the end read as zeros.
class TBodyReader {
 public:
  TBodyReader(const TBytes& b, size_t pos) : b_(b), pos_(pos) {}
  // Never reads out of range: positions past the buffer stay zero in the returned copy.
  TBytes Peek(size_t n) const {
    TBytes out(n, 0);
    for (size_t i = 0; i < n && pos_ + i < b_.size(); ++i) out[i] = b_[pos_ + i];
    return out;
  }
  // Advances even past the end, so every later field of a short record reads as zeros.
  TBytes Bytes(size_t n) {
    TBytes out = Peek(n);
    pos_ += n;
    return out;
  }
  uint64_t Num(uint8_t n) { return iBytes::Veri_Sayisal(Bytes(n), 0, n); }
  uint8_t Byte() { return uint8_t(Num(1)); }
  bool Bool() { return Num(1) != 0; }
  // A fixed-width text field, converted from the ANSI code page and trimmed.
  std::string Text(size_t n) { return iStr::Trim(codepage::From_Ansi(Bytes(n))); }
  void Skip(size_t n) { pos_ += n; }

 private:
  const TBytes& b_;
  size_t pos_;
};

// Two generations share each record length. Only the odd one's tag tells them apart.
struct TTagType {
  int Length;
  const char* Tag;  // the tag of the odd generation of this length
  TCommProtocolType Even, Odd;
};

// Examples: length 424 with "<GetC601>" gives cptDevice601 and with any other tag cptDevice600.
// Length 64 is cptOldDevice whatever the tag. An unlisted length gives cptNone.
TCommProtocolType Protocol_Of(int Length, const std::string& Tag) {
  static const TTagType kTypes[] = {
      {64, nullptr, cptOldDevice, cptOldDevice},      {69, "<GetC201>", cptDevice200, cptDevice201},
      {70, "<GetC301>", cptDevice300, cptDevice301},  {71, "<GetC401>", cptDevice400, cptDevice401},
      {424, "<GetC601>", cptDevice600, cptDevice601}, {426, "<GetC621>", cptDevice620, cptDevice621},
      {432, "<GetC701>", cptDevice700, cptDevice701},
  };
  // Length 500 is checked apart because two tags both mean cptDevice801.
  if (Length == 500) return Tag == "<GetC801>" || Tag == "<GetC901>" ? cptDevice801 : cptDevice800;
  for (const auto& t : kTypes)
    if (t.Length == Length) return t.Tag && Tag == t.Tag ? t.Odd : t.Even;
  return cptNone;
}

// An IP of the packed form: a 4-byte number whose low byte is the first address byte.
TBytes Pop_IP(TFIFOMini& f) {
  const uint32_t v = f.Pop_UInt32();
  // For example, v = 0x0E01A8C0 gives 192.168.1.14.
  return TBytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

// A byte field of the packed form, kept at the record's width.
TBytes Pop_Sized(TFIFOMini& f, size_t width) {
  TBytes b;
  f.Pop(b);
  // Shorter fields are zero-padded and longer ones cut, so callers always get the record's fixed
  // width.
  b.resize(width, 0);
  return b;
}

// A time past the day's end keeps its minutes as a day count, so that it shows as
// invalid; its hour and minute, and so the bytes a write sends back, stay the same.
TDateTime Minutes_To_Time(uint64_t minutes) {
  // For example, 90 minutes gives 01:30, while 1500 minutes gives 1500/1440 ≈ 1.042, a value past
  // one whole day.
  return minutes < 24 * 60 ? iZaman::MinToTime(int64_t(minutes)) : double(minutes) / (24 * 60);
}

bool All_Zero(const TBytes& b) { return std::all_of(b.begin(), b.end(), [](uint8_t x) { return x == 0; }); }

// Every element's length stays within the record, and nothing follows the last one.
bool Elements_Fill(const TBytes& b) {
  // Each element is a two-byte big-endian length and that many bytes. {0,2,a,b,0,1,c} passes,
  // {0,3,a,b} fails, and an empty buffer passes.
  size_t p = 0;
  while (p < b.size()) {
    if (b.size() - p < 2) return false;
    const size_t n = size_t(b[p]) << 8 | b[p + 1];
    if (b.size() - p - 2 < n) return false;
    p += 2 + n;
  }
  return true;
}

bool Starts_With(const TBytes& b, const std::array<uint8_t, 3>& prefix) {
  return b.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), b.begin());
}

}  // namespace

// Starting values for a new entry; it is not in the list until Ekle(TDeviceInfo*) adds it.
std::unique_ptr<TDeviceInfo> TDeviceList::Add_Device() {
  auto d = std::make_unique<TDeviceInfo>();
  d->Protocol_Type = cptDevice601;
  d->Calisma_Protokolu = cpTCP;
  d->UART.Baudrate = 115200;
  d->UART.Data_Bits = 8;
  d->Firmware_Info.CPU_Type = 1;
  d->NTP.Daylight_Saving_Time.Begin_Time.Time = iZaman::MinToTime(0);
  d->NTP.Daylight_Saving_Time.End_Time.Time = iZaman::MinToTime(0);
  return d;
}

int TDeviceList::Ekle(TDeviceInfo* Dvc_Info) {
  // Index is the count before adding, which is the position the entry takes.
  Dvc_Info->Index = FItems.Count();
  FItems.Add(Dvc_Info);
  return Dvc_Info->Index;
}

// First entry in list order whose MAC matches, or nullptr.
TDeviceInfo* TDeviceList::Find_Device(const TBytes& Mac_Addr) const {
  for (const auto& d : FItems)
    if (d->Device_MAC == Mac_Addr) return d.get();
  return nullptr;
}

TDeviceInfo* TDeviceList::Ekle(const TBytes& B, int Kayit_Uzunlugu, const std::string& Komut, bool Add_Enabled,
                               uint32_t Port) {
  // A negative length, or a buffer shorter than the record, is rejected before any read.
  if (Kayit_Uzunlugu < 0 || B.size() < size_t(Kayit_Uzunlugu)) return nullptr;
  // The body starts after the command tag, counted in characters of Komut.
  TBodyReader r(B, codepage::Char_Count(Komut));
  const TBytes mac = r.Peek(6);
  if (All_Zero(mac)) return nullptr;

  TDeviceInfo* existing = Find_Device(mac);
  // A module that answers on both port pairs keeps the pair it answered on first.
  if (existing && existing->Find_Port != Port) return existing;
  std::unique_ptr<TDeviceInfo> made;
  // Without Add_Enabled a listed MAC still gets a new entry, which Mukerrer_MAC_Ayarla later
  // marks. With it, the existing entry is overwritten in place. Full() counts each refused module.
  if (!Add_Enabled || !existing) {
    if (Full()) return nullptr;
    made = Add_Device();
    made->Find_Port = Port;
  }
  TDeviceInfo& d = made ? *made : *existing;

  d.Protocol_Type = Protocol_Of(Kayit_Uzunlugu, Komut);
  const int t = d.Protocol_Type;
  // late covers 700, 701, 800 and 801 by enum order, and ntp only the 800 pair.
  const bool late = t >= cptDevice700 && t <= cptDevice801;
  const bool ntp = t == cptDevice800 || t == cptDevice801;

  d.Device_MAC = r.Bytes(6);
  d.Device_MAC_Id = d.Device_MAC;
  d.Device_IP = r.Bytes(4);
  d.Device_IP_Id = d.Device_IP;
  d.Subnet_Mask = r.Bytes(4);
  d.Gateway_IP = r.Bytes(4);
  d.Sunucu_MAC = r.Bytes(6);
  d.Sunucu_IP = r.Bytes(4);
  d.Listen_Port = uint16_t(r.Num(2));
  d.Sunucu_Portu = uint16_t(r.Num(2));
  d.UART.Baudrate = int32_t(r.Num(4));
  d.UART.Break_Signal = r.Bool();
  d.UART.Data_Bits = r.Byte();
  d.UART.Parity = TUARTParity(r.Byte());
  d.UART.Stop_Bits = TUARTStopBits(r.Byte());
  d.Flow_Control = {};
  TBytes flow;
  // The five flow bytes are read from 200 onward to keep the position. They are decoded only for
  // late generations, so earlier ones keep Flow_Control cleared.
  if (t >= cptDevice200 && t <= cptDevice801) flow = r.Bytes(5);
  d.Calisma_Protokolu = TCalismaProtokolu(r.Byte());
  d.Calisma_Modu = TCalismaModu(r.Byte());
  d.Kapanma_Durumu.Bos_Zaman = uint16_t(r.Num(2));
  d.Kapanma_Durumu.Kapanis_Kodu = uint32_t(r.Num(4));
  d.Kapanma_Durumu.Her_Baglanti_Istegine_Olumlu_Yanit_Ver = r.Bool();
  d.Opsiyonlar.Bekleme_Suresi = uint16_t(r.Num(2));
  d.Opsiyonlar.Miktar = uint16_t(r.Num(2));
  d.Opsiyonlar.Gonderme_Isareti = r.Byte();
  d.DHCP_Enable = r.Bool();
  // By enum order this starts at cptDevice300; the next test starts at cptDevice400.
  if (t > cptDevice201 && t <= cptDevice801) d.Kati_TCP_Kurallari = r.Bool();
  if (t > cptDevice301 && t <= cptDevice801) d.TCP_Client_Veriler_Bitince_Baglantiyi_Kapat = r.Bool();
  if (t >= cptDevice620 && t <= cptDevice801) d.TCP_Client_Veri_Bitti_Kapat_Suresi = int(r.Num(2));
  uint32_t w = 0;
  d.Firmware_Info.Value = 0;
  if (t >= cptDevice600 && t <= cptDevice801) {
    d.Firmware_Info.Value = uint32_t(r.Num(4));
    d.Device_Id = uint32_t(r.Num(4));
    d.DNS_IP[0] = r.Bytes(4);
    w = uint32_t(r.Num(4));
    // In late generations this word is not a timeout. It is held in w and decided below, once the
    // model is known.
    d.TimeOut = late ? 0 : w;
    d.Method = TMethod(r.Byte());
    d.Host_Name = r.Text(64);
    d.Script_Name = r.Text(256);
    d.Cihaz_Adi = r.Text(16);
  }
  bool panel = false;
  if (late) {
    d.Device_Model = TDeviceModel(r.Byte());
    panel = Is_Panel_Device(d.Device_Model);
    // Doubling moves received bit 0 onto bit 1, adcSLEthernet, since bit n stands for member n.
    d.ADC.Gonderme_Hatti = uint8_t(r.Byte() * 2);
    d.ADC.Veri_Gonderme_Araligi = uint32_t(r.Num(4));
    // Panel records carry eight more bytes here that are skipped.
    if (panel) r.Skip(8);
  }
  if (ntp) {
    auto& dst = d.NTP.Daylight_Saving_Time;
    dst.Enabled = r.Bool();
    for (auto* rec : {&dst.Begin_Time, &dst.End_Time}) {
      rec->MonthOfYear = r.Byte();
      rec->DayOfTheMonth = r.Byte();
      rec->Time = Minutes_To_Time(r.Num(2));
    }
    d.NTP.Server_IP = r.Bytes(4);
    d.NTP.Sunucu_MAC = r.Bytes(6);
    d.NTP.Server_Port = uint16_t(r.Num(2));
    d.NTP.Regional_Time_Difference = int64_t(r.Num(4));
    d.NTP.RequestTime = uint32_t(r.Num(4));
    d.NTP.Server_Name = r.Text(31);
  }

  if (late) {
    d.Device_PCB_Model.clear();
    // Non-panel 800/801 take w as the timeout; 700/701 keep 0.
    if (ntp && !panel) d.TimeOut = w;
    if (ntp && panel) {
      // On panels, w bit 31 is Web_Request and bit 30 is Keep_Alive, and the serial line is forced
      // to 8N1 keeping its baud rate.
      d.Web_Request = (w >> 31) & 1;
      d.Keep_Alive = (w >> 30) & 1;
      d.UART = {d.UART.Baudrate, 8, prtyNone, stopbits1, false};
      // Panels of these generations carry the second DNS server in the flow-control block.
      d.DNS_IP[1] = iBytes::GetBytes(flow, 1, 4);
    } else {
      // Reached for every late non-panel, and for 700/701 panels too, since those are not ntp.
      d.Flow_Control = {TUARTDTRControl(flow[0]), flow[1] != 0, flow[2] != 0, TUARTRTSControl(flow[3]), flow[4] != 0};
    }
  }

  // For example, v = 0x62000123 gives Connection 1, support on, CPU type 1 and version 291. Before
  // 600, Value stays 0, so all four come out zero.
  const uint32_t v = d.Firmware_Info.Value;
  d.Firmware_Info.Connection = v >> 30;
  d.Firmware_Info.Firmware_Support = (v >> 29) & 1;
  d.Firmware_Info.CPU_Type = uint8_t((v >> 25) & 0x0F);
  d.Firmware_Info.Version = v & 0xFFFF;

  // A new entry joins the list only after it is fully parsed.
  if (made) Ekle(made.release());
  return &d;
}

TDeviceInfo* TDeviceList::Ekle(const TBytes& Buf, bool Add_Enabled, uint32_t Port) {
  // The whole buffer must split into elements before anything is read or listed.
  if (!Elements_Fill(Buf)) return nullptr;
  TFIFOMini f(Buf);
  const TBytes mac = Pop_Sized(f, 6);
  if (All_Zero(mac)) return nullptr;
  TDeviceInfo* existing = Find_Device(mac);
  if (existing && existing->Find_Port != Port) return existing;
  // Only access devices answer in this form; a converter's record names nothing to list.
  if (f.Pop_UInt8() != dtAccessDevice) return nullptr;
  std::unique_ptr<TDeviceInfo> made;
  if (!Add_Enabled || !existing) {
    if (Full()) return nullptr;
    made = Add_Device();
    made->Find_Port = Port;
  }
  TDeviceInfo& d = made ? *made : *existing;

  d.Device_Type = dtAccessDevice;
  d.Protocol_Type = cptFIFOPack;
  d.Device_MAC = mac;
  // Only a leading number of 1000 or more brings the full field list. Otherwise only type,
  // generation and MAC change, and a new entry keeps Add_Device's values.
  if (f.Pop_UInt32() >= 1000) {
    // Only the low byte of the 16-bit value is the model.
    d.Device_Model = TDeviceModel(f.Pop_UInt16() & 0xFF);
    d.Device_PCB_Model = iStr::Trim(f.Pop_String());
    d.Device_Id = f.Pop_UInt32();
    d.Cihaz_Adi = iStr::Trim(f.Pop_String());
    d.Device_IP = Pop_IP(f);
    d.Subnet_Mask = Pop_IP(f);
    d.Gateway_IP = Pop_IP(f);
    d.DNS_IP[0] = Pop_IP(f);
    d.DNS_IP[1] = Pop_IP(f);
    d.Sunucu_MAC = Pop_Sized(f, 6);
    d.Sunucu_IP = Pop_IP(f);
    d.Sunucu_Portu = f.Pop_UInt16();
    d.Listen_Port = f.Pop_UInt16();
    d.DHCP_Enable = f.Pop_Bool();
    d.Keep_Alive = f.Pop_Bool();
    d.TimeOut = f.Pop_UInt32();
    d.Host_Name = f.Pop_String();
    d.Script_Name = f.Pop_String();
    d.Method = TMethod(f.Pop_UInt8());
    d.TCP_MTU = f.Pop_UInt32();
    d.Calisma_Modu = TCalismaModu(f.Pop_UInt8());
    d.Calisma_Protokolu = TCalismaProtokolu(f.Pop_UInt8());
    d.Firmware_Info.CPU_Type = uint8_t(f.Pop_UInt32());
    d.Firmware_Info.Version = f.Pop_UInt32();
    // Matches the tagged form's coding: 1 connected, 2 not.
    d.Firmware_Info.Connection = f.Pop_Bool() ? 1 : 2;
    d.Firmware_Info.Firmware_Support = f.Pop_Bool();
    d.Connection_MAC = Pop_Sized(f, 6);
    d.Connection_IP = Pop_IP(f);
    d.Connection_Port = f.Pop_UInt16();
    d.Kapanma_Durumu.Bos_Zaman = f.Pop_UInt16();
    d.Kapanma_Durumu.Kapanis_Kodu = f.Pop_UInt32();
    d.Kapanma_Durumu.Her_Baglanti_Istegine_Olumlu_Yanit_Ver = f.Pop_Bool();
    d.TCP_Client_Veriler_Bitince_Baglantiyi_Kapat = f.Pop_Bool();
    d.Kati_TCP_Kurallari = f.Pop_Bool();
    d.Opsiyonlar.Bekleme_Suresi = f.Pop_UInt16();
    d.Opsiyonlar.Miktar = f.Pop_UInt16();
    d.Opsiyonlar.Gonderme_Isareti = f.Pop_UInt8();
    const uint32_t o = f.Pop_UInt32();
    auto bit = [o](int n) { return ((o >> n) & 1) != 0; };
    // Bits 0..5 are six flags, bits 6..16 an 11-bit Restart_Time, and bits 17..20 four more flags.
    // For example, o = 0x80 gives Restart_Time 2.
    d.Device_Options = {bit(0),  bit(1),  bit(2),  bit(3), bit(4), bit(5), uint16_t((o >> 6) & 0x7FF),
                        bit(17), bit(18), bit(19), bit(20)};
    d.UART.Baudrate = int32_t(f.Pop_UInt32());
    d.SensorSignals.Decode(f.Pop_UInt64());
    auto& dst = d.NTP.Daylight_Saving_Time;
    dst.Enabled = f.Pop_Bool();
    for (auto* rec : {&dst.Begin_Time, &dst.End_Time}) {
      rec->MonthOfYear = f.Pop_UInt8();
      rec->DayOfTheMonth = f.Pop_UInt8();
      rec->Time = Minutes_To_Time(f.Pop_UInt16());
    }
    d.NTP.Server_IP = Pop_Sized(f, 4);
    d.NTP.Sunucu_MAC = Pop_Sized(f, 6);
    d.NTP.Server_Port = f.Pop_UInt16();
    d.NTP.Regional_Time_Difference = f.Pop_UInt32();
    d.NTP.RequestTime = f.Pop_UInt32();
    d.NTP.Server_Name = iStr::Trim(f.Pop_String());
    // The identity copies follow the values just read.
    d.Device_MAC_Id = d.Device_MAC;
    d.Device_IP_Id = d.Device_IP;
  }
  if (made) Ekle(made.release());
  return &d;
}

// Called only when about to add, because each call on a full list counts one module as not listed.
bool TDeviceList::Full() {
  if (FItems.Count() < int(kCapacity)) return false;
  ++FNot_Listed;
  return true;
}

// For example, three refusals read "Listelenmeyen cihaz: 3 (liste … cihazla sınırlı)" with the
// capacity filled in.
std::string TDeviceList::Not_Listed_Text() const {
  if (FNot_Listed == 0) return "";
  return "Listelenmeyen cihaz: " + std::to_string(FNot_Listed) + " (liste " + std::to_string(kCapacity) +
         " cihazla sınırlı)";
}

void TDeviceList::Mukerrer_MAC_Ayarla() {
  // Each entry's first other entry in list order with its MAC, and with its IP, decide
  // the mark; the first two positions of every MAC and IP are all it takes.
  using TFirst = std::array<int, 2>;
  std::map<TBytes, TFirst> macs, ips;
  auto note = [](std::map<TBytes, TFirst>& m, const TBytes& key, int i) {
    auto [it, fresh] = m.try_emplace(key, TFirst{i, -1});
    if (!fresh && it->second[1] < 0) it->second[1] = i;
  };
  for (int i = 0; i < FItems.Count(); ++i) {
    note(macs, FItems.Get_Item(i)->Device_MAC, i);
    note(ips, FItems.Get_Item(i)->Device_IP, i);
  }
  auto other = [](const TFirst& f, int i) { return f[0] != i ? f[0] : f[1]; };
  for (int i = 0; i < FItems.Count(); ++i) {
    TDeviceInfo& e = *FItems.Get_Item(i);
    // Marks entries still carrying the factory prefix.
    e.No_Init_MAC = Starts_With(e.Device_MAC, kFactoryMACPrefix);
    const int mac = other(macs[e.Device_MAC], i), ip = other(ips[e.Device_IP], i);
    // For example, entries 0 and 1 share a MAC and entries 0 and 2 share an IP. Entry 0 sees MAC 1
    // and IP 2, so it is a MAC duplicate. Entry 1 is a MAC duplicate. Entry 2 sees only IP 0, so
    // it is an IP duplicate.
    e.Mukerrer_MAC = mac >= 0 && (ip < 0 || mac <= ip);
    e.Mukerrer_IP = !e.Mukerrer_MAC && ip >= 0;
  }
}

std::string TDeviceList::IP_To_Sayi(const TBytes& B) {
  std::string out;
  char part[4];
  for (uint8_t b : B) {
    std::snprintf(part, sizeof part, "%03u", unsigned(b));
    out += part;
  }
  return out;
}

// The number is padded to four digits and read as two digits, digit, digit, with leading zeros and
// the dot cut. 291 gives "2.9.1", 1203 gives "12.0.3", 0 gives empty, and a fifth digit is
// ignored.
std::string TDeviceList::GetVersion(uint32_t Version) {
  std::string digits = std::to_string(Version);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  std::string text = digits.substr(0, 2) + "." + digits[2] + "." + digits[3];
  const size_t first = text.find_first_of("123456789");
  return first == std::string::npos ? "" : text.substr(first);
}

// Returns list positions sorted by padded IP; being stable, equal IPs keep list order.
std::vector<int> TDeviceList::Display_Order() const {
  std::vector<int> order;
  std::vector<std::string> keys;
  for (const auto& d : FItems) {
    order.push_back(int(keys.size()));
    keys.push_back(IP_To_Sayi(d->Device_IP));
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
  return order;
}

// Generations before 600 have fixed text; the rest, including the packed form, show
// Firmware_Info.Version.
std::string TDeviceList::Version_Text(const TDeviceInfo& D) {
  switch (D.Protocol_Type) {
    case cptNone:
    case cptOldDevice:
      return "1.0";
    case cptDevice200:
    case cptDevice201:
      return "2.0";
    case cptDevice300:
    case cptDevice301:
      return "3.0";
    case cptDevice400:
    case cptDevice401:
      return "4.0";
    default:
      return GetVersion(D.Firmware_Info.Version);
  }
}

std::string TDeviceList::Model_Text(const TDeviceInfo& D) {
  std::string name = GetDeviceModel(D.Device_Model);
  // Adds the PCB model in parentheses only when the packed form supplied one; tagged records clear
  // it for late generations.
  if (!D.Device_PCB_Model.empty()) name += "   (" + D.Device_PCB_Model + ")";
  return name;
}

}  // namespace belora::netconfig
