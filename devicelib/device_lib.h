// The device command library: one Boolean method per controller command, over one
// channel of its own, refusing a second command while the channel is busy.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "devicelib/access_records.h"
#include "devicelib/device_info.h"
#include "devicelib/log_records.h"
#include "devicelib/rings.h"
#include "devicelib/settings_records.h"
#include "devicelib/user_records.h"
#include "protocol/channel.h"

namespace belora {

class TADeviceLib {
 public:
  TADeviceLib();
  ~TADeviceLib();
  TADeviceLib(const TADeviceLib&) = delete;
  TADeviceLib& operator=(const TADeviceLib&) = delete;

  // Frame level and pass-through operations.
  bool IsBusy() const { return FHaberlesme->Mesgul; }
  static void SetTimeOut(int TimeOut) { Set_Komut_Zaman_Asimi(TimeOut); }
  static int TimeOut() { return Komut_Zaman_Asimi(); }
  std::string LibVersion() const;
  bool COM_Port_mu(const std::string& Source) const { return TAHaberlesme::COM_Port_mu(Source); }
  std::string Port_Name() const { return FHaberlesme->ComPort().Port_Name(); }
  static uint8_t Checksum_Hesapla(const TBytes& Value, uint32_t Len);
  static void Paket_Hazirla(TBytes& Paket, uint32_t Device_Num, uint8_t Cmd, const TBytes& Veri);
  bool Send_Bytes(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd, const TBytes& Veri,
                  int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir);
  bool Send_Bytes_For_Stop_Process(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd,
                                   const TBytes& Veri, int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir);
  bool Send_Bytes_For_LCD(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd, int X, int Y,
                          const TBytes& Mesaj, uint8_t Clear, uint8_t MsgSecondsTime, int Azami_Yanit_Zamani,
                          bool Yanit_Verisini_Ayir);
  static TBytes LCD_Payload(int X, int Y, const TBytes& Mesaj, uint8_t Marker, uint8_t Clear, uint8_t MsgSecondsTime);
  bool Send_Cmd_OK(const std::string& Source, uint32_t Cihaz_No);
  // The last exchange's result; ResponseCmd, ResponseOrigin and ResponseFor are its parts.
  TYanit_Sonucu Result() const { return FHaberlesme->Sonuc(); }
  uint8_t ResponseCmd() const { return Result().Kod; }
  // Whether ResponseCmd is the device's reply code or one the program set itself.
  TSonuc_Kaynagi ResponseOrigin() const { return Result().Kaynak; }
  // The command whose result ResponseCmd is.
  uint8_t ResponseFor() const { return Result().Komut; }
  // What a device's reply code means for the command it answers; empty when it means
  // nothing beyond "refused".
  static std::string Device_Code_Meaning(uint8_t Cmd, uint8_t Code);
  TBytes ResponseData() const { return FHaberlesme->Yanit_Verisi(); }
  uint32_t ResponseSize() const { return uint32_t(FHaberlesme->Yanit_Verisi().size()); }
  bool StopProcess(bool DoFree);
  bool Stop_Process(const std::string& Source, uint32_t Port, uint32_t Device_Num);

  // Identity.
  bool Device_Control(const std::string& Source, uint32_t Port, uint32_t Device_Num, int PingTimeOut);
  bool Read_Device_Id(const std::string& Source, uint32_t Port, uint32_t Device_Num, TReadDeviceIdRec& Device_Rec);
  bool Write_Device_Id(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t Device_Id);
  bool Device_Num_Change(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t Device_Id,
                         uint32_t New_Device_Num);
  bool Read_Device_Info(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t Device_Id,
                        TFindDeviceInfo* Device_Info);
  bool Read_Device_Name(const std::string& Source, uint32_t Port, uint32_t Device_Num, std::string& Device_Name);
  bool Write_Device_Name(const std::string& Source, uint32_t Port, uint32_t Device_Num, const std::string& Device_Name);
  bool Read_Device_Type(const std::string& Source, uint32_t Port, uint32_t Device_Num, std::string& Device_Type);
  bool Read_Device_Version(const std::string& Source, uint32_t Port, uint32_t Device_Num, std::string& Version);
  bool Read_Device_Serial_Number(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                 std::string& Serial_Number);

  // Bell rings, relays and clock.
  bool Read_Rings(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Day, TRings& Rings);
  // Pads the caller's list to 200 empty rings and moves relays into 1..16 in it.
  bool Write_Rings(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Day, TRings& Rings);
  // The same bytes from rings held by value, which stay as they are: no ring is made on
  // the heap and no clock is read per ring.
  bool Write_Rings(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Day,
                   const std::vector<TRing>& Rings);
  bool Trigger_Relay(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Relay_Num, bool Trigger,
                     uint16_t Seconds);
  bool Trigger_All_Relays(const std::string& Source, uint32_t Port, uint32_t Device_Num);
  bool Stop_All_Relays(const std::string& Source, uint32_t Port, uint32_t Device_Num);
  bool Trigger_Buzzer_Signal(const std::string& Source, uint32_t Port, uint32_t Device_Num);
  bool Stop_Buzzer_Signal(const std::string& Source, uint32_t Port, uint32_t Device_Num);
  // A reply holding a date or time that does not exist fails Read_Date and Read_Time with
  // the program's rcInvalidDateTime.
  bool Read_Date(const std::string& Source, uint32_t Port, uint32_t Device_Num, TDateTime& Date);
  bool Write_Date(const std::string& Source, uint32_t Port, uint32_t Device_Num, TDateTime Date);
  bool Read_Time(const std::string& Source, uint32_t Port, uint32_t Device_Num, TDateTime& Time);
  bool Write_Time(const std::string& Source, uint32_t Port, uint32_t Device_Num, TDateTime Time);
  bool Read_Daylight_Saving_Time(const std::string& Source, uint32_t Port, uint32_t Device_Num, bool& Enable);
  bool Write_Daylight_Saving_Time(const std::string& Source, uint32_t Port, uint32_t Device_Num, bool Enable);
  bool Read_Default_Relay_Duration(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                   double& Relay_Duration);
  bool Write_Default_Relay_Duration(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                    double Relay_Duration);
  bool Read_Relay_Using_Status(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Relay_Num,
                               bool& Relay_Status);
  bool Write_Relay_Using_Status(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Relay_Num,
                                bool Relay_Status);
  bool Read_Relay_Trigger_Times(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                TTriggerTimes& Trigger_Times);
  bool Write_Relay_Trigger_Times(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                 TTriggerTimes& Trigger_Times);

  // Terminal settings, sensors, cards and fee tariffs. A reply shorter than the value
  // it must carry fails the command with rcBadReply.
#define BELORA_SETTING(Name, Type)                                                        \
  bool Read_##Name(const std::string& Source, uint32_t Port, uint32_t Device_Num, Type& Value); \
  bool Write_##Name(const std::string& Source, uint32_t Port, uint32_t Device_Num, Type Value);
  BELORA_SETTING(Buzzer_Signal, bool)
  BELORA_SETTING(Unauthorized_Signal, bool)
  BELORA_SETTING(Menu_Input_Method, TMenuInputMethod)
  BELORA_SETTING(Device_Password, uint16_t)
  BELORA_SETTING(Baudrate, uint32_t)
  BELORA_SETTING(Work_Mode, TWorkMode)
  BELORA_SETTING(Presentation_Card, uint64_t)
  BELORA_SETTING(Deleting_Card, uint64_t)
  BELORA_SETTING(Manual_Access, bool)
  BELORA_SETTING(Common_Working, bool)
  BELORA_SETTING(Access_Checking_Mode, bool)
  BELORA_SETTING(Currency_Credit_Mode, bool)
  BELORA_SETTING(TimeSync_Mode, bool)
  BELORA_SETTING(MinCredit_Mode, bool)
  BELORA_SETTING(Device_Direction, TDeviceDirection)
  BELORA_SETTING(Sensor_Tariff_Selection_Mode, bool)
  BELORA_SETTING(Forbidden_List_Mode, bool)
  BELORA_SETTING(Grup_Id, uint32_t)
  BELORA_SETTING(Credit_Decrease, uint32_t)
#undef BELORA_SETTING
  bool Manufacture_Settings(const std::string& Source, uint32_t Port, uint32_t Device_Num);
  bool Write_LCD(const std::string& Source, uint32_t Port, uint32_t Device_Num, int X, int Y, const std::string& Msg,
                 bool Clear, uint8_t MsgSecondsTime);
  bool Read_Sensors(const std::string& Source, uint32_t Port, uint32_t Device_Num, TActiveSensors& Active_Sensors);
  bool Read_Sensor_Settings(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                            TSensorSettings& Sensor_Settings);
  bool Write_Sensor_Settings(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                             const TSensorSettings& Sensor_Settings);
  bool Read_Card_Block(const std::string& Source, uint32_t Port, uint32_t Device_Num, const TBytes& Key,
                       uint8_t Block_Num, TBytes& Block_Data);
  bool Write_Card_Block(const std::string& Source, uint32_t Port, uint32_t Device_Num, const TBytes& Key,
                        uint8_t Block_Num, const TBytes& Block_Data);
  bool Read_Default_Key(const std::string& Source, uint32_t Port, uint32_t Device_Num, TBytes& Key);
  bool Write_Default_Key(const std::string& Source, uint32_t Port, uint32_t Device_Num, const TBytes& Key);
  bool Dec_Credit(const std::string& Source, uint32_t Port, uint32_t Device_Num, const TBytes& Key, uint32_t Credit,
                  uint64_t& Card_Num, uint32_t& Remaining_Credit);
  bool Read_Card_Id(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint64_t& Card_Id,
                    uint8_t& Facility, uint32_t& Card_Num);
  bool Erase_FeeTariffs(const std::string& Source, uint32_t Port, uint32_t Device_Num);
  bool Write_FeeTariffs(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                        const TFeeTariffs::TFeeTariffList& FeeTariffs);
  bool Read_FeeTariffs(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                       TFeeTariffs::TFeeTariffList& FeeTariffs);

  // Access configuration: read item by item, written as a whole (the device's is erased first).
  bool Read_Time_Zone_Code_Count(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t& Count);
  bool Read_Holidays_Count(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t& Count);
  bool Read_Time_Zone_Count(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t& Count);
  bool Read_Access_Group_Count(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t& Count);
  bool Read_Time_Zone_Code(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t Index,
                           TAccessLib::TTimeZoneCode& Time_Zone_Code);
  bool Read_Holiday(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t Index,
                    TAccessLib::THoliday& Holiday);
  bool Read_Time_Zone(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t Index,
                      TAccessLib::TTimeZone& Time_Zone);
  bool Read_Access_Group(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t Index,
                         TAccessLib::TAccessGroup& Access_Group);
  // Each list may be absent (nullptr): it counts as written.
  bool Write_Access_Groups(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                           const TAccessLib::TTimeZoneCodes* Time_Zone_Codes,
                           const TAccessLib::THolidayGroups* Holiday_Groups, const TAccessLib::TTimeZones* Time_Zones,
                           const TAccessLib::TAccessGroups* Access_Groups);
  bool Erase_All_Access_Conf(const std::string& Source, uint32_t Port, uint32_t Device_Num);

  // Users.
  bool Read_User_Capacity(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t& Capacity);
  bool Read_User_Count(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t& Count);
  bool Read_User(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint64_t Card_Info,
                 TUserLib::TUser& User);
  bool Read_Users(const std::string& Source, uint32_t Port, uint32_t Device_Num, TUserLib::TUsers& Users);
  bool Write_Users(const std::string& Source, uint32_t Port, uint32_t Device_Num, TUserLib::TUsers& Users,
                   bool EraseAllUsersInDevice);
  bool Update_Users(const std::string& Source, uint32_t Port, uint32_t Device_Num, TUserLib::TUsers& Users,
                    bool Protect_Anti_Passback_Status, bool Protect_Credit, bool Protect_Daily_Access_Count,
                    bool Protect_Time_Item_Count, bool Protect_Time_Limited, bool FeeTariff_AccessCount,
                    bool Lifetime_AccessCount);
  bool User_Append(const std::string& Source, uint32_t Port, uint32_t Device_Num, TUserLib::TUser& User);
  bool User_Change_Card_Id(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint64_t Curr_Card_Id,
                           uint64_t New_Card_Id);
  bool Write_Credit_To_Users(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                             const TUserLib::TUsers& Users);
  bool Users_Update_Access_Status(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                  const TUserLib::TUsers& Users);
  bool Users_Forbidden(const std::string& Source, uint32_t Port, uint32_t Device_Num, const TUserLib::TUsers& Users);
  bool Erase_All_Users(const std::string& Source, uint32_t Port, uint32_t Device_Num);

  // Access logs. A MilliSeconds_TimeOut below 0 waits twice the default time-out.
  bool Read_Log_Capacity(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t& Capacity);
  bool Read_Log_Count(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t& Count);
  bool Read_Logs(const std::string& Source, uint32_t Port, uint32_t Device_Num, bool Delete_After_Reading,
                 TLogs& Logs, int MilliSeconds_TimeOut);
  bool Read_Logs_Limited(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t Count, TLogs& Logs,
                         int MilliSeconds_TimeOut);
  bool Log_Rollback(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t Rollback_Record_Count);
  bool Erase_All_Logs(const std::string& Source, uint32_t Port, uint32_t Device_Num);
  // Decodes one record; no exchange.
  static bool Log_Bilgisi_Al(const std::string& Source, uint32_t Port, uint32_t Device_Num, const TBytes& Log_Bilgisi,
                             TLog& Log, const TReadDeviceIdRec& Device_Rec);

  // Terminal discovery and monitoring mode, passed through to the channel.
  bool Broadcast(const std::string& Source, uint32_t Baudrate_Remote_Port, TBroadcastIslemTipi Broadcast_Islem_Tipi);
  uint32_t BroadcastCount() const { return uint32_t(FHaberlesme->Broadcast.Cihazlar.Count()); }
  // The first answer held (its id bytes, then its number bytes), which is then dropped;
  // empty when none is held.
  TBytes Broadcast_Popup_First_Data();
  bool MonitoringStart(uint16_t Listen_Port, int Max_Connections) {
    return FHaberlesme->MonitoringStart(Listen_Port, Max_Connections);
  }
  bool MonitoringStop() { return FHaberlesme->MonitoringStop(); }
  TBytes MonitoringReadLogs() { return FHaberlesme->MonitoringReadLogs(); }
  bool MonitorSendBytes(const std::string& Source, uint32_t Device_Num, uint8_t Cmd, const TBytes& Veri);
  bool MonitorSendBytesForLCD(const std::string& Source, uint32_t Device_Num, uint8_t Cmd, int X, int Y,
                              const TBytes& Mesaj, uint8_t Clear, uint8_t MsgSecondsTime);

  static constexpr uint32_t kRingLayoutVersion = 930;     // 9-byte ring records from here on
  static constexpr uint32_t kTriggerLayoutVersion = 1000; // five trigger windows a day from here on
  static const char* const kNoBellMessage;

  TAHaberlesme& Haberlesme() { return *FHaberlesme; }

 private:
  // One exchange with the default time-out; true on reply code 0 (and, for a
  // reading command, a non-empty reply).
  bool Komut(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd, const TBytes& Veri,
             bool Okuma);
  bool Text_Command(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd, std::string& Out);
  bool Device_Version(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t& Version);
  bool Write_Ring_Chunk(const std::string& Source, uint32_t Port, uint32_t Device_Num, const TBytes& Chunk);
  // The day's 200 records in chunks; At(i) is ring i with its relay as it goes out.
  template <class TAt>
  bool Write_Ring_Chunks(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Day, bool Long_Layout,
                         const TAt& At);
  // A reply of code 0 whose payload the command cannot use: a failure of its own.
  bool Unusable_Reply() { return Program_Failure(rcBadReply); }
  // Ends the command with a code of the program's own; false.
  bool Program_Failure(uint8_t Kod);
  // A command refused before anything was sent (nothing to send, or a device identity
  // that gives no valid layout).
  bool Refused();
  // One exchange with the given time-out; true on reply code 0 from the device.
  bool Komut_Sure(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd, const TBytes& Veri,
                  int Sure);
  // A reading command whose value is the first Width bytes of the reply.
  bool Read_Number(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd, uint8_t Width,
                   bool Little_Endian, uint64_t& Value);
  bool Read_Item(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd, uint32_t Index,
                 size_t Size, TBytes& Record);
  // Sends Records in chunks of Per_Chunk records; stops at the first failing chunk.
  bool Send_Chunks(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd,
                   const std::vector<TBytes>& Records, size_t Per_Chunk, const TBytes& Prefix, int Sure);
  bool Write_User_Chunks(const std::string& Source, uint32_t Port, uint32_t Device_Num, TUserLib::TUsers& Users,
                         bool Erase, uint16_t Protect_Bits);
  bool Read_Log_Records(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd,
                        const TBytes& Veri, TLogs& Logs, int MilliSeconds_TimeOut);

  std::atomic<bool> FThreadTerminated{true};
  // Shared so that a channel replaced by a stop stays alive until the exchange
  // still running on it (further up the stack) has returned.
  std::shared_ptr<TAHaberlesme> FHaberlesme;
};

}  // namespace belora
