// Terminal settings, sensors, display, card and fee tariff commands of TADeviceLib.
#include "devicelib/card_codec.h"
#include "devicelib/device_lib.h"
#include "protocol/command_table.h"
#include "platform/codepage.h"
#include "support/ibytes.h"

namespace belora {
namespace {

TBytes Number(uint64_t value, uint8_t width) { return iBytes::Sayisal_Veri(int64_t(value), width); }

// Zero and any value with bit 63 set go out as kNoCard. For example, 0x8000000000000001 is sent as
// kNoCard.
uint64_t Card_To_Wire(uint64_t card) { return card == 0 || card >> 63 ? kNoCard : card; }
// Values at or above kNoCard read back as 0, so writing 0 and reading it returns 0.
uint64_t Card_From_Wire(uint64_t card) { return card >= kNoCard ? 0 : card; }

}  // namespace

// Only the low four bits are used. For example, 0x0A sets Sensor_1 and Sensor_3 and clears the
// other two.
void TActiveSensors::Set(uint8_t Bits) {
  Sensor_1 = (Bits & 0x08) != 0;
  Sensor_2 = (Bits & 0x04) != 0;
  Sensor_3 = (Bits & 0x02) != 0;
  Sensor_4 = (Bits & 0x01) != 0;
}

// Four one-byte flags followed by the 4-byte relay time make the 8 bytes that FromBytes requires.
TBytes TSensorSettings::ToBytes() const {
  TBytes out{uint8_t(FAlarm_Sensoru_Aktif_Low), uint8_t(FKapi_Sensoru_Aktif_Low),
             uint8_t(FKapi_Acik_Kalinca_Alarm_Rolesini_Tetikle),
             uint8_t(FGecis_Yapilirken_Alarm_Sensoru_Sensoru_Devredisi)};
  iBytes::AddBytes(out, Number(FAlarm_Role_Suresi, 4));
  return out;
}

// On a wrong size, nothing is assigned and the fields keep their previous values.
bool TSensorSettings::FromBytes(const TBytes& Bytes) {
  if (Bytes.size() != 8) return false;
  FAlarm_Sensoru_Aktif_Low = Bytes[0] != 0;
  FKapi_Sensoru_Aktif_Low = Bytes[1] != 0;
  FKapi_Acik_Kalinca_Alarm_Rolesini_Tetikle = Bytes[2] != 0;
  FGecis_Yapilirken_Alarm_Sensoru_Sensoru_Devredisi = Bytes[3] != 0;
  FAlarm_Role_Suresi = uint32_t(iBytes::Veri_Sayisal(Bytes, 4, 4));
  return true;
}

// Every setting is a read and a write of one big-endian value of a fixed width.
#define BELORA_SETTING(Name, Type, Width, ReadCmd, WriteCmd, ToWire, FromWire)                                \
  bool TADeviceLib::Read_##Name(const std::string& Source, uint32_t Port, uint32_t Device_Num, Type& Value) { \
    uint64_t v = 0;                                                                                           \
    const bool ok = Read_Number(Source, Port, Device_Num, ReadCmd, Width, false, v);                          \
    Value = ok ? Type(FromWire(v)) : Type{};                                                                  \
    return ok;                                                                                                \
  }                                                                                                           \
  bool TADeviceLib::Write_##Name(const std::string& Source, uint32_t Port, uint32_t Device_Num, Type Value) { \
    return Komut(Source, Port, Device_Num, WriteCmd, Number(ToWire(uint64_t(Value)), Width), false);          \
  }

// Passes the value through unchanged, for numbers and enums.
#define BELORA_AS_IS(v) (v)
// Any nonzero reply byte reads as true; on writes a bool goes out as 0 or 1.
#define BELORA_FLAG(v) ((v) != 0)

// Each line generates a Read_ and Write_ pair. A failed read sets Value to Type{}, meaning false,
// zero or the first enumerator. The card pairs map 0 to kNoCard on the way out and back to 0 on
// the way in.
BELORA_SETTING(Buzzer_Signal, bool, 1, cmdReadBuzzer, cmdWriteBuzzer, BELORA_AS_IS, BELORA_FLAG)
BELORA_SETTING(Unauthorized_Signal, bool, 1, cmdReadUnauthorized, cmdWriteUnauthorized, BELORA_AS_IS, BELORA_FLAG)
BELORA_SETTING(Menu_Input_Method, TMenuInputMethod, 1, cmdReadMenuInput, cmdWriteMenuInput, BELORA_AS_IS, BELORA_AS_IS)
BELORA_SETTING(Device_Password, uint16_t, 2, cmdReadPassword, cmdWritePassword, BELORA_AS_IS, BELORA_AS_IS)
BELORA_SETTING(Baudrate, uint32_t, 4, cmdReadBaudrate, cmdWriteBaudrate, BELORA_AS_IS, BELORA_AS_IS)
BELORA_SETTING(Work_Mode, TWorkMode, 1, cmdReadWorkMode, cmdWriteWorkMode, BELORA_AS_IS, BELORA_AS_IS)
BELORA_SETTING(Presentation_Card, uint64_t, 8, cmdReadPresentationCard, cmdWritePresentationCard, Card_To_Wire,
               Card_From_Wire)
BELORA_SETTING(Deleting_Card, uint64_t, 8, cmdReadDeletingCard, cmdWriteDeletingCard, Card_To_Wire, Card_From_Wire)
BELORA_SETTING(Manual_Access, bool, 1, cmdReadManualAccess, cmdWriteManualAccess, BELORA_AS_IS, BELORA_FLAG)
BELORA_SETTING(Common_Working, bool, 1, cmdReadCommonWorking, cmdWriteCommonWorking, BELORA_AS_IS, BELORA_FLAG)
BELORA_SETTING(Access_Checking_Mode, bool, 1, cmdReadAccessChecking, cmdWriteAccessChecking, BELORA_AS_IS, BELORA_FLAG)
BELORA_SETTING(Currency_Credit_Mode, bool, 1, cmdReadCurrencyCredit, cmdWriteCurrencyCredit, BELORA_AS_IS, BELORA_FLAG)
BELORA_SETTING(TimeSync_Mode, bool, 1, cmdReadTimeSync, cmdWriteTimeSync, BELORA_AS_IS, BELORA_FLAG)
BELORA_SETTING(MinCredit_Mode, bool, 1, cmdReadMinCredit, cmdWriteMinCredit, BELORA_AS_IS, BELORA_FLAG)
BELORA_SETTING(Device_Direction, TDeviceDirection, 1, cmdReadDirection, cmdWriteDirection, BELORA_AS_IS, BELORA_AS_IS)
BELORA_SETTING(Sensor_Tariff_Selection_Mode, bool, 1, cmdReadSensorTariff, cmdWriteSensorTariff, BELORA_AS_IS,
               BELORA_FLAG)
BELORA_SETTING(Forbidden_List_Mode, bool, 1, cmdReadForbiddenList, cmdWriteForbiddenList, BELORA_AS_IS, BELORA_FLAG)
BELORA_SETTING(Grup_Id, uint32_t, 4, cmdReadGrupId, cmdWriteGrupId, BELORA_AS_IS, BELORA_AS_IS)
BELORA_SETTING(Credit_Decrease, uint32_t, 4, cmdReadCreditDecrease, cmdWriteCreditDecrease, BELORA_AS_IS, BELORA_AS_IS)

#undef BELORA_SETTING
#undef BELORA_AS_IS
#undef BELORA_FLAG

bool TADeviceLib::Manufacture_Settings(const std::string& Source, uint32_t Port, uint32_t Device_Num) {
  return Komut(Source, Port, Device_Num, cmdManufactureSettings, {}, false);
}

bool TADeviceLib::Write_LCD(const std::string& Source, uint32_t Port, uint32_t Device_Num, int X, int Y,
                            const std::string& Msg, bool Clear, uint8_t MsgSecondsTime) {
  // The message is converted to the ANSI code page before packing, and Clear is sent as a 0 or 1
  // byte.
  return Komut(Source, Port, Device_Num, cmdWriteLcd,
               LCD_Payload(X, Y, codepage::To_Ansi(Msg), 0, uint8_t(Clear), MsgSecondsTime), false);
}

bool TADeviceLib::Read_Sensors(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                               TActiveSensors& Active_Sensors) {
  // The sensor flags are process-wide statics, so this clears them for every reader before the
  // exchange. A failed read leaves all four false.
  Active_Sensors.Set(0);
  if (!Komut(Source, Port, Device_Num, cmdReadSensors, {}, true)) return false;
  // Only the first reply byte carries sensor bits.
  Active_Sensors.Set(ResponseData()[0]);
  return true;
}

bool TADeviceLib::Read_Sensor_Settings(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                       TSensorSettings& Sensor_Settings) {
  // Resets to defaults first, so a failed exchange or a reply that is not 8 bytes leaves default
  // settings.
  Sensor_Settings.Init();
  if (!Komut(Source, Port, Device_Num, cmdReadSensorSettings, {}, true)) return false;
  // When the reply is not exactly 8 bytes, the result is whatever Unusable_Reply returns.
  return Sensor_Settings.FromBytes(ResponseData()) || Unusable_Reply();
}

bool TADeviceLib::Write_Sensor_Settings(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                        const TSensorSettings& Sensor_Settings) {
  return Komut(Source, Port, Device_Num, cmdWriteSensorSettings, Sensor_Settings.ToBytes(), false);
}

bool TADeviceLib::Read_Card_Block(const std::string& Source, uint32_t Port, uint32_t Device_Num, const TBytes& Key,
                                  uint8_t Block_Num, TBytes& Block_Data) {
  // Cleared first so a failed exchange leaves no stale data.
  Block_Data.clear();
  if (!Komut(Source, Port, Device_Num, cmdReadCardBlock, card_codec::Block_Request(Key, Block_Num), true)) return false;
  Block_Data = card_codec::Read_Block(ResponseData());
  return true;
}

bool TADeviceLib::Write_Card_Block(const std::string& Source, uint32_t Port, uint32_t Device_Num, const TBytes& Key,
                                   uint8_t Block_Num, const TBytes& Block_Data) {
  return Komut(Source, Port, Device_Num, cmdWriteCardBlock, card_codec::Block_Write(Key, Block_Num, Block_Data),
               false);
}

bool TADeviceLib::Read_Default_Key(const std::string& Source, uint32_t Port, uint32_t Device_Num, TBytes& Key) {
  // Key is both input and output. The caller's bytes are copied because Key is cleared before the
  // request is sent; on success Key then holds the key decoded from the reply.
  const TBytes sent = Key;
  Key.clear();
  if (!Komut(Source, Port, Device_Num, cmdReadDefaultKey, sent, true)) return false;
  return card_codec::Read_Key(ResponseData(), Key) || Unusable_Reply();
}

bool TADeviceLib::Write_Default_Key(const std::string& Source, uint32_t Port, uint32_t Device_Num, const TBytes& Key) {
  return Komut(Source, Port, Device_Num, cmdWriteDefaultKey, Key, false);
}

bool TADeviceLib::Dec_Credit(const std::string& Source, uint32_t Port, uint32_t Device_Num, const TBytes& Key,
                             uint32_t Credit, uint64_t& Card_Num, uint32_t& Remaining_Credit) {
  // Outputs are zeroed so a failure never leaves values from an earlier call.
  Card_Num = 0;
  Remaining_Credit = 0;
  if (!Komut(Source, Port, Device_Num, cmdDecCredit, card_codec::Dec_Credit(Key, Credit), true)) return false;
  return card_codec::Read_Dec_Credit(ResponseData(), Card_Num, Remaining_Credit) || Unusable_Reply();
}

bool TADeviceLib::Read_Card_Id(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint64_t& Card_Id,
                               uint8_t& Facility, uint32_t& Card_Num) {
  Card_Id = 0;
  Facility = 0;
  Card_Num = 0;
  if (!Komut(Source, Port, Device_Num, cmdReadCardId, {}, true)) return false;
  return card_codec::Read_Card_Id(ResponseData(), Card_Id, Facility, Card_Num) || Unusable_Reply();
}

bool TADeviceLib::Erase_FeeTariffs(const std::string& Source, uint32_t Port, uint32_t Device_Num) {
  // Erasing the tariff table gets twice the normal time-out.
  return Komut_Sure(Source, Port, Device_Num, cmdEraseFeeTariffs, {}, 2 * TimeOut());
}

bool TADeviceLib::Write_FeeTariffs(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                   const TFeeTariffs::TFeeTariffList& FeeTariffs) {
  // The device's tariffs are erased before any write. An empty list leaves the table empty and
  // succeeds, while a failed write after the erase leaves it empty and fails.
  if (!Erase_FeeTariffs(Source, Port, Device_Num)) return false;
  if (FeeTariffs.Count() == 0) return true;
  return Komut_Sure(Source, Port, Device_Num, cmdWriteFeeTariffs, card_codec::Fee_Tariffs(FeeTariffs), 2 * TimeOut());
}

bool TADeviceLib::Read_FeeTariffs(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                  TFeeTariffs::TFeeTariffList& FeeTariffs) {
  FeeTariffs.Clear();
  // Decoding of the tariff reply is not checked; any successful exchange returns true.
  if (!Komut(Source, Port, Device_Num, cmdReadFeeTariffs, {}, false)) return false;
  card_codec::Read_Fee_Tariffs(ResponseData(), FeeTariffs);
  return true;
}

}  // namespace belora
