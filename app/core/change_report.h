// What the windows' operations report to the journal: a change made to one controller.
#pragma once
#include <string>

#include "devicelib/devices_lib.h"
#include "platform/change_record.h"

namespace belora::app {

// "host:port", or "port@baud" for a serial line.
std::string Cihaz_Adresi(const std::string& Source, uint32_t Port);
void Degisikligi_Bildir(const std::string& Ad, const std::string& Source, uint32_t Port, const char* Islem,
                        bool Basarili, const std::string& Sonuc, const std::string& Ayrinti = "");
inline void Degisikligi_Bildir(const TDevicesLib::TDeviceInfo& Cihaz, const char* Islem, bool Basarili,
                               const std::string& Sonuc, const std::string& Ayrinti = "") {
  Degisikligi_Bildir(Cihaz.Device_Name, Cihaz.Socket.Source, uint32_t(Cihaz.Socket.Port), Islem, Basarili, Sonuc,
                     Ayrinti);
}

}  // namespace belora::app
