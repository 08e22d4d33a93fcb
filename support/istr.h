// Text helpers: blanks, padding, hex forms and the keyless scrambling of stored secrets.
#pragma once
#include <string>
#include <string_view>

#include "support/types.h"

namespace belora {

class iStr {
 public:
  static std::string Trim(const std::string& S);  // characters <= 32 at both ends
  static std::string Bosluk_At(const std::string& Kaynak);
  static std::string Sola_Yanastir(const std::string& Sayi, int Uzunluk, char Dolgu);
  static std::string Saga_Yanastir(const std::string& Sayi, int Uzunluk, char Dolgu);
  static std::string Saga_Yanastir(int64_t Sayi, int Uzunluk, char Dolgu);
  static std::string StringToHex(const std::string& S);
  static std::string HexToString(const std::string& Hex_Veri);
  static std::string Sifreli_Yazi(const std::string& S);
  static std::string Sifresini_Coz(const std::string& S);
  static std::string BytesToStrByte(const TBytes& Bytes, const std::string& Ayirac);
  static std::string BytesToStr(const TBytes& Bytes, bool Hex_Yap, const std::string& Ayirac);
  // Text from a device as a terminal may show it: control characters (C0, DEL, C1), line
  // and paragraph separators, direction overrides and bytes that are no UTF-8 become
  // visible escapes ("\x1B", "\u202E"), so a device can neither steer the operator's
  // terminal nor forge lines. Letters of every script, Turkish ones too, stay.
  static std::string Yazdirilabilir(std::string_view S);
};

class iMath {
 public:
  static int64_t Str_Int(const std::string& Sayi, int64_t Default);
  static std::string Str_Int(int64_t Sayi, const std::string& Varsayilan);
  static uint64_t Bit_Al(uint64_t Veri, int Ilk, int Son);
  static int Bit_Al1(uint64_t Veri, int Poz);
  static std::string Rakamlari_Al(const std::string& S);
};

class iCrypto {
 public:
  static uint32_t Checksum(const TBytes& Bytes);
};

}  // namespace belora
