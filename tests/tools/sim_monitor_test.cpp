// The simulator's monitoring mode pushing to the library's device server.
#include <gtest/gtest.h>

#include <map>

#include "platform/clock.h"
#include "protocol/channel.h"
#include "support/ibytes.h"
#include "tests/child_process.h"
#include "tools/sim/sim_monitor.h"

namespace belora::sim {
namespace {

// Records read until n have come or a generous limit passed: (device id, sequence) -> times seen.
std::map<std::pair<uint32_t, uint32_t>, int> Collect(TAHaberlesme& ch, size_t n,
                                                     std::vector<TBytes>* frames = nullptr) {
  // Keys are device id and sequence, so a record delivered twice raises a count above 1 instead of
  // adding a new key.
  std::map<std::pair<uint32_t, uint32_t>, int> seen;
  size_t got = 0;
  // The 30-second ceiling ends the loop if records go missing, and the caller then sees fewer keys
  // than it asked for.
  const int64_t limit = clock::Monotonic_Ms() + 30000;
  while (got < n && clock::Monotonic_Ms() < limit) {
    const TBytes batch = ch.MonitoringReadLogs();
    // Each batch is cut into records of kIzleme_Kaydi bytes, and a trailing partial record is
    // dropped. The frame starts 4 bytes into each record.
    for (size_t p = 0; p + kIzleme_Kaydi <= batch.size(); p += kIzleme_Kaydi, ++got) {
      const TBytes frame(batch.begin() + ptrdiff_t(p + 4), batch.begin() + ptrdiff_t(p + kIzleme_Kaydi));
      const TBytes payload = Frame_Payload(frame);
      // The device id is read at payload offset 23 and the sequence at offset 27, each 4 bytes
      // long.
      ++seen[{uint32_t(iBytes::Veri_Sayisal(payload, 23, 4)), uint32_t(iBytes::Veri_Sayisal(payload, 27, 4))}];
      if (frames) frames->push_back(frame);
    }
    clock::Sleep_Ms(5);
  }
  return seen;
}

TEST(SimMonitor, EveryPushedEventArrivesOnce) {
  TAHaberlesme ch;
  ASSERT_TRUE(ch.MonitoringStart(0, 16));
  TSimMonitorOptions o;
  o.Port = ch.FTCPServer.Port();
  o.Devices = 5;
  // Each device from an address of its own: one address holds only a few places.
  o.Bind_Prefix = "127.0.3.";
  o.Rate = 2000;
  // Five devices sending 40 events each give the 200 records collected below, with device ids 1001
  // to 1005 and sequences 0 to 39.
  o.Count = 40;
  TSimMonitor monitor(o);
  monitor.Start();
  std::vector<TBytes> frames;
  const auto seen = Collect(ch, 200, &frames);
  monitor.Stop();
  EXPECT_EQ(monitor.Sent_Total(), 200u);
  ASSERT_EQ(seen.size(), 200u);
  for (const auto& [key, times] : seen) {
    EXPECT_GE(key.first, 1001u);
    EXPECT_LE(key.first, 1005u);
    EXPECT_LT(key.second, 40u);
    EXPECT_EQ(times, 1);
  }
  // The event is a log record of the newer layout: the card number leads it.
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0].size(), kOlay_Cercevesi);
  const TBytes payload = Frame_Payload(frames[0]);
  // In this layout the 4 bytes at offset 0 must equal the device id read at offset 23.
  EXPECT_EQ(iBytes::Veri_Sayisal(payload, 0, 4), iBytes::Veri_Sayisal(payload, 23, 4));
}

TEST(SimMonitor, CommandsFromTheServerReachTheDevice) {
  TAHaberlesme ch;
  ASSERT_TRUE(ch.MonitoringStart(0, 4));
  TSimMonitorOptions o;
  o.Port = ch.FTCPServer.Port();
  o.Bind_Prefix = "127.0.2.";
  o.Rate = 200;
  TSimMonitor monitor(o);
  monitor.Start();
  // Waiting for one record shows that a device has connected before the command is sent to
  // 127.0.2.1.
  Collect(ch, 1);
  ASSERT_TRUE(ch.MonitoringGonder("127.0.2.1", 1, 0x33, {}));
  const int64_t limit = clock::Monotonic_Ms() + 20000;
  while (monitor.Commands_Received() == 0 && clock::Monotonic_Ms() < limit) clock::Sleep_Ms(5);
  EXPECT_EQ(monitor.Commands_Received(), 1u);
}

TEST(SimMonitor, TheProgramPushesItsCountAndEnds) {
  TAHaberlesme ch;
  ASSERT_TRUE(ch.MonitoringStart(0, 8));
  test::TChildProcess sim(BELORA_SIM_PATH, {"--monitor", "127.0.0.1:" + std::to_string(ch.FTCPServer.Port()),
                                            "--devices", "3", "--count", "10", "--rate", "500"});
  // Three devices sending 10 events each give 30 records. The child then exits on its own, so
  // Read_To_End can finish and its exit code can be checked.
  const auto seen = Collect(ch, 30);
  EXPECT_EQ(seen.size(), 30u);
  std::string out, err;
  sim.Read_To_End(out, err);
  EXPECT_EQ(sim.Exit_Code(), 0) << err;
  EXPECT_NE(out.find("sent 30 events from 3 connected devices"), std::string::npos) << out;
}

}  // namespace
}  // namespace belora::sim
