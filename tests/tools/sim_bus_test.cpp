// The simulator's bus of terminals against the library's terminal discovery, over TCP and
// over a serial line.
#include <gtest/gtest.h>

#include "platform/hooks.h"
#include "protocol/channel.h"
#include "support/ibytes.h"
#include "tests/test_util.h"
#include "tools/sim/sim_bus.h"

namespace belora::sim {
namespace {

using test::Hex;

// Two share slot 3 and collide there; the others have slots of their own.
std::vector<TSimBusTerminal> Four() {
  return {{0x11111111, 1, 3, 0}, {0x22222222, 2, 3, 0}, {0x33333333, 3, 7, 0}, {0x44444444, 4, 32, 0}};
}

std::vector<uint32_t> Found(const TBroadcast& b) {
  std::vector<uint32_t> ids;
  for (const auto& c : b.Cihazlar) ids.push_back(uint32_t(iBytes::Veri_Sayisal(c->Cihaz_Id, 0, 4)));
  return ids;
}

class Bus : public ::testing::Test {
 protected:
  void SetUp() override {
    Set_Komut_Zaman_Asimi(300);
    ch.Broadcast.Paket_Araligi_Ms = 5;
    ch.Broadcast.Yanit_Sonrasi_Ms = 300;
  }
  void TearDown() override { Set_Komut_Zaman_Asimi(5000); }
  TAHaberlesme ch;
};

TEST_F(Bus, SlottedDiscoveryFindsTheTerminalsAloneInTheirSlot) {
  TSimBus bus(Four());
  TSimBusServer server(bus);
  ASSERT_TRUE(server.Listen("127.0.0.1", 0));

  ASSERT_TRUE(ch.Broadcast.BroadCast("127.0.0.1", server.Port(), abiBroadcast));

  EXPECT_EQ(Found(ch.Broadcast), (std::vector<uint32_t>{0x33333333, 0x44444444}));
  EXPECT_EQ(ch.Broadcast.Cihazlar[0]->Cihaz_No, Hex("00 00 00 03"));
  const std::vector<TSimBusPacket> packets = bus.Packets();
  ASSERT_EQ(packets.size(), 32u);
  for (uint32_t s = 1; s <= 32; ++s) {
    EXPECT_EQ(packets[s - 1].Type, 0);
    EXPECT_EQ(packets[s - 1].W2, s);
  }
  // The colliding pair answered, garbled; nothing of them was taken.
  EXPECT_TRUE(packets[2].Answered.empty());
  EXPECT_EQ(packets[6].Answered, std::vector<uint32_t>{0x33333333});
}

TEST_F(Bus, TwoPassesReachTheCollidersOnceTheOthersKeepSilent) {
  TSimBus bus(Four());
  TSimBusServer server(bus);
  ASSERT_TRUE(server.Listen("127.0.0.1", 0));

  ASSERT_TRUE(ch.Broadcast.BroadCast("127.0.0.1", server.Port(), abiBroadcastAll));

  EXPECT_EQ(Found(ch.Broadcast), (std::vector<uint32_t>{0x33333333, 0x44444444, 0x11111111, 0x22222222}));
  auto all = [](std::vector<uint32_t> answered) { return TSimBusPacket{1, 0, 0, 0, std::move(answered)}; };
  auto silent = [](uint32_t id) { return TSimBusPacket{4, id, 0, 60, {}}; };
  const std::vector<TSimBusPacket> want = {
      all({0x33333333, 0x44444444}), silent(0x33333333), silent(0x44444444),
      // The silenced pair does not answer the second query; the colliders, spread out, do.
      all({0x11111111, 0x22222222}), silent(0x33333333), silent(0x44444444), silent(0x11111111), silent(0x22222222)};
  EXPECT_EQ(bus.Packets(), want);

  // Everyone keeps silent now, so a new discovery finds nobody ...
  ASSERT_TRUE(ch.Broadcast.BroadCast("127.0.0.1", server.Port(), abiBroadcastAll));
  EXPECT_TRUE(ch.Broadcast.Cihazlar.Count() == 0);
}

TEST_F(Bus, AStoppedDiscoveryCancelsTheSilence) {
  TSimBus bus(Four());
  TSimBusServer server(bus);
  ASSERT_TRUE(server.Listen("127.0.0.1", 0));
  // One terminal keeps silent from an earlier discovery.
  bus.Handle(TSimFrame{0xFFFF, 80, Hex("04 11111111 00000000 0000003C")});
  ASSERT_GT(bus.Terminals()[0].Silent_Until, 0);
  bool stopped = false;
  hooks::Set_Message_Pump([&] {
    if (!stopped && ch.Broadcast.Cihazlar.Count() > 0) {
      stopped = true;
      ch.Dur = true;
    }
  });
  EXPECT_TRUE(ch.Broadcast.BroadCast("127.0.0.1", server.Port(), abiBroadcastAll));
  hooks::Set_Message_Pump({});
  const std::vector<TSimBusPacket> packets = bus.Packets();
  // The manual silence, one query (no second pass), one cancel per terminal found.
  ASSERT_EQ(packets.size(), 2u + size_t(ch.Broadcast.Cihazlar.Count()));
  EXPECT_EQ(packets[1].Type, 1);
  for (size_t i = 2; i < packets.size(); ++i) EXPECT_EQ(packets[i].Type, 5);
  for (const TSimBusTerminal& t : bus.Terminals()) EXPECT_EQ(t.Silent_Until, 0) << t.Id;
}

TEST_F(Bus, DiscoveryRunsOverASerialLine) {
#ifdef _WIN32
  GTEST_SKIP() << "the serial line is a pseudo-terminal, which Windows does not have";
#endif
  TSimBus bus(Four());
  TSimBusServer server(bus);
  std::string path;
  ASSERT_TRUE(server.Serve_Pty(path));

  ASSERT_TRUE(ch.Broadcast.BroadCast(path, 115200, abiBroadcastAll));

  EXPECT_EQ(ch.Broadcast.Cihazlar.Count(), 4);
  // The keep-silent packets went over the line too, before it was closed.
  EXPECT_EQ(bus.Packets().size(), 8u);
  EXPECT_FALSE(ch.ComPort().Is_Open());
}

TEST(BusTerminal, ParsesIdNumberAndSlot) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t id, no;
    int slot;
  } cases[] = {
      {"0x11223344:7:5", true, 0x11223344, 7, 5},
      {"40:2", true, 40, 2, 40 % 32 + 1},
      {"1:2:32", true, 1, 2, 32},
      {"1:2:33", false, 0, 0, 0},
      {"1:2:0", false, 0, 0, 0},
      {"1", false, 0, 0, 0},
      {"x:2", false, 0, 0, 0},
      {"1:2:3:4", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TSimBusTerminal t;
    ASSERT_EQ(TSimBus::Parse_Terminal(c.text, t), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(t.Id, c.id) << c.text;
    EXPECT_EQ(t.No, c.no) << c.text;
    EXPECT_EQ(t.Slot, c.slot) << c.text;
  }
}

}  // namespace
}  // namespace belora::sim
