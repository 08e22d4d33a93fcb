// Feeds arbitrary bytes to the packed reply-record parser (the inside of an "<iACP>"
// envelope), then packs what it made in both layouts.
#include <cstdlib>

#include "netconfig/device_list.h"

using namespace belora;
using namespace belora::netconfig;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TBytes buf(data, data + size);
  TDeviceList list;
  TDeviceInfo* d = list.Ekle(buf, false, 5000);
  if (!d) {
    if (list.Count() != 0) std::abort();
    return 0;
  }
  if (list.Count() != 1 || d->Device_MAC.size() != 6 || d->Device_IP.size() != 4 || d->Sunucu_MAC.size() != 6 ||
      d->Connection_MAC.size() != 6 || d->NTP.Server_IP.size() != 4 || d->Device_Type != dtAccessDevice ||
      d->Device_MAC == TBytes(6))
    std::abort();
  // An adding search updates the same entry.
  if (list.Ekle(buf, true, 5000) != d || list.Count() != 1) std::abort();
  TDeviceList::Paketle(*d);
  d->Device_Type = d->Device_Type == dtConverter ? dtAccessDevice : dtConverter;
  TDeviceList::Paketle(*d);
  return 0;
}
