// Records of the terminal settings, sensor and fee tariff commands.
#pragma once
#include <atomic>
#include <cstdint>

#include "support/owning_list.h"
#include "support/types.h"

namespace belora {

enum TDeviceDirection : uint8_t { ddNone, ddInPoint, ddOutPoint };

// Card numbers travel as 8 bytes; this one means "no card".
constexpr uint64_t kNoCard = 0x7FFFFFFFFFFFFFFFULL;

struct TSensorSettings {
  bool FAlarm_Sensoru_Aktif_Low = false;
  bool FKapi_Sensoru_Aktif_Low = false;
  bool FKapi_Acik_Kalinca_Alarm_Rolesini_Tetikle = false;
  bool FGecis_Yapilirken_Alarm_Sensoru_Sensoru_Devredisi = false;
  uint32_t FAlarm_Role_Suresi = 0;
  void Init() { *this = TSensorSettings{}; }
  TBytes ToBytes() const;
  // False unless Bytes is exactly one 8-byte record.
  bool FromBytes(const TBytes& Bytes);
};

// The sensor inputs of the last Read_Sensors, shared by the whole process as the device
// family's own software keeps them. Sensor_1 is bit 3 of the reply byte, Sensor_4 bit 0.
class TActiveSensors {
 public:
  static inline std::atomic<bool> Sensor_1{false};
  static inline std::atomic<bool> Sensor_2{false};
  static inline std::atomic<bool> Sensor_3{false};
  static inline std::atomic<bool> Sensor_4{false};
  static void Set(uint8_t Bits);
};

namespace TFeeTariffs {

class TFeeTariff {
 public:
  int32_t Fee = 0;
  int32_t Next_Fee = 0;
};

class TFeeTariffList : public TOwningList<TFeeTariff> {
 public:
  static constexpr int Capacity = 100;
  static constexpr int RecordSize = 8;
};

}  // namespace TFeeTariffs

}  // namespace belora
