/*
 * Converts module descriptions to and from TModule values: text files of [module] sections with
 * key = value lines, or a single comma-separated option string. Each setting key is tied to a
 * TModConfig member through kFields; Set_Field parses a value by visiting the member's type, and
 * Member_Text does the reverse, so adding a setting takes one table entry. factory.KEY lines are
 * checked as soon as they are read but held in TPending until Finish copies the finished
 * configuration as the factory baseline and applies them on top. The file also holds the
 * generation table, the panel-model test and MAC/IP text formatting.
 */
#include "tools/modsim/modsim_module.h"

#include <charconv>
#include <cstdio>
#include <variant>

#include "platform/net_interfaces.h"

namespace belora::modsim {

const std::vector<TGenerationInfo>& Generations() {
  using G = TGeneration;
  // Info indexes this table by the enum's value, so rows must stay in TGeneration order; the name
  // column is what the generation key accepts and Format_Description writes, and the 900 rows
  // repeat the 800 rows' two numbers.
  static const std::vector<TGenerationInfo> kAll = {
      {G::gConf, "conf", "<GetConf>", 1, 64}, {G::g200, "200", "<GetC200>", 2, 69},
      {G::g201, "201", "<GetC201>", 3, 69},   {G::g300, "300", "<GetC300>", 4, 70},
      {G::g301, "301", "<GetC301>", 5, 70},   {G::g400, "400", "<GetC400>", 6, 71},
      {G::g401, "401", "<GetC401>", 7, 71},   {G::g600, "600", "<GetC600>", 8, 424},
      {G::g601, "601", "<GetC601>", 9, 424},  {G::g620, "620", "<GetC620>", 10, 426},
      {G::g621, "621", "<GetC621>", 11, 426}, {G::g700, "700", "<GetC700>", 12, 432},
      {G::g701, "701", "<GetC701>", 13, 432}, {G::g800, "800", "<GetC800>", 14, 500},
      {G::g801, "801", "<GetC801>", 15, 500}, {G::g900, "900", "<GetC900>", 14, 500},
      {G::g901, "901", "<GetC901>", 15, 500}, {G::gPacked, "packed", "<iACP>", 16, 0},
  };
  return kAll;
}

// Precondition: g must be one of the table's generations; a larger value indexes past the vector.
const TGenerationInfo& Info(TGeneration g) { return Generations()[size_t(g)]; }

bool Is_Panel(uint8_t m) {
  // Decided by the model number alone, from fixed values and inclusive ranges.
  return m == 13 || m == 19 || (m >= 82 && m <= 86) || m == 101 || (m >= 103 && m <= 105) || (m >= 110 && m <= 116) ||
         (m >= 118 && m <= 146);
}
bool Is_Panel(const TModConfig& c) { return Is_Panel(c.Model); }

std::string Mac_Text(const TMac& m) {
  char buf[18];
  // Seventeen characters plus the terminator, uppercase hex with colons, in a form Parse_Mac reads
  // back.
  std::snprintf(buf, sizeof buf, "%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
  return buf;
}

std::string Ip_Text(const TIp& ip) {
  return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
         std::to_string(ip[3]);
}

namespace {

using TMember = std::variant<uint8_t TModConfig::*, uint16_t TModConfig::*, uint32_t TModConfig::*,
                             uint64_t TModConfig::*, int32_t TModConfig::*, bool TModConfig::*,
                             std::string TModConfig::*, TMac TModConfig::*, TIp TModConfig::*, TMinutes TModConfig::*>;

// Hex affects only unsigned integer members, in the final branch of Member_Text, and parsing
// accepts either base.
struct TField {
  const char* Key;
  TMember Member;
  bool Hex = false;  // written in hexadecimal
};

using C = TModConfig;
// The order is the order of the state file.
const TField kFields[] = {
    {"model", &C::Model},
    {"device_type", &C::Device_Type},
    {"format", &C::Format},
    {"password", &C::Password},
    {"pcb", &C::Pcb},
    {"mac", &C::Mac},
    {"ip", &C::Ip},
    {"mask", &C::Mask},
    {"gateway", &C::Gateway},
    {"dns1", &C::Dns1},
    {"dns2", &C::Dns2},
    {"dhcp", &C::Dhcp},
    {"server_mac", &C::Server_Mac},
    {"server_ip", &C::Server_Ip},
    {"listen_port", &C::Listen_Port},
    {"server_port", &C::Server_Port},
    {"baud", &C::Baud},
    {"data_bits", &C::Data_Bits},
    {"parity", &C::Parity},
    {"stop_bits", &C::Stop_Bits},
    {"break", &C::Break},
    {"dtr", &C::Dtr},
    {"dsr", &C::Dsr},
    {"dcd", &C::Dcd},
    {"rts", &C::Rts},
    {"cts", &C::Cts},
    {"protocol", &C::Protocol},
    {"mode", &C::Mode},
    {"idle_time", &C::Idle_Time},
    {"close_code", &C::Close_Code},
    {"accept_all", &C::Accept_All},
    {"wait_ms", &C::Wait_Ms},
    {"amount", &C::Amount},
    {"send_marker", &C::Send_Marker},
    {"strict_tcp", &C::Strict_Tcp},
    {"client_close", &C::Client_Close},
    {"client_close_time", &C::Client_Close_Time},
    {"firmware", &C::Firmware},
    {"cpu", &C::Cpu},
    {"connection", &C::Connection},
    {"firmware_support", &C::Firmware_Support},
    {"id", &C::Id},
    {"timeout", &C::Timeout},
    {"web_request", &C::Web_Request},
    {"keep_alive", &C::Keep_Alive},
    {"glcd_swap", &C::Glcd_Swap},
    {"method", &C::Method},
    {"host", &C::Host},
    {"script", &C::Script},
    {"name", &C::Name},
    {"mtu", &C::Mtu},
    {"adc_lines", &C::Adc_Lines},
    {"adc_interval", &C::Adc_Interval},
    {"dst", &C::Dst},
    {"dst_begin_month", &C::Dst_Begin_Month},
    {"dst_begin_day", &C::Dst_Begin_Day},
    {"dst_begin_time", &C::Dst_Begin_Time},
    {"dst_end_month", &C::Dst_End_Month},
    {"dst_end_day", &C::Dst_End_Day},
    {"dst_end_time", &C::Dst_End_Time},
    {"ntp_ip", &C::Ntp_Ip},
    {"ntp_mac", &C::Ntp_Mac},
    {"ntp_port", &C::Ntp_Port},
    {"ntp_offset", &C::Ntp_Offset},
    {"ntp_period", &C::Ntp_Period},
    {"ntp_server", &C::Ntp_Server},
    {"connection_mac", &C::Connection_Mac},
    {"connection_ip", &C::Connection_Ip},
    {"connection_port", &C::Connection_Port},
    {"options", &C::Options, true},
    {"sensors", &C::Sensors, true},
};

// Strips spaces, tabs and carriage returns, so CRLF lines read like LF lines; other whitespace
// stays.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

template <typename T>
bool Parse_Unsigned(std::string_view s, T& out) {
  int base = 10;
  // The 0x prefix needs at least one digit after it, so a bare "0x" is parsed as decimal and fails
  // at the x.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    base = 16;
  }
  uint64_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
  // Refuses empty text, stray characters, and values above T's maximum; T(~T(0)) is 255 for
  // uint8_t, so "300" fails there while "0xFF" passes, and unsigned from_chars rejects any sign.
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v > uint64_t(T(~T(0)))) return false;
  out = T(v);
  return true;
}

bool Parse_Bool(std::string_view s, bool& out) {
  // Only these exact lowercase words are accepted, so "Yes" fails.
  for (const char* t : {"1", "yes", "true", "on"})
    if (s == t) return out = true, true;
  for (const char* f : {"0", "no", "false", "off"})
    if (s == f) return out = false, true;
  return false;
}

bool Parse_Mac(std::string_view s, TMac& out) {
  std::string hex;
  // Colons and dashes are dropped wherever they stand, so "020000000001" also parses; exactly
  // twelve hex digits must remain.
  for (char c : s)
    if (c != ':' && c != '-') hex += c;
  if (hex.size() != 12) return false;
  for (size_t i = 0; i < 6; ++i) {
    const auto r = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, out[i], 16);
    if (r.ec != std::errc() || r.ptr != hex.data() + 2 * i + 2) return false;
  }
  return true;
}

bool Parse_Ip(std::string_view s, TIp& out) {
  uint32_t a = 0;
  if (!net::Parse_IPv4(s, a)) return false;
  // The high byte becomes the first octet, the same order Ip_Number uses in the engine.
  out = {uint8_t(a >> 24), uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a)};
  return true;
}

bool Parse_Minutes(std::string_view s, TMinutes& out) {
  const size_t colon = s.find(':');
  uint8_t h = 0, m = 0;
  // Hours 0..23 and minutes 0..59, each via Parse_Unsigned, so "7:5" also passes; the value is
  // minutes since midnight, e.g. "07:30" gives 450.
  if (colon == std::string_view::npos || !Parse_Unsigned(s.substr(0, colon), h) ||
      !Parse_Unsigned(s.substr(colon + 1), m) || h > 23 || m > 59)
    return false;
  out.Value = uint16_t(h * 60 + m);
  return true;
}

std::string Unquote(std::string_view s) {
  // One outer pair of quotes is removed only when both ends are quotes; inner quotes remain.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return std::string(s);
}

// Texts go on one line; surrounding blanks survive through quotes.
std::string Quote(const std::string& s) {
  std::string t;
  // Control characters and DEL become '?', keeping the value on one line of the state file.
  for (char c : s) t += (uint8_t(c) < ' ' || c == 0x7F) ? '?' : c;
  // Quoting when a text starts or ends with a blank, which Trim would strip on reading, or starts
  // with a quote, which Unquote would eat; a text "a" that begins with a quote is written wrapped
  // so exactly one outer pair is removed again.
  if (!t.empty() && (t.front() == ' ' || t.back() == ' ' || t.front() == '"')) return '"' + t + '"';
  return t;
}

bool Set_Member(TModConfig& c, const TMember& member, std::string_view v) {
  return std::visit(
      [&](auto m) -> bool {
        auto& field = c.*m;
        using T = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<T, bool>)
          return Parse_Bool(v, field);
        else if constexpr (std::is_same_v<T, std::string>)
          return field = Unquote(v), true;
        else if constexpr (std::is_same_v<T, TMac>)
          return Parse_Mac(v, field);
        else if constexpr (std::is_same_v<T, TIp>)
          return Parse_Ip(v, field);
        else if constexpr (std::is_same_v<T, TMinutes>)
          return Parse_Minutes(v, field);
        else if constexpr (std::is_same_v<T, int32_t>) {
          // Parsed as 64 bits so an out-of-range value is caught by the check rather than by
          // overflow; a sign is allowed, but hex is not.
          int64_t x = 0;
          const auto r = std::from_chars(v.data(), v.data() + v.size(), x);
          if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size() || x < INT32_MIN || x > INT32_MAX)
            return false;
          field = int32_t(x);
          return true;
        } else
          return Parse_Unsigned(v, field);
      },
      member);
}

std::string Member_Text(const TModConfig& c, const TField& f) {
  return std::visit(
      [&](auto m) -> std::string {
        const auto& field = c.*m;
        using T = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<T, bool>)
          return field ? "yes" : "no";
        else if constexpr (std::is_same_v<T, std::string>)
          return Quote(field);
        else if constexpr (std::is_same_v<T, TMac>)
          return Mac_Text(field);
        else if constexpr (std::is_same_v<T, TIp>)
          return Ip_Text(field);
        else if constexpr (std::is_same_v<T, TMinutes>) {
          char buf[8];
          // Prints the reverse of Parse_Minutes, so 450 becomes "07:30"; the % 100 keeps the hours
          // to two digits.
          std::snprintf(buf, sizeof buf, "%02u:%02u", unsigned(field.Value / 60 % 100), unsigned(field.Value % 60));
          return buf;
        } else if constexpr (std::is_same_v<T, int32_t>)
          return std::to_string(field);
        else if (f.Hex) {
          char buf[24];
          // 255 is written "0xFF", which Parse_Unsigned reads back.
          std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(field));
          return buf;
        } else
          return std::to_string(field);
      },
      f.Member);
}

bool Set_Pairs(TModConfig& c, std::string_view v) {
  // Ports are split at commas or blanks, and empty parts from ", " are skipped, so "67, 5000"
  // gives two ports; an empty value leaves an empty list, meaning every pair.
  c.Pairs.clear();
  while (!v.empty()) {
    const size_t comma = v.find_first_of(", ");
    const std::string_view part = v.substr(0, comma);
    uint16_t port = 0;
    if (!part.empty()) {
      if (!Parse_Unsigned(part, port)) return false;
      c.Pairs.push_back(port);
    }
    if (comma == std::string_view::npos) break;
    v.remove_prefix(comma + 1);
  }
  return true;
}

std::string Pairs_Text(const TModConfig& c) {
  std::string s;
  // Comma-joined without blanks, a form Set_Pairs reads back.
  for (uint16_t p : c.Pairs) s += (s.empty() ? "" : ",") + std::to_string(p);
  return s;
}

// Factory keeps the raw factory.KEY texts in order, because they can only be applied once all of
// the module's own settings are known.
struct TPending {
  TModule Module;
  std::vector<std::pair<std::string, std::string>> Factory;
};

bool Set_Module_Key(TPending& p, std::string_view key, std::string_view value, std::string* error) {
  if (key.substr(0, 8) == "factory.") {
    // Checked now, so an error names its own line.
    TModConfig scratch;
    // The scratch configuration is discarded; only the text is kept for Finish.
    if (!Set_Field(scratch, key.substr(8), value, error)) return false;
    p.Factory.emplace_back(std::string(key.substr(8)), std::string(value));
    return true;
  }
  TModule& m = p.Module;
  bool ok = true;
  // Keys for TModule's own state are handled here; all others go to Set_Field, which writes its
  // own error.
  if (key == "clock_offset") {
    const auto r = std::from_chars(value.data(), value.data() + value.size(), m.Clock_Offset_S);
    ok = !value.empty() && r.ec == std::errc() && r.ptr == value.data() + value.size();
  } else if (key == "time_text")
    m.Time_Text = Unquote(value);
  else if (key == "resets")
    ok = Parse_Unsigned(value, m.Resets);
  else if (key == "factory_resets")
    ok = Parse_Unsigned(value, m.Factory_Resets);
  else
    return Set_Field(m.Config, key, value, error);
  // These keys do not pass through Set_Field, so their error text is built here.
  if (!ok && error) *error = "bad value for " + std::string(key) + ": " + std::string(value);
  return ok;
}

bool Finish(TPending& p, std::string* error) {
  // Settings without a factory override equal the current ones; overrides apply in the order read,
  // so a later duplicate wins, and the first failure stops.
  p.Module.Factory = p.Module.Config;
  for (const auto& [k, v] : p.Factory)
    if (!Set_Field(p.Module.Factory, k, v, error)) return false;
  return true;
}

}  // namespace

bool Set_Field(TModConfig& c, std::string_view key, std::string_view value, std::string* error) {
  // Values are trimmed here, so config keys from Parse_Module_Option, which passes them untrimmed,
  // are trimmed as well.
  value = Trim(value);
  bool ok = false;
  bool known = true;
  if (key == "generation") {
    std::string_view v = value;
    // Two aliases map to table names; any other value must equal a name exactly, or the generation
    // is left unchanged.
    if (v == "old") v = "conf";
    if (v == "iacp") v = "packed";
    for (const TGenerationInfo& g : Generations())
      if (v == g.Name) {
        c.Generation = g.Generation;
        ok = true;
      }
  } else if (key == "answer") {
    ok = value == "unicast" || value == "broadcast";
    // Any other answer value is refused and leaves Broadcast as it was.
    if (ok) c.Broadcast = value == "broadcast";
  } else if (key == "pairs")
    ok = Set_Pairs(c, value);
  else {
    // known separates an unknown key from a bad value in the error text.
    known = false;
    for (const TField& f : kFields)
      if (key == f.Key) {
        known = true;
        ok = Set_Member(c, f.Member, value);
      }
  }
  if (!ok && error)
    *error =
        known ? "bad value for " + std::string(key) + ": " + std::string(value) : "unknown key " + std::string(key);
  return ok;
}

bool Parse_Description(std::string_view text, std::vector<TModule>& out, std::string* error) {
  // Modules collect locally and replace out only on success; empty text yields an empty list and
  // true.
  std::vector<TModule> modules;
  TPending current;
  bool open = false;
  int line_no = 0;
  std::string why;
  const auto fail = [&](const std::string& what) {
    if (error) *error = "line " + std::to_string(line_no) + ": " + what;
    return false;
  };
  // Finishes the open module at each new [module] and at the end, so a factory error is reported
  // at the next section header or the last line.
  const auto close = [&]() {
    if (!open) return true;
    if (!Finish(current, &why)) return false;
    modules.push_back(std::move(current.Module));
    current = TPending{};
    open = false;
    return true;
  };
  while (!text.empty()) {
    ++line_no;
    const size_t nl = text.find('\n');
    const std::string_view line = Trim(text.substr(0, nl));
    // A final line without a newline is consumed whole.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      // Only an exact "[module]" header is accepted, though blanks around it were already trimmed.
      if (line != "[module]") return fail("unknown section " + std::string(line));
      if (!close()) return fail(why);
      open = true;
      continue;
    }
    // The split is at the first '=', so a value may itself contain '='.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return fail("expected key = value");
    if (!open) return fail("setting before the first [module]");
    if (!Set_Module_Key(current, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), &why)) return fail(why);
  }
  if (!close()) return fail(why);
  out = std::move(modules);
  return true;
}

bool Parse_Module_Option(std::string_view settings, TModule& out, std::string* error) {
  TPending p;
  while (!settings.empty()) {
    // Commas separate settings, so no value can contain one; pairs given here must be separated by
    // blanks.
    const size_t comma = settings.find(',');
    const std::string_view part = settings.substr(0, comma);
    settings.remove_prefix(comma == std::string_view::npos ? settings.size() : comma + 1);
    if (Trim(part).empty()) continue;
    const size_t eq = part.find('=');
    if (eq == std::string_view::npos) {
      if (error) *error = "expected key=value: " + std::string(part);
      return false;
    }
    if (!Set_Module_Key(p, Trim(part.substr(0, eq)), part.substr(eq + 1), error)) return false;
  }
  // Finish builds the factory baseline the same way as for a description file.
  if (!Finish(p, error)) return false;
  out = std::move(p.Module);
  return true;
}

std::string Format_Description(const std::vector<TModule>& modules) {
  std::string s;
  for (const TModule& m : modules) {
    s += "[module]\n";
    // generation, answer and pairs are outside kFields, so they are written first; pairs is left
    // out when empty, its default meaning every pair.
    s += "generation = " + std::string(Info(m.Config.Generation).Name) + "\n";
    s += "answer = " + std::string(m.Config.Broadcast ? "broadcast" : "unicast") + "\n";
    if (!m.Config.Pairs.empty()) s += "pairs = " + Pairs_Text(m.Config) + "\n";
    for (const TField& f : kFields) s += std::string(f.Key) + " = " + Member_Text(m.Config, f) + "\n";
    // factory lines are written only where the baseline differs (fields compared as formatted
    // text), so reading the output back through Finish rebuilds the same baseline.
    if (m.Factory.Generation != m.Config.Generation)
      s += "factory.generation = " + std::string(Info(m.Factory.Generation).Name) + "\n";
    if (m.Factory.Broadcast != m.Config.Broadcast)
      s += "factory.answer = " + std::string(m.Factory.Broadcast ? "broadcast" : "unicast") + "\n";
    if (m.Factory.Pairs != m.Config.Pairs) s += "factory.pairs = " + Pairs_Text(m.Factory) + "\n";
    for (const TField& f : kFields) {
      const std::string now = Member_Text(m.Config, f), factory = Member_Text(m.Factory, f);
      if (now != factory) s += "factory." + std::string(f.Key) + " = " + factory + "\n";
    }
    // Runtime state comes last; time_text appears only when set, and a blank line ends each
    // module.
    s += "clock_offset = " + std::to_string(m.Clock_Offset_S) + "\n";
    if (!m.Time_Text.empty()) s += "time_text = " + Quote(m.Time_Text) + "\n";
    s += "resets = " + std::to_string(m.Resets) + "\n";
    s += "factory_resets = " + std::to_string(m.Factory_Resets) + "\n\n";
  }
  return s;
}

std::string Description_Help() {
  std::string keys;
  size_t col = 2;
  for (const TField& f : kFields) {
    const std::string k = f.Key;
    // Wraps the key list before any line passes 88 columns; every line starts at column 2 after
    // two blanks.
    if (col + k.size() + 1 > 88) {
      keys += "\n ";
      col = 2;
    }
    keys += " " + k;
    col += k.size() + 1;
  }
  return "Module description (--modules FILE; --module takes the same keys as KEY=VALUE,...):\n"
         "  [module]                 starts a module; one section per module\n"
         "  generation = 901         conf (64-byte <GetConf>), 200 201 300 301 400 401 600 601 620 621\n"
         "                           700 701 800 801 900 901, or packed (the <iACP> access device)\n"
         "  answer = unicast         or broadcast (to 255.255.255.255 on the arrival adapter)\n"
         "  pairs = 67,5000          answer only on these pairs (by local port); default all\n"
         "  password = TEXT          device password scrambling a packed module's answers\n"
         "  mac = 02:00:00:00:00:01, ip/mask/gateway = a.b.c.d, model = 14, name = TEXT, ...\n"
         "Setting keys:\n " +
         keys +
         "\n"
         "Numbers are decimal or 0x hex; flags yes/no; dst_*_time HH:MM; ntp_offset signed seconds;\n"
         "adc_lines as on the wire (bit 0 Ethernet, 1 serial, 2 SPI, 3 I2C). Lines starting with #\n"
         "or ; are comments; \"factory.KEY = VALUE\" sets only what a factory reset returns to.\n";
}

}  // namespace belora::modsim
