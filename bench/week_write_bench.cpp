// Writing a full week (7 x 200 bells) to the simulated controller over loopback: the
// library's median time next to a floor measured in the same run by a bare socket
// client that sends the very same frames and waits for the same replies. Besides wall
// time it prints the CPU time of the writing thread, which a busy machine disturbs less.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/full_week.h"
#include "platform/tcp_listener.h"
#include "support/ibytes.h"
#include "tools/sim/sim_server.h"

using namespace belora;

namespace {

double Now_Ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Thread_Cpu_Ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct No_Progress : IGosterge {
  void Set_Max(int) override {}
  void Step_It() override {}
};

// Answers like the controller and keeps every request, to learn the frames the library sends.
std::vector<TBytes> Record_Frames(TZilGunleri& week) {
  TTcpListener listener;
  listener.Listen("127.0.0.1", 0);
  std::vector<TBytes> frames;
  std::thread peer([&] {
    sim::TSimDevice device;
    TTcpSocket s;
    if (!listener.Accept(s, 5000)) return;
    TOrvMemoryStream stream;
    for (;;) {
      if (!s.Wait_Readable(1000)) return;
      const TBytes b = s.Read();
      if (b.empty() && s.Peer_Closed()) return;
      stream.Append(b);
      Cerceveleri_Ayikla(stream, [&](const TCerceve& f) {
        frames.push_back(f.Paket);
        if (auto reply = device.Handle(sim::TSimFrame{uint16_t(iBytes::Veri_Sayisal(f.Paket, 8, 2)), f.Komut, f.Veri}))
          s.Write_All(*reply);
      });
    }
  });
  TDevicesLib devices;
  TDevicesLib::TDeviceInfo cihaz;
  cihaz.Socket.Source = "127.0.0.1";
  cihaz.Socket.Port = listener.Port();
  week.Devices = &devices;
  No_Progress p;
  week.Tum_Gunlerin_Programlarini_Cihaza_Yaz(cihaz, p);
  devices.ADeviceLib().Haberlesme().Network().Disconnect();
  peer.join();
  return frames;
}

// One request, then read until the whole reply is there.
bool Exchange(TTcpSocket& s, const TBytes& frame) {
  if (s.Write_All(frame) != frame.size()) return false;
  TOrvMemoryStream stream;
  while (!TAkis::Tum_Veriler_Geldi(stream)) {
    if (!s.Wait_Readable(5000)) return false;
    stream.Append(s.Read());
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 101;
  TZilGunleri week;
  bench::Fill_Full_Week(week);
  const std::vector<TBytes> frames = Record_Frames(week);
  size_t bytes = 0;
  for (const auto& f : frames) bytes += f.size();

  sim::TSimServer server;
  server.Listen("127.0.0.1", 0);
  TDevicesLib devices;
  TDevicesLib::TDeviceInfo cihaz;
  cihaz.Socket.Source = "127.0.0.1";
  cihaz.Socket.Port = server.Port();
  week.Devices = &devices;

  auto library_run = [&](double& wall, double& cpu) {
    No_Progress p;
    const double t0 = Now_Ms(), c0 = Thread_Cpu_Ms();
    if (!week.Tum_Gunlerin_Programlarini_Cihaza_Yaz(cihaz, p)) return false;
    devices.ADeviceLib().Haberlesme().Network().Disconnect();  // as the window does after each job
    wall = Now_Ms() - t0;
    cpu = Thread_Cpu_Ms() - c0;
    return true;
  };
  auto bare_run = [&](double& wall, double& cpu) {
    const double t0 = Now_Ms(), c0 = Thread_Cpu_Ms();
    TTcpSocket s;
    if (!s.Connect("127.0.0.1", server.Port(), 5000)) return false;
    for (const auto& f : frames)
      if (!Exchange(s, f)) return false;
    s.Close();
    wall = Now_Ms() - t0;
    cpu = Thread_Cpu_Ms() - c0;
    return true;
  };

  std::vector<double> library, floor, library_cpu, floor_cpu;
  for (int run = 0; run < runs; ++run) {
    double wall = 0, cpu = 0;
    // Alternating who goes first keeps a warm cache or a quiet spell from favouring one.
    for (int half = 0; half < 2; ++half) {
      if ((run + half) % 2 == 0) {
        if (!library_run(wall, cpu)) {
          std::printf("library write failed\n");
          return 1;
        }
        library.push_back(wall);
        library_cpu.push_back(cpu);
      } else {
        if (!bare_run(wall, cpu)) {
          std::printf("bare exchange failed\n");
          return 1;
        }
        floor.push_back(wall);
        floor_cpu.push_back(cpu);
      }
    }
  }
  const double lib_ms = Median(library), floor_ms = Median(floor);
  const double lib_min = *std::min_element(library.begin(), library.end());
  const double floor_min = *std::min_element(floor.begin(), floor.end());
  const double n = double(frames.size());
  std::printf("full week: %zu frames, %zu bytes; median over %d runs: library %.3f ms, bare client %.3f ms, "
              "ratio %.2f (goal <= 1.2); overhead %.1f us per exchange\n",
              frames.size(), bytes, runs, lib_ms, floor_ms, lib_ms / floor_ms, (lib_ms - floor_ms) * 1000 / n);
  // The fastest run of each is the one a busy machine disturbed least.
  std::printf("  fastest runs: library %.3f ms, bare client %.3f ms, ratio %.2f\n", lib_min, floor_min,
              lib_min / floor_min);
  std::printf("  writing thread CPU per exchange: library %.1f us, bare client %.1f us, ratio %.2f (goal <= 1.3)\n",
              Median(library_cpu) * 1000 / n, Median(floor_cpu) * 1000 / n, Median(library_cpu) / Median(floor_cpu));
  // The write sorts the week first; what that alone costs, spread over the exchanges.
  std::vector<double> sort_cpu;
  for (int run = 0; run < runs; ++run) {
    const double c0 = Thread_Cpu_Ms();
    week.Sirala();
    sort_cpu.push_back(Thread_Cpu_Ms() - c0);
  }
  std::printf("  of which sorting the week: %.1f us per exchange\n", Median(sort_cpu) * 1000 / n);
  return 0;
}
