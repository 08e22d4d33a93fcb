// Many controllers at once, against belora-sim processes: outcomes with their reasons,
// the bound on how many are worked at once, cancelling, and clock health.
#include "fleet/fleet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "platform/hooks.h"
#include "schedule/week_compare.h"
#include "tests/fleet/sim_fleet.h"
#include "tests/protocol/fake_peer.h"
#include "tests/test_util.h"

namespace belora {
namespace {

using fleet::TState;

class Fleet : public ::testing::Test {
 protected:
  // The time-out is a TADeviceLib setting shared by every test, so SetUp saves it and TearDown
  // puts it back.
  void SetUp() override {
    old_timeout_ = TADeviceLib::TimeOut();
    TADeviceLib::SetTimeOut(1000);  // the silent controller costs one time-out a command
  }
  void TearDown() override { TADeviceLib::SetTimeOut(old_timeout_); }

  // Starts a simulator whose state file lives in the test's temp directory. Reusing a name
  // replaces, and so destroys, the earlier process; the returned reference lasts as long as sims_
  // keeps it.
  test::TSimProcess& Sim(const std::string& name, std::vector<std::string> faults = {}) {
    sims_[name] = std::make_unique<test::TSimProcess>(dir_.File(name + ".state"), std::move(faults));
    return *sims_[name];
  }
  // at() makes an unknown name throw rather than add an empty entry.
  fleet::TController Controller(const std::string& name) {
    return {name, "127.0.0.1", uint32_t(sims_.at(name)->Port())};
  }

  test::TempDir dir_;
  std::map<std::string, std::unique_ptr<test::TSimProcess>> sims_;
  int old_timeout_ = 5000;
};

// Appends one bell to the given day (1 to kGun_Sayisi), with times parsed by Zil_Zamani.
void Add(TZilGunleri& week, int day, const char* start, const char* finish, uint32_t relay) {
  TZilSaati* z = week.Gun(day)->Add();
  z->StartTime = Zil_Zamani(start);
  z->FinishTime = Zil_Zamani(finish);
  z->RelayNum = relay;
}

// Given out of order, so the write must sort as a single write does.
TZilGunleri Week() {
  // Bells fall on days 1, 2 and 7; day 1's two bells are added late-first.
  TZilGunleri week;
  week.Clear();
  Add(week, 1, "09:10", "09:10:05", 1);
  Add(week, 1, "08:30", "08:30:10", 2);
  Add(week, 2, "12:00", "12:00:30", 16);
  Add(week, 7, "10:00", "10:00:03", 4);
  return week;
}

// Copies each day into a fresh week and sorts it, then compares what the state file stores for
// each day with Zil_Satirlari of the sorted day.
void Expect_Stored(const std::string& state_file, const TZilGunleri& week) {
  TZilGunleri sorted;
  for (int d = 1; d <= kGun_Sayisi; ++d) sorted.Gun(d)->Assign(*week.Gun(d));
  sorted.Sirala();
  for (int d = 1; d <= kGun_Sayisi; ++d)
    EXPECT_EQ(test::Stored_Bells(state_file, d), Zil_Satirlari(*sorted.Gun(d))) << state_file << " day " << d;
}

TEST_F(Fleet, WriteNamesEachOutcomeAndARetryOfTheFailedOnesSucceeds) {
  Sim("good1");
  Sim("silent", {"--never-answer"});
  Sim("good2");
  Sim("nobell", {"--no-bell"});
  const std::vector<fleet::TController> list = {Controller("good1"), Controller("silent"), Controller("good2"),
                                                Controller("nobell")};
  const TZilGunleri week = Week();
  fleet::TFleetRun run;
  // Four at once, so all four controllers are in flight together.
  run.Parallel = 4;
  // The refusal goes into the result, not into a notice box per controller.
  std::atomic<int> notices{0};
  // Notices may come from any worker thread, hence the atomic counter. The hook is cleared before
  // the checks.
  hooks::Set_Notice_Hook([&](const std::string&) { ++notices; });
  const auto results = run.Write_Week(list, week);
  hooks::Set_Notice_Hook({});
  EXPECT_EQ(notices, 0);

  ASSERT_EQ(results.size(), list.size());
  // Results come back in list order, each with its Index equal to its position.
  for (size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].Index, int(i));
    EXPECT_EQ(results[i].Controller.Name, list[i].Name);
  }
  // The silent one fails with a program code (rcTimeout), while the refusing one carries device
  // code 8 with Device_Code set.
  const struct {
    size_t i;
    TState state;
    int code;
    bool device_code;
    std::string text;
  } expected[] = {
      {0, TState::stOk, 0, false, "Yazıldı ve doğrulandı"},
      {1, TState::stFailed, rcTimeout, false, "Yazılamadı: Cihaz cevap vermedi (program kodu 3)"},
      {2, TState::stOk, 0, false, "Yazıldı ve doğrulandı"},
      {3, TState::stFailed, 8, true, "Yazılamadı: Cihaz reddetti: cihazın zil çaldırma özelliği yok (cihaz kodu 8)"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(list[e.i].Name);
    EXPECT_EQ(results[e.i].State, e.state);
    EXPECT_EQ(results[e.i].Code, e.code);
    EXPECT_EQ(results[e.i].Device_Code, e.device_code);
    EXPECT_EQ(results[e.i].Text, e.text);
  }
  for (const char* name : {"good1", "good2"}) Expect_Stored(sims_[name]->State_File(), week);
  // The refused write leaves every day of nobell empty.
  for (int d = 1; d <= kGun_Sayisi; ++d) EXPECT_TRUE(test::Stored_Bells(sims_["nobell"]->State_File(), d).empty());

  // The failed ones come back without their fault; only they are written again.
  std::vector<fleet::TController> retry;
  for (const auto& r : results)
    if (!r.Ok()) {
      // Stop and Start without fault flags; the state file stays, and the controller comes back on
      // its own port.
      sims_[r.Controller.Name]->Stop();
      sims_[r.Controller.Name]->Start();
      retry.push_back(r.Controller);
    }
  ASSERT_EQ(retry.size(), 2u);
  for (const auto& r : run.Write_Week(retry, week)) EXPECT_EQ(r.Text, "Yazıldı ve doğrulandı") << r.Controller.Name;
  for (const char* name : {"silent", "nobell"}) Expect_Stored(sims_[name]->State_File(), week);
}

TEST_F(Fleet, AReadBackThatDiffersNamesItsDays) {
  // A controller of the older layout keeps no seconds of a start: Tuesday's bell comes
  // back at 12:00:00.
  Sim("old", {"--version", "900"});
  // Tuesday and Thursday get bells whose start has seconds. The old layout drops them, so the
  // read-back differs on exactly those two days.
  TZilGunleri week = Week();
  Add(week, 2, "13:00:20", "13:00:40", 1);
  Add(week, 4, "07:15:10", "07:15:30", 1);
  fleet::TFleetRun run;
  const auto results = run.Write_Week({Controller("old")}, week);
  EXPECT_EQ(results[0].State, TState::stFailed);
  EXPECT_EQ(results[0].Text, "Geri okunan program farklı: Salı, Perşembe");
}

TEST_F(Fleet, ApplyWritesOnlyTheDaysThatDifferAndSetsOnlyAClockThatIsOff) {
  // behind's state file starts 120 s slow before its simulator runs.
  test::Write_Clock_Offset(dir_.File("behind.state"), -120);
  Sim("behind");
  Sim("right");
  Sim("silent", {"--never-answer"});
  const std::vector<fleet::TController> list = {Controller("behind"), Controller("right"), Controller("silent")};
  fleet::TFleetRun run;
  run.Parallel = 3;
  const TZilGunleri old_week = Week();
  // Both controllers first hold the old week; the silent one is left out.
  ASSERT_TRUE(run.Write_Week({list[0], list[1]}, old_week)[1].Ok());
  TZilGunleri week = Week();
  // The new week differs from the old one on Tuesday (cleared, one new bell) and Friday (one bell
  // added).
  week.Gun(2)->Clear();
  Add(week, 2, "13:00", "13:00:05", 3);
  Add(week, 5, "08:00", "08:00:05", 1);
  const fleet::TApply_Options options{30, false, ""};

  std::vector<TDegisiklik> journal;
  hooks::Set_Change_Recorder([&](const TDegisiklik& d) { journal.push_back(d); });
  // A dry run reads and says, and changes nothing.
  TBytes before;
  files::Read_All(sims_["right"]->State_File(), before);
  // The second field set to true makes this a dry run: texts begin "Yazılacak", behind's clock
  // difference is shown, right's state file is byte-for-byte unchanged and no journal entry is
  // made.
  auto results = run.Apply_Week(list, week, {30, true, ""});
  // The simulator's clock counts whole seconds: 120 or 121 behind.
  EXPECT_EQ(results[0].Text.rfind("Yazılacak: Salı, Cuma; saat -12", 0), 0u) << results[0].Text;
  EXPECT_EQ(results[1].Text, "Yazılacak: Salı, Cuma");
  EXPECT_TRUE(results[0].Ok() && results[1].Ok());
  EXPECT_EQ(results[2].State, TState::stFailed);
  EXPECT_EQ(results[2].Text, "Okunamadı: Cihaz cevap vermedi (program kodu 3)");
  TBytes after;
  files::Read_All(sims_["right"]->State_File(), after);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(journal.empty());

  // The label given here reappears at the head of each journal entry's Ayrinti.
  results = run.Apply_Week(list, week, {30, false, "2026-10-22 haftası"});
  EXPECT_EQ(results[0].Text.rfind("Yazıldı ve doğrulandı: Salı, Cuma; saat ayarlandı (-12", 0), 0u) << results[0].Text;
  EXPECT_TRUE(results[0].Clock_Set);
  EXPECT_EQ(results[1].Text, "Yazıldı ve doğrulandı: Salı, Cuma");
  EXPECT_FALSE(results[1].Clock_Set);
  EXPECT_EQ(results[1].Days, (std::vector<int>{2, 5}));
  for (const char* name : {"behind", "right"}) Expect_Stored(sims_[name]->State_File(), week);
  hooks::Set_Change_Recorder({});
  // One entry a controller, the silent one included, each with what was done.
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[1].Cihaz, "right");
  EXPECT_EQ(journal[1].Adres, "127.0.0.1:" + std::to_string(sims_["right"]->Port()));
  EXPECT_EQ(journal[1].Islem, "plan uygulama");
  EXPECT_TRUE(journal[1].Basarili);
  EXPECT_EQ(journal[1].Sonuc, "Yazıldı ve doğrulandı: Salı, Cuma");
  EXPECT_EQ(journal[1].Ayrinti, "2026-10-22 haftası; 2 gün yazıldı, 2 zil");
  // For behind, the entry also records that its clock was set.
  EXPECT_EQ(journal[0].Ayrinti, "2026-10-22 haftası; 2 gün yazıldı, 2 zil; saat ayarlandı");
  EXPECT_FALSE(journal[2].Basarili);

  // Applied again: nothing differs, nothing is written.
  results = run.Apply_Week({list[0], list[1]}, week, options);
  for (const auto& r : results) {
    EXPECT_EQ(r.Text, "Aynı") << r.Controller.Name;
    EXPECT_TRUE(r.Days.empty() && !r.Clock_Set) << r.Controller.Name;
  }
}

TEST_F(Fleet, AWeekWithTooManyBellsIsRefusedBeforeAnything) {
  Sim("a");
  TZilGunleri week = Week();
  // The loop adds kZil_Kapasitesi+1 bells, one more than the capacity, to Wednesday.
  for (int i = 0; i <= kZil_Kapasitesi; ++i) Add(week, 3, "06:00", "06:00:05", 1);
  fleet::TFleetRun run;
  int seen = 0;
  run.On_Result = [&](const fleet::TResult&) { ++seen; };
  // Even the second controller at port 1, where nothing listens, fails with the same text, so the
  // week is checked before any connection. On_Result still fires once for each.
  const auto results = run.Write_Week({Controller("a"), {"yok", "127.0.0.1", 1}}, week);
  ASSERT_EQ(results.size(), 2u);
  for (const auto& r : results) {
    EXPECT_EQ(r.State, TState::stFailed);
    EXPECT_EQ(r.Text, Fazla_Zil_Hatasi(week));
  }
  EXPECT_EQ(seen, 2);
  for (int d = 1; d <= kGun_Sayisi; ++d) EXPECT_TRUE(test::Stored_Bells(sims_["a"]->State_File(), d).empty());
}

TEST_F(Fleet, VerifySaysSameOrNamesTheDifferingDays) {
  Sim("a");
  Sim("silent", {"--never-answer"});
  fleet::TFleetRun run;
  ASSERT_TRUE(run.Write_Week({Controller("a")}, Week())[0].Ok());
  TZilGunleri other = Week();
  Add(other, 3, "14:00", "14:00:05", 2);
  // Changing the relay of Tuesday's first bell and adding a Wednesday bell make exactly those two
  // days differ.
  other.Gun(2)->Get_Item(0)->RelayNum = 5;
  const struct {
    const TZilGunleri* week;
    std::string text;
  } cases[] = {{nullptr, "Aynı"}, {&other, "Farklı: Salı, Çarşamba"}};
  const TZilGunleri same = Week();
  for (const auto& c : cases) {
    const auto results = run.Verify_Week({Controller("a"), Controller("silent")}, c.week ? *c.week : same);
    EXPECT_EQ(results[0].Text, c.text);
    EXPECT_EQ(results[0].State, c.text == "Aynı" ? TState::stOk : TState::stFailed);
    EXPECT_EQ(results[1].Text, "Okunamadı: Cihaz cevap vermedi (program kodu 3)");
  }
}

// Events as the caller sees them: how many controllers were being worked at the worst moment.
struct TEvents {
  // Captured when the object is built, which is on the test thread.
  std::thread::id caller = std::this_thread::get_id();
  std::set<int> running;
  std::map<int, std::vector<TState>> seen;
  size_t most = 0;
  bool other_thread = false;
  // Called for each reported state. running holds the indices now in stRunning, and most records
  // its peak size.
  void operator()(const fleet::TResult& r) {
    other_thread |= std::this_thread::get_id() != caller;
    seen[r.Index].push_back(r.State);
    if (r.State == TState::stRunning) running.insert(r.Index);
    else running.erase(r.Index);
    most = std::max(most, running.size());
  }
};

TEST_F(Fleet, ParallelBoundsHowManyAreWorkedAtOnce) {
  Sim("a", {"--delay", "20"});
  Sim("b", {"--delay", "20"});
  std::vector<fleet::TController> list;
  // Six controllers alternating between two simulators; a 20 ms delay keeps each in flight long
  // enough to overlap.
  for (int i = 0; i < 6; ++i) list.push_back(Controller(i % 2 ? "a" : "b"));
  for (const int parallel : {1, 2, 6, 10}) {
    SCOPED_TRACE(parallel);
    fleet::TFleetRun run;
    run.Parallel = parallel;
    TEvents events;
    run.On_Result = std::ref(events);
    const auto results = run.Check_Clocks(list);
    // The peak equals the limit, capped by the six controllers, and every callback runs on the
    // caller's thread.
    EXPECT_EQ(events.most, size_t(std::min(parallel, 6)));
    EXPECT_FALSE(events.other_thread);
    for (const auto& r : results) {
      EXPECT_TRUE(r.Ok()) << r.Text;
      EXPECT_EQ(events.seen[r.Index], (std::vector<TState>{TState::stRunning, TState::stOk}));
    }
  }
}

TEST_F(Fleet, CancelLetsTheRunningOnesFinishAndCancelsTheWaitingOnes) {
  Sim("a", {"--delay", "20"});
  // Five copies of the same controller, two worked at once.
  std::vector<fleet::TController> list(5, Controller("a"));
  fleet::TFleetRun run;
  run.Parallel = 2;
  TEvents events;
  run.On_Result = [&](const fleet::TResult& r) {
    events(r);
    // Cancel on the first callback. The two already running finish, and the other three get a
    // single stCancelled with no running event.
    run.Cancel();
  };
  const auto results = run.Verify_Week(list, Week());
  EXPECT_TRUE(run.Cancelled());
  for (const auto& r : results) {
    SCOPED_TRACE(r.Index);
    if (r.Index < 2) {
      EXPECT_EQ(r.State, TState::stFailed) << "worked to its end: the simulator holds no week";
      // The simulator holds no week, so every day Week() fills differs: Monday, Tuesday and
      // Sunday.
      EXPECT_EQ(r.Text, "Farklı: Pazartesi, Salı, Pazar");
    } else {
      EXPECT_EQ(r.State, TState::stCancelled);
      EXPECT_EQ(r.Text, "İptal edildi");
      EXPECT_EQ(events.seen[r.Index], std::vector<TState>{TState::stCancelled});
    }
  }
}

TEST_F(Fleet, ASilentControllerRunningWhenCancelledReadsCancelled) {
  Sim("silent", {"--never-answer"});
  Sim("refusing", {"--no-bell"});
  const std::vector<fleet::TController> list{Controller("silent"), Controller("refusing")};
  fleet::TFleetRun run;
  run.Parallel = 2;
  // Cancelling at the first running event: the silent controller never answers and reads as
  // cancelled.
  run.On_Result = [&](const fleet::TResult& r) {
    if (r.State == TState::stRunning) run.Cancel();
  };
  const auto results = run.Write_Week(list, Week());
  EXPECT_EQ(results[0].State, TState::stCancelled);
  EXPECT_EQ(results[0].Text, "İptal edildi");
  // A controller that did answer keeps its own outcome.
  EXPECT_EQ(results[1].State, TState::stFailed);
  EXPECT_EQ(results[1].Text, "Yazılamadı: Cihaz reddetti: cihazın zil çaldırma özelliği yok (cihaz kodu 8)");
}

TEST_F(Fleet, ClockCheckMarksTheOnesOffAndClockSetBringsThemBack) {
  const struct {
    const char* name;
    long long offset_s;
  } clocks[] = {{"right", 0}, {"ahead", 120}, {"behind", -3600}, {"near", 20}};
  std::vector<fleet::TController> list;
  for (const auto& c : clocks) {
    test::Write_Clock_Offset(dir_.File(std::string(c.name) + ".state"), c.offset_s);
    Sim(c.name);
    list.push_back(Controller(c.name));
  }
  Sim("silent", {"--never-answer"});
  list.push_back(Controller("silent"));

  fleet::TFleetRun run;
  auto results = run.Check_Clocks(list);
  for (size_t i = 0; i < std::size(clocks); ++i) {
    SCOPED_TRACE(clocks[i].name);
    const bool off = std::abs(clocks[i].offset_s) > fleet::kClock_Limit_S;
    EXPECT_EQ(results[i].State, off ? TState::stClockOff : TState::stOk) << results[i].Text;
    // Whole seconds on the wire, and the exchange itself takes a moment.
    EXPECT_NEAR(results[i].Difference_S, double(clocks[i].offset_s), 3);
    // Device_Time is in days, so the offset is divided by 86400, with a tolerance of 5 s.
    EXPECT_NEAR(results[i].Device_Time, iZaman::Now() + double(clocks[i].offset_s) / 86400, 5.0 / 86400);
  }
  // The text carries the sign and the seconds.
  EXPECT_TRUE(results[1].Text.starts_with("Saat +1") && results[1].Text.ends_with(" sn farklı")) << results[1].Text;
  EXPECT_TRUE(results[2].Text.starts_with("Saat -3") && results[2].Text.ends_with(" sn farklı")) << results[2].Text;
  EXPECT_EQ(results[4].State, TState::stFailed);
  EXPECT_EQ(results[4].Text, "Tarih okunamadı: Cihaz cevap vermedi (program kodu 3)");

  // The PC's clock as the run sees it can be another one.
  run.Now = [] { return iZaman::Now() + 120.0 / 86400; };
  EXPECT_EQ(run.Check_Clocks({list[1]})[0].State, TState::stOk);
  run.Now = nullptr;

  // Every reachable controller is set; the silent one fails on the date write.
  results = run.Set_Clocks(list, iZaman::Now());
  for (size_t i = 0; i < std::size(clocks); ++i) EXPECT_EQ(results[i].Text, "Saat ayarlandı");
  EXPECT_EQ(results[4].Text, "Tarih yazılamadı: Cihaz cevap vermedi (program kodu 3)");
  // The silent controller is dropped before the recheck.
  list.pop_back();
  for (const auto& r : run.Check_Clocks(list)) {
    EXPECT_EQ(r.State, TState::stOk) << r.Controller.Name;
    EXPECT_LE(std::abs(r.Difference_S), 3) << r.Controller.Name;
  }
}

TEST_F(Fleet, AClockThatIsNoDateIsSaidSo) {
  using test::Hex;
  using test::Reply;
  using test::Reply_Frame;
  // Month 0; then, on the next run's connection, a valid date followed by hour 24.
  test::FakePeer peer({test::Connection_Script{Reply(Reply_Frame(0, Hex("05 00 1A")))},
                       test::Connection_Script{Reply(Reply_Frame(0, Hex("1F 0C 19"))),
                                               Reply(Reply_Frame(0, Hex("18 00 00")))}});
  // Each Check_Clocks run opens a new connection and consumes the next script. Both end as the
  // same failure, with a program code and no device code.
  fleet::TFleetRun run;
  run.Parallel = 1;
  const fleet::TController c{"x", "127.0.0.1", uint32_t(peer.Port())};
  for (int i = 0; i < 2; ++i) {
    const fleet::TResult r = run.Check_Clocks({c})[0];
    EXPECT_EQ(r.State, TState::stFailed) << i;
    EXPECT_EQ(r.Text, "Cihazın tarih veya saati geçersiz") << i;
    EXPECT_EQ(r.Code, rcInvalidDateTime) << i;
    EXPECT_FALSE(r.Device_Code) << i;
  }
}

TEST_F(Fleet, TheWaitPumpsAnInstalledGuiOnTheCallingThread) {
  Sim("a", {"--delay", "20"});
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> pumped_here{0};
  // Counts only pump calls made on the test thread.
  hooks::Set_Message_Pump([&] { pumped_here += std::this_thread::get_id() == caller ? 1 : 0; });
  fleet::TFleetRun run;
  const auto results = run.Check_Clocks({Controller("a"), Controller("a")});
  hooks::Set_Message_Pump({});
  EXPECT_TRUE(results[0].Ok() && results[1].Ok());
  // At least one pump ran on the caller while it waited for the workers.
  EXPECT_GT(pumped_here, 0);
}

TEST(FleetList, TakesNameAndAddressOfEachController) {
  TOwningList<TDevicesLib::TDeviceInfo> list;
  // From_List keeps list order and takes Device_Name, Socket.Source and Socket.Port; a serial
  // device path passes through as Source.
  for (const auto& [name, source, port] : {std::tuple{"Okul", "10.0.0.5", 5000}, {"Fabrika", "/dev/ttyUSB0", 9600}}) {
    auto* c = list.Add();
    c->Device_Name = name;
    c->Socket.Source = source;
    c->Socket.Port = port;
  }
  const auto controllers = fleet::From_List(list);
  ASSERT_EQ(controllers.size(), 2u);
  EXPECT_EQ(controllers[1].Name, "Fabrika");
  EXPECT_EQ(controllers[1].Source, "/dev/ttyUSB0");
  EXPECT_EQ(controllers[1].Port, 9600u);
  EXPECT_EQ(controllers[0].Source, "10.0.0.5");
}

}  // namespace
}  // namespace belora
