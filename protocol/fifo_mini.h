// Byte buffer with a read position and 2-byte length-prefixed items; the settings
// packet of the network modules is built and parsed with it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/bytes.h"
#include "protocol/fifo_buffer.h"

namespace belora {

class TFIFOMini : public TFIFOBuffer<int32_t> {
 public:
  using TFIFOBuffer::TFIFOBuffer;

  void Set_Pos(int32_t APos) { FPos = APos; }

  // Raw writers, no length prefix. Len <= 0 writes all of Value.
  void Write_Bytes(const TBytes& Value, int32_t Len = 0);
  void Set_Bytes(const TBytes& Value, int32_t Max_Len = 0);
  void Set_String(const std::string& Value, int32_t Max_Len = 0);
  void Set_UInt64(uint64_t Value);
  void Set_UInt32(uint32_t Value);
  void Set_UInt16(uint16_t Value);
  void Set_UInt8(uint8_t Value);
  void Set_Bool(bool Value);

  // Raw readers; a short read still consumes what was left.
  int32_t Read_Bytes(TBytes& Bytes, int32_t Len);
  std::string Get_String(int32_t Len, const std::string& Default_Value = "");
  uint64_t Get_UInt64(uint64_t Default_Value = 0);
  uint32_t Get_UInt32(uint32_t Default_Value = 0);
  uint16_t Get_UInt16(uint16_t Default_Value = 0);
  uint8_t Get_UInt8(uint8_t Default_Value = 0);
  bool Get_Bool(bool Default_Value = false);

  // Items: 2-byte big-endian length, then the bytes.
  void Push(const TBytes& Value);
  void Push_String(const std::string& Value, int32_t Max_Len = 0);
  void Push_UInt64(uint64_t Value);
  void Push_UInt32(uint32_t Value);
  void Push_UInt16(uint16_t Value);
  void Push_UInt8(uint8_t Value);
  void Push_Bool(bool Value);
  void Push_Float64(double Value);

  int32_t Pop(TBytes& Bytes);
  std::string Pop_String(const std::string& Default_Value = "");
  uint64_t Pop_UInt64(uint64_t Default_Value = 0);
  uint32_t Pop_UInt32(uint32_t Default_Value = 0);
  uint16_t Pop_UInt16(uint16_t Default_Value = 0);
  uint8_t Pop_UInt8(uint8_t Default_Value = 0);
  bool Pop_Bool(bool Default_Value = false);
  double Pop_Float64(double Default_Value = 0.0);

 private:
  int64_t Left() const;
  uint64_t Get_Number(uint8_t Len, uint64_t Default_Value);
  uint64_t Pop_Number(uint8_t Len, uint64_t Default_Value);

};

}  // namespace belora
