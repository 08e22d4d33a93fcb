/*
 * Checks the date and time helpers, which hold a moment as a day count from 30.12.1899 with the
 * time of day as the fraction, and the TTiming deadline helpers. DT builds expected values through
 * TryEncodeDateTime so each case reads as a calendar date. The tests cover calendar arithmetic,
 * parsing and formatting of texts, second and minute counts, and real waits against the monotonic
 * clock with a message pump hook.
 */
#include "support/izaman.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/clock.h"
#include "platform/hooks.h"

namespace belora {
namespace {

TDateTime DT(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  TDateTime r = 0;
  // A failed encode is reported with the date that caused it, and r stays 0.
  EXPECT_TRUE(iZaman::TryEncodeDateTime({y, mo, d, h, mi, s, ms}, r)) << y << "-" << mo << "-" << d;
  return r;
}

TEST(IZaman, DayCountsMatchTheCalendar) {
  EXPECT_EQ(DT(1899, 12, 30), 0);
  // 1 January 2000 lies 36526 days after the zero day.
  EXPECT_EQ(DT(2000, 1, 1), 36526);
  EXPECT_EQ(DT(1, 1, 1), -693593);
  EXPECT_DOUBLE_EQ(DT(1899, 12, 29, 6), -1.25);          // before 1899 the time still counts forward
  EXPECT_NEAR(DT(1, 1, 1, 8, 30), -693593 - 8.5 / 24, 1e-9);
  // Decoding then encoding gives back the same value, for a leap day with milliseconds and for the
  // first and last supported days.
  for (TDateTime v : {DT(2024, 2, 29, 23, 59, 59, 999), DT(1, 1, 1, 8, 30), DT(1600, 3, 1), DT(9999, 12, 31)}) {
    const auto p = iZaman::DecodeDateTime(v);
    EXPECT_EQ(iZaman::EncodeDateTime(p), v);
  }
  // Days are numbered from 1 for Sunday, so Monday is 2.
  EXPECT_EQ(iZaman::DayOfWeek(DT(2024, 5, 5)), 1);          // Sunday
  EXPECT_EQ(iZaman::DayOfWeek(DT(2026, 4, 5)), 1);
  EXPECT_EQ(iZaman::DayOfWeek(DT(1, 1, 1)), 2);             // Monday
  TDateTime dummy;
  // 2023 has no 29 February, and 24:00 is no valid time.
  EXPECT_FALSE(iZaman::TryEncodeDate(2023, 2, 29, dummy));
  EXPECT_FALSE(iZaman::TryEncodeTime(24, 0, 0, 0, dummy));
}

TEST(IZaman, ParsingDateTimeTexts) {
  // A day past the month's end is cut to its last day, and a day of 0 or month of 13 becomes 1; a
  // time alone lands on 1.1.0001, and blank text or hour 25 gives 0. A fourth time field counts
  // hundredths, so 50 is 500 ms.
  struct Case { const char* text; TDateTime expected; } cases[] = {
      {"31.02.2023", DT(2023, 2, 28)},
      {"29.02.2024", DT(2024, 2, 29)},
      {"12:05", DT(1, 1, 1, 12, 5)},
      {"01.01.0001 08:30", DT(1, 1, 1, 8, 30)},
      {"01.01.2000 08:01:30", DT(2000, 1, 1, 8, 1, 30)},
      {"00.13.2020", DT(2020, 1, 1)},
      {"  ", 0},
      {"25:00", 0},
      {"05.04.2026 10:11:12:50", DT(2026, 4, 5, 10, 11, 12, 500)},
  };
  for (const auto& c : cases) EXPECT_EQ(iZaman::ConvertToDateTime(c.text, "."), c.expected) << c.text;
}

TEST(IZaman, SystemTimeAndDatePatterns) {
  // Blanks around the numbers are dropped and '.' also separates fields: "8.30.15" is (8·3600 +
  // 30·60 + 15) / 86400 of a day.
  EXPECT_DOUBLE_EQ(iZaman::Sistem_Saat_Kalibi(" 08 : 30 "), 8.5 / 24);
  EXPECT_DOUBLE_EQ(iZaman::Sistem_Saat_Kalibi("8.30.15"), (8 * 3600 + 30 * 60 + 15) / 86400.0);
  EXPECT_EQ(iZaman::Sistem_Saat_Kalibi("24:00"), 0);
  EXPECT_EQ(iZaman::Sistem_Saat_Kalibi("08::30"), 8.0 / 24);   // once a number is missing the rest are 0
  // A two-digit year takes the given century prefix, and a four-digit year ignores it; unlike
  // ConvertToDateTime, day 0 or 31 April gives 0 instead of being corrected.
  EXPECT_EQ(iZaman::Sistem_Tarih_Kalibi("05.04.26", "20"), DT(2026, 4, 5));
  EXPECT_EQ(iZaman::Sistem_Tarih_Kalibi("05.04.2026", "19"), DT(2026, 4, 5));
  EXPECT_EQ(iZaman::Sistem_Tarih_Kalibi("00.04.2026", "20"), 0);
  EXPECT_EQ(iZaman::Sistem_Tarih_Kalibi("31.04.2026", "20"), 0);
  // Milliseconds print as hundredths: 250 ms shows as 25.
  EXPECT_EQ(iZaman::Normal_Saat_Kalibi(DT(2000, 1, 1, 8, 1, 30, 250), true), "08:01:30:25");
  EXPECT_EQ(iZaman::Normal_Tarih_Kalibi(DT(2026, 4, 5)), "05.04.2026");
  EXPECT_EQ(iZaman::ConvertToTime(DT(2026, 4, 5, 7, 8, 9), false, true), "05.04.2026 07:08:09");
}

TEST(IZaman, SecondAndMinuteCounts) {
  // With true the counts start at 1.1.2000, so the 31 + 29 days of 2000 before 1 March give (31 +
  // 29)·1440 minutes; with false they start from year 0.
  EXPECT_EQ(iZaman::DateTimeToSecond(DT(2000, 1, 1, 0, 0, 10), true), 10);
  EXPECT_EQ(iZaman::DateTimeToMin(DT(2000, 3, 1), true), (31 + 29) * 1440);
  EXPECT_EQ(iZaman::DateTimeToMin(DT(1, 1, 1), false), 366 * 1440);        // year 0 is a leap year
  EXPECT_EQ(iZaman::DateTimeToMilliSecond(DT(2001, 1, 1, 0, 0, 1, 5), true), (366 * 86400 + 1) * 1000LL + 5);
  for (TDateTime v : {DT(2026, 4, 5, 10, 11, 12), DT(2000, 12, 31, 23, 59, 59), DT(2099, 2, 28)}) {
    // Each value must come back unchanged from either origin.
    EXPECT_EQ(iZaman::SecondToDateTime(iZaman::DateTimeToSecond(v, true), true), v);
    EXPECT_EQ(iZaman::SecondToDateTime(iZaman::DateTimeToSecond(v, false), false), v);
  }
  EXPECT_EQ(iZaman::TimeToSecond(DT(2000, 1, 1, 1, 2, 3)), 3723);
  // A time without a date lands on 1.1.0001.
  EXPECT_EQ(iZaman::SecondToTime(3723), DT(1, 1, 1, 1, 2, 3));
  EXPECT_EQ(iZaman::MinToTime(61), DT(1, 1, 1, 1, 1));
  // Adding half a day gives 12:00 of the same day, both before and after the zero day.
  EXPECT_EQ(iZaman::AddTime(DT(1, 1, 1), 0.5), DT(1, 1, 1, 12));
  EXPECT_EQ(iZaman::AddTime(DT(2000, 1, 1), 0.5), DT(2000, 1, 1, 12));
}

TEST(Timing, RestartWithDataMovesTheDeadlineButKeepsTheFirstStart) {
  TTiming t;
  // FirstTime records when the timing began; the deadline lies 120 ms later.
  iZaman::TimingInit(t, 120);
  const int64_t first = t.FirstTime;
  clock::Sleep_Ms(80);
  EXPECT_FALSE(iZaman::Timing(t));
  // A new time-out restarts the deadline from now, so it lies about 80 + 120 = 200 ms after the
  // first start, and WorkTime covers that whole span.
  iZaman::Timing(t, 120);  // data arrived: the idle time-out starts again
  EXPECT_EQ(t.FirstTime, first);
  EXPECT_GE(t.WorkTime, 200);
  clock::Sleep_Ms(60);
  EXPECT_FALSE(iZaman::Timing(t)) << "120 ms after the first start, but only 60 ms after the data";
  while (!iZaman::Timing(t)) clock::Sleep_Ms(1);
  EXPECT_GE(clock::Monotonic_Ms() - first, 200);
  // Once the deadline has passed, Percent reads 100.
  EXPECT_EQ(t.Percent, 100);
}

TEST(Timing, StopAndWorkingState) {
  TTiming t;
  EXPECT_FALSE(iZaman::TimingWorking(t));
  iZaman::TimingInit(t, 10000);
  EXPECT_TRUE(iZaman::TimingWorking(t));
  // Stopping marks the timing completed, so the next Timing call reports it done.
  iZaman::TimingStop(t);
  EXPECT_TRUE(t.Completed);
  EXPECT_FALSE(iZaman::TimingWorking(t));
  EXPECT_TRUE(iZaman::Timing(t));
}

TEST(Timing, WaitPumpsMessagesUntilItCompletes) {
  int pumped = 0;
  // The pump hook is replaced by a counter and cleared after the wait so later waits run without
  // it.
  hooks::Set_Message_Pump([&] { ++pumped; });
  int callbacks = 0;
  const int64_t start = clock::Monotonic_Ms();
  // Wait runs for 30 ms, calling the pump and the callback once on each pass.
  iZaman::Wait(30, [&](TTiming&) { ++callbacks; });
  hooks::Set_Message_Pump({});
  EXPECT_GE(clock::Monotonic_Ms() - start, 30);
  EXPECT_GT(pumped, 0);
  EXPECT_EQ(pumped, callbacks);
  // Bekle with 0 reports true.
  EXPECT_TRUE(iZaman::Bekle(0));
}

}  // namespace
}  // namespace belora
