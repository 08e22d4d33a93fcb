// Identity records the library reads from a device: the id record and the settings
// summary, and the reader of the summary's length-prefixed items.
#pragma once
#include <cstdint>
#include <string>

#include "support/types.h"

namespace belora {

enum TWorkMode { awmNone, awmOffline, awmOnline, awmOnOffline, awmStandalone, awmPdks, awmPdksRelay };
enum TMenuInputMethod { amimNone, amimPassword, amimCard, amimCardAndPassword };

namespace devicelib {
enum TDeviceModel : uint8_t { dmNone, dmNormal, dmCredit };
}

struct TReadDeviceIdRec {
  uint32_t Device_Id = 0;
  uint32_t Device_Version = 0;
  uint32_t Adding_User_Count = 0;
  uint32_t User_Size = 0;
  uint32_t SizeOf_TUser = 0;
  uint32_t Log_Size = 0;
  devicelib::TDeviceModel Device_Model = devicelib::dmNone;
};

class TFindDeviceInfo {
 public:
  std::string FKaynak;
  uint32_t FPort_No = 0;
  uint32_t FDevice_Num = 0;
  std::string FTerminal_Adi;
  std::string FTerminal_Tipi;
  std::string FTerminal_Versionu;
  std::string FTerminal_Seri_No;
  uint32_t FBaudrate = 0;
  TWorkMode FCalisma_Modu = awmNone;
  bool FSinyal = false;
  bool FYetkisiz_Sinyali = false;
  uint64_t FTanitim_Karti = 0;
  uint64_t FSilme_Karti = 0;
  bool FRole_1 = false;
  bool FRole_2 = false;
  double FRole_Suresi = 0;
  bool FManual_Gecis = false;
  bool FOrtak_Calisma = false;
  bool FGecis_Denetleme_Modu = false;
  uint32_t FSifre = 0;
  TMenuInputMethod FMenuye_Giris_Sekli = amimNone;
};

// Reads the items of a settings summary into a TFindDeviceInfo, one after another.
class TExtractDeviceInfo {
 public:
  TExtractDeviceInfo(const TBytes& Buf, TFindDeviceInfo& FDI) : FFDI(FDI), FBuf(Buf) {}
  // False when reading failed; the fields read so far keep their values.
  bool Extract();
  // Device texts: code page decoded, cut at the first zero byte, trimmed.
  static std::string Device_Text(const TBytes& Bytes);

 private:
  void Next_Item();  // the next length-prefixed item into FVeri
  uint64_t Number(size_t Width) const;
  bool Flag() const { return !FVeri.empty() && FVeri[0] != 0; }

  int64_t FPoz = 0;
  int64_t FMiktar = 0;
  TFindDeviceInfo& FFDI;
  TBytes FVeri;
  const TBytes& FBuf;
};

}  // namespace belora
