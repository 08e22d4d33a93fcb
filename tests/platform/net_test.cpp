/*
 * Exercises the TCP, UDP and IPv4 text helpers against real loopback sockets. Connected_Pair
 * builds a listener, a client and the accepted server end, and Read_Exactly gathers a reply that
 * may arrive in pieces. The tests cover parsing and formatting dotted addresses, byte exchange,
 * reading when idle and when the peer has closed, refused and timed-out connects, local binding,
 * and UDP datagrams. Full_Queue_Refuses decides whether the connect time-out tests can run on the
 * current system. The message-pump hook is global, so the test that sets it clears it again before
 * its checks.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "platform/hooks.h"
#include "platform/net_interfaces.h"
#include "platform/tcp_listener.h"
#include "platform/tcp_socket.h"
#include "platform/udp_socket.h"
#include "platform/wake_event.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace belora {
namespace {

// Linux, and Wine through it, drop a handshake to a listener whose queue is full; real
// Windows refuses it at once, so no local peer there can be made to stay silent.
bool Full_Queue_Refuses() {
#ifdef _WIN32
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  // True when ntdll is not loaded or lacks the named export. Only a Windows process where that
  // export exists counts as one whose full queue stays silent.
  return ntdll == nullptr || ::GetProcAddress(ntdll, "wine_get_version") == nullptr;
#else
  // Off Windows a full listen queue drops the handshake, so the time-out tests run.
  return false;
#endif
}

// Milliseconds. This is a generous bound for waits that are expected to succeed, and it only
// limits how long a hung test takes.
constexpr int kWait = 5000;

// Stops at count bytes, at a wait of kWait that sees nothing, or at an empty Read, so a closed
// peer ends the loop. The last Read is appended whole, so the result can exceed count. Callers
// compare the result to detect a shortfall.
TBytes Read_Exactly(TTcpSocket& s, size_t count) {
  TBytes got;
  while (got.size() < count && s.Wait_Readable(kWait)) {
    TBytes part = s.Read();
    if (part.empty()) break;
    got.insert(got.end(), part.begin(), part.end());
  }
  return got;
}

// Members are destroyed in reverse order: server, then client, then listener.
struct Connected_Pair {
  TTcpListener listener;
  TTcpSocket client;
  TTcpSocket server;
  bool Open(const std::string& host = "127.0.0.1") {
    // The && chain stops at the first failure, so a failed Listen leaves the client unconnected
    // and the server unaccepted.
    return listener.Listen() && client.Connect(host, listener.Port(), kWait) && listener.Accept(server, kWait);
  }
};

TEST(Ipv4Text, ParsesDecimalPartsOnly) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t value;
  };
  const Case cases[] = {
      {"127.0.0.1", true, 0x7F000001},
      {"127.000.000.001", true, 0x7F000001},
      {"010.008.0.09", true, 0x0A080009},
      {"255.255.255.255", true, 0xFFFFFFFF},
      {"0.0.0.0", true, 0},
      {"256.0.0.1", false, 0},
      {"1.2.3", false, 0},
      {"1.2.3.4.5", false, 0},
      {"1..2.3", false, 0},
      {"1.2.3.4.", false, 0},
      {" 1.2.3.4", false, 0},
      {"1.2.3.4 ", false, 0},
      {"0x7f.0.0.1", false, 0},
      {"-1.2.3.4", false, 0},
      {"localhost", false, 0},
      {"", false, 0},
      {"00000000000000000001.2.3.4", true, 0x01020304},
  };
  for (const auto& c : cases) {
    // Reset on each row so a value left over from an earlier row cannot satisfy the check.
    uint32_t value = 0;
    EXPECT_EQ(net::Parse_IPv4(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  // Formatting drops the leading zeros that parsing accepted.
  EXPECT_EQ(net::Format_IPv4(0x0A080009), "10.8.0.9");
}

TEST(TcpSocket, ConnectsByAddressWrittenInAnyFormAndByName) {
  // Each spelling gets a fresh pair, so one host's failure cannot leave a listener in use for the
  // next.
  for (const char* host : {"127.0.0.1", "127.000.000.001", "localhost"}) {
    Connected_Pair p;
    ASSERT_TRUE(p.Open(host)) << host << " errno " << p.client.Last_Error();
    EXPECT_TRUE(p.client.Connected());
    // The server sees the canonical dotted form however the client wrote the host, including the
    // name.
    EXPECT_EQ(p.server.Peer_Address(), "127.0.0.1");
    // Ties both ends to the same connection.
    EXPECT_EQ(p.server.Peer_Port(), p.client.Local_Port());
  }
}

TEST(TcpSocket, ExchangesBytesBothWays) {
  Connected_Pair p;
  ASSERT_TRUE(p.Open());
  // Holds 0x00, 0xFF and CR LF, so any byte that was filtered or translated would show.
  const TBytes request = {0x02, 0x00, 0xFF, 0x0D, 0x0A, 0x03};
  ASSERT_EQ(p.client.Write_All(request), request.size());
  ASSERT_TRUE(p.server.Wait_Readable(kWait));
  // Wait for the whole frame before checking the count.
  while (p.server.Available() < request.size()) p.server.Wait_Readable(kWait);
  // After the wait, Available reports exactly the queued bytes and one Read drains them all,
  // leaving zero.
  EXPECT_EQ(p.server.Available(), request.size());
  EXPECT_EQ(p.server.Read(), request);
  EXPECT_EQ(p.server.Available(), 0u);

  const TBytes reply = {0x10, 0x20};
  ASSERT_EQ(p.server.Write_All(reply), reply.size());
  EXPECT_EQ(Read_Exactly(p.client, reply.size()), reply);
  EXPECT_FALSE(p.client.Peer_Closed());
}

TEST(TcpSocket, NothingToReadIsNotAClose) {
  Connected_Pair p;
  ASSERT_TRUE(p.Open());
  // A zero wait only polls. An empty Read on an idle socket must not count as a close.
  EXPECT_FALSE(p.client.Wait_Readable(0));
  EXPECT_TRUE(p.client.Read().empty());
  EXPECT_FALSE(p.client.Peer_Closed());
  EXPECT_TRUE(p.client.Connected());
}

TEST(TcpSocket, LargeWriteArrivesWholeAndInOrder) {
  Connected_Pair p;
  ASSERT_TRUE(p.Open());
  // At 4 MiB the data is far larger than the socket buffers, so Write_All has to loop.
  TBytes big(4 * 1024 * 1024);
  // The pattern changes per byte and per 4096-byte block: byte 0 is 0, while byte 4096 is (28672 +
  // 1) & 0xFF = 1. Two blocks therefore differ even where i*7 alone repeats.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
  TBytes received;
  // The reader drains the data while the write runs. Without it, Write_All would stall once both
  // buffers fill.
  std::thread reader([&] { received = Read_Exactly(p.server, big.size()); });
  const size_t written = p.client.Write_All(big);
  // Joined before the checks so that received is not read while the thread still writes it.
  reader.join();
  EXPECT_EQ(written, big.size());
  // EXPECT_TRUE on == avoids printing 4 MiB of bytes if the check fails.
  EXPECT_TRUE(received == big);
}

TEST(TcpSocket, DetectsThatThePeerClosed) {
  Connected_Pair p;
  ASSERT_TRUE(p.Open());
  ASSERT_EQ(p.server.Write_All(TBytes{1, 2, 3}), 3u);
  p.server.Close();
  // Bytes sent before the close are still delivered, then the close shows.
  EXPECT_EQ(Read_Exactly(p.client, 3), (TBytes{1, 2, 3}));
  // Once the data is drained, the close shows as readiness followed by an empty Read.
  EXPECT_TRUE(p.client.Wait_Readable(kWait));
  EXPECT_TRUE(p.client.Read().empty());
  EXPECT_TRUE(p.client.Peer_Closed());
  EXPECT_FALSE(p.client.Connected());
}

TEST(TcpSocket, ConnectedNoticesACloseWithoutARead) {
  Connected_Pair p;
  ASSERT_TRUE(p.Open());
  p.server.Close();
  ASSERT_TRUE(p.client.Wait_Readable(kWait));
  // Connected must report the close even though no Read followed the wait.
  EXPECT_FALSE(p.client.Connected());
}

TEST(TcpSocket, WritingToAClosedPeerFailsWithoutSignal) {
  Connected_Pair p;
  ASSERT_TRUE(p.Open());
  p.server.Close();
  const TBytes data(1024, 0x55);
  // Starts at the full size so the loop runs at least once.
  size_t written = data.size();
  // The first writes may still be taken by the local stack; the reset ends that.
  for (int i = 0; i < 100 && written == data.size(); ++i) {
    written = p.client.Write_All(data);
    if (written == data.size()) p.client.Wait_Readable(100);
  }
  EXPECT_LT(written, data.size());
  // Reaching this check at all shows the failed write did not kill the process with a signal.
  EXPECT_TRUE(p.client.Last_Error() == EPIPE || p.client.Last_Error() == ECONNRESET) << p.client.Last_Error();
  EXPECT_FALSE(p.client.Connected());
}

TEST(TcpSocket, RefusedConnectionFails) {
  uint16_t port = 0;
  {
    // The listener closes at the end of the block, leaving a port that almost surely has no
    // listener.
    TTcpListener l;
    ASSERT_TRUE(l.Listen());
    port = l.Port();
  }
  TTcpSocket s;
  EXPECT_FALSE(s.Connect("127.0.0.1", port, kWait));
  EXPECT_EQ(s.Last_Error(), ECONNREFUSED);
  EXPECT_FALSE(s.Connected());
  // A socket that never connected writes nothing.
  EXPECT_EQ(s.Write_All(TBytes{1}), 0u);
}

TEST(TcpSocket, ConnectTimesOutWhenNobodyAnswers) {
  if (Full_Queue_Refuses()) GTEST_SKIP() << "a full listen queue refuses here instead of staying silent";
  // A listener that never accepts and has a full queue drops further handshakes.
  TTcpListener l;
  // The listener is given a last argument of 0 and never accepts.
  ASSERT_TRUE(l.Listen("127.0.0.1", 0, 0));
  // The system may admit a few handshakes first, so up to four connects are tried and the loop
  // stops at the first failure.
  std::vector<TTcpSocket> queued(4);
  bool timed_out = false;
  for (auto& q : queued) {
    if (!q.Connect("127.0.0.1", l.Port(), 300)) {
      // Only a time-out passes the test. A refusal leaves timed_out false.
      timed_out = q.Last_Error() == ETIMEDOUT;
      break;
    }
  }
  EXPECT_TRUE(timed_out);
}

TEST(TcpSocket, ConnectWaitKeepsProcessingMessages) {
  if (Full_Queue_Refuses()) GTEST_SKIP() << "a full listen queue refuses here instead of staying silent";
  TTcpListener l;
  ASSERT_TRUE(l.Listen("127.0.0.1", 0, 0));
  int rounds = 0;
  // Connect is expected to call this pump repeatedly while it waits.
  hooks::Set_Message_Pump([&] { ++rounds; });
  std::vector<TTcpSocket> queued(4);
  bool timed_out = false;
  for (auto& q : queued) {
    // Reset for each socket so the count covers only the connect that timed out.
    rounds = 0;
    if (!q.Connect("127.0.0.1", l.Port(), 300)) {
      timed_out = q.Last_Error() == ETIMEDOUT;
      break;
    }
  }
  // Cleared before the asserts so that a failing ASSERT cannot leave the hook holding a reference
  // to a dead local.
  hooks::Set_Message_Pump({});
  ASSERT_TRUE(timed_out);
  // More than 10 calls over 300 ms means the wait ran in slices of about 30 ms or less.
  EXPECT_GT(rounds, 10) << "a 300 ms connect wait must not block the window in one piece";
}

TEST(TcpSocket, BindsTheRequestedLocalPort) {
  uint16_t local_port = 0;
  {
    // The probe takes a free port and releases it at the end of the block, so the client can bind
    // that port locally.
    TTcpListener probe;
    ASSERT_TRUE(probe.Listen());
    local_port = probe.Port();
  }
  TTcpListener l;
  ASSERT_TRUE(l.Listen());
  TTcpSocket client, server;
  ASSERT_TRUE(client.Connect("127.0.0.1", l.Port(), kWait, "127.0.0.1", local_port)) << client.Last_Error();
  ASSERT_TRUE(l.Accept(server, kWait));
  EXPECT_EQ(client.Local_Port(), local_port);
  EXPECT_EQ(server.Peer_Port(), local_port);
}

TEST(TcpSocket, RejectsUnusableLocalAddress) {
  TTcpListener l;
  ASSERT_TRUE(l.Listen());
  TTcpSocket s;
  // Text that does not parse fails with EINVAL. The same socket is then reused, so a failed
  // Connect must leave it usable.
  EXPECT_FALSE(s.Connect("127.0.0.1", l.Port(), kWait, "not-an-address"));
  EXPECT_EQ(s.Last_Error(), EINVAL);
  // TEST-NET-1: no adapter of any machine holds it.
  EXPECT_FALSE(s.Connect("127.0.0.1", l.Port(), kWait, "192.0.2.77"));
  EXPECT_EQ(s.Last_Error(), EADDRNOTAVAIL);
}

TEST(TcpListener, AcceptTimesOutWithoutClient) {
  TTcpListener l;
  ASSERT_TRUE(l.Listen());
  TTcpSocket s;
  // With no client, a 50 ms wait fails. The error is kept on the listener, and s stays unopened.
  EXPECT_FALSE(l.Accept(s, 50));
  EXPECT_EQ(l.Last_Error(), ETIMEDOUT);
  EXPECT_FALSE(s.Is_Open());
}

struct Udp_Pair {
  TUdpSocket a, b;
  // Port 0 lets the system choose, and the tests read the choice back with Local_Port.
  bool Open() { return a.Bind("127.0.0.1", 0) && b.Bind("127.0.0.1", 0); }
};

TEST(UdpSocket, ExchangesDatagramsWithSenderAddress) {
  Udp_Pair p;
  ASSERT_TRUE(p.Open());
  // One payload holds 0x00 and 0xFF, and the other is an empty datagram.
  for (const TBytes& payload : {TBytes{'<', 'G', 'e', 't', '>', 0, 0xFF}, TBytes{}}) {
    ASSERT_TRUE(p.a.Send_To("127.0.0.1", p.b.Local_Port(), payload)) << p.a.Last_Error();
    ASSERT_TRUE(p.b.Wait_Readable(kWait));
    // Pre-filled with one byte so the empty payload proves that Receive replaces the contents.
    TBytes got{9};
    std::string ip;
    uint16_t port = 0;
    ASSERT_TRUE(p.b.Receive(got, ip, port));
    EXPECT_EQ(got, payload);
    EXPECT_EQ(ip, "127.0.0.1");
    EXPECT_EQ(port, p.a.Local_Port());
  }
  // The answer goes back to where the request came from.
  ASSERT_TRUE(p.b.Send_To("127.000.000.001", p.a.Local_Port(), TBytes{42}));
  ASSERT_TRUE(p.a.Wait_Readable(kWait));
  TBytes got;
  std::string ip;
  uint16_t port = 0;
  ASSERT_TRUE(p.a.Receive(got, ip, port));
  EXPECT_EQ(got, TBytes{42});
}

TEST(UdpSocket, KeepsDatagramBoundaries) {
  Udp_Pair p;
  ASSERT_TRUE(p.Open());
  // Two sends must come back as two Receives, not as one merged {1, 2, 3}.
  ASSERT_TRUE(p.a.Send_To("127.0.0.1", p.b.Local_Port(), TBytes{1, 2}));
  ASSERT_TRUE(p.a.Send_To("127.0.0.1", p.b.Local_Port(), TBytes{3}));
  TBytes got;
  std::string ip;
  uint16_t port = 0;
  ASSERT_TRUE(p.b.Wait_Readable(kWait));
  ASSERT_TRUE(p.b.Receive(got, ip, port));
  EXPECT_EQ(got, (TBytes{1, 2}));
  ASSERT_TRUE(p.b.Wait_Readable(kWait));
  ASSERT_TRUE(p.b.Receive(got, ip, port));
  EXPECT_EQ(got, (TBytes{3}));
  EXPECT_FALSE(p.b.Wait_Readable(0));
  // With the queue drained, Receive fails and empties got.
  EXPECT_FALSE(p.b.Receive(got, ip, port));
  EXPECT_TRUE(got.empty());
}

TEST(UdpSocket, SendsWithoutBindingFirst) {
  TUdpSocket receiver, sender;
  ASSERT_TRUE(receiver.Bind("127.0.0.1", 0));
  // A send on an unbound socket binds it, so a local port is known afterwards.
  ASSERT_TRUE(sender.Send_To("127.0.0.1", receiver.Local_Port(), TBytes{7}));
  EXPECT_NE(sender.Local_Port(), 0);
  EXPECT_TRUE(receiver.Wait_Readable(kWait));
}

TEST(UdpSocket, BroadcastIsAllowed) {
  // Without the broadcast option the system refuses this send.
  TUdpSocket s;
  ASSERT_TRUE(s.Bind("127.0.0.1", 0));
  // Sent to the socket's own port on the loopback broadcast address.
  EXPECT_TRUE(s.Broadcast(s.Local_Port(), TBytes{1, 2, 3}, "127.255.255.255")) << s.Last_Error();
}

TEST(UdpSocket, RefusesAddressesThatAreNotDotted) {
  TUdpSocket s;
  // UDP takes dotted text only: a name fails with EINVAL, where TCP Connect resolves "localhost".
  EXPECT_FALSE(s.Bind("my-pc", 0));
  EXPECT_EQ(s.Last_Error(), EINVAL);
  // Bind accepts an empty address.
  ASSERT_TRUE(s.Bind("", 0));
  EXPECT_FALSE(s.Send_To("localhost", 5000, TBytes{1}));
  EXPECT_EQ(s.Last_Error(), EINVAL);
}

TEST(UdpSocket, SharesAPortWithAnotherSocket) {
  TUdpSocket first, second;
  ASSERT_TRUE(first.Bind("127.0.0.1", 0));
  // By default Bind lets a second socket take a port that is already in use.
  EXPECT_TRUE(second.Bind("127.0.0.1", first.Local_Port())) << second.Last_Error();
}

TEST(UdpSocket, APortHeldWithoutReuseIsNotSharedAndAForeignAddressIsRefused) {
  TUdpSocket first, second;
  // A last argument of false on both sockets makes the second Bind fail with EADDRINUSE.
  ASSERT_TRUE(first.Bind("127.0.0.1", 0, false));
  EXPECT_FALSE(second.Bind("127.0.0.1", first.Local_Port(), false));
  EXPECT_EQ(second.Last_Error(), EADDRINUSE);
  // The socket that failed to bind is tried again. A parseable address held by no adapter fails
  // with EADDRNOTAVAIL.
  EXPECT_FALSE(second.Bind("192.0.2.77", 0));
  EXPECT_EQ(second.Last_Error(), EADDRNOTAVAIL);
}

TEST(UdpSocket, WaitAnyEndsForADatagramOnAnySocketOrAWake) {
  TUdpSocket a, b, sender;
  ASSERT_TRUE(a.Bind("127.0.0.1", 0));
  ASSERT_TRUE(b.Bind("127.0.0.1", 0));
  TWake_Event wake;
  const std::vector<const TUdpSocket*> both = {&a, &b};
  // Returns 0 after 20 ms with nothing pending.
  EXPECT_EQ(TUdpSocket::Wait_Any(both, wake.Fd(), 20), 0);
  ASSERT_TRUE(sender.Send_To("127.0.0.1", b.Local_Port(), TBytes{7}));
  // The same value, 1, comes back here and for the wake at the end. The caller reads each socket
  // to learn which one holds data.
  EXPECT_EQ(TUdpSocket::Wait_Any(both, wake.Fd(), kWait), 1);
  TBytes got;
  std::string from;
  uint16_t port = 0;
  EXPECT_FALSE(a.Receive(got, from, port));
  ASSERT_TRUE(b.Receive(got, from, port));
  EXPECT_EQ(got, TBytes{7});
  wake.Signal();
  // b's datagram was already consumed, so only the signal can end this wait.
  EXPECT_EQ(TUdpSocket::Wait_Any(both, wake.Fd(), kWait), 1);
}

}  // namespace
}  // namespace belora
