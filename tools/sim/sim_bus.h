// Bus mode of the simulator: several access terminals behind one gateway (TCP) or on one
// serial line, answering the terminal discovery (command 80 to device 0xFFFF). Terminals
// that answer in the same slot collide and their answer arrives garbled; a terminal told
// to keep silent answers no query until its time is up or the silence is cancelled.
#pragma once
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/tcp_listener.h"
#include "tools/sim/sim_frame.h"

namespace belora::sim {

struct TSimBusTerminal {
  uint32_t Id = 0;
  uint32_t No = 0;
  int Slot = 1;              // 1 .. 32
  int64_t Silent_Until = 0;  // monotonic ms
};

struct TSimBusPacket {
  uint8_t Type = 0;
  uint32_t W1 = 0, W2 = 0, W3 = 0;
  std::vector<uint32_t> Answered;  // terminals whose answer came through whole
  bool operator==(const TSimBusPacket&) const = default;
};

// The terminals and their rules; safe to call from several threads.
class TSimBus {
 public:
  static constexpr uint16_t kBroadcastDevice = 0xFFFF;
  static constexpr uint8_t kBroadcastCommand = 80;
  static constexpr int kSlots = 32;

  explicit TSimBus(std::vector<TSimBusTerminal> terminals) : terminals_(std::move(terminals)) {}

  // The bytes the gateway sends back (several frames, garbled ones among them), or none.
  TSimBytes Handle(const TSimFrame& request);
  std::vector<TSimBusPacket> Packets() const;
  std::vector<TSimBusTerminal> Terminals() const;

  // "ID:NO[:SLOT]" in decimal or 0x-hex; the slot defaults to ID mod 32 + 1.
  static bool Parse_Terminal(const std::string& text, TSimBusTerminal& out);

 private:
  TSimBytes Answer_Group(const std::vector<TSimBusTerminal*>& group, std::vector<uint32_t>& answered) const;

  mutable std::mutex lock_;
  std::vector<TSimBusTerminal> terminals_;
  std::vector<TSimBusPacket> packets_;
};

class TSimLink;

// Serves a bus to one TCP client at a time per connection thread, or on a pseudo-terminal.
class TSimBusServer {
 public:
  explicit TSimBusServer(TSimBus& bus) : bus_(bus) {}
  ~TSimBusServer();
  TSimBusServer(const TSimBusServer&) = delete;
  TSimBusServer& operator=(const TSimBusServer&) = delete;

  bool Listen(const std::string& host, uint16_t port);
  uint16_t Port() const { return listener_.Port(); }
  bool Serve_Pty(std::string& slave_path);
  void Stop();

 private:
  void Serve(TSimLink& link);

  TSimBus& bus_;
  TTcpListener listener_;
  std::thread accept_thread_;
  std::mutex threads_lock_;
  std::list<std::thread> threads_;
  std::vector<int> pty_slaves_;
  std::atomic<bool> stop_{false};
};

}  // namespace belora::sim
