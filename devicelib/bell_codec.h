// The payloads of the bell, relay and clock commands, built and read without any
// exchange: ring records of both layouts, relay switching, trigger windows, date and time.
#pragma once
#include <cstdint>

#include "devicelib/rings.h"
#include "support/types.h"

namespace belora::bell_codec {

// Ring records: 9 bytes (start and finish second, relay) from the long layout's device
// version on, else 5 bytes (hour, minute, relay, duration); an empty ring in the short
// layout is hour 31, minute 63 and duration 0.
constexpr size_t kShortRecord = 5, kLongRecord = 9;
void Add_Ring(TBytes& To, const TRing& Ring, bool Long_Layout);
// Appends the rings the reply's whole records hold; records that hold no bell are skipped.
void Read_Rings(const TBytes& Reply, bool Long_Layout, TRings& Rings);

// Relay (1-based; 0 is taken as 1), on or off, seconds.
TBytes Relay_Trigger(uint8_t Relay_Num, bool Trigger, uint16_t Seconds);
// Tenths of a second, 0 .. 25 s; halves go to the even neighbour.
uint8_t Relay_Duration(double Seconds);

// Windows of the week: 4 bytes a day (first window, hours and minutes) in the old layout,
// 20 (five windows, minutes of the day) in the new one.
TBytes Trigger_Times(TTriggerTimes& Times, bool Old_Layout);
// False when the reply does not have the layout's size (28 or 140 bytes).
bool Read_Trigger_Times(const TBytes& Reply, bool Old_Layout, TTriggerTimes& Times);

TBytes Date(TDateTime Value);  // day, month, year - 2000, day of the week (Sunday 0)
TBytes Time(TDateTime Value);  // hour, minute, second
// rcSuccess, rcBadReply when the reply is too short, rcInvalidDateTime when it names no
// date or time.
uint8_t Read_Date(const TBytes& Reply, TDateTime& Value);
uint8_t Read_Time(const TBytes& Reply, TDateTime& Value);

}  // namespace belora::bell_codec
