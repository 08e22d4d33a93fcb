// One full week (7 x 200 bells, written and read back) to 100 simulated controllers, each
// a belora-sim process of its own on loopback: one after another (Parallel = 1) next to
// TFleetRun with 16 and 32 at a time. Prints the ratio of the parallel time to the
// sequential one, and the CPU share of this process (100 % = one core).
// Twice: simulators answering at once, where loopback costs nothing and the run is bound
// by the CPU, and simulators answering each frame after 20 ms (--delay), as a controller
// behind a network module does. The slow sequential run is measured on the first 10
// controllers and scaled to 100, which the output says.
// "machine busy" is the share of all cores busy during the run, tool and simulators alike.
// At once, the sequential run keeps one core of two busy: the tool and a simulator take
// turns without a gap, so a parallel run can only beat half of it by spending less per
// controller.
//   fleet_write_bench [DELAY_MS ...]   (default: 0 and 20)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/full_week.h"
#include "bench/process_cpu.h"
#include "fleet/fleet.h"
#include "tests/child_process.h"

using namespace belora;

namespace {

constexpr int kControllers = 100;

double Now_S() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct TOlcum {
  double Wall_S, Cpu_S, User_S;
  int Ok;
  double Machine_Busy = 0;  // share of all cores busy, tool and simulators alike
};

TOlcum Write(const std::vector<fleet::TController>& list, const TZilGunleri& week, int parallel) {
  fleet::TFleetRun run;
  run.Parallel = parallel;
  const bench::TMachine_Cpu m0 = bench::Machine_Cpu();
  const double cpu0 = bench::Process_Cpu_Seconds(), user0 = bench::Process_User_Seconds(), t0 = Now_S();
  const auto results = run.Write_Week(list, week);
  TOlcum t{Now_S() - t0, bench::Process_Cpu_Seconds() - cpu0, bench::Process_User_Seconds() - user0, 0};
  const bench::TMachine_Cpu m1 = bench::Machine_Cpu();
  const double busy = m1.Busy_S - m0.Busy_S, idle = m1.Idle_S - m0.Idle_S;
  t.Machine_Busy = busy + idle > 0 ? busy / (busy + idle) : 0;
  for (const auto& r : results) t.Ok += r.Ok() ? 1 : 0;
  return t;
}

void Scenario(int delay_ms) {
  std::vector<std::unique_ptr<test::TChildProcess>> sims;
  std::vector<fleet::TController> list;
  for (int i = 0; i < kControllers; ++i) {
    sims.push_back(std::make_unique<test::TChildProcess>(
        BELORA_SIM_PATH, std::vector<std::string>{"--listen", "127.0.0.1:0", "--delay", std::to_string(delay_ms)}));
    const std::string line = sims.back()->First_Line();
    const size_t colon = line.rfind(':');
    if (!line.starts_with("listening on ") || colon == std::string::npos) {
      std::fprintf(stderr, "simulator %d did not start: %s\n", i, line.c_str());
      std::exit(1);
    }
    list.push_back({"Sim " + std::to_string(i + 1), "127.0.0.1", uint32_t(std::stoul(line.substr(colon + 1)))});
  }
  TZilGunleri week;
  bench::Fill_Full_Week(week);

  const size_t sample = delay_ms > 0 ? 10 : list.size();
  TOlcum seq = Write(std::vector<fleet::TController>(list.begin(), list.begin() + ptrdiff_t(sample)), week, 1);
  const double scale = double(kControllers) / double(sample);
  std::printf("\n%d controllers, one week each (7 x 200 bells, written and read back), belora-sim on loopback, "
              "replies after %d ms\n",
              kControllers, delay_ms);
  std::printf("sequential (100 x single%s): %7.2f s  (%.1f ms a controller)  ok %d/%zu  cpu %.0f %% (user %.0f %%)  machine busy %.0f %%\n",
              sample < list.size() ? ", 10 measured and scaled" : "", seq.Wall_S * scale,
              seq.Wall_S * 1000 / double(sample), seq.Ok, sample, 100 * seq.Cpu_S / seq.Wall_S,
              100 * seq.User_S / seq.Wall_S, 100 * seq.Machine_Busy);
  seq.Wall_S *= scale;
  for (const int parallel : {16, 32}) {
    const TOlcum par = Write(list, week, parallel);
    // At once the run is bound by two cores shared with 100 simulators; with the delay it
    // is bound by waiting.
    std::printf("Parallel %-2d:                                   %7.2f s  = %5.1f %% of sequential (goal <= %d %%)  ok %d/%d  cpu %.0f %% (user %.0f %%)  machine busy %.0f %%\n",
                parallel, par.Wall_S, 100 * par.Wall_S / seq.Wall_S, delay_ms > 0 ? 10 : 30, par.Ok, kControllers,
                100 * par.Cpu_S / par.Wall_S, 100 * par.User_S / par.Wall_S, 100 * par.Machine_Busy);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    for (const int delay_ms : {0, 20}) Scenario(delay_ms);
    return 0;
  }
  for (int i = 1; i < argc; ++i) Scenario(std::max(0, std::atoi(argv[i])));
  return 0;
}
