// Broadcasts and adapter choice, inside network namespaces these tests make for
// themselves (as root), so no datagram ever reaches one of the machine's adapters.
#include <gtest/gtest.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include "fake_module.h"
#include "module_bytes.h"
#include "netconfig/conversation.h"
#include "netconfig/messages.h"
#include "platform/net_error.h"
#include "support/ibytes.h"

namespace belora::netconfig {
namespace {

using test::TByteWriter;
using TReport = std::map<std::string, std::string>;

struct TNamespaceRun {
  std::string Skip;  // why no namespace could be made; empty when the body ran
  TReport Report;
};

void Write_All(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += size_t(n);
  }
}

char Read_Byte(int fd) {
  char c = 0;
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 10000) > 0 && ::read(fd, &c, 1) == 1 ? c : 0;
}

// Runs body in a child process with a network namespace of its own (loopback up).
// The child reports back through "key=value" lines; "skip" names what was missing.
TNamespaceRun In_Own_Network(const std::function<void(TReport&)>& body) {
  if (::geteuid() != 0) return {"network namespaces need root", {}};
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {"no pipe", {}};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    TReport report;
    if (::unshare(CLONE_NEWNET) != 0)
      report["skip"] = std::string("unshare: ") + std::strerror(errno);
    else if (std::system("ip link set lo up") != 0)
      report["skip"] = "the ip command (iproute2) is missing";
    else
      body(report);
    std::ostringstream out;
    for (const auto& [k, v] : report) out << k << '=' << v << '\n';
    Write_All(pipe_fds[1], out.str());
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string text;
  char buf[512];
  pollfd p{pipe_fds[0], POLLIN, 0};
  for (ssize_t n; ::poll(&p, 1, 60000) > 0 && (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;)
    text.append(buf, size_t(n));
  ::close(pipe_fds[0]);
  ::waitpid(pid, nullptr, 0);
  TNamespaceRun run;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) run.Report[line.substr(0, eq)] = line.substr(eq + 1);
  }
  if (run.Report.count("skip")) run.Skip = run.Report["skip"];
  if (text.empty()) run.Skip = "the child reported nothing";
  return run;
}

const TBytes kMAC = {0x02, 0x4C, 0x56, 0x00, 0x00, 0x07};

// The shortest record, of a module still on its factory address 192.168.50.20.
TBytes Record_64() {
  TByteWriter w;
  w.Text("<GetConf>").Raw(kMAC).Raw({192, 168, 50, 20}).Raw({255, 255, 255, 0});
  w.b.resize(64, 0);
  return w.b;
}

std::vector<TBytes> Module_Answer(const TBytes& request) {
  const TBytes search = Search_Message(), set = {'<', 'S', 'e', 't', 'C', 'o', 'n', 'f', '>'};
  if (request == search) return {Record_64()};
  if (request.size() > 21 && std::equal(set.begin(), set.end(), request.begin())) {
    // Acknowledged under the MAC the write sets.
    TByteWriter ack;
    ack.Text("<Tamam>").Raw(TBytes(request.begin() + 15, request.begin() + 21)).Text("OK");
    return {ack.b};
  }
  return {};
}

std::string Tag_Of(const TBytes& datagram) {
  const auto end = std::find(datagram.begin(), datagram.end(), '>');
  return end == datagram.end() ? "" : std::string(datagram.begin(), end + 1);
}

TEST(ModuleBroadcast, MessagesThroughLoopbackInANamespace) {
  const TNamespaceRun run = In_Own_Network([](TReport& r) {
    const TPortPair ports{15000, 15001};
    test::TFakeModule module("", ports.Remote, Module_Answer, {"127.0.0.1"});
    TModuleConversation c;
    TUdpStatus s = c.Search_Pass("127.0.0.1", "", ports, false);
    r["search.code"] = std::to_string(int(s.Code));
    r["search.count"] = std::to_string(c.Devices().Count());
    if (c.Devices().Count() > 0) r["search.bound"] = c.Devices().Liste(0)->Bound_IP;
    r["timesync.code"] = std::to_string(int(c.Time_Sync("127.0.0.1", ports).Code));
    r["resetall.code"] = std::to_string(int(c.Reset_All("127.0.0.1", ports).Code));
    r["setip.code"] = std::to_string(int(c.Change_IP("10.0.5", "127.0.0.1", ports).Code));
    std::string tags;
    for (const auto& d : module.Requests(8)) tags += Tag_Of(d);
    r["module.heard"] = tags;
    r["setip.last"] = iBytes::ToStringHex(module.Requests().back(), "", 0);
    // Loopback is no adapter to search through.
    TSearchOptions all;
    all.Port_Pairs = {ports};
    r["all.code"] = std::to_string(int(c.Search(all).Code));
  });
  if (!run.Skip.empty()) GTEST_SKIP() << run.Skip;
  TReport r = run.Report;
  EXPECT_EQ(r["search.code"], "0");
  EXPECT_EQ(r["search.count"], "1");
  EXPECT_EQ(r["search.bound"], "127.0.0.1");
  EXPECT_EQ(r["timesync.code"], "0");
  EXPECT_EQ(r["resetall.code"], "0");
  EXPECT_EQ(r["setip.code"], "0");
  EXPECT_EQ(r["module.heard"], "<GetConf><Zaman><Zaman><Zaman><ResetAll><SetIP><SetIP><SetIP>");
  EXPECT_EQ(r["setip.last"], "3C53657449503E0A0005003C2F53657449503E");  // 10, 0, 5, 0
  EXPECT_EQ(r["all.code"], std::to_string(int(TUdpResult::urNoAdapter)));
}

// True once the adapter reports a carrier (both ends of a veth pair are up).
bool Wait_Running(const char* name) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  ifreq req{};
  std::strncpy(req.ifr_name, name, IFNAMSIZ - 1);
  bool running = false;
  for (int i = 0; i < 500 && !running; ++i) {
    running = ::ioctl(fd, SIOCGIFFLAGS, &req) == 0 && (req.ifr_flags & IFF_RUNNING);
    if (!running) clock::Sleep_Ms(10);
  }
  ::close(fd);
  return running;
}

// Joins this namespace to the module's (pid) by two veth pairs, this side 10.77.0.1/24 on
// nbt0 and 10.78.0.1/24 on nbt1, and gives the module's ends (nbm0, nbm1) the addresses
// `addresses` adds; no default route on either side.
bool Join_By_Two_Veths(pid_t pid, const std::string& addresses) {
  const std::string p = std::to_string(pid);
  const std::string setup = "ip link add nbt0 type veth peer name nbm0 netns " + p +
                            " && ip link add nbt1 type veth peer name nbm1 netns " + p +
                            " && ip addr add 10.77.0.1/24 dev nbt0 && ip addr add 10.78.0.1/24 dev nbt1"
                            " && ip link set nbt0 up && ip link set nbt1 up && nsenter -t " + p +
                            " -n sh -c 'ip link set lo up && " + addresses +
                            " && ip link set nbm0 up && ip link set nbm1 up'";
  return std::system(setup.c_str()) == 0 && Wait_Running("nbt0") && Wait_Running("nbt1");
}

// Two adapters of the PC, 10.77.0.1 and 10.78.0.1, lead by veth pairs into a second
// namespace where one module, still on 192.168.50.20, answers every search by
// broadcast through both of its adapters, on the real ports 67 and 68.
TEST(ModuleBroadcast, PassOverOneAdapterTakesOnlyWhatArrivedThere) {
  const TNamespaceRun run = In_Own_Network([](TReport& r) {
    int to_module[2], from_module[2];
    if (::pipe(to_module) != 0 || ::pipe(from_module) != 0) {
      r["skip"] = "no pipe";
      return;
    }
    const pid_t module_pid = ::fork();
    if (module_pid == 0) {
      ::close(to_module[1]);
      ::close(from_module[0]);
      Write_All(from_module[1], ::unshare(CLONE_NEWNET) == 0 ? "u" : "x");
      if (Read_Byte(to_module[0]) != 'g') ::_exit(0);
      {
        test::TFakeModule module("", 68, Module_Answer, {"192.168.50.20", "10.78.0.2"});
        Write_All(from_module[1], module.Listening() ? "r" : "x");
        char c;
        while (::read(to_module[0], &c, 1) > 0) {
        }
      }
      ::_exit(0);
    }
    ::close(to_module[0]);
    ::close(from_module[1]);
    auto finish = [&] {
      ::close(to_module[1]);
      ::waitpid(module_pid, nullptr, 0);
    };
    if (Read_Byte(from_module[0]) != 'u') {
      r["skip"] = "no second namespace";
      return finish();
    }
    if (!Join_By_Two_Veths(module_pid, "ip addr add 192.168.50.20/24 dev nbm0 && ip addr add 10.78.0.2/24 dev nbm1")) {
      r["skip"] = "veth pairs could not be made (ip, nsenter)";
      return finish();
    }
    Write_All(to_module[1], "g");
    if (Read_Byte(from_module[0]) != 'r') {
      r["skip"] = "the module could not bind port 68";
      return finish();
    }
    for (const char* adapter : {"10.77.0.1", "10.78.0.1"}) {
      TModuleConversation c;
      const std::string key = std::string("pass.") + adapter;
      const TUdpStatus s = c.Search_Pass(adapter, "", kPorts67, false);
      r[key + ".code"] = std::to_string(int(s.Code));
      r[key + ".count"] = std::to_string(c.Devices().Count());
      if (c.Devices().Count() == 0) continue;
      TDeviceInfo& d = *c.Devices().Liste(0);
      r[key + ".found"] = d.Bound_IP + " " + IP_Text(d.Device_IP) + " " + std::to_string(d.Find_Port);
      d.Device_MAC = {0x0A, 0x42, 0x4C, 1, 2, 3};
      r[key + ".write"] = std::to_string(int(c.Write_Settings(d, Address_Of(d)).Code));
    }
    finish();
  });
  if (!run.Skip.empty()) GTEST_SKIP() << run.Skip;
  TReport r = run.Report;
  for (const char* adapter : {"10.77.0.1", "10.78.0.1"}) {
    const std::string key = std::string("pass.") + adapter;
    EXPECT_EQ(r[key + ".code"], "0") << adapter;
    // The copy of the answer that came in through the other adapter is not listed.
    EXPECT_EQ(r[key + ".count"], "1") << adapter;
    EXPECT_EQ(r[key + ".found"], std::string(adapter) + " 192.168.50.20 67");
    EXPECT_EQ(r[key + ".write"], "0") << adapter;
  }
}

std::string Read_All(int fd) {
  std::string text;
  char buf[256];
  pollfd p{fd, POLLIN, 0};
  for (ssize_t n; ::poll(&p, 1, 10000) > 0 && (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  return text;
}

size_t Count_Of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A PC on a separate bell network: two adapters, 10.77.0.1 and 10.78.0.1, lead by veth
// pairs into a second namespace with the modules, and there is no default route. The
// messages to every module go out through each adapter; a module asked by address,
// through the adapter whose subnet holds it, else through each adapter.
TEST(ModuleBroadcast, ALanWithoutADefaultRoute) {
  const TNamespaceRun run = In_Own_Network([](TReport& r) {
    int to_module[2], from_module[2];
    if (::pipe(to_module) != 0 || ::pipe(from_module) != 0) {
      r["skip"] = "no pipe";
      return;
    }
    const pid_t module_pid = ::fork();
    if (module_pid == 0) {
      ::close(to_module[1]);
      ::close(from_module[0]);
      Write_All(from_module[1], ::unshare(CLONE_NEWNET) == 0 ? "u" : "x");
      if (Read_Byte(to_module[0]) != 'g') ::_exit(0);
      std::string heard;
      {
        test::TFakeModule all("", 5001, [](const TBytes&) { return std::vector<TBytes>{}; });
        test::TFakeModule search("", 68, Module_Answer, {"192.168.50.20", "10.78.0.2"});
        Write_All(from_module[1], all.Listening() && search.Listening() ? "r" : "x");
        char c;
        while (::read(to_module[0], &c, 1) > 0) {
        }
        for (const auto& d : all.Requests()) heard += Tag_Of(d);
      }
      Write_All(from_module[1], heard);
      ::_exit(0);
    }
    ::close(to_module[0]);
    ::close(from_module[1]);
    auto finish = [&] {
      ::close(to_module[1]);
      r["module.heard"] = Read_All(from_module[0]);
      ::waitpid(module_pid, nullptr, 0);
    };
    if (Read_Byte(from_module[0]) != 'u') {
      r["skip"] = "no second namespace";
      return finish();
    }
    if (!Join_By_Two_Veths(module_pid, "ip addr add 192.168.50.20/24 dev nbm0 && ip addr add 10.77.0.2/24 dev nbm0"
                                       " && ip addr add 10.78.0.2/24 dev nbm1")) {
      r["skip"] = "veth pairs could not be made (ip, nsenter)";
      return finish();
    }
    Write_All(to_module[1], "g");
    if (Read_Byte(from_module[0]) != 'r') {
      r["skip"] = "the module could not bind ports 68 and 5001";
      return finish();
    }
    r["default.route"] = std::system("ip route show default | grep -q .") == 0 ? "yes" : "no";
    TModuleConversation c;
    r["timesync"] = c.Time_Sync().Text();
    r["resetall"] = c.Reset_All().Text();
    r["setip"] = c.Change_IP("10.0.5").Text();
    for (const char* ip : {"10.78.0.2", "192.168.50.20"}) {
      TSearchOptions o = Search_Options(TSearchCommand::scByAddress, "", ip, kPorts67);
      const std::string key = std::string("byip.") + ip;
      r[key] = c.Search(o).Text();
      r[key + ".count"] = std::to_string(c.Devices().Count());
      if (c.Devices().Count() > 0) r[key + ".bound"] = c.Devices().Liste(0)->Bound_IP;
      c.Devices().Clear();
    }
    // A third adapter, down: the others still carry the message, and the status names it.
    if (std::system("ip link add nbt2 type veth peer name nbt3 && ip addr add 10.79.0.1/24 dev nbt2") != 0) {
      r["skip"] = "a third adapter could not be made";
      return finish();
    }
    const TUdpStatus partial = c.Time_Sync();
    r["partial.code"] = std::to_string(int(partial.Code));
    r["partial.text"] = partial.Text();
    finish();
  });
  if (!run.Skip.empty()) GTEST_SKIP() << run.Skip;
  TReport r = run.Report;
  EXPECT_EQ(r["default.route"], "no");
  EXPECT_EQ(r["timesync"], "");
  EXPECT_EQ(r["resetall"], "");
  EXPECT_EQ(r["setip"], "");
  EXPECT_EQ(r["byip.10.78.0.2"], "");
  EXPECT_EQ(r["byip.10.78.0.2.count"], "1");
  EXPECT_EQ(r["byip.10.78.0.2.bound"], "10.78.0.1");
  EXPECT_EQ(r["byip.192.168.50.20"], "");
  EXPECT_EQ(r["byip.192.168.50.20.count"], "1");
  EXPECT_EQ(r["partial.code"], std::to_string(int(TUdpResult::urAdapters)));
  EXPECT_EQ(r["partial.text"], "Şu bağdaştırıcılardan gönderilemedi: 10.79.0.1 (" + net::Error_Text(ENETUNREACH) +
                                   "). Gönderildiği bağdaştırıcılar: 10.77.0.1, 10.78.0.1.");
  // Each message once per adapter, on 5000 -> 5001: three times, once, three times; then
  // the last time synchronisation through the two adapters that are up.
  const std::string heard = r["module.heard"];
  EXPECT_EQ(Count_Of(heard, "<Zaman>"), 12u) << heard;
  EXPECT_EQ(Count_Of(heard, "<ResetAll>"), 2u) << heard;
  EXPECT_EQ(Count_Of(heard, "<SetIP>"), 6u) << heard;
}

}  // namespace
}  // namespace belora::netconfig
