#include "platform/hooks.h"

#include <mutex>

namespace belora::hooks {
namespace {
std::mutex g_lock;
std::function<void()> g_pump;
std::function<void(const std::function<void()>&)> g_dispatcher;

template <class T>
T snapshot(const T& hook) {
  std::lock_guard<std::mutex> guard(g_lock);
  return hook;
}
}  // namespace

void Process_Messages() {
  if (auto pump = snapshot(g_pump)) pump();
}

void Set_Message_Pump(std::function<void()> pump) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_pump = std::move(pump);
}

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

}  // namespace belora::hooks
