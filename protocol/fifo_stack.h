// Byte buffer with a read position and 4-byte length-prefixed items; schedule files
// and the packed week are built and parsed with it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/bytes.h"
#include "protocol/fifo_buffer.h"

namespace belora {

class TFIFOStack : public TFIFOBuffer<uint32_t> {
 public:
  using TFIFOBuffer::TFIFOBuffer;

  // A non-zero position at or past the end lands on the last byte.
  void Seek(uint32_t APos);

  // Raw writers, no length prefix. Len 0 writes all of Value; Max_Len 0 means no cut.
  void Write_Bytes(const TBytes& Value, uint32_t Len = 0);
  void Write_Buffer(const TBytes& Buffer, uint32_t Max_Len = 0);
  void Write_String(const std::string& Value, uint32_t Max_Len = 0);
  void Write_UInt64(uint64_t Value);
  void Write_UInt32(uint32_t Value);
  void Write_UInt16(uint16_t Value);
  void Write_UInt8(uint8_t Value);
  void Write_Bool(bool Value);

  // Clamps Len to the bytes left after Pos and to Max_Len (when not 0);
  // false with Len 0 when nothing is left.
  bool Set_Len(uint32_t& Len, uint32_t Max_Len = 0) const;
  // Reads a 4-byte length; false with Len 0 when fewer than 4 bytes are left.
  bool Read_Len(uint32_t& Len);

  // Raw readers; a short read still consumes what was left.
  uint32_t Read_Bytes(TBytes& Bytes, uint32_t Len);
  std::string Read_String(uint32_t Len, const std::string& Default_Value = "");
  uint64_t Read_UInt64(uint64_t Default_Value = 0);
  uint32_t Read_UInt32(uint32_t Default_Value = 0);
  uint16_t Read_UInt16(uint16_t Default_Value = 0);
  uint8_t Read_UInt8(uint8_t Default_Value = 0);
  bool Read_Bool(bool Default_Value = false);

  // Items: 4-byte big-endian length, then the bytes.
  void Push(const TBytes& Value);
  void Push_String(const std::string& Value, uint32_t Max_Len = 0);
  void Push_UInt64(uint64_t Value);
  void Push_UInt32(uint32_t Value);
  void Push_UInt16(uint16_t Value);
  void Push_UInt8(uint8_t Value);
  void Push_Bool(bool Value);
  void Push_Float64(double Value);

  // A Max_Len below the item's length leaves the rest of the item unread.
  uint32_t Pop(TBytes& Bytes, uint32_t Max_Len = 0);
  std::string Pop_String(const std::string& Default_Value = "");
  uint64_t Pop_UInt64(uint64_t Default_Value = 0);
  uint32_t Pop_UInt32(uint32_t Default_Value = 0);
  uint16_t Pop_UInt16(uint16_t Default_Value = 0);
  uint8_t Pop_UInt8(uint8_t Default_Value = 0);
  bool Pop_Bool(bool Default_Value = false);
  double Pop_Float64(double Default_Value = 0.0);

 private:
  uint64_t Read_Number(uint8_t Len, uint64_t Default_Value);
  uint64_t Pop_Number(uint8_t Len, uint64_t Default_Value);

};

}  // namespace belora
