/*
 * Reads the platform's clocks: a steady millisecond counter for intervals, and the local calendar
 * time, either now or at a given instant. The calendar time is filled from SYSTEMTIME on Windows
 * and from struct tm elsewhere; a plain sleep completes the set.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace belora::clock {

int64_t Monotonic_Ms() {
  using namespace std::chrono;
  // The epoch of steady_clock is unspecified, so only the difference of two readings means
  // anything.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

#ifdef _WIN32
Local_Time Local_Now() {
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}
#else
Local_Time Local_Now() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  tm parts{};
  ::localtime_r(&ts.tv_sec, &parts);
  // struct tm counts years from 1900 and months from 0, hence the offsets; milliseconds come from
  // the nanosecond field.
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
          parts.tm_min,         parts.tm_sec,     static_cast<int>(ts.tv_nsec / 1000000)};
}
#endif

Local_Time Local_At(int64_t unix_ms) {
  const std::time_t t = std::time_t(unix_ms / 1000);
  std::tm parts{};
#ifdef _WIN32
  ::localtime_s(&parts, &t);
#else
  ::localtime_r(&t, &parts);
#endif
  // Milliseconds are the remainder of the given count, e.g. 1700000000123 gives 123.
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
          parts.tm_min,         parts.tm_sec,     static_cast<int>(unix_ms % 1000)};
}

void Sleep_Ms(int ms) {
  // Zero or a negative count returns at once.
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace belora::clock
