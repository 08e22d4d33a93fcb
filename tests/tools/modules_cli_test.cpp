// belora-cli modules against belora-modsim over a real link: two network namespaces
// the test makes (the simulator in one, the tool in the other) joined by a veth pair,
// on the real ports 67/68 and 5000/5001. Nothing reaches the machine's own adapters.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "tests/child_process.h"
#include "tests/test_util.h"

namespace belora {
namespace {

struct TRun {
  int Code = -1;
  std::string Out, Err;
};

TRun Run_Program(const std::string& path, const std::vector<std::string>& args) {
  test::TChildProcess p(path, args);
  TRun r;
  p.Read_To_End(r.Out, r.Err);
  r.Code = p.Exit_Code();
  return r;
}

std::string Ip_Command() {
  for (const char* p : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"})
    if (::access(p, X_OK) == 0) return p;
  return "";
}

// The tool's side 10.91.0.1/24; the modules' side 10.91.0.2/24, plus 10.91.0.50 so a
// search by address reaches the simulator.
class TLink {
 public:
  TLink() {
    if (::geteuid() != 0) {
      Skip = "network namespaces need root";
      return;
    }
    if ((FIp = Ip_Command()).empty()) {
      Skip = "the ip command (iproute2) is missing";
      return;
    }
    const std::string id = std::to_string(::getpid());
    Tool = "bmc" + id + "t";
    Modules = "bmc" + id + "m";
    const std::string ip = FIp;
    const std::string setup = ip + " netns add " + Tool + " && " + ip + " netns add " + Modules + " && " + ip +
                              " link add " + Tool + " netns " + Tool + " type veth peer name " + Modules + " netns " +
                              Modules + " && " + In(Tool, "ip link set lo up") + " && " +
                              In(Tool, "ip addr add 10.91.0.1/24 dev " + Tool) + " && " +
                              In(Tool, "ip link set " + Tool + " up") + " && " + In(Modules, "ip link set lo up") +
                              " && " + In(Modules, "ip addr add 10.91.0.2/24 dev " + Modules) + " && " +
                              In(Modules, "ip addr add 10.91.0.50/24 dev " + Modules) + " && " +
                              In(Modules, "ip link set " + Modules + " up");
    FMade = true;
    if (std::system((setup + " >/dev/null 2>&1").c_str()) != 0)
      Skip = "network namespaces could not be made (ip netns)";
    // Both ends carry before the first datagram.
    for (int i = 0; Skip.empty() && i < 500; ++i) {
      if (std::system((In(Tool, "ip link show " + Tool) + " | grep -q LOWER_UP").c_str()) == 0) break;
      clock::Sleep_Ms(10);
    }
  }
  ~TLink() {
    if (!FMade) return;
    std::system((FIp + " netns del " + Tool + " >/dev/null 2>&1").c_str());
    std::system((FIp + " netns del " + Modules + " >/dev/null 2>&1").c_str());
  }
  std::string In(const std::string& ns, const std::string& command) const {
    return FIp + " netns exec " + ns + " " + command;
  }
  std::vector<std::string> Exec(const std::string& ns, const std::string& program,
                                const std::vector<std::string>& args) const {
    std::vector<std::string> a = {"netns", "exec", ns, program};
    a.insert(a.end(), args.begin(), args.end());
    return a;
  }
  TRun Cli(const std::vector<std::string>& args) const { return Run_Program(FIp, Exec(Tool, BELORA_CLI_PATH, args)); }
  const std::string& Ip() const { return FIp; }

  std::string Skip, Tool, Modules;

 private:
  std::string FIp;
  bool FMade = false;
};

// Three modules: one on the link's subnet, one still configured for another subnet and a
// packed access device whose answers are scrambled with its password.
constexpr char kModules[] =
    "[module]\ngeneration = 901\nmac = 02:4C:56:00:00:07\nip = 10.91.0.50\nname = Giris\n"
    "[module]\ngeneration = 601\nmac = 0A:42:4C:00:00:02\nip = 192.168.1.100\nname = Uzak\n"
    "[module]\ngeneration = packed\npassword = gizli1\nmac = 0A:42:4C:00:00:03\nip = 10.91.0.9\nname = Kapi\n";

// The value of key in the nth module of a simulator's state file.
std::string State_Field(const std::string& file, int n, const std::string& key) {
  std::ifstream in(file);
  int module = -1;
  for (std::string line; std::getline(in, line);) {
    if (line == "[module]") ++module;
    if (module == n && line.rfind(key + " = ", 0) == 0) return line.substr(key.size() + 3);
  }
  return "";
}

class TSimulator {
 public:
  TSimulator(const TLink& link, const std::string& dir, std::vector<std::string> options = {})
      : State(dir + "/modules.state") {
    { std::ofstream(dir + "/modules.txt") << kModules; }
    std::vector<std::string> args = {"--modules", dir + "/modules.txt", "--state", State};
    args.insert(args.end(), options.begin(), options.end());
    FSim = std::make_unique<test::TChildProcess>(link.Ip(), link.Exec(link.Modules, BELORA_MODSIM_PATH, args));
    const std::string first = FSim->First_Line();
    Ready = first.find("(pair 67:68)") != std::string::npos && first.find("(pair 5000:5001)") != std::string::npos;
  }
  // The value of key in the nth module of the state file, once it satisfies want
  // (the simulator writes it after applying a message the tool does not wait for).
  std::string Field(int n, const std::string& key, const std::function<bool(const std::string&)>& want = nullptr) {
    std::string v;
    for (int64_t end = clock::Monotonic_Ms() + 5000; clock::Monotonic_Ms() < end; clock::Sleep_Ms(20)) {
      v = State_Field(State, n, key);
      if (!want || want(v)) break;
    }
    return v;
  }
  bool Ready = false;
  const std::string State;

 private:
  std::unique_ptr<test::TChildProcess> FSim;
};

#define NEED_LINK(link) \
  TLink link;           \
  if (!link.Skip.empty()) GTEST_SKIP() << link.Skip;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

TEST(ModulesCli, BroadcastSearchFindsEveryModuleOnceInAddressOrder) {
  NEED_LINK(link);
  test::TempDir dir;
  TSimulator sim(link, dir.Path());
  ASSERT_TRUE(sim.Ready);
  // Every module answers on both pairs; the listing keeps the first answer (67).
  const TRun r = link.Cli({"modules", "search", "--password", "gizli1"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const auto rows = Lines(r.Out);
  ASSERT_EQ(rows.size(), 5u) << r.Out;
  EXPECT_EQ(rows[0].substr(0, 2), "IP");
  EXPECT_EQ(rows[1].substr(0, 10), "10.91.0.9 ") << rows[1];
  EXPECT_NE(rows[1].find("Kapi"), std::string::npos) << rows[1];
  EXPECT_EQ(rows[2].substr(0, 10), "10.91.0.50") << rows[2];
  EXPECT_NE(rows[2].find("02-4C-56-00-00-07"), std::string::npos);
  EXPECT_NE(rows[2].find("yapılandırılmamış"), std::string::npos) << rows[2];
  EXPECT_EQ(rows[3].substr(0, 13), "192.168.1.100") << rows[3];
  EXPECT_NE(rows[3].find("Uzak"), std::string::npos);
  EXPECT_EQ(rows[4], "Toplam 3 Cihaz");

  const TRun j = link.Cli({"modules", "search", "--json", "--ports", "5000"});
  ASSERT_EQ(j.Code, 0) << j.Err;
  EXPECT_EQ(Lines(j.Out).size(), 4u) << j.Out;  // the packed module stays silent without its password
  EXPECT_NE(j.Out.find("\"mac\": \"0A-42-4C-00-00-02\", \"version\": "), std::string::npos) << j.Out;
  EXPECT_NE(j.Out.find("\"adapter\": \"10.91.0.1\", \"port\": 5000"), std::string::npos) << j.Out;
}

// More modules than the list holds: the first are listed, the rest counted and named.
TEST(ModulesCli, ModulesBeyondTheListAreCounted) {
  NEED_LINK(link);
  test::TChildProcess sim(link.Ip(), link.Exec(link.Modules, BELORA_MODSIM_PATH,
                                               {"--ports", "67:68", "--count", "1100", "--quiet"}));
  ASSERT_NE(sim.First_Line().find("1100 module(s)"), std::string::npos);
  const TRun r = link.Cli({"modules", "search", "--ports", "67"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const auto rows = Lines(r.Out);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back(), "Toplam 1024 Cihaz");
  // Datagrams the link dropped under the burst are neither listed nor counted.
  EXPECT_NE(r.Err.find("Listelenmeyen cihaz: "), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find(" (liste 1024 cihazla sınırlı)\n"), std::string::npos) << r.Err;
}

TEST(ModulesCli, DevicePasswordDecidesWhetherThePackedModuleIsSeen) {
  NEED_LINK(link);
  test::TempDir dir;
  TSimulator sim(link, dir.Path());
  ASSERT_TRUE(sim.Ready);
  const struct {
    std::vector<std::string> Password;
    const char* Total;
  } cases[] = {{{"--password", "gizli1"}, "Toplam 3 Cihaz"},
               {{"--password", "gizli2"}, "Toplam 2 Cihaz"},
               {{}, "Toplam 2 Cihaz"}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"modules", "search", "--ports", "67"};
    args.insert(args.end(), c.Password.begin(), c.Password.end());
    const TRun r = link.Cli(args);
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(Lines(r.Out).back(), c.Total) << r.Out;
  }
}

TEST(ModulesCli, SearchByAddressFindsOnlyThatModule) {
  NEED_LINK(link);
  test::TempDir dir;
  TSimulator sim(link, dir.Path());
  ASSERT_TRUE(sim.Ready);
  const TRun r = link.Cli({"modules", "search", "--ip", "10.91.0.50"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const auto rows = Lines(r.Out);
  ASSERT_EQ(rows.size(), 3u) << r.Out;
  EXPECT_EQ(rows[1].substr(0, 10), "10.91.0.50");
  EXPECT_EQ(rows[2], "Toplam 1 Cihaz");
}

TEST(ModulesCli, SettingsWriteIsAcknowledgedAndKeptByTheModule) {
  NEED_LINK(link);
  test::TempDir dir;
  TSimulator sim(link, dir.Path());
  ASSERT_TRUE(sim.Ready);
  const TRun w = link.Cli({"modules", "set", "02-4C-56-00-00-07", "name=Yeni Ad", "ip=10.91.0.77", "dhcp=on",
                           "ntp-offset=UTC-03:00", "dst-begin=3/4/03:00", "baud=9600", "parity=even", "adc=serial"});
  ASSERT_EQ(w.Code, 0) << w.Err;
  EXPECT_EQ(w.Out, "Yazıldı: 02-4C-56-00-00-07 10.91.0.77\n");
  EXPECT_EQ(sim.Field(0, "name"), "Yeni Ad");
  EXPECT_EQ(sim.Field(0, "ip"), "10.91.0.77");
  EXPECT_EQ(sim.Field(0, "dhcp"), "yes");
  EXPECT_EQ(sim.Field(0, "ntp_offset"), "-10800");
  EXPECT_EQ(
      sim.Field(0, "dst_begin_month") + " " + sim.Field(0, "dst_begin_day") + " " + sim.Field(0, "dst_begin_time"),
      "3 4 03:00");
  EXPECT_EQ(sim.Field(0, "baud"), "9600");
  EXPECT_EQ(sim.Field(0, "parity"), "2");
  EXPECT_EQ(sim.Field(0, "adc_lines"), "2");
  // show reads back under the names set took (this generation carries NTP and analogue).
  const TRun s = link.Cli({"modules", "show", "02:4c:56:00:00:07", "--ports", "67"});
  ASSERT_EQ(s.Code, 0) << s.Err;
  for (const char* line :
       {"name              = Yeni Ad\n", "ip                = 10.91.0.77\n", "ntp-offset        = UTC-03:00\n",
        "dst-begin         = 3/4/03:00\n", "adc               = serial\n"})
    EXPECT_NE(s.Out.find(line), std::string::npos) << line << s.Out;
}

TEST(ModulesCli, WriteWithoutAcknowledgementFails) {
  NEED_LINK(link);
  test::TempDir dir;
  TSimulator sim(link, dir.Path(), {"--never-ack"});
  ASSERT_TRUE(sim.Ready);
  const TRun w = link.Cli({"modules", "set", "02-4C-56-00-00-07", "name=X", "--ports", "67"});
  EXPECT_EQ(w.Code, 1);
  EXPECT_NE(w.Err.find("İşlem başarısız!"), std::string::npos) << w.Err;
  const TRun c = link.Cli({"modules", "configure", "02-4C-56-00-00-07", "--ports", "67"});
  EXPECT_EQ(c.Code, 1);
  EXPECT_NE(c.Err.find("Cihaz yapılandırılamadı!"), std::string::npos) << c.Err;
}

TEST(ModulesCli, ConfigureFactoryResetTimeAndAddressReachTheModule) {
  NEED_LINK(link);
  test::TempDir dir;
  TSimulator sim(link, dir.Path());
  ASSERT_TRUE(sim.Ready);
  const TRun c = link.Cli({"modules", "configure", "02-4C-56-00-00-07", "--name", "Okul"});
  ASSERT_EQ(c.Code, 0) << c.Err;
  EXPECT_EQ(sim.Field(0, "ip"), "192.168.1.14");
  EXPECT_EQ(sim.Field(0, "name"), "Okul");
  EXPECT_EQ(sim.Field(0, "mac").substr(0, 9), "0A:42:4C:");  // a new address of the vendor range
  EXPECT_EQ(sim.Field(0, "baud"), "230400");
  EXPECT_EQ(sim.Field(0, "ntp_offset"), "10800");
  const std::string mac = sim.Field(0, "mac");

  const TRun f = link.Cli({"modules", "factory", mac});
  ASSERT_EQ(f.Code, 0) << f.Err;
  EXPECT_EQ(sim.Field(0, "factory_resets", [](const std::string& v) { return v == "1"; }), "1");
  EXPECT_EQ(sim.Field(0, "mac"), "02:4C:56:00:00:07");

  const TRun r = link.Cli({"modules", "reset", "0A-42-4C-00-00-02"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_NE(sim.Field(1, "resets", [](const std::string& v) { return v != "0"; }), "0");
  EXPECT_EQ(sim.Field(0, "resets"), "0");

  const TRun t = link.Cli({"modules", "timesync", "--adapter", "10.91.0.1"});
  ASSERT_EQ(t.Code, 0) << t.Err;
  EXPECT_FALSE(sim.Field(2, "time_text", [](const std::string& v) { return !v.empty(); }).empty());

  const TRun i = link.Cli({"modules", "setip", "10.0.5", "--yes", "--adapter", "10.91.0.1", "--ports", "67"});
  ASSERT_EQ(i.Code, 0) << i.Err;
  for (int n = 0; n < 3; ++n)
    EXPECT_EQ(sim.Field(n, "ip", [](const std::string& v) { return v.rfind("10.0.5", 0) == 0; }).substr(0, 6), "10.0.5")
        << n;
}

// The tool's namespace has no default route, as a separate bell network often has:
// the messages to every module, and the time a factory reset begins with, go out
// through the adapter itself; a module asked by address through the adapter of its subnet.
TEST(ModulesCli, MessagesToEveryModuleNeedNoDefaultRoute) {
  NEED_LINK(link);
  test::TempDir dir;
  TSimulator sim(link, dir.Path());
  ASSERT_TRUE(sim.Ready);
  const TRun t = link.Cli({"modules", "timesync"});
  ASSERT_EQ(t.Code, 0) << t.Err;
  EXPECT_FALSE(sim.Field(0, "time_text", [](const std::string& v) { return !v.empty(); }).empty());
  const TRun f = link.Cli({"modules", "factory", "02-4C-56-00-00-07", "--ip", "10.91.0.50"});
  ASSERT_EQ(f.Code, 0) << f.Err;
  EXPECT_EQ(f.Err.find("uyarı"), std::string::npos) << f.Err;
  EXPECT_EQ(sim.Field(0, "factory_resets", [](const std::string& v) { return v == "1"; }), "1");
  const TRun r = link.Cli({"modules", "reset", "--all"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_NE(sim.Field(1, "resets", [](const std::string& v) { return v != "0"; }), "0");
}

// The time a factory reset begins with goes to every module on 5000/5001, not on the
// pair the module answered on: one simulator listens on 67/68 only, another on 5000/5001.
TEST(ModulesCli, TheClockBeforeAFactoryResetUsesTheBroadcastPair) {
  NEED_LINK(link);
  test::TempDir dir;
  const std::string on_67 = dir.File("67.state"), on_5000 = dir.File("5000.state");
  test::TChildProcess a(link.Ip(), link.Exec(link.Modules, BELORA_MODSIM_PATH,
                                             {"--ports", "67", "--state", on_67, "--module",
                                              "mac=02:4C:56:00:00:07,ip=10.91.0.50,name=A"}));
  test::TChildProcess b(link.Ip(), link.Exec(link.Modules, BELORA_MODSIM_PATH,
                                             {"--ports", "5000", "--state", on_5000, "--module",
                                              "mac=0A:42:4C:00:00:05,ip=10.91.0.51,name=B"}));
  ASSERT_NE(a.First_Line().find("(pair 67:68)"), std::string::npos);
  ASSERT_NE(b.First_Line().find("(pair 5000:5001)"), std::string::npos);
  const TRun f = link.Cli({"modules", "factory", "02-4C-56-00-00-07"});
  ASSERT_EQ(f.Code, 0) << f.Err;
  // The simulators write their state after applying what they heard.
  for (int64_t end = clock::Monotonic_Ms() + 5000;
       (State_Field(on_5000, 0, "time_text").empty() || State_Field(on_67, 0, "factory_resets") != "1") &&
       clock::Monotonic_Ms() < end;)
    clock::Sleep_Ms(20);
  EXPECT_FALSE(State_Field(on_5000, 0, "time_text").empty());
  EXPECT_EQ(State_Field(on_67, 0, "factory_resets"), "1");
  EXPECT_EQ(State_Field(on_67, 0, "time_text"), "");
}

// A peer that drips a junk datagram more often than a listening period is extended
// can not keep a search running: the search ends by its limit (10 s) and says so.
TEST(ModulesCli, ADrippingPeerCannotKeepTheSearchRunning) {
  NEED_LINK(link);
  test::TChildProcess drip(link.Ip(), link.Exec(link.Modules, "/usr/bin/python3",
                                                {"-c",
                                                 "import socket, time\n"
                                                 "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
                                                 "for _ in range(300):\n"
                                                 "    s.sendto(b'\\0', ('10.91.0.1', 67))\n"
                                                 "    time.sleep(0.2)\n"}));
  const int64_t start = clock::Monotonic_Ms();
  const TRun r = link.Cli({"modules", "search", "--ports", "67"});
  const int64_t took = clock::Monotonic_Ms() - start;
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_NE(r.Err.find("Arama 10 saniyelik üst sınırda kesildi"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Out, "Toplam 0 Cihaz\n");
  EXPECT_LT(took, 30000);
}

TEST(ModulesCli, APortThatCannotBeBoundIsNamed) {
  NEED_LINK(link);
  // A simulator in the tool's namespace listening on 5000 holds the port.
  test::TChildProcess holder(link.Ip(), link.Exec(link.Tool, BELORA_MODSIM_PATH, {"--ports", "5001:5000"}));
  ASSERT_EQ(holder.First_Line().rfind("listening on", 0), 0u);
  const TRun r = link.Cli({"modules", "search", "--ports", "5000"});
  EXPECT_EQ(r.Code, 1);
  EXPECT_NE(r.Err.find("UDP yerel portu 5000 açılamadı"), std::string::npos) << r.Err;
}

// The run script's demo: modules on the tool's own loopback, and modules across the veth
// that a search through the real adapters would find.
TEST(ModulesCli, DemoAdapterKeepsEveryMessageOnLoopback) {
  NEED_LINK(link);
  test::TempDir dir;
  TSimulator sim(link, dir.Path());
  ASSERT_TRUE(sim.Ready);
  const std::string demo_state = dir.File("demo.state");
  test::TChildProcess demo(link.Ip(), link.Exec(link.Tool, BELORA_MODSIM_PATH,
                                                {"--listen", "127.0.0.1", "--ports", "5000", "--state", demo_state,
                                                 "--module", "mac=0A:42:4C:00:00:01,ip=192.168.1.201,name=Demo"}));
  ASSERT_EQ(demo.First_Line().rfind("listening on 127.0.0.1:5001", 0), 0u);
  auto cli = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"BELORA_DEMO_ADAPTER=127.0.0.1", BELORA_CLI_PATH});
    return Run_Program(link.Ip(), link.Exec(link.Tool, "/usr/bin/env", args));
  };
  const TRun r = cli({"modules", "search"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const auto rows = Lines(r.Out);
  ASSERT_EQ(rows.size(), 3u) << r.Out;
  EXPECT_NE(rows[1].find("0A-42-4C-00-00-01"), std::string::npos) << rows[1];
  EXPECT_EQ(rows[2], "Toplam 1 Cihaz");
  ASSERT_EQ(cli({"modules", "timesync"}).Code, 0);
  ASSERT_EQ(cli({"modules", "reset", "--all"}).Code, 0);
  for (int64_t end = clock::Monotonic_Ms() + 5000;
       State_Field(demo_state, 0, "resets") != "1" && clock::Monotonic_Ms() < end;)
    clock::Sleep_Ms(20);
  EXPECT_EQ(State_Field(demo_state, 0, "resets"), "1");
  EXPECT_FALSE(State_Field(demo_state, 0, "time_text").empty());
  // The modules across the link heard none of it (their state file is written on a change).
  EXPECT_NE(sim.Field(0, "resets"), "1");
  EXPECT_EQ(sim.Field(0, "time_text"), "");
}

// Refused before any datagram is sent, so these need no namespace.
TEST(ModulesCli, UsageErrorsExitTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"modules", "set", "02-4C-56-00-00-07", "colour=red"},
      {"modules", "set", "02-4C-56-00-00-07", "ip=300.1.1.1"},
      {"modules", "set", "02-4C-56-00-00-07", "ntp-offset=UTC+03:17"},
      {"modules", "set", "02-4C-56-00-00-07", "mac=0A-42-4C-00-00-09"},
      {"modules", "set", "02-4C-56-00-00-07"},
      {"modules", "show", "02-4C-56-00-00"},
      {"modules", "search", "--ports", "0:68"},
      {"modules", "search", "--adapter", "eth0"},
      {"modules", "search", "--password", "dokuzkarakter"},
      {"modules", "reset"},
      {"modules", "setip", "10.0.5"},
      {"modules", "setip", "10.0.500", "--yes"},
  };
  for (const auto& args : cases) {
    const TRun r = Run_Program(BELORA_CLI_PATH, args);
    EXPECT_EQ(r.Code, 2) << args.back() << "\n" << r.Err;
    EXPECT_NE(r.Err.find("kullanım: belora-cli modules"), std::string::npos) << r.Err;
  }
}

}  // namespace
}  // namespace belora
