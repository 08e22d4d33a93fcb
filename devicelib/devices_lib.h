// The registry of configured controllers: their records, one command library to reach
// them, display texts of the record's enumerations, and the program-wide error handler.
#pragma once
#include <string>
#include <vector>

#include "devicelib/device_lib.h"
#include "platform/hooks.h"
#include "support/owning_list.h"

namespace belora {

class TDevicesLib {
 public:
  enum TDeviceType { dtNone, dtMifareTerminal, dtEMTerminal, dtBoardTerminal };
  enum TCardType { ctNone, ctMifare, ct26bit };
  enum TDeviceStatus { dsNone, dsConnected, dsNotConnected };

  struct TDeviceSocket {
    std::string Source;
    int64_t Port = 0;
    int64_t Device_Num = 0;
  };

  class TDeviceInfo {
   public:
    int64_t DB_Id = 0;
    bool Silindi = false;
    int64_t Device_Id = 0;
    TDeviceSocket Socket;
    std::string Device_Name;
    TDeviceType Device_Type = dtNone;
    std::string Version;
    std::string Serial_Num;
    TCardType Card_Type = ctNone;
    TDeviceStatus Device_Status = dsNone;
    int32_t Counter = 0;
    int32_t Toplam_Log = 0;
  };

  // Installs the program-wide handler of unhandled errors (replacing an earlier one).
  TDevicesLib();
  ~TDevicesLib();

  TOwningList<TDeviceInfo>& DeviceList() { return FDeviceList; }
  TADeviceLib& ADeviceLib() { return *FADeviceLib; }

  TDeviceStatus Cihaza_Baglan(TDeviceInfo& Cihaz);

  static std::string ConvertToDeviceType(int Device_Type);
  static TDeviceType ConvertToDeviceType(const std::string& Device_Type);
  static std::string ConvertToCardType(int Card_Type);
  static TCardType ConvertToCardType(const std::string& Card_Type);
  static std::string ConvertToDeviceStatus(int Device_Status);
  static TDeviceStatus ConvertToDeviceStatus(const std::string& Device_Status);
  static void LoadDeviceTypes(std::vector<std::string>& Items);
  static void LoadCardTypes(std::vector<std::string>& Items);

  // Drops an error nothing else caught; a periodic source that raised it is switched off.
  static void Unhandled_Exception(hooks::TPeriodicSource* Sender, std::exception_ptr E);

 private:
  std::unique_ptr<TADeviceLib> FADeviceLib;
  TOwningList<TDeviceInfo> FDeviceList;
};

}  // namespace belora
