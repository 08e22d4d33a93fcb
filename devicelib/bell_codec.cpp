/*
 * Builds and parses the byte payloads of the bell, relay, trigger-window and clock commands
 * without talking to a device. Writers append big-endian fields to a TBytes. Readers walk a reply
 * in fixed-size records and fill TRings, TTriggerTimes or a TDateTime. The ring and trigger
 * functions take a layout flag that the caller derives from the device version. A reader must get
 * the same flag the writer used, because the record sizes differ: 5 or 9 bytes a ring, 28 or 140
 * bytes a week. No state is kept between calls.
 */
#include "devicelib/bell_codec.h"

#include <algorithm>
#include <cmath>

#include "protocol/exchange_result.h"
#include "support/ibytes.h"
#include "support/izaman.h"

namespace belora::bell_codec {
namespace {

// Big-endian, straight onto the buffer: a week's rings would otherwise make a small array each.
void Put(TBytes& to, uint64_t value, int width) {
  // Highest byte first, so Put(to, 0x1234, 2) appends 0x12 then 0x34; bits above the width are
  // dropped.
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) to.push_back(uint8_t(value >> shift));
}

}  // namespace

void Add_Ring(TBytes& To, const TRing& Ring, bool Long_Layout) {
  // Both ends are seconds of the day; the short layout keeps only the start's hour and minute, so
  // a start of 8:30:45 goes out as 8:30.
  const int64_t start = Ring.StartTimeToSeconds(), finish = Ring.FinishTimeToSeconds();
  if (Long_Layout) {
    Put(To, uint64_t(start), 4);
    Put(To, uint64_t(finish), 4);
    To.push_back(uint8_t(Ring.RelayNum));
  } else if (finish > start) {
    // Short record, e.g. 8:30 to 8:45: hour byte 8, minute byte 30, the relay, then the duration
    // 900 as 0x03 0x84. A finish not after the start takes the empty-ring branch below instead.
    To.push_back(uint8_t((start / 3600) & 0x1F));
    To.push_back(uint8_t((start / 60 % 60) & 0x3F));
    To.push_back(uint8_t(Ring.RelayNum));
    Put(To, uint64_t(finish - start) & 0xFFFF, 2);
  } else {
    iBytes::AddBytes(To, {0x1F, 0x3F, uint8_t(Ring.RelayNum), 0, 0});
  }
}

void Read_Rings(const TBytes& Reply, bool Long_Layout, TRings& Rings) {
  const size_t size = Long_Layout ? kLongRecord : kShortRecord;
  // Only whole records are read; a trailing partial record is ignored.
  for (size_t at = 0; at + size <= Reply.size(); at += size) {
    const uint8_t* rec = Reply.data() + at;
    if (!Long_Layout) {
      const int hour = rec[0] & 0x1F, minute = rec[1] & 0x3F, relay = rec[2];
      const int64_t duration = iBytes::Veri_Sayisal(Reply, int64_t(at) + 3, 2) & 0x1FFF;
      // This skips the empty-ring marker (hour 31, minute 63, duration 0) and any record that
      // names no relay.
      if (hour >= 24 || minute >= 60 || duration == 0 || relay == 0) continue;
      // Made with its times: a ring made empty would read the clock for nothing.
      const int64_t start = hour * 3600 + minute * 60;
      Rings.Add(new TRing(TRing::SecondToTime(start), TRing::SecondToTime(start + duration), uint32_t(relay)));
    } else {
      const uint64_t start = iBytes::Veri_Sayisal(Reply, int64_t(at), 4);
      const uint64_t finish = iBytes::Veri_Sayisal(Reply, int64_t(at) + 4, 4);
      const int relay = rec[8];
      if (start >= finish || relay == 0) continue;
      Rings.Add(new TRing(TRing::SecondToTime(int64_t(start)), TRing::SecondToTime(int64_t(finish)), uint32_t(relay)));
    }
  }
}

TBytes Relay_Trigger(uint8_t Relay_Num, bool Trigger, uint16_t Seconds) {
  // Relay index and switch byte, then the seconds as two big-endian bytes: relay 3 switched on for
  // 10 s gives 02 01 00 0A.
  TBytes p{uint8_t(Relay_Num >= 1 ? Relay_Num - 1 : 0), uint8_t(Trigger ? 1 : 0)};
  Put(p, Seconds, 2);
  return p;
}

uint8_t Relay_Duration(double Seconds) {
  // NaN becomes 0 and the value is held to 0..25 s before scaling. For example, 1.25 s gives 12.5
  // tenths, which rounds to 12, and 30 s gives 250.
  const double clamped = std::isnan(Seconds) ? 0 : std::clamp(Seconds, 0.0, 25.0);
  return uint8_t(std::nearbyint(clamped * 10.0));
}

TBytes Trigger_Times(TTriggerTimes& Times, bool Old_Layout) {
  TBytes p;
  for (int day = Monday; day <= Sunday; ++day) {
    if (Old_Layout) {
      const TTriggerTimesItem& w = *Times.Get_Item(day, 1);
      // Start() and Stop() are minutes of the day, so 510 goes out as hour 8, minute 30.
      iBytes::AddBytes(p, {uint8_t(w.Start() / 60), uint8_t(w.Start() % 60), uint8_t(w.Stop() / 60),
                           uint8_t(w.Stop() % 60)});
      continue;
    }
    for (int k = 1; k <= 5; ++k) {
      const TTriggerTimesItem& w = *Times.Get_Item(day, k);
      Put(p, w.Start(), 2);
      Put(p, w.Stop(), 2);
    }
  }
  return p;
}

bool Read_Trigger_Times(const TBytes& Reply, bool Old_Layout, TTriggerTimes& Times) {
  // The sizes are seven days of 4 or 20 bytes; any other length returns before Times is touched.
  if (Reply.size() != (Old_Layout ? 28u : 140u)) return false;
  for (int day = Monday; day <= Sunday; ++day) {
    if (Old_Layout) {
      // Day d's old-layout record is the 4 bytes from offset 4*d: start hour, start minute, stop
      // hour, stop minute.
      const uint8_t* b = Reply.data() + 4 * day;
      TTriggerTimesItem& w = *Times.Get_Item(day, 1);
      // Out-of-range bytes give midnight rather than a time that does not exist.
      TDateTime start = 0, stop = 0;
      iZaman::TryEncodeTime(b[0], b[1], 0, 0, start);
      iZaman::TryEncodeTime(b[2], b[3], 0, 0, stop);
      w.SetStartTime(iZaman::AddTime(TRing::SecondToTime(0), start));
      w.SetStopTime(iZaman::AddTime(TRing::SecondToTime(0), stop));
      // The old layout carries one window a day, so windows 2 to 5 are zeroed rather than left
      // with earlier values.
      for (int k = 2; k <= 5; ++k) {
        Times.Get_Item(day, k)->SetStart(0);
        Times.Get_Item(day, k)->SetStop(0);
      }
      continue;
    }
    for (int k = 1; k <= 5; ++k) {
      // Day d, window k starts at 20*d + 4*(k-1); window 3 of day 1 is at offset 28, holding start
      // and stop minutes as two big-endian bytes each.
      const int64_t at = 20 * day + 4 * (k - 1);
      TTriggerTimesItem& w = *Times.Get_Item(day, k);
      w.SetStart(uint16_t(iBytes::Veri_Sayisal(Reply, at, 2)));
      w.SetStop(uint16_t(iBytes::Veri_Sayisal(Reply, at + 2, 2)));
    }
  }
  return true;
}

TBytes Date(TDateTime Value) { return iBytes::Tarihsel_Veri(Value, true, false); }
TBytes Time(TDateTime Value) { return iBytes::Tarihsel_Veri(Value, false, true); }

uint8_t Read_Date(const TBytes& Reply, TDateTime& Value) {
  Value = 0;
  if (Reply.size() < 3) return rcBadReply;
  // The reply bytes are day, month and year; a year byte y is taken as 2000 + y.
  return iZaman::TryEncodeDate(2000 + Reply[2], Reply[1], Reply[0], Value) ? rcSuccess : rcInvalidDateTime;
}

uint8_t Read_Time(const TBytes& Reply, TDateTime& Value) {
  Value = 0;
  if (Reply.size() < 3) return rcBadReply;
  // The reply bytes are hour, minute and second in that order; milliseconds are always 0.
  return iZaman::TryEncodeTime(Reply[0], Reply[1], Reply[2], 0, Value) ? rcSuccess : rcInvalidDateTime;
}

}  // namespace belora::bell_codec
