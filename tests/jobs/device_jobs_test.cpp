/*
 * Runs TDeviceCommandProccess jobs directly on the test thread against an in-process simulator or
 * a fake peer, then TDeviceThreads, the set of per-controller workers that run those jobs and call
 * back through its handlers. A job goes trigger, Command_Process, Status, Clear_Command, and a new
 * trigger is refused until the finished job is cleared. TGuiLoop makes the test thread the GUI
 * thread: workers' dispatched handler calls queue up and only run when it pumps, which Wait_Until
 * does while polling, so a test that stops pumping also holds back every report. Worker tests
 * cover parallel controllers, one worker per address, refused second jobs, handler exceptions, a
 * deleted record and closing while a controller is silent.
 */
#include "app/jobs/device_jobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <stdexcept>
#include <thread>

#include "platform/clock.h"
#include "platform/hooks.h"
#include "tests/protocol/fake_peer.h"
#include "tools/sim/sim_server.h"

namespace belora {
namespace {

using TCmd = TDeviceCommandProccess;

// Stands in for the GUI thread: other threads' calls queue up and run when the test
// thread processes messages, as with a blocking queued call.
class TGuiLoop {
 public:
  // Must be built on the test thread, which becomes the GUI thread; the hooks send every dispatch
  // and message pump to this object.
  TGuiLoop() : main_(std::this_thread::get_id()) {
    hooks::Set_Gui_Dispatcher([this](const std::function<void()>& fn) { Dispatch(fn); });
    hooks::Set_Message_Pump([this] { Pump(); });
  }
  // The hooks go first so nothing new can queue, then one last pump runs what is left, so no
  // worker stays blocked in Dispatch on a future that would never be set.
  ~TGuiLoop() {
    hooks::Set_Gui_Dispatcher({});
    hooks::Set_Message_Pump({});
    Pump();
  }
  bool On_Gui_Thread() const { return std::this_thread::get_id() == main_; }

 private:
  // Both pointers aim at the blocked caller's stack; they stay valid because Dispatch does not
  // return before the call has run.
  struct TCall {
    const std::function<void()>* Fn;
    std::promise<void>* Done;
  };
  // On the GUI thread the call runs at once, since waiting for a pump from the same thread would
  // never end. Otherwise the caller blocks until the test thread pumps, and get() rethrows any
  // exception from the call in the caller.
  void Dispatch(const std::function<void()>& fn) {
    if (On_Gui_Thread()) return fn();
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    {
      std::lock_guard<std::mutex> guard(lock_);
      calls_.push_back({&fn, &done});
    }
    finished.get();
  }
  // Pumping from another thread does nothing. Calls are taken one at a time under the lock but run
  // outside it, so a call may dispatch or queue more without deadlock.
  void Pump() {
    if (!On_Gui_Thread()) return;
    for (;;) {
      TCall call;
      {
        std::lock_guard<std::mutex> guard(lock_);
        if (calls_.empty()) return;
        call = calls_.front();
        calls_.pop_front();
      }
      try {
        (*call.Fn)();
        call.Done->set_value();
      } catch (...) {
        call.Done->set_exception(std::current_exception());
      }
    }
  }

  const std::thread::id main_;
  std::mutex lock_;
  std::deque<TCall> calls_;
};

// Processes messages until pred holds; false when it never did.
template <class Pred>
bool Wait_Until(Pred pred, int limit_ms = 20000) {
  // Each round pumps messages so queued handler calls run; without that, workers blocked in
  // Dispatch never move on and many conditions could never hold. The deadline is on the monotonic
  // clock.
  const int64_t end = clock::Monotonic_Ms() + limit_ms;
  while (!pred()) {
    if (clock::Monotonic_Ms() > end) return false;
    hooks::Process_Messages();
    clock::Sleep_Ms(2);
  }
  return true;
}

// Sets the library-wide timeout for the scope's lifetime and restores the earlier value when it
// ends.
class TTimeOutScope {
 public:
  explicit TTimeOutScope(int ms) : saved_(TADeviceLib::TimeOut()) { TADeviceLib::SetTimeOut(ms); }
  ~TTimeOutScope() { TADeviceLib::SetTimeOut(saved_); }

 private:
  int saved_;
};

// Port 0 leaves the choice to the system; a failed listen is reported but the server is still
// returned.
std::unique_ptr<sim::TSimServer> Start_Sim(sim::TSimOptions options = {}) {
  auto sim = std::make_unique<sim::TSimServer>(options);
  EXPECT_TRUE(sim->Listen("127.0.0.1", 0));
  return sim;
}

TDevicesLib::TDeviceInfo Record(const std::string& ip, uint16_t port) {
  TDevicesLib::TDeviceInfo info;
  info.Socket.Source = ip;
  info.Socket.Port = port;
  info.Socket.Device_Num = 1;
  return info;
}

// True once no worker object is left; an empty list counts as expired.
bool Expired(const std::vector<std::weak_ptr<TDeviceThread>>& workers) {
  for (const auto& w : workers)
    if (!w.expired()) return false;
  return true;
}

// The handler of the main window: every worker ends after its first job.
struct TReports {
  // One lock covers both lists, which the handlers fill and the test reads.
  std::mutex Lock;
  std::vector<std::pair<int64_t, TCmd::TDeviceStatus>> Completed;
  std::vector<int64_t> Terminated;

  void Wire(TDeviceThreads& threads) {
    threads.Set_OnJopCompleted([this](TDeviceThread*, int64_t Id, const TDevicesLib::TDeviceInfo&,
                                      TCmd::TDeviceStatus Status, bool& Terminate) {
      std::lock_guard<std::mutex> guard(Lock);
      Completed.emplace_back(Id, Status);
      // Asking to terminate in the completion report is what ends each worker after one job.
      Terminate = true;
    });
    threads.Set_OnTerminated([this](TDeviceThread*, int64_t Id, const TDevicesLib::TDeviceInfo&) {
      std::lock_guard<std::mutex> guard(Lock);
      Terminated.push_back(Id);
    });
  }
};

// ---------------------------------------------------------------------------------------
// The job itself, run on the test thread.

struct TStep {
  bool All;  // all relays, else one
  bool On;
  int Relay;
  // For one relay the posted data is relay * 2 + on, e.g. relay 3 on gives 7 and off gives 6; for
  // all relays it is 1 for on and 0 for off.
  int64_t Data;  // as posted
};

// Relay n is bit n - 1 of the mask: relay 3 is 0x0004, relay 16 is 0x8000. Steps accumulate, so 3
// on, 5 on, 3 off gives 0x0014 and then 0x0010.
TEST(DeviceCommandProccess, RelayJobsSwitchTheControllersRelays) {
  struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
    uint16_t Mask;
  };
  const TCase cases[] = {
      {"relay 3 on", {{false, true, 3, 7}}, 0x0004},
      {"relay 3 on, 5 on, 3 off", {{false, true, 3, 7}, {false, true, 5, 11}, {false, false, 3, 6}}, 0x0010},
      {"relay 16 on", {{false, true, 16, 33}}, 0x8000},
      {"all on", {{true, true, 0, 1}}, 0xFFFF},
      {"all on, relay 1 off", {{true, true, 0, 1}, {false, false, 1, 2}}, 0xFFFE},
      {"all on, all off", {{true, true, 0, 1}, {true, false, 0, 0}}, 0x0000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto sim = Start_Sim();
    // A fresh simulator per case, so each mask starts from zero.
    TCmd job(Record("127.0.0.1", sim->Port()));
    for (const TStep& s : c.Steps) {
      ASSERT_TRUE(s.All ? job.Trigger_Relays(s.On) : job.Trigger_Relay(s.On, s.Relay));
      const TCmd::TDeviceCommandInfo posted = job.CommandInfo();
      EXPECT_EQ(posted.Command, s.All ? TCmd::dtcTriggerRelays : TCmd::dtcTriggerRelay);
      EXPECT_EQ(posted.Data, s.Data);
      // The job is posted but not run yet.
      EXPECT_EQ(posted.Status, TCmd::dtsNone);
      // Runs the job on the calling thread; its status is set when the call returns.
      job.Command_Process();
      EXPECT_EQ(job.Status(), TCmd::dtsSuccessfully);
      // Clearing is needed before the next step's trigger is accepted.
      job.Clear_Command();
    }
    // A single relay is switched without waiting for a reply, so the controller may
    // still be taking the last frame in.
    EXPECT_TRUE(Wait_Until([&] { return sim->Device().Relay_Mask() == c.Mask; }))
        << "mask " << std::hex << sim->Device().Relay_Mask();
  }
}

TEST(DeviceCommandProccess, OneRelayIsSentWithItsIndexStateAndDuration) {
  struct TCase {
    bool On;
    int Relay;
    TBytes Payload;  // relay index, on/off, seconds (two bytes)
  };
  const TCase cases[] = {
      {true, 3, {2, 1, 0xFF, 0xFF}},  // on until switched off
      {false, 3, {2, 0, 0, 0}},
      {true, 16, {15, 1, 0xFF, 0xFF}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Relay * 2 + c.On);
    // The fake peer takes frames in and never answers; the one-relay job still succeeds because it
    // does not wait for a reply.
    test::FakePeer controller({{test::Silent()}});
    TCmd job(Record("127.0.0.1", controller.Port()));
    ASSERT_TRUE(job.Trigger_Relay(c.On, c.Relay));
    job.Command_Process();
    EXPECT_EQ(job.Status(), TCmd::dtsSuccessfully);
    ASSERT_TRUE(Wait_Until([&] { return !controller.Received().empty(); }));
    const TBytes frame = controller.Received().front();
    ASSERT_GE(frame.size(), 12u);
    // The payload is the frame's bytes from index 11 up to, but not including, the last one. Its
    // first byte is the relay number minus one.
    EXPECT_EQ(TBytes(frame.begin() + 11, frame.end() - 1), c.Payload);
  }
}

TEST(DeviceCommandProccess, UnreachableControllerGivesAnyError) {
  uint16_t port;
  {
    // The server is destroyed at the end of this block, so nothing listens on the port the jobs
    // then use.
    auto gone = Start_Sim();
    port = gone->Port();
  }
  for (const bool all : {false, true}) {
    TCmd job(Record("127.0.0.1", port));
    ASSERT_TRUE(all ? job.Trigger_Relays(true) : job.Trigger_Relay(true, 2));
    job.Command_Process();
    EXPECT_EQ(job.Status(), TCmd::dtsAnyError) << (all ? "all relays" : "one relay");
  }
}

TEST(DeviceCommandProccess, NewJobOnlyWhenNoneIsUnderWayOrUnreported) {
  auto sim = Start_Sim();
  TCmd job(Record("127.0.0.1", sim->Port()));

  // Not started yet: a second request replaces the first.
  ASSERT_TRUE(job.Trigger_Relay(true, 3));
  ASSERT_TRUE(job.Trigger_Relays(false));
  EXPECT_EQ(job.CommandInfo().Command, TCmd::dtcTriggerRelays);
  // Data 0 here is all relays off, the second request's data.
  EXPECT_EQ(job.CommandInfo().Data, 0);

  // Ended but not cleared: both kinds are refused and the record stays as it is.
  job.Command_Process();
  ASSERT_EQ(job.Status(), TCmd::dtsSuccessfully);
  EXPECT_FALSE(job.Trigger_Relay(true, 5));
  EXPECT_FALSE(job.Trigger_Relays(true));
  EXPECT_EQ(job.CommandInfo().Command, TCmd::dtcTriggerRelays);
  EXPECT_EQ(job.CommandInfo().Data, 0);
  EXPECT_EQ(job.Status(), TCmd::dtsSuccessfully);

  job.Clear_Command();
  EXPECT_TRUE(job.Trigger_Relay(true, 5));
}

// ---------------------------------------------------------------------------------------
// Workers

TEST(DeviceThreads, ThreeControllersRunInParallelAndEachWorkerEndsAfterItsJob) {
  TGuiLoop gui;
  sim::TSimOptions slow;
  slow.Reply_Delay_Ms = 1000;  // a reply only comes well after every worker has sent
  // Each controller has its own simulator, so masks can be read one by one.
  std::unique_ptr<sim::TSimServer> sims[3] = {Start_Sim(slow), Start_Sim(slow), Start_Sim(slow)};
  // Three spellings of the loopback address, so the set keys them as three controllers.
  const char* ips[3] = {"127.0.0.1", "127.0.1", "127.1"};

  TDeviceThreads threads;
  std::vector<std::pair<int64_t, TCmd::TDeviceStatus>> completed;
  std::vector<uint16_t> masks_at_first_report;
  std::vector<int64_t> terminated;
  bool all_on_gui_thread = true;
  // Every report must come through the GUI loop. The first report also snapshots all three masks;
  // with replies held back a second, all three at 0xFFFF shows every worker had sent before any
  // job ended.
  threads.Set_OnJopCompleted([&](TDeviceThread* Sender, int64_t Id, const TDevicesLib::TDeviceInfo& Info,
                                 TCmd::TDeviceStatus Status, bool& Terminate) {
    all_on_gui_thread &= gui.On_Gui_Thread();
    EXPECT_EQ(Info.Socket.Source, ips[Id]);
    EXPECT_EQ(Sender->UniqueId(), Id);
    if (completed.empty())
      for (auto& s : sims) masks_at_first_report.push_back(s->Device().Relay_Mask());
    completed.emplace_back(Id, Status);
    Terminate = true;
  });
  threads.Set_OnTerminated([&](TDeviceThread*, int64_t Id, const TDevicesLib::TDeviceInfo&) {
    all_on_gui_thread &= gui.On_Gui_Thread();
    terminated.push_back(Id);
  });

  // Weak pointers keep the test from holding workers alive; the set alone owns them until they
  // end.
  std::vector<std::weak_ptr<TDeviceThread>> workers;
  for (int i = 0; i < 3; ++i) {
    auto worker = threads.AddThread(i, Record(ips[i], sims[i]->Port()));
    ASSERT_TRUE(worker->CommandProccess().Trigger_Relays(true));
    workers.push_back(worker);
  }
  EXPECT_EQ(threads.Count(), 3);

  ASSERT_TRUE(Wait_Until([&] { return Expired(workers); }));
  // Every controller had taken its command in before the first job was reported.
  EXPECT_EQ(masks_at_first_report, (std::vector<uint16_t>{0xFFFF, 0xFFFF, 0xFFFF}));
  // Reports can come in any order, so they are compared by id.
  std::map<int64_t, TCmd::TDeviceStatus> by_id(completed.begin(), completed.end());
  EXPECT_EQ(completed.size(), 3u);
  EXPECT_EQ(by_id, (std::map<int64_t, TCmd::TDeviceStatus>{
                       {0, TCmd::dtsSuccessfully}, {1, TCmd::dtsSuccessfully}, {2, TCmd::dtsSuccessfully}}));
  std::sort(terminated.begin(), terminated.end());
  EXPECT_EQ(terminated, (std::vector<int64_t>{0, 1, 2}));
  // Workers that ended are no longer counted in the set.
  EXPECT_EQ(threads.Count(), 0);
  EXPECT_TRUE(all_on_gui_thread);
}

TEST(DeviceThreads, OneWorkerPerAddressWhateverTheBlanks) {
  TGuiLoop gui;
  auto sim = Start_Sim();
  TDeviceThreads threads;
  TReports reports;
  reports.Wire(threads);

  auto first = threads.AddThread(0, Record("127.0.0.1", sim->Port()));
  // Blanks are ignored, so this is the same address: the existing worker comes back and keeps id
  // 0, as the report shows.
  auto second = threads.AddThread(1, Record(" 127.0. 0.1\t", sim->Port()));
  EXPECT_EQ(first, second);
  EXPECT_EQ(threads.Count(), 1);
  // Found though the port given differs, while "127.0.1" is not found on the same port: a
  // different spelling is another controller.
  EXPECT_EQ(threads.Search_Thread(Record("127.0.0.1 ", 1)), 0);
  EXPECT_EQ(threads.Search_Thread(Record("127.0.1", sim->Port())), -1);
  // Waits until the worker is running before posting its job.
  ASSERT_TRUE(Wait_Until([&] { return first->Started(); }));

  ASSERT_TRUE(second->CommandProccess().Trigger_Relay(true, 4));
  std::weak_ptr<TDeviceThread> worker = first;
  // Once the test drops both pointers, only the set keeps the worker, and it ends after reporting
  // its job.
  first.reset();
  second.reset();
  ASSERT_TRUE(Wait_Until([&] { return worker.expired(); }));
  EXPECT_EQ(reports.Completed, (std::vector<std::pair<int64_t, TCmd::TDeviceStatus>>{{0, TCmd::dtsSuccessfully}}));
  EXPECT_EQ(reports.Terminated, std::vector<int64_t>{0});
  // Relay 4 is bit 3, and the worker does not wait for that frame to be taken in.
  EXPECT_TRUE(Wait_Until([&] { return sim->Device().Relay_Mask() == 0x0008; }));
}

TEST(DeviceThreads, SecondRequestIsRefusedWhileTheFirstRuns) {
  TGuiLoop gui;
  sim::TSimOptions slow;
  slow.Reply_Delay_Ms = 300;
  auto sim = Start_Sim(slow);
  TDeviceThreads threads;
  TReports reports;
  reports.Wire(threads);

  std::shared_ptr<TDeviceThread> worker = threads.AddThread(0, Record("127.0.0.1", sim->Port()));
  ASSERT_TRUE(worker->CommandProccess().Trigger_Relays(true));
  // The controller has the command and is holding its reply back: the job is running.
  ASSERT_TRUE(Wait_Until([&] { return sim->Device().Relay_Mask() == 0xFFFF; }));
  // AddThread for the running controller's address hands back its busy worker, so the new relay
  // request is refused.
  EXPECT_FALSE(threads.AddThread(0, Record("127.0.0.1", sim->Port()))->CommandProccess().Trigger_Relay(false, 1));

  std::weak_ptr<TDeviceThread> gone = worker;
  worker.reset();
  ASSERT_TRUE(Wait_Until([&] { return gone.expired(); }));
  EXPECT_EQ(reports.Completed, (std::vector<std::pair<int64_t, TCmd::TDeviceStatus>>{{0, TCmd::dtsSuccessfully}}));
  // Relay 1 off was never sent, so the mask is still all on.
  EXPECT_EQ(sim->Device().Relay_Mask(), 0xFFFF);
}

TEST(DeviceThreads, HandlerErrorIsDroppedAndTheWorkerGoesOn) {
  TGuiLoop gui;
  auto sim = Start_Sim();
  TDeviceThreads threads;
  int reports = 0;
  threads.Set_OnJopCompleted(
      [&](TDeviceThread*, int64_t, const TDevicesLib::TDeviceInfo&, TCmd::TDeviceStatus, bool& Terminate) {
        // The throw comes before Terminate is set, so the worker carries on after the first
        // report.
        if (++reports == 1) throw std::runtime_error("handler failed");
        Terminate = true;
      });

  std::shared_ptr<TDeviceThread> worker = threads.AddThread(0, Record("127.0.0.1", sim->Port()));
  ASSERT_TRUE(worker->CommandProccess().Trigger_Relays(true));
  // The first report failed; the job is cleared all the same, so the next one is taken.
  ASSERT_TRUE(Wait_Until([&] { return reports == 1 && worker->CommandProccess().Trigger_Relays(false); }));
  std::weak_ptr<TDeviceThread> gone = worker;
  worker.reset();
  ASSERT_TRUE(Wait_Until([&] { return gone.expired(); }));
  EXPECT_EQ(reports, 2);
  // The second, all-off job reached the controller and its report ended the worker.
  EXPECT_EQ(sim->Device().Relay_Mask(), 0);
}

TEST(DeviceThreads, DeletingTheControllerWhileItsJobRunsIsSafe) {
  TGuiLoop gui;
  sim::TSimOptions slow;
  slow.Reply_Delay_Ms = 200;
  auto sim = Start_Sim(slow);
  TDevicesLib registry;
  TDevicesLib::TDeviceInfo* record = registry.DeviceList().Add();
  *record = Record("127.0.0.1", sim->Port());

  TDeviceThreads threads;
  std::string reported_ip;
  int64_t reported_port = 0;
  TCmd::TDeviceStatus reported_status = TCmd::dtsNone;
  threads.Set_OnJopCompleted(
      [&](TDeviceThread*, int64_t, const TDevicesLib::TDeviceInfo& Info, TCmd::TDeviceStatus Status, bool& Terminate) {
        reported_ip = Info.Socket.Source;
        reported_port = Info.Socket.Port;
        reported_status = Status;
        Terminate = true;
      });

  std::weak_ptr<TDeviceThread> worker = threads.AddThread(0, *record);
  ASSERT_TRUE(worker.lock()->CommandProccess().Trigger_Relays(true));
  // The record the worker was made from is deleted while its job is held back by the delayed
  // reply.
  registry.DeviceList().Delete(0);

  ASSERT_TRUE(Wait_Until([&] { return worker.expired(); }));
  EXPECT_EQ(reported_status, TCmd::dtsSuccessfully);
  EXPECT_EQ(reported_ip, "127.0.0.1");
  // The report still carries the address and port, so it does not read them from the deleted
  // record.
  EXPECT_EQ(reported_port, sim->Port());
  EXPECT_EQ(sim->Device().Relay_Mask(), 0xFFFF);
}

TEST(DeviceThreads, ClosingGivesUpOnASilentControllerAndHearsNothingAfterwards) {
  struct TCase {
    bool With_Gui_Loop;
    bool Free_The_Set;  // the window freeing its set while the worker still runs
  };
  // Every pairing of GUI loop or none with freeing the set or keeping it.
  for (const TCase c : {TCase{true, true}, TCase{true, false}, TCase{false, true}, TCase{false, false}}) {
    SCOPED_TRACE(std::string(c.With_Gui_Loop ? "with a GUI thread" : "headless") +
                 (c.Free_The_Set ? ", set freed" : ", set kept"));
    std::unique_ptr<TGuiLoop> gui;
    if (c.With_Gui_Loop) gui = std::make_unique<TGuiLoop>();
    // A minute-long reply wait, far past what the closing below allows.
    TTimeOutScope long_wait(60000);
    sim::TSimOptions silent;
    silent.Never_Answer = true;
    auto sim = Start_Sim(silent);

    std::atomic<int> calls{0};
    auto threads = std::make_unique<TDeviceThreads>();
    threads->Set_OnJopCompleted(
        [&](TDeviceThread*, int64_t, const TDevicesLib::TDeviceInfo&, TCmd::TDeviceStatus, bool&) { ++calls; });
    threads->Set_OnTerminated([&](TDeviceThread*, int64_t, const TDevicesLib::TDeviceInfo&) { ++calls; });

    std::weak_ptr<TDeviceThread> worker = threads->AddThread(0, Record("127.0.0.1", sim->Port()));
    ASSERT_TRUE(worker.lock()->CommandProccess().Trigger_Relays(true));
    // The controller has the command; the worker now waits up to a minute for a reply.
    ASSERT_TRUE(Wait_Until([&] { return sim->Bytes_In() > 0; }));

    const auto start = std::chrono::steady_clock::now();
    // 300 ms is not enough for the waiting worker, so closing reports failure, but it returns
    // quickly and drops the worker from the set at once.
    EXPECT_FALSE(threads->Terminate_Threads(300));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(threads->Count(), 0);
    if (c.Free_The_Set) threads.reset();

    // Let the late worker finish: with the controller gone its wait ends.
    sim.reset();
    // Destroying the simulator ends the worker's wait, so it can finish even after its set is
    // gone.
    ASSERT_TRUE(Wait_Until([&] { return worker.expired(); }));
    // Neither handler runs for a worker the set gave up on.
    EXPECT_EQ(calls, 0);
  }
}

TEST(DeviceThreads, ClosingCanAbandonTheCommandASilentControllerHolds) {
  TGuiLoop gui;
  TTimeOutScope long_wait(60000);
  sim::TSimOptions silent;
  silent.Never_Answer = true;
  auto sim = Start_Sim(silent);
  TDeviceThreads threads;
  TReports reports;
  reports.Wire(threads);
  TDevicesLib::TDeviceInfo info = Record("127.0.0.1", sim->Port());
  info.Device_Name = "Bahçe";
  // All relays at once: that command waits for the controller's reply.
  ASSERT_TRUE(threads.AddThread(4, info)->CommandProccess().Trigger_Relays(true));
  ASSERT_TRUE(Wait_Until([&] { return sim->Bytes_In() > 0; }));
  // Busy_Devices lists the names of controllers whose job is under way.
  EXPECT_EQ(threads.Busy_Devices(), std::vector<std::string>{"Bahçe"});

  // Well inside the limit: the minute-long wait was ended, not run out.
  EXPECT_TRUE(threads.Terminate_Threads(30000, true));
  EXPECT_EQ(threads.Count(), 0);
  EXPECT_TRUE(threads.Busy_Devices().empty());
  // A worker told to stop reports its end, not the abandoned job.
  EXPECT_TRUE(reports.Completed.empty());
  EXPECT_EQ(reports.Terminated, std::vector<int64_t>{4});
}

// Two idle workers with no job end as soon as they are told, so closing with its defaults
// succeeds.
TEST(DeviceThreads, ClosingWaitsForWorkersThatCanEnd) {
  TGuiLoop gui;
  auto sim = Start_Sim();
  TDeviceThreads threads;
  TReports reports;
  reports.Wire(threads);
  // Idle workers for two controllers, no job posted.
  const std::vector<std::weak_ptr<TDeviceThread>> workers = {threads.AddThread(7, Record("127.0.0.1", sim->Port())),
                                                             threads.AddThread(8, Record("127.1", sim->Port()))};

  EXPECT_TRUE(threads.Terminate_Threads());
  EXPECT_EQ(threads.Count(), 0);
  std::sort(reports.Terminated.begin(), reports.Terminated.end());
  // Each worker reports its end once; order is not fixed, hence the sort.
  EXPECT_EQ(reports.Terminated, (std::vector<int64_t>{7, 8}));
  EXPECT_TRUE(reports.Completed.empty());
  // The set let go of both workers after closing.
  EXPECT_TRUE(Wait_Until([&] { return Expired(workers); }));
}

}  // namespace
}  // namespace belora
