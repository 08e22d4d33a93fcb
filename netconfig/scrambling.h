// The scrambling of the module conversation: Crypto for settings sent to access
// devices, Decrypto for the modules' scrambled replies, and the device password as key.
#pragma once
#include <cstdint>
#include <string>

#include "support/types.h"

namespace belora::netconfig {

class TBroadcastReceiveMan {
 public:
  // n source bytes give n + 1 bytes: a salt from the clock's milliseconds, then the data.
  static bool Crypto(uint64_t Password, const TBytes& Src_Buffer, TBytes& Dst_Buffer);
  // The same with a given salt (24..223 from the clock).
  static bool Crypto(uint64_t Password, const TBytes& Src_Buffer, TBytes& Dst_Buffer, uint8_t Salt);
  // Not the inverse of Crypto: undoes the modules' own scrambling; m bytes give m - 1.
  static bool Decrypto(uint64_t Password, const TBytes& Crypt_Data, TBytes& Decrypted_Data);
};

// A salt from the clock's milliseconds: 24..223.
uint8_t Clock_Salt();

// The password typed in "Şifre Girişi" as the 64-bit key: trimmed, cut or zero-padded
// to 8 bytes, first character in the most significant byte. Empty gives 0.
uint64_t Device_Password_Key(const std::string& Password);
// The key kept as decimal text, and back (0 when empty or not a number).
std::string Device_Password_Text(const std::string& Password);
uint64_t Device_Password_From_Text(const std::string& Decimal);

}  // namespace belora::netconfig
