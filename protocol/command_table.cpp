/*
 * Holds the protocol's command codes with the shortest and longest reply payload each may have.
 * The table is sorted by code so that Komut_Bilgisi can find an entry by binary search, and a
 * compile-time check stops the build if that order breaks. A code missing from the table gets a
 * minimum of zero and a maximum of whatever a frame can carry. A second small table gives the text
 * for a command and reply code pair, and Yanit_Kodu_Anlami searches it from start to end. Both
 * tables are constexpr and are never written at run time.
 */
#include "protocol/command_table.h"

#include <algorithm>

namespace belora {
namespace {

// No short reply of the family comes near this; a megabyte announced for one is noise.
constexpr uint32_t kKisa = 256;

// Sorted by code.
constexpr TKomut_Bilgisi kKomutlar[] = {
    {cmdAcknowledge, 0, kSinirsiz_Yanit},
    {cmdTriggerAllRelays, 0, kKisa},
    {cmdStopAllRelays, 0, kKisa},
    {cmdTriggerBuzzer, 0, kKisa},
    {cmdStopBuzzer, 0, kKisa},
    {cmdTriggerRelay, 0, kKisa},
    {cmdReadSensors, 1, kKisa},
    {cmdDeviceNumChange, 0, kKisa},
    {cmdDeviceControl, 0, kKisa},
    {cmdWriteWorkMode, 0, kKisa},
    {cmdReadWorkMode, 1, kKisa},
    {cmdWriteMenuInput, 0, kKisa},
    {cmdReadMenuInput, 1, kKisa},
    {cmdWritePresentationCard, 0, kKisa},
    {cmdReadPresentationCard, 8, kKisa},
    {cmdWriteDeletingCard, 0, kKisa},
    {cmdReadDeletingCard, 8, kKisa},
    {cmdWriteDate, 0, kKisa},
    {cmdReadDate, 3, kKisa},
    {cmdWriteTime, 0, kKisa},
    {cmdReadTime, 3, kKisa},
    {cmdWriteBuzzer, 0, kKisa},
    {cmdReadBuzzer, 1, kKisa},
    {cmdWriteRelay1Use, 0, kKisa},
    {cmdReadRelay1Use, 1, kKisa},
    {cmdWriteRelay2Use, 0, kKisa},
    {cmdReadRelay2Use, 1, kKisa},
    {cmdWriteRelayDuration, 0, kKisa},
    {cmdReadRelayDuration, 1, kKisa},
    {cmdWriteBaudrate, 0, kKisa},
    {cmdReadBaudrate, 4, kKisa},
    {cmdReadDeviceName, 1, kKisa},
    {cmdReadDeviceType, 1, kKisa},
    {cmdReadDeviceVersion, 1, kKisa},
    {cmdReadSerialNumber, 1, kKisa},
    {cmdBroadcast, 0, kSinirsiz_Yanit},
    {cmdReadDeviceInfo, 1, 18 * kKisa},  // 18 items, each a length byte and its bytes
    {cmdWritePassword, 0, kKisa},
    {cmdReadPassword, 2, kKisa},
    {cmdWriteDeviceName, 0, kKisa},
    {cmdWriteRings, 0, kKisa},
    {cmdReadRings, 0, 16 * kKisa},  // 200 records of 9 bytes at most
    {cmdWriteDeviceId, 0, kKisa},
    {cmdReadDeviceId, 8, kKisa},  // the id and the version at least
    {cmdWriteManualAccess, 0, kKisa},
    {cmdReadManualAccess, 1, kKisa},
    {cmdManufactureSettings, 0, kKisa},
    {cmdReadCommonWorking, 1, kKisa},
    {cmdWriteCommonWorking, 0, kKisa},
    {cmdWriteUnauthorized, 0, kKisa},
    {cmdReadUnauthorized, 1, kKisa},
    {cmdReadUserCapacity, 4, kKisa},
    {cmdReadLogCapacity, 4, kKisa},
    {cmdWriteLcd, 0, kKisa},
    {cmdReadAccessChecking, 1, kKisa},
    {cmdWriteAccessChecking, 0, kKisa},
    {cmdWriteTriggerTimes, 0, kKisa},
    {cmdReadTriggerTimes, 28, kKisa},
    {cmdWriteDaylightSaving, 0, kKisa},
    {cmdReadDaylightSaving, 1, kKisa},
    {cmdWriteSensorSettings, 0, kKisa},
    {cmdReadSensorSettings, 8, kKisa},
    {cmdReadCurrencyCredit, 1, kKisa},
    {cmdWriteCurrencyCredit, 0, kKisa},
    {cmdReadTimeSync, 1, kKisa},
    {cmdWriteTimeSync, 0, kKisa},
    {cmdReadMinCredit, 1, kKisa},
    {cmdWriteMinCredit, 0, kKisa},
    {cmdReadDirection, 1, kKisa},
    {cmdWriteDirection, 0, kKisa},
    {cmdReadFeeTariffs, 0, kSinirsiz_Yanit},
    {cmdWriteFeeTariffs, 0, kKisa},
    {cmdEraseFeeTariffs, 0, kKisa},
    {cmdReadSensorTariff, 1, kKisa},
    {cmdWriteSensorTariff, 0, kKisa},
    {cmdReadForbiddenList, 1, kKisa},
    {cmdWriteForbiddenList, 0, kKisa},
    {cmdTimeZoneCodeCount, 2, kKisa},
    {cmdHolidaysCount, 2, kKisa},
    {cmdTimeZoneCount, 2, kKisa},
    {cmdAccessGroupCount, 2, kKisa},
    {cmdWriteTimeZoneCodes, 0, kKisa},
    // One access item of a fixed size each.
    {cmdReadTimeZoneCode, 25, kKisa},
    {cmdWriteHolidays, 0, kKisa},
    {cmdReadHoliday, 50, kKisa},
    {cmdWriteTimeZones, 0, kKisa},
    {cmdReadTimeZone, 16, kKisa},
    {cmdWriteAccessGroups, 0, kKisa},
    {cmdReadAccessGroup, 6, kKisa},
    {cmdReadUserCount, 4, kKisa},
    {cmdWriteUsers, 0, kKisa},
    {cmdUsersAccessStatus, 0, kKisa},
    {cmdEraseAllUsers, 0, kKisa},
    // A user record has the size the device's identity gives it.
    {cmdReadUser, 1, kEn_Uzun_Kayit},
    {cmdReadUsers, 0, kSinirsiz_Yanit},
    {cmdEraseAllAccessConf, 0, kKisa},
    {cmdCreditToUsers, 0, kKisa},
    {cmdUsersForbidden, 0, kKisa},
    {cmdUserAppend, 0, kKisa},
    {cmdWriteGrupId, 0, kKisa},
    {cmdReadGrupId, 4, kKisa},
    {cmdUserChangeCardId, 0, kKisa},
    {cmdReadLogCount, 4, kKisa},
    {cmdEraseAllLogs, 0, kKisa},
    {cmdReadLogs, 0, kSinirsiz_Yanit},
    {cmdReadLogsLimited, 0, kSinirsiz_Yanit},
    {cmdLogRollback, 0, kKisa},
    {cmdReadCardBlock, 1, kKisa},
    {cmdWriteCardBlock, 0, kKisa},
    {cmdReadDefaultKey, 6, kKisa},
    {cmdWriteDefaultKey, 0, kKisa},
    {cmdReadCreditDecrease, 4, kKisa},
    {cmdWriteCreditDecrease, 0, kKisa},
    {cmdDecCredit, 12, kKisa},
    {cmdReadCardId, 8, kKisa},
};

// The check is strictly ascending, so two equal neighbours also fail it; with a duplicated code
// lower_bound would only ever reach the first of the two.
constexpr bool Sirali() {
  for (size_t i = 1; i < std::size(kKomutlar); ++i)
    if (kKomutlar[i - 1].Kod >= kKomutlar[i].Kod) return false;
  return true;
}
// Because this runs at compile time, an edit that puts a code out of order stops the build.
// Otherwise lookups for the codes after it could miss and silently get the fallback bounds.
static_assert(Sirali(), "the command table is looked up by halving");

// One pair of a command and one of its reply codes, with the text that pair means.
struct TAnlam {
  uint8_t Kod, Yanit_Kodu;
  std::string_view Metin;
};
// The key is both codes, because the same reply number can mean something else for another
// command; at present only cmdWriteRings has entries.
constexpr TAnlam kAnlamlar[] = {
    {cmdWriteRings, kReplyNoBellFunction, "cihazın zil çaldırma özelliği yok"},
    {cmdWriteRings, kReplyMoreExpected, "parça alındı, devamı bekleniyor"},
};

}  // namespace

// lower_bound lands on the first entry whose code is not below Kod. For example, 0x7A falls
// between 0x79 and 0x96, lands on 0x96, fails the equality test and gets the fallback.
TKomut_Bilgisi Komut_Bilgisi(uint8_t Kod) {
  const auto* end = std::end(kKomutlar);
  // The comparator takes the table entry first and the searched value second, the order in which
  // lower_bound calls it.
  const auto* it = std::lower_bound(std::begin(kKomutlar), end, Kod,
                                    [](const TKomut_Bilgisi& k, uint8_t kod) { return k.Kod < kod; });
  if (it != end && it->Kod == Kod) return *it;
  // The fallback keeps the asked code, so callers always see the code they passed in.
  return {Kod, 0, kSinirsiz_Yanit};
}

// The table is too small to be worth sorting. An empty view means that no pair matched.
std::string_view Yanit_Kodu_Anlami(uint8_t Kod, uint8_t Yanit_Kodu) {
  for (const TAnlam& a : kAnlamlar)
    if (a.Kod == Kod && a.Yanit_Kodu == Yanit_Kodu) return a.Metin;
  return {};
}

}  // namespace belora
