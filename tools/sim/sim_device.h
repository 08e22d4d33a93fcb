// A simulated bell controller: answers command frames as the real device does, so the
// command library, the CLI and the GUI can be exercised without hardware.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "support/izaman.h"
#include "tools/sim/sim_frame.h"
#include "tools/sim/sim_terminal.h"

namespace belora::sim {

struct TSimOptions {
  uint32_t Device_Id = 1001;
  uint32_t Device_Version = 1000;  // below 930: 5-byte rings; below 1000: 28-byte trigger windows
  uint16_t Device_Num = 1;
  std::string Name = "Belora Sim";
  std::string Type = "Zil Kontrol";
  std::string Version = "1.0.0";
  std::string Serial_No = "SIM-0001";
  // Faults, applied by the server to each reply.
  int Reply_Delay_Ms = 0;
  int Trickle_Ms = 0;      // gap between reply bytes; 0 sends a reply at once
  int Corrupt_Every = 0;   // every Nth reply of a connection goes out with a wrong checksum
  int Close_After = 0;     // a connection is closed once it has brought N frames
  int Offline_After = 0;   // after N frames in all the controller goes off the network for good
  bool Never_Answer = false;
  bool No_Bell = false;    // ring writes answered with 8, as a device without bell support
  std::string State_File;  // loaded by the constructor when it exists
  bool Trace = false;      // frames in both directions as hex on standard error
  int Max_Clients = 64;    // connections served at once; more are closed on arrival
  bool Access_Terminal = false;  // also an access terminal: settings, users, access configuration, logs
  uint8_t Model = 1;       // as a terminal: 1 normal, 2 credit
};

constexpr int kSimDays = 7;
constexpr int kSimRings = 200;
constexpr int kSimRelays = 16;

// Device reply codes the simulator gives besides 0.
enum : uint8_t {
  scUnknown = 1,   // command not supported
  scBadData = 2,   // payload of the wrong size or out of range
  scNoBell = 8,
  scMore = 11,     // ring chunk taken, more expected
};

// What one connection is in the middle of: the ring chunks of a day being written.
struct TSimSession {
  TBytes Gathered;
};

// All members are safe to call from several threads.
class TSimDevice {
 public:
  explicit TSimDevice(TSimOptions options = {});

  // The whole reply frame, or nothing when the device stays silent (another device
  // number, a relay trigger, an acknowledgement). Each connection brings its own session,
  // so two clients writing at once never mix their chunks.
  std::optional<TBytes> Handle(const TSimFrame& request, TSimSession& session);
  // For callers that are a single connection.
  std::optional<TBytes> Handle(const TSimFrame& request) { return Handle(request, own_session_); }

  const TSimOptions& Options() const { return options_; }
  size_t Record_Size() const { return options_.Device_Version < 930 ? 5 : 9; }

  // The 200 ring records of day 1..7 in the device layout; empty outside 1..7.
  TBytes Day_Records(int day) const;
  uint16_t Relay_Mask() const;  // bit i: relay index i (relay i + 1) is on
  int Relay_On() const;         // how many relays are on
  bool Buzzer_On() const;
  uint16_t Device_Num() const;
  uint32_t Device_Id() const;
  std::string Name() const;
  TDateTime Clock() const;
  void Set_Clock(TDateTime now);

  // A card held to the terminal's reader (1 or 2) now; nothing without the terminal option.
  void Pass_Card(uint64_t card, uint8_t reader);
  // Runs fn on the terminal under the device's lock; false without the terminal option.
  bool With_Terminal(const std::function<void(TSimTerminal&)>& fn);

  // Options().State_File; false when it is not set or cannot be read or written.
  bool Save_State() const;
  bool Load_State();

 private:
  struct TReply {
    bool Send = true;
    uint8_t Code = 0;
    TBytes Data;
  };
  struct TState {
    uint32_t Device_Id = 0;
    uint16_t Device_Num = 1;
    std::string Name;
    bool Daylight_Saving = false;
    uint8_t Relay_Duration = 30;  // tenths of a second
    bool Relay_Use[2] = {true, true};
    TBytes Trigger_Windows;
    std::array<TBytes, kSimDays> Days;  // empty: never written
    double Clock_Offset = 0;            // days ahead of the host clock
    uint16_t Relays = 0;
    bool Buzzer = false;
  };

  TReply Answer(uint8_t cmd, const TBytes& data, TSimSession& session);
  TReply Write_Rings(const TBytes& data, TSimSession& session);
  TReply Read_Device_Info() const;
  TBytes Empty_Day() const;
  size_t Window_Size() const { return options_.Device_Version < 1000 ? 28 : 140; }

  const TSimOptions options_;
  mutable std::mutex lock_;
  mutable std::mutex save_lock_;  // one state-file write at a time
  TState state_;
  TSimSession own_session_;
  std::unique_ptr<TSimTerminal> terminal_;  // kept in memory only
};

}  // namespace belora::sim
