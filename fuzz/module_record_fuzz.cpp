// Feeds arbitrary bytes to the tagged reply-record parser under every tag and length,
// then packs what it made. Every record must keep its arrays at their widths.
#include <algorithm>
#include <cstdlib>

#include "netconfig/device_list.h"
#include "netconfig/receive_buffer.h"

using namespace belora;
using namespace belora::netconfig;

namespace {
void Check(const TDeviceInfo& d) {
  if (d.Device_MAC.size() != 6 || d.Device_MAC_Id.size() != 6 || d.Device_IP.size() != 4 ||
      d.Device_IP_Id.size() != 4 || d.DNS_IP[1].size() != 4 || d.NTP.Server_IP.size() != 4 ||
      d.NTP.Sunucu_MAC.size() != 6)
    std::abort();
  if (d.Protocol_Type > cptDevice801) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte picks the tag (and whether the list adds or updates); the
  // second, whether the length is the tag's or the input's own.
  const TReplyTag& tag = kReplyTags[data[0] % 17];
  const bool add = data[0] & 0x80;
  const TBytes body(data + 2, data + size);
  TBytes record(tag.Tag, tag.Tag + 9);
  record.insert(record.end(), body.begin(), body.end());
  const int length = data[1] & 1 ? tag.Length : int(record.size());
  TDeviceList list;
  for (int round = 0; round < 2; ++round) {
    TDeviceInfo* d = list.Ekle(record, length, tag.Tag, add, 67);
    if (!d) {
      // Only a short record or one without a MAC is refused.
      const bool zero_mac = record.size() < 15 || std::all_of(record.begin() + 9, record.begin() + 15,
                                                               [](uint8_t b) { return b == 0; });
      if (int(record.size()) >= length && !zero_mac) std::abort();
      return 0;
    }
    Check(*d);
    TDeviceList::Paketle(*d);
    TDeviceList::Paketle_For_SetInfo(*d);
  }
  if (list.Count() != (add ? 1 : 2)) std::abort();
  list.Mukerrer_MAC_Ayarla();
  return 0;
}
