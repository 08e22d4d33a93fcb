/*
 * Scrambles settings writes and unscrambles module replies with a 64-bit key made from the device
 * password, and converts that key to and from its decimal text. Every byte, the salt included,
 * passes through a bit permutation with inversion. The salt travels as the first byte of the
 * scrambled data.
 */
#include "netconfig/scrambling.h"

#include <charconv>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "support/istr.h"

namespace belora::netconfig {
namespace {

// Result bit i takes input bit kFrom[i].
constexpr int kFrom[8] = {1, 5, 6, 7, 0, 3, 4, 2};

uint8_t Mix(uint8_t b) {
  uint8_t out = 0;
  for (int i = 0; i < 8; ++i) out |= uint8_t(((b >> kFrom[i]) & 1) << i);
  return uint8_t(~out);
}

// Puts each bit back where kFrom took it from and undoes the inversion, so Unmix(Mix(b)) equals b
// for every byte.
uint8_t Unmix(uint8_t b) {
  b = uint8_t(~b);
  uint8_t out = 0;
  for (int i = 0; i < 8; ++i) out |= uint8_t(((b >> i) & 1) << kFrom[i]);
  return out;
}

// Byte i uses key byte i mod 8, counted from the low end; i = 9 takes bits 8 to 15.
uint8_t Key_Byte(uint64_t Password, size_t i) { return uint8_t(Password >> (8 * (i % 8))); }

}  // namespace

// Always gives 24 to 223: a millisecond of 537 gives 137 + 24 = 161.
uint8_t Clock_Salt() { return uint8_t(clock::Local_Now().millisecond % 200 + 24); }

bool TBroadcastReceiveMan::Crypto(uint64_t Password, const TBytes& Src_Buffer, TBytes& Dst_Buffer) {
  return Crypto(Password, Src_Buffer, Dst_Buffer, Clock_Salt());
}

bool TBroadcastReceiveMan::Crypto(uint64_t Password, const TBytes& Src_Buffer, TBytes& Dst_Buffer, uint8_t Salt) {
  // The output is one byte longer than the input, with the salt first; every byte, the salt too,
  // is then permuted.
  Dst_Buffer.assign(Src_Buffer.size() + 1, 0);
  Dst_Buffer[0] = Salt;
  for (size_t i = 0; i < Src_Buffer.size(); ++i)
    Dst_Buffer[i + 1] = uint8_t(Src_Buffer[i] ^ Key_Byte(Password, i) ^ 0x81 ^ Salt);
  for (auto& b : Dst_Buffer) b = Mix(b);
  return true;
}

bool TBroadcastReceiveMan::Decrypto(uint64_t Password, const TBytes& Crypt_Data, TBytes& Decrypted_Data) {
  Decrypted_Data.clear();
  // Fewer than two bytes hold no data past the salt, so the result is empty and the call still
  // returns true.
  if (Crypt_Data.size() < 2) return true;
  const uint8_t salt = Unmix(Crypt_Data[0]);
  const size_t n = Crypt_Data.size() - 1;
  Decrypted_Data.resize(n);
  for (size_t j = 0; j < n; ++j) {
    const uint8_t d = Unmix(Crypt_Data[j + 1]);
    // The high nibble is the inverted low nibble of the unpermuted byte; the low nibble is the
    // high nibble of that byte XOR the salt.
    Decrypted_Data[j] = uint8_t((~d & 0x0F) << 4 | ((d ^ salt) >> 4));
  }
  // Each byte ends as the XOR of itself and every later byte.
  for (size_t j = n - 1; j-- > 0;) Decrypted_Data[j] ^= Decrypted_Data[j + 1];
  for (size_t j = 0; j < n; ++j) Decrypted_Data[j] ^= Key_Byte(Password, j);
  return true;
}

uint64_t Device_Password_Key(const std::string& Password) {
  TBytes b = codepage::To_Ansi(iStr::Trim(Password));
  b.resize(8, 0);
  uint64_t key = 0;
  // The first character lands in the top byte. Longer passwords are cut to eight bytes, and
  // shorter ones are padded with zero bytes at the low end.
  for (uint8_t c : b) key = key << 8 | c;
  return key;
}

std::string Device_Password_Text(const std::string& Password) { return std::to_string(Device_Password_Key(Password)); }

uint64_t Device_Password_From_Text(const std::string& Decimal) {
  const std::string s = iStr::Trim(Decimal);
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Empty text, any non-digit, a sign or a value above 64 bits gives 0.
  return ec == std::errc() && end == s.data() + s.size() ? v : 0;
}

}  // namespace belora::netconfig
