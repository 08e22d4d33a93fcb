/*
 * Tests the device monitoring server in TAHaberlesme. Devices connect over loopback TCP, event
 * frames are cut out of their byte stream, and each frame is kept as a record of a 4-byte address
 * plus the frame, fetched in batches by MonitoringReadLogs. Split cuts a batch back into
 * kIzleme_Kaydi-sized records. The server handles connections on its own, so tests poll with time
 * limits and often send a closing sentinel frame to learn that everything before it was handled.
 * The tests also cover writes to a device by address, total and per-address connection limits,
 * idle closing, record overflow, restart, and load from many devices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "platform/clock.h"
#include "protocol/channel.h"
#include "support/ibytes.h"
#include "tests/test_util.h"

namespace belora {
namespace {

using test::Hex;

// `a` is taken by value and returned, so both operands are left unchanged.
TBytes operator+(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An event frame of 43 bytes whose payload carries who sent it and its number.
TBytes Event(uint32_t Sender, uint32_t Seq) {
  // Sender and Seq go in as two 4-byte numbers, padded with 0x5A to 31 payload bytes, which makes
  // 43 bytes with the frame around them. Tests read both numbers back to tell events apart.
  TBytes payload = iBytes::Sayisal_Veri(Sender, 4);
  iBytes::AddBytes(payload, iBytes::Sayisal_Veri(Seq, 4));
  payload.resize(31, 0x5A);
  TBytes f;
  TKomutCercevesi::Paket_Hazirla(f, 1, 0x40, payload);
  return f;
}

struct TRecord {
  TBytes Address;
  TBytes Frame;
};

// Each record is a 4-byte address followed by a frame; bytes left over that are shorter than one
// record are ignored.
std::vector<TRecord> Split(const TBytes& batch) {
  std::vector<TRecord> out;
  for (size_t p = 0; p + kIzleme_Kaydi <= batch.size(); p += kIzleme_Kaydi)
    out.push_back({TBytes(batch.begin() + ptrdiff_t(p), batch.begin() + ptrdiff_t(p + 4)),
                   TBytes(batch.begin() + ptrdiff_t(p + 4), batch.begin() + ptrdiff_t(p + kIzleme_Kaydi))});
  return out;
}

class DeviceServer : public ::testing::Test {
 protected:
  // Port 0 lets the system pick a free port, read back by Port(); 8 is the connection limit the
  // fixture's server takes.
  void SetUp() override { ASSERT_TRUE(ch.MonitoringStart(0, 8)); }
  uint16_t Port() { return ch.FTCPServer.Port(); }

  // Binding the local end to `from` gives each simulated device its own loopback address, which is
  // what the server records and looks connections up by.
  TTcpSocket Device(const std::string& from = "127.0.0.1") {
    TTcpSocket s;
    EXPECT_TRUE(s.Connect("127.0.0.1", Port(), 2000, from));
    return s;
  }
  // Reads records until one holds Last (or a generous limit passes); returns all read.
  std::vector<TRecord> Read_Until(const TBytes& Last) {
    std::vector<TRecord> all;
    // 20 s bounds the wait if Last never arrives; the caller then sees a last record other than
    // Last.
    const int64_t limit = clock::Monotonic_Ms() + 20000;
    while (clock::Monotonic_Ms() < limit) {
      for (TRecord& r : Split(ch.MonitoringReadLogs())) all.push_back(std::move(r));
      if (!all.empty() && all.back().Frame == Last) break;
      clock::Sleep_Ms(2);
    }
    return all;
  }
  bool Arrives(const TBytes& Frame) {
    const std::vector<TRecord> got = Read_Until(Frame);
    return !got.empty() && got.back().Frame == Frame;
  }
  // Waits until the server holds exactly n connections; false when it never does.
  bool Connections_Become(int n) {
    const int64_t limit = clock::Monotonic_Ms() + 20000;
    // Polls the live count every 2 ms for up to 20 s.
    while (ch.FTCPServer.Connection_Count() != n) {
      if (clock::Monotonic_Ms() > limit) return false;
      clock::Sleep_Ms(2);
    }
    return true;
  }

  TAHaberlesme ch;
};

TEST_F(DeviceServer, CutsEventFramesOutOfWhatArrives) {
  const TBytes a = Event(1, 1), b = Event(1, 2);
  TBytes bad = Event(1, 3);
  bad.back() ^= 1;
  // Announces 12 bytes, yet event frames are 43 long whatever the header says.
  TBytes odd_header = Event(1, 4);
  // Byte 5 drops from 0x2B to 0x0C and the last byte by the same amount, so the sum still matches
  // while the length field is wrong.
  odd_header[5] = 0x0C;
  odd_header.back() = uint8_t(odd_header.back() - 0x2B + 0x0C);
  // Noise that contains start-code bytes in wrong or partial order, none of which begin a real
  // frame.
  const TBytes noise = Hex("01 02 03 05 00 13 05 FF 13 13");
  struct Case {
    const char* name;
    std::vector<TBytes> writes;
    std::vector<TBytes> records;
  } cases[] = {
      {"two frames in one read", {a + b}, {a, b}},
      {"noise before a frame", {noise + a}, {a}},
      {"bad checksum", {bad}, {}},
      {"bad checksum, then a good frame", {bad + a}, {a}},
      {"split over three reads",
       {TBytes(a.begin(), a.begin() + 5), TBytes(a.begin() + 5, a.begin() + 30), TBytes(a.begin() + 30, a.end())},
       {a}},
      {"length field not consulted", {odd_header}, {odd_header}},
      {"lone 05 at the end of noise", {Hex("AA BB 05"), a}, {a}},
      // A stray start code makes a window with a wrong sum; the frame right behind it stays.
      {"stray start code before each frame", {Hex("05 13 00") + a + Hex("05 13 00") + b}, {a, b}},
      {"stray start code split from its frame", {Hex("05 13"), Hex("00") + a}, {a}},
      {"a frame's own start code inside a bad one", {TBytes(bad.begin(), bad.begin() + 20) + a}, {a}},
      {"start code split over two reads after noise",
       {TBytes(50, 0xAA) + TBytes{0x05}, TBytes(a.begin() + 1, a.end())},
       {a}},
  };
  for (const Case& c : cases) {
    // Each case gets a new connection, so leftovers of one case cannot reach the next.
    TTcpSocket dev = Device();
    // A closing frame from the same device tells when everything before it was handled.
    const TBytes sentinel = Event(99, 99);
    for (const TBytes& w : c.writes) {
      ASSERT_EQ(dev.Write_All(w), w.size());
      clock::Sleep_Ms(20);  // separate reads; not needed for the outcome
    }
    dev.Write_All(sentinel);
    const std::vector<TRecord> got = Read_Until(sentinel);
    ASSERT_FALSE(got.empty()) << c.name;
    EXPECT_EQ(got.back().Frame, sentinel) << c.name;
    std::vector<TBytes> frames;
    for (size_t i = 0; i + 1 < got.size(); ++i) {
      // Every record except the sentinel carries the address bytes of 127.0.0.1.
      EXPECT_EQ(got[i].Address, Hex("7F 00 00 01")) << c.name;
      frames.push_back(got[i].Frame);
    }
    EXPECT_EQ(frames, c.records) << c.name;
  }
}

TEST_F(DeviceServer, CommandsGoToTheDeviceWithThatAddress) {
  // Two devices on distinct local addresses, so a command sent by address can reach only one of
  // them.
  TTcpSocket first = Device("127.0.0.5"), second = Device("127.0.0.6");
  // The server has registered both once their events came through.
  first.Write_All(Event(5, 1));
  ASSERT_TRUE(Arrives(Event(5, 1)));
  second.Write_All(Event(6, 1));
  ASSERT_TRUE(Arrives(Event(6, 1)));
  ASSERT_TRUE(Connections_Become(2));
  // Surrounding whitespace in the address is ignored, an unknown address gives -1, and a known one
  // gives an index of 0 or more.
  EXPECT_EQ(ch.FTCPServer.FindConnection(" 127.0.0.6\t"), ch.FTCPServer.FindConnection("127.0.0.6"));
  EXPECT_GE(ch.FTCPServer.FindConnection("127.0.0.6"), 0);
  EXPECT_EQ(ch.FTCPServer.FindConnection("127.0.0.7"), -1);

  ASSERT_TRUE(ch.MonitoringGonder("127.0.0.6", 1, 0x33, Hex("AA")));
  ASSERT_TRUE(second.Wait_Readable(5000));
  EXPECT_EQ(second.Read(), Hex("05 13 00 00 00 0D 00 00 00 01 33 AA 03"));
  EXPECT_FALSE(first.Wait_Readable(50));

  // With no connection from that address, both the framed command and a raw write return false.
  EXPECT_FALSE(ch.MonitoringGonder("127.0.0.7", 1, 0x33, {}));
  EXPECT_FALSE(ch.FTCPServer.Write("10.1.2.3", Hex("01")));
}

TEST_F(DeviceServer, WritesOfEveryKindArriveAsBytes) {
  TTcpSocket dev = Device("127.0.0.9");
  dev.Write_All(Event(9, 1));
  ASSERT_TRUE(Arrives(Event(9, 1)));
  TNetworkServer& s = ch.FTCPServer;
  TOrvMemoryStream stream(Hex("10 11 12 13"));
  stream.SetPosition(1);
  const std::string ip = "127.0.0.9";
  // Writes 2 bytes starting at index 1, giving 02 03.
  ASSERT_TRUE(s.Write(ip, Hex("01 02 03 04"), 2, 1));
  // Count 0 with true writes what is left of the stream from position 1, behind a 4-byte length:
  // 00 00 00 03 11 12 13.
  ASSERT_TRUE(s.Write(ip, stream, 0, true));
  // The boolean chooses byte order: true gives 0A 0B 0C 0D, and false on the uint16 gives 02 01.
  ASSERT_TRUE(s.Write(ip, uint32_t(0x0A0B0C0D), true));
  ASSERT_TRUE(s.Write(ip, uint16_t(0x0102), false));
  ASSERT_TRUE(s.Write(ip, uint8_t(0xEE)));
  ASSERT_TRUE(s.Write(ip, std::string("ış")));
  // A list is written as a 4-byte count, then each string followed by CR LF.
  ASSERT_TRUE(s.Write(ip, std::vector<std::string>{"a", "b"}, true));
  const TBytes want = Hex("02 03  00 00 00 03 11 12 13  0A 0B 0C 0D  02 01  EE  FD FE  00 00 00 02 61 0D 0A 62 0D 0A");
  TBytes got;
  while (got.size() < want.size() && dev.Wait_Readable(5000)) iBytes::AddBytes(got, dev.Read());
  EXPECT_EQ(got, want);
}

TEST_F(DeviceServer, AnUnreadRecordBufferKeepsTheNewestAndCountsTheRest) {
  // Limits unread records to 10 before 25 events arrive; the loop waits until 15 have been counted
  // as dropped.
  ch.FTCPServer.Set_Kayit_Siniri(10);
  TTcpSocket dev = Device();
  TBytes all;
  for (uint32_t i = 0; i < 25; ++i) iBytes::AddBytes(all, Event(1, i));
  dev.Write_All(all);
  const int64_t limit = clock::Monotonic_Ms() + 20000;
  while (ch.FTCPServer.Atilan_Kayitlar() < 15 && clock::Monotonic_Ms() < limit) clock::Sleep_Ms(2);
  const std::vector<TRecord> got = Split(ch.MonitoringReadLogs());
  ASSERT_EQ(got.size(), 10u);
  // The 10 records kept are the newest, 15 to 24, in order.
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(got[i].Frame, Event(1, 15 + i));
  EXPECT_EQ(ch.FTCPServer.Atilan_Kayitlar(), 15u);
  // The batch stays in the byte array until the next read.
  EXPECT_EQ(ch.FTCPServer.BytesBuffer_Kopyasi().size(), 10 * kIzleme_Kaydi);
  EXPECT_TRUE(ch.MonitoringReadLogs().empty());
  EXPECT_TRUE(ch.FTCPServer.BytesBuffer_Kopyasi().empty());
}

TEST_F(DeviceServer, BytesThatNeverFormAFrameDoNotGrowItsBuffer) {
  TTcpSocket dev = Device();
  // A fixed seed makes the noise the same on every run.
  std::mt19937 rng(7);
  TBytes noise(1 << 20);
  for (uint8_t& b : noise) b = uint8_t(rng());
  // Start codes now and then, so some windows are taken as frames with a wrong sum.
  for (size_t i = 0; i + 1 < noise.size(); i += 997) noise[i] = 0x05, noise[i + 1] = 0x13;
  const TBytes quiet(1 << 20, 0xAA);
  for (int round = 0; round < 4; ++round) {
    // Four rounds of 1 MiB of noise and 1 MiB of 0xAA, each write allowed 20 s.
    ASSERT_EQ(dev.Write_All(noise, 20000), noise.size());
    ASSERT_EQ(dev.Write_All(quiet, 20000), quiet.size());
  }
  const TBytes sentinel = Event(2, 2);
  dev.Write_All(sentinel);
  const std::vector<TRecord> got = Read_Until(sentinel);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back().Frame, sentinel);
  // The largest buffer any connection reached stays under one read slice plus one event frame, so
  // bytes that form no frame are discarded rather than kept.
  EXPECT_LT(ch.FTCPServer.Azami_Baglanti_Tamponu(), TNetworkServer::kOkuma_Parcasi + kOlay_Cercevesi);
}

TEST_F(DeviceServer, TurnsAwayDevicesOverTheLimit) {
  // Restarting with a limit of 2 replaces the fixture's server.
  ASSERT_TRUE(ch.MonitoringStart(0, 2));
  std::vector<TTcpSocket> devs;
  for (int i = 0; i < 4; ++i) {
    devs.push_back(Device());
    // One at a time, so the server meets them in this order.
    devs.back().Write_All(Event(uint32_t(i), 0));
    // The first two must arrive before the next device connects, so they are the ones admitted.
    if (i < 2) {
      ASSERT_TRUE(Arrives(Event(uint32_t(i), 0))) << i;
    }
  }
  for (int i = 2; i < 4; ++i) {
    // The third and fourth see an empty read with Peer_Closed, meaning the server closed them.
    ASSERT_TRUE(devs[size_t(i)].Wait_Readable(10000)) << i;
    EXPECT_TRUE(devs[size_t(i)].Read().empty());
    EXPECT_TRUE(devs[size_t(i)].Peer_Closed()) << i;
  }
  EXPECT_EQ(ch.FTCPServer.Connection_Count(), 2);
  EXPECT_EQ(ch.FTCPServer.Reddedilen_Baglantilar(), 2u);
  // Each refusal is logged with the connecting address and reason bnSinir.
  for (const TBaglanti_Olayi& o : ch.FTCPServer.Baglanti_Olaylarini_Al()) {
    EXPECT_EQ(o.Adres, "127.0.0.1");
    EXPECT_EQ(o.Neden, TBaglanti_Nedeni::bnSinir);
  }
  // A place freed by a leaving device is taken by the next one.
  devs[0].Close();
  ASSERT_TRUE(Connections_Become(1));
  TTcpSocket late = Device();
  late.Write_All(Event(7, 7));
  EXPECT_TRUE(Arrives(Event(7, 7)));
}

TEST_F(DeviceServer, IdleConnectionsFromOneAddressDoNotLockOutADevice) {
  // The fixture's server takes 8; one address may hold only a few of them.
  std::vector<TTcpSocket> idle;
  // 64 connections from 127.0.0.20. Sixty are refused, so 4 stay admitted from that address,
  // leaving room for the device from 127.0.0.21.
  for (int i = 0; i < 64; ++i) {
    idle.emplace_back();
    ASSERT_TRUE(idle.back().Connect("127.0.0.1", Port(), 2000, "127.0.0.20")) << i;
  }
  TTcpSocket device = Device("127.0.0.21");
  const TBytes e = Event(21, 1);
  device.Write_All(e);
  ASSERT_TRUE(Arrives(e));
  const int64_t limit = clock::Monotonic_Ms() + 20000;
  while (ch.FTCPServer.Reddedilen_Baglantilar() < 60 && clock::Monotonic_Ms() < limit) clock::Sleep_Ms(5);
  EXPECT_EQ(ch.FTCPServer.Reddedilen_Baglantilar(), 60u);
  const std::vector<TBaglanti_Olayi> olaylar = ch.FTCPServer.Baglanti_Olaylarini_Al();
  ASSERT_EQ(olaylar.size(), 60u);
  for (const TBaglanti_Olayi& o : olaylar) {
    EXPECT_EQ(o.Adres, "127.0.0.20");
    EXPECT_EQ(o.Neden, TBaglanti_Nedeni::bnAdres_Siniri);
  }
  // Baglanti_Olaylarini_Al hands over the events once; a second call returns none.
  EXPECT_TRUE(ch.FTCPServer.Baglanti_Olaylarini_Al().empty());
}

TEST_F(DeviceServer, ConnectionsWithoutAWholeFrameAreClosedWhenIdle) {
  // Connections that have not yet delivered a whole frame are closed after 300 ms idle.
  ch.FTCPServer.Set_Bosta_Siniri_Ms(300);
  TTcpSocket silent = Device("127.0.0.30"), drip = Device("127.0.0.31");
  // Bytes keep coming, but never a whole frame.
  const TBytes e = Event(31, 1);
  // At most 40 bytes go out, fewer than the 43 of a frame, one every 50 ms; the loop stops early
  // once both connections are closed.
  for (size_t i = 0; i < 40 && ch.FTCPServer.Bosta_Kapatilan() < 2; ++i) {
    drip.Write_All(TBytes{e[i]});
    clock::Sleep_Ms(50);
  }
  ASSERT_TRUE(silent.Wait_Readable(20000));
  EXPECT_TRUE(silent.Read().empty());
  EXPECT_TRUE(silent.Peer_Closed());
  ASSERT_TRUE(Connections_Become(0));
  std::vector<TBaglanti_Olayi> olaylar = ch.FTCPServer.Baglanti_Olaylarini_Al();
  std::sort(olaylar.begin(), olaylar.end(), [](const auto& a, const auto& b) { return a.Adres < b.Adres; });
  ASSERT_EQ(olaylar.size(), 2u);
  EXPECT_EQ(olaylar[0].Adres, "127.0.0.30");
  EXPECT_EQ(olaylar[1].Adres, "127.0.0.31");
  for (const TBaglanti_Olayi& o : olaylar) EXPECT_EQ(o.Neden, TBaglanti_Nedeni::bnBosta);
  EXPECT_EQ(ch.FTCPServer.Bosta_Kapatilan(), 2u);
}

TEST_F(DeviceServer, SurvivesConnectionsThatComeAndGoQuickly) {
  // Raises both the total and the per-address limit to 1000 so churn from one address is never
  // refused.
  ASSERT_TRUE(ch.MonitoringStart(0, 1000));
  // All from one address, and a closed one may not yet be reaped when the next comes.
  ch.FTCPServer.Set_Adres_Basina(1000);
  std::atomic<int> whole{0};
  std::vector<std::thread> churners;
  for (int t = 0; t < 4; ++t)
    churners.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i) {
        TTcpSocket s;
        if (!s.Connect("127.0.0.1", Port(), 2000)) continue;
        const TBytes e = Event(uint32_t(100 + t), uint32_t(i));
        // Every third leaves mid-frame, every third without a byte.
        if (i % 3 == 0) s.Write_All(TBytes(e.begin(), e.begin() + 20));
        if (i % 3 == 1 && s.Write_All(e) == e.size()) ++whole;
      }
    });
  for (auto& t : churners) t.join();
  // Connections still being taken in may bring their frames after a newcomer's.
  TTcpSocket dev = Device();
  const TBytes sentinel = Event(3, 3);
  dev.Write_All(sentinel);
  int churned = 0;
  bool sentinel_seen = false;
  const int64_t limit = clock::Monotonic_Ms() + 20000;
  // Keeps reading until every counted whole frame and the sentinel have been seen, or 20 s pass.
  while ((churned < whole || !sentinel_seen) && clock::Monotonic_Ms() < limit) {
    for (const TRecord& r : Split(ch.MonitoringReadLogs())) {
      if (r.Frame == sentinel)
        sentinel_seen = true;
      else
        ++churned;
    }
    clock::Sleep_Ms(2);
  }
  EXPECT_TRUE(sentinel_seen);
  // None was turned away: the limit is far above what can be open at once here.
  EXPECT_EQ(churned, whole.load());
  // Once the churn is reaped, only the sentinel device's connection remains.
  EXPECT_TRUE(Connections_Become(1));
}

TEST_F(DeviceServer, ReopeningDropsRecordsAndConnections) {
  TTcpSocket dev = Device();
  dev.Write_All(Event(1, 1));
  ASSERT_TRUE(Connections_Become(1));
  const int64_t limit = clock::Monotonic_Ms() + 20000;
  while (ch.FTCPServer.Bekleyen_Kayitlar() == 0 && clock::Monotonic_Ms() < limit) clock::Sleep_Ms(2);
  // Starting again while active drops pending records and closes connections; the device sees the
  // close.
  ASSERT_TRUE(ch.MonitoringStart(0, 8));
  EXPECT_EQ(ch.FTCPServer.Bekleyen_Kayitlar(), 0u);
  EXPECT_EQ(ch.FTCPServer.Connection_Count(), 0);
  ASSERT_TRUE(dev.Wait_Readable(10000));
  dev.Read();
  EXPECT_TRUE(dev.Peer_Closed());
  // Stopping leaves the server inactive.
  EXPECT_TRUE(ch.MonitoringStop());
  EXPECT_FALSE(ch.FTCPServer.Active());
}

// 200 devices, each from an address of its own, push events at once; every event must
// arrive exactly once, from the address it was sent from.
TEST_F(DeviceServer, TwoHundredDevicesLoseAndDoubleNothing) {
  constexpr int kDevices = 200;
  ASSERT_TRUE(ch.MonitoringStart(0, kDevices));
  std::vector<uint32_t> sent(kDevices, 0);
  std::atomic<int> finished{0};
  std::vector<std::thread> senders;
  for (int d = 0; d < kDevices; ++d)
    senders.emplace_back([&, d] {
      TTcpSocket s;
      // Device d connects from 127.0.1.(d+1), matching the address bytes checked below.
      const std::string from = "127.0.1." + std::to_string(d + 1);
      if (s.Connect("127.0.0.1", Port(), 5000, from)) {
        const int64_t end = clock::Monotonic_Ms() + 2000;
        uint32_t seq = 0;
        while (clock::Monotonic_Ms() < end) {
          // A few events per write now and then, so reads also carry several frames.
          TBytes burst;
          // Every seventh sequence number starts a burst of three frames in one write.
          const uint32_t n = seq % 7 == 0 ? 3 : 1;
          for (uint32_t k = 0; k < n; ++k) iBytes::AddBytes(burst, Event(uint32_t(d), seq++));
          if (s.Write_All(burst) != burst.size()) break;
          clock::Sleep_Ms(5);
        }
        // Written before `finished` is incremented, so the main loop reads final counts once
        // finished reaches kDevices.
        sent[size_t(d)] = seq;
      }
      ++finished;
    });
  std::map<std::pair<uint32_t, uint32_t>, int> seen;
  int bad_address = 0;
  uint64_t total_sent = 0, received = 0;
  const int64_t limit = clock::Monotonic_Ms() + 60000;
  // Polls until every sent event is received after all senders finish, or 60 s pass.
  for (bool done = false; clock::Monotonic_Ms() < limit;) {
    if (!done && finished == kDevices) {
      done = true;
      for (uint32_t n : sent) total_sent += n;
    }
    for (const TRecord& r : Split(ch.MonitoringReadLogs())) {
      const TBytes payload = Frame_Payload(r.Frame);
      const auto d = uint32_t(iBytes::Veri_Sayisal(payload, 0, 4)), seq = uint32_t(iBytes::Veri_Sayisal(payload, 4, 4));
      ++seen[{d, seq}];
      ++received;
      // Address bytes must be 7F 00 01 followed by d + 1, the address device d connected from.
      if (r.Address != Hex("7F 00 01") + TBytes{uint8_t(d + 1)}) ++bad_address;
    }
    if (done && received >= total_sent) break;
    clock::Sleep_Ms(10);
  }
  for (auto& t : senders) t.join();
  for (uint32_t n : sent) ASSERT_GT(n, 0u) << "a device could not connect";
  EXPECT_EQ(received, total_sent);
  EXPECT_EQ(bad_address, 0);
  // Each (device, sequence) pair that was sent must appear exactly once: none lost, none doubled.
  for (int d = 0; d < kDevices; ++d)
    for (uint32_t seq = 0; seq < sent[size_t(d)]; ++seq) {
      const auto it = seen.find({uint32_t(d), seq});
      ASSERT_TRUE(it != seen.end()) << d << "/" << seq;
      ASSERT_EQ(it->second, 1) << d << "/" << seq;
    }
  // The load must neither overflow the record buffer nor push any connection's buffer past the
  // bound.
  EXPECT_EQ(ch.FTCPServer.Atilan_Kayitlar(), 0u);
  EXPECT_LT(ch.FTCPServer.Azami_Baglanti_Tamponu(), TNetworkServer::kOkuma_Parcasi + kOlay_Cercevesi);
}

}  // namespace
}  // namespace belora
