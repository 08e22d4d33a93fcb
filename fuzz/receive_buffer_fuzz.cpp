// Feeds arbitrary bytes, cut into datagrams of arbitrary size, through the search's
// receive buffer: envelopes and tagged records are cut out and listed.
#include <algorithm>
#include <cstdlib>

#include "netconfig/conversation.h"

using namespace belora;
using namespace belora::netconfig;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte sets the datagram size, the second the device password.
  const size_t piece = 1 + size_t(data[0]) * 4;
  TModuleConversation c;
  c.Set_Device_Password(data[1] & 1 ? 0 : 0x7077000000000000ull | data[1]);
  for (size_t i = 2; i < size; i += piece) {
    const size_t n = std::min(piece, size - i);
    c.On_Search_Receive(TBytes(data + i, data + i + n));
    if (c.Receive_Buffer().Bytes().size() > TReceiveBuffer::kLimit) std::abort();
  }
  for (const auto& d : c.Devices())
    if (d->Device_MAC.size() != 6 || d->Device_IP.size() != 4) std::abort();
  return 0;
}
