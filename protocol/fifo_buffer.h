// The byte buffer and read position shared by the positional containers: it either owns
// its bytes or works in place on a caller's array.
#pragma once
#include <cstdint>
#include <string>

#include "platform/bytes.h"
#include "platform/codepage.h"

namespace belora {

template <class TPos>
class TFIFOBuffer {
 public:
  TFIFOBuffer() = default;
  explicit TFIFOBuffer(const TBytes& ABuffer) { Set_Buffer(ABuffer); }
  // Copy false works on the caller's array in place (writes included); the
  // array must outlive this object or the next Set_Buffer/Clear.
  TFIFOBuffer(TBytes& ABuffer, bool Copy) { Set_Buffer(ABuffer, Copy); }
  // Copies always take a private buffer, even from a sharing container.
  TFIFOBuffer(const TFIFOBuffer& Other) : FOwn(*Other.FBuffer), FPos(Other.FPos) {}
  TFIFOBuffer& operator=(const TFIFOBuffer& Other) {
    if (this != &Other) {
      FOwn = *Other.FBuffer;
      FBuffer = &FOwn;
      FPos = Other.FPos;
    }
    return *this;
  }

  void Set_Buffer(const TBytes& ABuffer) {
    FOwn = ABuffer;
    FBuffer = &FOwn;
    FPos = 0;
  }
  void Set_Buffer(TBytes& ABuffer, bool Copy) {
    if (Copy) {
      Set_Buffer(static_cast<const TBytes&>(ABuffer));
      return;
    }
    FOwn.clear();
    FBuffer = &ABuffer;
    FPos = 0;
  }
  // Keeps sharing the caller's array when there is one; it is emptied too.
  void Clear() {
    FBuffer->clear();
    FPos = 0;
  }

  const TBytes& Buffer() const { return *FBuffer; }
  uint32_t Size() const { return static_cast<uint32_t>(FBuffer->size()); }
  TPos Pos() const { return FPos; }

 protected:
  // ANSI bytes of a text, cut to Max_Len characters when Max_Len > 0.
  static TBytes Ansi_Cut(const std::string& Value, int64_t Max_Len) {
    TBytes b = codepage::To_Ansi(Value);
    if (Max_Len > 0 && b.size() > static_cast<uint64_t>(Max_Len)) b.resize(static_cast<size_t>(Max_Len));
    return b;
  }

  TBytes FOwn;
  TBytes* FBuffer = &FOwn;
  TPos FPos = 0;
};

}  // namespace belora
