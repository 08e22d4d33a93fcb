// What resynchronising over a flood costs: 8 MB of start codes (each announcing a length
// no frame has) against 8 MB of random bytes, through the stream splitter in 64 KB reads
// and through the channel's reply wait over loopback. CPU time of the reading thread;
// asserts nothing.
#include <time.h>

#include <cstdio>
#include <random>
#include <thread>

#include "platform/tcp_listener.h"
#include "protocol/channel.h"

using namespace belora;

namespace {

constexpr size_t kFlood = 8u << 20;
constexpr size_t kRead = 64u << 10;

double Thread_Cpu_Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

TBytes Start_Codes() {
  TBytes b(kFlood);
  for (size_t i = 0; i < b.size(); i += 2) {
    b[i] = 0x05;
    b[i + 1] = 0x13;
  }
  return b;
}

TBytes Random_Bytes() {
  std::mt19937 gen(1299);
  TBytes b(kFlood);
  for (auto& x : b) x = uint8_t(gen());
  return b;
}

void Splitter(const char* name, const TBytes& flood) {
  TOrvMemoryStream stream;
  int frames = 0;
  const double cpu0 = Thread_Cpu_Seconds();
  for (size_t at = 0; at < flood.size(); at += kRead) {
    stream.Append(flood.data() + at, std::min(kRead, flood.size() - at));
    Cerceveleri_Ayikla(stream, [&](const TCerceve&) { ++frames; });
  }
  std::printf("stream splitter, %s: %.3f s CPU for 8 MB, %d frames\n", name, Thread_Cpu_Seconds() - cpu0, frames);
}

// The peer sends the flood and then a real reply; the wait ends on the reply, on its
// size cap, or on the idle time-out.
void Reply_Wait(const char* name, const TBytes& flood) {
  TTcpListener listener;
  listener.Listen("127.0.0.1", 0);
  std::thread peer([&] {
    TTcpSocket s;
    if (!listener.Accept(s, 5000) || !s.Wait_Readable(5000)) return;
    s.Read();
    TBytes all = flood;
    TBytes reply;
    TKomutCercevesi::Paket_Hazirla(reply, 1, 0, TBytes{1, 2, 3});
    all.insert(all.end(), reply.begin(), reply.end());
    s.Write_All(all, 10000);
    s.Wait_Readable(3000);  // until the client closes
  });
  TAHaberlesme ch;
  const double cpu0 = Thread_Cpu_Seconds();
  const bool ok = ch.Gonder("127.0.0.1", listener.Port(), 1, 51, {}, 1000, true);
  const double cpu = Thread_Cpu_Seconds() - cpu0;
  ch.Network().Disconnect();
  peer.join();
  std::printf("reply wait, %s: %.3f s CPU, %s, result code %d\n", name, cpu, ok ? "reply found" : "no reply",
              ch.Yanit_Komutu());
}

}  // namespace

int main() {
  const TBytes codes = Start_Codes(), noise = Random_Bytes();
  Splitter("start codes", codes);
  Splitter("random bytes", noise);
  Reply_Wait("start codes", codes);
  Reply_Wait("random bytes", noise);
  return 0;
}
