// A memory stream of bytes with a read/write position, and stream helpers.
#pragma once
#include <stdexcept>
#include <string>

#include "support/types.h"

namespace belora {

class TOrvMemoryStream {
 public:
  TOrvMemoryStream() = default;
  explicit TOrvMemoryStream(TBytes data) : FData(std::move(data)) {}

  int64_t Size() const { return int64_t(FData.size()); }
  int64_t Position() const { return FPosition; }
  void SetPosition(int64_t p) { FPosition = p < 0 ? 0 : p; }
  void Clear();

  // Writes at the position (growing the stream) and moves the position past the data.
  void Write(const uint8_t* data, size_t count);
  void Write(const TBytes& data) { Write(data.data(), data.size()); }
  // Appends at the end, leaving the position where it is.
  void Append(const uint8_t* data, size_t count);
  void Append(const TBytes& data) { Append(data.data(), data.size()); }
  // Reads up to count bytes from the position; returns how many were read.
  size_t Read(uint8_t* out, size_t count);

  const TBytes& Bytes() const { return FData; }
  TBytes& Bytes() { return FData; }

  // First offset >= Start_Pos where the bytes equal the ANSI text, case-insensitively; -1 if absent.
  int64_t Pos(const std::string& Sub_Str, int64_t Start_Pos = 0) const;
  void ReadString(std::string& S, int64_t Count);
  void WriteString(const std::string& S);

 private:
  TBytes FData;
  int64_t FPosition = 0;
};

class iStream {
 public:
  // The byte at Index, position unchanged; throws std::out_of_range past the end.
  static uint8_t Get_Char(const TOrvMemoryStream& Stream, int64_t Index);
  static void Delete(TOrvMemoryStream& Stream, int64_t Index, int64_t Count);
};

}  // namespace belora
