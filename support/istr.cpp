/*
 * Byte-level text helpers, numeric parsing, bit extraction and a terminal-safe escaper. Blank
 * handling treats every byte up to 32 as white space. Padding counts characters through the
 * codepage layer. Every hex and scramble conversion goes through ANSI bytes, so writers and
 * readers must be used in matching pairs.
 */
#include "support/istr.h"

#include "platform/codepage.h"
#include "support/ibytes.h"

namespace belora {

std::string iStr::Trim(const std::string& S) {
  // Bytes are compared as unsigned so that UTF-8 lead and continuation bytes, which are 0x80 or
  // above, never count as blanks.
  size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= ' ') --e;
  return S.substr(b, e - b);
}

// Removes blanks anywhere in the text, not only at the ends; "1 2 3" becomes "123".
std::string iStr::Bosluk_At(const std::string& Kaynak) {
  std::string out;
  for (char c : Kaynak)
    if (static_cast<unsigned char>(c) > ' ') out += c;
  return out;
}

// Left-aligns the text and pads it on the right; a longer text keeps its first Uzunluk characters,
// and a negative length gives an empty string. For example, "ab" with 4 and '.' becomes "ab..".
std::string iStr::Sola_Yanastir(const std::string& Sayi, int Uzunluk, char Dolgu) {
  std::string s = Trim(Sayi);
  const size_t n = codepage::Char_Count(s), want = Uzunluk < 0 ? 0 : size_t(Uzunluk);
  return n >= want ? codepage::Left_Chars(s, want) : s + std::string(want - n, Dolgu);
}

// Right-aligns the text by padding it on the left; "7" with 3 and '0' gives "007", while "12345"
// with 3 gives "123" because the left characters are kept.
std::string iStr::Saga_Yanastir(const std::string& Sayi, int Uzunluk, char Dolgu) {
  std::string s = Trim(Sayi);
  const size_t n = codepage::Char_Count(s), want = Uzunluk < 0 ? 0 : size_t(Uzunluk);
  return n >= want ? codepage::Left_Chars(s, want) : std::string(want - n, Dolgu) + s;
}

std::string iStr::Saga_Yanastir(int64_t Sayi, int Uzunluk, char Dolgu) {
  return Saga_Yanastir(std::to_string(Sayi), Uzunluk, Dolgu);
}

// The text is converted to ANSI bytes first, so each character becomes two hex digits only if it
// fits in one ANSI byte.
std::string iStr::StringToHex(const std::string& S) {
  return iBytes::ToStringHex(codepage::To_Ansi(S), "", 0);
}

std::string iStr::HexToString(const std::string& Hex_Veri) {
  // A lone last digit is dropped, not read as "0X".
  return codepage::From_Ansi(iBytes::HexToBytes(Hex_Veri.substr(0, Hex_Veri.size() & ~size_t(1))));
}

// The text is converted to ANSI bytes, scrambled in place, and then hexed. Sifresini_Coz undoes
// these steps in reverse order, and only output from this method round-trips through it.
std::string iStr::Sifreli_Yazi(const std::string& S) {
  TBytes b = codepage::To_Ansi(S);
  iBytes::Sifrele(b);
  return iBytes::ToStringHex(b, "", 0);
}

std::string iStr::Sifresini_Coz(const std::string& S) {
  TBytes b = iBytes::HexToBytes(S);
  iBytes::Sifre_Coz(b);
  return codepage::From_Ansi(b);
}

std::string iStr::BytesToStrByte(const TBytes& Bytes, const std::string& Ayirac) {
  return iBytes::ToOrdinal(Bytes, Ayirac);
}

// When Hex_Yap is false, the plain ToString form is used and Ayirac is ignored.
std::string iStr::BytesToStr(const TBytes& Bytes, bool Hex_Yap, const std::string& Ayirac) {
  return Hex_Yap ? iBytes::ToString(Bytes, true, Ayirac, false) : iBytes::ToString(Bytes);
}

// All blanks are removed before parsing, so " - 4 2" parses as -42; an empty text, a bare sign, or
// any non-digit returns Default.
int64_t iMath::Str_Int(const std::string& Sayi, int64_t Default) {
  const std::string s = iStr::Bosluk_At(Sayi);
  if (s.empty()) return Default;
  size_t i = 0;
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    i = 1;
  }
  if (i >= s.size()) return Default;
  uint64_t n = 0;
  // A negative number may reach INT64_MAX + 1, so INT64_MIN parses while its positive counterpart
  // does not.
  const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return Default;
    const uint64_t d = uint64_t(s[i] - '0');
    // This tests n * 10 + d > limit without overflowing. For "9223372036854775808" the last step
    // has n = 922337203685477580 and d = 8: the positive limit gives 922337203685477579, so
    // Default is returned, while the negative limit gives 922337203685477580, which passes.
    if (n > (limit - d) / 10) return Default;
    n = n * 10 + d;
  }
  // The negation is done in unsigned arithmetic, so n = 2^63 becomes INT64_MIN without a signed
  // overflow.
  return negative ? int64_t(0 - n) : int64_t(n);
}

// Zero turns into Varsayilan instead of "0".
std::string iMath::Str_Int(int64_t Sayi, const std::string& Varsayilan) {
  return Sayi == 0 ? Varsayilan : std::to_string(Sayi);
}

// Returns bits Ilk through Son inclusive, shifted down, with the range clamped to 0..63; for
// example, Bit_Al(0xF0, 4, 7) gives 0xF.
uint64_t iMath::Bit_Al(uint64_t Veri, int Ilk, int Son) {
  if (Ilk < 0) Ilk = 0;
  if (Son > 63) Son = 63;
  if (Son < Ilk) return 0;
  const int width = Son - Ilk + 1;
  // A full 64-bit width needs its own mask because shifting 1ULL by 64 is undefined.
  const uint64_t mask = width >= 64 ? ~0ULL : ((1ULL << width) - 1);
  return (Veri >> Ilk) & mask;
}

int iMath::Bit_Al1(uint64_t Veri, int Poz) { return (Poz < 0 || Poz > 63) ? 0 : int((Veri >> Poz) & 1); }

std::string iMath::Rakamlari_Al(const std::string& S) {
  std::string out;
  for (char c : S)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

// A plain sum of the bytes, wrapping modulo 2^32.
uint32_t iCrypto::Checksum(const TBytes& Bytes) {
  uint32_t sum = 0;
  for (uint8_t b : Bytes) sum += b;
  return sum;
}

namespace {

// The length of the UTF-8 sequence at S[i] and its code point; 0 when the bytes there
// are no well-formed sequence (overlong forms and surrogates included).
size_t Utf8_Sirasi(std::string_view S, size_t i, uint32_t& Kod) {
  // The lambda reads relative to i; offsets of 1 or more are only used after the length check
  // below.
  const auto b = [&](size_t k) { return uint8_t(S[i + k]); };
  const uint8_t c = b(0);
  size_t n = 0;
  uint32_t en_kucuk = 0;
  if (c < 0x80) {
    Kod = c;
    return 1;
  } else if (c >= 0xC2 && c <= 0xDF) {
    n = 2, Kod = c & 0x1Fu, en_kucuk = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, Kod = c & 0x0Fu, en_kucuk = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, Kod = c & 0x07u, en_kucuk = 0x10000;
  } else {
    // Lead bytes 0x80 to 0xC1 are continuation bytes or would only start overlong two-byte forms,
    // and bytes from 0xF5 up would go past U+10FFFF, so all of them fail here.
    return 0;
  }
  // A sequence cut off at the end of the text is rejected.
  if (i + n > S.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    Kod = (Kod << 6) | (b(k) & 0x3Fu);
  }
  // en_kucuk rejects overlong forms; for example, E0 80 80 decodes to 0, which is below 0x800.
  if (Kod < en_kucuk || Kod > 0x10FFFF || (Kod >= 0xD800 && Kod <= 0xDFFF)) return 0;
  return n;
}

// This covers C0 controls such as tab and newline, DEL and the C1 range, the line and paragraph
// separators, the bidi embeddings and overrides U+202A to U+202E, and the isolates U+2066 to
// U+2069.
bool Gorunmez(uint32_t Kod) {
  return Kod < 0x20 || (Kod >= 0x7F && Kod <= 0x9F) || Kod == 0x2028 || Kod == 0x2029 ||
         (Kod >= 0x202A && Kod <= 0x202E) || (Kod >= 0x2066 && Kod <= 0x2069);
}

}  // namespace

std::string iStr::Yazdirilabilir(std::string_view S) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(S.size());
  for (size_t i = 0; i < S.size();) {
    uint32_t kod = 0;
    const size_t n = Utf8_Sirasi(S, i, kod);
    if (n == 0 || Gorunmez(kod)) {
      // A byte that does not start a valid sequence is escaped on its own, and scanning resumes at
      // the next byte.
      const uint32_t v = n == 0 ? uint8_t(S[i]) : kod;
      out += v > 0xFF ? "\\u" : "\\x";
      for (int shift = v > 0xFF ? 12 : 4; shift >= 0; shift -= 4) out += kHex[(v >> shift) & 0xF];
      i += n == 0 ? 1 : n;
      continue;
    }
    // A valid, visible sequence is copied through byte for byte.
    out.append(S.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace belora
