/*
 * Tests TBroadcast discovery over TCP against FakePeer, which answers each packet on each
 * connection from a script and records what it received. The Discovery fixture shortens the global
 * command time-out and the packet gap, then restores the time-out and clears the message pump
 * after each test. abiBroadcast sends 32 slot queries on one connection, while abiBroadcastAll
 * runs two passes on separate connections and sends a keep-silent packet for each terminal found
 * so far. Other tests stop discovery through ch.Dur set from the pump, use an unreachable gateway,
 * and use a type that sends nothing.
 */
#include "protocol/broadcast.h"

#include <gtest/gtest.h>

#include "platform/hooks.h"
#include "protocol/channel.h"
#include "tests/protocol/fake_peer.h"
#include "tests/test_util.h"

namespace belora {
namespace {

using test::FakePeer;
using test::Hex;
using test::Reply_Frame;

// a is taken by value, so the result is a new buffer.
TBytes operator+(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One answer entry: 4-byte identity, 4-byte terminal number.
TBytes Entry(uint32_t id, uint32_t no) {
  // Big-endian: Entry(0x01020304, 7) gives 01 02 03 04 00 00 00 07.
  return TBytes{uint8_t(id >> 24), uint8_t(id >> 16), uint8_t(id >> 8), uint8_t(id),
                uint8_t(no >> 24), uint8_t(no >> 16), uint8_t(no >> 8), uint8_t(no)};
}

TBytes Query(const std::string& payload_hex) {
  TBytes f;
  // The tests compare sent packets with frames built here by Paket_Hazirla rather than with
  // hand-written bytes.
  TKomutCercevesi::Paket_Hazirla(f, 0xFFFF, 80, Hex(payload_hex));
  return f;
}

struct TFound {
  TBytes Id, No;
  // The defaulted == lets vectors of results compare directly.
  bool operator==(const TFound&) const = default;
};

std::vector<TFound> Found(const TBroadcast& b) {
  std::vector<TFound> out;
  // Keeps the order of Cihazlar, so comparisons also check the order in which terminals were
  // found.
  for (const auto& c : b.Cihazlar) out.push_back({c->Cihaz_Id, c->Cihaz_No});
  return out;
}

class Discovery : public ::testing::Test {
 protected:
  // The listening periods are generous: a loaded machine may hold the peer's answer back
  // well past a real terminal's, and a shorter wait would then miss it.
  void SetUp() override {
    // The time-out is global, so TearDown puts back 5000.
    Set_Komut_Zaman_Asimi(1500);
    ch.Broadcast.Paket_Araligi_Ms = 5;
    ch.Broadcast.Yanit_Sonrasi_Ms = 1500;
  }
  void TearDown() override {
    // Cleared so a pump lambda that captures the test's locals cannot outlive them.
    hooks::Set_Message_Pump({});
    Set_Komut_Zaman_Asimi(5000);
  }
  TAHaberlesme ch;
};

TEST_F(Discovery, SlottedPassSendsThirtyTwoSlotsAndKeepsEachTerminalOnce) {
  test::Connection_Script script(32, test::Silent());
  TBytes bad = Reply_Frame(0, Entry(0xBAD, 1));
  // The frame's last byte is altered so this reply is rejected.
  bad.back() ^= 0x01;
  script[2] = test::Reply(Hex("00 FF 05") + Reply_Frame(0, Entry(0x01020304, 7)));  // noise before it
  script[6] = test::Reply(bad);
  script[8] = test::Reply(Reply_Frame(1, Entry(0xC0DE, 9)));  // not a success code
  // 01020304 comes again here and must still be kept only once.
  script[11] = test::Reply(Reply_Frame(0, Entry(0x01020304, 7) + Entry(0x0A0B0C0D, 0x11)));
  script[19] = test::Reply(Reply_Frame(0, Hex("01 02 03 04 05 06 07")));  // 19 bytes: no entry
  // The two trailing bytes are too few for an entry and are ignored.
  script[31] = test::Reply(Reply_Frame(0, Entry(0xFFFFFFFF, 0x00010002) + Hex("AA BB")));
  FakePeer peer({script});

  ASSERT_TRUE(ch.Broadcast.BroadCast("127.0.0.1", peer.Port(), abiBroadcast));

  const std::vector<TBytes> sent = peer.Received(32);
  ASSERT_EQ(sent.size(), 32u);
  // The first query is pinned byte for byte. The rest are checked through Query.
  EXPECT_EQ(sent[0], Hex("05 13 00 00 00 19 00 00 FF FF 50  00  00 00 00 00  00 00 00 01  00 00 00 00  80"));
  for (uint32_t s = 1; s <= 32; ++s) {
    // Two hex digits of s: 17 gives "11" and 32 gives "20".
    const std::string w2 = "00 00 00 " + std::string(1, "0123456789ABCDEF"[s >> 4]) + "0123456789ABCDEF"[s & 15];
    EXPECT_EQ(sent[s - 1], Query("00 00000000 " + w2 + " 00000000")) << s;
  }
  // All 32 slots share one connection.
  EXPECT_EQ(peer.Connections(), 1);
  const std::vector<TFound> want = {{Hex("01 02 03 04"), Hex("00 00 00 07")},
                                    {Hex("0A 0B 0C 0D"), Hex("00 00 00 11")},
                                    {Hex("FF FF FF FF"), Hex("00 01 00 02")}};
  EXPECT_EQ(Found(ch.Broadcast), want);
}

TEST_F(Discovery, AllAtOnceRunsTwoPassesAndSilencesEveryTerminalFoundSoFar) {
  const test::Connection_Script first = {test::Reply(Reply_Frame(0, Entry(0xA, 1) + Entry(0xB, 2))), test::Silent(),
                                         test::Silent()};
  const test::Connection_Script second = {test::Reply(Reply_Frame(0, Entry(0xC, 3) + Entry(0xA, 1))), test::Silent(),
                                          test::Silent(), test::Silent()};
  FakePeer peer({first, second});

  ASSERT_TRUE(ch.Broadcast.BroadCast("127.0.0.1", peer.Port(), abiBroadcastAll));

  const TBytes all = Query("01 00000000 00000000 00000000");
  auto silent = [](const char* id) { return Query(std::string("04 ") + id + " 00000000 0000003C"); };
  const std::vector<TBytes> want = {
      all, silent("0000000A"), silent("0000000B"), all, silent("0000000A"), silent("0000000B"), silent("0000000C")};
  EXPECT_EQ(peer.Received(want.size()), want);
  // Pins the exact bytes of one keep-silent packet.
  EXPECT_EQ(want[1], Hex("05 13 00 00 00 19 00 00 FF FF 50 04 00 00 00 0A 00 00 00 00 00 00 00 3C C9"));
  // Each pass opens a connection of its own.
  EXPECT_EQ(peer.Connections(), 2);
  EXPECT_EQ(ch.Broadcast.Cihazlar.Count(), 3);
}

TEST_F(Discovery, AGatewayClaimingMoreTerminalsThanABusHoldsIsHeldToThirtyTwo) {
  // 700 identities in one answer: each would get its keep-silent packet in both passes.
  TBytes ids;
  for (uint32_t i = 1; i <= 700; ++i) ids = ids + Entry(0x1000 + i, i);
  FakePeer peer({test::Connection_Script{test::Reply(Reply_Frame(0, ids))}});
  // The gap is wider here than in the other tests.
  ch.Broadcast.Paket_Araligi_Ms = 20;

  ASSERT_TRUE(ch.Broadcast.BroadCast("127.0.0.1", peer.Port(), abiBroadcastAll));

  // The list stops at kSlots and keeps the first entries that came.
  ASSERT_EQ(ch.Broadcast.Cihazlar.Count(), TBroadcast::kSlots);
  EXPECT_EQ(Found(ch.Broadcast).front(), (TFound{Hex("00 00 10 01"), Hex("00 00 00 01")})) << "the first come";
  // The query and 32 keep-silent packets in each pass, and nothing after them.
  const size_t per_pass = 1 + TBroadcast::kSlots;
  // Asks for one packet more than expected, so an extra packet would show.
  const auto got = peer.Received(2 * per_pass + 1);
  EXPECT_EQ(got.size(), 2 * per_pass);
  // 0x1020 is 0x1000 + 32, the identity of the 32nd terminal kept.
  EXPECT_EQ(got.back(), Query("04 00001020 00000000 0000003C"));
}

TEST_F(Discovery, AStoppedPassCancelsTheSilenceAndEndsTheDiscovery) {
  FakePeer peer({{test::Reply(Reply_Frame(0, Entry(0xA, 1) + Entry(0xB, 2))), test::Silent(), test::Silent()}});
  bool stopped = false;
  // The operator stops as soon as something was found.
  hooks::Set_Message_Pump([&] {
    // Sets Dur only once, as soon as the list is not empty.
    if (!stopped && ch.Broadcast.Cihazlar.Count() > 0) {
      stopped = true;
      ch.Dur = true;
    }
  });

  // A stopped discovery still returns true.
  EXPECT_TRUE(ch.Broadcast.BroadCast("127.0.0.1", peer.Port(), abiBroadcastAll));

  const TBytes cancel = Query("05 00000000 00000000 00000000");
  const std::vector<TBytes> want = {Query("01 00000000 00000000 00000000"), cancel, cancel};
  EXPECT_EQ(peer.Received(want.size()), want);
  // The second pass never opens a connection.
  EXPECT_EQ(peer.Connections(), 1);
}

TEST_F(Discovery, AStopDuringTheSlotsEndsTheQueryEarly) {
  FakePeer peer({test::Connection_Script(32, test::Silent())});
  hooks::Set_Message_Pump([&] {
    // Stops once four queries have reached the peer. A few more may already be on their way, so
    // only the upper bound of 32 is firm.
    if (peer.Received().size() >= 4) ch.Dur = true;
  });
  EXPECT_TRUE(ch.Broadcast.BroadCast("127.0.0.1", peer.Port(), abiBroadcast));
  EXPECT_LT(peer.Received().size(), 32u);
  EXPECT_GE(peer.Received().size(), 4u);
}

TEST_F(Discovery, AnUnreachableGatewayFailsWithCode5) {
  uint16_t port;
  {
    TTcpListener l;
    ASSERT_TRUE(l.Listen("127.0.0.1", 0));
    port = l.Port();
  }
  // The stale entry must be cleared when BroadCast fails.
  ch.Broadcast.Cihazlar.Add();
  EXPECT_FALSE(ch.Broadcast.BroadCast("127.0.0.1", port, abiBroadcastAll));
  EXPECT_EQ(ch.Yanit_Komutu(), rcSendFailed);
  EXPECT_EQ(ch.Broadcast.Cihazlar.Count(), 0);
}

TEST_F(Discovery, OtherTypesSendNothingButStillListen) {
  FakePeer peer({test::Connection_Script{}});
  EXPECT_TRUE(ch.Broadcast.BroadCast("127.0.0.1", peer.Port(), abiBeklemeIptal));
  EXPECT_TRUE(peer.Received().empty());
  // No packet is sent, but the peer still sees two connections.
  EXPECT_EQ(peer.Connections(), 2);
}

}  // namespace
}  // namespace belora
