// What a flood of search answers costs the receiving side: N distinct 424-byte records,
// one per datagram and then 100 per datagram, and a datagram of 7 000 bare tags, through
// the conversation's datagram handler with no socket. CPU time per flood; asserts nothing.
//   record_flood_bench [RECORDS=50000]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/process_cpu.h"
#include "netconfig/conversation.h"

using namespace belora;
using namespace belora::netconfig;

namespace {

TBytes Record(uint32_t id) {
  const std::string tag = "<GetC601>";
  TBytes r(tag.begin(), tag.end());
  r.insert(r.end(), {0x02, 0x1A, 0x2B, uint8_t(id >> 16), uint8_t(id >> 8), uint8_t(id)});
  r.resize(424, 0);
  return r;
}

void Flood(const char* what, uint32_t records, uint32_t per_datagram) {
  TModuleConversation c;
  TBytes datagram;
  const double cpu0 = bench::Process_Cpu_Seconds();
  for (uint32_t id = 0; id < records; ++id) {
    const TBytes r = Record(id);
    datagram.insert(datagram.end(), r.begin(), r.end());
    if ((id + 1) % per_datagram == 0 || id + 1 == records) {
      c.On_Search_Receive(datagram);
      datagram.clear();
    }
  }
  std::printf("%-28s %6u records  %4d listed  %6llu not listed  cpu %.3f s\n", what, records, c.Devices().Count(),
              static_cast<unsigned long long>(c.Devices().Not_Listed()), bench::Process_Cpu_Seconds() - cpu0);
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t records = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 10)) : 50000;
  Flood("one record per datagram", records, 1);
  Flood("100 records per datagram", records, 100);
  TModuleConversation c;
  TBytes tags;
  for (int i = 0; i < 7000; ++i) tags.insert(tags.end(), {'<', 'G', 'e', 't', 'C', '9', '0', '1', '>'});
  const double cpu0 = bench::Process_Cpu_Seconds();
  c.On_Search_Receive(tags);
  std::printf("%-28s %6d tags     %4d listed  cpu %.3f s\n", "7 000 tags in one datagram", 7000, c.Devices().Count(),
              bench::Process_Cpu_Seconds() - cpu0);
  return 0;
}
