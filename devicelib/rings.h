// Bell ring entries of one week day as the controller keeps them, and the relay
// trigger windows of a week.
#pragma once
#include <array>

#include "support/owning_list.h"
#include "support/types.h"

namespace belora {

class TRing {
 public:
  TRing();  // both times now, relay 0: an empty ring
  TRing(TDateTime AStartTime, TDateTime AFinishTime, uint32_t ARelayNum)
      : StartTime(AStartTime), FinishTime(AFinishTime), RelayNum(ARelayNum) {}
  TDateTime StartTime;
  TDateTime FinishTime;
  uint32_t RelayNum = 0;

  int64_t StartTimeToSeconds() const { return TimeToSecond(StartTime); }
  int64_t FinishTimeToSeconds() const { return TimeToSecond(FinishTime); }
  static int64_t TimeToSecond(TDateTime ADateTime);
  static TDateTime SecondToTime(int64_t Seconds);
};

class TRings : public TOwningList<TRing> {
 public:
  static int RingsCapacity() { return 200; }
};

enum TTriggerTimesDay { Monday, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday };

// One trigger window; the minute fields travel to the device, the time fields follow them.
class TTriggerTimesItem {
 public:
  uint16_t Start() const { return FStart; }
  uint16_t Stop() const { return FStop; }
  TDateTime StartTime() const { return FStartTime; }
  TDateTime StopTime() const { return FStopTime; }
  void SetStart(uint16_t Value);
  void SetStop(uint16_t Value);
  void SetStartTime(TDateTime Value);
  void SetStopTime(TDateTime Value);
  void Sync_Times();  // recomputes both time fields from the minute fields

 private:
  uint16_t FStart = 0;
  uint16_t FStop = 0;
  TDateTime FStartTime = 0;
  TDateTime FStopTime = 0;
};

class TTriggerTimes {
 public:
  // nullptr for a day outside Monday..Sunday or an index outside 1..5.
  TTriggerTimesItem* Get_Item(int Day, int Index);
  TTriggerTimesItem* Item(int Day, int Index) { return Get_Item(Day, Index); }

 private:
  using TDay = std::array<TTriggerTimesItem, 5>;
  TDay FPazartesi, FSali, FCarsamba, FPersembe, FCuma, FCumartesi, FPazar;
};

}  // namespace belora
