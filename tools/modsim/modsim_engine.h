// What the simulated modules do with each datagram: which of them answer, what they
// answer, and what they change. No sockets here, so tests drive it directly.
#pragma once
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tools/modsim/modsim_module.h"

namespace belora::modsim {

struct TFaults {
  int Drop_Every = 0;  // every Nth answer is not sent
  bool Split = false;  // a record goes out as two datagrams
  int Delay_Ms = 0;    // answers wait this long
  bool Ack_Other_Mac = false;
  bool Never_Ack = false;  // settings are taken but never acknowledged
};

struct TRequest {
  TBytes Data;
  uint32_t From_Ip = 0;  // host byte order
  uint16_t From_Port = 0;
  uint32_t To_Ip = 0;       // where it was sent; 0 when unknown
  uint16_t Pair_Local = 0;  // the pair it came in on, by its local port
};

struct TAnswer {
  TBytes Data;
  bool Broadcast = false;  // to 255.255.255.255 at the pair's local port; else back to the sender
  bool Record = false;     // a record (may be split); else an acknowledgement
};

struct TOutcome {
  std::vector<TAnswer> Answers;
  std::vector<std::string> Events;    // what changed, for the operator
  std::vector<std::string> Warnings;  // what was refused, and why
  bool Changed = false;               // the modules' state changed
};

// Clock-time parts without a zone: what the modules' clocks count in.
int64_t Civil_Seconds(int year, int month, int day, int hour, int minute, int second);

class TModSim {
 public:
  explicit TModSim(std::vector<TModule> modules, TFaults faults = {}, bool broadcast_all = false);

  TOutcome Handle(const TRequest& request);

  const std::vector<TModule>& Modules() const { return modules_; }
  const TFaults& Faults() const { return faults_; }
  // A module's clock now, "DD.MM.YYYY HH:MM:SS".
  std::string Module_Time(const TModule& m) const;
  // Replaces the host's local clock (tests).
  void Set_Local_Clock(std::function<clock::Local_Time()> now) { now_ = std::move(now); }

 private:
  bool Listens(const TModule& m, uint16_t pair_local) const;
  std::vector<size_t> Addressed(const TRequest& r) const;
  void Answer(size_t i, TOutcome& out);
  void Set_Conf(const TRequest& r, const TBytes& packet, TOutcome& out);
  void Set_Conf_Scrambled(const TRequest& r, const TBytes& scrambled, TOutcome& out);
  void Written(size_t i, TOutcome& out);
  void Time_Sync(const TRequest& r, const std::string& text, TOutcome& out);
  int64_t Host_Seconds() const;

  std::vector<TModule> modules_;
  TFaults faults_;
  bool broadcast_all_;
  std::function<clock::Local_Time()> now_;
  std::minstd_rand salt_rng_;
};

// Copies of the first module: one with its MAC (next IP), one with its IP (another MAC).
void Add_Twin_Mac(std::vector<TModule>& modules);
void Add_Twin_Ip(std::vector<TModule>& modules);
// Each module becomes n modules whose MACs and IPs count up from its own.
void Multiply(std::vector<TModule>& modules, int n);

}  // namespace belora::modsim
