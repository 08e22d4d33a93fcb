// A worker thread that runs a handler every Interval milliseconds on the GUI thread,
// with pause, play and a stop that waits a bounded time for the worker to finish.
#pragma once
#include <atomic>
#include <functional>
#include <memory>

namespace belora {

class TOrvThread;
// Sender, and the flag the handler sets to end the loop.
using TOrvExecuteEvent = std::function<void(TOrvThread& Sender, bool& Terminate)>;

// The worker of one run; it shares this state with its owner, so an owner that gave up
// waiting for it can go away while the worker finishes on its own.
class TOrvKanal {
 public:
  struct Shared {
    std::atomic<bool> FStop{false}, FPause{false}, FFinished{false};
    std::atomic<int> FInterval{0};
    TOrvExecuteEvent FOnExecute;  // written by the owner only while no worker runs
    TOrvThread* OrvThread = nullptr;
    std::atomic<bool>* Owner_Terminated = nullptr;
    std::atomic<bool> Owner_Gone{false};
  };

  static void Execute(std::shared_ptr<Shared> S);
  static void Play(Shared& S) { S.FPause = false; }
  static void Pause(Shared& S) { S.FPause = true; }
  static void Stop(Shared& S) { S.FStop = true; }
};

class TOrvThread {
 public:
  TOrvThread() = default;
  ~TOrvThread();
  TOrvThread(const TOrvThread&) = delete;
  TOrvThread& operator=(const TOrvThread&) = delete;

  bool Start();  // false when already running
  void Play();
  void Pause();
  // Asks the worker to stop and waits for it up to TimeOut_MilliSeconds (<= 0: the
  // interval + 100 ms); false when it was not running.
  bool Stop(int TimeOut_MilliSeconds = 0);
  bool Stopped() const { return FStopped || FTerminated; }
  bool Working() const;

  int Interval() const { return FInterval; }
  void SetInterval(int Value);
  void SetOnExecute(TOrvExecuteEvent Handler) { FOnExecute = std::move(Handler); }

 private:
  TOrvExecuteEvent FOnExecute;
  std::shared_ptr<TOrvKanal::Shared> FKanal;
  std::atomic<bool> FStopped{true}, FTerminated{true};
  int FInterval = 0;
};

}  // namespace belora
