// A network module reduced to what a test needs: a UDP socket on its own thread that
// keeps every datagram it receives and answers with what the test's function returns,
// to the sender, or by broadcast through the adapters given.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/udp_socket.h"

namespace belora::test {

class TFakeModule {
 public:
  using TAnswer = std::function<std::vector<TBytes>(const TBytes& request)>;

  TFakeModule(const std::string& ip, uint16_t port, TAnswer answer, std::vector<std::string> broadcast_via = {})
      : answer_(std::move(answer)), broadcast_via_(std::move(broadcast_via)) {
    if (socket_.Bind(ip, port)) thread_ = std::thread([this] { Run(); });
  }
  ~TFakeModule() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool Listening() const { return thread_.joinable(); }
  uint16_t Port() const { return socket_.Local_Port(); }
  std::vector<TBytes> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  // Waits (at most a few seconds) until count datagrams have arrived.
  std::vector<TBytes> Requests(size_t count) {
    const int64_t end = clock::Monotonic_Ms() + 5000;
    while (Requests().size() < count && clock::Monotonic_Ms() < end) clock::Sleep_Ms(5);
    return Requests();
  }

 private:
  void Run() {
    while (!stop_) {
      if (!socket_.Wait_Readable(20)) continue;
      TBytes request;
      TUdpArrival from;
      if (!socket_.Receive(request, from)) continue;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
      }
      for (const TBytes& answer : answer_(request)) {
        if (broadcast_via_.empty()) socket_.Send_To(from.From_IP, from.From_Port, answer);
        for (const auto& adapter : broadcast_via_) socket_.Send_Via(adapter, "255.255.255.255", from.From_Port, answer);
      }
    }
  }

  TUdpSocket socket_;
  TAnswer answer_;
  std::vector<std::string> broadcast_via_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<TBytes> requests_;
  std::thread thread_;
};

// A local UDP port that nothing uses at this moment.
inline uint16_t Free_Udp_Port() {
  TUdpSocket probe;
  probe.Bind("127.0.0.1", 0);
  return probe.Local_Port();
}

}  // namespace belora::test
