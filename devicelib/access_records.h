// The four-level access configuration of the terminals: time-zone codes (daily hour
// windows), holiday groups, time zones (a code per week day) and access groups, with
// their wire records.
#pragma once
#include <array>
#include <cstdint>

#include "support/owning_list.h"
#include "support/types.h"

namespace belora::TAccessLib {

class THourZone {
 public:
  uint8_t FSaat_1 = 255;
  uint8_t FDakika_1 = 255;
  uint8_t FSaat_2 = 255;
  uint8_t FDakika_2 = 255;  // the window includes this minute
  uint8_t FGecis_Hakki = 0;

  uint8_t Hour1() const { return FSaat_1; }
  uint8_t Min1() const { return FDakika_1; }
  uint8_t Hour2() const { return FSaat_2; }
  uint8_t Min2() const { return FDakika_2; }
  uint8_t Access_Number() const { return FGecis_Hakki; }
  bool IsCorrect() const { return FSaat_1 <= 24 && FDakika_1 < 60 && FSaat_2 <= 24 && FDakika_2 < 60; }
  void Clear_Times() { FSaat_1 = FDakika_1 = FSaat_2 = FDakika_2 = 255; }
};

class TTimeZoneCode {
 public:
  static constexpr int Hour_Zone_Count = 5;
  static constexpr size_t kRecordSize = 25;

  // nullptr for an index of 5 or more.
  THourZone* Get_HourZone(int Index);
  // Copies the four time bytes, not the passage count.
  void Set_HourZone(int Index, const THourZone* Value);
  THourZone* HourZone(int Index) { return Get_HourZone(Index); }

  // Sorts and merges the windows; see the device's minute map rule in the .cpp.
  void CheckTimes();
  bool Add(TDateTime AStartTime, TDateTime AFinishTime, uint8_t AAccessNumber);

  TBytes Record() const;
  bool FromRecord(const TBytes& R);

  std::array<THourZone, Hour_Zone_Count> Saat_Dilimleri;
};
using TTimeZoneCodes = TOwningList<TTimeZoneCode>;

class THolidayItem {
 public:
  uint8_t FMonth = 0;
  uint8_t FDay = 0;
  uint8_t Month() const { return FMonth; }
  uint8_t Day() const { return FDay; }
};

class THoliday {
 public:
  static constexpr size_t kRecordSize = 50;
  TOwningList<THolidayItem> FHolidayDays;
  int16_t FTimeZoneCodeId = -1;

  TOwningList<THolidayItem>& HolidayDays() { return FHolidayDays; }
  int16_t TimeZoneCodeId() const { return FTimeZoneCodeId; }
  THolidayItem* Add_Day(uint8_t Month, uint8_t Day);

  // Days outside 1..12 / 1..31 are left out of the day map.
  TBytes Record() const;
  // Appends a day for every set bit; FHolidayDays is expected empty.
  bool FromRecord(const TBytes& R);
};
using THolidayGroups = TOwningList<THoliday>;

class TTimeZone {
 public:
  static constexpr size_t kRecordSize = 16;
  int16_t FPazartesi_TimeZoneCodeId = -1;
  int16_t FSali_TimeZoneCodeId = -1;
  int16_t FCarsamba_TimeZoneCodeId = -1;
  int16_t FPersembe_TimeZoneCodeId = -1;
  int16_t FCuma_TimeZoneCodeId = -1;
  int16_t FCumartesi_TimeZoneCodeId = -1;
  int16_t FPazar_TimeZoneCodeId = -1;
  int16_t FTatil_TimeZoneCodeId = -1;

  int16_t Monday_TimeZoneCode() const { return FPazartesi_TimeZoneCodeId; }
  int16_t Sunday_TimeZoneCode() const { return FPazar_TimeZoneCodeId; }
  int16_t Holiday_TimeZoneCode() const { return FTatil_TimeZoneCodeId; }

  TBytes Record() const;
  bool FromRecord(const TBytes& R);

 private:
  std::array<int16_t*, 8> Fields();
};
using TTimeZones = TOwningList<TTimeZone>;

enum TAccessDoorZone : uint16_t { adzDefault, adzNone, adzDoor1, adzDoor2 };
enum TAccessMethod : uint8_t { aamContinuous, aamForbidden, aamAntiPassback };

class TAccessGroup {
 public:
  static constexpr size_t kRecordSize = 6;
  TAccessDoorZone FKapi_Bolgesi = adzDefault;
  TAccessMethod FGecis_Sekli = aamContinuous;
  uint8_t FZaman_Kisitlamasi = 0;
  int16_t FZaman_Bolgesi_Id = -1;

  TAccessDoorZone DoorZone() const { return FKapi_Bolgesi; }
  TAccessMethod AccessMethod() const { return FGecis_Sekli; }
  uint8_t TimeLimit() const { return FZaman_Kisitlamasi; }
  int16_t TimeZone() const { return FZaman_Bolgesi_Id; }

  TBytes Record() const;
  bool FromRecord(const TBytes& R);
};
using TAccessGroups = TOwningList<TAccessGroup>;

}  // namespace belora::TAccessLib
