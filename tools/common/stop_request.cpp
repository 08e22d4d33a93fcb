/*
 * Collects stop requests into one flag, g_stopped, which stays set once set. The requests come
 * from console events or SIGINT/SIGTERM, and from a stop file. Install must come first: on Windows
 * it registers a handler that sets the flag and a manual-reset event, and elsewhere it blocks the
 * two signals so Wait_Slice can take them with sigtimedwait. Wait polls in 100 ms slices, checking
 * the flag and the stop file before each slice.
 */
#include "tools/common/stop_request.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <ctime>
#endif

namespace belora::tools {
namespace {

std::mutex g_lock;
std::string g_stop_file;
std::atomic<bool> g_stopped{false};

bool Stop_File_Seen() {
  std::lock_guard<std::mutex> g(g_lock);
  std::error_code ec;
  // The error_code overload keeps a failing check from throwing. The lock guards against
  // Set_Stop_File running on another thread.
  return !g_stop_file.empty() && std::filesystem::exists(g_stop_file, ec);
}

#ifdef _WIN32
HANDLE g_event = nullptr;

BOOL WINAPI On_Console_Event(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      g_stopped = true;
      if (g_event) SetEvent(g_event);
      // Returning TRUE lets main save the state before the process ends.
      return TRUE;
    default:
      return FALSE;
  }
}
#else
sigset_t g_signals;
#endif

// One slice of waiting: true when a signal or console event arrived in it.
bool Wait_Slice(int ms) {
#ifdef _WIN32
  return g_event && WaitForSingleObject(g_event, DWORD(ms)) == WAIT_OBJECT_0;
#else
  const timespec slice{ms / 1000, long(ms % 1000) * 1000 * 1000};
  // A return of -1, on timeout or interruption, counts as no signal.
  return sigtimedwait(&g_signals, nullptr, &slice) >= 0;
#endif
}

}  // namespace

void TStopRequest::Install() {
#ifdef _WIN32
  if (!g_event) g_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(On_Console_Event, TRUE);
#else
  sigemptyset(&g_signals);
  sigaddset(&g_signals, SIGINT);
  sigaddset(&g_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &g_signals, nullptr);
#endif
}

void TStopRequest::Set_Stop_File(const std::string& path) {
  std::lock_guard<std::mutex> g(g_lock);
  g_stop_file = path;
}

bool TStopRequest::Wait(int limit_ms) {
  constexpr int kSlice = 100;
  // Wait(250) checks at 0, 100, 200 and 300 ms, sleeping 100, 100 and then 50, and returns false.
  // Wait(0) checks once without sleeping.
  for (int waited = 0;; waited += kSlice) {
    if (g_stopped || Stop_File_Seen()) return g_stopped = true;
    if (limit_ms >= 0 && waited >= limit_ms) return false;
    const int ms = limit_ms < 0 ? kSlice : std::min(kSlice, limit_ms - waited);
    if (Wait_Slice(ms)) g_stopped = true;
  }
}

}  // namespace belora::tools
