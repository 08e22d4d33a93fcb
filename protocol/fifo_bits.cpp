/*
 * Keeps a bit stack in a growable byte buffer. Push writes at a cursor that starts at bit 7 of
 * byte 0 and moves down through each byte before stepping to the next, and Pop steps the cursor
 * back, so bits come out last in, first out. PushBits and PopUInt64 build on these to round-trip a
 * field. GetBit, SetBit and ClrBit address bits by index without moving the cursor.
 */
#include "protocol/fifo_bits.h"

#include <algorithm>
#include <stdexcept>

#include "platform/codepage.h"

namespace belora {

TFIFOBits::TFIFOBits(uint32_t Buf_Size) {
  FBMInfo.Size = Buf_Size;
  Clear();
}

void TFIFOBits::Clear() {
  FBMInfo.Buffer.assign(FBMInfo.Size, 0);
  FBMInfo.Stack = TBMBitInfo{};
}

void TFIFOBits::Push(uint8_t ABit) {
  TBMBitInfo& s = FBMInfo.Stack;
  // The buffer grows by one zeroed byte only once every bit of Size is used, so TFIFOBits(0)
  // becomes one byte long on its first Push.
  if (s.BitCount >= static_cast<uint64_t>(FBMInfo.Size) * 8) {
    FBMInfo.Buffer.push_back(0);
    FBMInfo.Size = static_cast<uint32_t>(FBMInfo.Buffer.size());
  }
  const uint8_t mask = static_cast<uint8_t>(1u << s.BitPointer);
  uint8_t& b = FBMInfo.Buffer[s.BytePointer];
  b = ABit ? (b | mask) : (b & ~mask);
  ++s.BitCount;
  if (s.BitPointer == 0) {
    ++s.BytePointer;
    s.BitPointer = 7;
  } else {
    --s.BitPointer;
  }
}

uint8_t TFIFOBits::Pop() {
  TBMBitInfo& s = FBMInfo.Stack;
  if (s.BitCount == 0) throw std::runtime_error("FIFO bellek boş!");
  // This undoes Push's cursor move: BitPointer 7 means the last bit went to bit 0 of the previous
  // byte.
  if (s.BitPointer == 7) {
    --s.BytePointer;
    s.BitPointer = 0;
  } else {
    ++s.BitPointer;
  }
  --s.BitCount;
  return (FBMInfo.Buffer[s.BytePointer] >> s.BitPointer) & 1;
}

void TFIFOBits::PushBits(uint64_t Value, uint8_t StartBit, uint8_t StopBit) {
  StopBit = std::min<uint8_t>(StopBit, 63);
  // A StartBit above StopBit pushes nothing.
  for (int bit = StopBit; bit >= StartBit; --bit) Push((Value >> bit) & 1);
}

uint64_t TFIFOBits::PopUInt64(uint8_t PopBitSize) {
  const int n = std::min<int>(PopBitSize, 64);
  uint64_t v = 0;
  // Push went high bit first, so the first pop is the lowest bit: PushBits(5, 0, 2) pushes 1, 0,
  // 1, and PopUInt64(3) rebuilds 5.
  for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(Pop()) << i;
  return v;
}

bool TFIFOBits::GetBitInfo(uint32_t ABitIndex, TBMBitInfo& ABitInfo) const {
  ABitInfo.BytePointer = ABitIndex / 8;
  // Index 10 gives byte 1, BitPointer 5.
  ABitInfo.BitPointer = 7 - ABitIndex % 8;
  ABitInfo.BitCount = ABitIndex;
  return ABitInfo.BytePointer < FBMInfo.Buffer.size();
}

void TFIFOBits::SetBit(uint32_t ABitIndex) {
  TBMBitInfo i;
  if (GetBitInfo(ABitIndex, i)) FBMInfo.Buffer[i.BytePointer] |= static_cast<uint8_t>(1u << i.BitPointer);
}

void TFIFOBits::ClrBit(uint32_t ABitIndex) {
  TBMBitInfo i;
  if (GetBitInfo(ABitIndex, i)) FBMInfo.Buffer[i.BytePointer] &= static_cast<uint8_t>(~(1u << i.BitPointer));
}

bool TFIFOBits::GetBit(uint32_t ABitIndex) const {
  TBMBitInfo i;
  return GetBitInfo(ABitIndex, i) && ((FBMInfo.Buffer[i.BytePointer] >> i.BitPointer) & 1);
}

void TFIFOBits::WriteBuffer(const TBytes& B) {
  FBMInfo.Buffer = B;
  FBMInfo.Size = static_cast<uint32_t>(B.size());
  // The cursor stands past the last byte, so the next Pop gives bit 0 of that byte and the next
  // Push appends a new byte.
  FBMInfo.Stack.BytePointer = FBMInfo.Size;
  FBMInfo.Stack.BitPointer = 7;
  FBMInfo.Stack.BitCount = FBMInfo.Size * 8;
}

void TFIFOBits::WriteBuffer(const std::string& S) { WriteBuffer(codepage::To_Ansi(S)); }

std::string TFIFOBits::ReadBuffer() const { return codepage::From_Ansi(FBMInfo.Buffer); }

}  // namespace belora
