// Device server under load: the simulator (a child process) connects N devices from
// addresses of their own and pushes events at a given rate; this process runs the server
// and reads the records as a caller would. Prints events per second and this process's
// CPU share (server threads and reader together) as a share of one core.
//   device_server_bench [DEVICES=200] [RATE_PER_DEVICE=100] [SECONDS=5]

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "bench/process_cpu.h"
#include "platform/clock.h"
#include "protocol/channel.h"
#include "support/ibytes.h"
#include "tests/child_process.h"

using namespace belora;

int main(int argc, char** argv) {
  const int devices = argc > 1 ? std::atoi(argv[1]) : 200;
  const int rate = argc > 2 ? std::atoi(argv[2]) : 100;
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 5;
  const uint64_t expected = uint64_t(devices) * uint64_t(rate) * uint64_t(seconds);

  TAHaberlesme ch;
  if (!ch.MonitoringStart(0, devices)) {
    std::fprintf(stderr, "cannot listen\n");
    return 1;
  }
  test::TChildProcess sim(BELORA_SIM_PATH, {"--monitor", "127.0.0.1:" + std::to_string(ch.FTCPServer.Port()),
                                            "--devices", std::to_string(devices), "--rate", std::to_string(rate),
                                            "--count", std::to_string(rate * seconds), "--bind-prefix", "127.0.1."});
  std::set<std::pair<uint32_t, uint32_t>> seen;
  uint64_t records = 0;
  const int64_t start = clock::Monotonic_Ms();
  const double cpu_start = belora::bench::Process_Cpu_Seconds();
  int64_t first = -1, last = start;
  const int64_t limit = start + int64_t(seconds) * 1000 * 4 + 20000;
  while (records < expected && clock::Monotonic_Ms() < limit) {
    const TBytes batch = ch.MonitoringReadLogs();
    for (size_t p = 0; p + kIzleme_Kaydi <= batch.size(); p += kIzleme_Kaydi) {
      const TBytes frame(batch.begin() + ptrdiff_t(p + 4), batch.begin() + ptrdiff_t(p + kIzleme_Kaydi));
      const TBytes payload = Frame_Payload(frame);
      seen.insert({uint32_t(iBytes::Veri_Sayisal(payload, 23, 4)), uint32_t(iBytes::Veri_Sayisal(payload, 27, 4))});
      ++records;
    }
    if (!batch.empty()) {
      if (first < 0) first = clock::Monotonic_Ms();
      last = clock::Monotonic_Ms();
    }
    clock::Sleep_Ms(10);
  }
  const double wall = double(last - start) / 1000.0;
  const double cpu = belora::bench::Process_Cpu_Seconds() - cpu_start;
  std::printf("devices %d, %d events/s each for %d s: %llu records, %zu distinct of %llu sent, %llu dropped\n", devices,
              rate, seconds, static_cast<unsigned long long>(records), seen.size(),
              static_cast<unsigned long long>(expected),
              static_cast<unsigned long long>(ch.FTCPServer.Atilan_Kayitlar()));
  std::printf(
      "%.0f events/s over %.2f s; server process CPU %.2f s = %.1f%% of one core; largest connection buffer %zu B\n",
      double(records) / wall, wall, cpu, 100.0 * cpu / wall, ch.FTCPServer.Azami_Baglanti_Tamponu());
  return records == expected && seen.size() == expected ? 0 : 1;
}
