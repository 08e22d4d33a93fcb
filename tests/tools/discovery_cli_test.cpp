// belora-cli terminals and monitor, run as programs against the simulator's bus and
// monitoring modes.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include "platform/clock.h"
#include "platform/tcp_listener.h"
#include "tests/child_process.h"

namespace belora {
namespace {

size_t Count_Of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(DiscoveryCli, TerminalsFindsEveryTerminalInTwoPasses) {
  test::TChildProcess bus(BELORA_SIM_PATH, {"--listen", "127.0.0.1:0", "--terminal", "0x11111111:1:3", "--terminal",
                                            "0x22222222:2:3", "--terminal", "0x33333333:3:7"});
  const std::string first = bus.First_Line();
  const std::string port = first.substr(first.rfind(':') + 1);
  ASSERT_FALSE(port.empty()) << first;
  test::TChildProcess cli(BELORA_CLI_PATH, {"terminals", "127.0.0.1:" + port, "--all", "--timeout", "300"});
  std::string out, err;
  cli.Read_To_End(out, err);
  EXPECT_EQ(cli.Exit_Code(), 0) << err;
  // The pair sharing slot 3 collides in the first pass and answers in the second.
  EXPECT_EQ(out,
            "id 0x33333333  terminal 3\n"
            "id 0x11111111  terminal 1\n"
            "id 0x22222222  terminal 2\n"
            "Bulundu: 3 terminal ← 127.0.0.1:" +
                port + "\n");
}

// belora-cli monitor listening on a free port (set into port); null when it never came up.
std::unique_ptr<test::TChildProcess> Start_Monitor(uint16_t& port) {
  // The port probed free may be taken by another test before the monitor binds it; then
  // the monitor ends and another port is tried.
  std::unique_ptr<test::TChildProcess> started;
  bool up = false;
  for (int attempt = 0; attempt < 5 && !up; ++attempt) {
    {
      TTcpListener probe;
      if (!probe.Listen("127.0.0.1", 0)) return nullptr;
      port = probe.Port();
    }
    started = std::make_unique<test::TChildProcess>(BELORA_CLI_PATH,
                                                    std::vector<std::string>{"monitor", "--listen", std::to_string(port)});
    // Listening once a connection is taken.
    for (int64_t limit = clock::Monotonic_Ms() + 30000; !up && clock::Monotonic_Ms() < limit; clock::Sleep_Ms(20)) {
      TTcpSocket s;
      up = s.Connect("127.0.0.1", port, 200);
      if (!up && started->Exit_Code(0) != -1) break;
    }
  }
  return up ? std::move(started) : nullptr;
}

TEST(DiscoveryCli, MonitorPrintsEveryPushedEventUntilInterrupted) {
  uint16_t port = 0;
  std::unique_ptr<test::TChildProcess> started = Start_Monitor(port);
  ASSERT_TRUE(started);
  test::TChildProcess& monitor = *started;
  test::TChildProcess sim(BELORA_SIM_PATH, {"--monitor", "127.0.0.1:" + std::to_string(port), "--devices", "2",
                                            "--count", "5", "--rate", "200"});
  std::string lines;
  for (int i = 0; i < 10; ++i) lines += monitor.First_Line() + "\n";
  monitor.Signal(SIGINT);
  std::string out, err;
  monitor.Read_To_End(out, err);
  EXPECT_EQ(monitor.Exit_Code(), 0) << err;
  EXPECT_EQ(out, "Alındı: 10 olay\n");
  EXPECT_EQ(Count_Of(lines, "127.0.0.1  "), 10u) << lines;
  // Sequence numbers 0..4 of each device: three passages, a refusal, the exit button.
  EXPECT_EQ(Count_Of(lines, " 0 Geçiş başarılı\n"), 6u) << lines;
  EXPECT_EQ(Count_Of(lines, " 1 Yetkisiz kullanıcı erişimi\n"), 2u) << lines;
  EXPECT_EQ(Count_Of(lines, " 14 Exit butonu ile çıkış\n"), 2u) << lines;
  // Device 1001's first event: card 1001 << 32, reader 1.
  EXPECT_EQ(Count_Of(lines, "kart 4299262263296  okuyucu 1  "), 1u) << lines;
}

TEST(DiscoveryCli, MonitorNamesEveryConnectionItTurnsAway) {
  uint16_t port = 0;
  std::unique_ptr<test::TChildProcess> monitor = Start_Monitor(port);
  ASSERT_TRUE(monitor);
  // One address gets a few places; the fifth connection from it is closed on arrival.
  std::vector<TTcpSocket> held(5);
  for (TTcpSocket& s : held) ASSERT_TRUE(s.Connect("127.0.0.1", port, 2000, "127.0.0.40"));
  ASSERT_TRUE(held.back().Wait_Readable(20000));
  EXPECT_TRUE(held.back().Read().empty());
  EXPECT_TRUE(held.back().Peer_Closed());
  monitor->Signal(SIGINT);
  std::string out, err;
  monitor->Read_To_End(out, err);
  EXPECT_EQ(monitor->Exit_Code(), 0) << err;
  EXPECT_EQ(out, "Alındı: 0 olay\n");
  EXPECT_EQ(Count_Of(err, "Bağlantı reddedildi: 127.0.0.40 (bu adresten en çok 4 bağlantı)\n"), 1u) << err;
  EXPECT_EQ(Count_Of(err, "Reddedilen bağlantı: 1\n"), 1u) << err;
}

TEST(DiscoveryCli, MonitorWithoutAPortIsAUsageError) {
  test::TChildProcess cli(BELORA_CLI_PATH, {"monitor"});
  std::string out, err;
  cli.Read_To_End(out, err);
  EXPECT_EQ(cli.Exit_Code(), 2);
  EXPECT_NE(err.find("--listen"), std::string::npos) << err;
}

}  // namespace
}  // namespace belora
