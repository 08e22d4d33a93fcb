// How much the reply wait costs: CPU share of the waiting thread while a silent controller
// says nothing, headless and with a GUI pump installed, and the delay between a reply's
// arrival and the end of the wait. Prints figures; asserts nothing.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/hooks.h"
#include "platform/tcp_listener.h"
#include "protocol/channel.h"

using namespace belora;

namespace {

int64_t Now_Us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Only the waiting thread counts: the peer below runs in the same process.
double Thread_Cpu_Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Accepts one connection; replies to each frame after reply_delay_ms (or never, when < 0),
// noting the moment just before the reply is written.
class Peer {
 public:
  explicit Peer(int reply_delay_ms) : delay_(reply_delay_ms) {
    listener_.Listen("127.0.0.1", 0);
    thread_ = std::thread([this] { Run(); });
  }
  ~Peer() {
    stop_ = true;
    thread_.join();
  }
  uint16_t Port() const { return listener_.Port(); }
  std::atomic<int64_t> sent_at_us{0};

 private:
  void Run() {
    TTcpSocket s;
    while (!stop_ && !listener_.Accept(s, 20)) {
    }
    TOrvMemoryStream stream;
    TBytes reply;
    TKomutCercevesi::Paket_Hazirla(reply, 1, 0, TBytes{1, 2, 3});
    while (!stop_) {
      if (!s.Wait_Readable(10)) continue;
      stream.Append(s.Read());
      int frames = 0;
      Cerceveleri_Ayikla(stream, [&](const TCerceve&) { ++frames; });
      for (int i = 0; i < frames && delay_ >= 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_));
        sent_at_us = Now_Us();
        s.Write_All(reply);
      }
    }
  }
  int delay_;
  TTcpListener listener_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void Silent_Wait(const char* name, double goal_percent) {
  Peer silent(-1);
  TAHaberlesme ch;
  const double cpu0 = Thread_Cpu_Seconds();
  const int64_t t0 = Now_Us();
  ch.Gonder("127.0.0.1", silent.Port(), 1, 51, {}, 2000, true);
  const double wall = double(Now_Us() - t0) / 1e6;
  const double cpu = Thread_Cpu_Seconds() - cpu0;
  std::printf("silent peer, %s: wall %.3f s, waiting thread CPU %.5f s = %.3f %% of wall (goal < %.1f %%), "
              "result code %d\n",
              name, wall, cpu, 100.0 * cpu / wall, goal_percent, ch.Yanit_Komutu());
}

bool Reply_Latency(const char* name) {
  Peer answering(20);
  TAHaberlesme ch;
  std::vector<double> latency_ms;
  for (int i = 0; i < 100; ++i) {
    if (!ch.Gonder("127.0.0.1", answering.Port(), 1, 51, {}, 2000, true)) continue;
    latency_ms.push_back(double(Now_Us() - answering.sent_at_us) / 1000.0);
  }
  std::sort(latency_ms.begin(), latency_ms.end());
  if (latency_ms.empty()) {
    std::printf("%s: no replies\n", name);
    return false;
  }
  std::printf("reply arrival to end of wait, %s, over %zu exchanges: median %.3f ms, p90 %.3f ms, max %.3f ms "
              "(goal median < 2 ms)\n",
              name, latency_ms.size(), latency_ms[latency_ms.size() / 2], latency_ms[latency_ms.size() * 9 / 10],
              latency_ms.back());
  return true;
}

}  // namespace

int main() {
  Silent_Wait("headless", 0.2);
  Reply_Latency("headless");
  // A GUI's pump with nothing to do: the wait must still come round to it every few ms.
  hooks::Set_Message_Pump([] {});
  Silent_Wait("GUI pump", 2.0);
  const bool ok = Reply_Latency("GUI pump");
  hooks::Set_Message_Pump({});
  return ok ? 0 : 1;
}
