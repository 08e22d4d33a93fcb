// CPU time the whole benchmark process has used, for the CPU shares benchmarks print.
#pragma once
#include <sys/resource.h>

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

}  // namespace belora::bench
