/*
 * A growable byte buffer with a single read/write position. Write overwrites at the position and
 * extends the buffer, Append adds at the end without moving the position, and Read copies forward
 * from the position. Text enters and leaves through the ANSI codepage. The iStream helpers index
 * or cut the buffer directly, and Delete keeps the position within the new size.
 */
#include "support/istream.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"

namespace belora {

void TOrvMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

void TOrvMemoryStream::Write(const uint8_t* data, size_t count) {
  if (count == 0) return;
  // A position past the end leaves a gap that resize fills with zero bytes; with size 2, position
  // 5 and a 3-byte write, the result has size 8 with bytes 2 to 4 set to zero.
  const size_t end = size_t(FPosition) + count;
  if (FData.size() < end) FData.resize(end);
  std::memcpy(FData.data() + FPosition, data, count);
  FPosition = int64_t(end);
}

void TOrvMemoryStream::Append(const uint8_t* data, size_t count) { FData.insert(FData.end(), data, data + count); }

size_t TOrvMemoryStream::Read(uint8_t* out, size_t count) {
  // At or past the end, nothing is copied and 0 is returned.
  if (FPosition >= Size()) return 0;
  const size_t n = std::min(count, size_t(Size() - FPosition));
  std::memcpy(out, FData.data() + FPosition, n);
  FPosition += int64_t(n);
  return n;
}

int64_t TOrvMemoryStream::Pos(const std::string& Sub_Str, int64_t Start_Pos) const {
  const TBytes needle = codepage::To_Ansi(Sub_Str);
  // An empty search text matches nowhere instead of matching at Start_Pos.
  if (needle.empty()) return -1;
  // Only ASCII A to Z is case-folded; other ANSI letters, Turkish ones included, must match
  // exactly.
  auto fold = [](uint8_t c) { return (c >= 'A' && c <= 'Z') ? uint8_t(c - 'A' + 'a') : c; };
  // A negative Start_Pos is treated as 0, and every offset is tried in turn.
  for (int64_t i = std::max<int64_t>(0, Start_Pos); i + int64_t(needle.size()) <= Size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && fold(FData[size_t(i) + k]) == fold(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return -1;
}

void TOrvMemoryStream::ReadString(std::string& S, int64_t Count) {
  // A negative Count reads nothing; the buffer is shrunk to the bytes actually read, so a read
  // near the end returns a shorter string.
  TBytes buf(size_t(std::max<int64_t>(0, Count)));
  buf.resize(Read(buf.data(), buf.size()));
  S = codepage::From_Ansi(buf);
}

// The text goes through Write, so it overwrites bytes at the position instead of appending.
void TOrvMemoryStream::WriteString(const std::string& S) { Write(codepage::To_Ansi(S)); }

uint8_t iStream::Get_Char(const TOrvMemoryStream& Stream, int64_t Index) {
  if (Index < 0 || Index >= Stream.Size()) throw std::out_of_range("İndeks değeri akıştan büyük!");
  return Stream.Bytes()[size_t(Index)];
}

void iStream::Delete(TOrvMemoryStream& Stream, int64_t Index, int64_t Count) {
  // A bad index or a non-positive count does nothing, and a Count that runs past the end stops at
  // the end.
  if (Index < 0 || Count <= 0 || Index >= Stream.Size()) return;
  const int64_t position = Stream.Position();
  TBytes& data = Stream.Bytes();
  const int64_t end = std::min<int64_t>(Stream.Size(), Index + Count);
  data.erase(data.begin() + Index, data.begin() + end);
  // The position stays as an absolute offset and is only clamped to the new size; for example, at
  // size 10 and position 8, Delete(2, 3) leaves size 7 and position 7.
  Stream.SetPosition(std::min<int64_t>(position, Stream.Size()));
}

}  // namespace belora
