// Monitoring mode of the simulator: devices that connect to a server of the program and
// push 43-byte event frames at a steady rate, one thread per device.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/sim/sim_frame.h"

namespace belora::sim {

struct TSimMonitorOptions {
  std::string Host = "127.0.0.1";
  uint16_t Port = 0;
  int Devices = 1;
  double Rate = 10;    // events per second per device
  uint64_t Count = 0;  // events per device; 0: until stopped
  // When set (for example "127.0.1."), device i connects from this prefix + (i + 1), so
  // every device has an address of its own on the loopback network.
  std::string Bind_Prefix;
  uint32_t First_Id = 1001;  // device i has identity First_Id + i
};

// Event payload, 31 bytes: a log record of the newer layout (card number 8, reader and
// tariff 1, event 1, seconds since 2000 little-endian 4, registry number 5, credit 4),
// then the device identity and the event's sequence number, 4 bytes each, big-endian.
constexpr size_t kSimEventPayload = 31;
constexpr uint8_t kSimEventCommand = 0xCB;
TSimBytes Sim_Event_Frame(uint32_t device_id, uint32_t seq, uint32_t seconds_since_2000);

class TSimMonitor {
 public:
  explicit TSimMonitor(TSimMonitorOptions options);
  ~TSimMonitor();
  TSimMonitor(const TSimMonitor&) = delete;
  TSimMonitor& operator=(const TSimMonitor&) = delete;

  // Starts the devices; each connects on its own thread.
  void Start();
  void Stop();
  // Every device has sent its Count events or given up.
  bool Finished() const { return finished_ == options_.Devices; }

  uint64_t Sent(int device) const { return devices_[size_t(device)]->Sent; }
  uint64_t Sent_Total() const;
  int Connected() const { return connected_; }
  // Whole frames the server sent back to any device.
  uint64_t Commands_Received() const { return commands_; }

 private:
  struct TDevice {
    std::thread Thread;
    std::atomic<uint64_t> Sent{0};
  };
  void Run(int index);

  const TSimMonitorOptions options_;
  std::vector<std::unique_ptr<TDevice>> devices_;
  std::atomic<bool> stop_{false};
  std::atomic<int> finished_{0}, connected_{0};
  std::atomic<uint64_t> commands_{0};
};

}  // namespace belora::sim
