// Access log commands of TADeviceLib.
#include "devicelib/device_lib.h"
#include "protocol/command_table.h"
#include "support/ibytes.h"
#include "support/izaman.h"

namespace belora {
namespace {

// Devices from version 1000 on use the seconds-based log layout. From version 900 on, a log record
// carries a registration number and the identity reply gives the record size.
constexpr uint32_t kSecondsLayoutVersion = 1000, kRegistrationVersion = 900;
// Reader numbers above 2 are all reported as this one value.
constexpr int32_t kOtherReader = 255;

// Fallback time for a record whose time cannot be encoded or decodes to zero.
TDateTime Year_2000() { return iZaman::EncodeDateTime({2000, 1, 1}); }

}  // namespace

// Capacity takes v truncated to 32 bits whether or not the read succeeded, so callers must check
// the result.
bool TADeviceLib::Read_Log_Capacity(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t& Capacity) {
  uint64_t v = 0;
  const bool ok = Read_Number(Source, Port, Device_Num, cmdReadLogCapacity, 4, true, v);
  Capacity = uint32_t(v);
  return ok;
}

bool TADeviceLib::Read_Log_Count(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t& Count) {
  uint64_t v = 0;
  const bool ok = Read_Number(Source, Port, Device_Num, cmdReadLogCount, 4, true, v);
  Count = uint32_t(v);
  return ok;
}

// Decodes one record cut from the reply. The card is always bytes 0..7, and the device version
// picks the rest of the layout. Port is not used.
bool TADeviceLib::Log_Bilgisi_Al(const std::string& Source, uint32_t /*Port*/, uint32_t Device_Num,
                                 const TBytes& Log_Bilgisi, TLog& Log, const TReadDeviceIdRec& Device_Rec) {
  const TBytes& r = Log_Bilgisi;
  const uint32_t version = Device_Rec.Device_Version;
  // Min_Log_Record covers every index read below: 14 bytes for r[13], 19 for bytes 14..18, and 23
  // for the credit at 19..22.
  if (r.size() < Min_Log_Record(version, Device_Rec.Device_Model)) return false;
  Log.FKaynak = Source;
  Log.FCihaz_No = Device_Num;
  Log.FKart_Bilgisi = iBytes::Veri_Sayisal(r, 0, 8);
  int32_t reader = 0;
  if (version < kSecondsLayoutVersion) {
    // field(from_top, width) takes width bits that start from_top bits below bit 39. The year is
    // field(0, 7), which shifts by 33 and masks 0x7F. The widths 7+4+5+5+6+6+7 fill all 40 bits.
    const uint64_t bits = iBytes::Veri_Sayisal(r, 8, 5);  // 40 bits, read from the top
    const auto field = [bits](int from_top, int width) {
      return int((bits >> (40 - from_top - width)) & ((1u << width) - 1));
    };
    const TDateParts p{2000 + field(0, 7), field(7, 4), field(11, 5), field(16, 5), field(21, 6), field(27, 6), 0};
    // An impossible date such as month 0 gives the year-2000 time instead of failing the record.
    if (!iZaman::TryEncodeDateTime(p, Log.FZaman)) Log.FZaman = Year_2000();
    // The 7-bit reader field is zero-based, so stored 0 becomes reader 1.
    reader = field(33, 7) + 1;
    Log.FLog_Olay = TLogEvent(r[13]);
    if (version >= kRegistrationVersion) Log.FSicil_No = int64_t(iBytes::Veri_Sayisal(r, 14, 5));
  } else {
    // The top bit of byte 8 is the credit type and the low 7 bits are the reader. For example,
    // 0x81 gives lctNextTariff and reader 2.
    Log.FCreditType = TLogCreditType(r[8] >> 7);
    reader = (r[8] & 0x7F) + 1;
    Log.FLog_Olay = TLogEvent(r[9]);
    Log.FSicil_No = int64_t(iBytes::Veri_Sayisal(r, 14, 5));
    const TDateTime t = iZaman::SecondToDateTime(int64_t(iBytes::Veri_Sayisal(r, 10, 4, true)), true);
    Log.FZaman = t == 0 ? Year_2000() : t;
    Log.FCredit = Device_Rec.Device_Model == devicelib::dmCredit ? uint32_t(iBytes::Veri_Sayisal(r, 19, 4, true)) : 0;
  }
  // Reader is at least 1 here. For example, a stored field of 5 gives reader 6, which is reported
  // as 255.
  Log.FReader_No = reader > 2 ? kOtherReader : reader;
  return true;
}

// Shared by Read_Logs and Read_Logs_Limited. It reads the identity first for version, model and
// record size, then sends Cmd and cuts the reply into fixed-size records.
bool TADeviceLib::Read_Log_Records(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd,
                                   const TBytes& Veri, TLogs& Logs, int MilliSeconds_TimeOut) {
  Logs.Clear();
  if (IsBusy()) return false;
  TReadDeviceIdRec rec;
  if (!Read_Device_Id(Source, Port, Device_Num, rec)) return false;
  // Older devices use a fixed 14-byte record; newer ones report Log_Size.
  const size_t size = rec.Device_Version < kRegistrationVersion ? kOldLogRecord : rec.Log_Size;
  // A negative time-out means twice the library's time-out.
  const int sure = MilliSeconds_TimeOut < 0 ? 2 * TimeOut() : MilliSeconds_TimeOut;
  if (!Komut_Sure(Source, Port, Device_Num, Cmd, Veri, sure)) return false;
  // A record size the layout does not fit in would never advance or would read past it;
  // one beyond any record would read nothing and pass for an empty log.
  if (size < Min_Log_Record(rec.Device_Version, rec.Device_Model) || size > kEn_Uzun_Kayit) return Unusable_Reply();
  const TBytes r = ResponseData();
  // Trailing bytes shorter than a record are ignored. For example, with size 19 and a 40-byte
  // reply, records start at 0 and 19 and 2 bytes are left over.
  for (size_t at = 0; at + size <= r.size(); at += size) {
    TLog* log = Logs.Add();
    // A record that fails to decode is removed, so Logs holds only decoded entries and the call
    // still returns true.
    if (!Log_Bilgisi_Al(Source, Port, Device_Num, iBytes::GetBytes(r, int64_t(at), int64_t(size)), *log, rec))
      Logs.Delete(Logs.Count() - 1);
  }
  return true;
}

bool TADeviceLib::Read_Logs(const std::string& Source, uint32_t Port, uint32_t Device_Num, bool Delete_After_Reading,
                            TLogs& Logs, int MilliSeconds_TimeOut) {
  return Read_Log_Records(Source, Port, Device_Num, cmdReadLogs, iBytes::Mantiksal_Veri(Delete_After_Reading), Logs,
                          MilliSeconds_TimeOut);
}

bool TADeviceLib::Read_Logs_Limited(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t Count,
                                    TLogs& Logs, int MilliSeconds_TimeOut) {
  return Read_Log_Records(Source, Port, Device_Num, cmdReadLogsLimited, iBytes::Sayisal_Veri(Count, 4), Logs,
                          MilliSeconds_TimeOut);
}

bool TADeviceLib::Log_Rollback(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                               uint32_t Rollback_Record_Count) {
  return Komut(Source, Port, Device_Num, cmdLogRollback, iBytes::Sayisal_Veri(Rollback_Record_Count, 8), false);
}

bool TADeviceLib::Erase_All_Logs(const std::string& Source, uint32_t Port, uint32_t Device_Num) {
  return Komut(Source, Port, Device_Num, cmdEraseAllLogs, {}, false);
}

}  // namespace belora
