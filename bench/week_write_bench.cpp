// Writing a full week (7 x 200 bells) to the simulated controller over loopback: the
// library's median time next to a floor measured in the same run by a bare socket
// client that sends the very same frames and waits for the same replies.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/tcp_listener.h"
#include "schedule/week.h"
#include "support/ibytes.h"
#include "tools/sim/sim_server.h"

using namespace belora;

namespace {

double Now_Ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct No_Progress : IGosterge {
  void Set_Max(int) override {}
  void Step_It() override {}
};

void Fill(TZilGunleri& week) {
  for (int d = 1; d <= kGun_Sayisi; ++d) {
    TZilSaatleri& day = *week.Gun(d);
    for (int i = 0; i < day.Count(); ++i) {
      TZilSaati& z = *day.Get_Item(i);
      z.StartTime = Zil_Zamani("06:00") + i * 300.0 / 86400;
      z.FinishTime = z.StartTime + 5.0 / 86400;
      z.RelayNum = uint32_t(i % 16 + 1);
    }
  }
}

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

int main() {
  constexpr int kRuns = 15;
  TZilGunleri week;
  Fill(week);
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

  std::vector<double> library, floor;
  for (int run = 0; run < kRuns; ++run) {
    No_Progress p;
    double t0 = Now_Ms();
    if (!week.Tum_Gunlerin_Programlarini_Cihaza_Yaz(cihaz, p)) {
      std::printf("library write failed\n");
      return 1;
    }
    devices.ADeviceLib().Haberlesme().Network().Disconnect();  // as the window does after each job
    library.push_back(Now_Ms() - t0);

    TTcpSocket s;
    t0 = Now_Ms();
    if (!s.Connect("127.0.0.1", server.Port(), 5000)) return 1;
    for (const auto& f : frames)
      if (!Exchange(s, f)) {
        std::printf("bare exchange failed\n");
        return 1;
      }
    floor.push_back(Now_Ms() - t0);
  }
  const double lib_ms = Median(library), floor_ms = Median(floor);
  std::printf("full week: %zu frames, %zu bytes; median over %d runs: library %.3f ms, bare client %.3f ms, "
              "ratio %.2f (goal <= 1.5)\n",
              frames.size(), bytes, kRuns, lib_ms, floor_ms, lib_ms / floor_ms);
  return 0;
}
