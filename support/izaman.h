// Time helpers: calendar conversions of the day-count date-time, time texts, the
// TTiming record behind every time-out, and the waits that keep the GUI responsive.
#pragma once
#include <functional>
#include <string>

#include "support/types.h"

namespace belora {

// The record of a running time-out (milliseconds of a monotonic clock).
struct TTiming {
  int64_t FirstTime = 0;
  int64_t EndTime = 0;
  int64_t StartTime = 0;
  int64_t NowTime = 0;
  int64_t LastNowTime = 0;
  int64_t ElapsedTime = 0;
  int64_t WorkTime = 0;
  int64_t Percent = 0;
  bool Completed = false;
};

struct TDateParts {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
};

class iZaman {
 public:
  // Calendar (proleptic Gregorian, years 1..9999).
  static bool IsLeapYear(int Year);
  static int DaysInMonth(int Year, int Month);
  static bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result);
  static bool TryEncodeTime(int Hour, int Minute, int Second, int MilliSecond, TDateTime& Result);
  static bool TryEncodeDateTime(const TDateParts& P, TDateTime& Result);
  static TDateTime EncodeDateTime(const TDateParts& P);  // 0 when invalid
  static TDateParts DecodeDateTime(TDateTime DT);
  static int DayOfWeek(TDateTime DT);  // 1 = Sunday ... 7 = Saturday
  static TDateTime Now();
  static TDateTime Date_Of(TDateTime DT);                // the date part
  static TDateTime Time_Of(TDateTime DT);                // the time of day as a fraction

  static int64_t TimeToSecond(TDateTime ATime);
  static int64_t TimeToMin(TDateTime ATime);
  static int64_t TimeToMilliSecond(TDateTime ATime);
  static TDateTime SecondToTime(int64_t Sec);
  static TDateTime MinToTime(int64_t AMinute);
  static double SecondTo(double ASecond);
  static TDateTime AddTime(TDateTime ADateTime, double AddingValue);
  static int64_t DateTimeToMin(TDateTime ADateTime, bool Use_ShortCentury);
  static int64_t DateTimeToSecond(TDateTime ADateTime, bool Use_ShortCentury);
  static int64_t DateTimeToMilliSecond(TDateTime ADateTime, bool Use_ShortCentury);
  static TDateTime SecondToDateTime(int64_t Sec, bool Use_ShortCentury);

  static TDateTime ConvertToDateTime(const std::string& ADateTime, const std::string& DateItemSeperator);
  static TDateTime Sistem_Saat_Kalibi(const std::string& Saat);
  static TDateTime ConvertToTime(const std::string& ATime) { return Sistem_Saat_Kalibi(ATime); }
  static TDateTime Sistem_Tarih_Kalibi(const std::string& Tarih, const std::string& Yuz_Yil);
  static std::string Normal_Saat_Kalibi(TDateTime Saat, bool Salise_Dahil);
  static std::string Normal_Tarih_Kalibi(TDateTime Tarih);
  static std::string ConvertToTime(TDateTime Saat, bool Salise_Dahil, bool ShowDate);

  // Time-outs. Every wait calls the message pump each round.
  static void TimingInit(TTiming& ATiming, int64_t AWorkTime_MSec, int64_t AFirstTime_MSec = 0);
  static bool Timing(TTiming& ATiming, int64_t AWorkTime = -1);
  static void TimingStop(TTiming& ATiming);
  static bool TimingWorking(const TTiming& ATiming);
  static void Wait(int64_t MSec, const std::function<void(TTiming&)>& CallbackEvent = {});
  static bool Bekle(int64_t MiliSaniye);
  static void Zaman_Ver(int Dongu_Sayisi, int Mili_Saniye);
};

}  // namespace belora
