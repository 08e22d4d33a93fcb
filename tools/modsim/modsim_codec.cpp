/*
 * Builds the bytes a simulated module sends in answer to a configuration request, and applies the
 * settings packets the tool writes back. Answers come in two forms: a fixed-length tagged record
 * whose fields depend on the generation's type number, or, for the packed generation,
 * length-prefixed elements wrapped in "<iACP>" tags and scrambled with a key from the device
 * password. TWriter lays out big-endian numbers, padded text and elements, and TReader walks a
 * fixed layout. TElementReader walks length-prefixed elements, checks each one's size and stops at
 * the first failure. Both Apply functions fill a copy and assign it to the target only once every
 * check passes.
 */
#include "tools/modsim/modsim_codec.h"

#include <cstring>
#include <optional>

#include "platform/codepage.h"
#include "tools/modsim/modsim_scramble.h"

namespace belora::modsim {
namespace {

class TWriter {
 public:
  // Big-endian: Num(0x312, 4) appends 00 00 03 12, and bits above the width are dropped.
  void Num(uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
  }
  template <size_t N>
  void Raw(const std::array<uint8_t, N>& a) {
    out.insert(out.end(), a.begin(), a.end());
  }
  // Appends the characters without a terminating zero.
  void Raw(const char* s) { out.insert(out.end(), s, s + std::strlen(s)); }
  void Zeros(size_t n) { out.insert(out.end(), n, 0); }
  // Zero-padded or cut to the width.
  void Text(const std::string& s, size_t width) {
    TBytes b = codepage::To_Ansi(s);
    b.resize(width, 0);
    out.insert(out.end(), b.begin(), b.end());
  }
  // Length-prefixed elements of the packed form.
  void Element(const TBytes& b) {
    // Two-byte big-endian length, then the bytes: a six-byte MAC becomes 00 06 followed by the
    // MAC.
    Num(b.size(), 2);
    out.insert(out.end(), b.begin(), b.end());
  }
  void Element_Num(uint64_t v, int width) {
    TWriter w;
    w.Num(v, width);
    Element(w.out);
  }
  template <size_t N>
  void Element_Raw(const std::array<uint8_t, N>& a) {
    Element(TBytes(a.begin(), a.end()));
  }
  void Element_Text(const std::string& s) { Element(codepage::To_Ansi(s)); }
  // The packed record's addresses are numbers with the first address byte lowest.
  void Element_Ip(const TIp& ip) { Element({ip[3], ip[2], ip[1], ip[0]}); }
  TBytes out;
};

// Bits 31-30 hold the connection, bit 29 firmware support, bits 28-25 the processor and bits 15-0
// the firmware. Connection 1, support 1, Cpu 2 and firmware 0x0105 give 0x64000105.
uint32_t Firmware_Value(const TModConfig& c) {
  return uint32_t(c.Connection & 3) << 30 | uint32_t(c.Firmware_Support) << 29 | uint32_t(c.Cpu & 15) << 25 |
         (c.Firmware & 0xFFFF);
}

// Panels of the later generations carry web mode and keep-alive in the time-out's place.
uint32_t Timeout_Word(const TModConfig& c, int type) {
  // Web request on and keep-alive off gives 0x80000000, and the time-out itself is not sent.
  if (type >= 12 && Is_Panel(c)) return uint32_t(c.Web_Request) << 31 | uint32_t(c.Keep_Alive) << 30;
  return c.Timeout;
}

// In that case a zero byte and the four DNS2 bytes take the five flow-control bytes, so every
// later offset stays the same.
bool Panel_Dns_In_Flow_Block(const TModConfig& c, int type) { return type >= 14 && Is_Panel(c); }

class TReader {
 public:
  TReader(const TBytes& b, size_t pos) : b_(b), pos_(pos) {}
  uint64_t Num(int width) {
    uint64_t v = 0;
    for (int i = 0; i < width; ++i) v = v << 8 | Byte();
    return v;
  }
  // Past the end it yields zeros and does not advance, so a short buffer reads as zero-filled
  // fields.
  uint8_t Byte() { return pos_ < b_.size() ? b_[pos_++] : 0; }
  bool Bool() { return Byte() != 0; }
  template <size_t N>
  void Raw(std::array<uint8_t, N>& a) {
    for (uint8_t& x : a) x = Byte();
  }
  // Up to the first zero byte of the field.
  std::string Text(size_t width) {
    const size_t start = pos_;
    pos_ += width;
    size_t end = start;
    while (end < pos_ && end < b_.size() && b_[end] != 0) ++end;
    return codepage::From_Ansi(b_.data() + start, end - start);
  }
  size_t Pos() const { return pos_; }

 private:
  const TBytes& b_;
  size_t pos_;
};

// The access-device packet's elements, each checked for its exact size.
class TElementReader {
 public:
  TElementReader(const TBytes& b, size_t pos) : b_(b), pos_(pos) {}
  // Once one element fails, every later call returns nothing and leaves its output unchanged, and
  // only the first reason is kept.
  std::optional<TBytes> Next(size_t min_size, size_t max_size, const char* what) {
    if (failed_) return std::nullopt;
    if (pos_ + 2 > b_.size()) return Fail(std::string("packet ends before ") + what);
    const size_t n = size_t(b_[pos_]) << 8 | b_[pos_ + 1];
    if (pos_ + 2 + n > b_.size()) return Fail(std::string("element cut short: ") + what);
    if (n < min_size || n > max_size) return Fail(std::string(what) + ": element of " + std::to_string(n) + " bytes");
    TBytes v(b_.begin() + ptrdiff_t(pos_ + 2), b_.begin() + ptrdiff_t(pos_ + 2 + n));
    pos_ += 2 + n;
    return v;
  }
  // The element must be exactly width bytes; it is read big-endian, then cast to T.
  template <typename T>
  void Num(T& out, int width, const char* what) {
    if (auto v = Next(size_t(width), size_t(width), what)) {
      uint64_t x = 0;
      for (uint8_t b : *v) x = x << 8 | b;
      out = T(x);
    }
  }
  void Bool(bool& out, const char* what) {
    if (auto v = Next(1, 1, what)) out = (*v)[0] != 0;
  }
  template <size_t N>
  void Raw(std::array<uint8_t, N>& out, const char* what) {
    if (auto v = Next(N, N, what)) std::copy(v->begin(), v->end(), out.begin());
  }
  // Any length from zero to max_chars bytes is accepted, so an empty element clears the text.
  void Text(std::string& out, size_t max_chars, const char* what) {
    if (auto v = Next(0, max_chars, what)) out = codepage::From_Ansi(*v);
  }
  // Bytes left after the last expected element are an error too.
  bool Done(std::string* error) {
    if (!failed_ && pos_ != b_.size()) Fail(std::to_string(b_.size() - pos_) + " bytes after the last element");
    if (failed_ && error) *error = why_;
    return !failed_;
  }

 private:
  std::nullopt_t Fail(const std::string& why) {
    if (!failed_) why_ = why;
    failed_ = true;
    return std::nullopt;
  }
  const TBytes& b_;
  size_t pos_;
  bool failed_ = false;
  std::string why_;
};

// Stored as minutes since midnight: 02:30 gives 150, and 24:00 or 12:60 is rejected.
bool Set_Time(TMinutes& t, uint8_t hour, uint8_t minute, std::string* error) {
  if (hour > 23 || minute > 59) {
    if (error) *error = "daylight-saving time " + std::to_string(hour) + ":" + std::to_string(minute);
    return false;
  }
  t.Value = uint16_t(hour * 60 + minute);
  return true;
}

}  // namespace

// Fields are appended in a fixed order, each group gated by the generation's type number, so the
// order of these steps is the wire layout. The client-close time (type 10 and up) comes before the
// type 8 block.
TBytes Encode_Tagged(const TModConfig& c) {
  const TGenerationInfo& g = Info(c.Generation);
  const int t = g.Type;
  TWriter w;
  w.Raw(g.Tag);
  w.Raw(c.Mac);
  w.Raw(c.Ip);
  w.Raw(c.Mask);
  w.Raw(c.Gateway);
  w.Raw(c.Server_Mac);
  w.Raw(c.Server_Ip);
  w.Num(c.Listen_Port, 2);
  w.Num(c.Server_Port, 2);
  w.Num(c.Baud, 4);
  // Break is written as 0 or 1.
  for (uint8_t b : {uint8_t(c.Break), c.Data_Bits, c.Parity, c.Stop_Bits}) w.Num(b, 1);
  if (t >= 2) {
    if (Panel_Dns_In_Flow_Block(c, t)) {
      w.Num(0, 1);
      w.Raw(c.Dns2);
    } else {
      for (uint8_t b : {c.Dtr, uint8_t(c.Dsr), uint8_t(c.Dcd), c.Rts, uint8_t(c.Cts)}) w.Num(b, 1);
    }
  }
  w.Num(c.Protocol, 1);
  w.Num(c.Mode, 1);
  w.Num(c.Idle_Time, 2);
  w.Num(c.Close_Code, 4);
  w.Num(c.Accept_All, 1);
  w.Num(c.Wait_Ms, 2);
  w.Num(c.Amount, 2);
  w.Num(c.Send_Marker, 1);
  w.Num(c.Dhcp, 1);
  if (t >= 4) w.Num(c.Strict_Tcp, 1);
  if (t >= 6) w.Num(c.Client_Close, 1);
  if (t >= 10) w.Num(c.Client_Close_Time, 2);
  if (t >= 8) {
    w.Num(Firmware_Value(c), 4);
    w.Num(c.Id, 4);
    w.Raw(c.Dns1);
    w.Num(Timeout_Word(c, t), 4);
    w.Num(c.Method, 1);
    w.Text(c.Host, 64);
    w.Text(c.Script, 256);
    w.Text(c.Name, 16);
  }
  if (t >= 12) {
    w.Num(c.Model, 1);
    w.Num(c.Adc_Lines, 1);
    w.Num(c.Adc_Interval, 4);
    // Their content is not known; the places are.
    if (Is_Panel(c)) w.Zeros(8);
  }
  if (t >= 14) {
    w.Num(c.Dst, 1);
    w.Num(c.Dst_Begin_Month, 1);
    w.Num(c.Dst_Begin_Day, 1);
    w.Num(c.Dst_Begin_Time.Value, 2);
    w.Num(c.Dst_End_Month, 1);
    w.Num(c.Dst_End_Day, 1);
    w.Num(c.Dst_End_Time.Value, 2);
    w.Raw(c.Ntp_Ip);
    w.Raw(c.Ntp_Mac);
    w.Num(c.Ntp_Port, 2);
    // A negative offset goes out in two's complement: -180 gives FF FF FF 4C.
    w.Num(uint32_t(c.Ntp_Offset), 4);
    w.Num(c.Ntp_Period, 4);
    w.Text(c.Ntp_Server, 31);
  }
  // The record length is fixed by the tag: non-panels end in 8 unused bytes, and a panel of
  // the 700 generation has no room for its 8 extra bytes.
  w.out.resize(g.Length, 0);
  return w.out;
}

// Only the MAC and device type are sent when the device type is not 1, and the record ends after
// the format number when that is below 1000.
TBytes Encode_Packed(const TModConfig& c) {
  TWriter w;
  w.Element_Raw(c.Mac);
  w.Element_Num(c.Device_Type, 1);
  if (c.Device_Type != 1) return w.out;
  w.Element_Num(c.Format, 4);
  if (c.Format < 1000) return w.out;
  w.Element_Num(c.Model, 2);
  w.Element_Text(c.Pcb);
  w.Element_Num(c.Id, 4);
  w.Element_Text(c.Name);
  for (const TIp* ip : {&c.Ip, &c.Mask, &c.Gateway, &c.Dns1, &c.Dns2}) w.Element_Ip(*ip);
  w.Element_Raw(c.Server_Mac);
  w.Element_Ip(c.Server_Ip);
  w.Element_Num(c.Server_Port, 2);
  w.Element_Num(c.Listen_Port, 2);
  w.Element_Num(c.Dhcp, 1);
  w.Element_Num(c.Keep_Alive, 1);
  w.Element_Num(c.Timeout, 4);
  w.Element_Text(c.Host);
  w.Element_Text(c.Script);
  w.Element_Num(c.Method, 1);
  w.Element_Num(c.Mtu, 4);
  w.Element_Num(c.Mode, 1);
  w.Element_Num(c.Protocol, 1);
  w.Element_Num(c.Cpu, 4);
  w.Element_Num(c.Firmware, 4);
  // A one-byte flag that is set only when Connection is 1.
  w.Element_Num(c.Connection == 1, 1);
  w.Element_Num(c.Firmware_Support, 1);
  w.Element_Raw(c.Connection_Mac);
  w.Element_Ip(c.Connection_Ip);
  w.Element_Num(c.Connection_Port, 2);
  w.Element_Num(c.Idle_Time, 2);
  w.Element_Num(c.Close_Code, 4);
  w.Element_Num(c.Accept_All, 1);
  w.Element_Num(c.Client_Close, 1);
  w.Element_Num(c.Strict_Tcp, 1);
  w.Element_Num(c.Wait_Ms, 2);
  w.Element_Num(c.Amount, 2);
  w.Element_Num(c.Send_Marker, 1);
  // Bits 0 and 5 of Options are replaced by the GLCD swap and web request flags: Options 0x02 with
  // both flags set gives 0x23.
  w.Element_Num((c.Options & ~uint32_t(0x21)) | uint32_t(c.Glcd_Swap) | uint32_t(c.Web_Request) << 5, 4);
  w.Element_Num(c.Baud, 4);
  // The sensors go out as an eight-byte number.
  w.Element_Num(c.Sensors, 8);
  w.Element_Num(c.Dst, 1);
  w.Element_Num(c.Dst_Begin_Month, 1);
  w.Element_Num(c.Dst_Begin_Day, 1);
  w.Element_Num(c.Dst_Begin_Time.Value, 2);
  w.Element_Num(c.Dst_End_Month, 1);
  w.Element_Num(c.Dst_End_Day, 1);
  w.Element_Num(c.Dst_End_Time.Value, 2);
  w.Element_Raw(c.Ntp_Ip);
  w.Element_Raw(c.Ntp_Mac);
  w.Element_Num(c.Ntp_Port, 2);
  w.Element_Num(uint32_t(c.Ntp_Offset), 4);
  w.Element_Num(c.Ntp_Period, 4);
  w.Element_Text(c.Ntp_Server);
  return w.out;
}

// The tags and the packed record are scrambled together, so a receiver must unscramble before it
// can find "<iACP>".
TBytes Encode_Envelope(const TModConfig& c, uint8_t salt) {
  TWriter w;
  w.Raw("<iACP>");
  const TBytes inner = Encode_Packed(c);
  w.out.insert(w.out.end(), inner.begin(), inner.end());
  w.Raw("</iACP>");
  return Module_Scramble(Password_Key(c.Password), w.out, salt);
}

TBytes Encode_Answer(const TModConfig& c, uint8_t salt) {
  return c.Generation == TGeneration::gPacked ? Encode_Envelope(c, salt) : Encode_Tagged(c);
}

// For a six-byte MAC this is 15 bytes: 7 for "<Tamam>", 6 for the MAC and 2 for "OK", with no
// terminators.
TBytes Encode_Ack(const TMac& mac) {
  TWriter w;
  w.Raw("<Tamam>");
  w.Raw(mac);
  w.Raw("OK");
  return w.out;
}

// Matches the read order of Apply_Settings_Packet. Type 2 takes 62 bytes: 6 skipped, then 34 for
// the addresses, ports, baud and serial bytes, 5 flow bytes, and 17 for protocol through client
// close. Types 0 and 1 lack the flow bytes, giving 57. Type 8 adds 349 for 411, type 10 adds 2 for
// 413, and type 12 adds 59 for 472.
size_t Settings_Packet_Length(int type) {
  if (type >= 12 && type <= 15) return 472;
  if (type >= 10 && type <= 11) return 413;
  if (type >= 8 && type <= 9) return 411;
  if (type >= 2 && type <= 7) return 62;
  return 57;
}

// The layout differs from the tagged answer: there is no server MAC, firmware word or model.
// Strict TCP and client close are read for every type, and the daylight-saving times arrive as
// hour and minute bytes.
bool Apply_Settings_Packet(TModConfig& target, const TBytes& packet, std::string* error) {
  const int t = Info(target.Generation).Type;
  const size_t want = Settings_Packet_Length(t);
  if (packet.size() != want) {
    if (error)
      *error = "settings packet of " + std::to_string(packet.size()) + " bytes, generation " +
               Info(target.Generation).Name + " takes " + std::to_string(want);
    return false;
  }
  TModConfig c = target;
  // The first six bytes are skipped without being checked.
  TReader r(packet, 6);
  r.Raw(c.Mac);
  r.Raw(c.Ip);
  r.Raw(c.Mask);
  r.Raw(c.Gateway);
  r.Raw(c.Server_Ip);
  c.Listen_Port = uint16_t(r.Num(2));
  c.Server_Port = uint16_t(r.Num(2));
  c.Baud = uint32_t(r.Num(4));
  c.Break = r.Bool();
  c.Data_Bits = r.Byte();
  c.Parity = r.Byte();
  c.Stop_Bits = r.Byte();
  if (t >= 2) {
    if (Panel_Dns_In_Flow_Block(c, t)) {
      // The zero byte ahead of DNS2 is skipped.
      r.Byte();
      r.Raw(c.Dns2);
    } else {
      c.Dtr = r.Byte();
      c.Dsr = r.Bool();
      c.Dcd = r.Bool();
      c.Rts = r.Byte();
      c.Cts = r.Bool();
    }
  }
  c.Protocol = r.Byte();
  c.Mode = r.Byte();
  c.Idle_Time = uint16_t(r.Num(2));
  c.Close_Code = uint32_t(r.Num(4));
  c.Accept_All = r.Bool();
  c.Wait_Ms = uint16_t(r.Num(2));
  c.Amount = uint16_t(r.Num(2));
  c.Send_Marker = r.Byte();
  c.Dhcp = r.Bool();
  c.Strict_Tcp = r.Bool();
  c.Client_Close = r.Bool();
  if (t >= 10) c.Client_Close_Time = uint16_t(r.Num(2));
  if (t >= 8) {
    c.Id = uint32_t(r.Num(4));
    r.Raw(c.Dns1);
    const uint32_t word = uint32_t(r.Num(4));
    if (t >= 12 && Is_Panel(c)) {
      c.Web_Request = word >> 31 & 1;
      c.Keep_Alive = word >> 30 & 1;
    } else {
      c.Timeout = word;
    }
    c.Method = r.Byte();
    c.Host = r.Text(64);
    c.Script = r.Text(256);
    c.Name = r.Text(16);
  }
  if (t >= 12) {
    c.Adc_Lines = r.Byte();
    c.Adc_Interval = uint32_t(r.Num(4));
    c.Dst = r.Bool();
    c.Dst_Begin_Month = r.Byte();
    c.Dst_Begin_Day = r.Byte();
    const uint8_t bh = r.Byte(), bm = r.Byte();
    c.Dst_End_Month = r.Byte();
    c.Dst_End_Day = r.Byte();
    const uint8_t eh = r.Byte(), em = r.Byte();
    // An hour or minute out of range rejects the whole packet, and the target stays as it was.
    if (!Set_Time(c.Dst_Begin_Time, bh, bm, error) || !Set_Time(c.Dst_End_Time, eh, em, error)) return false;
    r.Raw(c.Ntp_Ip);
    c.Ntp_Port = uint16_t(r.Num(2));
    // The four bytes are reinterpreted as signed, so FF FF FF 4C becomes -180.
    c.Ntp_Offset = int32_t(uint32_t(r.Num(4)));
    c.Ntp_Period = uint32_t(r.Num(4));
    c.Ntp_Server = r.Text(31);
  }
  target = c;
  return true;
}

// Begins with six header bytes that are not checked, then the elements in exactly this order. A
// wrong size, a missing element or bytes left over reject the packet before the format number and
// the daylight-saving times are checked.
bool Apply_Access_Packet(TModConfig& target, const TBytes& packet, std::string* error) {
  if (packet.size() < 6) {
    if (error) *error = "access-device packet of " + std::to_string(packet.size()) + " bytes";
    return false;
  }
  TModConfig c = target;
  TElementReader r(packet, 6);
  uint32_t format = 0;
  r.Num(format, 4, "format number");
  r.Raw(c.Mac, "MAC");
  r.Num(c.Id, 4, "identity");
  r.Text(c.Name, 29, "name");
  // The six addresses are taken in the byte order received, with no reversal like Element_Ip's.
  for (TIp* ip : {&c.Ip, &c.Mask, &c.Gateway, &c.Dns1, &c.Dns2, &c.Server_Ip}) r.Raw(*ip, "address");
  r.Num(c.Server_Port, 2, "server port");
  r.Num(c.Listen_Port, 2, "listen port");
  r.Bool(c.Dhcp, "DHCP");
  r.Text(c.Host, 63, "host name");
  r.Text(c.Script, 255, "script name");
  r.Num(c.Method, 1, "method");
  r.Bool(c.Keep_Alive, "keep-alive");
  r.Num(c.Timeout, 4, "time-out");
  r.Num(c.Mtu, 4, "MTU");
  r.Num(c.Mode, 1, "working mode");
  r.Num(c.Protocol, 1, "working protocol");
  r.Num(c.Idle_Time, 2, "idle time");
  r.Num(c.Close_Code, 4, "closing code");
  r.Bool(c.Accept_All, "accept every request");
  r.Bool(c.Client_Close, "client close");
  r.Bool(c.Strict_Tcp, "strict TCP");
  r.Num(c.Wait_Ms, 2, "wait");
  r.Num(c.Amount, 2, "amount");
  r.Num(c.Send_Marker, 1, "send marker");
  r.Num(c.Baud, 4, "baud rate");
  r.Bool(c.Dst, "daylight saving");
  uint8_t bh = 0, bm = 0, eh = 0, em = 0;
  r.Num(c.Dst_Begin_Month, 1, "begin month");
  r.Num(c.Dst_Begin_Day, 1, "begin day");
  r.Num(bh, 1, "begin hour");
  r.Num(bm, 1, "begin minute");
  r.Num(c.Dst_End_Month, 1, "end month");
  r.Num(c.Dst_End_Day, 1, "end day");
  r.Num(eh, 1, "end hour");
  r.Num(em, 1, "end minute");
  r.Raw(c.Ntp_Ip, "NTP address");
  r.Num(c.Ntp_Port, 2, "NTP port");
  uint32_t offset = 0;
  r.Num(offset, 4, "regional offset");
  c.Ntp_Offset = int32_t(offset);
  r.Num(c.Ntp_Period, 4, "NTP period");
  r.Text(c.Ntp_Server, 63, "NTP server");
  r.Bool(c.Glcd_Swap, "GLCD swap");
  r.Bool(c.Web_Request, "web request");
  if (!r.Done(error)) return false;
  // Checked only after the structure, so a malformed packet reports its structural fault first.
  if (format != 1000) {
    if (error) *error = "format number " + std::to_string(format);
    return false;
  }
  if (!Set_Time(c.Dst_Begin_Time, bh, bm, error) || !Set_Time(c.Dst_End_Time, eh, em, error)) return false;
  target = c;
  return true;
}

}  // namespace belora::modsim
