/*
 * Converts access-control records to and from fixed byte layouts, with 16-bit values stored high
 * byte first. Time zone codes hold a fixed array of hour zones, five bytes each on the wire, and
 * CheckTimes rewrites that array after every Add so the zones come out merged, sorted and
 * non-overlapping. Holidays pack a time zone code id and a 48-byte day bitmap. Time zones hold one
 * code id per weekday plus one for holidays. Access groups are six bytes. Each FromRecord rejects
 * a record whose size differs from kRecordSize before reading any byte.
 */
#include "devicelib/access_records.h"

#include <algorithm>
#include <bitset>

#include "support/izaman.h"

namespace belora::TAccessLib {
namespace {

constexpr int kDayMinutes = 1440;
// 48 bytes hold 384 bits: twelve months of 32 bit slots each, so every month starts on a 32-bit
// boundary.
constexpr size_t kDayMapBytes = 48;

// Put16 writes the high byte first; Get16 reads it back the same way, with callers checking the
// record size beforehand.
void Put16(TBytes& out, int16_t v) {
  out.push_back(uint8_t(uint16_t(v) >> 8));
  out.push_back(uint8_t(v));
}
int16_t Get16(const TBytes& r, size_t at) { return int16_t(uint16_t(r[at] << 8 | r[at + 1])); }

}  // namespace

// Any index outside 0..Hour_Zone_Count-1 gives null, so Set_HourZone silently ignores out-of-range
// indexes.
THourZone* TTimeZoneCode::Get_HourZone(int Index) {
  return Index >= 0 && Index < Hour_Zone_Count ? &Saat_Dilimleri[size_t(Index)] : nullptr;
}

// Only the four time fields are copied: the slot keeps its own FGecis_Hakki.
void TTimeZoneCode::Set_HourZone(int Index, const THourZone* Value) {
  THourZone* to = Get_HourZone(Index);
  if (!to || !Value || to == Value) return;
  to->FSaat_1 = Value->FSaat_1;
  to->FDakika_1 = Value->FDakika_1;
  to->FSaat_2 = Value->FSaat_2;
  to->FDakika_2 = Value->FDakika_2;
}

// Marks every valid zone's minutes in a day bitmap, then writes the set runs back into the slots
// in ascending order; e.g. 08:00-09:00 and 08:30-10:00 mark minutes 480..600 and become one slot
// 08:00-10:00. A slot keeps its FGecis_Hakki unless no run is left for it, in which case it gets
// 0.
void TTimeZoneCode::CheckTimes() {
  std::bitset<kDayMinutes> map;
  for (const THourZone& z : Saat_Dilimleri) {
    if (!z.IsCorrect()) continue;
    const int start = z.FSaat_1 * 60 + z.FDakika_1;
    if (start >= kDayMinutes) continue;
    // An end before the start marks nothing, because the loop condition requires end >= start.
    const int end = z.FSaat_2 * 60 + z.FDakika_2;
    // An end at 24:00 or later reaches the day's last minute and no further.
    for (int m = start; end >= start && m <= std::min(end, kDayMinutes - 1); ++m) map.set(size_t(m));
  }
  for (THourZone& z : Saat_Dilimleri) z.Clear_Times();
  for (THourZone& z : Saat_Dilimleri) {
    // Earlier runs have already been reset in the map, so each slot finds the next run.
    int start = 0;
    while (start < kDayMinutes && !map.test(size_t(start))) ++start;
    if (start == kDayMinutes) {
      z.FGecis_Hakki = 0;
      continue;
    }
    int end = start;
    while (end + 1 < kDayMinutes && map.test(size_t(end + 1))) ++end;
    // Clearing this run lets the next slot's scan reach the following run.
    for (int m = start; m <= end; ++m) map.reset(size_t(m));
    z.FSaat_1 = uint8_t(start / 60);
    z.FDakika_1 = uint8_t(start % 60);
    z.FSaat_2 = uint8_t(end / 60);
    z.FDakika_2 = uint8_t(end % 60);
  }
}

// Start and finish are compared down to the second but stored only to the minute. The first slot
// that is not IsCorrect is filled. CheckTimes runs even when no slot was free, and the result
// tells whether one was.
bool TTimeZoneCode::Add(TDateTime AStartTime, TDateTime AFinishTime, uint8_t AAccessNumber) {
  const TDateParts s = iZaman::DecodeDateTime(AStartTime), f = iZaman::DecodeDateTime(AFinishTime);
  if (s.Hour == f.Hour && s.Minute == f.Minute && s.Second == f.Second) return false;
  bool added = false;
  for (THourZone& z : Saat_Dilimleri) {
    if (z.IsCorrect()) continue;
    z.FSaat_1 = uint8_t(s.Hour);
    z.FDakika_1 = uint8_t(s.Minute);
    z.FSaat_2 = uint8_t(f.Hour);
    z.FDakika_2 = uint8_t(f.Minute);
    z.FGecis_Hakki = AAccessNumber;
    added = true;
    break;
  }
  CheckTimes();
  return added;
}

TBytes TTimeZoneCode::Record() const {
  TBytes out;
  for (const THourZone& z : Saat_Dilimleri)
    out.insert(out.end(), {z.FSaat_1, z.FDakika_1, z.FSaat_2, z.FDakika_2, z.FGecis_Hakki});
  return out;
}

bool TTimeZoneCode::FromRecord(const TBytes& R) {
  // Each zone occupies five bytes at offset 5 * slot.
  if (R.size() != kRecordSize) return false;
  for (size_t i = 0; i < Saat_Dilimleri.size(); ++i) {
    THourZone& z = Saat_Dilimleri[i];
    const uint8_t* b = R.data() + 5 * i;
    z.FSaat_1 = b[0];
    z.FDakika_1 = b[1];
    z.FSaat_2 = b[2];
    z.FDakika_2 = b[3];
    z.FGecis_Hakki = b[4];
  }
  return true;
}

THolidayItem* THoliday::Add_Day(uint8_t Month, uint8_t Day) {
  THolidayItem* item = FHolidayDays.Add();
  item->FMonth = Month;
  item->FDay = Day;
  return item;
}

// Two bytes of id, then the bitmap, most significant bit first. For example, 5 March is bit 2*32+4
// = 68, so byte 8 gets mask 0x08. Days with a month outside 1..12 or a day outside 1..31 are left
// out.
TBytes THoliday::Record() const {
  TBytes out;
  Put16(out, FTimeZoneCodeId);
  TBytes map(kDayMapBytes, 0);
  for (const auto& d : FHolidayDays) {
    if (d->FMonth < 1 || d->FMonth > 12 || d->FDay < 1 || d->FDay > 31) continue;
    const size_t bit = size_t(d->FMonth - 1) * 32 + size_t(d->FDay - 1);
    map[bit / 8] |= uint8_t(0x80 >> (bit % 8));
  }
  out.insert(out.end(), map.begin(), map.end());
  return out;
}

// Days are appended to FHolidayDays without clearing it first, which is why Read_Holiday empties
// the list beforehand.
bool THoliday::FromRecord(const TBytes& R) {
  if (R.size() != kRecordSize) return false;
  FTimeZoneCodeId = Get16(R, 0);
  for (size_t bit = 0; bit < kDayMapBytes * 8; ++bit)
    if (R[2 + bit / 8] & (0x80 >> (bit % 8))) Add_Day(uint8_t(bit / 32 + 1), uint8_t(bit % 32 + 1));
  return true;
}

// Monday through Sunday, then the holiday code; Record and FromRecord both walk this order, so the
// layout is eight big-endian 16-bit values.
std::array<int16_t*, 8> TTimeZone::Fields() {
  return {&FPazartesi_TimeZoneCodeId, &FSali_TimeZoneCodeId,      &FCarsamba_TimeZoneCodeId, &FPersembe_TimeZoneCodeId,
          &FCuma_TimeZoneCodeId,      &FCumartesi_TimeZoneCodeId, &FPazar_TimeZoneCodeId,    &FTatil_TimeZoneCodeId};
}

TBytes TTimeZone::Record() const {
  TBytes out;
  // Fields only hands out pointers, and the values are only read here.
  for (int16_t* f : const_cast<TTimeZone*>(this)->Fields()) Put16(out, *f);
  return out;
}

bool TTimeZone::FromRecord(const TBytes& R) {
  if (R.size() != kRecordSize) return false;
  size_t at = 0;
  for (int16_t* f : Fields()) {
    *f = Get16(R, at);
    at += 2;
  }
  return true;
}

// Layout: door zone (2 bytes), access method (1), time restriction (1), time zone id (2).
TBytes TAccessGroup::Record() const {
  TBytes out;
  Put16(out, int16_t(FKapi_Bolgesi));
  out.push_back(uint8_t(FGecis_Sekli));
  out.push_back(FZaman_Kisitlamasi);
  Put16(out, FZaman_Bolgesi_Id);
  return out;
}

bool TAccessGroup::FromRecord(const TBytes& R) {
  if (R.size() != kRecordSize) return false;
  FKapi_Bolgesi = TAccessDoorZone(uint16_t(Get16(R, 0)));
  FGecis_Sekli = TAccessMethod(R[2]);
  FZaman_Kisitlamasi = R[3];
  FZaman_Bolgesi_Id = Get16(R, 4);
  return true;
}

}  // namespace belora::TAccessLib
