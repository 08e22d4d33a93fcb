// Relay jobs run in the background: one worker thread per controller IP address, each
// with its own command library, reporting back on the GUI thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devicelib/devices_lib.h"
#include "protocol/exchange_result.h"

namespace belora {

// One job for one controller: what the GUI thread posted and how it ended.
class TDeviceCommandProccess {
 public:
  enum TDeviceCommands {
    dtcNone,
    dtcReadLogs,
    dtcSendUsers,
    dtcSendAccessGroupsAndUsers,
    dtcTriggerRelay,
    dtcTriggerRelays
  };
  enum TDeviceStatus {
    dtsNone,
    dtsBusy,
    dtsAnyError,
    dtsSuccessfully,
    dtsReadLogsError,
    dtsSendUsersError,
    dtsSendAccessGroupsAndUsersError
  };
  struct TDeviceCommandInfo {
    TDeviceCommands Command = dtcNone;
    int64_t Data = 0;
    TDeviceStatus Status = dtsNone;
  };

  // Keeps a copy of the record: the operator may delete the controller while a job runs.
  explicit TDeviceCommandProccess(const TDevicesLib::TDeviceInfo& DeviceInfo);
  ~TDeviceCommandProccess();
  TDeviceCommandProccess(const TDeviceCommandProccess&) = delete;
  TDeviceCommandProccess& operator=(const TDeviceCommandProccess&) = delete;

  // Post a job; false (and nothing changed) while the previous one runs or is unreported.
  // Data is Relay_No * 2 + 1 to switch on, Relay_No * 2 to switch off.
  bool Trigger_Relay(bool Trigger, int Relay_No);
  // Data is 1 for all on, 0 for all off.
  bool Trigger_Relays(bool Trigger);

  // Runs the posted job on the calling thread and leaves dtsSuccessfully or dtsAnyError.
  void Command_Process();
  // Back to (dtcNone, 0, dtsNone) so that the next job can be posted.
  void Clear_Command();

  TDeviceCommandInfo CommandInfo() const;
  TDeviceStatus Status() const { return CommandInfo().Status; }
  // The last finished job's exchange result, the reason a failed job shows.
  TYanit_Sonucu Sonuc() const;
  const TDevicesLib::TDeviceInfo& DeviceInfo() const { return FDeviceInfo; }
  // Used by the job's thread only.
  TDevicesLib& Devices() { return *FDevices; }
  // Ends the running job's wait at once, from any thread; the job then fails.
  void Abandon_Command();

 private:
  bool Post(TDeviceCommands Command, int64_t Data);
  bool Run(const TDeviceCommandInfo& Job);

  std::unique_ptr<TDevicesLib> FDevices;
  const TDevicesLib::TDeviceInfo FDeviceInfo;
  // Posted by the GUI thread, run and finished by the worker.
  mutable std::mutex FLock;
  TDeviceCommandInfo FCommandInfo;
  TYanit_Sonucu FSonuc;
};

class TDeviceThread;

using TDeviceThreadEventJobCompleted =
    std::function<void(TDeviceThread* Sender, int64_t UniqueId, const TDevicesLib::TDeviceInfo& DeviceInfo,
                       TDeviceCommandProccess::TDeviceStatus Status, bool& Terminate)>;
using TDeviceThreadEventTerminated =
    std::function<void(TDeviceThread* Sender, int64_t UniqueId, const TDevicesLib::TDeviceInfo& DeviceInfo)>;

struct TDeviceThreadEnvironmentValues {
  TDeviceThreadEventJobCompleted OnJobCompleted;
  TDeviceThreadEventTerminated OnTerminated;
  bool Terminate = false;
};

// The worker of one controller. It holds itself alive while it runs and is freed when
// its thread ends and nobody else holds it; its events run on the GUI thread.
class TDeviceThread : public std::enable_shared_from_this<TDeviceThread> {
 public:
  static std::shared_ptr<TDeviceThread> Create(bool CreateSuspended, int64_t UniqueId,
                                               TDeviceThreadEventJobCompleted OnJobCompleted,
                                               TDeviceThreadEventTerminated OnTerminated,
                                               const TDevicesLib::TDeviceInfo& DeviceInfo);
  ~TDeviceThread();
  TDeviceThread(const TDeviceThread&) = delete;
  TDeviceThread& operator=(const TDeviceThread&) = delete;

  // Starts a suspended worker; later calls do nothing.
  void Start();
  bool Started() const { return FStarted; }
  // Only raises the stop flag; the worker sees it on its next pass.
  void Terminate();
  // Events are no longer delivered and the worker stops using the GUI thread: for a
  // worker that outlives the window that was waiting for it.
  void Abandon();
  bool Abandoned() const { return FAbandoned; }

  int64_t UniqueId() const { return FUniqueId; }
  TDeviceCommandProccess& CommandProccess() { return *FCommandProccess_External; }
  void Set_OnJobCompleted(TDeviceThreadEventJobCompleted Handler);
  void Set_OnTerminated(TDeviceThreadEventTerminated Handler);

 private:
  TDeviceThread(int64_t UniqueId, TDeviceThreadEventJobCompleted OnJobCompleted,
                TDeviceThreadEventTerminated OnTerminated, const TDevicesLib::TDeviceInfo& DeviceInfo);
  void Execute();
  void Snapshot();
  void On_Gui_Thread(const std::function<void()>& Fn);

  const int64_t FUniqueId;
  std::mutex FLock;  // guards FEnvironmentValues_External
  TDeviceThreadEnvironmentValues FEnvironmentValues_External;
  TDeviceThreadEnvironmentValues FEnvironmentValues_Internal;
  TDeviceCommandProccess::TDeviceCommandInfo FCommandInfo_Internal;
  std::unique_ptr<TDeviceCommandProccess> FCommandProccess_External;
  std::atomic<bool> FStarted{false};
  std::atomic<bool> FAbandoned{false};
};

// The live workers, at most one per controller IP address; forwards their events to
// one pair of handlers.
class TDeviceThreads {
 public:
  static constexpr int kTerminateLimitMs = 30000;

  TDeviceThreads();
  // Workers still running are asked to stop and are cut off from the handlers.
  ~TDeviceThreads();
  TDeviceThreads(const TDeviceThreads&) = delete;
  TDeviceThreads& operator=(const TDeviceThreads&) = delete;

  // Index of the worker whose IP text equals the record's, blanks removed; -1 if none.
  int Search_Thread(const TDevicesLib::TDeviceInfo& DeviceInfo) const;
  // The worker for the record's IP address, created when there is none; started either way.
  std::shared_ptr<TDeviceThread> AddThread(int64_t UniqueId, const TDevicesLib::TDeviceInfo& DeviceInfo);
  // Asks every worker to stop and waits, processing GUI messages, until all have ended
  // or Limit_Ms has passed; then no handler is called any more. True when all ended.
  // Abandon_Commands also ends the waits of running jobs instead of letting them run out.
  bool Terminate_Threads(int Limit_Ms = kTerminateLimitMs, bool Abandon_Commands = false);
  // Names of the controllers whose job is running now.
  std::vector<std::string> Busy_Devices() const;

  int Count() const;
  std::shared_ptr<TDeviceThread> Get_Item(int Index) const;

  void Set_OnJopCompleted(TDeviceThreadEventJobCompleted Handler);
  void Set_OnTerminated(TDeviceThreadEventTerminated Handler);

 private:
  struct TState;
  void Detach_All();

  // Shared with the workers' forwarding handlers, which may outlive this set.
  std::shared_ptr<TState> FState;
};

}  // namespace belora
