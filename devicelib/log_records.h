// Passage log records of the terminals, in the layout of the older firmware (bit-packed
// time) and of version 1000 on (seconds since 2000, credit fields).
#pragma once
#include <cstdint>
#include <string>

#include "devicelib/device_info.h"
#include "support/owning_list.h"
#include "support/types.h"

namespace belora {

enum TLogEvent : uint8_t {
  aleAccess,
  aleUnauthorizedAccess,
  aleTimeZone,
  aleTimeLimited,
  aleCreditFinish,
  aleErrorPassword,
  aleF1,
  aleF2,
  aleF3,
  aleF4,
  aleAntiPassbackEntry,
  aleAntiPassbackExit,
  aleExitWithoutTheEntry,
  aleEntryWithoutTheExit,
  aleExitButton,
  aleDoorRemainedOpen,
  aleRezerved,
  aleForciblyOpenedDoor,
  aleTamperSwitchActive,
  aleDoorSensorActive,
  aleAlarmSensorActive,
  aleDailyAccessFull,
  aleMembershipFinishTime,
  aleZero,
  aleOne,
  aleTwo,
  aleThree,
  aleFour,
  aleFive,
  aleSix,
  aleSeven,
  aleEight,
  aleNine,
  aleTimeZoneAccessFull,
  aleGDMNoTransition,
  aleDisconnect,
  aleConnect,
  aleSystemStart,
  aleForbiddenDay,
  aleLifetimeExpired,
  aleLifetimeAccessToFinished,
};

enum TLogCreditType : uint8_t { lctNormalTariff, lctNextTariff };

class TLog {
 public:
  TLog();
  std::string FKaynak;
  uint32_t FCihaz_No = 0;
  uint64_t FKart_Bilgisi = 0;
  TLogEvent FLog_Olay = aleAccess;
  int32_t FReader_No = 0;
  TDateTime FZaman;
  std::string FReader_Name;
  std::string FPersonel_Name;
  int64_t FSicil_No = 0;
  uint32_t FCredit = 0;
  TLogCreditType FCreditType = lctNormalTariff;

  // Copies source, device, card, event, reader and time only.
  void Assigned(const TLog& ALog);
  // Empty for a code outside the table.
  static std::string EventToString(int ALog_Event);
};

using TLogs = TOwningList<TLog>;

// Record sizes the log layouts need at least; devices of version 900 on tell theirs.
constexpr size_t kOldLogRecord = 14;
size_t Min_Log_Record(uint32_t Version, devicelib::TDeviceModel Model);

}  // namespace belora
