/*
 * Gives each controller record its connection status through the command library and converts the
 * record's device type, card type and status enumerations to and from display texts. Each text
 * table is indexed by enumeration value. Text_Of and Value_Of fall back to the none value's empty
 * text or to 0. The constructor installs the program-wide error handler before it creates the
 * command library.
 */
#include "devicelib/devices_lib.h"

#include "platform/hooks.h"
#include "support/istr.h"

namespace belora {
namespace {

// Entry 0 is the none value, so every table's index equals its enumeration value.
const char* const kDeviceTypes[] = {"", "Mifare Terminal", "EM Terminal", "Pano Terminal"};
const char* const kCardTypes[] = {"", "Mifare Kart", "Proximity 26bit"};
const char* const kDeviceStatuses[] = {"", "Bağlantı Kuruldu", "Bağlantı Kurulamadı"};

template <size_t N>
std::string Text_Of(const char* const (&texts)[N], int value) {
  // Zero, negative and too-large values give the empty text; for example, 4 gives "".
  return value > 0 && value < int(N) ? texts[value] : "";
}

// Blanks and control characters are removed on both sides, then texts compare exactly.
template <size_t N>
int Value_Of(const char* const (&texts)[N], const std::string& text) {
  const std::string wanted = iStr::Bosluk_At(text);
  for (size_t i = 0; i < N; ++i)
    if (iStr::Bosluk_At(texts[i]) == wanted) return int(i);
  // A text matching no entry gives 0, the none value.
  return 0;
}

}  // namespace

TDevicesLib::TDevicesLib() {
  hooks::Set_Unhandled_Error_Handler(&TDevicesLib::Unhandled_Exception);
  FADeviceLib = std::make_unique<TADeviceLib>();
}

TDevicesLib::~TDevicesLib() = default;

TDevicesLib::TDeviceStatus TDevicesLib::Cihaza_Baglan(TDeviceInfo& Cihaz) {
  switch (Cihaz.Device_Type) {
    case dtMifareTerminal:
    case dtEMTerminal:
      // Only Mifare and EM terminals are probed. The status follows the result of Device_Control.
      Cihaz.Device_Status = FADeviceLib->Device_Control(Cihaz.Socket.Source, uint32_t(Cihaz.Socket.Port),
                                                        uint32_t(Cihaz.Socket.Device_Num), -1)
                                ? dsConnected
                                : dsNotConnected;
      break;
    // A board terminal is not contacted and keeps the status it already had.
    case dtBoardTerminal:
      break;
    default:
      Cihaz.Device_Status = dsNone;
  }
  return Cihaz.Device_Status;
}

std::string TDevicesLib::ConvertToDeviceType(int Device_Type) { return Text_Of(kDeviceTypes, Device_Type); }
TDevicesLib::TDeviceType TDevicesLib::ConvertToDeviceType(const std::string& Device_Type) {
  return TDeviceType(Value_Of(kDeviceTypes, Device_Type));
}
std::string TDevicesLib::ConvertToCardType(int Card_Type) { return Text_Of(kCardTypes, Card_Type); }
TDevicesLib::TCardType TDevicesLib::ConvertToCardType(const std::string& Card_Type) {
  return TCardType(Value_Of(kCardTypes, Card_Type));
}
std::string TDevicesLib::ConvertToDeviceStatus(int Device_Status) {
  return Text_Of(kDeviceStatuses, Device_Status);
}
TDevicesLib::TDeviceStatus TDevicesLib::ConvertToDeviceStatus(const std::string& Device_Status) {
  return TDeviceStatus(Value_Of(kDeviceStatuses, Device_Status));
}

void TDevicesLib::LoadDeviceTypes(std::vector<std::string>& Items) {
  // Index 0 gets a label instead of the empty text, so list position still equals enumeration
  // value.
  Items.push_back("Bilinmiyor");
  for (int i = 1; i <= 3; ++i) Items.push_back(kDeviceTypes[i]);
}

void TDevicesLib::LoadCardTypes(std::vector<std::string>& Items) {
  // There is no entry for ctNone, so position i holds card type i+1.
  Items.push_back(kCardTypes[1]);
  Items.push_back(kCardTypes[2]);
}

void TDevicesLib::Unhandled_Exception(hooks::TPeriodicSource* Sender, std::exception_ptr) {
  try {
    // Any error raised while stopping the source is swallowed, so this handler never throws.
    if (Sender) Sender->Stop_After_Error();
  } catch (...) {
  }
}

}  // namespace belora
