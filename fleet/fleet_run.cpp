#include "fleet/fleet_run.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/hooks.h"
#include "protocol/exchange_result.h"

namespace belora::fleet::detail {
namespace {

// Short enough for a GUI to stay responsive, and for a Cancel raised by a signal handler
// (which cannot notify) to be seen soon.
constexpr auto kPumped_Slice = std::chrono::milliseconds(10);
constexpr auto kSlice = std::chrono::milliseconds(50);

bool Sessiz(const TResult& r) {
  if (r.Device_Code) return false;
  return r.Code == rcTimeout || r.Code == rcNoReply || r.Code == rcSendFailed || r.Code == rcPortOpen;
}

}  // namespace

std::vector<TResult> Run(const std::vector<TController>& Controllers, int Parallel, const std::atomic<bool>& Cancel,
                         const std::function<void(const TResult&)>& On_Result, const TWork& Work) {
  const size_t n = Controllers.size();
  std::vector<TResult> results(n);
  for (size_t i = 0; i < n; ++i) {
    results[i].Index = int(i);
    results[i].Controller = Controllers[i];
  }
  const size_t parallel = size_t(std::max(1, Parallel));

  std::mutex lock;
  std::condition_variable changed;
  std::deque<TResult> events;  // for On_Result, in the order things happened
  size_t next = 0, done = 0;
  // A callback that throws stops the run; the error reaches the caller once no worker runs.
  std::exception_ptr callback_error;

  // At most Parallel threads, each taking the next controller as soon as it is free: a
  // thread per controller cost its start each time, and the next controller waited for the
  // calling thread to wake and start it.
  const auto take = [&]() -> size_t {
    const size_t i = next++;
    results[i].State = TState::stRunning;
    results[i].Text = "Çalışıyor";
    events.push_back(results[i]);
    return i;
  };
  const auto worker = [&](size_t i) {
    std::unique_lock<std::mutex> k(lock);
    for (;;) {
      TResult r = results[i];  // the worker's own copy; results[i] is the caller's
      k.unlock();
      {
        hooks::TQuietNotices quiet;
        try {
          Work(r);
        } catch (const std::exception& e) {
          r.State = TState::stFailed;
          r.Text = std::string("Program hatası: ") + e.what();
        } catch (...) {
          r.State = TState::stFailed;
          r.Text = "Program hatası";
        }
      }
      // Silence after the operator cancelled was not waited out to its end: the controller
      // reads as cancelled, not as one that never answers. A real outcome stays.
      if (Cancel && r.State == TState::stFailed && Sessiz(r)) {
        r.State = TState::stCancelled;
        r.Text = "İptal edildi";
      }
      k.lock();
      results[i] = r;
      events.push_back(r);
      ++done;
      if (next >= n || Cancel || callback_error) break;
      // Taking under the lock keeps the queue's order true: a start is always queued
      // before the end of anything started after it.
      i = take();
      changed.notify_all();
    }
    changed.notify_all();
  };

  std::unique_lock<std::mutex> g(lock);
  // The first ones start together, before anything is handed to On_Result.
  std::vector<std::thread> threads;
  while (next < n && threads.size() < parallel && !Cancel) {
    const size_t i = take();
    try {
      threads.emplace_back(worker, i);
    } catch (const std::system_error& e) {
      // Out of threads: this controller fails; those started work the rest.
      results[i].State = TState::stFailed;
      results[i].Text = std::string("Program hatası: ") + e.what();
      events.push_back(results[i]);
      ++done;
    }
  }
  for (;;) {
    if (Cancel || callback_error) {
      for (; next < n; ++next) {
        results[next].State = TState::stCancelled;
        results[next].Text = "İptal edildi";
        events.push_back(results[next]);
        ++done;
      }
    }
    while (!events.empty()) {
      const TResult r = std::move(events.front());
      events.pop_front();
      if (On_Result && !callback_error) {
        g.unlock();
        try {
          On_Result(r);
        } catch (...) {
          callback_error = std::current_exception();
        }
        g.lock();
      }
    }
    if (done == n && events.empty()) break;
    const bool pumped = hooks::Has_Message_Pump();
    changed.wait_for(g, pumped ? kPumped_Slice : kSlice, [&] { return !events.empty() || (Cancel && next < n); });
    if (pumped) {
      g.unlock();
      hooks::Process_Messages();
      g.lock();
    }
  }
  g.unlock();
  for (auto& t : threads) t.join();
  if (callback_error) std::rethrow_exception(callback_error);
  return results;
}

}  // namespace belora::fleet::detail
