// The parts of platform/ that each system makes its own way: the wake of a wait, the
// adapter list, ping and the wall clock.
#include <gtest/gtest.h>

#include <thread>

#include "platform/clock.h"
#include "platform/icmp.h"
#include "platform/net_interfaces.h"
#include "platform/tcp_listener.h"
#include "platform/tcp_socket.h"
#include "platform/wake_event.h"

namespace belora {
namespace {

constexpr int kWait = 5000;

TEST(WakeEvent, ASignalEndsASocketWaitOnceAndIsUsedUp) {
  TTcpListener l;
  ASSERT_TRUE(l.Listen());
  TTcpSocket client, server;
  ASSERT_TRUE(client.Connect("127.0.0.1", l.Port(), kWait));
  ASSERT_TRUE(l.Accept(server, kWait));
  TWake_Event wake;
  ASSERT_GE(wake.Fd(), 0);
  // Two signals before the wait still wake only that one wait.
  wake.Signal();
  wake.Signal();
  EXPECT_FALSE(server.Wait_Readable(-1, wake.Fd()));
  // A zero-time poll on the wake alone finds nothing, which shows both signals were used up.
  EXPECT_EQ(Poll_With_Wake(-1, 0, wake.Fd(), 0), 0);
  // Data beats a wake that never comes.
  ASSERT_EQ(client.Write_All(TBytes{1}), 1u);
  // Data that is already waiting ends the wait as readable even with a wake fd given.
  EXPECT_TRUE(server.Wait_Readable(kWait, wake.Fd()));
}

TEST(WakeEvent, ASignalFromAnotherThreadEndsAWaitWithoutASocket) {
  TWake_Event wake;
  std::thread signaller([&] { wake.Signal(); });
  // No time-out: only the signal can end this wait.
  EXPECT_EQ(Poll_With_Wake(-1, 0, wake.Fd(), -1), 0);
  signaller.join();
}

TEST(NetInterfaces, ListsTheLoopbackAdapter) {
  std::vector<net::TIPv4Interface> list;
  // Starts at -1 so a 0 afterwards shows the call wrote it.
  int error = -1;
  ASSERT_TRUE(net::List_IPv4_Interfaces(list, error));
  EXPECT_EQ(error, 0);
  bool found = false;
  for (const auto& i : list) {
    if (i.address != 0x7F000001) continue;
    found = true;
    EXPECT_TRUE(i.loopback) << i.name;
    EXPECT_FALSE(i.broadcast_capable) << i.name;
    EXPECT_EQ(i.mask, 0xFF000000u) << i.name;
    EXPECT_FALSE(i.name.empty());
  }
  EXPECT_TRUE(found);
}

TEST(Icmp, RefusesWhatIsNoDottedAddressAndAnswersOnLoopback) {
  for (const char* ip : {"localhost", "", "1.2.3", "256.1.1.1"}) {
    TIcmpEchoReply reply;
    // Text that is not a dotted address is refused as icmpBadAddress, with a wait of only 100 ms.
    EXPECT_EQ(Icmp_Echo(ip, TBytes{1}, 100, reply), icmpBadAddress) << ip;
  }
  const TBytes payload = {'B', 'e', 'l', 'o', 'r', 'a', 0, 0xFF};
  TIcmpEchoReply reply;
  const TIcmpResult result = Icmp_Echo("127.0.0.1", payload, kWait, reply);
  if (result == icmpCannotPing) GTEST_SKIP() << "this user may open neither a ping socket nor a raw socket";
  ASSERT_EQ(result, icmpOk);
  EXPECT_EQ(reply.from_ip, "127.0.0.1");
  // The payload, including 0x00 and 0xFF, must come back unchanged.
  EXPECT_EQ(reply.data, payload);
}

TEST(Clock, LocalTimeIsACalendarValue) {
  const clock::Local_Time t = clock::Local_Now();
  const struct {
    const char* name;
    int value, low, high;
  } parts[] = {
      {"year", t.year, 2020, 2200}, {"month", t.month, 1, 12},   {"day", t.day, 1, 31},
      {"hour", t.hour, 0, 23},      {"minute", t.minute, 0, 59}, {"second", t.second, 0, 60},
      {"millisecond", t.millisecond, 0, 999},
  };
  for (const auto& p : parts) {
    EXPECT_GE(p.value, p.low) << p.name;
    EXPECT_LE(p.value, p.high) << p.name;
  }
  const int64_t before = clock::Monotonic_Ms();
  clock::Sleep_Ms(2);
  // After a 2 ms sleep the monotonic clock must have moved forward.
  EXPECT_GT(clock::Monotonic_Ms(), before);
}

}  // namespace
}  // namespace belora
