/*
 * Simulates devices that push event frames to a server. Start creates one TDevice per device and
 * then one thread per device, each running Run. Run connects, sends Sim_Event_Frame frames on a
 * fixed schedule and drains whatever comes back. Counters shared between threads are atomics, and
 * Stop raises stop_ and joins every thread.
 */
#include "tools/sim/sim_monitor.h"

#include <chrono>
#include <ctime>

#include "platform/tcp_socket.h"

namespace belora::sim {
namespace {

void Put_Be(TSimBytes& b, size_t at, uint64_t v, int width) {
  for (int i = 0; i < width; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * (width - 1 - i)));
}

uint32_t Seconds_Since_2000() {
  const std::time_t now = std::time(nullptr);
  // Times before the reference point give 0 instead of wrapping around.
  return now > 946684800 ? uint32_t(now - 946684800) : 0;
}

// Passages mostly; now and then a refusal or the exit button.
constexpr uint8_t kEvents[] = {0, 0, 0, 1, 14, 0, 6};

}  // namespace

TSimBytes Sim_Event_Frame(uint32_t device_id, uint32_t seq, uint32_t seconds_since_2000) {
  TSimBytes d(kSimEventPayload, 0);
  // The card number holds the device identity in the high 32 bits and the sequence number in the
  // low ones, so each event's card differs.
  Put_Be(d, 0, uint64_t(device_id) << 32 | seq, 8);
  d[8] = uint8_t(seq % 2);  // reader 1 or 2
  // The event cycles through kEvents by sequence number; seq 9, for example, gives index 9 % 7 =
  // 2.
  d[9] = kEvents[seq % sizeof kEvents];
  for (int i = 0; i < 4; ++i) d[size_t(10 + i)] = uint8_t(seconds_since_2000 >> (8 * i));
  // Bytes 19 to 22, the credit, stay zero, and the encoded frame comes out at 31 + 12 = 43 bytes.
  Put_Be(d, 14, seq, 5);
  Put_Be(d, 23, device_id, 4);
  Put_Be(d, 27, seq, 4);
  return Sim_Encode(1, kSimEventCommand, d);
}

TSimMonitor::TSimMonitor(TSimMonitorOptions options) : options_(std::move(options)) {}

TSimMonitor::~TSimMonitor() { Stop(); }

void TSimMonitor::Start() {
  stop_ = false;
  // All devices exist before any thread starts, so devices_ is not reallocated while threads index
  // it.
  for (int i = 0; i < options_.Devices; ++i) devices_.push_back(std::make_unique<TDevice>());
  for (int i = 0; i < options_.Devices; ++i) devices_[size_t(i)]->Thread = std::thread([this, i] { Run(i); });
}

void TSimMonitor::Stop() {
  stop_ = true;
  for (auto& d : devices_)
    if (d->Thread.joinable()) d->Thread.join();
}

uint64_t TSimMonitor::Sent_Total() const {
  uint64_t n = 0;
  for (const auto& d : devices_) n += d->Sent;
  return n;
}

void TSimMonitor::Run(int index) {
  using clock = std::chrono::steady_clock;
  TDevice& me = *devices_[size_t(index)];
  TTcpSocket s;
  const std::string bind = options_.Bind_Prefix.empty() ? "" : options_.Bind_Prefix + std::to_string(index + 1);
  if (s.Connect(options_.Host, options_.Port, 5000, bind)) {
    ++connected_;
    const uint32_t id = options_.First_Id + uint32_t(index);
    // A Rate of 10 gives a 100 ms period. A rate of 0 or below counts as one event per second.
    const auto period = std::chrono::nanoseconds(int64_t(1e9 / (options_.Rate > 0 ? options_.Rate : 1)));
    auto due = clock::now();
    TSimSplitter in;
    TSimFrame f;
    for (uint32_t seq = 0; !stop_ && (options_.Count == 0 || seq < options_.Count); ++seq) {
      const TSimBytes frame = Sim_Event_Frame(id, seq, Seconds_Since_2000());
      if (s.Write_All(frame.data(), frame.size()) != frame.size()) break;
      ++me.Sent;
      // Whatever the server sends back is taken in, so its writes never stall.
      const TBytes back = s.Read();
      in.Append(back.data(), back.size());
      while (in.Next(f)) ++commands_;
      if (s.Peer_Closed()) break;
      // The deadline moves by whole periods from the start, so time spent sending does not add up
      // as drift. A device that falls behind sends without sleeping until it catches up.
      due += period;
      // Slices, so a stop is seen soon even at slow rates.
      for (auto now = clock::now(); now < due && !stop_; now = clock::now())
        std::this_thread::sleep_for(std::min<clock::duration>(due - now, std::chrono::milliseconds(50)));
    }
  }
  // Counted whether or not the connection succeeded, so Finished also becomes true for devices
  // that never connected.
  ++finished_;
}

}  // namespace belora::sim
