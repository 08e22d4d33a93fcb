/*
 * Drives TADeviceLib commands against a FakePeer on localhost, which answers each request frame
 * from a scripted list of replies; the tests then check the frames the peer received and the
 * result the library reports. Commands whose layout depends on the firmware first read the
 * identity (command 0x58) and choose the short or long ring and trigger-window layout from its
 * version, so those scripts put an Id_Reply before each such command. The library keeps the last
 * result (code, origin and command) and a busy flag between calls. The message pump and notice
 * hooks outlive a test, so the fixture resets them together with the timeout.
 */
#include "devicelib/device_lib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/hooks.h"
#include "protocol/command_table.h"
#include "support/ibytes.h"
#include "support/izaman.h"
#include "tests/protocol/fake_peer.h"
#include "tests/test_util.h"

namespace belora {
namespace {

using test::Connection_Script;
using test::FakePeer;
using test::Hex;
using test::Reply;
using test::Reply_Frame;

// The payload is device id 1001 followed by the version, each as four bytes from
// iBytes::Sayisal_Veri, under reply code 0.
TBytes Id_Reply(uint32_t version) {
  TBytes p = iBytes::Sayisal_Veri(1001, 4);
  iBytes::AddBytes(p, iBytes::Sayisal_Veri(version, 4));
  return Reply_Frame(0, p);
}

// Payload and command byte of a request frame.
TBytes Payload(const TBytes& frame) { return iBytes::GetBytes(frame, 11, int64_t(frame.size()) - 12); }
uint8_t Command(const TBytes& frame) { return frame[10]; }

// One connection that answers n requests in turn with the same frame.
Connection_Script Replies(size_t n, const TBytes& frame) { return Connection_Script(n, Reply(frame)); }

// A time of day on a fixed date; only its time part is sent.
TDateTime At(int h, int m, int s) { return iZaman::EncodeDateTime({2000, 1, 1, h, m, s, 0}); }

class DeviceLib : public ::testing::Test {
 protected:
  // A short timeout makes failing waits end quickly; TearDown puts back 5000.
  void SetUp() override { TADeviceLib::SetTimeOut(1000); }
  void TearDown() override {
    hooks::Set_Message_Pump({});
    hooks::Set_Notice_Hook({});
    TADeviceLib::SetTimeOut(5000);
  }
  TADeviceLib lib;
};

TEST_F(DeviceLib, WriteRingsSendsThreeChunksInTheLayoutOfTheVersion) {
  // The 200 rings go out as chunks of 99, 99 and 2 records. The short layout (5 bytes, before
  // version 930) gives 495, 495 and 2×5+1 = 11 bytes; the long layout (9 bytes) gives 891, 891 and
  // 19. The extra byte is the day. The peer answers code 11 to the middle chunks and code 0 to the
  // last.
  struct Case { uint32_t version; size_t first, last; } cases[] = {{929, 495, 11}, {930, 891, 19}, {1000, 891, 19}};
  for (const auto& c : cases) {
    FakePeer peer({Connection_Script{Reply(Id_Reply(c.version)), Reply(Reply_Frame(11, {})),
                                     Reply(Reply_Frame(11, {})), Reply(Reply_Frame(0, {}))}});
    TRings rings;
    EXPECT_TRUE(lib.Write_Rings("127.0.0.1", peer.Port(), 1, 3, rings)) << c.version;
    EXPECT_EQ(rings.Count(), 200) << "the caller's list keeps the padding";
    const auto got = peer.Received();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(Command(got[0]), 0x58);
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(Command(got[i]), 0x55);
    EXPECT_EQ(Payload(got[1]).size(), c.first);
    EXPECT_EQ(Payload(got[2]).size(), c.first);
    EXPECT_EQ(Payload(got[3]).size(), c.last);
    EXPECT_EQ(Payload(got[3]).back(), 3) << "only the last chunk carries the day";
    // Dropping the connection makes the next case's peer, on another port, get a new one.
    lib.StopProcess(true);  // a fresh connection for the next peer
  }
}

// 08:30:00 to 08:30:10 goes out as 08 1E 02 00 0A in the short layout, or as 30600 = 0x7788 and
// 30610 = 0x7792 in the long one. The zero ring's relay is raised to 1 and relay 20 is lowered to
// 16 in the caller's list itself.
TEST_F(DeviceLib, RingRecordsAreWrittenByteForByte) {
  struct Case { uint32_t version; const char* record; const char* empty; } cases[] = {
      {929, "08 1E 02 00 0A", "1F 3F 01 00 00"},
      {930, "00 00 77 88 00 00 77 92 02", "00 00 00 00 00 00 00 00 01"},
  };
  for (const auto& c : cases) {
    FakePeer peer({Connection_Script{Reply(Id_Reply(c.version)), Reply(Reply_Frame(11, {})),
                                     Reply(Reply_Frame(11, {})), Reply(Reply_Frame(11, {}))}});
    TRings rings;
    TRing* ring = rings.Add();
    ring->StartTime = At(8, 30, 0);
    ring->FinishTime = At(8, 30, 10);
    ring->RelayNum = 2;
    TRing* zero = rings.Add();
    zero->StartTime = zero->FinishTime = At(0, 0, 0);
    zero->RelayNum = 0;
    TRing* high = rings.Add();
    high->StartTime = At(9, 0, 0);
    high->FinishTime = At(9, 0, 5);
    high->RelayNum = 20;
    EXPECT_TRUE(lib.Write_Rings("127.0.0.1", peer.Port(), 1, 1, rings)) << "reply 11 on the last chunk is success";
    EXPECT_EQ(zero->RelayNum, 1u);
    EXPECT_EQ(high->RelayNum, 16u);
    const TBytes first = Payload(peer.Received()[1]);
    const size_t size = Hex(c.record).size();
    EXPECT_EQ(iBytes::GetBytes(first, 0, int64_t(size)), Hex(c.record));
    EXPECT_EQ(iBytes::GetBytes(first, int64_t(size), int64_t(size)), Hex(c.empty));
    // The third record's relay byte is at offset 15 − 3 = 12 in the short layout and at the
    // record's last byte, 26, in the long one.
    EXPECT_EQ(first[3 * size - (size == 5 ? 3 : 1)], 16) << "relay 20 goes out as 16";
    lib.StopProcess(true);
  }
}

TEST_F(DeviceLib, RingsHeldByValueGoOutAsTheListWouldAndStayAsTheyAre) {
  // The short layout writes an empty ring without its times, so the padding compares whole;
  // the long one carries the clock's seconds in it, so there only the given rings compare.
  struct Case { uint32_t version; size_t record; bool whole; } cases[] = {{929, 5, true}, {930, 9, false}};
  // The same three rings as above, built by aggregate start, finish and relay.
  const std::vector<TRing> given = {{At(8, 30, 0), At(8, 30, 10), 2}, {At(0, 0, 0), At(0, 0, 0), 0},
                                    {At(9, 0, 0), At(9, 0, 5), 20}};
  for (const auto& c : cases) {
    std::vector<TBytes> sent[2];
    // Round 0 sends a TRings copy and round 1 uses the by-value overload; the payloads after the
    // identity frame are collected from each.
    for (int by_value = 0; by_value < 2; ++by_value) {
      FakePeer peer({Connection_Script{Reply(Id_Reply(c.version)), Reply(Reply_Frame(11, {})),
                                       Reply(Reply_Frame(11, {})), Reply(Reply_Frame(0, {}))}});
      bool ok = false;
      if (by_value) {
        ok = lib.Write_Rings("127.0.0.1", peer.Port(), 1, 4, given);
      } else {
        TRings rings;
        for (const TRing& r : given) rings.Add(new TRing(r));
        ok = lib.Write_Rings("127.0.0.1", peer.Port(), 1, 4, rings);
      }
      EXPECT_TRUE(ok) << c.version;
      for (size_t i = 1; i < peer.Received().size(); ++i) sent[by_value].push_back(Payload(peer.Received()[i]));
      lib.StopProcess(true);
    }
    ASSERT_EQ(sent[1].size(), 3u) << c.version;
    for (size_t i = 0; i < 3; ++i) ASSERT_EQ(sent[1][i].size(), sent[0][i].size()) << c.version;
    if (c.whole)
      EXPECT_EQ(sent[1], sent[0]) << c.version;
    else
      EXPECT_EQ(iBytes::GetBytes(sent[1][0], 0, int64_t(3 * c.record)),
                iBytes::GetBytes(sent[0][0], 0, int64_t(3 * c.record)));
    EXPECT_EQ(sent[1][2].back(), 4) << "the day closes the last chunk";
  }
  // The by-value overload leaves the vector as given, relay 0 and 20 included, unlike the list
  // overload above.
  EXPECT_EQ(given.size(), 3u);
  EXPECT_EQ(given[1].RelayNum, 0u) << "the caller's rings are not changed";
  EXPECT_EQ(given[2].RelayNum, 20u);
}

// Reply code 8 to the first chunk stops the write. The notice hook gets the no-bell message once,
// and the result carries origin Cihaz, whose code Device_Code_Meaning explains for the command in
// ResponseFor.
TEST_F(DeviceLib, WriteRingsStopsAtTheFirstFailingChunkAndShowsTheNoBellNotice) {
  std::vector<std::string> notices;
  hooks::Set_Notice_Hook([&](const std::string& text) { notices.push_back(text); });
  FakePeer peer({Connection_Script{Reply(Id_Reply(1000)), Reply(Reply_Frame(8, {}))}});
  TRings rings;
  EXPECT_FALSE(lib.Write_Rings("127.0.0.1", peer.Port(), 1, 1, rings));
  EXPECT_EQ(peer.Received().size(), 2u) << "no further chunk after a failing one";
  EXPECT_EQ(notices, std::vector<std::string>{"Cihazınız zil çaldırma özelliğine sahip değil!"});
  EXPECT_EQ(lib.ResponseCmd(), 8);
  EXPECT_EQ(lib.ResponseOrigin(), TSonuc_Kaynagi::Cihaz);
  EXPECT_EQ(TADeviceLib::Device_Code_Meaning(lib.ResponseFor(), lib.ResponseCmd()), "cihazın zil çaldırma özelliği yok");
}

// The peer closes both when the first chunk arrives and on the following connection. The library
// then fails with its own code, also 8, from origin Program, and the notice hook is not called.
TEST_F(DeviceLib, TheProgramsOwnCode8ShowsNoNoBellNotice) {
  std::vector<std::string> notices;
  hooks::Set_Notice_Hook([&](const std::string& text) { notices.push_back(text); });
  // The connection goes as each chunk arrives, in both rounds.
  FakePeer peer({Connection_Script{Reply(Id_Reply(1000)), test::Close()}, Connection_Script{test::Close()}});
  TRings rings;
  EXPECT_FALSE(lib.Write_Rings("127.0.0.1", peer.Port(), 1, 1, rings));
  EXPECT_EQ(lib.ResponseCmd(), 8);
  EXPECT_EQ(lib.ResponseOrigin(), TSonuc_Kaynagi::Program);
  EXPECT_TRUE(notices.empty());
}

// Each reply is a code-0 frame whose payload is too short for its decoder. A fresh library per
// case keeps earlier results out.
TEST_F(DeviceLib, AReplyTheCommandCannotUseFailsWithTheProgramsOwnCode) {
  struct Case {
    const char* name;
    TBytes reply;
    std::function<bool(TADeviceLib&, uint16_t)> command;
  } cases[] = {
      {"short date", Hex("05 04"), [](TADeviceLib& l, uint16_t port) { TDateTime d; return l.Read_Date("127.0.0.1", port, 1, d); }},
      {"short time", Hex("0A"), [](TADeviceLib& l, uint16_t port) { TDateTime t; return l.Read_Time("127.0.0.1", port, 1, t); }},
      {"empty name", {}, [](TADeviceLib& l, uint16_t port) { std::string n; return l.Read_Device_Name("127.0.0.1", port, 1, n); }},
      {"empty relay use", {}, [](TADeviceLib& l, uint16_t port) { bool b; return l.Read_Relay_Using_Status("127.0.0.1", port, 1, 1, b); }},
  };
  for (const auto& c : cases) {
    FakePeer peer({Connection_Script{Reply(Reply_Frame(0, c.reply))}});
    TADeviceLib fresh;
    EXPECT_FALSE(c.command(fresh, peer.Port())) << c.name;
    EXPECT_EQ(fresh.ResponseCmd(), rcBadReply) << c.name << ": not a refusal with code 0";
    EXPECT_EQ(fresh.ResponseOrigin(), TSonuc_Kaynagi::Program) << c.name;
    EXPECT_EQ(fresh.ResponseSize(), 0u) << c.name;
  }
}

// Short reply walk: the first record is kept. 1F 3F is dropped, as are 09 00 03 00 00 (zero
// duration) and 0A 00 00 00 05 (relay 0). 17 3B 04 20 05 is kept with its duration masked to 5,
// and the trailing 01 is ignored. The ring added beforehand shows the list is cleared first.
TEST_F(DeviceLib, ReadRingsKeepsOnlyRealEntries) {
  const TBytes short_reply = Hex("08 1E 02 00 0A  1F 3F 01 00 00  09 00 03 00 00  0A 00 00 00 05  17 3B 04 20 05  01");
  const TBytes long_reply = Hex("00 00 77 88 00 00 77 92 02  00 00 00 05");
  FakePeer peer({Connection_Script{Reply(Id_Reply(929)), Reply(Reply_Frame(0, short_reply)), Reply(Id_Reply(930)),
                                   Reply(Reply_Frame(0, long_reply))}});
  TRings rings;
  rings.Add();
  ASSERT_TRUE(lib.Read_Rings("127.0.0.1", peer.Port(), 1, 2, rings));
  ASSERT_EQ(rings.Count(), 2);
  EXPECT_EQ(rings[0]->StartTimeToSeconds(), 8 * 3600 + 30 * 60);
  EXPECT_EQ(rings[0]->FinishTimeToSeconds(), 8 * 3600 + 30 * 60 + 10);
  EXPECT_EQ(rings[0]->RelayNum, 2u);
  EXPECT_EQ(rings[1]->FinishTimeToSeconds() - rings[1]->StartTimeToSeconds(), 0x0005)
      << "duration keeps its low 13 bits (0x2005)";
  EXPECT_EQ(iZaman::DecodeDateTime(rings[0]->StartTime).Year, 1) << "device times carry 1 January 0001";
  // The request payload carries only the day.
  EXPECT_EQ(Payload(peer.Received()[1]), Hex("02"));

  // This call reads identity 930, so the long layout applies: one 9-byte record, with four
  // trailing bytes ignored.
  ASSERT_TRUE(lib.Read_Rings("127.0.0.1", peer.Port(), 1, 2, rings));
  ASSERT_EQ(rings.Count(), 1) << "a trailing part record is ignored";
  EXPECT_EQ(rings[0]->FinishTimeToSeconds(), 30610);
}

TEST_F(DeviceLib, ClockAndRelaySettingPayloads) {
  // Eight replies serve two clock writes, four durations and two names. Trigger_Relay takes none,
  // and both relay-status calls are refused before sending, which leaves 11 frames.
  FakePeer peer({Replies(8, Reply_Frame(0, {}))});
  const TDateTime sunday = iZaman::EncodeDateTime({2026, 4, 5, 10, 11, 12, 0});
  EXPECT_TRUE(lib.Write_Date("127.0.0.1", peer.Port(), 1, sunday));
  EXPECT_TRUE(lib.Write_Time("127.0.0.1", peer.Port(), 1, sunday));
  for (double d : {30.0, -1.0, 2.25, 2.35}) EXPECT_TRUE(lib.Write_Default_Relay_Duration("127.0.0.1", peer.Port(), 1, d));
  // The 37-character name is cut to 30; " Çan " is trimmed and then padded with spaces.
  EXPECT_TRUE(lib.Write_Device_Name("127.0.0.1", peer.Port(), 1, std::string(35, 'x') + "yz"));
  EXPECT_TRUE(lib.Write_Device_Name("127.0.0.1", peer.Port(), 1, " Çan "));
  EXPECT_TRUE(lib.Trigger_Relay("127.0.0.1", peer.Port(), 1, 1, true, 65535));
  EXPECT_TRUE(lib.Trigger_Relay("127.0.0.1", peer.Port(), 1, 0, false, 0));
  EXPECT_TRUE(lib.Trigger_Relay("127.0.0.1", peer.Port(), 1, 16, true, 5));
  bool status = true;
  EXPECT_FALSE(lib.Write_Relay_Using_Status("127.0.0.1", peer.Port(), 1, 3, true)) << "relays 1 and 2 only";
  EXPECT_FALSE(lib.Read_Relay_Using_Status("127.0.0.1", peer.Port(), 1, 0, status));

  // Trigger_Relay returns without waiting, so its frames may reach the peer after the call; this
  // polls for about a second.
  for (int i = 0; i < 200 && peer.Received().size() < 11; ++i) clock::Sleep_Ms(5);
  const auto got = peer.Received();
  ASSERT_EQ(got.size(), 11u);
  // Sunday 2026-04-05 goes out as 05 04 1A with weekday 00. The durations are 250, 0, 22 and 24
  // tenths, and relay 16 goes out as 0F.
  struct Expect { uint8_t cmd; TBytes payload; } expected[] = {
      {0x3C, Hex("05 04 1A 00")}, {0x3E, Hex("0A 0B 0C")}, {0x48, Hex("FA")}, {0x48, Hex("00")},
      {0x48, Hex("16")},          {0x48, Hex("18")},       {0x54, TBytes(30, 'x')},
      {0x54, iBytes::FromString("Çan" + std::string(27, ' '))},
      {0x24, Hex("00 01 FF FF")}, {0x24, Hex("00 00 00 00")}, {0x24, Hex("0F 01 00 05")},
  };
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(Command(got[i]), expected[i].cmd) << i;
    EXPECT_EQ(Payload(got[i]), expected[i].payload) << i;
  }
}

TEST_F(DeviceLib, TriggerRelayDoesNotWaitForAReply) {
  FakePeer peer({Connection_Script{test::Silent()}});
  // With a silent peer and a 60 s timeout, a Trigger_Relay that waited for a reply would stall and
  // fail instead of returning true.
  TADeviceLib::SetTimeOut(60000);
  EXPECT_TRUE(lib.Trigger_Relay("127.0.0.1", peer.Port(), 1, 3, true, 65535));
}

// The first reply holds only id and version (8 bytes), so later fields become 0, including the
// Log_Size of 99 set beforehand. The second holds seven four-byte fields, with Log_Size 6 and
// model 2 (dmCredit). The third comes with code 3 and fails.
TEST_F(DeviceLib, ReadDeviceIdTakesTheFieldsThePayloadReaches) {
  TBytes eight = iBytes::Sayisal_Veri(7, 4);
  iBytes::AddBytes(eight, iBytes::Sayisal_Veri(930, 4));
  TBytes full;
  for (uint32_t v : {1u, 2u, 3u, 4u, 5u, 6u, 2u}) iBytes::AddBytes(full, iBytes::Sayisal_Veri(v, 4));
  FakePeer peer({Connection_Script{Reply(Reply_Frame(0, eight)), Reply(Reply_Frame(0, full)),
                                   Reply(Reply_Frame(3, full))}});
  TReadDeviceIdRec rec;
  rec.Log_Size = 99;
  EXPECT_TRUE(lib.Read_Device_Id("127.0.0.1", peer.Port(), 1, rec));
  EXPECT_EQ(rec.Device_Id, 7u);
  EXPECT_EQ(rec.Device_Version, 930u);
  EXPECT_EQ(rec.Adding_User_Count, 0u);
  EXPECT_EQ(rec.Log_Size, 0u);
  EXPECT_TRUE(lib.Read_Device_Id("127.0.0.1", peer.Port(), 1, rec));
  EXPECT_EQ(rec.Log_Size, 6u);
  EXPECT_EQ(rec.Device_Model, devicelib::dmCredit);
  EXPECT_FALSE(lib.Read_Device_Id("127.0.0.1", peer.Port(), 1, rec));
  EXPECT_EQ(rec.Device_Version, 0u) << "cleared before anything else";
}

TEST_F(DeviceLib, AnIdentityWithoutItsVersionIsAnUnusableReplyNotVersionZero) {
  // Every command that picks a layout by the version reads this first: a reply too short
  // to hold one must not pass for the oldest firmware.
  for (const char* payload : {"", "00 00 07", "00 00 00 07", "00 00 00 07 00 03 A2"}) {
    SCOPED_TRACE(payload);
    FakePeer peer({Connection_Script{Reply(Reply_Frame(0, Hex(payload)))}});
    TReadDeviceIdRec rec;
    EXPECT_FALSE(lib.Read_Device_Id("127.0.0.1", peer.Port(), 1, rec));
    // Payloads of 0, 3, 4 and 7 bytes are all below the 8 that id and version need.
    EXPECT_EQ(lib.Result(), (TYanit_Sonucu{rcBadReply, TSonuc_Kaynagi::Program, cmdReadDeviceId}));
    EXPECT_EQ(rec.Device_Version, 0u);
  }
}

// Each item is a length byte followed by that many bytes. The first reply ends after nine items,
// so the card and relay items read as empty, and FRole_1, set true beforehand, is reset.
TEST_F(DeviceLib, ReadDeviceInfoFillsTheItemsThatArrived) {
  auto item = [](const TBytes& b) {
    TBytes out{uint8_t(b.size())};
    iBytes::AddBytes(out, b);
    return out;
  };
  TBytes reply;
  for (const TBytes& b : {iBytes::FromString(" Zil\0x"), iBytes::FromString("Pano"), iBytes::FromString("1.0"),
                          iBytes::FromString("SN9"), iBytes::Sayisal_Veri(115200, 4), Hex("02"), Hex("01"), Hex("03"),
                          Hex("04 D2")})
    iBytes::AddBytes(reply, item(b));
  TBytes cards = reply;
  iBytes::AddBytes(cards, item(Hex("FF FF FF FF FF FF FF FF")));
  iBytes::AddBytes(cards, item(Hex("00 00 00 00 00 00 30 39")));
  iBytes::AddBytes(cards, Hex("05 01"));  // relay 1 item promising 5 bytes, one there
  FakePeer peer({Connection_Script{Reply(Reply_Frame(0, reply)), Reply(Reply_Frame(0, cards))}});

  TFindDeviceInfo info;
  info.FRole_1 = true;
  ASSERT_TRUE(lib.Read_Device_Info("127.0.0.1", peer.Port(), 1, 1001, &info));
  EXPECT_EQ(info.FKaynak, "127.0.0.1");
  EXPECT_EQ(info.FPort_No, peer.Port());
  EXPECT_EQ(info.FTerminal_Adi, "Zil") << "cut at the zero byte, trimmed";
  EXPECT_EQ(info.FTerminal_Tipi, "Pano");
  EXPECT_EQ(info.FTerminal_Seri_No, "SN9");
  EXPECT_EQ(info.FBaudrate, 115200u);
  EXPECT_EQ(info.FCalisma_Modu, awmOnline);
  EXPECT_TRUE(info.FSinyal);
  EXPECT_EQ(info.FMenuye_Giris_Sekli, amimCardAndPassword);
  EXPECT_EQ(info.FSifre, 1234u);
  EXPECT_EQ(info.FTanitim_Karti, 0u);
  EXPECT_FALSE(info.FRole_1) << "items past the end read as empty";
  // The request carries the 1001 passed in, as four big-endian bytes.
  EXPECT_EQ(Payload(peer.Received()[0]), Hex("00 00 03 E9"));

  TFindDeviceInfo more;
  // The second reply adds two card items and a relay item declaring 5 bytes of which only one is
  // present; it still reads as set.
  ASSERT_TRUE(lib.Read_Device_Info("127.0.0.1", peer.Port(), 1, 1001, &more));
  EXPECT_EQ(more.FTanitim_Karti, 0u) << "eight FF bytes are stored as 0";
  EXPECT_EQ(more.FSilme_Karti, 12345u);
  EXPECT_TRUE(more.FRole_1);
}

TEST_F(DeviceLib, ClockRepliesThatAreNoDateFailWithTheirOwnCode) {
  FakePeer peer({Connection_Script{Reply(Reply_Frame(0, Hex("05 00 1A 00"))), Reply(Reply_Frame(0, Hex("18 00 00"))),
                                   Reply(Reply_Frame(0, Hex("1F 0C 19 03"))), Reply(Reply_Frame(0, Hex("17 3B 3B")))}});
  TDateTime value = 1;
  for (bool date : {true, false}) {
    SCOPED_TRACE(date ? "date" : "time");
    EXPECT_FALSE(date ? lib.Read_Date("127.0.0.1", peer.Port(), 1, value)
                      : lib.Read_Time("127.0.0.1", peer.Port(), 1, value));
    // Month 0 and hour 24 fail with rcInvalidDateTime from the program, and the result names
    // command 0x3D for the date or 0x3F for the time.
    EXPECT_EQ(lib.Result(), (TYanit_Sonucu{rcInvalidDateTime, TSonuc_Kaynagi::Program, uint8_t(date ? 0x3D : 0x3F)}));
  }
  ASSERT_TRUE(lib.Read_Date("127.0.0.1", peer.Port(), 1, value));
  EXPECT_EQ(value, iZaman::EncodeDateTime({2025, 12, 31}));
  ASSERT_TRUE(lib.Read_Time("127.0.0.1", peer.Port(), 1, value));
  // 23:59:59 is 86399 seconds.
  EXPECT_EQ(iZaman::TimeToSecond(value), 86399);
}

TEST_F(DeviceLib, TriggerWindowsNeedTheExactSizeOfTheLayout) {
  TBytes old_layout(28, 0);
  old_layout[0] = 7;   // Monday 07:15 - 08:45
  old_layout[1] = 15;
  old_layout[2] = 8;
  old_layout[3] = 45;
  // Version 999 selects the old 28-byte layout. A 27-byte reply is refused and an exact 28 is
  // accepted.
  FakePeer peer({Connection_Script{Reply(Id_Reply(999)), Reply(Reply_Frame(0, TBytes(27, 0))), Reply(Id_Reply(999)),
                                   Reply(Reply_Frame(0, old_layout)), Reply(Id_Reply(999)), Reply(Reply_Frame(0, {}))}});
  TTriggerTimes t;
  EXPECT_FALSE(lib.Read_Relay_Trigger_Times("127.0.0.1", peer.Port(), 1, t));
  ASSERT_TRUE(lib.Read_Relay_Trigger_Times("127.0.0.1", peer.Port(), 1, t));
  EXPECT_EQ(t.Item(Monday, 1)->Start(), 7 * 60 + 15);
  EXPECT_EQ(t.Item(Monday, 1)->Stop(), 8 * 60 + 45);
  // Day index 7 lies past Sunday, so Item returns nullptr.
  EXPECT_EQ(t.Item(7, 1), nullptr);
  EXPECT_TRUE(lib.Write_Relay_Trigger_Times("127.0.0.1", peer.Port(), 1, t));
  // The frames go identity, read, identity, read, identity, write, so index 5 is the write.
  EXPECT_EQ(Payload(peer.Received()[5]), old_layout) << "the old layout goes back as it came";
}

TEST_F(DeviceLib, DeviceControlPingsOnlyWithAPositiveTimeoutAndNeverANameItCannotPing) {
  FakePeer peer({Replies(2, Reply_Frame(0, {}))});
  // Timeouts of -1 and 0 skip the ping and just send command 0x33. A host name with a positive
  // timeout fails before anything is sent.
  EXPECT_TRUE(lib.Device_Control("127.0.0.1", peer.Port(), 1, -1));
  EXPECT_TRUE(lib.Device_Control("127.0.0.1", peer.Port(), 1, 0));
  EXPECT_FALSE(lib.Device_Control("localhost", peer.Port(), 1, 500)) << "a name cannot be pinged";
  EXPECT_EQ(peer.Received().size(), 2u);
  EXPECT_EQ(Command(peer.Received()[0]), 0x33);
}

TEST_F(DeviceLib, ABusyLibraryRefusesASecondCommandAndSendsNothing) {
  // The reply is held for 300 ms while the library pumps messages. On the sixth pump call, four
  // commands are tried and all are refused as busy, so only the first frame reaches the peer.
  FakePeer peer({Connection_Script{Reply(Reply_Frame(0, {}), 300)}});
  int refused = 0, tried = 0;
  hooks::Set_Message_Pump([&] {
    if (tried++ == 5) {
      TReadDeviceIdRec rec;
      TRings rings;
      refused += !lib.Device_Control("127.0.0.1", peer.Port(), 1, -1);
      refused += !lib.Read_Device_Id("127.0.0.1", peer.Port(), 1, rec);
      refused += !lib.Write_Rings("127.0.0.1", peer.Port(), 1, 1, rings);
      refused += !lib.Trigger_Relay("127.0.0.1", peer.Port(), 1, 1, true, 1);
    }
  });
  EXPECT_TRUE(lib.Device_Control("127.0.0.1", peer.Port(), 1, -1));
  EXPECT_EQ(refused, 4);
  EXPECT_EQ(peer.Received().size(), 1u);
  EXPECT_FALSE(lib.IsBusy());
}

// A silent peer and a 30 s timeout keep the command waiting until Stop_Process, on the fifth pump
// round, ends the wait and replaces the channel object.
TEST_F(DeviceLib, StopProcessEndsARunningWaitAndRenewsTheChannel) {
  FakePeer peer({Connection_Script{test::Silent()}});
  TADeviceLib::SetTimeOut(30000);
  TAHaberlesme* before = &lib.Haberlesme();
  int rounds = 0;
  hooks::Set_Message_Pump([&] {
    if (++rounds == 5) lib.Stop_Process("", 0, 0);
  });
  EXPECT_FALSE(lib.Device_Control("127.0.0.1", peer.Port(), 1, -1));
  // The pump is cleared so the StopProcess check below runs without it.
  hooks::Set_Message_Pump({});
  EXPECT_NE(&lib.Haberlesme(), before);
  EXPECT_EQ(peer.Received().size(), 1u) << "an empty source sends no stop command";
  EXPECT_TRUE(lib.StopProcess(false)) << "nothing waiting: nothing to do";
}

TEST(DeviceLibText, LcdPayloadAndVersion) {
  // The payload ends with the text bytes of "Hi" (48 69).
  EXPECT_EQ(TADeviceLib::LCD_Payload(0x102, 3, iBytes::FromString("Hi"), 0, 1, 5), Hex("00 02 02 03 00 01 05 48 69"));
  EXPECT_FALSE(TADeviceLib().LibVersion().empty());
}

// TRing::TimeToSecond must match iZaman for edge values: negative dates, 0.4 and 0.6 ms before
// midnight where rounding decides the second, huge values and NaN.
TEST(Ring, TimeOfDayAgreesWithTheCalendarDecoding) {
  const double one_ms = 1.0 / 86400000;
  const TDateTime cases[] = {
      0.0,  0.5, 36526.75, 36526.0 + 30610.0 / 86400, 1.0 - 0.4 * one_ms, 1.0 - 0.6 * one_ms, -1.25,
      -693593.5, 2958465.999, 1e300, -1e300, std::nan(""), TRing::SecondToTime(86399), TRing::SecondToTime(1),
  };
  for (const TDateTime t : cases) EXPECT_EQ(TRing::TimeToSecond(t), iZaman::TimeToSecond(t)) << t;
  const TDateTime before = iZaman::Now();
  // A default ring takes the current time as its start and is empty.
  const TRing ring;
  EXPECT_GE(ring.StartTime, before - one_ms);
  EXPECT_LE(ring.StartTime, iZaman::Now() + one_ms);
  EXPECT_EQ(ring.FinishTime, ring.StartTime) << "a new ring is empty";
}

// Minute setters and time setters update each other: 90 reads back as 01:30, and 13:05 as 785.
TEST(TriggerTimesItem, MinutesAndTimesStayInStep) {
  TTriggerTimesItem w;
  w.SetStart(90);
  EXPECT_EQ(iZaman::TimeToMin(w.StartTime()), 90);
  w.SetStopTime(iZaman::EncodeDateTime({1, 1, 1, 13, 5, 0, 0}));
  EXPECT_EQ(w.Stop(), 13 * 60 + 5);
}

}  // namespace
}  // namespace belora

namespace belora {
namespace {

// Each command's shortest reply in the table equals the record size its decoder needs (28 is the
// old trigger-window layout), and its longest is at least that.
TEST(CommandTable, ShortestRepliesAreWhatTheDecodersNeed) {
  const struct {
    uint8_t cmd;
    size_t size;
  } cases[] = {
      {cmdReadTimeZoneCode, TAccessLib::TTimeZoneCode::kRecordSize},
      {cmdReadHoliday, TAccessLib::THoliday::kRecordSize},
      {cmdReadTimeZone, TAccessLib::TTimeZone::kRecordSize},
      {cmdReadAccessGroup, TAccessLib::TAccessGroup::kRecordSize},
      {cmdReadSensorSettings, 8},
      {cmdReadTriggerTimes, 28},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.cmd));
    EXPECT_EQ(Komut_Bilgisi(c.cmd).En_Kisa, c.size);
    EXPECT_GE(Komut_Bilgisi(c.cmd).En_Uzun, c.size);
  }
}

}  // namespace
}  // namespace belora
