// Serves a simulated bell controller over TCP and over a pseudo-terminal, applying the
// fault options (delay, trickle, corruption, dropped connections, silence) to its replies.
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
#include "tools/sim/sim_device.h"

namespace belora::sim {

class TSimLink;

class TSimServer {
 public:
  explicit TSimServer(TSimOptions options = {});
  ~TSimServer();
  TSimServer(const TSimServer&) = delete;
  TSimServer& operator=(const TSimServer&) = delete;

  // port 0 picks a free port (see Port()). Each client is served on its own thread, at
  // most Options().Max_Clients at a time; further clients are closed at once.
  bool Listen(const std::string& host, uint16_t port);
  uint16_t Port() const { return listener_.Port(); }
  // Opens a pseudo-terminal in raw mode and serves its master side; clients open
  // slave_path like a serial port.
  bool Serve_Pty(std::string& slave_path);
  // Ends every connection and joins all threads; the device and its state stay.
  void Stop();

  TSimDevice& Device() { return device_; }
  // Bytes taken in on all links and fully processed, for tests that must know the
  // simulator has seen everything sent so far.
  uint64_t Bytes_In() const { return bytes_in_; }

 private:
  struct TWorker {
    std::thread Thread;
    std::shared_ptr<std::atomic<bool>> Done;
  };
  // False when the client was turned away (too many clients, or no thread to serve it).
  bool Start_Worker(std::unique_ptr<TSimLink> link);
  size_t Reap_Workers();  // joins finished workers; returns how many still run
  void Accept_Loop();
  void Serve(TSimLink& link);
  void Send(TSimLink& link, TBytes reply, int& replies);
  void Pause(int ms) const;
  void Go_Offline();
  void Trace(const char* direction, const TBytes& frame) const;

  const TSimOptions options_;
  TSimDevice device_;
  TTcpListener listener_;
  std::mutex listener_lock_;
  std::thread accept_thread_;
  std::mutex workers_lock_;
  std::list<TWorker> workers_;
  std::vector<int> pty_slaves_;  // kept open so a master sees no hang-up between clients
  std::atomic<bool> stop_{false};
  std::atomic<bool> offline_{false};
  std::atomic<int> frames_total_{0};
  std::atomic<uint64_t> bytes_in_{0};
};

}  // namespace belora::sim
