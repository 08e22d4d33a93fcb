/*
 * Parses a device's settings summary into the fields of a TFindDeviceInfo in a fixed order. The
 * summary is a run of items, each a length byte followed by that many data bytes. Extract calls
 * Next_Item once per field, 18 times, and converts the current item into text, a number or a flag.
 * The order of calls must therefore match the order of the items in the reply.
 */
#include "devicelib/device_info.h"

#include <algorithm>

#include "platform/codepage.h"
#include "support/ibytes.h"
#include "support/istr.h"

namespace belora {

std::string TExtractDeviceInfo::Device_Text(const TBytes& Bytes) {
  const auto end = std::find(Bytes.begin(), Bytes.end(), uint8_t(0));
  return iStr::Trim(codepage::From_Ansi(TBytes(Bytes.begin(), end)));
}

void TExtractDeviceInfo::Next_Item() {
  // Past the end an item is empty; an item promising more than is left is padded with zeros.
  FMiktar = FPoz < int64_t(FBuf.size()) ? FBuf[size_t(FPoz)] : 0;
  FVeri = iBytes::GetBytes(FBuf, FPoz + 1, FMiktar);
  if (FMiktar == 0) FVeri.clear();
  FVeri.resize(size_t(FMiktar), 0);
  FPoz += 1 + FMiktar;
}

uint64_t TExtractDeviceInfo::Number(size_t Width) const {
  // A field shorter than its width is read as far as it goes.
  const size_t n = std::min(Width, FVeri.size());
  // Reads at most Width leading bytes of the item; an empty item gives 0.
  return n == 0 ? 0 : iBytes::Veri_Sayisal(FVeri, 0, uint8_t(n));
}

bool TExtractDeviceInfo::Extract() {
  try {
    Next_Item();
    FFDI.FTerminal_Adi = Device_Text(FVeri);
    Next_Item();
    FFDI.FTerminal_Tipi = Device_Text(FVeri);
    Next_Item();
    FFDI.FTerminal_Versionu = Device_Text(FVeri);
    Next_Item();
    FFDI.FTerminal_Seri_No = Device_Text(FVeri);
    Next_Item();
    FFDI.FBaudrate = uint32_t(Number(4));
    Next_Item();
    FFDI.FCalisma_Modu = TWorkMode(Number(1));
    Next_Item();
    FFDI.FSinyal = Flag();
    Next_Item();
    FFDI.FMenuye_Giris_Sekli = TMenuInputMethod(Number(1));
    Next_Item();
    FFDI.FSifre = uint32_t(Number(2));
    auto card = [this] {
      const uint64_t v = Number(8);
      // Values from 0x7FFFFFFFFFFFFFFF up are read as no card (0).
      return v >= 0x7FFFFFFFFFFFFFFFULL ? 0 : v;
    };
    Next_Item();
    FFDI.FTanitim_Karti = card();
    Next_Item();
    FFDI.FSilme_Karti = card();
    Next_Item();
    FFDI.FRole_1 = Flag();
    Next_Item();
    FFDI.FRole_2 = Flag();
    Next_Item();
    FFDI.FRole_Suresi = double(Number(1)) / 10.0;
    Next_Item();
    FFDI.FManual_Gecis = Flag();
    Next_Item();
    FFDI.FOrtak_Calisma = Flag();
    Next_Item();
    FFDI.FYetkisiz_Sinyali = Flag();
    Next_Item();
    FFDI.FGecis_Denetleme_Modu = Flag();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace belora
