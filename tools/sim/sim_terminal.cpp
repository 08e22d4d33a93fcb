/*
 * Simulates one terminal's state and its answers to commands: settings, users, logs, access lists,
 * tariffs, card blocks and the card on the reader. Answer tries the settings table first, then the
 * four access lists, then a switch over the other commands, and returns nullopt for a command it
 * does not know. Record layouts depend on version_ (thresholds 894, 900 and 1000) and, from 1000,
 * on Credit_Model(). Write_Size, Log_Size, Parse_User, User_Bytes and Log_Bytes must agree on
 * these layouts. Pass_Card adds log records, and Logs_Out with 0xCD moves them between logs_ and
 * taken_.
 */
#include "tools/sim/sim_terminal.h"

#include <algorithm>

#include "support/izaman.h"

namespace belora::sim {
namespace {

constexpr uint8_t kBad = 2;         // payload of the wrong size or out of range
constexpr uint8_t kNoCardHere = 4;  // no card on the reader, or a key it refuses
constexpr uint64_t kNoCardValue = 0x7FFFFFFFFFFFFFFFull;
constexpr size_t kTariffs = 100;
constexpr size_t kAccessSizes[4] = {25, 50, 16, 6};
constexpr uint8_t kAccessWrite[4] = {0x9A, 0x9C, 0x9E, 0xA0};
constexpr uint8_t kAccessRead[4] = {0x9B, 0x9D, 0x9F, 0xA1};
constexpr uint8_t kAccessCount[4] = {0x96, 0x97, 0x98, 0x99};

// Event codes the terminal writes into its log.
constexpr uint8_t evAccess = 0, evUnauthorized = 1, evCreditFinished = 4;

// Big-endian, most significant byte first: Put(b, 0x0102, 2) appends 01 02.
void Put(TSimBytes& to, uint64_t v, int width) {
  for (int s = 8 * (width - 1); s >= 0; s -= 8) to.push_back(uint8_t(v >> s));
}
// Little-endian: Put_Le(b, 0x0102, 2) appends 02 01.
void Put_Le(TSimBytes& to, uint64_t v, int width) {
  for (int i = 0; i < width; ++i) to.push_back(uint8_t(v >> (8 * i)));
}
// Reads width bytes big-endian starting at at; the caller must make sure they are there.
uint64_t Get(const TSimBytes& b, size_t at, int width) {
  uint64_t v = 0;
  for (int i = 0; i < width; ++i) v = v << 8 | b[at + size_t(i)];
  return v;
}

// One setting: the command that reads it, the command that writes it, its exact width in bytes and
// its starting value.
struct TSettingDef {
  uint8_t Read, Write;
  int Width;
  uint64_t Default;
};
constexpr TSettingDef kSettings[] = {
    {0x41, 0x40, 1, 1},
    {0x5F, 0x5E, 1, 0},
    {0x37, 0x36, 1, 1},
    {0x53, 0x52, 2, 0},
    {0x4B, 0x4A, 4, 115200},
    {0x35, 0x34, 1, 4},
    {0x39, 0x38, 8, kNoCardValue},
    {0x3B, 0x3A, 8, kNoCardValue},
    {0x5A, 0x59, 1, 0},
    {0x5C, 0x5D, 1, 0},
    {0x63, 0x64, 1, 0},
    {0x6B, 0x6C, 1, 0},
    {0x6D, 0x6E, 1, 0},
    {0x6F, 0x70, 1, 0},
    {0x71, 0x72, 1, 0},
    {0x76, 0x77, 1, 0},
    {0x78, 0x79, 1, 0},
    {0xAD, 0xAC, 4, 0},
    {0xE1, 0xE2, 4, 1},
};

// Days from 1 January 2000 to the given civil date.
int64_t Days_Since_2000(int y, int m, int d) {
  // Counting the year from March puts the leap day last. Example 2000-03-01: y stays 2000, era 5,
  // yoe 0, doy 0, so the result is 5 * 146097 - 730425 = 60, the days of January and February
  // 2000.
  y -= m <= 2;
  const int64_t era = y / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 730425;  // 730425: days from 0000-03-01 to 2000-01-01
}

}  // namespace

TSimTerminal::TSimTerminal(uint32_t version, uint8_t model) : version_(version), model_(model) {
  // Each setting is stored under its read command, holding its default written big-endian in its
  // width.
  for (const auto& s : kSettings) {
    TSimBytes b;
    Put(b, s.Default, s.Width);
    settings_[s.Read] = b;
  }
}

size_t TSimTerminal::Write_Size() const {
  // The record is card 8, status 1, password 2, credit word 2, group 2, daily number 1, daily
  // count 1, counts 5, the lifetime block and a 16-byte name, in the order Parse_User reads them.
  // Version 900 adds registration, days and time limit (7 bytes). From 1000 come the tariff
  // (credit model only) and 20 bytes of periods.
  size_t n = 8 + 1 + 2 + 2 + 2 + 1 + 1 + 5 + Lifetime_Size() + 16;
  if (version_ >= 900) n += 5 + 1 + 1;
  if (version_ >= 1000 && Credit_Model()) n += 2;
  if (version_ >= 1000) n += 20;
  return n;
}

// The read layout holds the same fields in another order, so the sizes match.
size_t TSimTerminal::List_Size() const { return Write_Size(); }

size_t TSimTerminal::Log_Size() const {
  // Before 900 a record is card 8, packed time and reader 5, and event 1. From 900, registration
  // adds 5. From 1000 it is card 8, reader 1, event 1, time 4 and registration 5, plus 4 credit
  // bytes with the credit model.
  if (version_ < 900) return 14;
  return version_ >= 1000 && Credit_Model() ? 23 : 19;
}

std::array<uint32_t, 5> TSimTerminal::Identity_Tail() const {
  // The third value is the single-user reply's size: List_Size plus the five extra bytes
  // User_Bytes inserts.
  return {uint32_t(kUsersPerChunk), uint32_t(List_Size()), uint32_t(List_Size() + 5), uint32_t(Log_Size()), model_};
}

std::vector<uint64_t> TSimTerminal::User_Cards() const {
  std::vector<uint64_t> out;
  for (const auto& [card, u] : users_) out.push_back(card);
  return out;
}

int TSimTerminal::Credit_Of(uint64_t card) const {
  const auto it = users_.find(card);
  // Bit 15 of the credit word marks that the user has credit, and the low 15 bits are the amount,
  // so 0x8005 gives 5 and 0x0005 gives -1.
  if (it == users_.end() || !(it->second.Credit_Word & 0x8000)) return -1;
  return it->second.Credit_Word & 0x7FFF;
}

TSimTerminal::TUserRec TSimTerminal::Parse_User(const TSimBytes& d, size_t at, uint64_t& card) const {
  TUserRec u;
  card = Get(d, at, 8);
  u.Status = d[at + 8];
  u.Password = uint16_t(Get(d, at + 9, 2));
  u.Credit_Word = uint16_t(Get(d, at + 11, 2));
  u.Group = uint16_t(Get(d, at + 13, 2));
  u.Daily_Number = d[at + 15];
  u.Daily_Count = d[at + 16];
  std::copy_n(d.begin() + ptrdiff_t(at + 17), 5, u.Counts.begin());
  size_t p = at + 22;
  // Takes Lifetime_Size bytes; the caller has checked that the data covers the whole record.
  u.Lifetime.assign(d.begin() + ptrdiff_t(p), d.begin() + ptrdiff_t(p + Lifetime_Size()));
  p += Lifetime_Size();
  u.Name.assign(d.begin() + ptrdiff_t(p), d.begin() + ptrdiff_t(p + 16));
  p += 16;
  if (version_ >= 900) {
    u.Registration = Get(d, p, 5);
    u.Days = d[p + 5];
    u.Time_Limit = d[p + 6];
    p += 7;
  }
  if (version_ >= 1000 && Credit_Model()) {
    u.Tariff = uint16_t(Get(d, p, 2));
    p += 2;
  }
  if (version_ >= 1000)
    for (uint32_t& period : u.Periods) {
      period = uint32_t(Get(d, p, 4));
      p += 4;
    }
  return u;
}

// The read layouts carry the name right after the access group, before the counters;
// the single-user reply has five more bytes before the access group.
TSimBytes TSimTerminal::User_Bytes(uint64_t card, const TUserRec& u, bool single) const {
  TSimBytes out;
  Put(out, card, 8);
  out.push_back(u.Status);
  Put(out, u.Password, 2);
  Put(out, u.Credit_Word, 2);
  // These five zero bytes make the single-user reply List_Size() + 5 long.
  if (single) out.insert(out.end(), 5, 0);
  Put(out, u.Group, 2);
  out.insert(out.end(), u.Name.begin(), u.Name.end());
  out.push_back(u.Daily_Number);
  out.push_back(u.Daily_Count);
  out.insert(out.end(), u.Counts.begin(), u.Counts.end());
  out.insert(out.end(), u.Lifetime.begin(), u.Lifetime.end());
  if (version_ >= 900) {
    Put(out, u.Registration, 5);
    out.push_back(u.Days);
    out.push_back(u.Time_Limit);
  }
  if (version_ >= 1000 && Credit_Model()) Put(out, u.Tariff, 2);
  if (version_ >= 1000)
    for (uint32_t period : u.Periods) Put(out, period, 4);
  return out;
}

TSimBytes TSimTerminal::Log_Bytes(const TLogRec& l) const {
  TSimBytes out;
  Put(out, l.Card, 8);
  const TDateParts t = iZaman::DecodeDateTime(l.Time);
  // Reader numbers start at 1 on input and at 0 in the record, and a 0 is treated as 1.
  const uint8_t reader = uint8_t(std::max(1, int(l.Reader)) - 1);
  if (version_ < 1000) {
    uint64_t bits = 0;
    // Year, month, day, hour, minute, second and reader are packed into 7+4+5+5+6+6+7 = 40 bits,
    // year in the high bits, each masked to its width. The result is written as 5 bytes.
    for (auto [value, width] : {std::pair{t.Year - 2000, 7},
                                {t.Month, 4},
                                {t.Day, 5},
                                {t.Hour, 5},
                                {t.Minute, 6},
                                {t.Second, 6},
                                {int(reader), 7}})
      bits = bits << width | (uint64_t(value) & ((1u << width) - 1));
    Put(out, bits, 5);
    out.push_back(l.Event);
    if (version_ >= 900) Put(out, l.Registration, 5);
    return out;
  }
  // Bit 7 flags the next tariff, and the low 7 bits hold the reader.
  out.push_back(uint8_t((l.Next_Tariff ? 0x80 : 0) | (reader & 0x7F)));
  out.push_back(l.Event);
  // Seconds since 2000 from the decoded civil time. Earlier times are written as 0, in 4
  // little-endian bytes.
  const int64_t seconds = Days_Since_2000(t.Year, t.Month, t.Day) * 86400 + t.Hour * 3600 + t.Minute * 60 + t.Second;
  Put_Le(out, uint64_t(std::max<int64_t>(seconds, 0)), 4);
  Put(out, l.Registration, 5);
  if (Credit_Model()) Put_Le(out, l.Credit, 4);
  return out;
}

void TSimTerminal::Pass_Card(uint64_t card, uint8_t reader, TDateTime when) {
  // The card stays on the reader for 0xE3 and 0xE4 until another card passes.
  card_on_reader_ = card;
  TLogRec l;
  l.Card = card;
  l.Reader = reader;
  l.Time = when;
  l.Event = evUnauthorized;
  const auto it = users_.find(card);
  // Only a known card with any of the low three status bits set gets access. Anything else is
  // logged as unauthorized, without registration or credit.
  if (it != users_.end() && (it->second.Status & 7) != 0) {
    TUserRec& u = it->second;
    l.Registration = u.Registration;
    l.Event = evAccess;
    // With credit in use, each passage costs the price in setting 0xE1: a word of 0x8005 with
    // price 1 becomes 0x8004, and the log records 4. A balance below the price logs
    // evCreditFinished and leaves the credit as it was.
    if (Credit_Model() && (u.Credit_Word & 0x8000)) {
      const uint32_t left = u.Credit_Word & 0x7FFF;
      const auto price = uint32_t(Get(settings_[0xE1], 0, 4));
      if (left < price) {
        l.Event = evCreditFinished;
      } else {
        u.Credit_Word = uint16_t(0x8000 | (left - price));
      }
      l.Credit = u.Credit_Word & 0x7FFF;
    }
  }
  // The oldest record is dropped once kLogCapacity records are held.
  if (logs_.size() >= kLogCapacity) logs_.pop_front();
  logs_.push_back(l);
}

TSimAnswer TSimTerminal::Write_Users(const TSimBytes& data) {
  const size_t prefix = version_ < 1000 ? 1 : 2;
  const size_t size = Write_Size();
  // At least one whole record must follow the 1- or 2-byte flags prefix, with no bytes left over.
  if (data.size() < prefix + size || (data.size() - prefix) % size != 0) return {kBad, {}};
  // Versions below 894 take at most 500 records per write.
  if ((data.size() - prefix) / size > (version_ >= 894 ? kUsersPerChunk : 500)) return {kBad, {}};
  // Bit 0 only tells that no user needs looking up (an empty or just erased table);
  // a card already there is replaced all the same.
  const uint16_t flags = uint16_t(Get(data, 0, int(prefix)));
  for (size_t at = prefix; at < data.size(); at += size) {
    uint64_t card = 0;
    TUserRec u = Parse_User(data, at, card);
    const auto old = users_.find(card);
    if (old != users_.end()) {
      const TUserRec& o = old->second;
      // The protect bits keep what the terminal counted itself.
      if (flags & 0x04) u.Status = uint8_t((u.Status & ~0x18) | (o.Status & 0x18));
      if (flags & 0x08) u.Credit_Word = o.Credit_Word;
      if (flags & 0x10) u.Daily_Count = o.Daily_Count;
      if (flags & 0x20) u.Counts = o.Counts;
      if (flags & 0x40) u.Time_Limit = o.Time_Limit;
    }
    // Capacity counts only new cards. Records before the one that hits it stay stored, though the
    // answer is kBad.
    if (old == users_.end() && users_.size() >= kUserCapacity) return {kBad, {}};
    users_[card] = std::move(u);
  }
  return {0, {}};
}

TSimAnswer TSimTerminal::Logs_Out(size_t count, bool consume) {
  TSimBytes out;
  // A count beyond the stored records is cut down to what there is.
  const size_t n = std::min(count, logs_.size());
  for (size_t i = 0; i < n; ++i) {
    const TSimBytes rec = Log_Bytes(logs_[i]);
    out.insert(out.end(), rec.begin(), rec.end());
  }
  if (consume) {
    // taken_ holds only the last consumed batch, replacing the one before, so 0xCD can put back at
    // most that batch.
    taken_.assign(logs_.begin(), logs_.begin() + ptrdiff_t(n));
    logs_.erase(logs_.begin(), logs_.begin() + ptrdiff_t(n));
  }
  return {0, out};
}

TSimAnswer TSimTerminal::Setting(uint8_t cmd, const TSimBytes& data, bool& handled) {
  handled = true;
  for (const auto& s : kSettings) {
    // A read answers with the stored bytes, always the setting's full width.
    if (cmd == s.Read) return {0, settings_[s.Read]};
    if (cmd != s.Write) continue;
    // A write must be exactly the setting's width, and it replaces the stored bytes.
    if (data.size() != size_t(s.Width)) return {kBad, {}};
    settings_[s.Read] = data;
    return {0, {}};
  }
  handled = false;
  return {};
}

std::optional<TSimAnswer> TSimTerminal::Answer(uint8_t cmd, const TSimBytes& d) {
  bool handled = false;
  TSimAnswer setting = Setting(cmd, d, handled);
  if (handled) return setting;
  const TSimAnswer ok{0, {}}, bad{kBad, {}};

  // The four access lists share one pattern, each with its own count, read and write commands and
  // record size.
  for (size_t k = 0; k < 4; ++k) {
    auto& list = access_[k];
    if (cmd == kAccessCount[k]) {
      TSimBytes out;
      // The count reply is 2 bytes little-endian, while the index a read takes is big-endian.
      Put_Le(out, list.size(), 2);
      return TSimAnswer{0, out};
    }
    if (cmd == kAccessRead[k]) {
      if (d.size() != 2 || Get(d, 0, 2) >= list.size()) return bad;
      return TSimAnswer{0, list[Get(d, 0, 2)]};
    }
    if (cmd == kAccessWrite[k]) {
      // Records are appended. A payload that is empty or not a whole number of records is refused
      // and changes nothing.
      if (d.empty() || d.size() % kAccessSizes[k] != 0) return bad;
      for (size_t at = 0; at < d.size(); at += kAccessSizes[k])
        list.emplace_back(d.begin() + ptrdiff_t(at), d.begin() + ptrdiff_t(at + kAccessSizes[k]));
      return ok;
    }
  }

  switch (cmd) {
    case 0x5B: {
      // Settings, sensor settings and default key go back to those of a new terminal of the same
      // version and model. Users, logs, access lists and tariffs stay.
      const TSimTerminal fresh(version_, model_);
      settings_ = fresh.settings_;
      sensor_settings_ = fresh.sensor_settings_;
      default_key_ = fresh.default_key_;
      return ok;
    }
    // Example: a 3-byte text needs a 10-byte payload whose first two bytes read 3. The text is
    // checked but not stored.
    case 0x62:
      // Length, X, Y, marker, clear, seconds, then the text itself.
      if (d.size() < 7 || Get(d, 0, 2) != d.size() - 7) return bad;
      return ok;
    case 0x25:
      return TSimAnswer{0, {sensors_}};
    case 0x6A:
      return TSimAnswer{0, sensor_settings_};
    case 0x69:
      if (d.size() != 8) return bad;
      sensor_settings_ = d;
      return ok;
    case 0xDC:
    case 0xDE: {
      const size_t want = cmd == 0xDC ? 8 : 24;
      // The payload is a 6-byte key, a zero byte, the block number and, for a write, 16 bytes of
      // block data. A key other than default_key_ answers kNoCardHere.
      if (d.size() != want || d[6] != 0) return bad;
      if (!std::equal(default_key_.begin(), default_key_.end(), d.begin())) return TSimAnswer{kNoCardHere, {}};
      if (cmd == 0xDE) {
        blocks_[d[7]].assign(d.begin() + 8, d.end());
        return ok;
      }
      const auto it = blocks_.find(d[7]);
      // A block never written reads as 16 zero bytes.
      return TSimAnswer{0, it == blocks_.end() ? TSimBytes(16, 0) : it->second};
    }
    case 0xDF:
      return TSimAnswer{0, default_key_};
    case 0xE0:
      if (d.size() != 6) return bad;
      default_key_ = d;
      return ok;
    case 0xE3: {
      // The payload is the 6-byte key, then the amount to take as 4 bytes big-endian. It needs a
      // card on the reader that belongs to a user with credit.
      if (d.size() != 10) return bad;
      if (!card_on_reader_ || !std::equal(default_key_.begin(), default_key_.end(), d.begin()))
        return TSimAnswer{kNoCardHere, {}};
      const auto it = users_.find(*card_on_reader_);
      if (it == users_.end() || !(it->second.Credit_Word & 0x8000)) return TSimAnswer{kNoCardHere, {}};
      // Taking more than is left is refused. Otherwise the reply is the card (8 bytes) and the new
      // balance (4 bytes), both little-endian; 7 left and 3 taken leaves 4.
      const uint32_t left = it->second.Credit_Word & 0x7FFF, take = uint32_t(Get(d, 6, 4));
      if (take > left) return bad;
      it->second.Credit_Word = uint16_t(0x8000 | (left - take));
      TSimBytes out;
      Put_Le(out, *card_on_reader_, 8);
      Put_Le(out, left - take, 4);
      return TSimAnswer{0, out};
    }
    case 0xE4: {
      if (!card_on_reader_) return TSimAnswer{kNoCardHere, {}};
      TSimBytes out;
      Put_Le(out, *card_on_reader_, 8);
      return TSimAnswer{0, out};
    }
    case 0x75:
      tariffs_.clear();
      return ok;
    case 0x74:
      // Tariffs are 8 bytes each and are appended. The whole write fails if it would take the
      // table past kTariffs.
      if (d.empty() || d.size() % 8 != 0 || d.size() / 8 + tariffs_.size() > kTariffs) return bad;
      for (size_t at = 0; at < d.size(); at += 8)
        tariffs_.emplace_back(d.begin() + ptrdiff_t(at), d.begin() + ptrdiff_t(at + 8));
      return ok;
    case 0x73: {
      TSimBytes out;
      for (const auto& t : tariffs_) out.insert(out.end(), t.begin(), t.end());
      return TSimAnswer{0, out};
    }
    case 0xA8:
      for (auto& list : access_) list.clear();
      return ok;
    case 0x60:
    case 0xA2:
    case 0x61:
    case 0xC8: {
      TSimBytes out;
      // Capacities and current counts, each sent as 4 bytes little-endian.
      const uint64_t v = cmd == 0x60   ? kUserCapacity
                         : cmd == 0xA2 ? users_.size()
                         : cmd == 0x61 ? kLogCapacity
                                       : logs_.size();
      Put_Le(out, v, 4);
      return TSimAnswer{0, out};
    }
    case 0xA3:
      return Write_Users(d);
    case 0xA5:
      users_.clear();
      return ok;
    case 0xA6: {
      if (d.size() != 8) return bad;
      const auto it = users_.find(Get(d, 0, 8));
      // An unknown card answers a zero-filled record of the single-user size rather than an error.
      if (it == users_.end()) return TSimAnswer{0, TSimBytes(List_Size() + 5, 0)};
      return TSimAnswer{0, User_Bytes(it->first, it->second, true)};
    }
    case 0xA7: {
      TSimBytes out;
      for (const auto& [card, u] : users_) {
        const TSimBytes rec = User_Bytes(card, u, false);
        out.insert(out.end(), rec.begin(), rec.end());
      }
      return TSimAnswer{0, out};
    }
    case 0xAB: {
      if (d.size() != Write_Size()) return bad;
      uint64_t card = 0;
      TUserRec u = Parse_User(d, 0, card);
      // Replacing an existing card is allowed even when the table is full.
      if (!users_.count(card) && users_.size() >= kUserCapacity) return bad;
      users_[card] = std::move(u);
      return ok;
    }
    case 0xAE: {
      if (d.size() != 16) return bad;
      const auto it = users_.find(Get(d, 0, 8));
      const uint64_t to = Get(d, 8, 8);
      // Moves a user to a new card number. It fails if the source is unknown or the target is
      // already taken.
      if (it == users_.end() || users_.count(to)) return bad;
      TUserRec u = std::move(it->second);
      users_.erase(it);
      users_[to] = std::move(u);
      return ok;
    }
    case 0xA9:
    case 0xA4:
    case 0xAA: {
      // Record sizes: card and credit word 10, card and status byte 9, card alone 8. Unknown cards
      // are skipped without error.
      const size_t size = cmd == 0xA9 ? 10 : cmd == 0xA4 ? 9 : 8;
      if (d.empty() || d.size() % size != 0) return bad;
      for (size_t at = 0; at < d.size(); at += size) {
        const auto it = users_.find(Get(d, at, 8));
        if (it == users_.end()) continue;
        TUserRec& u = it->second;
        if (cmd == 0xA9) u.Credit_Word = uint16_t(Get(d, at + 8, 2));
        // Only the low three status bits, which decide access in Pass_Card, change; 0xAA clears
        // them.
        if (cmd == 0xA4) u.Status = uint8_t((u.Status & ~7) | (d[at + 8] & 7));
        if (cmd == 0xAA) u.Status = uint8_t(u.Status & ~7);
      }
      return ok;
    }
    case 0xCB: {
      if (d.size() != 1) return bad;
      // Returns every record without touching taken_, and a nonzero byte also deletes them.
      TSimAnswer all = Logs_Out(logs_.size(), false);
      if (d[0]) logs_.clear();
      return all;
    }
    case 0xCC:
      if (d.size() != 4) return bad;
      return Logs_Out(size_t(Get(d, 0, 4)), true);
    case 0xCD: {
      if (d.size() != 8) return bad;
      // Example: with 5 taken records and a request for 9, all 5 go back to the front of logs_ in
      // their order, and taken_ empties.
      const size_t n = size_t(std::min<uint64_t>(Get(d, 0, 8), taken_.size()));
      logs_.insert(logs_.begin(), taken_.end() - ptrdiff_t(n), taken_.end());
      taken_.erase(taken_.end() - ptrdiff_t(n), taken_.end());
      return ok;
    }
    case 0xC9:
      logs_.clear();
      taken_.clear();
      return ok;
    default:
      // An unknown command gets no answer, and the caller decides what that means.
      return std::nullopt;
  }
}

}  // namespace belora::sim
