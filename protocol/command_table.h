// The device protocol's commands in one place: each code, the shortest and the longest
// reply payload it can have, and what a device's reply codes mean for it.
#pragma once
#include <cstdint>
#include <string_view>

#include "protocol/frame.h"

namespace belora {

enum : uint8_t {
  cmdAcknowledge = 0x00,  // also the stop request, with kStopText as payload
  cmdTriggerAllRelays = 0x1E,
  cmdStopAllRelays = 0x1F,
  cmdTriggerBuzzer = 0x22,
  cmdStopBuzzer = 0x23,
  cmdTriggerRelay = 0x24,
  cmdReadSensors = 0x25,
  cmdDeviceNumChange = 0x32,
  cmdDeviceControl = 0x33,
  cmdWriteWorkMode = 0x34,
  cmdReadWorkMode = 0x35,
  cmdWriteMenuInput = 0x36,
  cmdReadMenuInput = 0x37,
  cmdWritePresentationCard = 0x38,
  cmdReadPresentationCard = 0x39,
  cmdWriteDeletingCard = 0x3A,
  cmdReadDeletingCard = 0x3B,
  cmdWriteDate = 0x3C,
  cmdReadDate = 0x3D,
  cmdWriteTime = 0x3E,
  cmdReadTime = 0x3F,
  cmdWriteBuzzer = 0x40,
  cmdReadBuzzer = 0x41,
  cmdWriteRelay1Use = 0x44,
  cmdReadRelay1Use = 0x45,
  cmdWriteRelay2Use = 0x46,
  cmdReadRelay2Use = 0x47,
  cmdWriteRelayDuration = 0x48,
  cmdReadRelayDuration = 0x49,
  cmdWriteBaudrate = 0x4A,
  cmdReadBaudrate = 0x4B,
  cmdReadDeviceName = 0x4C,
  cmdReadDeviceType = 0x4D,
  cmdReadDeviceVersion = 0x4E,
  cmdReadSerialNumber = 0x4F,
  cmdBroadcast = 0x50,
  cmdReadDeviceInfo = 0x51,
  cmdWritePassword = 0x52,
  cmdReadPassword = 0x53,
  cmdWriteDeviceName = 0x54,
  cmdWriteRings = 0x55,
  cmdReadRings = 0x56,
  cmdWriteDeviceId = 0x57,
  cmdReadDeviceId = 0x58,
  cmdWriteManualAccess = 0x59,
  cmdReadManualAccess = 0x5A,
  cmdManufactureSettings = 0x5B,
  cmdReadCommonWorking = 0x5C,
  cmdWriteCommonWorking = 0x5D,
  cmdWriteUnauthorized = 0x5E,
  cmdReadUnauthorized = 0x5F,
  cmdReadUserCapacity = 0x60,
  cmdReadLogCapacity = 0x61,
  cmdWriteLcd = 0x62,
  cmdReadAccessChecking = 0x63,
  cmdWriteAccessChecking = 0x64,
  cmdWriteTriggerTimes = 0x65,
  cmdReadTriggerTimes = 0x66,
  cmdWriteDaylightSaving = 0x67,
  cmdReadDaylightSaving = 0x68,
  cmdWriteSensorSettings = 0x69,
  cmdReadSensorSettings = 0x6A,
  cmdReadCurrencyCredit = 0x6B,
  cmdWriteCurrencyCredit = 0x6C,
  cmdReadTimeSync = 0x6D,
  cmdWriteTimeSync = 0x6E,
  cmdReadMinCredit = 0x6F,
  cmdWriteMinCredit = 0x70,
  cmdReadDirection = 0x71,
  cmdWriteDirection = 0x72,
  cmdReadFeeTariffs = 0x73,
  cmdWriteFeeTariffs = 0x74,
  cmdEraseFeeTariffs = 0x75,
  cmdReadSensorTariff = 0x76,
  cmdWriteSensorTariff = 0x77,
  cmdReadForbiddenList = 0x78,
  cmdWriteForbiddenList = 0x79,
  cmdTimeZoneCodeCount = 0x96,
  cmdHolidaysCount = 0x97,
  cmdTimeZoneCount = 0x98,
  cmdAccessGroupCount = 0x99,
  cmdWriteTimeZoneCodes = 0x9A,
  cmdReadTimeZoneCode = 0x9B,
  cmdWriteHolidays = 0x9C,
  cmdReadHoliday = 0x9D,
  cmdWriteTimeZones = 0x9E,
  cmdReadTimeZone = 0x9F,
  cmdWriteAccessGroups = 0xA0,
  cmdReadAccessGroup = 0xA1,
  cmdReadUserCount = 0xA2,
  cmdWriteUsers = 0xA3,
  cmdUsersAccessStatus = 0xA4,
  cmdEraseAllUsers = 0xA5,
  cmdReadUser = 0xA6,
  cmdReadUsers = 0xA7,
  cmdEraseAllAccessConf = 0xA8,
  cmdCreditToUsers = 0xA9,
  cmdUsersForbidden = 0xAA,
  cmdUserAppend = 0xAB,
  cmdWriteGrupId = 0xAC,
  cmdReadGrupId = 0xAD,
  cmdUserChangeCardId = 0xAE,
  cmdReadLogCount = 0xC8,
  cmdEraseAllLogs = 0xC9,
  cmdReadLogs = 0xCB,
  cmdReadLogsLimited = 0xCC,
  cmdLogRollback = 0xCD,
  cmdReadCardBlock = 0xDC,
  cmdWriteCardBlock = 0xDE,
  cmdReadDefaultKey = 0xDF,
  cmdWriteDefaultKey = 0xE0,
  cmdReadCreditDecrease = 0xE1,
  cmdWriteCreditDecrease = 0xE2,
  cmdDecCredit = 0xE3,
  cmdReadCardId = 0xE4,
};

// Reply codes with a meaning of their own for the command they answer.
enum : uint8_t {
  kReplyNoBellFunction = 8,   // to cmdWriteRings
  kReplyMoreExpected = 11,    // to cmdWriteRings: chunk taken, the rest awaited
};

struct TKomut_Bilgisi {
  uint8_t Kod;
  // Reply payload bounds. A reply announcing more than En_Uzun cannot be this command's.
  uint32_t En_Kisa;
  uint32_t En_Uzun;
};

// Bounds that hold for every command: what a frame can carry at all.
inline constexpr uint32_t kSinirsiz_Yanit = kMaxFrameLength - kFrameOverhead;
// The longest single record (a user or a log) a device may say its records have. The
// layouts are far shorter; a size beyond this is a broken or hostile identity.
inline constexpr uint32_t kEn_Uzun_Kayit = 1024;

// The command's entry; commands outside the table get 0 .. kSinirsiz_Yanit.
TKomut_Bilgisi Komut_Bilgisi(uint8_t Kod);
// The longest whole frame a reply to Kod can be.
inline uint32_t En_Uzun_Yanit_Cercevesi(uint8_t Kod) { return Komut_Bilgisi(Kod).En_Uzun + uint32_t(kFrameOverhead); }
// What a device's reply code means for the command it answers; empty when it means
// nothing beyond "refused".
std::string_view Yanit_Kodu_Anlami(uint8_t Kod, uint8_t Yanit_Kodu);

}  // namespace belora
