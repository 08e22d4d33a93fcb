/*
 * Tests TMyTCPClient over loopback and the TOrvThread loop it runs on. Connected_Pair binds a
 * listener to a port chosen by the OS, connects the client and accepts the server side, stopping
 * at the first step that fails. Wait_For polls a condition every 5 ms up to 400 times, about two
 * seconds, and checks once more at the end.
 */
#include "protocol/tcp_client.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/tcp_listener.h"
#include "tests/test_util.h"

namespace belora {
namespace {

using test::Hex;

struct Connected_Pair {
  TTcpListener listener;
  TTcpSocket server;
  TMyTCPClient client;
  bool Open() {
    return listener.Listen("127.0.0.1", 0) && client.Connect(false, "127.0.0.1", listener.Port(), 1000, false) &&
           listener.Accept(server, 1000);
  }
};

bool Wait_For(const std::function<bool()>& condition) {
  for (int i = 0; i < 400; ++i) {
    if (condition()) return true;
    clock::Sleep_Ms(5);
  }
  return condition();
}

TEST(TcpClient, SendsAndDrainsWhatArrived) {
  Connected_Pair p;
  ASSERT_TRUE(p.Open());
  EXPECT_EQ(p.client.Send(TBytes{}), 0) << "an empty array writes nothing";
  // The 32-bit value goes out as four bytes, most significant first, as the 01 02 03 04 read back
  // shows.
  EXPECT_EQ(p.client.Send(uint32_t(0x01020304)), 4);
  // Only the count given is sent, and the read-back expects the single byte C7 for it.
  EXPECT_EQ(p.client.Send(std::string("Ç"), 1), 1);
  ASSERT_TRUE(p.server.Wait_Readable(1000));
  // The pause lets all three sends land, so one Read returns them together.
  clock::Sleep_Ms(20);
  EXPECT_EQ(p.server.Read(), Hex("01 02 03 04 C7"));

  p.server.Write_All(Hex("AA BB"));
  ASSERT_TRUE(Wait_For([&] { return p.client.Receive_Count() == 2; }));
  TOrvMemoryStream out;
  EXPECT_TRUE(p.client.ReadBuffer(out));
  EXPECT_EQ(out.Bytes(), Hex("AA BB"));
  // ReadBuffer moved everything out, so nothing is left to report.
  EXPECT_FALSE(p.client.Received());
}

TEST(TcpClient, ReceiveCountAfterThePeerClosedReportsWhatIsBuffered) {
  Connected_Pair p;
  ASSERT_TRUE(p.Open());
  p.server.Write_All(Hex("01 02 03"));
  ASSERT_TRUE(Wait_For([&] { return p.client.Receive_Count() == 3; }));
  p.server.Close();
  ASSERT_TRUE(Wait_For([&] { return !p.client.Connected(); }));
  // Losing the connection does not discard bytes that were already buffered.
  EXPECT_EQ(p.client.Receive_Count(), 3);
}

TEST(TcpClient, FailedConnectLeavesAFreshDisconnectedClient) {
  TMyTCPClient client;
  uint16_t port;
  {
    // The listener closes at the end of this block, so the port refuses the connection made below.
    TTcpListener gone;
    gone.Listen("127.0.0.1", 0);
    port = gone.Port();
  }
  client.Buffer.Append(Hex("01"));
  EXPECT_FALSE(client.Connect(false, "127.0.0.1", port, 500, false));
  EXPECT_FALSE(client.Connected());
  // A failed Connect clears the buffer filled beforehand and goes back to the default 5000 ms
  // timeout rather than keeping the 500 passed in.
  EXPECT_EQ(client.Buffer.Size(), 0);
  EXPECT_EQ(client.ConnectTimeout(), 5000);
}

TEST(TcpClient, ThreadedConnectReportsTheOutcome) {
  TTcpListener listener;
  ASSERT_TRUE(listener.Listen("127.0.0.1", 0));
  TMyTCPClient client;
  int connects = 0;
  client.OnConnect = [&](TMyTCPClient&) { ++connects; };
  EXPECT_TRUE(client.Connect(false, "127.0.0.1", listener.Port(), 1000, true));
  EXPECT_TRUE(client.Connected());
  // OnConnect has already run exactly once by the time the threaded Connect returns.
  EXPECT_EQ(connects, 1);
}

TEST(TcpClient, AutomaticModeFillsTheBufferByItselfManualModeDoesNot) {
  Connected_Pair p;
  ASSERT_TRUE(p.Open());
  p.client.Set_Timer(true);
  EXPECT_FALSE(p.client.Thread_Recv().Working()) << "manual mode leaves the receive thread paused";

  std::atomic<int> fired{0};
  p.client.OnReceive = [&](TMyTCPClient&, TOrvMemoryStream&) { ++fired; };
  p.client.SetReceiveMode(rmAuto);
  p.client.Set_Timer(true);
  EXPECT_TRUE(p.client.Thread_Recv().Working());
  p.server.Write_All(Hex("10 20"));
  EXPECT_TRUE(Wait_For([&] { return p.client.Received(); }));
  EXPECT_GE(fired, 1);
  EXPECT_TRUE(p.client.Thread_Recv().Stop());
}

TEST(OrvThread, TicksUntilStoppedAndStopOfAStoppedThreadIsFalse) {
  TOrvThread t;
  EXPECT_FALSE(t.Stop()) << "never started";
  EXPECT_TRUE(t.Stopped());
  std::atomic<int> ticks{0};
  t.SetInterval(2);
  t.SetOnExecute([&](TOrvThread&, bool& terminate) { terminate = ++ticks >= 5; });
  EXPECT_TRUE(t.Start());
  EXPECT_FALSE(t.Start()) << "already running";
  EXPECT_TRUE(Wait_For([&] { return t.Stopped(); })) << "the handler ended the loop";
  EXPECT_EQ(ticks, 5);
  // Once the handler has ended the loop, Stop still returns true, unlike on a thread that was
  // never started.
  EXPECT_TRUE(t.Stop());
}

}  // namespace
}  // namespace belora
