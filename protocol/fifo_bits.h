// Bit stack over a byte buffer, filling each byte from its most significant bit;
// bit-packed user records are built and read with it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/bytes.h"

namespace belora {

struct TBMBitInfo {
  uint32_t BytePointer = 0;
  uint32_t BitPointer = 7;
  uint32_t BitCount = 0;
};

struct TBMInfo {
  TBytes Buffer;
  uint32_t Size = 0;  // byte length of Buffer; grows with it
  TBMBitInfo Stack;
};

class TFIFOBits {
 public:
  explicit TFIFOBits(uint32_t Buf_Size = 0);

  // Zeroes Size bytes and empties the stack.
  void Clear();

  void Push(uint8_t ABit);
  // Throws std::runtime_error when the stack is empty.
  uint8_t Pop();
  // Pushes bits StopBit down to StartBit of Value (bits above 63 do not exist).
  void PushBits(uint64_t Value, uint8_t StartBit, uint8_t StopBit);
  // The first bit popped is bit 0 of the result; throws like Pop when the stack runs dry.
  uint64_t PopUInt64(uint8_t PopBitSize);

  // Direct access, bit 0 being the most significant bit of byte 0. Indices
  // outside the buffer read as 0 and are not written.
  bool GetBitInfo(uint32_t ABitIndex, TBMBitInfo& ABitInfo) const;
  void SetBit(uint32_t ABitIndex);
  void ClrBit(uint32_t ABitIndex);
  bool GetBit(uint32_t ABitIndex) const;

  // Replaces the content and makes every byte of it pushed.
  void WriteBuffer(const TBytes& B);
  void WriteBuffer(const std::string& S);
  void ReadBuffer(TBytes& B) const { B = FBMInfo.Buffer; }
  std::string ReadBuffer() const;

  const TBMInfo& BMInfo() const { return FBMInfo; }
  uint32_t Size() const { return FBMInfo.Size; }
  uint32_t BitCount() const { return FBMInfo.Stack.BitCount; }
  uint32_t Position() const { return FBMInfo.Stack.BytePointer; }

 private:
  TBMInfo FBMInfo;
};

}  // namespace belora
