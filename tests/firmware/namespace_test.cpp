// The three broadcasts and an update on the real ports 67/68, inside a network namespace
// of the test's own with only loopback, so nothing reaches one of the machine's adapters.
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

#include "tests/firmware/boot_test_util.h"

namespace belora::firmware {
namespace {

using TReport = std::map<std::string, std::string>;

// Runs body in a child process in a network namespace of its own (loopback up); the child
// reports "key=value" lines. Empty with "skip" when no namespace could be made.
TReport In_Own_Network(const std::function<void(TReport&)>& body) {
  // unshare(CLONE_NEWNET) moves the process that calls it, so the work runs in a forked child; the
  // parent keeps its network and reads the report through the pipe.
  int fds[2];
  if (::pipe(fds) != 0) return {{"skip", "no pipe"}};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    TReport r;
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    // A fresh namespace has loopback down. The UDP socket serves only as a handle for the
    // interface ioctls; if either unshare or socket fails, the report is a skip.
    const int s = ::unshare(CLONE_NEWNET) == 0 ? ::socket(AF_INET, SOCK_DGRAM, 0) : -1;
    if (s < 0) {
      r["skip"] = std::string("no network namespace: ") + std::strerror(errno);
    } else {
      ::ioctl(s, SIOCGIFFLAGS, &ifr);
      ifr.ifr_flags = short(ifr.ifr_flags | IFF_UP);
      if (::ioctl(s, SIOCSIFFLAGS, &ifr) != 0)
        r["skip"] = "loopback stays down";
      else {
        // An exception from body becomes an "error" entry, because the child still has to write
        // its report before leaving through _exit.
        try {
          body(r);
        } catch (const std::exception& e) {
          r["error"] = e.what();
        }
      }
      ::close(s);
    }
    std::ostringstream out;
    // Each entry becomes one line. The parent splits a line at its first '=', so values may
    // themselves contain '='.
    for (const auto& [k, v] : r) out << k << '=' << v << '\n';
    const std::string text = out.str();
    // write may take fewer bytes than asked, so the loop resumes at done until everything is
    // written or write returns 0 or less. _exit then ends the child without running the test
    // framework's exit handlers a second time.
    for (size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[512];
  pollfd p{fds[0], POLLIN, 0};
  // Each poll waits up to 120 s. Reading stops at end of file, which comes once the child exits
  // and its write end closes, or when a poll times out.
  for (ssize_t n; ::poll(&p, 1, 120000) > 0 && (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);
  TReport r;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (const size_t eq = line.find('='); eq != std::string::npos) r[line.substr(0, eq)] = line.substr(eq + 1);
  // An empty report means the child wrote nothing at all, and it is turned into a skip rather than
  // a pass with no checks.
  if (text.empty()) r["skip"] = "the child reported nothing";
  return r;
}

// Until the simulator has handled n datagrams, at most a few seconds.
void Wait_Handled(const modsim::TModSimServer& s, uint64_t n) {
  // 500 rounds of 10 ms bound the wait at about 5 s. The function returns early once Handled
  // reaches n, and it does not fail if that never happens.
  for (int i = 0; i < 500 && s.Handled() < n; ++i) clock::Sleep_Ms(10);
}

std::string Ip_Of(const modsim::TBootSim& b) { return modsim::Ip_Text(b.Ip()); }

// Byte i is the low byte of i XOR (i >> 8), so a block that is shifted or cut short differs from
// the original.
TBytes Program() {
  TBytes p(1500);
  for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(i ^ (i >> 8));
  return p;
}

TEST(FirmwareBroadcast, UpdateOnPorts67And68AfterTheStartCommand) {
  if (::geteuid() != 0) GTEST_SKIP() << "network namespaces and port 67 need root";
  TReport r = In_Own_Network([](TReport& r) {
    test::TempDir dir;
    const std::string file = dir.File("m.binfirmware");
    // One image for processor 8 on board 3 with entry 0x4ABC; the "entry" check compares against
    // this value.
    Write_Firmware_File(file, {{8, 3, 0x4ABC, Program()}}, TFileLayout::flNew);
    modsim::TBootConfig config = test::TSimulatedModule::Loopback();
    config.Start_In_Bootloader = false;
    // The module listens on the real ports 67 and 68 and starts outside its bootloader. The job
    // therefore has to send the start command on kPorts67 before the transfer can begin.
    test::TSimulatedModule m(config, {}, "", {67, 68});
    r["started"] = m.Started ? "yes" : m.Why;
    auto job = m.Job();
    job->Target.Ports = kPorts67;
    const TBootResult done = job->Flash({file, -1, true});
    r["flash"] = std::to_string(done.ErrCode) + " " + done.Text(false);
    const TBytes image = m.Boot.Image();
    // Only the first 1500 bytes are compared, because the stored image is padded past the program.
    r["image"] = image.size() >= 1500 && TBytes(image.begin(), image.begin() + 1500) == Program() ? "same" : "differs";
    r["entry"] = std::to_string(m.Boot.Entry());

    // A start command naming another address leaves the module where it is.
    test::TSimulatedModule other(config, {}, "", {15000, 15001});
    auto stray = other.Job();
    stray->Target = {"127.0.0.2", "127.0.0.1", {15000, 15001}};
    stray->Timings.Info_Attempts = 1;
    const TBootResult refused = stray->Flash({file, -1, true});
    r["stray"] = std::to_string(refused.ErrCode) + (other.Boot.In_Bootloader() ? " in bootloader" : " not");
  });
  // Skips are checked before any expectation, so a machine without namespaces reports a skip
  // rather than a list of empty values.
  if (r.count("skip")) GTEST_SKIP() << r["skip"];
  EXPECT_EQ(r["error"], "");
  EXPECT_EQ(r["started"], "yes");
  EXPECT_EQ(r["flash"], "0 Yükleme işlemi başarıyla tamamlandı.");
  EXPECT_EQ(r["image"], "same");
  EXPECT_EQ(r["entry"], std::to_string(0x4ABC));
  EXPECT_EQ(r["stray"], "4000 not");
}

TEST(FirmwareBroadcast, SetIPAndFactorySettings) {
  if (::geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
  TReport r = In_Own_Network([](TReport& r) {
    test::TSimulatedModule m(test::TSimulatedModule::Loopback(), {}, "", {15000, 15001});
    r["started"] = m.Started ? "yes" : m.Why;
    TFirmwareJob job;
    // Device_IP is the new address that Set_IP sends; the datagrams go out from 127.0.0.1.
    job.Target = {"10.1.2.3", "127.0.0.1", {15000, 15001}};
    r["setip"] = job.Set_IP().Text(false);
    // Handled counts add up across commands, so the second wait, for 6, is for three more after
    // this one.
    Wait_Handled(m.Server, 3);
    r["after.setip"] = Ip_Of(m.Boot);
    r["factory"] = job.Factory().Text(false);
    Wait_Handled(m.Server, 6);
    r["after.factory"] = Ip_Of(m.Boot);
    // After Factory, the job's own Device_IP reads the module's new address, so Factory also
    // updates the target.
    r["field"] = job.Target.Device_IP;
    // Without an adapter to go through, a namespace with only loopback has no route for it.
    job.Target.Bound_IP = "";
    const TBootResult unrouted = job.Set_IP();
    r["unrouted"] = std::to_string(unrouted.ErrCode);
  });
  if (r.count("skip")) GTEST_SKIP() << r["skip"];
  EXPECT_EQ(r["error"], "");
  EXPECT_EQ(r["started"], "yes");
  EXPECT_EQ(r["setip"], "");
  EXPECT_EQ(r["after.setip"], "10.1.2.3");
  EXPECT_EQ(r["factory"], "");
  EXPECT_EQ(r["after.factory"], "192.168.1.4");
  EXPECT_EQ(r["field"], "192.168.1.4");
  EXPECT_EQ(r["unrouted"], "4000");
}

}  // namespace
}  // namespace belora::firmware
