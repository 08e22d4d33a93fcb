/*
 * Builds the table of module settings that show and set use. Each entry pairs a name with a reader
 * that turns a TDeviceInfo into text and, unless the field is read-only, a setter that parses
 * text, writes the record and returns a reason when it refuses. Small builders (Address, Switch,
 * Numeric, Choice, Text, Daylight) make the entry kinds, and Only_For attaches a firmware test.
 * Make_Fields lists the entries once, kept behind the static in Setting_Fields. The predicates
 * below decide from protocol type and model which entries apply, and Force_On_Store fixes the
 * working mode, the web-request flag and the MTU before a record is stored.
 */
#include "netconfig/settings_schema.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "netconfig/device_list.h"
#include "netconfig/models.h"
#include "netconfig/regional.h"
#include "platform/net_interfaces.h"
#include "support/istr.h"

namespace belora::netconfig {
namespace {

using TField = TSettingField;

// Shared by Invalid_Text and the daylight reader, which puts a composed date rather than a bare
// number in the brackets.
std::string Invalid_Text_Of(const std::string& raw) { return "geçersiz (" + raw + ")"; }
using TChoices = std::vector<std::pair<const char*, int>>;

// The whole text must be digits of the base. from_chars rejects a sign or a leading blank, a
// trailing character fails the ptr check, and a value above max or one that overflows uint64_t is
// refused. For example, "70000" with max 65535 fails.
bool Number(const std::string& s, uint64_t max, uint64_t& v, int base = 10) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && v <= max;
}

// Upper-case and zero-padded to the given width: Hex(0x1F, 8) is "0000001F". A longer value is not
// cut.
std::string Hex(uint64_t v, int digits) {
  char s[24];
  std::snprintf(s, sizeof s, "%0*llX", digits, static_cast<unsigned long long>(v));
  return s;
}

// The first choice with that value gives its word; a value no choice has is shown through
// Invalid_Text with the raw number.
std::string Choice_Text(const TChoices& c, int v) {
  for (const auto& [name, value] : c)
    if (value == v) return name;
  return Invalid_Text(uint64_t(v));
}

// The minute of the day; dates before 1899 count backwards with the time of day forwards.
int Day_Minute(TDateTime t) {
  // The fraction is taken as an absolute value, so -1.25 reads as a quarter day, 06:00. Rounding
  // to whole seconds and then dividing makes 0.75 give 64800 s, which is minute 1080 (18:00). The
  // modulo turns a fraction that rounds to a full 86400 s into minute 0.
  const double in_day = std::fabs(t - std::trunc(t));
  return int(std::llround(in_day * 24 * 3600) / 60) % (24 * 60);
}

// A daylight-saving time is a time of day; a day count of one or more is what a module
// sent past the day's end, kept as minutes (see the record parsers).
bool Daylight_Time_Valid(const TDaylightSavingTimeRec& r) { return r.Time < 1.0; }
// Time 1.5 gives 2160 minutes, the number a reader shows inside the invalid text.
int64_t Sent_Minutes(const TDaylightSavingTimeRec& r) { return std::llround(r.Time * 24 * 60); }

// Each part: month 1..12, a known day code and a time within the day; a change not
// set at all (0/0) is no fault.
bool Daylight_Valid(const TDaylightSavingTimeRec& r) {
  // Month 0 passes, so an unset change reads as valid; a day code counts as known when
  // Day_Code_Text gives it a name.
  return r.MonthOfYear <= 12 && (r.DayOfTheMonth == 0 || !Day_Code_Text(r.DayOfTheMonth).empty()) &&
         Daylight_Time_Valid(r);
}

// A module's offset reaches from UTC-12:00 to UTC+14:00.
constexpr int32_t kWest_Most = -12 * 3600, kEast_Most = 14 * 3600;

// Joins the words with '|' for a refusal message, e.g. "none|odd|even".
std::string Choice_List(const TChoices& c) {
  std::string t;
  for (const auto& [name, value] : c) t += (t.empty() ? "" : "|") + std::string(name);
  return t;
}

std::vector<std::string> Names(const TChoices& c) {
  std::vector<std::string> n;
  for (const auto& [name, value] : c) n.emplace_back(name);
  return n;
}

TFieldResult Ok() { return {}; }

// A null setter marks a read-only field. Min, Max, Choices and Present keep their defaults unless
// a builder fills them.
TField Field(const char* name, std::function<std::string(const TDeviceInfo&)> text,
             std::function<TFieldResult(TDeviceInfo&, const std::string&)> set) {
  TField f;
  f.Name = name;
  f.Text = std::move(text);
  f.Set = std::move(set);
  return f;
}

TField Read_Only(const char* name, std::function<std::string(const TDeviceInfo&)> text) {
  return Field(name, std::move(text), nullptr);
}

template <typename T>
TField Choice(const char* name, std::function<T&(TDeviceInfo&)> at, TChoices choices) {
  // The accessor returns a non-const reference, so the reader casts the record's const away only
  // to read through it. The setter compares words exactly, case included, and stores T(value) of
  // the first match.
  TField f = Field(name, [=](const TDeviceInfo& d) { return Choice_Text(choices, int(at(const_cast<TDeviceInfo&>(d)))); },
           [=](TDeviceInfo& d, const std::string& v) {
             for (const auto& [word, value] : choices)
               if (v == word) return at(d) = T(value), Ok();
             return TFieldResult::Refused(Choice_List(choices) + " olmalı");
           });
  f.Choices = Names(choices);
  return f;
}

TField Address(const char* name, std::function<TBytes&(TDeviceInfo&)> at) {
  return Field(name, [=](const TDeviceInfo& d) { return IP_Text(at(const_cast<TDeviceInfo&>(d))); },
          [=](TDeviceInfo& d, const std::string& v) {
            uint32_t a = 0;
            if (!net::Parse_IPv4(v, a)) return TFieldResult::Refused("bir IPv4 adresi olmalı (a.b.c.d)");
            // The top byte of the parsed value becomes the first of the four stored bytes, so the
            // record keeps the dotted order.
            at(d) = {uint8_t(a >> 24), uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a)};
            return Ok();
          });
}

TField Switch(const char* name, std::function<bool&(TDeviceInfo&)> at) {
  TField f = Field(name, [=](const TDeviceInfo& d) { return at(const_cast<TDeviceInfo&>(d)) ? "on" : "off"; },
           [=](TDeviceInfo& d, const std::string& v) {
             // Each state takes three spellings, but the reader only ever writes "on" or "off".
             if (v == "on" || v == "1" || v == "true") return at(d) = true, Ok();
             if (v == "off" || v == "0" || v == "false") return at(d) = false, Ok();
             return TFieldResult::Refused("on|off olmalı");
           });
  f.Choices = {"off", "on"};
  return f;
}

template <typename T>
bool Negative(T v) {
  if constexpr (std::is_signed_v<T>)
    return v < 0;
  else
    return false;
}

// Checked: a value outside min..max is shown as invalid.
template <typename T>
TField Numeric(const char* name, std::function<T&(TDeviceInfo&)> at, uint64_t min, uint64_t max, int hex = 0,
               bool checked = true) {
  TField f = Field(name,
           [=](const TDeviceInfo& d) {
             const T value = at(const_cast<TDeviceInfo&>(d));
             // As the module sent it: a signed field's negative value is its unsigned bytes.
             const uint64_t v = uint64_t(std::make_unsigned_t<T>(value));
             // A negative signed value is never in range, and its bytes are still shown, so
             // int32_t -1 reads as "geçersiz (4294967295)".
             const bool in_range = !Negative(value) && uint64_t(value) >= min && uint64_t(value) <= max;
             // With checked false, the raw value is printed even when it is outside min..max.
             if (checked && !in_range) return Invalid_Text(v);
             // hex gives both the mode and the digit count: send-mark, with hex 2, shows 10 as
             // "0A".
             return hex ? Hex(v, hex) : std::to_string(v);
           },
           [=](TDeviceInfo& d, const std::string& v) {
             uint64_t n = 0;
             // Hex fields parse in base 16 and also refuse more characters than their digit count,
             // so "0FFFFFFFF" is refused for close-code although its value fits. Number tests max;
             // min is tested after it.
             if (!Number(v, max, n, hex ? 16 : 10) || n < min || (hex && v.size() > size_t(hex)))
               return TFieldResult::Refused(
                   (hex ? "en çok " + std::to_string(hex) + " onaltılık hane, " : std::string()) +
                   std::to_string(min) + ".." + std::to_string(max) + " olmalı");
             // n has passed max, and each entry's max fits its T, so the cast keeps the value
             // unchanged.
             at(d) = T(n);
             return Ok();
           });
  f.Min = min;
  f.Max = max;
  return f;
}

TField Text(const char* name, std::function<std::string&(TDeviceInfo&)> at, size_t max) {
  TField f = Field(name, [=](const TDeviceInfo& d) { return at(const_cast<TDeviceInfo&>(d)); },
           [=](TDeviceInfo& d, const std::string& v) {
             // Blanks at both ends are cut before the length test, and the length counts bytes of
             // the string.
             const std::string t = iStr::Trim(v);
             if (t.size() > max) return TFieldResult::Refused("en çok " + std::to_string(max) + " karakter olmalı");
             at(d) = t;
             return Ok();
           });
  f.Max = max;
  return f;
}

// MONTH/DAYCODE/HH:MM, as the daylight grid's three cells.
TField Daylight(const char* name, std::function<TDaylightSavingTimeRec&(TDeviceInfo&)> at) {
  return Field(name,
          [=](const TDeviceInfo& d) {
            const TDaylightSavingTimeRec& r = at(const_cast<TDeviceInfo&>(d));
            const std::string date = std::to_string(r.MonthOfYear) + "/" + std::to_string(r.DayOfTheMonth) + "/";
            if (!Daylight_Valid(r)) {
              // An invalid record is shown with its raw parts. The minute comes from the time of
              // day when that part is sound, and otherwise from the whole sent value in minutes.
              const int64_t m = Daylight_Time_Valid(r) ? Day_Minute(r.Time) : Sent_Minutes(r);
              return Invalid_Text_Of(date + std::to_string(m));
            }
            return date + Daylight_Time_Text(r);
          },
          [=](TDeviceInfo& d, const std::string& v) {
            const TFieldResult wrong = TFieldResult::Refused(
                "AY/GÜN_KODU/SS:DD olmalı (ay 1..12, gün kodu 1..4, 11..64; 3/4/03:00 Mart'ın son Pazarı)");
            // When the first '/' is missing, npos is passed as the start, the second find also
            // returns npos, and the shape test below refuses the text.
            const size_t a = v.find('/'), b = v.find('/', a == std::string::npos ? a : a + 1);
            // After the second '/' there must be exactly five characters with ':' in the middle.
            // For "3/4/03:00", a is 1, b is 3, the size is 9 = b + 6, and v[6] is ':'.
            if (a == std::string::npos || b == std::string::npos || v.size() != b + 6 || v[b + 3] != ':') return wrong;
            uint64_t month = 0, day = 0, hour = 0, min = 0;
            // Month 1..12, a day code Day_Code_Text knows (at most 64), hour 00..23 and minute
            // 00..59. The hour and the minute must each be two digits.
            if (!Number(v.substr(0, a), 12, month) || month < 1 || !Number(v.substr(a + 1, b - a - 1), 64, day) ||
                Day_Code_Text(uint8_t(day)).empty() || !Number(v.substr(b + 1, 2), 23, hour) ||
                !Number(v.substr(b + 4, 2), 59, min))
              return wrong;
            // Nothing is written until every part has passed, so a refused value leaves the record
            // as it was.
            TDaylightSavingTimeRec& r = at(d);
            r.MonthOfYear = uint8_t(month);
            r.DayOfTheMonth = uint8_t(day);
            // Stored as a fraction of a day: 03:00 is 180 / 1440 = 0.125.
            r.Time = double(hour * 60 + min) / (24 * 60);
            return Ok();
          });
}

// Present is a std::function, so the plain function pointer converts into it.
TField Only_For(TField f, bool (*present)(const TDeviceInfo&)) {
  f.Present = present;
  return f;
}

std::vector<TField> Make_Fields() {
  using D = TDeviceInfo;
  std::vector<TField> a;
  a.push_back(Read_Only("mac", [](const D& d) { return MAC_Text(d.Device_MAC); }));
  a.push_back(Read_Only("model", [](const D& d) { return TDeviceList::Model_Text(d); }));
  a.push_back(Read_Only("version", [](const D& d) { return TDeviceList::Version_Text(d); }));
  // An empty bound address is shown as "*".
  a.push_back(Read_Only("adapter", [](const D& d) { return d.Bound_IP.empty() ? "*" : d.Bound_IP; }));
  a.push_back(Read_Only("found-port", [](const D& d) { return std::to_string(d.Find_Port); }));
  a.push_back(Address("ip", [](D& d) -> TBytes& { return d.Device_IP; }));
  a.push_back(Address("mask", [](D& d) -> TBytes& { return d.Subnet_Mask; }));
  a.push_back(Address("gateway", [](D& d) -> TBytes& { return d.Gateway_IP; }));
  // dns and dns2 are the first two entries of DNS_IP.
  a.push_back(Address("dns", [](D& d) -> TBytes& { return d.DNS_IP[0]; }));
  a.push_back(Address("dns2", [](D& d) -> TBytes& { return d.DNS_IP[1]; }));
  a.push_back(Switch("dhcp", [](D& d) -> bool& { return d.DHCP_Enable; }));
  a.push_back(Numeric<uint16_t>("port", [](D& d) -> uint16_t& { return d.Listen_Port; }, 0, 65535));
  a.push_back(Address("server-ip", [](D& d) -> TBytes& { return d.Sunucu_IP; }));
  a.push_back(Numeric<uint16_t>("server-port", [](D& d) -> uint16_t& { return d.Sunucu_Portu; }, 0, 65535));
  a.push_back(Read_Only("server-mac", [](const D& d) { return MAC_Text(d.Sunucu_MAC); }));
  a.push_back(Text("name", [](D& d) -> std::string& { return d.Cihaz_Adi; }, 16));
  a.push_back(Numeric<uint32_t>("id", [](D& d) -> uint32_t& { return d.Device_Id; }, 0, 4294967295u));
  // baud refuses 0 and negative values; a negative value from a module reads as invalid through
  // Numeric's range test.
  a.push_back(Numeric<int32_t>("baud", [](D& d) -> int32_t& { return d.UART.Baudrate; }, 1, 2147483647));
  a.push_back(Numeric<uint8_t>("data-bits", [](D& d) -> uint8_t& { return d.UART.Data_Bits; }, 5, 8));
  a.push_back(Choice<TUARTParity>("parity", [](D& d) -> TUARTParity& { return d.UART.Parity; },
                                  {{"none", 0}, {"odd", 1}, {"even", 2}}));
  a.push_back(
      Choice<TUARTStopBits>("stop-bits", [](D& d) -> TUARTStopBits& { return d.UART.Stop_Bits; }, {{"1", 0}, {"2", 1}}));
  a.push_back(Switch("break", [](D& d) -> bool& { return d.UART.Break_Signal; }));
  // rts and dtr share one word list, so their values 0..2 read the same way.
  const TChoices line = {{"disabled", 0}, {"enabled", 1}, {"handshake", 2}};
  a.push_back(Only_For(
      Choice<TUARTRTSControl>("rts", [](D& d) -> TUARTRTSControl& { return d.Flow_Control.RTS_Control; }, line),
      Has_Flow_Control));
  a.push_back(Only_For(
      Choice<TUARTDTRControl>("dtr", [](D& d) -> TUARTDTRControl& { return d.Flow_Control.DTR_Control; }, line),
      Has_Flow_Control));
  a.push_back(Only_For(Switch("dsr", [](D& d) -> bool& { return d.Flow_Control.DSR_Enable; }), Has_Flow_Control));
  a.push_back(Only_For(Switch("dcd", [](D& d) -> bool& { return d.Flow_Control.DCD_Enable; }), Has_Flow_Control));
  a.push_back(Only_For(Switch("cts", [](D& d) -> bool& { return d.Flow_Control.CTS_Enable; }), Has_Flow_Control));
  a.push_back(
      Numeric<uint16_t>("send-wait-ms", [](D& d) -> uint16_t& { return d.Opsiyonlar.Bekleme_Suresi; }, 0, 65535));
  // send-amount takes at most 1024 although the field could hold 65535; a larger value from a
  // module reads as invalid.
  a.push_back(Numeric<uint16_t>("send-amount", [](D& d) -> uint16_t& { return d.Opsiyonlar.Miktar; }, 0, 1024));
  a.push_back(
      Numeric<uint8_t>("send-mark", [](D& d) -> uint8_t& { return d.Opsiyonlar.Gonderme_Isareti; }, 0, 255, 2));
  a.push_back(
      Numeric<uint16_t>("idle-close-s", [](D& d) -> uint16_t& { return d.Kapanma_Durumu.Bos_Zaman; }, 0, 65535));
  // close-code reads and takes up to eight hex digits.
  a.push_back(Numeric<uint32_t>(
      "close-code", [](D& d) -> uint32_t& { return d.Kapanma_Durumu.Kapanis_Kodu; }, 0, 4294967295u, 8));
  a.push_back(Only_For(Switch("strict-tcp", [](D& d) -> bool& { return d.Kati_TCP_Kurallari; }), Has_Strict_TCP));
  a.push_back(Only_For(
      Switch("close-when-idle", [](D& d) -> bool& { return d.TCP_Client_Veriler_Bitince_Baglantiyi_Kapat; }),
      Has_Close_When_Idle));
  a.push_back(
      Numeric<int>("close-when-idle-s", [](D& d) -> int& { return d.TCP_Client_Veri_Bitti_Kapat_Suresi; }, 0, 9999));
  // Only packed-record modules carry an MTU; the others read 0 and are given 1365 on storing.
  a.push_back(Numeric<uint32_t>("mtu", [](D& d) -> uint32_t& { return d.TCP_MTU; }, 100, 1396, 0, false));
  a.push_back(Text("host", [](D& d) -> std::string& { return d.Host_Name; }, 63));
  a.push_back(Text("script", [](D& d) -> std::string& { return d.Script_Name; }, 255));
  a.push_back(Choice<TMethod>("method", [](D& d) -> TMethod& { return d.Method; },
                              {{"get", 0}, {"post", 1}, {"get-raw", 2}}));
  a.push_back(Numeric<uint32_t>("http-timeout-s", [](D& d) -> uint32_t& { return d.TimeOut; }, 0, 65535));
  a.push_back(Only_For(Switch("keep-alive", [](D& d) -> bool& { return d.Keep_Alive; }), Has_Keep_Alive));
  a.push_back(Text("ntp-server", [](D& d) -> std::string& { return d.NTP.Server_Name; }, 255));
  a.push_back(Address("ntp-ip", [](D& d) -> TBytes& { return d.NTP.Server_IP; }));
  a.push_back(Numeric<uint16_t>("ntp-port", [](D& d) -> uint16_t& { return d.NTP.Server_Port; }, 0, 65535));
  {
    TField f = Field("ntp-offset",
             [](const D& d) {
               // The offset is in seconds. It is read as 32 bits and then as signed, and is
               // compared with -43200..50400. A value outside that range is shown as its unsigned
               // raw number.
               const uint32_t sent = uint32_t(d.NTP.Regional_Time_Difference);
               const int32_t offset = int32_t(sent);
               if (offset < kWest_Most || offset > kEast_Most) return Invalid_Text(sent);
               return TNTPRegionalInfo::ToUTCDisplay(offset);
             },
             [](D& d, const std::string& v) {
               // Only an offset from Regional_Offsets is taken, matched by its exact display text
               // such as "UTC+03:00".
               for (const auto& r : Regional_Offsets())
                 if (TNTPRegionalInfo::ToUTCDisplay(r.Regional_Time_Difference) == v)
                   return d.NTP.Regional_Time_Difference = r.Regional_Time_Difference, Ok();
               return TFieldResult::Refused("bölgesel saat farklarından biri olmalı (UTC+03:00 gibi)");
             });
    // The choices follow the order of Regional_Offsets.
    for (const auto& r : Regional_Offsets()) f.Choices.push_back(TNTPRegionalInfo::ToUTCDisplay(r.Regional_Time_Difference));
    a.push_back(f);
  }
  {
    // 0 from modules that have no NTP; the longest period offered is a day.
    TField f = Field("ntp-period-min",
             [](const D& d) {
               const uint32_t m = d.NTP.RequestTime;
               // Only a value above the longest period is shown as invalid; a value between the
               // offered periods, such as 2, is shown as it is.
               return m > NTP_Periods().back() ? Invalid_Text(m) : std::to_string(m);
             },
             [](D& d, const std::string& v) {
               uint64_t n = 0;
               const auto& p = NTP_Periods();
               // Number bounds the text at 1440 first, and the count then takes only one of the
               // offered periods.
               if (Number(v, 1440, n) && std::count(p.begin(), p.end(), uint32_t(n)))
                 return d.NTP.RequestTime = uint32_t(n), Ok();
               return TFieldResult::Refused("1|5|15|30|60|360|720|1440 olmalı");
             });
    for (uint32_t m : NTP_Periods()) f.Choices.push_back(std::to_string(m));
    a.push_back(f);
  }
  a.push_back(Read_Only("ntp-mac", [](const D& d) { return MAC_Text(d.NTP.Sunucu_MAC); }));
  a.push_back(Switch("dst", [](D& d) -> bool& { return d.NTP.Daylight_Saving_Time.Enabled; }));
  a.push_back(
      Daylight("dst-begin", [](D& d) -> TDaylightSavingTimeRec& { return d.NTP.Daylight_Saving_Time.Begin_Time; }));
  a.push_back(
      Daylight("dst-end", [](D& d) -> TDaylightSavingTimeRec& { return d.NTP.Daylight_Saving_Time.End_Time; }));
  // The analogue page offers Ethernet, the serial line or both.
  constexpr int eth = 1 << adcSLEthernet, uart = 1 << adcSLUART;
  // The values are bit masks made from the two line positions; "all" has both bits set.
  a.push_back(Choice<TNetADCSendLineSet>("adc", [](D& d) -> TNetADCSendLineSet& { return d.ADC.Gonderme_Hatti; },
                                         {{"off", 0}, {"all", eth | uart}, {"ethernet", eth}, {"serial", uart}}));
  a.push_back(
      Numeric<uint32_t>("adc-interval-ms", [](D& d) -> uint32_t& { return d.ADC.Veri_Gonderme_Araligi; }, 0, 4294967295u));
  return a;
}

}  // namespace

// Built on the first call and kept for the life of the program; C++ runs that first build once
// even across threads.
const std::vector<TSettingField>& Setting_Fields() {
  static const std::vector<TSettingField> fields = Make_Fields();
  return fields;
}

// A linear search by exact, case-sensitive name.
const TSettingField* Find_Setting(const std::string& Name) {
  for (const TSettingField& f : Setting_Fields())
    if (Name == f.Name) return &f;
  return nullptr;
}

const TSettingField& Setting(const std::string& Name) { return *Find_Setting(Name); }

std::string Invalid_Text(uint64_t Raw) { return Invalid_Text_Of(std::to_string(Raw)); }

std::string Daylight_Time_Text(const TDaylightSavingTimeRec& R) {
  // A time of a day or more is shown by its total minutes, e.g. 1.5 as "geçersiz (2160)".
  if (!Daylight_Time_Valid(R)) return Invalid_Text(uint64_t(Sent_Minutes(R)));
  const int m = Day_Minute(R.Time);
  char s[24];
  // Day_Minute is below 1440, so the hour is 00..23.
  std::snprintf(s, sizeof s, "%02d:%02d", m / 60, m % 60);
  return s;
}

const std::vector<uint32_t>& NTP_Periods() {
  static const std::vector<uint32_t> periods = {1, 5, 15, 30, 60, 360, 720, 1440};
  return periods;
}

// Compares positions in the protocol-type enum: every type after cptDevice201 has the field.
bool Has_Strict_TCP(const TDeviceInfo& D) { return D.Protocol_Type > cptDevice201; }

bool Has_Close_When_Idle(const TDeviceInfo& D) { return D.Protocol_Type > cptDevice301; }

// Only these even protocol-type numbers, 2 to 14, carry the flow-control lines.
bool Has_Flow_Control(const TDeviceInfo& D) {
  const int t = D.Protocol_Type;
  return t == 2 || t == 4 || t == 6 || t == 8 || t == 10 || t == 12 || t == 14;
}

bool Has_Keep_Alive(const TDeviceInfo& D) { return !TDeviceModelsManagement::Is_Ethernet_Device(D.Device_Model); }

bool Has_LCD_Swap(const TDeviceInfo& D) {
  return TDeviceModelsManagement::Is_GLCD_Device(D.Device_Model) &&
         !TDeviceModelsManagement::Is_TFT_Device(D.Device_Model);
}

// True for access models and, only on cptDevice800 or cptDevice801, for panel models; false for
// the packed-record type in every case.
bool LCD_Swap_In_Method(const TDeviceInfo& D) {
  return D.Protocol_Type != cptFIFOPack &&
         (TDeviceModelsManagement::Is_Access_Device(D.Device_Model) ||
          (TDeviceModelsManagement::Is_Panel_Device(D.Device_Model) &&
           (D.Protocol_Type == cptDevice800 || D.Protocol_Type == cptDevice801)));
}

bool Has_Analog(const TDeviceInfo& D) {
  const int m = D.Device_Model;
  const bool model = (m >= 1 && m <= 11) || m == 18 || (m >= 87 && m <= 100) || m == 102 || m == 147 || m == 148 ||
                     (m >= 155 && m <= 159);
  // A model in the listed numbers counts only while its ADC send line is non-zero.
  return D.ADC.Gonderme_Hatti != 0 && model;
}

bool Id_Editable(const TDeviceInfo& D, bool Service_Mode) {
  return Service_Mode || TDeviceModelsManagement::Is_Ethernet_Device(D.Device_Model);
}

uint32_t Stored_MTU(const TDeviceInfo& D) { return D.Protocol_Type == cptFIFOPack ? D.TCP_MTU : 1365; }

void Force_Working_Mode(TDeviceInfo& D) {
  D.Calisma_Protokolu = cpTCP;
  D.Calisma_Modu = cmServer;
}

void Force_On_Store(TDeviceInfo& D, bool MTU_Given) {
  Force_Working_Mode(D);
  D.Kapanma_Durumu.Her_Baglanti_Istegine_Olumlu_Yanit_Ver = true;
  (D.Protocol_Type == cptFIFOPack ? D.Device_Options.Web_Request : D.Web_Request) = false;
  // This runs last, so a given MTU keeps whatever value the caller set.
  if (!MTU_Given) D.TCP_MTU = Stored_MTU(D);
}

}  // namespace belora::netconfig
