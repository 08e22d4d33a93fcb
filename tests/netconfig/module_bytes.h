// What the tests need of a module's side of the conversation, written from the byte
// tables rather than taken from the code under test: record and element builders,
// the modules' scrambling (which Decrypto undoes) and the undoing of Crypto.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "platform/codepage.h"

namespace belora::test {

// Fields appended one after another, numbers big-endian.
struct TByteWriter {
  TBytes b;
  TByteWriter& Num(uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  TByteWriter& Raw(const TBytes& v) {
    b.insert(b.end(), v.begin(), v.end());
    return *this;
  }
  TByteWriter& Text(std::string_view s) { return Raw(TBytes(s.begin(), s.end())); }
  // Windows-1254 text padded with zero bytes to a fixed width.
  TByteWriter& Field(std::string_view utf8, size_t width) {
    TBytes t = codepage::To_Ansi(utf8);
    t.resize(width, 0);
    return Raw(t);
  }
  // One element of the packed form: 2-byte length, then the bytes.
  TByteWriter& Elem(const TBytes& v) { return Num(v.size(), 2).Raw(v); }
  TByteWriter& Elem_Num(uint64_t v, int n) {
    TByteWriter w;
    w.Num(v, n);
    return Elem(w.b);
  }
  TByteWriter& Elem_Text(std::string_view utf8) { return Elem(codepage::To_Ansi(utf8)); }
  // An IP element: the number whose low byte is the first address byte.
  TByteWriter& Elem_IP(uint8_t a, uint8_t b2, uint8_t c, uint8_t d) { return Elem(TBytes{d, c, b2, a}); }
};

// Result bit i of the byte transform is input bit kFrom[i], then all bits inverted.
inline uint8_t Transform(uint8_t b) {
  static const int kFrom[8] = {1, 5, 6, 7, 0, 3, 4, 2};
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r |= uint8_t(((b >> kFrom[i]) & 1) << i);
  return uint8_t(~r);
}
inline uint8_t Untransform(uint8_t b) {
  for (int v = 0; v < 256; ++v)
    if (Transform(uint8_t(v)) == b) return uint8_t(v);
  return 0;
}
inline uint8_t Key(uint64_t password, size_t i) { return uint8_t(password >> (8 * (i % 8))); }

// How a module scrambles a reply so that Decrypto gives Plain back.
inline TBytes Module_Scramble(const TBytes& plain, uint64_t password, uint8_t salt) {
  const size_t n = plain.size();
  TBytes e(n);
  for (size_t j = 0; j < n; ++j) e[j] = uint8_t(plain[j] ^ Key(password, j));
  // Decrypto makes each byte the XOR of itself and all later ones; take that back.
  for (size_t j = 0; j + 1 < n; ++j) e[j] ^= e[j + 1];
  TBytes out{Transform(salt)};
  for (size_t j = 0; j < n; ++j) {
    const uint8_t low = uint8_t(~(e[j] >> 4) & 0x0F);
    const uint8_t high = uint8_t((e[j] & 0x0F) ^ (salt >> 4));
    out.push_back(Transform(uint8_t(high << 4 | low)));
  }
  return out;
}

// How a module reads what Crypto scrambled.
inline TBytes Module_Unscramble(const TBytes& data, uint64_t password) {
  if (data.empty()) return {};
  const uint8_t salt = Untransform(data[0]);
  TBytes out;
  for (size_t i = 1; i < data.size(); ++i)
    out.push_back(uint8_t(Untransform(data[i]) ^ 0x81 ^ salt ^ Key(password, i - 1)));
  return out;
}

}  // namespace belora::test
