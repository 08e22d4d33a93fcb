#include "devicelib/rings.h"

#include "support/izaman.h"

namespace belora {

TRing::TRing() : StartTime(iZaman::Now()), FinishTime(StartTime) {}

int64_t TRing::TimeToSecond(TDateTime ADateTime) { return iZaman::TimeToSecond(ADateTime); }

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
