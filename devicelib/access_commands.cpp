// Access-control configuration commands of TADeviceLib.
#include "devicelib/device_lib.h"
#include "protocol/command_table.h"
#include "support/ibytes.h"

namespace belora {
namespace {

// Records per chunk: the devices' receive buffers grew at version 900.
constexpr uint32_t kLargeChunkVersion = 900;
// Records sent per chunk: Small for devices below kLargeChunkVersion, Large for devices at or
// above it.
struct TChunking {
  size_t Small, Large;
};
constexpr TChunking kTimeZoneCodeChunk{19, 160}, kHolidayChunk{9, 80}, kTimeZoneChunk{30, 250},
    kAccessGroupChunk{80, 500};

// Serialises each item with its own Record, keeping the list order, so the chunks go out in that
// order.
template <class TList>
std::vector<TBytes> Records(const TList& list) {
  std::vector<TBytes> out;
  out.reserve(size_t(list.Count()));
  for (const auto& item : list) out.push_back(item->Record());
  return out;
}

}  // namespace

// Defines the four count readers; Count receives whatever v holds even when Read_Number fails, and
// is cut down to 32 bits.
#define BELORA_COUNT(Name, Cmd)                                                                            \
  bool TADeviceLib::Name(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t& Count) { \
    uint64_t v = 0;                                                                                        \
    const bool ok = Read_Number(Source, Port, Device_Num, Cmd, 2, true, v);                                \
    Count = uint32_t(v);                                                                                   \
    return ok;                                                                                             \
  }
BELORA_COUNT(Read_Time_Zone_Code_Count, cmdTimeZoneCodeCount)
BELORA_COUNT(Read_Holidays_Count, cmdHolidaysCount)
BELORA_COUNT(Read_Time_Zone_Count, cmdTimeZoneCount)
BELORA_COUNT(Read_Access_Group_Count, cmdAccessGroupCount)
#undef BELORA_COUNT

bool TADeviceLib::Read_Item(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd, uint32_t Index,
                            size_t Size, TBytes& Record) {
  // The record is cleared first, so a failed command leaves it empty.
  Record.clear();
  // The index travels as two bytes in the command data.
  if (!Komut(Source, Port, Device_Num, Cmd, iBytes::Sayisal_Veri(Index, 2), false)) return false;
  Record = ResponseData();
  // A reply of exactly Size bytes succeeds; otherwise the result is whatever Unusable_Reply
  // returns.
  return Record.size() == Size || Unusable_Reply();
}

bool TADeviceLib::Read_Time_Zone_Code(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t Index,
                                      TAccessLib::TTimeZoneCode& Time_Zone_Code) {
  // The value is reset first, so a failed read leaves a default record rather than a previous one.
  Time_Zone_Code = TAccessLib::TTimeZoneCode{};
  TBytes r;
  return Read_Item(Source, Port, Device_Num, cmdReadTimeZoneCode, Index, TAccessLib::TTimeZoneCode::kRecordSize, r) &&
         Time_Zone_Code.FromRecord(r);
}

bool TADeviceLib::Read_Holiday(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t Index,
                               TAccessLib::THoliday& Holiday) {
  // FromRecord appends days, so the list has to be emptied first or an earlier read's days would
  // remain.
  Holiday.FHolidayDays.Clear();
  Holiday.FTimeZoneCodeId = -1;
  TBytes r;
  return Read_Item(Source, Port, Device_Num, cmdReadHoliday, Index, TAccessLib::THoliday::kRecordSize, r) &&
         Holiday.FromRecord(r);
}

bool TADeviceLib::Read_Time_Zone(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t Index,
                                 TAccessLib::TTimeZone& Time_Zone) {
  Time_Zone = TAccessLib::TTimeZone{};
  TBytes r;
  return Read_Item(Source, Port, Device_Num, cmdReadTimeZone, Index, TAccessLib::TTimeZone::kRecordSize, r) &&
         Time_Zone.FromRecord(r);
}

bool TADeviceLib::Read_Access_Group(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t Index,
                                    TAccessLib::TAccessGroup& Access_Group) {
  Access_Group = TAccessLib::TAccessGroup{};
  TBytes r;
  return Read_Item(Source, Port, Device_Num, cmdReadAccessGroup, Index, TAccessLib::TAccessGroup::kRecordSize, r) &&
         Access_Group.FromRecord(r);
}

// One command with no data; Write_Access_Groups relies on it to clear the device before writing.
bool TADeviceLib::Erase_All_Access_Conf(const std::string& Source, uint32_t Port, uint32_t Device_Num) {
  return Komut(Source, Port, Device_Num, cmdEraseAllAccessConf, {}, false);
}

bool TADeviceLib::Write_Access_Groups(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                      const TAccessLib::TTimeZoneCodes* Time_Zone_Codes,
                                      const TAccessLib::THolidayGroups* Holiday_Groups,
                                      const TAccessLib::TTimeZones* Time_Zones,
                                      const TAccessLib::TAccessGroups* Access_Groups) {
  if (IsBusy()) return false;
  uint32_t version = 0;
  // The version is read before erasing, so a failed version read leaves the device's configuration
  // untouched.
  if (!Device_Version(Source, Port, Device_Num, version)) return false;
  // After the erase, a later failure leaves the device holding only the steps that completed.
  if (!Erase_All_Access_Conf(Source, Port, Device_Num)) return false;
  const bool large = version >= kLargeChunkVersion;
  // An empty list sends nothing. For example, version 900 sends access groups in chunks of 500,
  // while version 899 sends them in chunks of 80.
  const auto step = [&](uint8_t cmd, const std::vector<TBytes>& records, TChunking chunking) {
    if (records.empty()) return true;
    return Send_Chunks(Source, Port, Device_Num, cmd, records, large ? chunking.Large : chunking.Small, {}, TimeOut());
  };
  // The writes go in a fixed order: time zone codes, holidays, time zones, access groups. A null
  // pointer skips that step, and && stops at the first failure.
  return (!Time_Zone_Codes || step(cmdWriteTimeZoneCodes, Records(*Time_Zone_Codes), kTimeZoneCodeChunk)) &&
         (!Holiday_Groups || step(cmdWriteHolidays, Records(*Holiday_Groups), kHolidayChunk)) &&
         (!Time_Zones || step(cmdWriteTimeZones, Records(*Time_Zones), kTimeZoneChunk)) &&
         (!Access_Groups || step(cmdWriteAccessGroups, Records(*Access_Groups), kAccessGroupChunk));
}

}  // namespace belora
