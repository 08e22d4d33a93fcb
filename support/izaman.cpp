/*
 * Date-times are doubles that count days from 30 Dec 1899, with the time of day as the fraction. A
 * date before that day carries its time subtracted, so the magnitude of the fraction is always the
 * time of day. Encoding and decoding use a proleptic Gregorian calendar driven by one table of
 * cumulative month days. The text parsers split out numeric fields, clamp or reject them, and
 * encode the result, while the formatters read fields back through DecodeDateTime. TTiming
 * measures time-outs on a monotonic millisecond clock: TimingInit arms the record, Timing polls
 * it, and Wait loops over it while pumping messages and sleeping.
 */
#include "support/izaman.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/clock.h"
#include "platform/hooks.h"
#include "support/istr.h"

namespace belora {
namespace {

// TryEncodeDate(1899, 12, 30) sums exactly this many days, so that date encodes to 0, and 1 Jan
// 0001 encodes to -693593.
constexpr int64_t kDateDelta = 693594;  // days from 1 Jan 0001 (day 1) to 30 Dec 1899
constexpr int64_t kMSecsPerDay = 86400000;
// Each row holds the days before each month, with the second row for leap years; index 12 is the
// length of the year.
constexpr int kCumDays[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                 {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

// Leap years among the years 0 .. y-1 (year 0 counts as a leap year).
int64_t leap_years_before(int64_t y) { return y <= 0 ? 0 : (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400 + 1; }

// Up to four numbers, each a run of digits followed by one skipped separator.
std::vector<int64_t> read_numbers(const std::string& text, size_t count) {
  // Missing numbers stay 0; reading "12:34" with count 4 gives {12, 34, 0, 0}.
  std::vector<int64_t> out(count, 0);
  size_t i = 0;
  for (size_t k = 0; k < count; ++k) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') break;
    int64_t n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      // Once n reaches 1000000000, further digits are consumed but no longer added.
      if (n < 1000000000) n = n * 10 + (text[i] - '0');
      ++i;
    }
    out[k] = n;
    // The separator can be any character, but only one is skipped, so two separators in a row end
    // the reading.
    ++i;  // the separator
  }
  return out;
}

// Empty parts are kept, so "a::b" split on ":" gives "a", "", "b"; an empty separator returns the
// whole text as one part.
std::vector<std::string> split(const std::string& s, const std::string& sep) {
  std::vector<std::string> parts;
  if (sep.empty()) return {s};
  size_t start = 0;
  for (;;) {
    const size_t p = s.find(sep, start);
    parts.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + sep.size();
  }
  return parts;
}

// The text is trimmed first; a sign, any other non-digit, or more than nine characters gives 0, so
// results never exceed 999999999.
int64_t to_int(const std::string& s) {
  const std::string t = iStr::Trim(s);
  if (t.empty() || t.size() > 9) return 0;
  int64_t n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// "h:m:s:c" with missing or unparsable numbers as 0.
bool time_from_colons(const std::string& text, TDateTime& t) {
  // The fourth field is in hundredths and becomes milliseconds: "12:30:15:50" gives 12:30:15.500.
  // An empty text gives time 0 and succeeds, which lets dates without a time parse.
  const auto parts = split(text, ":");
  int64_t v[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < 4 && i < parts.size(); ++i) v[i] = to_int(parts[i]);
  return iZaman::TryEncodeTime(int(v[0]), int(v[1]), int(v[2]), int(v[3] * 10), t);
}

}  // namespace

bool iZaman::IsLeapYear(int Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

// The month length is the difference of two adjacent entries in the table; a bad month gives 0.
int iZaman::DaysInMonth(int Year, int Month) {
  if (Month < 1 || Month > 12) return 0;
  const int l = IsLeapYear(Year) ? 1 : 0;
  return kCumDays[l][Month] - kCumDays[l][Month - 1];
}

bool iZaman::TryEncodeDate(int Year, int Month, int Day, TDateTime& Result) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month))
    return false;
  const int64_t i = Year - 1;
  // This adds the days in the whole years before, the leap days, the days before the month, and
  // Day. For 1 Jan 1900 that is 693135 + 460 + 0 + 1 = 693596, and after subtracting the delta the
  // result is 2.
  Result = double(i * 365 + i / 4 - i / 100 + i / 400 + kCumDays[IsLeapYear(Year)][Month - 1] + Day - kDateDelta);
  return true;
}

bool iZaman::TryEncodeTime(int Hour, int Minute, int Second, int MilliSecond, TDateTime& Result) {
  if (Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59 || Second < 0 || Second > 59 || MilliSecond < 0 ||
      MilliSecond > 999)
    return false;
  // The time becomes a fraction of a day; 12:00 gives 43200000 / 86400000 = 0.5.
  Result = double(((Hour * 60 + Minute) * 60 + Second) * 1000LL + MilliSecond) / kMSecsPerDay;
  return true;
}

bool iZaman::TryEncodeDateTime(const TDateParts& P, TDateTime& Result) {
  TDateTime d, t;
  // If either part is invalid, Result is left untouched and false is returned.
  if (!TryEncodeDate(P.Year, P.Month, P.Day, d) || !TryEncodeTime(P.Hour, P.Minute, P.Second, P.MilliSecond, t))
    return false;
  // Before 1899 the time of day still counts forward within the day.
  Result = d >= 0 ? d + t : d - t;
  return true;
}

// An invalid date returns 0, which cannot be told apart from 30 Dec 1899 at midnight.
TDateTime iZaman::EncodeDateTime(const TDateParts& P) {
  TDateTime r = 0;
  return TryEncodeDateTime(P, r) ? r : 0;
}

TDateParts iZaman::DecodeDateTime(TDateTime DT) {
  TDateParts p;
  // Values outside 1 Jan 0001 through 31 Dec 9999 (day 2958465), and non-finite values, decode as
  // 30 Dec 1899 at midnight.
  if (!std::isfinite(DT) || DT <= -693594.0 || DT >= 2958466.0) DT = 0;
  int64_t day = static_cast<int64_t>(std::trunc(DT));
  // The day is truncated toward zero and the time is taken from the fraction's magnitude, so -1.25
  // decodes as 29 Dec 1899 at 06:00.
  int64_t ms = std::llround(std::fabs(DT - double(day)) * kMSecsPerDay);
  // A fraction that rounds up to a whole day becomes millisecond 0, and the day number goes up by
  // one.
  if (ms >= kMSecsPerDay) {
    ms -= kMSecsPerDay;
    ++day;
  }
  // This peels off 400-year cycles of 146097 days, centuries of 36524 days, 4-year blocks of 1461
  // days, and then single years.
  int64_t n = day + kDateDelta - 1;  // days since 1 Jan 0001, 0-based
  int64_t y = 1;
  y += 400 * (n / 146097);
  n %= 146097;
  int64_t c = n / 36524;
  // The clamps to 3 handle the last day of a cycle. For n = 146096, c is 4, which becomes 3; the
  // 4-year step gives yy = 4, which becomes 3; the result is year 400, day 366, which is 31 Dec.
  if (c == 4) c = 3;
  y += 100 * c;
  n -= c * 36524;
  y += 4 * (n / 1461);
  n %= 1461;
  int64_t yy = n / 365;
  if (yy == 4) yy = 3;
  y += yy;
  n -= yy * 365;
  const int l = IsLeapYear(int(y)) ? 1 : 0;
  // The month is the first one whose cumulative day count is greater than n.
  int m = 1;
  while (m < 12 && n >= kCumDays[l][m]) ++m;
  p.Year = int(y);
  p.Month = m;
  p.Day = int(n - kCumDays[l][m - 1] + 1);
  p.Hour = int(ms / 3600000);
  p.Minute = int(ms / 60000 % 60);
  p.Second = int(ms / 1000 % 60);
  p.MilliSecond = int(ms % 1000);
  return p;
}

// Adding the delta makes 1 Jan 0001, a Monday, equal to n = 1, which gives 2. DT = 0 gives n =
// 693594, and 693594 mod 7 is 6, which gives 7 (Saturday). The double modulo keeps the result
// between 1 and 7.
int iZaman::DayOfWeek(TDateTime DT) {
  const int64_t n = static_cast<int64_t>(std::trunc(DT)) + kDateDelta;
  return int(((n % 7) + 7) % 7) + 1;
}

// If the local clock yields invalid parts, the result is 0.
TDateTime iZaman::Now() {
  const auto t = clock::Local_Now();
  return EncodeDateTime({t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond});
}

TDateTime iZaman::Date_Of(TDateTime DT) { return std::trunc(DT); }

// fabs keeps the time positive for dates before 1899.
TDateTime iZaman::Time_Of(TDateTime DT) { return std::fabs(DT - std::trunc(DT)); }

// The date is ignored; only the decoded time of day counts.
int64_t iZaman::TimeToSecond(TDateTime ATime) {
  const auto p = DecodeDateTime(ATime);
  return p.Hour * 3600 + p.Minute * 60 + p.Second;
}

int64_t iZaman::TimeToMin(TDateTime ATime) {
  const auto p = DecodeDateTime(ATime);
  return p.Hour * 60 + p.Minute;
}

int64_t iZaman::TimeToMilliSecond(TDateTime ATime) {
  const auto p = DecodeDateTime(ATime);
  return TimeToSecond(ATime) * 1000 + p.MilliSecond;
}

// Seconds wrap at 24 hours, so 90000 gives 01:00:00. The date part is 1 Jan 0001, so the result is
// a negative day count, and the time has to be read back through DecodeDateTime or Time_Of.
TDateTime iZaman::SecondToTime(int64_t Sec) {
  TDateParts p{1, 1, 1, int((Sec / 3600) % 24), int((Sec % 3600) / 60), int(Sec % 60), 0};
  // Negative seconds give midnight.
  if (Sec < 0) p.Hour = p.Minute = p.Second = 0;
  return EncodeDateTime(p);
}

TDateTime iZaman::MinToTime(int64_t AMinute) { return SecondToTime(AMinute * 60); }

double iZaman::SecondTo(double ASecond) { return ASecond / 86400.0; }

// Follows the sign convention: for dates before 1899, time is added by moving further from zero.
TDateTime iZaman::AddTime(TDateTime ADateTime, double AddingValue) {
  return ADateTime < 0 ? ADateTime - AddingValue : ADateTime + AddingValue;
}

// Counts minutes from year 0 using a calendar in which year 0 is a leap year. With the short
// century, 1 Jan 2000 gives 0 and 1 Jan 2001 gives 366 × 1440 = 527040.
int64_t iZaman::DateTimeToMin(TDateTime ADateTime, bool Use_ShortCentury) {
  const auto p = DecodeDateTime(ADateTime);
  const int64_t y = Use_ShortCentury ? p.Year % 100 : p.Year;
  // Year 0 (and, with the short century, year 2000) is a leap year.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  const int64_t days = y * 365 + leap_years_before(y) + kCumDays[leap][p.Month - 1] + p.Day - 1;
  return days * 1440 + p.Hour * 60 + p.Minute;
}

int64_t iZaman::DateTimeToSecond(TDateTime ADateTime, bool Use_ShortCentury) {
  return DateTimeToMin(ADateTime, Use_ShortCentury) * 60 + DecodeDateTime(ADateTime).Second;
}

int64_t iZaman::DateTimeToMilliSecond(TDateTime ADateTime, bool Use_ShortCentury) {
  return DateTimeToSecond(ADateTime, Use_ShortCentury) * 1000 + DecodeDateTime(ADateTime).MilliSecond;
}

// Each loop step removes one year of seconds, starting at year 0 or 2000 and stopping at 9999.
// With the short century, the year count folds into 2000 to 2099.
TDateTime iZaman::SecondToDateTime(int64_t Sec, bool Use_ShortCentury) {
  if (Sec < 0) return 0;
  int64_t year = Use_ShortCentury ? 2000 : 0;
  int64_t years = 0;
  for (;;) {
    const int64_t len = (IsLeapYear(int(year)) ? 366 : 365) * 86400LL;
    if (Sec < len || year >= 9999) break;
    Sec -= len;
    ++year;
    ++years;
  }
  const int result_year = int(Use_ShortCentury ? 2000 + years % 100 : year);
  const int l = IsLeapYear(int(year)) ? 1 : 0;
  int month = 1;
  // Whole months are removed the same way, using the month lengths of the year the loop ended on.
  while (month < 12 && Sec >= (kCumDays[l][month] - kCumDays[l][month - 1]) * 86400LL) {
    Sec -= (kCumDays[l][month] - kCumDays[l][month - 1]) * 86400LL;
    ++month;
  }
  // The remaining seconds give a 1-based day, then hours, minutes and seconds.
  TDateParts p{result_year, month, int(Sec / 86400 + 1), int(Sec % 86400 / 3600), int(Sec % 3600 / 60),
               int(Sec % 60), 0};
  return EncodeDateTime(p);
}

// Parses day, month and year separated by DateItemSeperator, followed by an optional time. Text
// with no separator is read as a time on 1 Jan 0001. With "." as the separator, "5.13.2024 10:20"
// becomes 5 Jan 2024 10:20, because month 13 is reset to 1. A year outside 1 to 9999, including
// one that is missing, returns 0.
TDateTime iZaman::ConvertToDateTime(const std::string& ADateTime, const std::string& DateItemSeperator) {
  const std::string text = iStr::Trim(ADateTime);
  if (text.empty()) return 0;
  const auto pieces = split(text, DateItemSeperator);
  TDateTime t = 0, d = 0;
  if (pieces.size() == 1) {
    if (!time_from_colons(pieces[0], t) || !TryEncodeDate(1, 1, 1, d)) return 0;
    return d - t;
  }
  int64_t day = to_int(pieces[0]);
  int64_t month = to_int(pieces[1]);
  int64_t year = 0;
  std::string time_text;
  if (pieces.size() > 2) {
    const auto words = split(pieces[2], " ");
    bool first = true;
    for (const auto& w : words) {
      if (w.empty()) continue;
      if (first) {
        year = to_int(w);
        first = false;
        continue;
      }
      // Only digits, colons and spaces are kept from each word after the year, and the words are
      // joined together.
      std::string kept;
      for (char c : w)
        if (c == ' ' || c == ':' || (c >= '0' && c <= '9')) kept += c;
      time_text += iStr::Trim(kept);
    }
  }
  if (month < 1 || month > 12) month = 1;
  if (year < 1 || year > 9999) return 0;
  if (day < 1) day = 1;
  // The day is clamped to the month length, so 31.02.2023 becomes 28 Feb 2023.
  if (day > DaysInMonth(int(year), int(month))) day = DaysInMonth(int(year), int(month));
  if (!time_from_colons(time_text, t) || !TryEncodeDate(int(year), int(month), int(day), d)) return 0;
  return d >= 0 ? d + t : d - t;
}

// All blanks are removed, and then up to four numbers separated by any single character are read,
// the fourth in hundredths. Invalid values give 0.
TDateTime iZaman::Sistem_Saat_Kalibi(const std::string& Saat) {
  const auto v = read_numbers(iStr::Bosluk_At(Saat), 4);
  TDateTime t = 0;
  return TryEncodeTime(int(v[0]), int(v[1]), int(v[2]), int(v[3] * 10), t) ? t : 0;
}

// Reads "d.m.y", in which any single character can act as the separator. A year written with fewer
// than four digits gets its leading digits from Yuz_Yil: with "2000", "24" becomes 2024 and "7"
// becomes 2007. A day or month that is missing or zero, or a missing year, gives 0.
TDateTime iZaman::Sistem_Tarih_Kalibi(const std::string& Tarih, const std::string& Yuz_Yil) {
  const std::string text = iStr::Bosluk_At(Tarih);
  // The year's digit count decides whether the century is added, so read it as text.
  std::string year_digits;
  {
    size_t i = 0;
    // This scan repeats read_numbers' steps to capture the year's own digits, leading zeros
    // included.
    for (int k = 0; k < 3 && i < text.size(); ++k) {
      std::string run;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') run += text[i++];
      if (run.empty()) break;
      if (k == 2) year_digits = run;
      ++i;
    }
  }
  const auto v = read_numbers(text, 3);
  if (v[0] == 0 || v[1] == 0) return 0;
  int64_t year = v[2];
  if (!year_digits.empty() && year_digits.size() < 4 && !Yuz_Yil.empty()) {
    const std::string full = Yuz_Yil.substr(0, 4 - year_digits.size()) + year_digits;
    year = to_int(full);
  }
  TDateTime d = 0;
  return TryEncodeDate(int(year), int(v[1]), int(v[0]), d) ? d : 0;
}

std::string iZaman::Normal_Saat_Kalibi(TDateTime Saat, bool Salise_Dahil) {
  const auto p = DecodeDateTime(Saat);
  char buf[32];
  // Hundredths are printed as a fourth field, the same form that Sistem_Saat_Kalibi reads back.
  if (Salise_Dahil)
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d:%02d", p.Hour, p.Minute, p.Second, p.MilliSecond / 10);
  else
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.Hour, p.Minute, p.Second);
  return buf;
}

std::string iZaman::Normal_Tarih_Kalibi(TDateTime Tarih) {
  const auto p = DecodeDateTime(Tarih);
  char buf[32];
  // Gives dd.mm.yyyy; the modulo keeps day and month to two digits.
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", p.Day % 100, p.Month % 100, p.Year);
  return buf;
}

std::string iZaman::ConvertToTime(TDateTime Saat, bool Salise_Dahil, bool ShowDate) {
  const std::string time = Normal_Saat_Kalibi(Saat, Salise_Dahil);
  return ShowDate ? Normal_Tarih_Kalibi(Saat) + " " + time : time;
}

// An earlier AFirstTime moves where Percent counts from but not when the time-out ends. With
// StartTime 10000, AFirstTime 9000 and a work time of 500, EndTime is 10500 and WorkTime is 1500;
// at 10000, Percent is 67.
void iZaman::TimingInit(TTiming& ATiming, int64_t AWorkTime_MSec, int64_t AFirstTime_MSec) {
  ATiming.NowTime = ATiming.LastNowTime = ATiming.ElapsedTime = ATiming.Percent = 0;
  ATiming.Completed = false;
  ATiming.StartTime = clock::Monotonic_Ms();
  ATiming.EndTime = ATiming.StartTime + AWorkTime_MSec;
  ATiming.FirstTime = AFirstTime_MSec <= 0 ? ATiming.StartTime : std::min(AFirstTime_MSec, ATiming.StartTime);
  ATiming.WorkTime = ATiming.EndTime - ATiming.FirstTime;
}

// A non-negative AWorkTime restarts the time-out, keeping the earlier FirstTime, and returns
// false. A negative value polls.
bool iZaman::Timing(TTiming& ATiming, int64_t AWorkTime) {
  if (AWorkTime >= 0) {
    TimingInit(ATiming, AWorkTime, ATiming.FirstTime);
    return ATiming.Completed;
  }
  if (ATiming.Completed) return true;
  ATiming.NowTime = clock::Monotonic_Ms();
  ATiming.ElapsedTime = ATiming.NowTime - ATiming.FirstTime;
  // A clock reading below the previous poll or the start also ends the time-out, so the wait
  // cannot stall.
  ATiming.Completed = ATiming.ElapsedTime >= ATiming.WorkTime || ATiming.NowTime < ATiming.LastNowTime ||
                      ATiming.NowTime < ATiming.StartTime;
  // The division is only reached when WorkTime is greater than ElapsedTime, and ElapsedTime is at
  // least 0, so a zero or negative WorkTime never divides.
  ATiming.Percent = ATiming.Completed
                        ? 100
                        : std::llround(double(ATiming.ElapsedTime) * 100.0 / double(ATiming.WorkTime));
  ATiming.LastNowTime = ATiming.NowTime;
  return ATiming.Completed;
}

// After this, TimingWorking is false and Timing returns true.
void iZaman::TimingStop(TTiming& ATiming) {
  ATiming = TTiming{};
  ATiming.Percent = 100;
  ATiming.Completed = true;
}

// A record that was never armed has WorkTime 0, so it does not count as working.
bool iZaman::TimingWorking(const TTiming& ATiming) { return ATiming.WorkTime > 0 && !ATiming.Completed; }

namespace {
// One round of every wait: let the GUI breathe, then yield the CPU briefly.
constexpr int kWaitSliceMs = 2;
}

void iZaman::Wait(int64_t MSec, const std::function<void(TTiming&)>& CallbackEvent) {
  TTiming t;
  TimingInit(t, MSec);
  // Rounds are for the GUI and the caller's callback; with neither, one sleep will do.
  const int64_t slice = CallbackEvent || hooks::Has_Message_Pump() ? kWaitSliceMs : INT32_MAX;
  // Each round runs the callback, pumps messages, and then sleeps for the slice, the time
  // remaining, or 1 ms, whichever is smallest; for example, 10 ms with a message pump is about
  // five 2 ms rounds. A non-positive MSec returns on the first check.
  while (!Timing(t)) {
    if (CallbackEvent) CallbackEvent(t);
    hooks::Process_Messages();
    clock::Sleep_Ms(int(std::min<int64_t>(slice, std::max<int64_t>(1, t.EndTime - t.NowTime))));
  }
}

// Always returns true; a non-positive MiliSaniye returns at once.
bool iZaman::Bekle(int64_t MiliSaniye) {
  if (MiliSaniye > 0) Wait(MiliSaniye);
  return true;
}

// The loop count is ignored: one message pump, then one sleep.
void iZaman::Zaman_Ver(int /*Dongu_Sayisi*/, int Mili_Saniye) {
  hooks::Process_Messages();
  clock::Sleep_Ms(Mili_Saniye);
}

}  // namespace belora
