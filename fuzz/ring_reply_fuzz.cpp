// Feeds arbitrary bytes as a controller's reply to reading a day's rings; the first byte
// picks the layout (odd: 9-byte records, even: 5-byte ones). No more rings than whole
// records, each with a relay and times of day within the day.
#include <cmath>
#include <cstdlib>

#include "devicelib/bell_codec.h"

using namespace belora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool long_layout = data[0] & 1;
  const TBytes reply(data + 1, data + size);
  TRings rings;
  bell_codec::Read_Rings(reply, long_layout, rings);
  const size_t record = long_layout ? bell_codec::kLongRecord : bell_codec::kShortRecord;
  if (size_t(rings.Count()) > reply.size() / record) std::abort();
  for (const auto& r : rings) {
    if (r->RelayNum == 0 || r->RelayNum > 255) std::abort();
    if (!std::isfinite(r->StartTime) || !std::isfinite(r->FinishTime)) std::abort();
    const int64_t start = r->StartTimeToSeconds(), finish = r->FinishTimeToSeconds();
    if (start < 0 || start >= 86400 || finish < 0 || finish >= 86400) std::abort();
  }
  return 0;
}
