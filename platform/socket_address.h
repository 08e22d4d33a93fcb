// The system's IPv4 socket address, for code that talks to the socket library
// itself; kept out of the portable headers.
#pragma once
#include <cstdint>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <netinet/in.h>
#endif

namespace belora::net {

// An IPv4 socket address from a host-order address and port.
sockaddr_in Make_Address(uint32_t address, uint16_t port);

}  // namespace belora::net
