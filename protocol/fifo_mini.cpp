/*
 * Reads and writes through the base's FBuffer, which may be the caller's own array: every writer
 * appends at the end, and every reader starts at FPos and moves it forward. Raw Set_/Get_ values
 * carry no length and must be read back at the widths they were written with. Push/Pop items carry
 * a 2-byte length, so a reader can step over an item whose length it did not expect.
 */
#include "protocol/fifo_mini.h"

#include <algorithm>
#include <bit>

#include "platform/codepage.h"
#include "support/ibytes.h"

namespace belora {

namespace {

constexpr size_t kMaxItem = 0xFFFF;  // largest length a 2-byte prefix can announce

}  // namespace

int64_t TFIFOMini::Left() const {
  // Set_Pos can put FPos anywhere; a negative or past-the-end position leaves 0 bytes to read.
  if (FPos < 0) return 0;
  return std::max<int64_t>(0, static_cast<int64_t>(FBuffer->size()) - FPos);
}

void TFIFOMini::Write_Bytes(const TBytes& Value, int32_t Len) {
  size_t n = Value.size();
  // A Len shorter than Value cuts it: Write_Bytes({1, 2, 3}, 2) appends 1, 2.
  if (Len > 0 && static_cast<size_t>(Len) < n) n = Len;
  FBuffer->insert(FBuffer->end(), Value.begin(), Value.begin() + n);
}

void TFIFOMini::Set_Bytes(const TBytes& Value, int32_t Max_Len) { Write_Bytes(Value, Max_Len); }

void TFIFOMini::Set_String(const std::string& Value, int32_t Max_Len) {
  Write_Bytes(Ansi_Cut(Value, Max_Len));
}

void TFIFOMini::Set_UInt64(uint64_t Value) { Write_Bytes(iBytes::Sayisal_Veri(static_cast<int64_t>(Value), 8)); }
void TFIFOMini::Set_UInt32(uint32_t Value) { Write_Bytes(iBytes::Sayisal_Veri(Value, 4)); }
void TFIFOMini::Set_UInt16(uint16_t Value) { Write_Bytes(iBytes::Sayisal_Veri(Value, 2)); }
void TFIFOMini::Set_UInt8(uint8_t Value) { FBuffer->push_back(Value); }
void TFIFOMini::Set_Bool(bool Value) { FBuffer->push_back(Value ? 1 : 0); }

int32_t TFIFOMini::Read_Bytes(TBytes& Bytes, int32_t Len) {
  const int64_t n = std::min<int64_t>(Len, Left());
  if (n <= 0) return 0;
  auto from = FBuffer->begin() + FPos;
  // This appends to Bytes rather than replacing it; the number copied can be less than Len.
  Bytes.insert(Bytes.end(), from, from + n);
  FPos += static_cast<int32_t>(n);
  return static_cast<int32_t>(n);
}

std::string TFIFOMini::Get_String(int32_t Len, const std::string& Default_Value) {
  TBytes b;
  if (Read_Bytes(b, Len) <= 0) return Default_Value;
  return codepage::From_Ansi(b);
}

uint64_t TFIFOMini::Get_Number(uint8_t Len, uint64_t Default_Value) {
  TBytes b;
  // A short read still moves FPos: with 3 bytes left, Get_UInt32 takes them all and returns
  // Default.
  if (Read_Bytes(b, Len) != Len) return Default_Value;
  return iBytes::Veri_Sayisal(b, 0, Len);
}

uint64_t TFIFOMini::Get_UInt64(uint64_t Default_Value) { return Get_Number(8, Default_Value); }
uint32_t TFIFOMini::Get_UInt32(uint32_t Default_Value) { return static_cast<uint32_t>(Get_Number(4, Default_Value)); }
uint16_t TFIFOMini::Get_UInt16(uint16_t Default_Value) { return static_cast<uint16_t>(Get_Number(2, Default_Value)); }
uint8_t TFIFOMini::Get_UInt8(uint8_t Default_Value) { return static_cast<uint8_t>(Get_Number(1, Default_Value)); }
// Default is passed as 0 or 1, and any nonzero byte reads as true.
bool TFIFOMini::Get_Bool(bool Default_Value) { return Get_Number(1, Default_Value ? 1 : 0) != 0; }

void TFIFOMini::Push(const TBytes& Value) {
  // A longer item would desynchronise every later item; it is cut instead.
  const size_t n = std::min(Value.size(), kMaxItem);
  // For example, Push_UInt16 appends the 2-byte length 2 and then the value's two bytes.
  Write_Bytes(iBytes::Sayisal_Veri(static_cast<int64_t>(n), 2));
  FBuffer->insert(FBuffer->end(), Value.begin(), Value.begin() + n);
}

void TFIFOMini::Push_String(const std::string& Value, int32_t Max_Len) { Push(Ansi_Cut(Value, Max_Len)); }
void TFIFOMini::Push_UInt64(uint64_t Value) { Push(iBytes::Sayisal_Veri(static_cast<int64_t>(Value), 8)); }
void TFIFOMini::Push_UInt32(uint32_t Value) { Push(iBytes::Sayisal_Veri(Value, 4)); }
void TFIFOMini::Push_UInt16(uint16_t Value) { Push(iBytes::Sayisal_Veri(Value, 2)); }
void TFIFOMini::Push_UInt8(uint8_t Value) { Push(TBytes{Value}); }
void TFIFOMini::Push_Bool(bool Value) { Push(TBytes{static_cast<uint8_t>(Value ? 1 : 0)}); }

void TFIFOMini::Push_Float64(double Value) {
  // The double's bits are stored as an 8-byte integer, using the same flag that Pop_Float64 reads
  // them back with, so the value round-trips bit for bit.
  Push(iBytes::Sayisal_Veri(std::bit_cast<int64_t>(Value), 8, true));
}

int32_t TFIFOMini::Pop(TBytes& Bytes) {
  Bytes.clear();
  // With fewer than 2 bytes left, nothing is read and FPos stays put.
  if (Left() < 2) return 0;
  const int32_t len = static_cast<int32_t>(iBytes::Veri_Sayisal(*FBuffer, FPos, 2));
  FPos += 2;
  // A length past the end reads only what is left and returns the shorter count; a zero length
  // reads nothing after the prefix.
  return len > 0 ? Read_Bytes(Bytes, len) : 0;
}

std::string TFIFOMini::Pop_String(const std::string& Default_Value) {
  TBytes b;
  if (Pop(b) <= 0) return Default_Value;
  return codepage::From_Ansi(b);
}

uint64_t TFIFOMini::Pop_Number(uint8_t Len, uint64_t Default_Value) {
  TBytes b;
  // A length other than Len gives Default, yet the whole item has been consumed, so the next Pop
  // still starts at an item: Pop_UInt32 on a 2-byte item moves 4 bytes and returns Default.
  if (Pop(b) != Len) return Default_Value;
  return iBytes::Veri_Sayisal(b, 0, Len);
}

uint64_t TFIFOMini::Pop_UInt64(uint64_t Default_Value) { return Pop_Number(8, Default_Value); }
uint32_t TFIFOMini::Pop_UInt32(uint32_t Default_Value) { return static_cast<uint32_t>(Pop_Number(4, Default_Value)); }
uint16_t TFIFOMini::Pop_UInt16(uint16_t Default_Value) { return static_cast<uint16_t>(Pop_Number(2, Default_Value)); }
uint8_t TFIFOMini::Pop_UInt8(uint8_t Default_Value) { return static_cast<uint8_t>(Pop_Number(1, Default_Value)); }
bool TFIFOMini::Pop_Bool(bool Default_Value) { return Pop_Number(1, Default_Value ? 1 : 0) != 0; }

double TFIFOMini::Pop_Float64(double Default_Value) {
  TBytes b;
  if (Pop(b) != 8) return Default_Value;
  return std::bit_cast<double>(iBytes::Veri_Sayisal(b, 0, 8, true));
}

}  // namespace belora
