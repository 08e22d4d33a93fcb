#include "tools/modsim/modsim_scramble.h"

namespace belora::modsim {
namespace {

// Result bit i comes from source bit kFrom[i].
constexpr int kFrom[8] = {1, 5, 6, 7, 0, 3, 4, 2};

uint8_t Key_Byte(uint64_t key, size_t i) { return uint8_t(key >> (8 * (i % 8))); }

}  // namespace

uint64_t Password_Key(std::string_view password) {
  const auto blank = [](char c) { return uint8_t(c) <= ' '; };
  while (!password.empty() && blank(password.front())) password.remove_prefix(1);
  while (!password.empty() && blank(password.back())) password.remove_suffix(1);
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) key = (key << 8) | (i < password.size() ? uint8_t(password[i]) : 0);
  return key;
}

uint8_t Shuffle(uint8_t b) {
  uint8_t out = 0;
  for (int i = 0; i < 8; ++i) out |= uint8_t(((b >> kFrom[i]) & 1) << i);
  return uint8_t(~out);
}

uint8_t Unshuffle(uint8_t b) {
  const uint8_t in = uint8_t(~b);
  uint8_t out = 0;
  for (int i = 0; i < 8; ++i) out |= uint8_t(((in >> i) & 1) << kFrom[i]);
  return out;
}

TBytes Tool_Scramble(uint64_t key, const TBytes& plain, uint8_t salt) {
  TBytes out{salt};
  for (size_t i = 0; i < plain.size(); ++i) out.push_back(uint8_t(plain[i] ^ Key_Byte(key, i) ^ 0x81 ^ salt));
  for (uint8_t& b : out) b = Shuffle(b);
  return out;
}

TBytes Tool_Unscramble(uint64_t key, const TBytes& scrambled) {
  if (scrambled.empty()) return {};
  const uint8_t salt = Unshuffle(scrambled[0]);
  TBytes out;
  for (size_t i = 1; i < scrambled.size(); ++i)
    out.push_back(uint8_t(Unshuffle(scrambled[i]) ^ 0x81 ^ salt ^ Key_Byte(key, i - 1)));
  return out;
}

// The tool takes each output byte e(j) from byte j + 1: the high nibble from the inverted
// low nibble, the low nibble from the high nibble XOR the salt's high nibble; then each e(j)
// is XORed with every later one. Going back: split the chain, then rebuild each byte.
TBytes Module_Scramble(uint64_t key, const TBytes& plain, uint8_t salt) {
  const size_t n = plain.size();
  TBytes chained(n);
  for (size_t j = 0; j < n; ++j) chained[j] = uint8_t(plain[j] ^ Key_Byte(key, j));
  TBytes out{Shuffle(salt)};
  for (size_t j = 0; j < n; ++j) {
    const uint8_t e = j + 1 < n ? uint8_t(chained[j] ^ chained[j + 1]) : chained[j];
    const uint8_t low = uint8_t(~(e >> 4) & 0x0F);
    const uint8_t high = uint8_t((e & 0x0F) ^ (salt >> 4));
    out.push_back(Shuffle(uint8_t(high << 4 | low)));
  }
  return out;
}

TBytes Module_Unscramble(uint64_t key, const TBytes& scrambled) {
  if (scrambled.size() < 2) return {};
  TBytes d(scrambled.size());
  for (size_t i = 0; i < d.size(); ++i) d[i] = Unshuffle(scrambled[i]);
  TBytes e(d.size() - 1);
  for (size_t j = 0; j < e.size(); ++j) e[j] = uint8_t((~d[j + 1] & 0x0F) << 4 | (uint8_t(d[j + 1] ^ d[0]) >> 4));
  for (size_t j = e.size() - 1; j-- > 0;) e[j] ^= e[j + 1];
  for (size_t j = 0; j < e.size(); ++j) e[j] ^= Key_Byte(key, j);
  return e;
}

}  // namespace belora::modsim
