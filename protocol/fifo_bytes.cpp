/*
 * Appends typed values to the back of a byte buffer and takes them from the front, removing what
 * is read. Numbers go through iBytes at fixed widths of 1, 2, 4 or 8 bytes. Byte arrays, text and
 * pictures are stored as a 4-byte length followed by the bytes, and dates use iBytes date bytes,
 * read back as 4, 3 or 7 bytes long. Every fixed-size getter goes through Take, which empties the
 * whole queue on a short read, so each later getter returns its Default too. Graph_Format names a
 * picture format from a file's first bytes.
 */
#include "protocol/fifo_bytes.h"

#include <algorithm>
#include <initializer_list>

#include "platform/codepage.h"
#include "support/ibytes.h"

namespace belora {

namespace {

bool Starts_With(const TBytes& Data, size_t Offset, std::initializer_list<uint8_t> Sig) {
  // Data too short to hold the signature at Offset never matches, so no comparison runs past the
  // end.
  return Data.size() >= Offset + Sig.size() && std::equal(Sig.begin(), Sig.end(), Data.begin() + Offset);
}

}  // namespace

TGraphFormat Graph_Format(const TBytes& Data) {
  if (Data.empty()) return TGraphFormat::gfNone;
  if (Starts_With(Data, 0, {0xFF, 0xD8})) return TGraphFormat::gfJPEG;
  if (Starts_With(Data, 0, {0x00, 0x00, 0x01, 0x00})) return TGraphFormat::gfIcon;
  // This pair of checks needs at least 44 bytes; a shorter file that starts with these four bytes
  // falls through the later checks and ends up as JPEG.
  if (Starts_With(Data, 0, {0x01, 0x00, 0x00, 0x00}) && Starts_With(Data, 40, {' ', 'E', 'M', 'F'}))
    return TGraphFormat::gfMetafile;
  if (Starts_With(Data, 0, {0xD7, 0xCD, 0xC6, 0x9A})) return TGraphFormat::gfMetafile;
  if (Starts_With(Data, 0, {0x89, 0x50, 0x4E, 0x47})) return TGraphFormat::gfPNG;
  if (Starts_With(Data, 0, {'G', 'I', 'F', '8'})) return TGraphFormat::gfGIF;
  // Pictures were stored as JPEG when no other format applied, so an unknown
  // signature is taken for JPEG; only a "BM" file header means a bitmap.
  if (Starts_With(Data, 0, {'B', 'M'})) return TGraphFormat::gfBitmap;
  return TGraphFormat::gfJPEG;
}

void TFIFOBytes::Add_Number(uint64_t Value, uint8_t Len) {
  // Signed adders pass their value as its two's-complement bit pattern, and the signed getters
  // cast the unsigned result back the same way.
  iBytes::AddBytes(FBuffer, iBytes::Sayisal_Veri(static_cast<int64_t>(Value), Len));
}

void TFIFOBytes::AddByte(uint8_t AValue) { FBuffer.push_back(AValue); }
void TFIFOBytes::AddBool(bool AValue) { FBuffer.push_back(AValue ? 1 : 0); }
void TFIFOBytes::AddInt8(int8_t AValue) { FBuffer.push_back(static_cast<uint8_t>(AValue)); }
void TFIFOBytes::AddUInt8(uint8_t AValue) { FBuffer.push_back(AValue); }
void TFIFOBytes::AddInt16(int16_t AValue) { Add_Number(static_cast<uint64_t>(AValue), 2); }
void TFIFOBytes::AddUInt16(uint16_t AValue) { Add_Number(AValue, 2); }
void TFIFOBytes::AddInt32(int32_t AValue) { Add_Number(static_cast<uint64_t>(AValue), 4); }
void TFIFOBytes::AddUInt32(uint32_t AValue) { Add_Number(AValue, 4); }
void TFIFOBytes::AddInt64(int64_t AValue) { Add_Number(static_cast<uint64_t>(AValue), 8); }
void TFIFOBytes::AddUInt64(uint64_t AValue) { Add_Number(AValue, 8); }

void TFIFOBytes::AddBytes(const TBytes& AValue) {
  Add_Number(AValue.size(), 4);
  iBytes::AddBytes(FBuffer, AValue);
}

void TFIFOBytes::AddString(const std::string& AValue) { AddBytes(codepage::To_Ansi(AValue)); }
void TFIFOBytes::AddGraph(const TBytes& Image_File_Bytes) { AddBytes(Image_File_Bytes); }

void TFIFOBytes::AddDate(TDateTime AValue) { iBytes::AddBytes(FBuffer, iBytes::Tarihsel_Veri(AValue, true, false)); }
void TFIFOBytes::AddTime(TDateTime AValue) { iBytes::AddBytes(FBuffer, iBytes::Tarihsel_Veri(AValue, false, true)); }
void TFIFOBytes::AddDateTime(TDateTime AValue) { iBytes::AddBytes(FBuffer, iBytes::Tarihsel_Veri(AValue, true, true)); }

bool TFIFOBytes::Take(size_t Len, TBytes& Bytes) {
  // A short read clears everything left, so every later getter gives its Default instead of
  // reading bytes out of step.
  if (FBuffer.size() < Len) {
    FBuffer.clear();
    return false;
  }
  Bytes.assign(FBuffer.begin(), FBuffer.begin() + Len);
  FBuffer.erase(FBuffer.begin(), FBuffer.begin() + Len);
  return true;
}

bool TFIFOBytes::Take_Number(uint8_t Len, uint64_t& Value) {
  TBytes b;
  if (!Take(Len, b)) return false;
  Value = iBytes::Veri_Sayisal(b, 0, Len);
  return true;
}

uint8_t TFIFOBytes::GetByte(uint8_t Default) {
  uint64_t v;
  return Take_Number(1, v) ? static_cast<uint8_t>(v) : Default;
}

bool TFIFOBytes::GetBool(bool Default) {
  uint64_t v;
  return Take_Number(1, v) ? v != 0 : Default;
}

// Default goes through the unsigned getter and back, so on a short read it is returned unchanged.
int8_t TFIFOBytes::GetInt8(int8_t Default) { return static_cast<int8_t>(GetByte(static_cast<uint8_t>(Default))); }
uint8_t TFIFOBytes::GetUInt8(uint8_t Default) { return GetByte(Default); }

int16_t TFIFOBytes::GetInt16(int16_t Default) { return static_cast<int16_t>(GetUInt16(static_cast<uint16_t>(Default))); }

uint16_t TFIFOBytes::GetUInt16(uint16_t Default) {
  uint64_t v;
  return Take_Number(2, v) ? static_cast<uint16_t>(v) : Default;
}

int32_t TFIFOBytes::GetInt32(int32_t Default) { return static_cast<int32_t>(GetUInt32(static_cast<uint32_t>(Default))); }

uint32_t TFIFOBytes::GetUInt32(uint32_t Default) {
  uint64_t v;
  return Take_Number(4, v) ? static_cast<uint32_t>(v) : Default;
}

int64_t TFIFOBytes::GetInt64(int64_t Default) { return static_cast<int64_t>(GetUInt64(static_cast<uint64_t>(Default))); }

uint64_t TFIFOBytes::GetUInt64(uint64_t Default) {
  uint64_t v;
  return Take_Number(8, v) ? v : Default;
}

TDateTime TFIFOBytes::GetDate(TDateTime Default) {
  TBytes b;
  return Take(4, b) ? iBytes::Veri_Tarihsel(b, 0, true, false) : Default;
}

TDateTime TFIFOBytes::GetTime(TDateTime Default) {
  TBytes b;
  return Take(3, b) ? iBytes::Veri_Tarihsel(b, 0, false, true) : Default;
}

TDateTime TFIFOBytes::GetDateTime(TDateTime Default) {
  TBytes b;
  return Take(7, b) ? iBytes::Veri_Tarihsel(b, 0, true, true) : Default;
}

TBytes TFIFOBytes::GetBytes(int64_t Bytes_Count) {
  TBytes b;
  // The count is clamped to what is there, so this never fails or clears the queue: asking for 10
  // bytes when 3 are left takes those 3, and a count <= 0 takes nothing.
  if (Bytes_Count > 0) Take(std::min<size_t>(Bytes_Count, FBuffer.size()), b);
  return b;
}

// The length is signed: a prefix with the top bit set announces nothing.
int32_t TFIFOBytes::Take_Length() {
  uint64_t v = 0;
  // A missing prefix (fewer than 4 bytes left) gives 0, and by then Take has emptied the queue.
  return Take_Number(4, v) ? static_cast<int32_t>(v) : 0;
}

TBytes TFIFOBytes::GetBytes() { return GetBytes(Take_Length()); }

std::string TFIFOBytes::GetString(const std::string& Default) {
  const int32_t len = Take_Length();
  // An empty string, stored with length 0, also reads back as Default; a prefix longer than the
  // rest gives only the bytes that are there.
  if (len <= 0) return Default;
  return codepage::From_Ansi(GetBytes(len));
}

TGraphBytes TFIFOBytes::GetGraph() {
  TGraphBytes g;
  g.Data = GetBytes();
  // An empty item gives gfNone.
  g.Format = Graph_Format(g.Data);
  return g;
}

// The hex text has no separator and is returned as its ANSI bytes.
TBytes TFIFOBytes::ToHex() const { return codepage::To_Ansi(ToString(true)); }

std::string TFIFOBytes::ToString(bool Hex, const std::string& Ayirici) const {
  if (!Hex) return codepage::From_Ansi(FBuffer);
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  // Each byte becomes two uppercase digits, with Ayirici only between bytes: {0x0A, 0xFF} with " "
  // gives "0A FF".
  for (size_t i = 0; i < FBuffer.size(); ++i) {
    if (i > 0) s += Ayirici;
    s += kDigits[FBuffer[i] >> 4];
    s += kDigits[FBuffer[i] & 0x0F];
  }
  return s;
}

void TFIFOBytes::FromBytes(const TBytes& ABytes, int64_t ABytes_Pos, int64_t Count) {
  FBuffer = iBytes::FromBytes(ABytes, ABytes_Pos, Count);
}

void TFIFOBytes::WriteBuffer(const std::string& S) { FBuffer = codepage::To_Ansi(S); }

}  // namespace belora
