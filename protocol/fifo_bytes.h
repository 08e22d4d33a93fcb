// Consuming byte queue: typed values are appended at the back and taken from the
// front; the grid's column settings are stored with it.
#pragma once
#include <cstdint>
#include <string>

#include "support/types.h"

namespace belora {

enum class TGraphFormat { gfNone, gfBitmap, gfJPEG, gfIcon, gfMetafile, gfPNG, gfGIF };

// A picture as the bytes of its own file format; the GUI turns it into an image.
struct TGraphBytes {
  TGraphFormat Format = TGraphFormat::gfNone;
  TBytes Data;
};

// The picture format a file's first bytes show.
TGraphFormat Graph_Format(const TBytes& Data);

class TFIFOBytes {
 public:
  TFIFOBytes() = default;
  explicit TFIFOBytes(const TBytes& ABytes) : FBuffer(ABytes) {}

  void AddByte(uint8_t AValue);
  void AddBool(bool AValue);
  void AddInt8(int8_t AValue);
  void AddUInt8(uint8_t AValue);
  void AddInt16(int16_t AValue);
  void AddUInt16(uint16_t AValue);
  void AddInt32(int32_t AValue);
  void AddUInt32(uint32_t AValue);
  void AddInt64(int64_t AValue);
  void AddUInt64(uint64_t AValue);
  // 4-byte big-endian length, then the bytes (ANSI for text).
  void AddBytes(const TBytes& AValue);
  void AddString(const std::string& AValue);
  // Image_File_Bytes is a whole picture file (PNG, JPEG, ...), stored like AddBytes.
  void AddGraph(const TBytes& Image_File_Bytes);
  void AddDate(TDateTime AValue);
  void AddTime(TDateTime AValue);
  void AddDateTime(TDateTime AValue);

  // A reader that finds fewer bytes than it needs empties the queue and returns Default.
  uint8_t GetByte(uint8_t Default = 0);
  bool GetBool(bool Default = false);
  int8_t GetInt8(int8_t Default = 0);
  uint8_t GetUInt8(uint8_t Default = 0);
  int16_t GetInt16(int16_t Default = 0);
  uint16_t GetUInt16(uint16_t Default = 0);
  int32_t GetInt32(int32_t Default = 0);
  uint32_t GetUInt32(uint32_t Default = 0);
  int64_t GetInt64(int64_t Default = 0);
  uint64_t GetUInt64(uint64_t Default = 0);
  TDateTime GetDate(TDateTime Default = 0);
  TDateTime GetTime(TDateTime Default = 0);
  TDateTime GetDateTime(TDateTime Default = 0);
  // Takes up to Bytes_Count bytes; nothing for a count <= 0.
  TBytes GetBytes(int64_t Bytes_Count);
  // Takes a length-prefixed item; a short item gives what is there.
  TBytes GetBytes();
  std::string GetString(const std::string& Default = "");
  TGraphBytes GetGraph();

  uint32_t Size() const { return static_cast<uint32_t>(FBuffer.size()); }
  const TBytes& ToBytes() const { return FBuffer; }
  TBytes ToHex() const;
  std::string ToString(bool Hex = false, const std::string& Ayirici = "") const;
  // Replaces the content by the slice (same slice rule as iBytes::FromBytes).
  void FromBytes(const TBytes& ABytes, int64_t ABytes_Pos, int64_t Count);
  void WriteBuffer(const TBytes& ABytes) { FBuffer = ABytes; }
  void WriteBuffer(const std::string& S);

 private:
  void Add_Number(uint64_t Value, uint8_t Len);
  // Takes Len bytes as a big-endian number; false (queue emptied) when fewer are there.
  bool Take_Number(uint8_t Len, uint64_t& Value);
  bool Take(size_t Len, TBytes& Bytes);
  int32_t Take_Length();

  TBytes FBuffer;
};

}  // namespace belora
