// Byte-array helpers: big- and little-endian numbers, date fields, slicing, hex and ANSI text.
#pragma once
#include <string>

#include "support/types.h"

namespace belora {

// Only a reference is used here, so no definition is needed.
class TOrvMemoryStream;

class iBytes {
 public:
  // Uzunluk bytes of Sayi, most significant first unless Little_Endian; at most 8 carry value.
  static TBytes Sayisal_Veri(int64_t Sayi, uint8_t Uzunluk, bool Little_Endian = false);
  static uint64_t Veri_Sayisal(const TBytes& Veri, int64_t Poz, uint8_t Uzunluk, bool Little_Endian = false);
  static TBytes Mantiksal_Veri(bool Veri);
  static bool Veri_Mantiksal(const TBytes& Veri, int64_t Poz);
  static TBytes& SwapBytes(TBytes& Buffer);

  // Day, month, two-digit year and weekday for Tarih, then hour, minute and second for Saat.
  static TBytes Tarihsel_Veri(TDateTime Zaman, bool Tarih, bool Saat);
  static TDateTime Veri_Tarihsel(const TBytes& Veri, int64_t Poz, bool Tarih, bool Saat);

  static size_t AddBytes(TBytes& Bytes, const TBytes& Eklenen);
  static size_t AddByte(TBytes& Bytes, uint8_t Eklenen);
  static size_t AddByte(TBytes& Bytes, bool Eklenen);
  // The slice from Poz, Miktar long or up to the end when Miktar <= 0; out of range gives empty.
  static TBytes GetBytes(const TBytes& Source, int64_t Poz, int64_t Miktar);
  static TBytes FromBytes(const TBytes& Source, int64_t Source_Poz, int64_t Miktar);
  static int64_t CopyBytes(TBytes& Dest, const TBytes& Source, int64_t Dest_Poz, int64_t Source_Poz, int64_t Miktar);
  static void Delete(TBytes& Bytes, int64_t Poz, int64_t Silinecek_Miktar);
  static TBytes FromPointer(const void* Buffer, size_t Count);
  // Reads a slice of the stream's bytes and leaves the position either kept or just after the
  // slice.
  static TBytes FromStream(TOrvMemoryStream& AStream, int64_t Poz, int64_t Miktar, bool Simdiki_Pozisyonu_Koru);
  // 0 equal, 1 first smaller, 2 first larger; a proper prefix is smaller.
  static int Compare(const TBytes& Bytes1, const TBytes& Bytes2);

  // Code-page (ANSI) conversion; ToBytes is the same call.
  static TBytes FromString(const std::string& Str);
  static TBytes ToBytes(const std::string& Str) { return FromString(Str); }
  static std::string ToString(const TBytes& Bytes);
  static std::string ToString(const TBytes& Bytes, bool Hex, const std::string& Seperator, bool Numeric);
  // Text up to the first byte equal to Sign; a negative Sign keeps every byte.
  static std::string ToStringSign(const TBytes& B, int Sign);
  static std::string ToStringHex(const TBytes& Bytes, const std::string& Ayirac, int Satirdaki_Karakter_Sayisi);
  static std::string ToOrdinal(const TBytes& Bytes, const std::string& Ayirac);
  // Pairs of hex digits; a bad pair gives 0 and odd lengths get a leading 0.
  static TBytes HexToBytes(const std::string& Hex_Veri);
  static TBytes BinaryToBytes(const std::string& Bin);
  // Four bytes from a dotted address, missing parts 0.
  static TBytes FromIP(const std::string& IPAddr);

  // Keyless byte scrambling: groups G3 G2 G1 G0 of two bits become G0 G3 G1 G2.
  static void Sifrele(TBytes& B);
  static void Sifre_Coz(TBytes& B);
};

}  // namespace belora
