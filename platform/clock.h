// Clocks of the platform: a monotonic millisecond counter for time-outs, the local
// wall clock for calendar values, and a plain sleep.
#pragma once
#include <cstdint>

namespace belora::clock {

// Milliseconds of a clock that never jumps (daylight saving and NTP steps do not move it).
int64_t Monotonic_Ms();

struct Local_Time {
  int year, month, day, hour, minute, second, millisecond;
};
Local_Time Local_Now();
// The local wall clock at an instant given in milliseconds since 1970 (UTC).
Local_Time Local_At(int64_t unix_ms);

void Sleep_Ms(int ms);

}  // namespace belora::clock
