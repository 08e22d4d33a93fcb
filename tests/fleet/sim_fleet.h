// belora-sim processes standing in for a list of controllers, and what they hold.
#pragma once
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/ibytes.h"
#include "support/izaman.h"
#include "tests/child_process.h"

namespace belora::test {

// One simulator process on loopback. Stop and Start keep its port, so a controller that
// goes away and comes back keeps its place in the list.
class TSimProcess {
 public:
  TSimProcess(std::string state_file, std::vector<std::string> faults = {})
      : state_file_(std::move(state_file)) {
    Start(std::move(faults));
  }
  void Start(std::vector<std::string> faults = {}) {
    std::vector<std::string> args{"--listen", "127.0.0.1:" + std::to_string(port_), "--state", state_file_};
    args.insert(args.end(), faults.begin(), faults.end());
    process_ = std::make_unique<TChildProcess>(BELORA_SIM_PATH, args);
    const std::string line = process_->First_Line();
    const size_t colon = line.rfind(':');
    if (line.starts_with("listening on ") && colon != std::string::npos) port_ = std::stoi(line.substr(colon + 1));
  }
  // Ends the process the way an operator would, so its state file is complete.
  void Stop() {
    if (!process_) return;
    process_->Signal(SIGTERM);
    process_->Exit_Code();
    process_.reset();
  }
  int Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  const std::string& State_File() const { return state_file_; }

 private:
  std::string state_file_;
  int port_ = 0;
  std::unique_ptr<TChildProcess> process_;
};

// A state file that starts the simulator's clock off the PC's by the given seconds.
inline void Write_Clock_Offset(const std::string& state_file, long long seconds) {
  const std::string text = "clock_ms=" + std::to_string(seconds * 1000) + "\n";
  files::Write_Atomic(state_file, TBytes(text.begin(), text.end()));
}

inline std::string Hms(int64_t s) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(s / 3600), int(s / 60 % 60), int(s % 60));
  return buf;
}

// The ringing bells a simulator keeps for day 1..7, decoded from its state file
// (9-byte records: start and end in seconds of the day, then the relay), as
// "HH:MM:SS-HH:MM:SS R2" in the stored order.
inline std::vector<std::string> Stored_Bells(const std::string& state_file, int day) {
  TBytes raw;
  files::Read_All(state_file, raw);
  const std::string text(raw.begin(), raw.end()), key = "day" + std::to_string(day) + "=";
  std::vector<std::string> bells;
  const size_t at = text.find("\n" + key);
  if (at == std::string::npos) return bells;
  const size_t from = at + 1 + key.size();
  const TBytes records = iBytes::HexToBytes(text.substr(from, text.find('\n', from) - from));
  for (size_t p = 0; p + 9 <= records.size(); p += 9) {
    const int64_t start = iBytes::Veri_Sayisal(records, int64_t(p), 4);
    const int64_t finish = iBytes::Veri_Sayisal(records, int64_t(p + 4), 4);
    if (finish > start) bells.push_back(Hms(start) + "-" + Hms(finish) + " R" + std::to_string(records[p + 8]));
  }
  return bells;
}

}  // namespace belora::test
