/*
 * Runs one worker thread per Start: it sleeps FInterval, then calls the handler on the GUI thread
 * unless paused. The loop ends when the worker is stopped, told to terminate by the handler, or
 * abandoned by its owner. Owner and worker share only a TOrvKanal::Shared, which the worker keeps
 * alive, so Stop can reset FKanal and leave a slow worker to end once it sees Owner_Gone.
 */
#include "protocol/orv_thread.h"

#include <thread>

#include "platform/clock.h"
#include "platform/hooks.h"
#include "support/izaman.h"

namespace belora {

void TOrvKanal::Execute(std::shared_ptr<Shared> S) {
  hooks::Run_On_Gui_Thread([&] {
    S->FStop = false;
    S->FPause = false;
    if (!S->Owner_Gone) *S->Owner_Terminated = false;
  });
  // An empty handler ends the run at once.
  while (S->FOnExecute) {
    clock::Sleep_Ms(S->FInterval);
    if (S->FStop || S->Owner_Gone) break;
    if (S->FPause) continue;
    bool terminate = false;
    hooks::Run_On_Gui_Thread([&] {
      if (S->Owner_Gone) return;
      try {
        S->FOnExecute(*S->OrvThread, terminate);
      } catch (...) {
        // A failing tick must not end the program or the loop.
      }
    });
    if (terminate) break;
  }
  hooks::Run_On_Gui_Thread([&] {
    if (!S->Owner_Gone) *S->Owner_Terminated = true;
  });
  S->FFinished = true;
}

TOrvThread::~TOrvThread() {
  Stop();
}

bool TOrvThread::Start() {
  // Refuses while a run is active or while its shared state is still held.
  if (!FTerminated || FKanal) return false;
  auto s = std::make_shared<TOrvKanal::Shared>();
  s->FOnExecute = FOnExecute;
  s->FInterval = FInterval;
  s->OrvThread = this;
  s->Owner_Terminated = &FTerminated;
  FKanal = s;
  FTerminated = false;
  FStopped = false;
  std::thread(TOrvKanal::Execute, s).detach();
  return true;
}

void TOrvThread::Play() {
  Start();
  if (FKanal) TOrvKanal::Play(*FKanal);
}

void TOrvThread::Pause() {
  if (FKanal && !Stopped()) TOrvKanal::Pause(*FKanal);
}

bool TOrvThread::Stop(int TimeOut_MilliSeconds) {
  if (!FKanal) return false;
  auto s = FKanal;
  TOrvKanal::Pause(*s);
  TOrvKanal::Stop(*s);
  iZaman::Wait(100);
  // Example: with an interval of 10 and no timeout, polling lasts up to 110 ms after the first 100
  // ms wait.
  const int limit = TimeOut_MilliSeconds <= 0 ? FInterval + 100 : TimeOut_MilliSeconds;
  for (int waited = 0; !s->FFinished && waited < limit; waited += 10) iZaman::Wait(10);
  // A worker still running is cut loose: it sees Owner_Gone and ends on its own.
  s->Owner_Gone = true;
  FTerminated = true;
  FStopped = true;
  FKanal.reset();
  return true;
}

bool TOrvThread::Working() const { return !Stopped() && FKanal && !FKanal->FPause; }

void TOrvThread::SetInterval(int Value) {
  FInterval = Value;
  if (FKanal) FKanal->FInterval = Value;
}

}  // namespace belora
