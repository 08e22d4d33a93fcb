/*
 * Runs the module simulator over real UDP sockets and checks what a configuration tool would see.
 * TClient plays the tool on loopback. Serve starts a TModSimServer in the same process with one
 * port pair whose module side the system chooses. The tests send search, settings-write and reset
 * packets and read the answers in order. Two tests start the simulator program as a child process,
 * one to check that state survives a restart and one to check that a busy port is reported.
 * Another test runs inside a private network namespace, so a broadcast answer can be seen without
 * leaving the machine.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "tests/child_process.h"
#include "tests/test_util.h"
#include "tools/modsim/modsim_codec.h"
#include "tools/modsim/modsim_server.h"

namespace belora::modsim {
namespace {

using test::Hex;

TBytes Bytes(const std::string& s) { return TBytes(s.begin(), s.end()); }
// Takes the left side by value, so appending to it leaves the caller's bytes unchanged.
TBytes operator+(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The tool's side of the conversation, on plain sockets.
class TClient {
 public:
  // Port 0 lets the system choose the port. IP_PKTINFO lets Receive report the address each
  // datagram was sent to, and the 1 MiB buffer holds several answers that arrive before they are
  // read. ok_ stays false when bind fails, for example when the port is already held.
  explicit TClient(uint32_t ip = INADDR_LOOPBACK, uint16_t port = 0) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(fd_, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    int buffer = 1 << 20;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(ip);
    sa.sin_port = htons(port);
    ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  }
  ~TClient() { ::close(fd_); }
  bool Ok() const { return ok_; }
  // Reads the bound port back from the socket, which is how a client built with port 0 learns its
  // number.
  uint16_t Port() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
    return ntohs(sa.sin_port);
  }
  // Always sends to loopback, and reports success only when the whole datagram went out.
  bool Send(uint16_t port, const TBytes& data) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(port);
    return ::sendto(fd_, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa) ==
           ssize_t(data.size());
  }
  // The next datagram; nothing when none comes within the limit (a bound against hanging).
  std::optional<TBytes> Receive(uint32_t* to_ip = nullptr, int limit_ms = 10000) {
    // The poll limit ensures a missing answer fails the test instead of blocking it forever.
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, limit_ms) <= 0) return std::nullopt;
    // 65536 bytes is enough for any UDP datagram. The buffer is trimmed to the received size
    // below.
    TBytes data(65536);
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    iovec iov{data.data(), data.size()};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(fd_, &msg, 0);
    if (n < 0) return std::nullopt;
    // The control messages are walked only when the caller asked for the destination address.
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c && to_ip; c = CMSG_NXTHDR(&msg, c)) {
      in_pktinfo info;
      std::memcpy(&info, CMSG_DATA(c), sizeof info);
      // ipi_addr is the packet's destination address, which for a broadcast answer is
      // 255.255.255.255.
      if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) *to_ip = ntohl(info.ipi_addr.s_addr);
    }
    data.resize(size_t(n));
    return data;
  }

 private:
  int fd_ = -1;
  bool ok_ = false;
};

const TBytes kSearch = Bytes("<GetConf></GetConf>");

// The MAC and the IP share their last byte, which is how the tests pick a module. Factory is a
// copy of the starting configuration, and a factory reset returns to it.
TModule Module(TGeneration g, uint8_t last_mac_byte, std::string name = "Modsim") {
  TModule m;
  m.Config.Generation = g;
  m.Config.Mac = {0x02, 0, 0, 0, 0, last_mac_byte};
  m.Config.Ip = {10, 0, 0, last_mac_byte};
  m.Config.Name = std::move(name);
  m.Config.Password = "pw";
  m.Factory = m.Config;
  return m;
}

// Each pair is the tool's port and the module port, and 0 lets the server choose, which the tests
// read back with Port(0). A failed Start is recorded as a test failure, but the server is still
// returned.
std::unique_ptr<TModSimServer> Serve(std::vector<TModule> modules, uint16_t client_port, TFaults faults = {}) {
  TServerOptions o;
  o.Listen_Ip = "127.0.0.1";
  o.Pairs = {{client_port, 0}};
  o.Quiet = true;
  auto server = std::make_unique<TModSimServer>(TModSim(std::move(modules), faults), o);
  std::string why;
  EXPECT_TRUE(server->Start(&why)) << why;
  return server;
}

std::string Tag(const TBytes& b) {
  // The min keeps datagrams shorter than the tag from being read past their end.
  return std::string(b.begin(), b.begin() + std::min<ptrdiff_t>(9, ptrdiff_t(b.size())));
}
// The MAC is the 6 bytes after the 9-byte tag, so this only fits tagged records.
TBytes Mac_Of_Record(const TBytes& r) { return TBytes(r.begin() + 9, r.begin() + 15); }

// A 411-byte packet of the 600 generation: new MAC 02:11:22:33:44:55, a name, 8 data bits.
TBytes Write_600(uint8_t target_last_byte, const std::string& name) {
  // Layout: bytes 0-5 are the target MAC and must match Module's 02:00:00:00:00:xx. Bytes 6-11 are
  // the new MAC and 12-15 the IP 10.0.0.99. Byte 37 is the data bits, after 36 bytes of addresses,
  // ports and baud and one byte at 36. The 16-byte name starts at 395 = 411 - 16.
  TBytes p(411, 0);
  p[0] = 0x02;
  p[5] = target_last_byte;
  const TBytes mac = Hex("021122334455 0A000063");
  std::copy(mac.begin(), mac.end(), p.begin() + 6);
  p[37] = 8;
  std::copy(name.begin(), name.end(), p.begin() + 395);
  TBytes out = Bytes("<SetConf>");
  out.insert(out.end(), p.begin(), p.end());
  const TBytes close = Bytes("</SetConf>");
  out.insert(out.end(), close.begin(), close.end());
  return out;
}

TEST(ModsimServer, SearchAndSettingsWriteOverLoopback) {
  TClient tool;
  ASSERT_TRUE(tool.Ok());
  // Both modules answer the one search, in the order they were given.
  auto server = Serve({Module(TGeneration::g601, 1), Module(TGeneration::gPacked, 2)}, tool.Port());
  ASSERT_TRUE(tool.Send(server->Port(0), kSearch));
  const auto first = tool.Receive(), second = tool.Receive();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, Encode_Tagged(server->Modules()[0].Config));
  EXPECT_EQ(Tag(*first), "<GetC601>");
  // For the packed module only the envelope's size is compared.
  EXPECT_EQ(second->size(), Encode_Envelope(server->Modules()[1].Config, 0).size());

  ASSERT_TRUE(tool.Send(server->Port(0), Write_600(1, "Yeni")));
  // A write is answered by an acknowledgement naming the new MAC, then by the module's updated
  // record.
  const auto ack = tool.Receive(), record = tool.Receive();
  ASSERT_TRUE(ack && record);
  EXPECT_EQ(*ack, Bytes("<Tamam>") + Hex("021122334455") + Bytes("OK"));
  EXPECT_EQ(Mac_Of_Record(*record), Hex("021122334455"));
  // In a 601 record the name starts at 408.
  EXPECT_EQ(std::string(record->begin() + 408, record->begin() + 412), "Yeni");
}

TEST(ModsimServer, EveryNthAnswerIsDropped) {
  TClient tool;
  TFaults f;
  f.Drop_Every = 2;
  // Four modules answering two searches make eight answers, and with Drop_Every 2 only four of
  // them arrive.
  auto server = Serve({Module(TGeneration::gConf, 1), Module(TGeneration::gConf, 2), Module(TGeneration::gConf, 3),
                       Module(TGeneration::gConf, 4)},
                      tool.Port(), f);
  ASSERT_TRUE(tool.Send(server->Port(0), kSearch));
  ASSERT_TRUE(tool.Send(server->Port(0), kSearch));
  // Answers go out in order, so the fourth one received shows the second and fourth of each
  // search never went.
  std::vector<uint8_t> seen;
  for (int i = 0; i < 4; ++i) {
    const auto r = tool.Receive();
    ASSERT_TRUE(r);
    // Byte 14 is the last MAC byte (9 tag bytes + 5), which these modules also use as their
    // number.
    seen.push_back((*r)[14]);
  }
  EXPECT_EQ(seen, (std::vector<uint8_t>{1, 3, 1, 3}));
}

TEST(ModsimServer, SplitRecordsComeInTwoHalves) {
  TClient tool;
  TFaults f;
  f.Split = true;
  f.Delay_Ms = 50;  // goes through the delayed queue too
  // The 901 record is 500 bytes, so each half is 250 bytes, and joining them must give back the
  // whole record.
  auto server = Serve({Module(TGeneration::g901, 1)}, tool.Port(), f);
  ASSERT_TRUE(tool.Send(server->Port(0), kSearch));
  const auto a = tool.Receive(), b = tool.Receive();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 250u);
  EXPECT_EQ(b->size(), 250u);
  TBytes whole = *a;
  whole.insert(whole.end(), b->begin(), b->end());
  EXPECT_EQ(whole, Encode_Tagged(server->Modules()[0].Config));
}

std::string Port_From_First_Line(const std::string& line) {
  // "listening on 127.0.0.1:PORT (pair ..."
  const size_t colon = line.find(':'), paren = line.find(" (pair");
  if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos || paren == std::string::npos) return "";
  return line.substr(colon + 1, paren - colon - 1);
}

TEST(ModsimProgram, StateSurvivesARestart) {
  test::TempDir dir;
  const std::string state = dir.File("modules.state");
  TClient tool;
  const std::string pair = std::to_string(tool.Port()) + ":0";
  {
    // Write_600(1, ...) below targets this module, whose MAC ends in 01.
    test::TChildProcess sim(BELORA_MODSIM_PATH, {"--listen", "127.0.0.1", "--ports", pair, "--state", state, "--module",
                                                 "generation=601,mac=020000000001,name=Eski"});
    const std::string line = sim.First_Line();
    const std::string port = Port_From_First_Line(line);
    ASSERT_FALSE(port.empty()) << line;
    EXPECT_NE(line.find("1 module(s)"), std::string::npos) << line;
    ASSERT_TRUE(tool.Send(uint16_t(std::stoi(port)), Write_600(1, "Yeni")));
    const auto ack = tool.Receive();
    ASSERT_TRUE(ack);
    EXPECT_EQ(*ack, Bytes("<Tamam>") + Hex("021122334455") + Bytes("OK"));
    // The second datagram is the updated record. It is only required to arrive.
    ASSERT_TRUE(tool.Receive());
    sim.Signal(SIGTERM);
    // SIGTERM must end the program with code 0. The second run then shows the write was kept in
    // the state file.
    EXPECT_EQ(sim.Exit_Code(), 0);
  }
  // Without --module, the modules can only come from the state file.
  test::TChildProcess sim(BELORA_MODSIM_PATH, {"--listen", "127.0.0.1", "--ports", pair, "--state", state});
  const std::string line = sim.First_Line();
  // The leading "0" lets stoi parse an empty result as 0, so a bad first line fails the assertion
  // below instead of throwing.
  const uint16_t port = uint16_t(std::stoi("0" + Port_From_First_Line(line)));
  ASSERT_NE(port, 0) << line;
  ASSERT_TRUE(tool.Send(port, kSearch));
  const auto record = tool.Receive();
  ASSERT_TRUE(record);
  EXPECT_EQ(Mac_Of_Record(*record), Hex("021122334455"));
  EXPECT_EQ(std::string(record->begin() + 408, record->begin() + 412), "Yeni");
  // What a factory reset returns to was kept as well.
  ASSERT_TRUE(tool.Send(port, Bytes("<Yeniden_Yapilandir>") + Hex("021122334455") + Bytes("</Yeniden_Yapilandir>")));
  ASSERT_TRUE(tool.Send(port, kSearch));
  const auto after = tool.Receive();
  ASSERT_TRUE(after);
  EXPECT_EQ(Mac_Of_Record(*after), Hex("020000000001"));
  EXPECT_EQ(std::string(after->begin() + 408, after->begin() + 412), "Eski");
  sim.Signal(SIGINT);
  EXPECT_EQ(sim.Exit_Code(), 0);
}

TEST(ModsimProgram, APortInUseIsReportedByNumber) {
  TClient holder;
  ASSERT_TRUE(holder.Ok());
  const std::string port = std::to_string(holder.Port());
  // The pair is tool side 1 and module side the held port, so the simulator's bind has to fail.
  test::TChildProcess sim(BELORA_MODSIM_PATH, {"--listen", "127.0.0.1", "--ports", "1:" + port});
  std::string out, err;
  sim.Read_To_End(out, err);
  EXPECT_EQ(sim.Exit_Code(), 1);
  EXPECT_NE(err.find("port " + port), std::string::npos) << err;
}

// Runs fn in a child process inside a network namespace of its own with only loopback, so
// nothing it broadcasts can leave through the machine's adapters. The child's exit code
// comes back; 77 when no namespace could be made.
int In_Own_Network(int (*fn)()) {
  // Only the child enters the new namespace. The parent just waits for its exit code.
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::unshare(CLONE_NEWNET) != 0) ::_exit(77);
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq ifr{};
    // Loopback starts down in a new namespace and has to be brought up before sockets can use it.
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    ::ioctl(s, SIOCGIFFLAGS, &ifr);
    ifr.ifr_flags = short(ifr.ifr_flags | IFF_UP);
    // 78 means the namespace exists but loopback could not be raised, and the test counts that as
    // a failure, not a skip.
    if (::ioctl(s, SIOCSIFFLAGS, &ifr) != 0) ::_exit(78);
    ::close(s);
    ::_exit(fn());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal is reported as 99.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// On the modules' real pair 67/68: the answer goes to 255.255.255.255 at the tool's port.
int Broadcast_Answer() {
  // Binds port 67 on every address so the broadcast answer reaches it. Each return code from 1 to
  // 6 names the step that failed.
  TClient tool(INADDR_ANY, 67);
  if (!tool.Ok()) return 1;
  TServerOptions o;
  o.Pairs = {{67, 68}};
  o.Quiet = true;
  TModSimServer server(TModSim({Module(TGeneration::g401, 1)}, {}, true), o);
  if (!server.Start(nullptr)) return 2;
  if (!tool.Send(68, kSearch)) return 3;
  uint32_t to = 0;
  const auto r = tool.Receive(&to);
  if (!r) return 4;
  // The destination comes from IP_PKTINFO in Receive.
  if (to != INADDR_BROADCAST) return 5;
  // 71 bytes is the length of a 401 record.
  return Tag(*r) == "<GetC401>" && r->size() == 71 ? 0 : 6;
}

TEST(ModsimServer, BroadcastAnswerInOwnNetworkNamespace) {
  const int code = In_Own_Network(Broadcast_Answer);
  // Only code 77 skips the test. Every other nonzero code is a failure.
  if (code == 77) GTEST_SKIP() << "no network namespace could be made (needs root or user namespaces)";
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace belora::modsim
