// What the firmware tests share: bootloader replies written from the byte layout, a
// scripted bootloader on loopback, and the module simulator's bootloader served in-process.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "firmware/update_job.h"
#include "tests/netconfig/fake_module.h"
#include "tests/test_util.h"
#include "tools/modsim/boot_sim.h"

namespace belora::test {

inline TBytes operator+(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A reply frame: little-endian length, sectors and address, then data, sum and end byte.
inline TBytes Boot_Reply(uint8_t command, uint32_t address, const TBytes& data) {
  uint8_t sum = 0;
  for (uint8_t b : data) sum = uint8_t(sum + b);
  const size_t l = data.size() + 16;
  return TBytes{0x01,
                uint8_t(l),
                uint8_t(l >> 8),
                command,
                0xFF,
                0xFF,
                0xFF,
                0xFF,
                uint8_t(address),
                uint8_t(address >> 8),
                uint8_t(address >> 16),
                uint8_t(address >> 24),
                0,
                0} +
         data + TBytes{sum, 0x02};
}

// The parts of a request (big-endian numbers).
struct TRequestFrame {
  uint8_t Command = 0;
  uint32_t Address = 0;
  TBytes Data;
};
inline bool Read_Request(const TBytes& q, TRequestFrame& f) {
  if (q.size() < 16) return false;
  const size_t l = size_t(q[1]) << 8 | q[2];
  if (l != q.size()) return false;
  f.Command = q[3];
  f.Address = uint32_t(q[8]) << 24 | q[9] << 16 | q[10] << 8 | q[11];
  f.Data.assign(q.begin() + 14, q.end() - 2);
  return true;
}

// A bootloader that answers as it should: processor 1768, version 3.1.2, boot date
// 15/05/2023, board 3; blocks echoed; command 7 unanswered.
inline std::vector<TBytes> Good_Bootloader(const TBytes& q) {
  TRequestFrame f;
  if (!Read_Request(q, f) || f.Command == 7) return {};
  TBytes data;
  if (f.Command == 6) data = Hex("E8060000 12030000 73B13401 03000000");
  if (f.Command == 2) data = f.Data;
  return {Boot_Reply(f.Command, f.Address, data)};
}

// Waits that keep the tests quick; no test asserts on time.
inline firmware::TBootTimings Quick_Timings() { return {3, 500, 5, 500}; }

// The simulator's bootloader on 127.0.0.1 at a port of its choosing.
struct TSimulatedModule {
  explicit TSimulatedModule(modsim::TBootConfig config = Loopback(), modsim::TBootFaults faults = {},
                            const std::string& listen = "127.0.0.1", modsim::TPair pair = {0, 0})
      : Boot(std::move(config), faults), Server(modsim::TModSim({}), Options(listen, pair)) {
    modsim::Attach(Server, Boot);
    Started = Server.Start(&Why);
  }
  static modsim::TBootConfig Loopback() {
    modsim::TBootConfig c;
    c.Ip = {127, 0, 0, 1};
    c.Pcb = 3;
    c.Start_In_Bootloader = true;
    return c;
  }
  static modsim::TServerOptions Options(const std::string& listen, modsim::TPair pair) {
    modsim::TServerOptions o;
    o.Listen_Ip = listen;
    o.Pairs = {pair};
    o.Quiet = true;
    return o;
  }
  uint16_t Port() const { return Server.Port(0); }
  // A job aimed at this module without the start broadcast.
  std::unique_ptr<firmware::TFirmwareJob> Job() const {
    auto job = std::make_unique<firmware::TFirmwareJob>();
    job->Target = {"127.0.0.1", "127.0.0.1", {0, Port()}};
    job->Timings = Quick_Timings();
    return job;
  }

  modsim::TBootSim Boot;
  modsim::TModSimServer Server;
  bool Started = false;
  std::string Why;
};

}  // namespace belora::test
