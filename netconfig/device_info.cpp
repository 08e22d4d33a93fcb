/*
 * Holds the out-of-line parts of the device record. These are unpacking of the 64-bit sensor word,
 * copying settings from one record to another, making a MAC from the clock, and text forms of day
 * codes, MACs and IPs used for display.
 */
#include "netconfig/device_info.h"

#include <cstdio>

#include "support/ibytes.h"
#include "support/izaman.h"

namespace belora::netconfig {

// Reads from the top bit down. Reader 0 takes bits 57, 56 and 55, and reader 15 takes bits 12, 11
// and 10.
void TSensorSignals::Decode(uint64_t V) {
  auto bit = [V](int n) { return ((V >> n) & 1) != 0; };
  EmergencyExit = bit(63);
  Fire = bit(62);
  Alarm = bit(61);
  TamperSwitch = bit(60);
  ExtraSensor1 = bit(59);
  ExtraSensor2 = bit(58);
  for (int r = 0; r < 16; ++r) {
    Readers[size_t(r)].Sensor1 = bit(57 - 3 * r);
    Readers[size_t(r)].Sensor2 = bit(56 - 3 * r);
    Readers[size_t(r)].Exit = bit(55 - 3 * r);
  }
}

// Leaves model, type, generation, firmware facts, Index, Find_Port, the duplicate marks,
// Device_MAC_Id, Device_IP_Id and Device_PCB_Model of this record untouched.
void TDeviceInfo::Assign(const TDeviceInfo* DI, bool Copy_MAC_Addr) {
  if (!DI) return;
  Device_Id = DI->Device_Id;
  if (Copy_MAC_Addr) Device_MAC = DI->Device_MAC;
  Sunucu_MAC = DI->Sunucu_MAC;
  Connection_MAC = DI->Connection_MAC;
  Device_IP = DI->Device_IP;
  DNS_IP = DI->DNS_IP;
  Subnet_Mask = DI->Subnet_Mask;
  Gateway_IP = DI->Gateway_IP;
  Sunucu_IP = DI->Sunucu_IP;
  Connection_IP = DI->Connection_IP;
  Listen_Port = DI->Listen_Port;
  Sunucu_Portu = DI->Sunucu_Portu;
  Connection_Port = DI->Connection_Port;
  UART = DI->UART;
  Flow_Control = DI->Flow_Control;
  Calisma_Protokolu = DI->Calisma_Protokolu;
  Calisma_Modu = DI->Calisma_Modu;
  Kapanma_Durumu = DI->Kapanma_Durumu;
  Opsiyonlar = DI->Opsiyonlar;
  DHCP_Enable = DI->DHCP_Enable;
  Kati_TCP_Kurallari = DI->Kati_TCP_Kurallari;
  TCP_Client_Veriler_Bitince_Baglantiyi_Kapat = DI->TCP_Client_Veriler_Bitince_Baglantiyi_Kapat;
  TCP_Client_Veri_Bitti_Kapat_Suresi = DI->TCP_Client_Veri_Bitti_Kapat_Suresi;
  Host_Name = DI->Host_Name;
  Script_Name = DI->Script_Name;
  TimeOut = DI->TimeOut;
  Method = DI->Method;
  TCP_MTU = DI->TCP_MTU;
  Cihaz_Adi = DI->Cihaz_Adi;
  ADC = DI->ADC;
  Added_With_IP = DI->Added_With_IP;
  Bound_IP = DI->Bound_IP;
  Web_Request = DI->Web_Request;
  Keep_Alive = DI->Keep_Alive;
  Device_Options = DI->Device_Options;
  SensorSignals.Assign(DI->SensorSignals);
  NTP = DI->NTP;
}

// Uses the current clock.
void TDeviceInfo::MAC_Uret(TBytes& AMAC) { MAC_Uret(AMAC, iZaman::Now()); }

void TDeviceInfo::MAC_Uret(TBytes& AMAC, TDateTime Now) {
  const int64_t ms = iZaman::DateTimeToMilliSecond(Now, true);
  // Overwrites whatever AMAC held, so the result is always three prefix bytes followed by three
  // time bytes.
  AMAC.assign(kVendorMACPrefix.begin(), kVendorMACPrefix.end());
  // Masking keeps 24 bits. For example, a low part of 0x123456 gives 0A-42-4C-12-34-56, so two
  // calls in the same millisecond give the same address.
  iBytes::AddBytes(AMAC, iBytes::Sayisal_Veri(ms & 0xFFFFFF, 3));
}

std::string Day_Code_Text(uint8_t Day_Code) {
  static const char* const kDays[] = {"Pazar", "Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi"};
  static const char* const kOrdinals[] = {"İlk ", "2. ", "3. ", "Son "};
  // Tens digit is the week day and units digit the ordinal. For example, 23 gives day 2 and
  // ordinal 3, i.e. "3. Salı".
  const int day = Day_Code / 10, ordinal = Day_Code % 10;
  // Day codes of 70 and up, or with a units digit of 0 or 5..9, return empty.
  if (day > 6 || ordinal < 1 || ordinal > 4) return "";
  return std::string(kOrdinals[ordinal - 1]) + kDays[day];
}

std::string MAC_Text(const TBytes& MAC) { return iBytes::ToStringHex(MAC, "-", 0); }

std::string IP_Text(const TBytes& IP) { return iBytes::ToOrdinal(IP, "."); }

}  // namespace belora::netconfig
