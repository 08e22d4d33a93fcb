// The result of one exchange with a device: its code, who set the code (the program or
// the device) and the command it answers. Every layer reads failures from this one value.
#pragma once
#include <cstdint>

namespace belora {

// Codes the program sets itself; a device's reply code may carry the same number, so
// every code travels with its origin.
enum : uint8_t {
  rcSuccess = 0,
  rcTimeout = 3,
  rcSendFailed = 5,
  rcChecksum = 6,
  rcNoReply = 8,
  rcPortOpen = 9,
  rcBadReply = 10,  // a valid frame, but its payload is not what the command needs
  // Refused before anything was sent: nothing to send, or a device identity that gives no
  // usable record layout.
  rcRefused = 12,
  // A reply of the right size holding a date or time that does not exist.
  rcInvalidDateTime = 13,
  // A reply whose header announces more than its command can have: refused unread.
  rcTooLong = 14,
};

enum class TSonuc_Kaynagi : uint8_t { Program, Cihaz };

struct TYanit_Sonucu {
  uint8_t Kod = rcNoReply;
  TSonuc_Kaynagi Kaynak = TSonuc_Kaynagi::Program;
  // The command sent; 0 (the acknowledgement) when none is known.
  uint8_t Komut = 0;

  bool Cihazdan() const { return Kaynak == TSonuc_Kaynagi::Cihaz; }
  bool operator==(const TYanit_Sonucu&) const = default;
};

}  // namespace belora
