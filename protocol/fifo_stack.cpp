/*
 * Keeps a byte buffer with a read position FPos: writers always append at the end, while readers
 * and pops consume from FPos forward, so a buffer is filled and then read back in the same order.
 * The Write_* methods put raw bytes with no framing, and the Push_* methods put a 4-byte length
 * followed by the bytes. A reader must use the matching Read_* or Pop_* method for each item, or
 * the position drifts into the wrong bytes. Every read goes through Set_Len, which clamps the
 * request to what is left, and the numeric readers fall back to their default when fewer bytes
 * than the width remain.
 */
#include "protocol/fifo_stack.h"

#include <algorithm>
#include <bit>

#include "platform/codepage.h"
#include "support/ibytes.h"

namespace belora {

// Example: with 10 bytes, Seek(25) lands on 9, while Seek(0) is taken as it is.
void TFIFOStack::Seek(uint32_t APos) {
  // On an empty buffer "the last byte" would wrap round; 0 is the only sane place.
  if (APos != 0 && APos >= Size()) APos = Size() > 0 ? Size() - 1 : 0;
  FPos = APos;
}

void TFIFOStack::Write_Bytes(const TBytes& Value, uint32_t Len) {
  size_t n = Value.size();
  // When Len is 0, or not below the size of Value, all of Value is written; Len 3 on 5 bytes
  // writes the first 3.
  if (Len != 0 && Len < n) n = Len;
  FBuffer->insert(FBuffer->end(), Value.begin(), Value.begin() + n);
}

void TFIFOStack::Write_Buffer(const TBytes& Buffer, uint32_t Max_Len) { Write_Bytes(Buffer, Max_Len); }

void TFIFOStack::Write_String(const std::string& Value, uint32_t Max_Len) {
  Write_Bytes(Ansi_Cut(Value, Max_Len));
}

void TFIFOStack::Write_UInt64(uint64_t Value) { Write_Bytes(iBytes::Sayisal_Veri(static_cast<int64_t>(Value), 8)); }
void TFIFOStack::Write_UInt32(uint32_t Value) { Write_Bytes(iBytes::Sayisal_Veri(Value, 4)); }
void TFIFOStack::Write_UInt16(uint16_t Value) { Write_Bytes(iBytes::Sayisal_Veri(Value, 2)); }
void TFIFOStack::Write_UInt8(uint8_t Value) { FBuffer->push_back(Value); }
void TFIFOStack::Write_Bool(bool Value) { FBuffer->push_back(Value ? 1 : 0); }

bool TFIFOStack::Set_Len(uint32_t& Len, uint32_t Max_Len) const {
  if (FPos >= Size()) {
    Len = 0;
    return false;
  }
  // Size() - FPos cannot underflow here, because the test above has already returned when FPos is
  // at or past the end.
  Len = std::min(Len, Size() - FPos);
  if (Max_Len != 0) Len = std::min(Len, Max_Len);
  return true;
}

bool TFIFOStack::Read_Len(uint32_t& Len) {
  if (FPos >= Size() || Size() - FPos < 4) {
    Len = 0;
    return false;
  }
  Len = static_cast<uint32_t>(iBytes::Veri_Sayisal(*FBuffer, FPos, 4));
  FPos += 4;
  return true;
}

uint32_t TFIFOStack::Read_Bytes(TBytes& Bytes, uint32_t Len) {
  // A Len of 0 reads nothing, returns 0 and leaves FPos where it is, just as an exhausted buffer
  // does.
  if (!Set_Len(Len) || Len == 0) return 0;
  auto from = FBuffer->begin() + FPos;
  Bytes.insert(Bytes.end(), from, from + Len);
  FPos += Len;
  return Len;
}

std::string TFIFOStack::Read_String(uint32_t Len, const std::string& Default_Value) {
  TBytes b;
  if (Read_Bytes(b, Len) == 0) return Default_Value;
  return codepage::From_Ansi(b);
}

uint64_t TFIFOStack::Read_Number(uint8_t Len, uint64_t Default_Value) {
  TBytes b;
  // A short read still moves FPos past the remaining bytes, but the partial value is dropped for
  // the default: with 3 bytes left, Read_UInt32 leaves FPos at the end and returns Default_Value.
  if (Read_Bytes(b, Len) != Len) return Default_Value;
  return iBytes::Veri_Sayisal(b, 0, Len);
}

uint64_t TFIFOStack::Read_UInt64(uint64_t Default_Value) { return Read_Number(8, Default_Value); }
uint32_t TFIFOStack::Read_UInt32(uint32_t Default_Value) { return static_cast<uint32_t>(Read_Number(4, Default_Value)); }
uint16_t TFIFOStack::Read_UInt16(uint16_t Default_Value) { return static_cast<uint16_t>(Read_Number(2, Default_Value)); }
uint8_t TFIFOStack::Read_UInt8(uint8_t Default_Value) { return static_cast<uint8_t>(Read_Number(1, Default_Value)); }
bool TFIFOStack::Read_Bool(bool Default_Value) { return Read_Number(1, Default_Value ? 1 : 0) != 0; }

void TFIFOStack::Push(const TBytes& Value) {
  Write_Bytes(iBytes::Sayisal_Veri(static_cast<int64_t>(Value.size()), 4));
  Write_Bytes(Value);
}

void TFIFOStack::Push_String(const std::string& Value, uint32_t Max_Len) { Push(Ansi_Cut(Value, Max_Len)); }
void TFIFOStack::Push_UInt64(uint64_t Value) { Push(iBytes::Sayisal_Veri(static_cast<int64_t>(Value), 8)); }
void TFIFOStack::Push_UInt32(uint32_t Value) { Push(iBytes::Sayisal_Veri(Value, 4)); }
void TFIFOStack::Push_UInt16(uint16_t Value) { Push(iBytes::Sayisal_Veri(Value, 2)); }
void TFIFOStack::Push_UInt8(uint8_t Value) { Push(TBytes{Value}); }
void TFIFOStack::Push_Bool(bool Value) { Push(TBytes{static_cast<uint8_t>(Value ? 1 : 0)}); }

void TFIFOStack::Push_Float64(double Value) {
  // The double's bit pattern is stored as an 8-byte integer; Pop_Float64 reverses this with the
  // same extra flag to Veri_Sayisal.
  Push(iBytes::Sayisal_Veri(std::bit_cast<int64_t>(Value), 8, true));
}

uint32_t TFIFOStack::Pop(TBytes& Bytes, uint32_t Max_Len) {
  Bytes.clear();
  uint32_t len = 0;
  // The length prefix is consumed even when the item's bytes then turn out to be missing. Set_Len
  // cuts len to what is left and to Max_Len, so an item announcing 100 bytes with only 40 left
  // returns 40.
  if (!Read_Len(len) || !Set_Len(len, Max_Len)) return 0;
  return Read_Bytes(Bytes, len);
}

std::string TFIFOStack::Pop_String(const std::string& Default_Value) {
  TBytes b;
  // An empty item and a missing one both give Default_Value.
  if (Pop(b) == 0) return Default_Value;
  return codepage::From_Ansi(b);
}

uint64_t TFIFOStack::Pop_Number(uint8_t Len, uint64_t Default_Value) {
  TBytes b;
  // The item must be exactly Len bytes long. A 4-byte item popped as UInt16 gives the default, and
  // the item is still consumed.
  if (Pop(b) != Len) return Default_Value;
  return iBytes::Veri_Sayisal(b, 0, Len);
}

uint64_t TFIFOStack::Pop_UInt64(uint64_t Default_Value) { return Pop_Number(8, Default_Value); }
uint32_t TFIFOStack::Pop_UInt32(uint32_t Default_Value) { return static_cast<uint32_t>(Pop_Number(4, Default_Value)); }
uint16_t TFIFOStack::Pop_UInt16(uint16_t Default_Value) { return static_cast<uint16_t>(Pop_Number(2, Default_Value)); }
uint8_t TFIFOStack::Pop_UInt8(uint8_t Default_Value) { return static_cast<uint8_t>(Pop_Number(1, Default_Value)); }
bool TFIFOStack::Pop_Bool(bool Default_Value) { return Pop_Number(1, Default_Value ? 1 : 0) != 0; }

double TFIFOStack::Pop_Float64(double Default_Value) {
  TBytes b;
  if (Pop(b) != 8) return Default_Value;
  return std::bit_cast<double>(iBytes::Veri_Sayisal(b, 0, 8, true));
}

}  // namespace belora
