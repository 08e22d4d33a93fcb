/*
 * Keeps process-wide hooks that the hosting tool installs: a message pump, a GUI-thread
 * dispatcher, a notice sink, a change recorder and a last-resort error handler. Each setter stores
 * its function under one mutex. Each caller copies the function under that lock and calls the copy
 * outside it, so a hook may itself replace hooks without deadlock. Without a hook, a call runs
 * inline, prints to stderr or does nothing.
 */
#include "platform/hooks.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace belora::hooks {
namespace {
std::mutex g_lock;
std::function<void()> g_pump;
// Written only in Set_Message_Pump, under g_lock and together with g_pump; readers load it without
// the lock.
std::atomic<bool> g_has_pump{false};
std::function<void(const std::function<void()>&)> g_dispatcher;
std::function<void(const std::string&)> g_notice;
std::function<void(TPeriodicSource*, std::exception_ptr)> g_unhandled;
std::function<void(const TDegisiklik&)> g_recorder;

template <class T>
T snapshot(const T& hook) {
  std::lock_guard<std::mutex> guard(g_lock);
  return hook;
}
}  // namespace

void Process_Messages() {
  // Every round of every wait comes here; headless it costs no lock.
  if (!g_has_pump) return;
  if (auto pump = snapshot(g_pump)) pump();
}

void Set_Message_Pump(std::function<void()> pump) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_pump = std::move(pump);
  g_has_pump = bool(g_pump);
}

bool Has_Message_Pump() { return g_has_pump; }

void Run_On_Gui_Thread(const std::function<void()>& fn) {
  if (auto dispatch = snapshot(g_dispatcher))
    dispatch(fn);
  else
    fn();
}

void Set_Gui_Dispatcher(std::function<void(const std::function<void()>&)> dispatcher) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_dispatcher = std::move(dispatcher);
}

namespace {
// Per thread, so a TQuietNotices on one thread silences only that thread's notices.
thread_local bool g_quiet = false;
}

// The saved previous state lets nested scopes restore the outer setting when they end.
TQuietNotices::TQuietNotices() : FPrevious(g_quiet) { g_quiet = true; }
TQuietNotices::~TQuietNotices() { g_quiet = FPrevious; }

void Show_Notice(const std::string& text) {
  if (g_quiet) return;
  if (auto notice = snapshot(g_notice))
    notice(text);
  else
    std::fprintf(stderr, "%s\n", text.c_str());
}

void Set_Notice_Hook(std::function<void(const std::string&)> hook) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_notice = std::move(hook);
}

void Record_Change(const TDegisiklik& change) {
  if (auto recorder = snapshot(g_recorder)) recorder(change);
}

void Set_Change_Recorder(std::function<void(const TDegisiklik&)> recorder) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_recorder = std::move(recorder);
}

// With no handler installed, the error is dropped.
void Handle_Unhandled_Error(TPeriodicSource* Sender, std::exception_ptr E) {
  if (auto handler = snapshot(g_unhandled)) {
    try {
      handler(Sender, E);
    } catch (...) {
      // The last resort must not throw.
    }
  }
}

void Set_Unhandled_Error_Handler(std::function<void(TPeriodicSource*, std::exception_ptr)> handler) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_unhandled = std::move(handler);
}

}  // namespace belora::hooks
