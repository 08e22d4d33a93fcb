/*
 * Simulates a bell controller, optionally also an access terminal, that answers command frames.
 * Handle checks the device number under lock_, then Answer lets the terminal try the command first
 * and otherwise switches on the command byte; Write_Rings gathers ring chunks per session. State
 * lives in TState behind lock_; the clock is an offset from the host clock. After a successful
 * reply to a listed write command, Save_State writes every setting to a key=value file, which the
 * constructor reads back through Load_State.
 */
#include <algorithm>
#include "tools/sim/sim_device.h"

#include <bit>
#include <cmath>
#include <sstream>

#include "platform/codepage.h"
#include "platform/files.h"
#include "support/ibytes.h"
#include "support/izaman.h"

namespace belora::sim {
namespace {

// Exact payload length of the name write command.
constexpr size_t kNameBytes = 30;
// Largest signed 64-bit value, reported in both card fields of the device info.
constexpr uint64_t kNoCard = 0x7FFFFFFFFFFFFFFFull;
// Sent with the stop command and echoed back when the device drops what it was doing.
constexpr char kSimStopText[] = "STOPPED_PROCESS";

// Device text fields: up to the first zero byte, without surrounding blanks and controls.
std::string Device_Text(const TBytes& b) {
  // Example: bytes "  Bell\0xx" give "Bell"; every byte up to ' ' counts as blank, so control
  // bytes are trimmed too.
  size_t end = 0;
  while (end < b.size() && b[end] != 0) ++end;
  size_t begin = 0;
  while (begin < end && b[begin] <= ' ') ++begin;
  while (end > begin && b[end - 1] <= ' ') --end;
  return codepage::From_Ansi(b.data() + begin, end - begin);
}

void Add_Item(TBytes& out, const TBytes& item) {
  // One length byte, then the item; items longer than 255 bytes are cut to 255.
  const size_t n = std::min<size_t>(item.size(), 255);
  out.push_back(uint8_t(n));
  out.insert(out.end(), item.begin(), item.begin() + n);
}

TBytes Number(uint64_t value, uint8_t width) { return iBytes::Sayisal_Veri(int64_t(value), width); }

}  // namespace

TSimDevice::TSimDevice(TSimOptions options) : options_(std::move(options)) {
  state_.Device_Id = options_.Device_Id;
  state_.Device_Num = options_.Device_Num;
  state_.Name = options_.Name;
  // Windows start zeroed at the size for the version: 28 bytes below 1000, 140 from 1000.
  state_.Trigger_Windows.assign(Window_Size(), 0);
  if (options_.Access_Terminal) terminal_ = std::make_unique<TSimTerminal>(options_.Device_Version, options_.Model);
  // Loaded after the defaults are set, so file values override them; a missing file leaves the
  // defaults.
  if (!options_.State_File.empty() && files::Exists(options_.State_File)) Load_State();
}

std::optional<TBytes> TSimDevice::Handle(const TSimFrame& request, TSimSession& session) {
  const uint16_t num = request.Device_Num;
  TReply reply;
  {
    std::lock_guard<std::mutex> g(lock_);
    // A frame for another device number gets no reply and causes no save; lock_ is released before
    // Save_State, which takes lock_ itself and would deadlock on this non-recursive mutex.
    if (num != state_.Device_Num) return std::nullopt;
    reply = Answer(request.Command, request.Data, session);
  }
  // Every accepted write reaches the state file at once, so a killed simulator loses nothing.
  static const uint8_t kWrites[] = {0x55, 0x57, 0x32, 0x54, 0x3C, 0x3E, 0x67, 0x48, 0x44, 0x46, 0x65};
  // Only code 0 saves, so ring chunks answered with scMore are not saved and only the final chunk
  // of a day triggers a write.
  if (reply.Send && reply.Code == 0 && !options_.State_File.empty() &&
      std::find(std::begin(kWrites), std::end(kWrites), request.Command) != std::end(kWrites))
    Save_State();
  if (!reply.Send) return std::nullopt;
  // Encoded with the request's number, so the reply to a number change still carries the old
  // number.
  return Sim_Encode(num, reply.Code, reply.Data);
}

TSimDevice::TReply TSimDevice::Answer(uint8_t cmd, const TBytes& data, TSimSession& session) {
  const auto ok = [](TBytes d = {}) { return TReply{true, 0, std::move(d)}; };
  const auto fail = [](uint8_t code) { return TReply{true, code, {}}; };
  const auto text = [&](const std::string& s) { return ok(codepage::To_Ansi(s)); };
  // One clock reading serves the whole command.
  const TDateTime clock = iZaman::Now() + state_.Clock_Offset;
  const TDateParts now = iZaman::DecodeDateTime(clock);
  // When the terminal returns nothing, the bell commands below get the command.
  if (terminal_)
    if (auto a = terminal_->Answer(cmd, data)) return TReply{true, a->Code, std::move(a->Data)};

  switch (cmd) {
    case 0x00: {
      // An empty command 0 is an acknowledgement and gets none back.
      if (data.empty()) return TReply{false, 0, {}};
      // The stop text drops this session's half-gathered ring chunks and echoes the text; any
      // other text fails.
      if (codepage::From_Ansi(data) != kSimStopText) return fail(scUnknown);
      session.Gathered.clear();
      return text(kSimStopText);
    }
    case 0x33:
      return ok();
    case 0x58: {
      TBytes out;
      // Fixed identity values, replaced by the terminal's when that option is on; seven 4-byte
      // numbers follow.
      std::array<uint32_t, 5> tail{20, 64, 64, 32, 1};
      if (terminal_) tail = terminal_->Identity_Tail();
      for (uint32_t v : {state_.Device_Id, options_.Device_Version, tail[0], tail[1], tail[2], tail[3], tail[4]})
        iBytes::AddBytes(out, Number(v, 4));
      return ok(out);
    }
    case 0x57:
      if (data.size() != 4) return fail(scBadData);
      state_.Device_Id = uint32_t(iBytes::Veri_Sayisal(data, 0, 4));
      return ok();
    case 0x32:
      if (data.size() != 6) return fail(scBadData);
      // The first four bytes must match the current id; later frames must use the new number.
      if (iBytes::Veri_Sayisal(data, 0, 4) != state_.Device_Id) return fail(scBadData);
      state_.Device_Num = uint16_t(iBytes::Veri_Sayisal(data, 4, 2));
      return ok();
    case 0x51:
      return Read_Device_Info();
    case 0x4C:
      return text(state_.Name);
    case 0x4D:
      return text(options_.Type);
    case 0x4E:
      return text(options_.Version);
    case 0x4F:
      return text(options_.Serial_No);
    case 0x54:
      if (data.size() != kNameBytes) return fail(scBadData);
      // The trimmed text is kept, not the 30 raw bytes.
      state_.Name = Device_Text(data);
      return ok();
    case 0x55:
      return Write_Rings(data, session);
    case 0x56: {
      // A day never written reads as the empty-day pattern.
      if (data.size() != 1 || data[0] < 1 || data[0] > kSimDays) return fail(scBadData);
      const TBytes& day = state_.Days[data[0] - 1];
      return ok(day.empty() ? Empty_Day() : day);
    }
    case 0x24:
      // The library does not wait for an answer here, so none is sent.
      if (data.size() == 4 && data[0] < kSimRelays) {
        // Relay index 3 sets bit 0x0008; frames of another size or with an index of 16 or more
        // change nothing.
        const auto bit = uint16_t(1u << data[0]);
        state_.Relays = data[1] ? uint16_t(state_.Relays | bit) : uint16_t(state_.Relays & ~bit);
      }
      return TReply{false, 0, {}};
    case 0x1E:
      state_.Relays = 0xFFFF;
      return ok();
    case 0x1F:
      state_.Relays = 0;
      return ok();
    case 0x22:
    case 0x23:
      state_.Buzzer = cmd == 0x22;
      return ok();
    case 0x3D:
      return ok({uint8_t(now.Day), uint8_t(now.Month), uint8_t(now.Year - 2000),
                 uint8_t(iZaman::DayOfWeek(clock) - 1)});
    case 0x3F:
      return ok({uint8_t(now.Hour), uint8_t(now.Minute), uint8_t(now.Second)});
    case 0x3C:
    case 0x3E: {
      TDateTime date = 0, time = 0;
      // Date payload is day, month, year minus 2000; time payload is hour, minute, second.
      const bool valid =
          cmd == 0x3C ? data.size() == 4 && iZaman::TryEncodeDate(2000 + data[2], data[1], data[0], date)
                      : data.size() == 3 && iZaman::TryEncodeTime(data[0], data[1], data[2], 0, time);
      if (!valid) return fail(scBadData);
      // Setting one half keeps the other half of the running clock.
      const TDateTime next = cmd == 0x3C ? date + iZaman::Time_Of(clock) : iZaman::Date_Of(clock) + time;
      // Stored as an offset, so the simulated clock keeps running with the host clock.
      state_.Clock_Offset = next - iZaman::Now();
      return ok();
    }
    case 0x68:
      return ok({uint8_t(state_.Daylight_Saving)});
    case 0x49:
      return ok({state_.Relay_Duration});
    case 0x45:
    case 0x47:
      // The comparison picks Relay_Use[0] for 0x45 and Relay_Use[1] for 0x47; 0x44 and 0x46 set
      // them the same way below.
      return ok({uint8_t(state_.Relay_Use[cmd == 0x47])});
    case 0x67:
    case 0x48:
    case 0x44:
    case 0x46:
      if (data.size() != 1) return fail(scBadData);
      if (cmd == 0x67) state_.Daylight_Saving = data[0] != 0;
      if (cmd == 0x48) state_.Relay_Duration = data[0];
      if (cmd == 0x44 || cmd == 0x46) state_.Relay_Use[cmd == 0x46] = data[0] != 0;
      return ok();
    case 0x66:
      return ok(state_.Trigger_Windows);
    case 0x65:
      // The payload must be exactly the version's window size.
      if (data.size() != Window_Size()) return fail(scBadData);
      state_.Trigger_Windows = data;
      return ok();
    default:
      return fail(scUnknown);
  }
}

// The library sends a day as chunks of whole records, only the last one followed by
// the day byte; a chunk of any other size ends the transfer.
TSimDevice::TReply TSimDevice::Write_Rings(const TBytes& data, TSimSession& session) {
  // Example at 9-byte records: a 90-byte chunk adds ten records and answers scMore; a final chunk
  // of 9k + 1 bytes ends with the day byte, and a lone day byte is also valid.
  TBytes& gathered = session.Gathered;
  const auto fail = [&gathered](uint8_t code) {
    gathered.clear();
    return TReply{true, code, {}};
  };
  // Every failure also discards what was gathered, so the next chunk starts a new day.
  if (options_.No_Bell) return fail(scNoBell);
  const size_t rec = Record_Size();
  const size_t limit = kSimRings * rec;
  if (!data.empty() && data.size() % rec == 0) {
    // At most 200 records, 1800 bytes at 9-byte records, may be gathered.
    if (gathered.size() + data.size() > limit) return fail(scBadData);
    iBytes::AddBytes(gathered, data);
    return TReply{true, scMore, {}};
  }
  if (data.size() % rec != 1) return fail(scBadData);
  const uint8_t day = data.back();
  if (day < 1 || day > kSimDays || gathered.size() + data.size() - 1 > limit) return fail(scBadData);
  // The moved-from vector is cleared so the session is empty for the next day.
  TBytes records = std::move(gathered);
  gathered.clear();
  records.insert(records.end(), data.begin(), data.end() - 1);
  const TBytes empty = Empty_Day();
  // Pads with the tail of the empty day, so every stored day holds all 200 records; 150 written
  // records get the last 450 bytes of the empty pattern.
  records.insert(records.end(), empty.begin() + ptrdiff_t(records.size()), empty.end());
  state_.Days[day - 1] = std::move(records);
  return TReply{true, 0, {}};
}

TSimDevice::TReply TSimDevice::Read_Device_Info() const {
  TBytes out;
  // The four text items come first, each behind its length byte.
  for (const std::string* s : {&state_.Name, &options_.Type, &options_.Version, &options_.Serial_No})
    Add_Item(out, codepage::To_Ansi(*s));
  Add_Item(out, Number(115200, 4));
  Add_Item(out, {4});  // stand-alone work mode
  Add_Item(out, {1});  // buzzer signal on
  Add_Item(out, {1});  // menu entered by password
  Add_Item(out, Number(0, 2));
  Add_Item(out, Number(kNoCard, 8));
  Add_Item(out, Number(kNoCard, 8));
  Add_Item(out, {uint8_t(state_.Relay_Use[0])});
  Add_Item(out, {uint8_t(state_.Relay_Use[1])});
  Add_Item(out, {state_.Relay_Duration});
  for (int i = 0; i < 4; ++i) Add_Item(out, {0});  // manual passage, common working, signals, checking
  return TReply{true, 0, out};
}

void TSimDevice::Pass_Card(uint64_t card, uint8_t reader) {
  std::lock_guard<std::mutex> g(lock_);
  // The card is stamped with the simulated clock, not the host clock.
  if (terminal_) terminal_->Pass_Card(card, reader, iZaman::Now() + state_.Clock_Offset);
}

bool TSimDevice::With_Terminal(const std::function<void(TSimTerminal&)>& fn) {
  std::lock_guard<std::mutex> g(lock_);
  if (!terminal_) return false;
  // fn runs while lock_ is held, so it must not call members of this device that lock it.
  fn(*terminal_);
  return true;
}

TBytes TSimDevice::Empty_Day() const {
  // The pattern follows Record_Size, so it matches the records Write_Rings expects.
  const TBytes rec = Record_Size() == 5 ? TBytes{0x1F, 0x3F, 1, 0, 0} : TBytes{0, 0, 0, 0, 0, 0, 0, 0, 1};
  TBytes out;
  out.reserve(rec.size() * kSimRings);
  for (int i = 0; i < kSimRings; ++i) iBytes::AddBytes(out, rec);
  return out;
}

TBytes TSimDevice::Day_Records(int day) const {
  // The range check needs no lock; outside 1..7 an empty vector comes back.
  if (day < 1 || day > kSimDays) return {};
  std::lock_guard<std::mutex> g(lock_);
  const TBytes& b = state_.Days[size_t(day - 1)];
  return b.empty() ? Empty_Day() : b;
}

uint16_t TSimDevice::Relay_Mask() const {
  std::lock_guard<std::mutex> g(lock_);
  return state_.Relays;
}

// Counts set bits, e.g. mask 0x0005 gives 2.
int TSimDevice::Relay_On() const { return std::popcount(Relay_Mask()); }

bool TSimDevice::Buzzer_On() const {
  std::lock_guard<std::mutex> g(lock_);
  return state_.Buzzer;
}

uint16_t TSimDevice::Device_Num() const {
  std::lock_guard<std::mutex> g(lock_);
  return state_.Device_Num;
}

uint32_t TSimDevice::Device_Id() const {
  std::lock_guard<std::mutex> g(lock_);
  return state_.Device_Id;
}

std::string TSimDevice::Name() const {
  std::lock_guard<std::mutex> g(lock_);
  return state_.Name;
}

TDateTime TSimDevice::Clock() const {
  std::lock_guard<std::mutex> g(lock_);
  return iZaman::Now() + state_.Clock_Offset;
}

void TSimDevice::Set_Clock(TDateTime now) {
  std::lock_guard<std::mutex> g(lock_);
  state_.Clock_Offset = now - iZaman::Now();
}

// One "key=value" line per setting; texts and records as hex so any byte survives.
bool TSimDevice::Save_State() const {
  if (options_.State_File.empty()) return false;
  // Held until the file is written, so an older copy never lands after a newer one.
  std::lock_guard<std::mutex> saving(save_lock_);
  std::ostringstream out;
  {
    std::lock_guard<std::mutex> g(lock_);
    const auto hex = [](const TBytes& b) { return iBytes::ToStringHex(b, "", 0); };
    out << "id=" << state_.Device_Id << "\nnum=" << state_.Device_Num
        << "\nname=" << hex(codepage::To_Ansi(state_.Name)) << "\ndst=" << int(state_.Daylight_Saving)
        << "\nduration=" << int(state_.Relay_Duration) << "\nrelay1=" << int(state_.Relay_Use[0])
        << "\nrelay2=" << int(state_.Relay_Use[1])
        << "\nclock_ms=" << std::llround(state_.Clock_Offset * 86400000.0)
        << "\nwindows=" << hex(state_.Trigger_Windows) << "\n";
    for (int d = 0; d < kSimDays; ++d)
      if (!state_.Days[size_t(d)].empty()) out << "day" << d + 1 << "=" << hex(state_.Days[size_t(d)]) << "\n";
  }
  const std::string s = out.str();
  return files::Write_Atomic(options_.State_File, TBytes(s.begin(), s.end()));
}

bool TSimDevice::Load_State() {
  TBytes raw;
  if (options_.State_File.empty() || !files::Read_All(options_.State_File, raw)) return false;
  std::istringstream in(std::string(raw.begin(), raw.end()));
  std::lock_guard<std::mutex> g(lock_);
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    // Lines without '=' and unknown keys are ignored.
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    // Parsed for every key; the hex-valued keys never use n.
    const long long n = std::strtoll(value.c_str(), nullptr, 10);
    if (key == "id") state_.Device_Id = uint32_t(n);
    else if (key == "num") state_.Device_Num = uint16_t(n);
    else if (key == "name") state_.Name = Device_Text(iBytes::HexToBytes(value));
    else if (key == "dst") state_.Daylight_Saving = n != 0;
    else if (key == "duration") state_.Relay_Duration = uint8_t(n);
    else if (key == "relay1") state_.Relay_Use[0] = n != 0;
    else if (key == "relay2") state_.Relay_Use[1] = n != 0;
    else if (key == "clock_ms") state_.Clock_Offset = double(n) / 86400000.0;
    else if (key == "windows" || key.starts_with("day")) {
      // Records kept under another firmware version have another size and are dropped.
      TBytes b = iBytes::HexToBytes(value);
      if (key == "windows") {
        if (b.size() == Window_Size()) state_.Trigger_Windows = std::move(b);
      } else if (key.size() == 4 && key[3] >= '1' && key[3] <= '7' && b.size() == kSimRings * Record_Size()) {
        state_.Days[size_t(key[3] - '1')] = std::move(b);
      }
    }
  }
  // True once the file was read, even if no key matched.
  return true;
}

}  // namespace belora::sim
