/*
 * Decides, for each datagram, which simulated modules react and how, by matching its exact
 * framing: a search, plain or scrambled settings, a factory restore, a reset, a time set or an IP
 * set. Each kind acts only on modules that listen on the pair the datagram arrived on, and
 * anything unmatched becomes a warning. Results are collected in a TOutcome (answers to send,
 * events, warnings, the Changed flag), and nothing is sent from here. Module clocks are kept as
 * offsets from the host's local clock, which is read through the replaceable now_ function, so
 * they keep running with the host. Add_Twin_Mac, Add_Twin_Ip and Multiply reshape a module list
 * before a TModSim is built from it.
 */
#include "tools/modsim/modsim_engine.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "platform/net_interfaces.h"
#include "tools/modsim/modsim_codec.h"
#include "tools/modsim/modsim_scramble.h"

namespace belora::modsim {
namespace {

// Handle checks the length as well as the prefix, so a longer datagram that starts with these
// bytes is not taken as a search.
constexpr std::string_view kSearch = "<GetConf></GetConf>";
constexpr std::string_view kSetOpen = "<SetConf>", kSetClose = "</SetConf>";
// Markers framing a scrambled settings datagram; they are compared byte for byte like the tags,
// and only the bytes between them go to Set_Conf_Scrambled.
constexpr std::string_view kScrOpen = "89E68406E272", kScrClose = "422981D99275B128";
constexpr std::string_view kFactoryOpen = "<Yeniden_Yapilandir>", kFactoryClose = "</Yeniden_Yapilandir>";
constexpr std::string_view kResetOpen = "<ResetAll>", kResetClose = "</ResetAll>";
constexpr std::string_view kTimeOpen = "<Zaman>", kTimeClose = "</Zaman>";
constexpr std::string_view kIpOpen = "<SetIP>", kIpClose = "</SetIP>";

// The content between open and close when the datagram is exactly open + content + close.
bool Wrapped(const TBytes& d, std::string_view open, std::string_view close, TBytes& inner) {
  // Shorter than both markers together means they would overlap; an empty content is accepted, and
  // callers that need a size check it themselves.
  if (d.size() < open.size() + close.size()) return false;
  if (!std::equal(open.begin(), open.end(), d.begin())) return false;
  if (!std::equal(close.begin(), close.end(), d.end() - ptrdiff_t(close.size()))) return false;
  inner.assign(d.begin() + ptrdiff_t(open.size()), d.end() - ptrdiff_t(close.size()));
  return true;
}

bool Starts_With(const TBytes& d, std::string_view s) {
  return d.size() >= s.size() && std::equal(s.begin(), s.end(), d.begin());
}

// Precondition: b holds at least six bytes, which every caller checks first; any bytes after the
// sixth are ignored.
TMac Mac_Of(const TBytes& b) {
  TMac m{};
  std::copy_n(b.begin(), 6, m.begin());
  return m;
}

// The first octet goes into the high byte, matching To_Ip in host byte order, so adding 1 steps
// the last octet and carries, as x.y.z.255 + 1 becomes x.y.(z+1).0; Ip_Of undoes this.
uint32_t Ip_Number(const TIp& ip) { return uint32_t(ip[0]) << 24 | ip[1] << 16 | ip[2] << 8 | ip[3]; }
TIp Ip_Of(uint32_t a) { return {uint8_t(a >> 24), uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a)}; }

// A decimal number without leading zeros.
bool Plain_Number(std::string_view s, int& out) {
  // Leading zeros are refused, so "07" fails while "7" and "0" pass; from_chars must consume the
  // whole text, so trailing characters fail too.
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Years are counted from March so a leap day falls last; worked: (1970,1,1) gives y=1969, era=4,
// yoe=369, doy=306, doe=135080, and 4*146097+135080-719468 = 0.
int64_t Days_From_Civil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool Valid_Date(int y, int m, int d) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || d < 1) return false;
  // Leap years are divisible by 4 but not by 100, or by 400; only February gains the extra day.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap);
}

const char* const kDayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

}  // namespace

int64_t Civil_Seconds(int year, int month, int day, int hour, int minute, int second) {
  // The parts are not range-checked here; Time_Sync validates its own before calling, and
  // Host_Seconds takes them from the clock.
  return Days_From_Civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

// Seeding the salt generator from the monotonic clock gives different salts from run to run; now_
// reads the local clock until Set_Local_Clock replaces it.
TModSim::TModSim(std::vector<TModule> modules, TFaults faults, bool broadcast_all)
    : modules_(std::move(modules)),
      faults_(faults),
      broadcast_all_(broadcast_all),
      now_(clock::Local_Now),
      salt_rng_(uint32_t(clock::Monotonic_Ms())) {}

bool TModSim::Listens(const TModule& m, uint16_t pair_local) const {
  const auto& p = m.Config.Pairs;
  // An empty pair list means the module listens on every pair.
  return p.empty() || std::find(p.begin(), p.end(), pair_local) != p.end();
}

// A datagram sent to one module's own address reaches only it; a broadcast, or one sent to
// the simulator's address, reaches every module.
std::vector<size_t> TModSim::Addressed(const TRequest& r) const {
  std::vector<size_t> all, own;
  for (size_t i = 0; i < modules_.size(); ++i) {
    if (!Listens(modules_[i], r.Pair_Local)) continue;
    all.push_back(i);
    // A To_Ip of 0, or one matching no module, falls back to every listening module; several
    // modules sharing an IP, as after Add_Twin_Ip, all count as addressed.
    if (r.To_Ip != 0 && Ip_Number(modules_[i].Config.Ip) == r.To_Ip) own.push_back(i);
  }
  return own.empty() ? all : own;
}

void TModSim::Answer(size_t i, TOutcome& out) {
  const TModConfig& c = modules_[i].Config;
  // A fresh salt for each answer, from 24 + (0..199), so always 24..223; Encode_Answer uses it to
  // scramble a packed module's envelope.
  const uint8_t salt = uint8_t(24 + salt_rng_() % 200);
  out.Answers.push_back({Encode_Answer(c, salt), broadcast_all_ || c.Broadcast, true});
}

void TModSim::Written(size_t i, TOutcome& out) {
  const TModConfig& c = modules_[i].Config;
  // The event and Changed are recorded even when Never_Ack suppresses every reply.
  out.Changed = true;
  out.Events.push_back("settings written: " + Mac_Text(c.Mac) + " " + Ip_Text(c.Ip) + " \"" + c.Name + "\"");
  // Returning here skips both the acknowledgement and the fresh record.
  if (faults_.Never_Ack) return;
  TMac mac = c.Mac;
  // Flipping all bits of the last MAC byte (0x01 becomes 0xFE) makes the acknowledgement name a
  // different module.
  if (faults_.Ack_Other_Mac) mac[5] ^= 0xFF;
  out.Answers.push_back({Encode_Ack(mac), broadcast_all_ || c.Broadcast, false});
  // The acknowledgement goes out first, then a record showing the new settings.
  Answer(i, out);
}

void TModSim::Set_Conf(const TRequest& r, const TBytes& packet, TOutcome& out) {
  // Fewer than six bytes cannot even hold the target MAC.
  if (packet.size() < 6) {
    out.Warnings.push_back("settings packet of " + std::to_string(packet.size()) + " bytes");
    return;
  }
  const TMac target = Mac_Of(packet);
  bool found = false;
  // The loop does not stop at the first match, so every listening module with this MAC, such as an
  // Add_Twin_Mac copy, applies the packet and answers.
  for (size_t i = 0; i < modules_.size(); ++i) {
    TModule& m = modules_[i];
    if (!Listens(m, r.Pair_Local) || m.Config.Mac != target) continue;
    found = true;
    std::string why;
    if (m.Config.Generation == TGeneration::gPacked)
      out.Warnings.push_back(Mac_Text(target) + ": plain settings packet for a packed module");
    else if (!Apply_Settings_Packet(m.Config, packet, &why))
      out.Warnings.push_back(Mac_Text(target) + ": " + why);
    else
      Written(i, out);
  }
  if (!found) out.Warnings.push_back("settings packet for unknown MAC " + Mac_Text(target));
}

void TModSim::Set_Conf_Scrambled(const TRequest& r, const TBytes& scrambled, TOutcome& out) {
  bool found = false;
  for (size_t i = 0; i < modules_.size(); ++i) {
    TModule& m = modules_[i];
    if (!Listens(m, r.Pair_Local) || m.Config.Generation != TGeneration::gPacked) continue;
    // Each packed module unscrambles with its own password, and only a correct password yields its
    // own MAC in the first six bytes, so the MAC check also tests the password.
    const TBytes packet = Tool_Unscramble(Password_Key(m.Config.Password), scrambled);
    if (packet.size() < 6 || Mac_Of(packet) != m.Config.Mac) continue;
    found = true;
    std::string why;
    if (!Apply_Access_Packet(m.Config, packet, &why))
      out.Warnings.push_back(Mac_Text(m.Config.Mac) + ": " + why);
    else
      Written(i, out);
  }
  if (!found) out.Warnings.push_back("scrambled settings packet fits no module (unknown MAC or wrong password)");
}

int64_t TModSim::Host_Seconds() const {
  const clock::Local_Time t = now_();
  return Civil_Seconds(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::string TModSim::Module_Time(const TModule& m) const {
  int64_t s = Host_Seconds() + m.Clock_Offset_S;
  // Floor division keeps negative totals on the earlier day: s = -1 gives days = -1 and secs =
  // 86399.
  int64_t days = s >= 0 ? s / 86400 : (s - 86399) / 86400;
  const int64_t secs = s - days * 86400;
  // Civil date from a day count (inverse of Days_From_Civil).
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March, so mp 10 and 11 are January and February, which belong to the
  // next year; that is why y adds 1 when mo <= 2.
  const int64_t mo = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (mo <= 2);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", int(d), int(mo), int(y), int(secs / 3600),
                int(secs / 60 % 60), int(secs % 60));
  return buf;
}

// "Y.M.D.W-h:m:s": W is the ISO week day plus one, with Sunday sent as 0.
void TModSim::Time_Sync(const TRequest& r, const std::string& text, TOutcome& out) {
  int v[7] = {};
  size_t pos = 0;
  bool ok = true;
  // Separators for the first six fields: three dots, a dash, then two colons; the seventh field
  // runs to the end of the text.
  static const char kSeparators[] = "...-::";
  for (int i = 0; i < 7 && ok; ++i) {
    const size_t end = i < 6 ? text.find(kSeparators[i], pos) : text.size();
    // A missing separator ends parsing; Plain_Number rejects empty fields and leading zeros, so a
    // month written "05" fails.
    ok = end != std::string::npos && Plain_Number(std::string_view(text).substr(pos, end - pos), v[i]);
    pos = end + 1;
  }
  const auto refuse = [&](const std::string& why) { out.Warnings.push_back("time \"" + text + "\": " + why); };
  if (!ok) return refuse("not Y.M.D.W-h:m:s with plain decimal numbers");
  const int year = v[0], month = v[1], day = v[2], wday = v[3], hour = v[4], minute = v[5], second = v[6];
  if (!Valid_Date(year, month, day) || hour > 23 || minute > 59 || second > 59) return refuse("no such time");
  // Adding 7 lifts C++'s negative remainder, and adding 3 shifts the count so day 0 maps to ISO 4;
  // a day count of 4 gives (4+7+3)%7+1 = 1, Monday.
  const int iso = int(((Days_From_Civil(year, month, day) % 7) + 7 + 3) % 7) + 1;  // 1970-01-01 was a Thursday
  // The expected W maps Monday 1 to 2 and so on through Saturday 6 to 7, while Sunday 7 becomes 8
  // % 8 = 0.
  if (wday != (iso + 1) % 8)
    return refuse("week day " + std::to_string(wday) + " but the date is a " + kDayNames[iso - 1]);
  // Stored as an offset from the host clock so each module's clock keeps running; Module_Time adds
  // it back.
  const int64_t offset = Civil_Seconds(year, month, day, hour, minute, second) - Host_Seconds();
  int count = 0;
  for (size_t i : Addressed(r)) {
    modules_[i].Clock_Offset_S = offset;
    modules_[i].Time_Text = text;
    ++count;
  }
  // If no module is addressed, nothing changes and no warning is given.
  if (count == 0) return;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", day, month, year, hour, minute, second);
  out.Changed = true;
  out.Events.push_back("time set on " + std::to_string(count) + " module(s): " + buf + " " + kDayNames[iso - 1] + " (" +
                       text + ")");
}

TOutcome TModSim::Handle(const TRequest& r) {
  TOutcome out;
  const TBytes& d = r.Data;
  TBytes inner;
  if (d.size() == kSearch.size() && Starts_With(d, kSearch)) {
    for (size_t i : Addressed(r)) Answer(i, out);
  } else if (Wrapped(d, kSetOpen, kSetClose, inner)) {
    Set_Conf(r, inner, out);
  } else if (Wrapped(d, kScrOpen, kScrClose, inner)) {
    Set_Conf_Scrambled(r, inner, out);
  } else if (Wrapped(d, kFactoryOpen, kFactoryClose, inner) && inner.size() == 6) {
    const TMac mac = Mac_Of(inner);
    for (size_t i = 0; i < modules_.size(); ++i) {
      TModule& m = modules_[i];
      if (!Listens(m, r.Pair_Local) || m.Config.Mac != mac) continue;
      // The whole configuration returns, MAC and IP included, while the reset counters, clock
      // offset and Time_Text stay.
      m.Config = m.Factory;
      ++m.Factory_Resets;
      out.Changed = true;
      out.Events.push_back("factory settings: " + Mac_Text(mac) + " is " + Mac_Text(m.Config.Mac) + " " +
                           Ip_Text(m.Config.Ip) + " again");
    }
    // out starts empty, so Changed is set only by this loop and shows whether any module matched.
    if (!out.Changed) out.Warnings.push_back("factory settings for unknown MAC " + Mac_Text(mac));
  } else if (Wrapped(d, kResetOpen, kResetClose, inner) && (inner.empty() || inner.size() == 6)) {
    int count = 0;
    for (size_t i = 0; i < modules_.size(); ++i) {
      TModule& m = modules_[i];
      if (!Listens(m, r.Pair_Local) || (!inner.empty() && m.Config.Mac != Mac_Of(inner))) continue;
      ++m.Resets;
      ++count;
    }
    if (count > 0) {
      out.Changed = true;
      out.Events.push_back(inner.empty() ? "reset all: " + std::to_string(count) + " module(s)"
                                         : "reset: " + Mac_Text(Mac_Of(inner)));
    } else if (!inner.empty()) {
      out.Warnings.push_back("reset for unknown MAC " + Mac_Text(Mac_Of(inner)));
    }
  } else if (Wrapped(d, kTimeOpen, kTimeClose, inner)) {
    Time_Sync(r, std::string(inner.begin(), inner.end()), out);
  } else if (Wrapped(d, kIpOpen, kIpClose, inner) && inner.size() == 4) {
    const TIp ip{inner[0], inner[1], inner[2], inner[3]};
    int count = 0;
    // Goes through Addressed, so a SetIP sent to the broadcast or simulator address gives every
    // listening module the same IP.
    for (size_t i : Addressed(r)) {
      modules_[i].Config.Ip = ip;
      ++count;
    }
    if (count > 0) {
      out.Changed = true;
      out.Events.push_back("IP set on " + std::to_string(count) + " module(s): " + Ip_Text(ip));
    }
  } else {
    out.Warnings.push_back("unknown datagram of " + std::to_string(d.size()) + " bytes from " +
                           net::Format_IPv4(r.From_Ip));
  }
  return out;
}

void Add_Twin_Mac(std::vector<TModule>& modules) {
  if (modules.empty()) return;
  TModule twin = modules.front();
  // The copy keeps the MAC and takes the next IP in both Config and Factory, so the twins still
  // differ by IP after a factory restore.
  twin.Config.Ip = twin.Factory.Ip = Ip_Of(Ip_Number(twin.Config.Ip) + 1);
  modules.push_back(twin);
}

void Add_Twin_Ip(std::vector<TModule>& modules) {
  if (modules.empty()) return;
  TModule twin = modules.front();
  // Flipping the top bit of the last MAC byte gives a different MAC with the same IP; the factory
  // MAC follows and the IP is left alone.
  twin.Config.Mac[5] ^= 0x80;
  twin.Factory.Mac = twin.Config.Mac;
  modules.push_back(twin);
}

void Multiply(std::vector<TModule>& modules, int n) {
  std::vector<TModule> out;
  for (const TModule& m : modules) {
    // k = 0 keeps the original unchanged; an n of 0 or less leaves the list empty.
    for (int k = 0; k < n; ++k) {
      TModule c = m;
      // The last three MAC bytes act as one 24-bit number so adding k carries, as ..:00:00:FF + 1
      // becomes ..:00:01:00; a carry past them is dropped, and the first three bytes never change.
      uint32_t tail = uint32_t(c.Config.Mac[3]) << 16 | c.Config.Mac[4] << 8 | c.Config.Mac[5];
      tail += uint32_t(k);
      c.Config.Mac[3] = uint8_t(tail >> 16);
      c.Config.Mac[4] = uint8_t(tail >> 8);
      c.Config.Mac[5] = uint8_t(tail);
      // The IP counts up the same way through Ip_Number, wrapping at 32 bits.
      c.Config.Ip = Ip_Of(Ip_Number(c.Config.Ip) + uint32_t(k));
      c.Factory.Mac = c.Config.Mac;
      c.Factory.Ip = c.Config.Ip;
      out.push_back(c);
    }
  }
  modules = std::move(out);
}

}  // namespace belora::modsim
