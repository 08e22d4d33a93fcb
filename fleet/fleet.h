// Many controllers at once: the week written to (or compared with) every controller of a
// list, and their clocks read or set, a bounded number at a time, each on a worker thread
// of its own with its own registry, library and connection. What a single write sends is
// unchanged; this only runs the single operations side by side.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devicelib/devices_lib.h"
#include "schedule/week.h"
#include "support/types.h"

namespace belora::fleet {

// One controller of the list, copied for its worker.
struct TController {
  std::string Name;
  std::string Source;  // host or serial port, as in the controller list
  uint32_t Port = 0;
};
std::vector<TController> From_List(const TOwningList<TDevicesLib::TDeviceInfo>& List);

enum class TState : uint8_t {
  stWaiting,    // not started yet
  stRunning,
  stOk,         // "Yazıldı ve doğrulandı" / "Aynı" / clock within the limit / clock set
  stFailed,     // the controller did not answer, refused, or the read-back differs
  stClockOff,   // answered, but its clock is off by more than the limit
  stCancelled,  // never started, or stopped by Cancel
};

struct TResult {
  int Index = 0;  // position in the list given
  TController Controller;
  TState State = TState::stWaiting;
  // For the operator: "Yazıldı ve doğrulandı", or the failure with its reason.
  std::string Text;
  int Code = 0;                // result code of the failing exchange (0 when none)
  bool Device_Code = false;    // Code came from the controller, not from the program
  // Clock checks: the controller's date and time, and controller minus PC in seconds.
  TDateTime Device_Time = 0;
  double Difference_S = 0;
  // Apply_Week: the days that differed (written unless a dry run), and whether the clock was set.
  std::vector<int> Days;
  bool Clock_Set = false;
  bool Ok() const { return State == TState::stOk; }
};

struct TApply_Options {
  double Clock_Limit_S = 0;  // a clock off by more is set from the PC; 0 = clocks are left alone
  bool Dry_Run = false;      // read and compare only (and nothing journalled)
  std::string Detail;        // the start of each journal entry's detail ("2026-10-22 haftası")
};

// Controllers whose clock is further off than this are marked.
inline constexpr double kClock_Limit_S = 30;

class TFleetRun {
 public:
  // How many controllers are worked at the same time (at least 1).
  int Parallel = 8;
  // Each result as it changes (running, then its outcome), on the thread that called
  // the run: the run's wait delivers them, pumping the GUI meanwhile, so a window can
  // show them without any dispatching of its own.
  std::function<void(const TResult&)> On_Result;
  // The PC's clock for the clock operations; tests give their own. Called from the
  // workers, so it must be safe to call from several threads at once.
  std::function<TDateTime()> Now;

  TFleetRun();

  // Each operation returns one result per controller, in the order given, when every
  // worker has ended; each controller worked on is reported for the journal
  // (hooks::Record_Change), a clock check and a dry run excepted. Cancel (from the GUI thread, a signal handler or any thread) lets
  // running controllers finish their exchange and starts no more: those end stCancelled.
  std::vector<TResult> Write_Week(const std::vector<TController>& Controllers, const TZilGunleri& Week);
  // Reads each controller's week and compares it with Week.
  std::vector<TResult> Verify_Week(const std::vector<TController>& Controllers, const TZilGunleri& Week);
  // Reads each clock; stClockOff beyond kClock_Limit_S, stFailed when silent.
  std::vector<TResult> Check_Clocks(const std::vector<TController>& Controllers);
  // Reads each controller's week and writes, then verifies, only the days that differ from
  // Week, so a controller already holding it is not written at all. stOk when the
  // controller holds Week afterwards (in a dry run: when it could be read).
  std::vector<TResult> Apply_Week(const std::vector<TController>& Controllers, const TZilGunleri& Week,
                                  const TApply_Options& Options);
  // Sets each clock to At (the PC's date and time read once by the caller).
  std::vector<TResult> Set_Clocks(const std::vector<TController>& Controllers, TDateTime At);

  void Cancel() { FCancel = true; }
  bool Cancelled() const { return FCancel; }

 private:
  std::atomic<bool> FCancel{false};
};

}  // namespace belora::fleet
