/*
 * Static helpers convert between byte arrays and numbers, dates, hex, binary and code-page text.
 * Positions are clamped rather than rejected: a read past the end gives 0, false or an empty
 * array. Slicing goes through slice, so GetBytes, FromBytes, CopyBytes and FromStream share its
 * rules.
 */
#include "support/ibytes.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "support/istream.h"
#include "support/istr.h"
#include "support/izaman.h"

namespace belora {
namespace {

const char kHex[] = "0123456789ABCDEF";

// Returns -1 for any character that is not a hex digit; HexToBytes turns such a pair into 0.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The slice [Poz, Poz+Miktar) cut to the array; Miktar <= 0 means up to the end.
bool slice(size_t size, int64_t& Poz, int64_t& Miktar) {
  // For size 10, Poz 8 and Miktar 5, the slice is cut to Miktar 2, and Miktar 0 also gives 2. A
  // Poz at or past the end gives false, which callers turn into an empty result.
  if (Poz < 0) Poz = 0;
  if (Poz >= int64_t(size)) return false;
  const int64_t left = int64_t(size) - Poz;
  if (Miktar <= 0 || Miktar > left) Miktar = left;
  return true;
}

}  // namespace

// Writes the two's-complement bytes of Sayi, so -1 with length 2 gives FF FF. 0x1234 with length 2
// gives {12,34}, or {34,12} little-endian. Past 8 bytes the extra bytes stay 0, and in big-endian
// order they sit at the front.
TBytes iBytes::Sayisal_Veri(int64_t Sayi, uint8_t Uzunluk, bool Little_Endian) {
  TBytes out(Uzunluk, 0);
  const auto v = static_cast<uint64_t>(Sayi);
  for (size_t i = 0; i < Uzunluk && i < 8; ++i) {
    const uint8_t b = uint8_t(v >> (8 * i));
    out[Little_Endian ? i : Uzunluk - 1 - i] = b;
  }
  return out;
}

// Uzunluk is clamped to 1..8, so 0 reads one byte. Too few bytes gives 0, the same as a stored
// zero. {12,34} gives 0x1234, or 0x3412 little-endian.
uint64_t iBytes::Veri_Sayisal(const TBytes& Veri, int64_t Poz, uint8_t Uzunluk, bool Little_Endian) {
  const size_t n = std::clamp<size_t>(Uzunluk, 1, 8);
  if (Poz < 0) Poz = 0;
  if (size_t(Poz) + n > Veri.size()) return 0;
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = Veri[size_t(Poz) + (Little_Endian ? n - 1 - i : i)];
    v = (v << 8) | b;
  }
  return v;
}

TBytes iBytes::Mantiksal_Veri(bool Veri) { return TBytes{uint8_t(Veri ? 1 : 0)}; }

bool iBytes::Veri_Mantiksal(const TBytes& Veri, int64_t Poz) {
  return Poz >= 0 && Poz < int64_t(Veri.size()) && Veri[size_t(Poz)] != 0;
}

TBytes& iBytes::SwapBytes(TBytes& Buffer) {
  std::reverse(Buffer.begin(), Buffer.end());
  return Buffer;
}

// The date takes 4 bytes: day, month, year modulo 100 and weekday. The weekday is counted from 1 =
// Sunday when the time follows, and from 0 = Sunday otherwise. The time adds hour, minute and
// second. With neither flag set the result is empty.
TBytes iBytes::Tarihsel_Veri(TDateTime Zaman, bool Tarih, bool Saat) {
  const TDateParts p = iZaman::DecodeDateTime(Zaman);
  const int dow = iZaman::DayOfWeek(Zaman);  // 1 = Sunday
  TBytes out;
  if (Tarih) {
    out = {uint8_t(p.Day), uint8_t(p.Month), uint8_t(p.Year % 100), uint8_t(Saat ? dow : dow - 1)};
  }
  if (Saat) {
    out.push_back(uint8_t(p.Hour));
    out.push_back(uint8_t(p.Minute));
    out.push_back(uint8_t(p.Second));
  }
  return out;
}

TDateTime iBytes::Veri_Tarihsel(const TBytes& Veri, int64_t Poz, bool Tarih, bool Saat) {
  // Date alone or time alone needs only 3 bytes; the date's weekday byte is skipped and never
  // checked. The year is 2000 plus the stored byte. Invalid fields or too few bytes give 0.
  const size_t need = Tarih && Saat ? 7 : 3;
  if (Poz < 0 || size_t(Poz) + need > Veri.size() || !(Tarih || Saat)) return 0;
  const uint8_t* b = Veri.data() + Poz;
  TDateTime d = 0, t = 0;
  if (Tarih && !iZaman::TryEncodeDate(2000 + b[2], b[1], b[0], d)) return 0;
  const uint8_t* tp = Tarih ? b + 4 : b;
  if (Saat && !iZaman::TryEncodeTime(tp[0], tp[1], tp[2], 0, t)) return 0;
  return d + t;
}

size_t iBytes::AddBytes(TBytes& Bytes, const TBytes& Eklenen) {
  Bytes.insert(Bytes.end(), Eklenen.begin(), Eklenen.end());
  return Bytes.size();
}

size_t iBytes::AddByte(TBytes& Bytes, uint8_t Eklenen) {
  Bytes.push_back(Eklenen);
  return Bytes.size();
}

size_t iBytes::AddByte(TBytes& Bytes, bool Eklenen) { return AddByte(Bytes, uint8_t(Eklenen ? 1 : 0)); }

TBytes iBytes::GetBytes(const TBytes& Source, int64_t Poz, int64_t Miktar) {
  if (!slice(Source.size(), Poz, Miktar)) return {};
  return TBytes(Source.begin() + Poz, Source.begin() + Poz + Miktar);
}

TBytes iBytes::FromBytes(const TBytes& Source, int64_t Source_Poz, int64_t Miktar) {
  return GetBytes(Source, Source_Poz, Miktar);
}

// Dest grows to fit, and any gap before Dest_Poz is zero-filled. For example, Dest of size 2 with
// Dest_Poz 4 and 3 bytes gives size 7. Dest grows to Dest_Poz even when the source slice is empty.
int64_t iBytes::CopyBytes(TBytes& Dest, const TBytes& Source, int64_t Dest_Poz, int64_t Source_Poz, int64_t Miktar) {
  const TBytes part = GetBytes(Source, Source_Poz, Miktar);
  if (Dest_Poz < 0) Dest_Poz = 0;
  if (Dest.size() < size_t(Dest_Poz) + part.size()) Dest.resize(size_t(Dest_Poz) + part.size());
  std::copy(part.begin(), part.end(), Dest.begin() + Dest_Poz);
  return int64_t(part.size());
}

// A negative position, a non-positive count or a start past the end does nothing; the end is
// capped at the array's size.
void iBytes::Delete(TBytes& Bytes, int64_t Poz, int64_t Silinecek_Miktar) {
  if (Poz < 0 || Silinecek_Miktar <= 0 || Poz >= int64_t(Bytes.size())) return;
  const int64_t end = std::min<int64_t>(int64_t(Bytes.size()), Poz + Silinecek_Miktar);
  Bytes.erase(Bytes.begin() + Poz, Bytes.begin() + end);
}

// Buffer must hold at least Count bytes; they are copied.
TBytes iBytes::FromPointer(const void* Buffer, size_t Count) {
  const auto* p = static_cast<const uint8_t*>(Buffer);
  return TBytes(p, p + Count);
}

TBytes iBytes::FromStream(TOrvMemoryStream& AStream, int64_t Poz, int64_t Miktar, bool Simdiki_Pozisyonu_Koru) {
  const int64_t kept = AStream.Position();
  TBytes out = GetBytes(AStream.Bytes(), Poz, Miktar);
  // Otherwise the position ends just after the bytes read, and a negative Poz counts as 0.
  AStream.SetPosition(Simdiki_Pozisyonu_Koru ? kept : std::max<int64_t>(0, Poz) + int64_t(out.size()));
  return out;
}

int iBytes::Compare(const TBytes& Bytes1, const TBytes& Bytes2) {
  const size_t n = std::min(Bytes1.size(), Bytes2.size());
  for (size_t i = 0; i < n; ++i)
    if (Bytes1[i] != Bytes2[i]) return Bytes1[i] < Bytes2[i] ? 1 : 2;
  if (Bytes1.size() == Bytes2.size()) return 0;
  return Bytes1.size() < Bytes2.size() ? 1 : 2;
}

TBytes iBytes::FromString(const std::string& Str) { return codepage::To_Ansi(Str); }

std::string iBytes::ToString(const TBytes& Bytes) { return codepage::From_Ansi(Bytes); }

// Hex takes precedence over Numeric. With neither set, each byte is converted through the code
// page on its own.
std::string iBytes::ToString(const TBytes& Bytes, bool Hex, const std::string& Seperator, bool Numeric) {
  std::string out;
  for (size_t i = 0; i < Bytes.size(); ++i) {
    if (i) out += Seperator;
    if (Hex) {
      out += kHex[Bytes[i] >> 4];
      out += kHex[Bytes[i] & 15];
    } else if (Numeric) {
      out += std::to_string(Bytes[i]);
    } else {
      out += codepage::From_Ansi(&Bytes[i], 1);
    }
  }
  return out;
}

// From the first byte equal to Sign to the end, bytes are zeroed before conversion. A negative
// Sign, or a byte value not found, leaves the copy whole.
std::string iBytes::ToStringSign(const TBytes& B, int Sign) {
  TBytes copy = B;
  if (Sign >= 0) {
    auto it = std::find(copy.begin(), copy.end(), uint8_t(Sign));
    std::fill(it, copy.end(), 0);
  }
  return codepage::From_Ansi(copy);
}

std::string iBytes::ToStringHex(const TBytes& Bytes, const std::string& Ayirac, int Satirdaki_Karakter_Sayisi) {
  std::string out;
  out.reserve(Bytes.size() * (2 + Ayirac.size()));
  for (size_t i = 0; i < Bytes.size(); ++i) {
    // The count is in bytes: before every Satirdaki_Karakter_Sayisi-th byte a "\r" replaces the
    // separator. {AB,01,FF} with "," and 2 gives "AB,01\rFF".
    if (i) out += (Satirdaki_Karakter_Sayisi > 0 && i % size_t(Satirdaki_Karakter_Sayisi) == 0) ? "\r" : Ayirac;
    out += kHex[Bytes[i] >> 4];
    out += kHex[Bytes[i] & 15];
  }
  return out;
}

std::string iBytes::ToOrdinal(const TBytes& Bytes, const std::string& Ayirac) {
  return ToString(Bytes, false, Ayirac, true);
}

TBytes iBytes::HexToBytes(const std::string& Hex_Veri) {
  // An odd-length string gets a leading zero, so "ABC" becomes {0A,BC}.
  const std::string hex = Hex_Veri.size() % 2 ? "0" + Hex_Veri : Hex_Veri;
  TBytes out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hex_value(hex[i]), lo = hex_value(hex[i + 1]);
    out.push_back(hi < 0 || lo < 0 ? 0 : uint8_t(hi * 16 + lo));
  }
  return out;
}

TBytes iBytes::BinaryToBytes(const std::string& Bin) {
  // Bits fill each byte from the top and the last byte is padded on the right, so "101" gives
  // {A0}. Any character other than '1' counts as 0.
  TBytes out((Bin.size() + 7) / 8, 0);
  for (size_t i = 0; i < Bin.size(); ++i)
    if (Bin[i] == '1') out[i / 8] |= uint8_t(0x80 >> (i % 8));
  return out;
}

TBytes iBytes::FromIP(const std::string& IPAddr) {
  TBytes out(4, 0);
  const std::string s = iStr::Bosluk_At(IPAddr);
  size_t start = 0;
  // At most four dot-separated parts are read; parts that are missing stay 0 and any after the
  // fourth are ignored.
  for (size_t part = 0; part < 4 && start <= s.size(); ++part) {
    size_t dot = s.find('.', start);
    if (dot == std::string::npos) dot = s.size();
    out[part] = uint8_t(iMath::Str_Int(s.substr(start, dot - start), 0));
    if (dot == s.size()) break;
    start = dot + 1;
  }
  return out;
}

// Bits 7-6, 5-4, 3-2, 1-0 hold G0, G3, G1, G2 of the plain byte.
void iBytes::Sifrele(TBytes& B) {
  for (auto& b : B) {
    const int g3 = (b >> 6) & 3, g2 = (b >> 4) & 3, g1 = (b >> 2) & 3, g0 = b & 3;
    b = uint8_t((g0 << 6) | (g3 << 4) | (g1 << 2) | g2);
  }
}

// Reads each group from where Sifrele put it and writes it back to its original place, so this
// undoes Sifrele. For example, Sifrele turns 0x1B into 0xC9 and this turns it back.
void iBytes::Sifre_Coz(TBytes& B) {
  for (auto& b : B) {
    const int g0 = (b >> 6) & 3, g3 = (b >> 4) & 3, g1 = (b >> 2) & 3, g2 = b & 3;
    b = uint8_t((g3 << 6) | (g2 << 4) | (g1 << 2) | g0);
  }
}

}  // namespace belora
