/*
 * Resets a record's settings to one fixed profile and gives it the caller's name, leaving
 * identity, MAC, model and generation as they were. Two settings depend on the model: panels get a
 * slower serial line, and Ethernet converters that are not relay cards get an empty NTP server.
 * Every other value is the same for all models.
 */
#include "netconfig/default_profile.h"

namespace belora::netconfig {

void Apply_Default_Profile(TDeviceInfo& D, const std::string& Name) {
  const bool panel = TDeviceModelsManagement::Is_Panel_Device(D.Device_Model);
  // Panels run at 9600 baud and every other model at 230400. Both use 8 data bits, no parity, one
  // stop bit and no break signal.
  D.UART = {panel ? 9600 : 230400, 8, prtyNone, stopbits1, false};
  D.Flow_Control = {dcDTRDisable, false, false, rcRTSEnable, false};
  D.Calisma_Protokolu = cpTCP;
  D.Calisma_Modu = cmServer;
  D.Device_IP = {192, 168, 1, 14};
  D.Subnet_Mask = {255, 255, 255, 0};
  D.Gateway_IP = {192, 168, 1, 1};
  D.DNS_IP = {TBytes{192, 168, 1, 1}, TBytes{0, 0, 0, 0}};
  D.Listen_Port = 5000;
  D.Sunucu_Portu = 0;
  D.Sunucu_IP = {0, 0, 0, 0};
  D.Opsiyonlar = {};
  D.Kapanma_Durumu = {0, 0, true};
  D.DHCP_Enable = false;
  D.Kati_TCP_Kurallari = false;
  D.TCP_Client_Veriler_Bitince_Baglantiyi_Kapat = false;
  D.TCP_Client_Veri_Bitti_Kapat_Suresi = 0;
  D.Web_Request = false;
  D.Keep_Alive = false;
  D.Host_Name.clear();
  D.Script_Name.clear();
  D.TimeOut = 3;
  D.Method = mPost;
  D.TCP_MTU = 1365;
  D.Cihaz_Adi = Name;
  // Ethernet converters that are not relay cards have no clock to set.
  if (TDeviceModelsManagement::Is_Ethernet_Device(D.Device_Model) &&
      !TDeviceModelsManagement::Is_Relay_Card_Device(D.Device_Model)) {
    D.NTP.Server_Name.clear();
    D.NTP.Server_IP = {0, 0, 0, 0};
  } else {
    D.NTP.Server_Name = kDefaultNTPServer;
    // Copies the four bytes of the constant address into the vector.
    D.NTP.Server_IP.assign(std::begin(kDefaultNTPServerIP), std::end(kDefaultNTPServerIP));
  }
  D.NTP.Server_Port = 123;
  // 10800 seconds is three hours east of UTC.
  D.NTP.Regional_Time_Difference = 10800;
  D.NTP.RequestTime = 60;
  D.NTP.Sunucu_MAC = TBytes(6, 0);
  // Daylight saving is off by default. Begin is month 3, day code 4 (day 0, ordinal 4, which is
  // "Son Pazar") at 3.0/24 of a day, i.e. 03:00. End is month 10, last Sunday, at 04:00.
  D.NTP.Daylight_Saving_Time = {false, {3, 4, 3.0 / 24}, {10, 4, 4.0 / 24}};
}

}  // namespace belora::netconfig
