// Why a UDP socket could not be used, as the module conversation and the bootloader
// report it: what failed, on which port and address, and the system's error number.
#pragma once
#include <cstdint>
#include <string>

namespace belora {

struct TUdpFailure {
  enum TKind : uint8_t {
    ufNone,
    ufBind,        // the local port could not be bound (privilege, in use, ...)
    ufBadAdapter,  // no adapter of this PC holds the address
    ufBadTarget,   // the target looks like an address but is not one
    ufSend,        // the socket refused the datagram
    ufReceive,     // waiting for or reading datagrams failed
  };
  TKind Kind = ufNone;
  uint16_t Port = 0;
  std::string Address;  // the adapter, bound address or target concerned
  int Error = 0;        // errno, as the Windows twins map theirs
  bool Failed() const { return Kind != ufNone; }
  // For the operator: the port or address and the reason; "" when nothing failed.
  std::string Text() const;
};

}  // namespace belora
