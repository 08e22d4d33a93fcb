#include "devicelib/rings.h"

#include <cmath>

#include "platform/clock.h"
#include "support/izaman.h"

namespace belora {
namespace {

// A week makes rings by the thousand; one reading of the local clock serves every ring
// made within the same millisecond.
TDateTime Now_For_Ring() {
  thread_local int64_t read_at = -1;
  thread_local TDateTime value = 0;
  const int64_t ms = clock::Monotonic_Ms();
  if (ms != read_at) {
    read_at = ms;
    value = iZaman::Now();
  }
  return value;
}

constexpr int64_t kMs_Per_Day = 86400000;

}  // namespace

TRing::TRing() : StartTime(Now_For_Ring()), FinishTime(StartTime) {}

int64_t TRing::TimeToSecond(TDateTime ADateTime) {
  // The time of day alone, without decoding the calendar date: the same rounding to the
  // millisecond and the same range as iZaman::TimeToSecond.
  if (!std::isfinite(ADateTime) || ADateTime <= -693594.0 || ADateTime >= 2958466.0) return 0;
  int64_t ms = std::llround(std::fabs(ADateTime - std::trunc(ADateTime)) * double(kMs_Per_Day));
  if (ms >= kMs_Per_Day) ms -= kMs_Per_Day;
  return ms / 1000;
}

TDateTime TRing::SecondToTime(int64_t Seconds) { return iZaman::SecondToTime(Seconds); }

void TTriggerTimesItem::SetStart(uint16_t Value) {
  if (Value == FStart) return;
  FStart = Value;
  FStartTime = TRing::SecondToTime(int64_t(Value) * 60);
}

void TTriggerTimesItem::SetStop(uint16_t Value) {
  if (Value == FStop) return;
  FStop = Value;
  FStopTime = TRing::SecondToTime(int64_t(Value) * 60);
}

void TTriggerTimesItem::SetStartTime(TDateTime Value) {
  if (Value == FStartTime) return;
  FStartTime = Value;
  FStart = uint16_t(iZaman::TimeToMin(Value));
}

void TTriggerTimesItem::SetStopTime(TDateTime Value) {
  if (Value == FStopTime) return;
  FStopTime = Value;
  FStop = uint16_t(iZaman::TimeToMin(Value));
}

void TTriggerTimesItem::Sync_Times() {
  FStartTime = TRing::SecondToTime(int64_t(FStart) * 60);
  FStopTime = TRing::SecondToTime(int64_t(FStop) * 60);
}

TTriggerTimesItem* TTriggerTimes::Get_Item(int Day, int Index) {
  TDay* days[] = {&FPazartesi, &FSali, &FCarsamba, &FPersembe, &FCuma, &FCumartesi, &FPazar};
  if (Day < 0 || Day > 6 || Index < 1 || Index > 5) return nullptr;
  TTriggerTimesItem* item = &(*days[Day])[size_t(Index - 1)];
  item->Sync_Times();
  return item;
}

}  // namespace belora
