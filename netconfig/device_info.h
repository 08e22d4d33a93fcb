// What the module tool knows about one network module: its settings, firmware facts,
// identity and sensor signals, as they travel in reply records and settings packets.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "netconfig/models.h"
#include "support/types.h"

namespace belora::netconfig {

enum TDeviceType : uint8_t { dtConverter, dtAccessDevice };

// The module's firmware generation; it decides which fields records and packets carry.
enum TCommProtocolType : uint8_t {
  cptNone,
  cptOldDevice,
  cptDevice200,
  cptDevice201,
  cptDevice300,
  cptDevice301,
  cptDevice400,
  cptDevice401,
  cptDevice600,
  cptDevice601,
  cptDevice620,
  cptDevice621,
  cptDevice700,
  cptDevice701,
  cptDevice800,
  cptDevice801,
  cptFIFOPack
};

enum TCalismaProtokolu : uint8_t { cpUDP, cpTCP, cpHTTP };
enum TCalismaModu : uint8_t { cmServer, cmClient };
enum TMethod : uint8_t { mGet, mPost, mGetNoURLEncoded };
enum TUARTParity : uint8_t { prtyNone, prtyOdd, prtyEven, prtyForced1, prtyForced2 };
enum TUARTStopBits : uint8_t { stopbits1, stopbits2 };
enum TUARTDTRControl : uint8_t { dcDTRDisable, dcDTREnable, dcDTRHandShake };
enum TUARTRTSControl : uint8_t { rcRTSDisable, rcRTSEnable, rcRTSHandShake };
enum TNetADCSendLine : uint8_t { adcSLNone, adcSLEthernet, adcSLUART, adcSLSPI, adcSLI2C };
// Bit n stands for member n of TNetADCSendLine.
using TNetADCSendLineSet = uint8_t;

// Enumerations arrive as raw bytes and are kept as they came, in or out of range.
struct TUARTBaudInfo {
  int32_t Baudrate = 0;
  uint8_t Data_Bits = 0;
  TUARTParity Parity = prtyNone;
  TUARTStopBits Stop_Bits = stopbits1;
  bool Break_Signal = false;
  bool operator==(const TUARTBaudInfo&) const = default;
};

struct TUARTFlowControl {
  TUARTDTRControl DTR_Control = dcDTRDisable;
  bool DSR_Enable = false;
  bool DCD_Enable = false;
  TUARTRTSControl RTS_Control = rcRTSDisable;
  bool CTS_Enable = false;
  bool operator==(const TUARTFlowControl&) const = default;
};

struct TKapanmaDurumu {
  uint16_t Bos_Zaman = 0;
  uint32_t Kapanis_Kodu = 0;
  bool Her_Baglanti_Istegine_Olumlu_Yanit_Ver = false;
  bool operator==(const TKapanmaDurumu&) const = default;
};

struct TOpsiyonlar {
  uint16_t Bekleme_Suresi = 0;
  uint16_t Miktar = 0;
  uint8_t Gonderme_Isareti = 0;
  bool operator==(const TOpsiyonlar&) const = default;
};

struct TNetADC {
  TNetADCSendLineSet Gonderme_Hatti = 0;
  uint32_t Veri_Gonderme_Araligi = 0;
  bool operator==(const TNetADC&) const = default;
};

// DayOfTheMonth is week day (0 = Sunday) x 10 + ordinal (1..3, 4 = last).
struct TDaylightSavingTimeRec {
  uint8_t MonthOfYear = 0;
  uint8_t DayOfTheMonth = 0;
  TDateTime Time = 0;  // only the time of day counts
  bool operator==(const TDaylightSavingTimeRec&) const = default;
};

struct TDaylightSavingTimeInfo {
  bool Enabled = false;
  TDaylightSavingTimeRec Begin_Time;
  TDaylightSavingTimeRec End_Time;
  bool operator==(const TDaylightSavingTimeInfo&) const = default;
};

struct TNTPInfo {
  std::string Server_Name;
  TBytes Server_IP = TBytes(4);
  uint16_t Server_Port = 0;
  TBytes Sunucu_MAC = TBytes(6);
  int64_t Regional_Time_Difference = 0;  // seconds east of UTC
  TDaylightSavingTimeInfo Daylight_Saving_Time;
  uint32_t RequestTime = 0;  // minutes between updates
  bool operator==(const TNTPInfo&) const = default;
};

struct TFirmwareInfo {
  bool Firmware_Support = false;
  uint8_t CPU_Type = 0;
  uint32_t Connection = 0;  // 1 connected, 2 not connected
  uint32_t Version = 0;
  uint32_t Value = 0;
};

struct TDeviceOptions {
  bool GLCD_CS_Swap = false;
  bool Daylight_Saving_Time = false;
  bool TimeSync_Mode = false;
  bool Auto_Card_Detect = false;
  bool EthernetReadCard = false;
  bool Web_Request = false;
  uint16_t Restart_Time = 0;
  bool Access_Control = false;
  bool Crypto_Web_Request = false;
  bool Crypto_Comm = false;
  bool Card_Data_Read_Enable = false;
  bool operator==(const TDeviceOptions&) const = default;
};

struct TReaderSensorSignals {
  bool Sensor1 = false;
  bool Sensor2 = false;
  bool Exit = false;
  bool operator==(const TReaderSensorSignals&) const = default;
};

class TSensorSignals {
 public:
  bool EmergencyExit = false;
  bool Fire = false;
  bool Alarm = false;
  bool TamperSwitch = false;
  bool ExtraSensor1 = false;
  bool ExtraSensor2 = false;
  std::array<TReaderSensorSignals, 16> Readers{};

  void Assign(const TSensorSignals& ASensorSignals) { *this = ASensorSignals; }
  // Bits 63..58 the six sensors, then three bits per reader from bit 57 down; bits 9..0 unused.
  void Decode(uint64_t Sensors_Value);
  bool operator==(const TSensorSignals&) const = default;
};

// The first three MAC bytes of a module that still has its factory address, and of
// the addresses MAC_Uret hands out: both locally administered, and different, so a
// configured module never looks unconfigured.
inline constexpr std::array<uint8_t, 3> kFactoryMACPrefix = {0x02, 0x4C, 0x56};
inline constexpr std::array<uint8_t, 3> kVendorMACPrefix = {0x0A, 0x42, 0x4C};

class TDeviceInfo {
 public:
  TDeviceModel Device_Model = dmNone;
  TDeviceType Device_Type = dtConverter;
  bool Liste_Tamam = false;
  bool No_Init_MAC = false;
  bool Mukerrer_MAC = false;
  bool Mukerrer_IP = false;
  uint32_t Find_Port = 0;
  int Index = 0;
  TCommProtocolType Protocol_Type = cptNone;
  TFirmwareInfo Firmware_Info;
  uint32_t Device_Id = 0;
  TBytes Device_MAC_Id = TBytes(6);
  TBytes Device_MAC = TBytes(6);
  TBytes Device_IP = TBytes(4);
  TBytes Device_IP_Id = TBytes(4);
  TBytes Subnet_Mask = TBytes(4);
  TBytes Gateway_IP = TBytes(4);
  std::array<TBytes, 2> DNS_IP = {TBytes(4), TBytes(4)};
  std::string Bound_IP;
  TBytes Sunucu_MAC = TBytes(6);
  TBytes Sunucu_IP = TBytes(4);
  uint16_t Listen_Port = 0;
  uint16_t Sunucu_Portu = 0;
  TUARTBaudInfo UART;
  TUARTFlowControl Flow_Control;
  TCalismaProtokolu Calisma_Protokolu = cpUDP;
  TCalismaModu Calisma_Modu = cmServer;
  TKapanmaDurumu Kapanma_Durumu;
  TOpsiyonlar Opsiyonlar;
  bool DHCP_Enable = false;
  bool Kati_TCP_Kurallari = false;
  bool TCP_Client_Veriler_Bitince_Baglantiyi_Kapat = false;
  int TCP_Client_Veri_Bitti_Kapat_Suresi = 0;
  std::string Host_Name;
  std::string Script_Name;
  uint32_t TimeOut = 0;
  TMethod Method = mGet;
  uint32_t TCP_MTU = 0;
  std::string Cihaz_Adi;
  TNetADC ADC;
  TNTPInfo NTP;
  bool Added_With_IP = false;
  bool Web_Request = false;
  bool Keep_Alive = false;
  std::string Device_PCB_Model;
  TBytes Connection_MAC = TBytes(6);
  TBytes Connection_IP = TBytes(4);
  uint16_t Connection_Port = 0;
  TDeviceOptions Device_Options;
  TSensorSignals SensorSignals;

  // Copies the module's settings (not its identity, marks, model or generation);
  // the MAC only when Copy_MAC_Addr. A missing DI does nothing.
  void Assign(const TDeviceInfo* DI, bool Copy_MAC_Addr);
  // A new address: the vendor prefix, then the low 24 bits of the current time in
  // milliseconds (short century), most significant byte first.
  static void MAC_Uret(TBytes& AMAC);
  static void MAC_Uret(TBytes& AMAC, TDateTime Now);
};

// "İlk Pazar" ... "Son Cumartesi" for the day codes 1..64; empty for any other code.
std::string Day_Code_Text(uint8_t Day_Code);

// Two upper-case hex digits per byte joined by "-", the form modules are named by.
std::string MAC_Text(const TBytes& MAC);
// Dotted decimal of four address bytes.
std::string IP_Text(const TBytes& IP);

}  // namespace belora::netconfig
