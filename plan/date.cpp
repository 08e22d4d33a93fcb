/*
 * Provides calendar helpers for the plan. TTarih converts between year-month-day and a day count
 * from 1970-01-01, takes the weekday from that count and prints ISO dates. Tarih_Coz and
 * Gecerli_Tarih check text and ranges, Bugun reads the local clock, and Gece_Yarisi_Ms turns a
 * date into the epoch milliseconds of its local midnight.
 */
#include "plan/date.h"

#include <cstdio>
#include <ctime>

#include "platform/clock.h"

namespace belora::plan {

// Civil-calendar day counting (proleptic Gregorian), exact for any year the plan can name.
long TTarih::Sira() const {
  // Counting the year from March puts 29 February at the year's end. Check with 1970-01-01: y is
  // 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
  const long y = Yil - (Ay <= 2 ? 1 : 0);
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (Ay + (Ay > 2 ? -3 : 9)) + 2) / 5 + Gun - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of Sira. It shifts back to the March-based count, splits off 400-year eras, then
// recovers the year of era, the day of year and the month; m <= 2 moves January and February into
// the next calendar year.
TTarih TTarih::Siradan(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int d = int(doy - (153 * mp + 2) / 5 + 1);
  const int m = int(mp < 10 ? mp + 3 : mp - 9);
  return {int(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

int TTarih::Hafta_Gunu() const {
  // 1970-01-01 was a Thursday (4).
  const long w = (Sira() + 3) % 7;
  return int(w < 0 ? w + 7 : w) + 1;
}

std::string TTarih::Metin() const {
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", Yil, Ay, Gun);
  return b;
}

bool Gecerli_Tarih(int Yil, int Ay, int Gun) {
  if (Yil < 1 || Yil > 9999 || Ay < 1 || Ay > 12 || Gun < 1) return false;
  static constexpr int kGunler[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool artik = (Yil % 4 == 0 && Yil % 100 != 0) || Yil % 400 == 0;
  return Gun <= kGunler[Ay - 1] + (Ay == 2 && artik ? 1 : 0);
}

std::optional<TTarih> Tarih_Coz(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  auto sayi = [&](size_t from, size_t n, int& out) {
    out = 0;
    for (size_t i = from; i < from + n; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      out = out * 10 + (s[i] - '0');
    }
    return true;
  };
  TTarih t;
  if (!sayi(0, 4, t.Yil) || !sayi(5, 2, t.Ay) || !sayi(8, 2, t.Gun)) return std::nullopt;
  if (!Gecerli_Tarih(t.Yil, t.Ay, t.Gun)) return std::nullopt;
  return t;
}

TTarih Bugun() {
  const clock::Local_Time now = clock::Local_Now();
  return {now.year, now.month, now.day};
}

int64_t Gece_Yarisi_Ms(const TTarih& Tarih) {
  std::tm tm{};
  tm.tm_year = Tarih.Yil - 1900;
  tm.tm_mon = Tarih.Ay - 1;
  tm.tm_mday = Tarih.Gun;
  tm.tm_isdst = -1;
  // tm_isdst -1 lets mktime decide daylight saving. If mktime fails it returns -1, which gives
  // -1000.
  return int64_t(std::mktime(&tm)) * 1000;
}

}  // namespace belora::plan
