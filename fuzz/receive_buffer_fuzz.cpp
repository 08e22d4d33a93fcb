// Feeds arbitrary bytes, cut into datagrams of arbitrary size, through the search's
// receive buffer: envelopes and tagged records are cut out and listed. Reply tags are
// spliced in often, so that cut records, tags inside records and tags split between
// datagrams reach the resynchronisation.
#include <algorithm>
#include <cstdlib>

#include "netconfig/conversation.h"

using namespace belora;
using namespace belora::netconfig;

namespace {

// Bytes 0xF0..0xFF stand for a reply tag (the low nibble picks which) followed by a
// run of zero bytes, so short inputs still make records of every generation.
TBytes Expand(const uint8_t* data, size_t size) {
  TBytes out;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] < 0xF0) {
      out.push_back(data[i]);
      continue;
    }
    const TReplyTag& t = kReplyTags[data[i] & 0x0F];
    out.insert(out.end(), t.Tag, t.Tag + 9);
    const size_t zeros = i + 1 < size ? size_t(data[++i]) * 2 : 0;
    out.insert(out.end(), zeros, 0);
  }
  return out;
}

void Check(const TDeviceInfo& d) {
  const bool zero_mac = std::all_of(d.Device_MAC.begin(), d.Device_MAC.end(), [](uint8_t b) { return !b; });
  if (d.Device_MAC.size() != 6 || d.Device_IP.size() != 4 || zero_mac) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte sets the datagram size, the second the device password.
  const size_t piece = 1 + size_t(data[0]) * 4;
  const TBytes bytes = Expand(data + 2, size - 2);
  TModuleConversation c;
  c.Set_Device_Password(data[1] & 1 ? 0 : 0x7077000000000000ull | data[1]);
  int listed = 0;
  c.On_Device = [&](TDeviceInfo& d) {
    Check(d);
    ++listed;
  };
  for (size_t i = 0; i < bytes.size(); i += piece) {
    const size_t n = std::min(piece, bytes.size() - i);
    c.On_Search_Receive(TBytes(bytes.begin() + std::ptrdiff_t(i), bytes.begin() + std::ptrdiff_t(i + n)));
    // What waits is at most one record that may still complete.
    if (c.Receive_Buffer().Bytes().size() > TReceiveBuffer::kLimit) std::abort();
  }
  if (c.Devices().Count() > int(TDeviceList::kCapacity) || c.Devices().Count() != listed) std::abort();
  for (const auto& d : c.Devices()) Check(*d);
  return 0;
}
