// The device command library: one Boolean method per controller command, over one
// channel of its own, refusing a second command while the channel is busy.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "devicelib/device_info.h"
#include "devicelib/rings.h"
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
  uint8_t ResponseCmd() const { return FHaberlesme->Yanit_Komutu(); }
  // Whether ResponseCmd is the device's reply code or one the program set itself.
  TSonuc_Kaynagi ResponseOrigin() const { return FHaberlesme->Yanit_Kaynagi(); }
  // The command whose result ResponseCmd is.
  uint8_t ResponseFor() const { return FHaberlesme->Son_Komut(); }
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
  bool Write_Rings(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Day, TRings& Rings);
  bool Trigger_Relay(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Relay_Num, bool Trigger,
                     uint16_t Seconds);
  bool Trigger_All_Relays(const std::string& Source, uint32_t Port, uint32_t Device_Num);
  bool Stop_All_Relays(const std::string& Source, uint32_t Port, uint32_t Device_Num);
  bool Trigger_Buzzer_Signal(const std::string& Source, uint32_t Port, uint32_t Device_Num);
  bool Stop_Buzzer_Signal(const std::string& Source, uint32_t Port, uint32_t Device_Num);
  // Read_Date and Read_Time throw std::invalid_argument when the reply is no valid date or time.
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
  // A reply of code 0 whose payload the command cannot use: a failure of its own.
  bool Unusable_Reply();

  std::atomic<bool> FThreadTerminated{true};
  // Shared so that a channel replaced by a stop stays alive until the exchange
  // still running on it (further up the stack) has returned.
  std::shared_ptr<TAHaberlesme> FHaberlesme;
};

}  // namespace belora
