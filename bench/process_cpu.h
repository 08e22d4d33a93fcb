// CPU time the whole benchmark process has used, for the CPU shares benchmarks print.
#pragma once
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace belora::bench {

// The user part alone: what is left is the system's, on loopback mostly both ends' TCP.
inline double Process_User_Seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6;
}

inline double Process_Cpu_Seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Busy and idle time of the whole machine, all cores, from /proc/stat: whether a run was
// bound by the CPU (busy near 100 %) or by waiting. Ticks of 10 ms, so only for runs of
// a tenth of a second and more.
struct TMachine_Cpu {
  double Busy_S = 0, Idle_S = 0;
};

inline TMachine_Cpu Machine_Cpu() {
  TMachine_Cpu m;
  std::FILE* f = std::fopen("/proc/stat", "r");
  if (!f) return m;
  unsigned long long v[8] = {};
  if (std::fscanf(f, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                  &v[6], &v[7]) == 8) {
    const double tick = double(sysconf(_SC_CLK_TCK));
    m.Busy_S = double(v[0] + v[1] + v[2] + v[5] + v[6] + v[7]) / tick;
    m.Idle_S = double(v[3] + v[4]) / tick;
  }
  std::fclose(f);
  return m;
}

}  // namespace belora::bench
