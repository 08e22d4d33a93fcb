// One module search answered by many simulated modules at once: the simulator (a child
// process) holds N modules on loopback and all of them answer the same "<GetConf>";
// this process runs the search pass as the tool does. Prints per run the modules found,
// the pass time and this process's CPU share while listening (of one core).
// It broadcasts, so it runs only in a network namespace of its own: as root it makes
// one (loopback only) before anything is sent.
//   module_search_bench [MODULES=100] [RUNS=20]
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "netconfig/conversation.h"
#include "bench/process_cpu.h"
#include "platform/clock.h"
#include "tests/child_process.h"

using namespace belora;

int main(int argc, char** argv) {
  const int modules = argc > 1 ? std::atoi(argv[1]) : 100;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
  if (::geteuid() != 0 || ::unshare(CLONE_NEWNET) != 0 || std::system("ip link set lo up") != 0) {
    std::fprintf(stderr, "needs root: the search broadcasts and must run in a network namespace of its own\n");
    return 2;
  }
  const netconfig::TPortPair ports{15000, 15001};
  test::TChildProcess sim(BELORA_MODSIM_PATH,
                          {"--count", std::to_string(modules), "--ports", "15000:15001", "--quiet"});
  const std::string first = sim.First_Line();
  if (first.rfind("listening on", 0) != 0) {
    std::fprintf(stderr, "simulator did not start: %s\n", first.c_str());
    return 1;
  }
  std::printf("%d modules, %d runs, search through 127.0.0.1 on %u:%u\n", modules, runs, ports.Local, ports.Remote);
  std::vector<double> pass_ms, cpu;
  int complete = 0;
  for (int r = 1; r <= runs; ++r) {
    netconfig::TModuleConversation c;
    const double cpu0 = belora::bench::Process_Cpu_Seconds();
    const int64_t t0 = clock::Monotonic_Ms();
    const netconfig::TUdpStatus s = c.Search_Pass("127.0.0.1", "", ports, false);
    const int64_t ms = clock::Monotonic_Ms() - t0;
    const double share = (belora::bench::Process_Cpu_Seconds() - cpu0) / (double(ms) / 1000.0) * 100.0;
    pass_ms.push_back(double(ms));
    cpu.push_back(share);
    complete += c.Devices().Count() == modules;
    std::printf("run %2d: %3d found  %5lld ms  cpu %.2f%%%s\n", r, c.Devices().Count(), static_cast<long long>(ms),
                share, s.Ok() ? "" : ("  " + s.Text()).c_str());
  }
  std::sort(pass_ms.begin(), pass_ms.end());
  std::sort(cpu.begin(), cpu.end());
  std::printf("every module found in %d of %d runs; pass median %.0f ms (max %.0f); cpu median %.2f%% (max %.2f%%)\n",
              complete, runs, pass_ms[pass_ms.size() / 2], pass_ms.back(), cpu[cpu.size() / 2], cpu.back());
  return complete == runs ? 0 : 1;
}
