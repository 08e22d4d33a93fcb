// A scripted controller on 127.0.0.1 for channel tests: per connection, it reads one
// frame per step and then replies (optionally late or byte by byte), stays silent or
// closes. It records every frame it received.
#pragma once
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/tcp_listener.h"
#include "protocol/frame.h"

namespace belora::test {

struct Step {
  enum Kind { Reply, Silent, Close } kind = Reply;
  TBytes bytes;          // what to send back
  int delay_ms = 0;      // before the first byte
  int trickle_ms = 0;    // between bytes; 0 sends all at once
};

inline Step Reply(TBytes bytes, int delay_ms = 0, int trickle_ms = 0) {
  return Step{Step::Reply, std::move(bytes), delay_ms, trickle_ms};
}
inline Step Silent() { return Step{Step::Silent, {}, 0, 0}; }
inline Step Close(int delay_ms = 0) { return Step{Step::Close, {}, delay_ms, 0}; }

using Connection_Script = std::vector<Step>;

class FakePeer {
 public:
  // script[i] is played on the i-th accepted connection (the last one repeats).
  explicit FakePeer(std::vector<Connection_Script> script) : script_(std::move(script)) {
    listener_.Listen("127.0.0.1", 0);
    thread_ = std::thread([this] { Run(); });
  }
  ~FakePeer() {
    stop_ = true;
    thread_.join();
  }
  uint16_t Port() const { return listener_.Port(); }
  int Connections() const { return connections_; }
  std::vector<TBytes> Received() {
    std::lock_guard<std::mutex> g(lock_);
    return received_;
  }
  // For frames the client sends without waiting for an answer: waits (a few seconds at
  // most) until count frames are in, as a loaded machine may hold the peer back.
  std::vector<TBytes> Received(size_t count) {
    const int64_t end = clock::Monotonic_Ms() + 5000;
    while (Received().size() < count && clock::Monotonic_Ms() < end) clock::Sleep_Ms(5);
    return Received();
  }

 private:
  // Reads until one whole frame is there; false when the client went away or we stop.
  // Frames that came in one read are each a step of their own.
  bool Read_Frame(TTcpSocket& s, TOrvMemoryStream& stream, size_t& waiting) {
    for (;;) {
      Cerceveleri_Ayikla(stream, [&](const TCerceve& f) {
        std::lock_guard<std::mutex> g(lock_);
        received_.push_back(f.Paket);
        ++waiting;
      });
      if (waiting > 0) {
        --waiting;
        return true;
      }
      if (stop_) return false;
      if (!s.Wait_Readable(5)) continue;
      const TBytes b = s.Read();
      if (b.empty() && s.Peer_Closed()) return false;
      stream.Append(b);
    }
  }

  void Play(TTcpSocket& s, const std::vector<Step>& steps) {
    TOrvMemoryStream stream;
    size_t waiting = 0;
    for (const Step& step : steps) {
      if (!Read_Frame(s, stream, waiting)) return;
      clock::Sleep_Ms(step.delay_ms);
      if (step.kind == Step::Close) return;
      if (step.kind == Step::Silent) continue;
      if (step.trickle_ms == 0) {
        s.Write_All(step.bytes);
        continue;
      }
      for (uint8_t b : step.bytes) {
        if (stop_) return;
        s.Write_All(TBytes{b});
        clock::Sleep_Ms(step.trickle_ms);
      }
    }
    // Keep the connection until the client closes it or the test ends.
    while (!stop_ && Read_Frame(s, stream, waiting)) {
    }
  }

  void Run() {
    std::vector<std::thread> sessions;
    while (!stop_) {
      TTcpSocket s;
      if (!listener_.Accept(s, 20)) continue;
      const size_t n = size_t(connections_++);
      const auto& steps = script_[std::min(n, script_.size() - 1)];
      sessions.emplace_back([this, sock = std::move(s), &steps]() mutable { Play(sock, steps); });
    }
    for (auto& t : sessions) t.join();
  }

  std::vector<std::vector<Step>> script_;
  TTcpListener listener_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::mutex lock_;
  std::vector<TBytes> received_;
  std::thread thread_;
};

// A reply frame from the device: command byte and payload, checksum right.
inline TBytes Reply_Frame(uint8_t code, const TBytes& payload, int64_t device = 1) {
  TBytes f;
  TKomutCercevesi::Paket_Hazirla(f, device, code, payload);
  return f;
}

}  // namespace belora::test
