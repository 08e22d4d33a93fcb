// The network modules' model catalogue: one-byte model codes, their display names and
// the capability sets the settings packet and the settings window ask about.
#pragma once
#include <cstdint>
#include <string>

namespace belora::netconfig {

// Stored in one byte; every code 0..255 may arrive from a module, only 0..161 are models.
enum TDeviceModel : uint8_t {
  dmNone = 0,
  dmAccessDevice = 12,
  dmPanel = 13,
  dmBellController = 14,
  dmEnergyMeter = 15,
  dmCarParkCounter = 16,
  dmMelodyPlayer = 17,
  dmRelayCard = 18,
  dmPanel2 = 19,
  dmLastModel = 161,
};

class TDeviceModelsManagement {
 public:
  // "None" for code 0; empty for code 117 and for codes above 161.
  static std::string Get_Device_Model_Name(TDeviceModel Device_Model);
  static bool Is_GLCD_Device(TDeviceModel Device_Model);
  static bool Is_Access_Device(TDeviceModel Device_Model);
  static bool Is_Panel_Device(TDeviceModel Device_Model);
  static bool Is_Relay_Card_Device(TDeviceModel Device_Model);
  static bool Is_Sound_Device(TDeviceModel Device_Model);
  static bool Is_Ethernet_Device(TDeviceModel Device_Model);
  static bool Is_TFT_Device(TDeviceModel Device_Model);
};

}  // namespace belora::netconfig
