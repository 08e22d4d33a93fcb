/*
 * Runs relay commands against devices on background threads. Each TDeviceCommandProccess holds one
 * command slot guarded by FLock. Post fills the slot while its status is dtsNone; Command_Process
 * marks it busy, runs it through the device library, and records success or error along with the
 * library's result; Clear_Command empties it. Each TDeviceThread loops on its own detached thread:
 * it copies the handlers and command state on the GUI thread, runs any posted command, reports
 * completion on the GUI thread, and clears the slot. TDeviceThreads keeps one worker per device
 * address, passes worker events to its own handlers, and drops a worker when it reports
 * termination.
 */
#include "app/jobs/device_jobs.h"

#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/hooks.h"
#include "support/istr.h"
#include "support/izaman.h"

namespace belora {
namespace {

constexpr uint32_t kDeviceNum = 1;           // the bell program always talks to device 1
constexpr uint16_t kRelayOnSeconds = 65535;  // "until switched off"
// Sleep between polls while no command is posted.
constexpr int kIdlePassMs = 10;
// Sleep between GUI message pumps while waiting for workers to end.
constexpr int kTerminateSliceMs = 5;

}  // namespace

// ---------------------------------------------------------------------------------------
// TDeviceCommandProccess

TDeviceCommandProccess::TDeviceCommandProccess(const TDevicesLib::TDeviceInfo& DeviceInfo)
    : FDevices(std::make_unique<TDevicesLib>()), FDeviceInfo(DeviceInfo) {}

TDeviceCommandProccess::~TDeviceCommandProccess() = default;

bool TDeviceCommandProccess::Post(TDeviceCommands Command, int64_t Data) {
  std::lock_guard<std::mutex> guard(FLock);
  // A job not yet started may still be replaced; one running or unreported may not.
  if (FCommandInfo.Status != dtsNone) return false;
  // Command and data are written under the same lock, so the worker never copies one without the
  // other.
  FCommandInfo.Command = Command;
  FCommandInfo.Data = Data;
  return true;
}

bool TDeviceCommandProccess::Trigger_Relay(bool Trigger, int Relay_No) {
  // Relay number and on/off share Data as Relay_No*2 + on: relay 3 on gives 7, which Run decodes
  // as 7/2 = 3 and 7&1 = 1.
  return Post(dtcTriggerRelay, int64_t(Relay_No) * 2 + (Trigger ? 1 : 0));
}

// Data 1 switches all relays on, 0 switches them all off.
bool TDeviceCommandProccess::Trigger_Relays(bool Trigger) { return Post(dtcTriggerRelays, Trigger ? 1 : 0); }

// The lock is held only to mark the slot busy and copy the job, not during device I/O, so Post,
// Status and CommandInfo from other threads do not wait on the device. The busy status makes Post
// refuse while the job runs. An exception counts as failure.
void TDeviceCommandProccess::Command_Process() {
  TDeviceCommandInfo job;
  {
    std::lock_guard<std::mutex> guard(FLock);
    FCommandInfo.Status = dtsBusy;
    job = FCommandInfo;
  }
  bool ok = false;
  try {
    ok = Run(job);
  } catch (...) {
    ok = false;
  }
  // The result is stored under the same lock as the final status, so a reader that sees the status
  // also sees its result.
  const TYanit_Sonucu sonuc = FDevices->ADeviceLib().Result();
  std::lock_guard<std::mutex> guard(FLock);
  FCommandInfo.Status = ok ? dtsSuccessfully : dtsAnyError;
  FSonuc = sonuc;
}

bool TDeviceCommandProccess::Run(const TDeviceCommandInfo& Job) {
  TADeviceLib& lib = FDevices->ADeviceLib();
  const std::string& ip = FDeviceInfo.Socket.Source;
  const uint32_t port = uint32_t(FDeviceInfo.Socket.Port);
  const bool on = (Job.Data & 1) != 0;
  switch (Job.Command) {
    case dtcTriggerRelay:
      // Only the low 8 bits of Data/2 reach the library as the relay number. Switching on passes
      // kRelayOnSeconds, switching off passes 0.
      return lib.Trigger_Relay(ip, port, kDeviceNum, uint8_t((Job.Data / 2) & 0xFF), on, on ? kRelayOnSeconds : 0);
    case dtcTriggerRelays:
      return on ? lib.Trigger_All_Relays(ip, port, kDeviceNum) : lib.Stop_All_Relays(ip, port, kDeviceNum);
    default:
      // An unknown command ends as dtsAnyError.
      return false;
  }
}

void TDeviceCommandProccess::Abandon_Command() {
  // The stop request is the one part of a channel made to be raised from another thread.
  FDevices->ADeviceLib().Haberlesme().Dur = true;
}

TYanit_Sonucu TDeviceCommandProccess::Sonuc() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FSonuc;
}

void TDeviceCommandProccess::Clear_Command() {
  std::lock_guard<std::mutex> guard(FLock);
  // Resetting the whole record returns Status to dtsNone, which lets Post accept the next command.
  FCommandInfo = TDeviceCommandInfo{};
}

TDeviceCommandProccess::TDeviceCommandInfo TDeviceCommandProccess::CommandInfo() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FCommandInfo;
}

// ---------------------------------------------------------------------------------------
// TDeviceThread

TDeviceThread::TDeviceThread(int64_t UniqueId, TDeviceThreadEventJobCompleted OnJobCompleted,
                             TDeviceThreadEventTerminated OnTerminated, const TDevicesLib::TDeviceInfo& DeviceInfo)
    : FUniqueId(UniqueId), FCommandProccess_External(std::make_unique<TDeviceCommandProccess>(DeviceInfo)) {
  FEnvironmentValues_External.OnJobCompleted = std::move(OnJobCompleted);
  FEnvironmentValues_External.OnTerminated = std::move(OnTerminated);
  // The Internal copies are what the worker thread reads without a lock; other threads change only
  // the External ones, under FLock.
  FEnvironmentValues_Internal = FEnvironmentValues_External;
  FCommandInfo_Internal = FCommandProccess_External->CommandInfo();
}

std::shared_ptr<TDeviceThread> TDeviceThread::Create(bool CreateSuspended, int64_t UniqueId,
                                                     TDeviceThreadEventJobCompleted OnJobCompleted,
                                                     TDeviceThreadEventTerminated OnTerminated,
                                                     const TDevicesLib::TDeviceInfo& DeviceInfo) {
  // A shared_ptr is required because Start uses shared_from_this. With CreateSuspended, nothing
  // runs until Start.
  std::shared_ptr<TDeviceThread> thread(
      new TDeviceThread(UniqueId, std::move(OnJobCompleted), std::move(OnTerminated), DeviceInfo));
  if (!CreateSuspended) thread->Start();
  return thread;
}

TDeviceThread::~TDeviceThread() = default;

void TDeviceThread::Start() {
  // exchange makes a second Start return without spawning another thread.
  if (FStarted.exchange(true)) return;
  // The thread holds the worker until it ends, so the worker frees itself when nobody
  // else keeps it.
  std::thread([self = shared_from_this()] { self->Execute(); }).detach();
}

// The worker sees this at its next Snapshot; a command already running is not interrupted by it.
void TDeviceThread::Terminate() {
  std::lock_guard<std::mutex> guard(FLock);
  FEnvironmentValues_External.Terminate = true;
}

// Clearing the handlers means later snapshots carry none, so nothing further is reported.
void TDeviceThread::Abandon() {
  FAbandoned = true;
  std::lock_guard<std::mutex> guard(FLock);
  FEnvironmentValues_External.OnJobCompleted = nullptr;
  FEnvironmentValues_External.OnTerminated = nullptr;
}

void TDeviceThread::Set_OnJobCompleted(TDeviceThreadEventJobCompleted Handler) {
  std::lock_guard<std::mutex> guard(FLock);
  FEnvironmentValues_External.OnJobCompleted = std::move(Handler);
}

void TDeviceThread::Set_OnTerminated(TDeviceThreadEventTerminated Handler) {
  std::lock_guard<std::mutex> guard(FLock);
  FEnvironmentValues_External.OnTerminated = std::move(Handler);
}

void TDeviceThread::On_Gui_Thread(const std::function<void()>& Fn) {
  // Once abandoned the window may be gone; its thread is then no longer asked for anything.
  if (FAbandoned)
    Fn();
  else
    hooks::Run_On_Gui_Thread(Fn);
}

// Copies under FLock on the GUI thread, so the worker's next reads match what the GUI thread last
// set.
void TDeviceThread::Snapshot() {
  On_Gui_Thread([this] {
    std::lock_guard<std::mutex> guard(FLock);
    FEnvironmentValues_Internal = FEnvironmentValues_External;
    FCommandInfo_Internal = FCommandProccess_External->CommandInfo();
  });
}

// Each pass takes a snapshot, runs a posted command and snapshots again to see its final status,
// or otherwise idles. Terminate is checked before reporting, so a pass that sees it ends without
// reporting that pass's result.
void TDeviceThread::Execute() {
  using TStatus = TDeviceCommandProccess::TDeviceStatus;
  for (;;) {
    try {
      Snapshot();
      if (FCommandInfo_Internal.Command != TDeviceCommandProccess::dtcNone) {
        FCommandProccess_External->Command_Process();
        Snapshot();
      } else {
        clock::Sleep_Ms(kIdlePassMs);
      }
      if (FEnvironmentValues_Internal.Terminate) break;
      // The handler may set terminate to stop the worker after this pass. Clear_Command afterwards
      // reopens the slot for Post.
      if (FEnvironmentValues_Internal.OnJobCompleted &&
          FCommandInfo_Internal.Status != TDeviceCommandProccess::dtsNone) {
        const TDeviceThreadEventJobCompleted handler = FEnvironmentValues_Internal.OnJobCompleted;
        On_Gui_Thread([&] {
          if (FAbandoned) return;
          bool terminate = false;
          try {
            const TStatus status = FCommandProccess_External->Status();
            handler(this, FUniqueId, FCommandProccess_External->DeviceInfo(), status, terminate);
          } catch (...) {
          }
          if (terminate) Terminate();
        });
        FCommandProccess_External->Clear_Command();
      }
    } catch (...) {
      clock::Sleep_Ms(kIdlePassMs);  // a failing pass must not spin
    }
  }
  try {
    // Uses the termination handler from the last snapshot, once, on the GUI thread; an abandoned
    // worker skips it. Exceptions are swallowed so the thread ends quietly.
    if (const TDeviceThreadEventTerminated handler = FEnvironmentValues_Internal.OnTerminated) {
      On_Gui_Thread([&] {
        if (FAbandoned) return;
        try {
          handler(this, FUniqueId, FCommandProccess_External->DeviceInfo());
        } catch (...) {
        }
      });
    }
  } catch (...) {
  }
}

// ---------------------------------------------------------------------------------------
// TDeviceThreads

struct TDeviceThreads::TState {
  // Held while a handler runs, so cutting the workers off waits for a call in progress.
  // Recursive: a handler may call back into the set.
  mutable std::recursive_mutex Lock;
  // Workers listed here are also kept alive by their own threads, so leaving the list does not end
  // one.
  std::vector<std::shared_ptr<TDeviceThread>> List;
  TDeviceThreadEventJobCompleted JobCompleted;
  TDeviceThreadEventTerminated Terminated;
};

// Held by a shared_ptr so the workers' callbacks can refer to it weakly.
TDeviceThreads::TDeviceThreads() : FState(std::make_shared<TState>()) {}

// Workers still running continue to their end but report nothing further.
TDeviceThreads::~TDeviceThreads() { Detach_All(); }

// Addresses are compared after iStr::Bosluk_At on both sides; returns the index, or -1. The
// recursive lock lets AddThread call this while it already holds the lock.
int TDeviceThreads::Search_Thread(const TDevicesLib::TDeviceInfo& DeviceInfo) const {
  const std::string wanted = iStr::Bosluk_At(DeviceInfo.Socket.Source);
  std::lock_guard<std::recursive_mutex> guard(FState->Lock);
  for (size_t i = 0; i < FState->List.size(); ++i)
    if (iStr::Bosluk_At(FState->List[i]->CommandProccess().DeviceInfo().Socket.Source) == wanted) return int(i);
  return -1;
}

// An existing worker for the same address is reused with its original UniqueId, and Start on it
// does nothing. A new worker is created suspended and listed before starting, so it is in the list
// before its first event.
std::shared_ptr<TDeviceThread> TDeviceThreads::AddThread(int64_t UniqueId, const TDevicesLib::TDeviceInfo& DeviceInfo) {
  std::lock_guard<std::recursive_mutex> guard(FState->Lock);
  std::shared_ptr<TDeviceThread> thread;
  const int index = Search_Thread(DeviceInfo);
  if (index >= 0) {
    thread = FState->List[size_t(index)];
  } else {
    // The workers hold the set weakly: they may outlive it.
    const std::weak_ptr<TState> weak = FState;
    auto job_completed = [weak](TDeviceThread* Sender, int64_t Id, const TDevicesLib::TDeviceInfo& Info,
                                TDeviceCommandProccess::TDeviceStatus Status, bool& Terminate) {
      const std::shared_ptr<TState> state = weak.lock();
      if (!state) return;
      // Checking Abandoned after taking the lock means Detach_All, which holds the same lock, can
      // never run in the middle of a forwarded handler.
      std::lock_guard<std::recursive_mutex> guard(state->Lock);
      if (Sender->Abandoned()) return;
      if (const TDeviceThreadEventJobCompleted handler = state->JobCompleted)
        handler(Sender, Id, Info, Status, Terminate);
    };
    auto terminated = [weak](TDeviceThread* Sender, int64_t Id, const TDevicesLib::TDeviceInfo& Info) {
      const std::shared_ptr<TState> state = weak.lock();
      if (!state) return;
      std::lock_guard<std::recursive_mutex> guard(state->Lock);
      if (Sender->Abandoned()) return;
      try {
        if (const TDeviceThreadEventTerminated handler = state->Terminated) handler(Sender, Id, Info);
      } catch (...) {
      }
      // By identity rather than by address: only this worker leaves the list.
      auto& list = state->List;
      for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == Sender) {
          list.erase(it);
          break;
        }
    };
    thread = TDeviceThread::Create(true, UniqueId, job_completed, terminated, DeviceInfo);
    FState->List.push_back(thread);
  }
  thread->Start();
  return thread;
}

bool TDeviceThreads::Terminate_Threads(int Limit_Ms, bool Abandon_Commands) {
  // Each call takes the lock for the duration of one walk over the list.
  const auto each = [this](auto&& Fn) {
    std::lock_guard<std::recursive_mutex> guard(FState->Lock);
    for (const auto& thread : FState->List) Fn(*thread);
  };
  each([](TDeviceThread& t) { t.Terminate(); });
  // The workers' last calls on the GUI thread take them off the list, so keep pumping.
  TTiming limit;
  iZaman::TimingInit(limit, Limit_Ms);
  while (Count() > 0 && !iZaman::Timing(limit)) {
    // Raised on every pass: a wait that starts after the last raise clears it.
    if (Abandon_Commands)
      each([](TDeviceThread& t) {
        if (t.CommandProccess().Status() == TDeviceCommandProccess::dtsBusy) t.CommandProccess().Abandon_Command();
      });
    // Pumping lets the workers' GUI-thread calls, including their termination reports, run while
    // this thread waits.
    hooks::Process_Messages();
    clock::Sleep_Ms(kTerminateSliceMs);
  }
  // Workers still left after the time limit are detached, and the call reports false.
  if (Count() == 0) return true;
  Detach_All();
  return false;
}

void TDeviceThreads::Detach_All() {
  // The lock waits for any forwarded handler in progress. Each worker is asked to stop and then
  // abandoned, so its later calls run on its own thread and return early.
  std::lock_guard<std::recursive_mutex> guard(FState->Lock);
  for (const auto& thread : FState->List) {
    thread->Terminate();
    thread->Abandon();
  }
  FState->List.clear();
}

// Lists the names of the devices whose command is dtsBusy at the moment of the call.
std::vector<std::string> TDeviceThreads::Busy_Devices() const {
  std::vector<std::string> names;
  std::lock_guard<std::recursive_mutex> guard(FState->Lock);
  for (const auto& thread : FState->List)
    if (thread->CommandProccess().Status() == TDeviceCommandProccess::dtsBusy)
      names.push_back(thread->CommandProccess().DeviceInfo().Device_Name);
  return names;
}

int TDeviceThreads::Count() const {
  std::lock_guard<std::recursive_mutex> guard(FState->Lock);
  return int(FState->List.size());
}

std::shared_ptr<TDeviceThread> TDeviceThreads::Get_Item(int Index) const {
  std::lock_guard<std::recursive_mutex> guard(FState->Lock);
  // Null when the index is out of range; the returned pointer keeps the worker alive even after it
  // leaves the list.
  if (Index < 0 || Index >= int(FState->List.size())) return nullptr;
  return FState->List[size_t(Index)];
}

void TDeviceThreads::Set_OnJopCompleted(TDeviceThreadEventJobCompleted Handler) {
  std::lock_guard<std::recursive_mutex> guard(FState->Lock);
  // The forwarding callbacks read this on every event, so a new handler applies from the next
  // event on.
  FState->JobCompleted = std::move(Handler);
}

void TDeviceThreads::Set_OnTerminated(TDeviceThreadEventTerminated Handler) {
  std::lock_guard<std::recursive_mutex> guard(FState->Lock);
  FState->Terminated = std::move(Handler);
}

}  // namespace belora
