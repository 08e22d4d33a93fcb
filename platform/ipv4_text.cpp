// Address text is the same on every system, so it never goes through the socket library;
// nor does the socket address made from an address, written once here for both systems.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net_interfaces.h"
#include "platform/socket_address.h"

namespace belora::net {

bool Parse_IPv4(std::string_view text, uint32_t& address) {
  uint32_t result = 0;
  size_t pos = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (pos >= text.size() || text[pos] != '.') return false;
      ++pos;
    }
    size_t start = pos;
    uint32_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      value = value * 10 + static_cast<uint32_t>(text[pos] - '0');
      if (value > 255) return false;
      ++pos;
    }
    if (pos == start) return false;
    result = (result << 8) | value;
  }
  if (pos != text.size()) return false;
  address = result;
  return true;
}

std::string Format_IPv4(uint32_t address) {
  return std::to_string(address >> 24) + '.' + std::to_string((address >> 16) & 0xFF) + '.' +
         std::to_string((address >> 8) & 0xFF) + '.' + std::to_string(address & 0xFF);
}

sockaddr_in Make_Address(uint32_t address, uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(address);
  sa.sin_port = htons(port);
  return sa;
}

}  // namespace belora::net
