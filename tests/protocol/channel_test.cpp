/*
 * Exercises the TAHaberlesme request/reply exchange against a scripted FakePeer over loopback TCP,
 * along with its static helpers that pick serial or TCP from a name and map baud rates to table
 * indices. Each fixture test owns one fresh channel `ch`. SetUp and TearDown set and restore the
 * process-wide command time-out and message pump hook, so nothing leaks into later tests. After
 * each Gonder the tests read the result through Yanit_Komutu, Sonuc and Yanit_Kaynagi. The peer's
 * connection count shows whether a second round (reconnect and resend) took place. Stop tests set
 * ch.Dur from the pump hook or from another thread while the wait runs.
 */
#include "protocol/channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/hooks.h"
#include "platform/socket_address.h"
#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>
#endif
#include "tests/protocol/fake_peer.h"
#include "tests/test_util.h"

namespace belora {
namespace {

using test::FakePeer;
using test::Hex;
using test::Reply_Frame;
using test::Step;

// Shared by Request() and Send(), so the frame the peer receives can be compared byte for byte
// with Request().
const TBytes kPayload = Hex("01 02");

// Builds the exact frame Gonder should put on the wire, using the same leading argument 1 that
// Send passes.
TBytes Request(int cmd = 51, const TBytes& payload = kPayload) {
  TBytes f;
  TKomutCercevesi::Paket_Hazirla(f, 1, cmd, payload);
  return f;
}

class Channel : public ::testing::Test {
 protected:
  // The setting is process-wide; TearDown restores 5000, and a test that needs a longer value
  // raises it itself.
  void SetUp() override { Set_Komut_Zaman_Asimi(2000); }
  // Both hooks are global state; clearing them here keeps a pump set by one test from firing in
  // the next.
  void TearDown() override {
    hooks::Set_Message_Pump({});
    Set_Komut_Zaman_Asimi(5000);
  }
  bool Send(uint16_t port, int timeout = 1000, const std::string& host = "127.0.0.1") {
    return ch.Gonder(host, port, 1, 51, kPayload, timeout, true);
  }
  TAHaberlesme ch;
};

TEST(ChannelMedium, ChoosesSerialOrTcpByName) {
  struct Case { const char* source; bool serial; } cases[] = {
      {"COM3", true}, {"com3", true}, {"/dev/ttyUSB0", true}, {"/dev/pts/4", true},
      {"COM1", true}, {"COM12", true}, {"Com7", true}, {R"(\\.\COM12)", true}, {R"(\\.\com3)", true},
      {"192.168.1.20", false}, {"mail.com", false}, {"COMPANY.LOCAL", false}, {"controller", false},
      {"telecom-zil", false}, {"compaq", false}, {"COM", false}, {"COM3x", false}, {"COM 3", false},
      {"xCOM3", false}, {"zil.com3", false}, {R"(\\.\)", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(TAHaberlesme::COM_Port_mu(c.source), c.serial) << c.source;
}

TEST(ChannelMedium, BaudRatesOutsideTheTableBecome115200) {
  // To_Baudrate returns a table index. Any value not exactly in the table, such as 115201 or 0,
  // gets index 12. From_Baudrate_Index likewise turns an index out of range (99) into 115200.
  struct Case { int baud, index; } cases[] = {{110, 0}, {9600, 6}, {14400, 7}, {256000, 14}, {115201, 12}, {0, 12}};
  for (const auto& c : cases) EXPECT_EQ(TAHaberlesme::To_Baudrate(c.baud), c.index) << c.baud;
  EXPECT_EQ(TComPort::From_Baudrate_Index(99), 115200);
  EXPECT_EQ(TComPort::From_Baudrate_Index(7), 14400);
}

TEST_F(Channel, CompleteReplySucceedsWithItsData) {
  FakePeer peer({test::Connection_Script{test::Reply(Reply_Frame(0, Hex("AA BB CC")))}});
  EXPECT_TRUE(Send(peer.Port()));
  EXPECT_EQ(ch.Yanit_Komutu(), 0);
  EXPECT_EQ(ch.Yanit_Verisi(), Hex("AA BB CC"));
  // Exactly one frame reached the peer, and it equals Request(), so Gonder framed command 51 and
  // kPayload the way Paket_Hazirla does.
  ASSERT_EQ(peer.Received().size(), 1u);
  EXPECT_EQ(peer.Received()[0], Request());
  EXPECT_FALSE(ch.Mesgul);
}

TEST_F(Channel, DeviceCodeIsPassedOnAndPayloadKeptOnlyWhenAsked) {
  // Both replies travel on one connection. A nonzero device code (11) still makes Gonder return
  // true, and the second call's false argument leaves Yanit_Verisi empty although that reply
  // carried 02.
  FakePeer peer({test::Connection_Script{test::Reply(Reply_Frame(11, Hex("01"))), test::Reply(Reply_Frame(0, Hex("02")))}});
  EXPECT_TRUE(Send(peer.Port()));
  EXPECT_EQ(ch.Yanit_Komutu(), 11);
  EXPECT_TRUE(ch.Gonder("127.0.0.1", peer.Port(), 1, 51, kPayload, 1000, false));
  EXPECT_EQ(ch.Yanit_Komutu(), 0);
  EXPECT_TRUE(ch.Yanit_Verisi().empty());
}

TEST_F(Channel, RefusedConnectFailsWithCode5) {
  uint16_t port;
  {
    // The listener binds port 0 to get a free port and is destroyed at the closing brace, so
    // nothing listens there and the connect is refused.
    TTcpListener closed;
    closed.Listen("127.0.0.1", 0);
    port = closed.Port();
  }
  EXPECT_FALSE(Send(port));
  EXPECT_EQ(ch.Yanit_Komutu(), 5);
  EXPECT_FALSE(ch.Network().Connected());
}

TEST_F(Channel, SilentDeviceTimesOutWithCode3AndNoSecondRound) {
  FakePeer peer({test::Connection_Script{test::Silent()}});
  // With a 300 ms reply time, the single connection and single received request prove that a
  // time-out (code 3) brings no reconnect and resend.
  EXPECT_FALSE(Send(peer.Port(), 300));
  EXPECT_EQ(ch.Yanit_Komutu(), 3);
  EXPECT_EQ(peer.Connections(), 1);
  EXPECT_EQ(peer.Received().size(), 1u);
}

TEST_F(Channel, TrickledReplyIsReadBecauseEveryByteRestartsTheTimeout) {
  // 14 bytes, one every 200 ms: 2.6 s in all against a 1 s idle time-out.
  FakePeer peer({test::Connection_Script{test::Reply(Reply_Frame(0, Hex("12 34")), 0, 200)}});
  // Each byte arrives well inside the 1000 ms idle time-out, so the wait keeps going although the
  // whole reply takes longer than that.
  EXPECT_TRUE(Send(peer.Port(), 1000));
  EXPECT_EQ(ch.Yanit_Komutu(), 0);
  EXPECT_EQ(ch.Yanit_Verisi(), Hex("12 34"));
}

TEST_F(Channel, WrongChecksumIsACompletedExchangeWithCode6) {
  TBytes bad = Reply_Frame(0, Hex("12 34"));
  // Flipping the lowest bit of the last byte breaks the checksum. Gonder still returns true, since
  // the exchange completed, but it reports code 6 and keeps no data.
  bad.back() ^= 0x01;
  FakePeer peer({test::Connection_Script{test::Reply(bad)}});
  EXPECT_TRUE(Send(peer.Port()));
  EXPECT_EQ(ch.Yanit_Komutu(), 6);
  EXPECT_TRUE(ch.Yanit_Verisi().empty());
}

TEST_F(Channel, PartialReplyOfTwelveBytesOrMoreEndsAsChecksumError) {
  TBytes partial = Reply_Frame(0, Hex("01 02 03 04 05"));
  // Keeps 13 bytes of the frame and drops the rest. The 300 ms wait expires, yet the result is 6
  // rather than 3 because at least 12 bytes arrived.
  partial.resize(13);
  FakePeer peer({test::Connection_Script{test::Reply(partial)}});
  EXPECT_FALSE(Send(peer.Port(), 300));
  EXPECT_EQ(ch.Yanit_Komutu(), 6);
}

TEST_F(Channel, EndlessNoiseEndsTheWaitInsteadOfHoldingItOpen) {
  // Every byte restarts the idle time-out, so only the size cap can end this wait early.
  FakePeer peer({test::Connection_Script{test::Reply(TBytes(2 << 20, 0x05))}});
  // 2 << 20 is 2 MiB of 0x05 against a 60 s reply time. A prompt false with code 6 on a single
  // connection shows that the size cap, not the clock, ended the wait.
  EXPECT_FALSE(Send(peer.Port(), 60000));
  EXPECT_EQ(ch.Yanit_Komutu(), 6);
  EXPECT_EQ(peer.Connections(), 1);
}

TEST_F(Channel, ConnectionDroppedMidWaitGetsOneMoreRound) {
  // The first connection closes after 50 ms and the second answers. Two connections carrying two
  // identical requests show that a drop mid-wait leads to one resend.
  FakePeer peer({test::Connection_Script{test::Close(50)}, test::Connection_Script{test::Reply(Reply_Frame(0, Hex("77")))}});
  EXPECT_TRUE(Send(peer.Port(), 2000));
  EXPECT_EQ(ch.Yanit_Komutu(), 0);
  EXPECT_EQ(peer.Connections(), 2);
  EXPECT_EQ(peer.Received(), (std::vector<TBytes>{Request(), Request()}));
}

TEST_F(Channel, ConnectionDroppedInBothRoundsFailsWithCode8) {
  // The connection drops in both rounds; after the second drop the exchange fails with code 8 and
  // makes no third attempt.
  FakePeer peer({test::Connection_Script{test::Close(20)}});
  EXPECT_FALSE(Send(peer.Port(), 2000));
  EXPECT_EQ(ch.Yanit_Komutu(), 8);
  EXPECT_EQ(peer.Connections(), 2);
}

TEST_F(Channel, ZeroReplyTimeSucceedsAtOnceAndKeepsThePreviousResult) {
  FakePeer peer({test::Connection_Script{test::Reply(Reply_Frame(0, Hex("AB"))), test::Silent()}});
  ASSERT_TRUE(Send(peer.Port()));
  // A reply time of 0 makes Gonder return true without reading. The silent second script is never
  // awaited, and the AB result of the first exchange stays in place.
  EXPECT_TRUE(ch.Gonder("127.0.0.1", peer.Port(), 1, 60, {}, 0, true));
  EXPECT_EQ(ch.Yanit_Komutu(), 0);
  EXPECT_EQ(ch.Yanit_Verisi(), Hex("AB"));
}

TEST_F(Channel, StopRequestEndsTheWaitWithFalse) {
  FakePeer peer({test::Connection_Script{test::Silent()}});
  int rounds = 0;
  // The pump runs on each round of the wait. On its 10th call it sets Dur, which ends the silent
  // wait with code 8, clears Dur and Dongu_Icinde, and skips the second round.
  hooks::Set_Message_Pump([&] {
    if (++rounds == 10) ch.Dur = true;
  });
  EXPECT_FALSE(Send(peer.Port(), 60000));
  EXPECT_EQ(ch.Yanit_Komutu(), 8);
  EXPECT_FALSE(ch.Dur) << "the wait clears the stop request";
  EXPECT_FALSE(ch.Dongu_Icinde);
  EXPECT_EQ(peer.Connections(), 1) << "a stopped wait gets no second round";
}

#ifndef _WIN32
// A listener whose accept queue is full drops further handshakes, so a connect to it waits.
class TFullListener {
 public:
  // A backlog of 0 plus one filler connection that is never accepted fills the accept queue, so
  // later connects stay in the handshake. If any setup step fails, port_ stays or becomes 0, and
  // the test asserts it is nonzero.
  TFullListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = net::Make_Address(INADDR_LOOPBACK, 0);
    socklen_t len = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 0) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Without the filler the queue would not be full, so a failed connect marks the listener
    // unusable.
    if (::connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) port_ = 0;
  }
  ~TFullListener() {
    ::close(filler_);
    ::close(fd_);
  }
  uint16_t Port() const { return port_; }

 private:
  int fd_ = -1, filler_ = -1;
  uint16_t port_ = 0;
};

TEST_F(Channel, AStopWhileWaitingForTheConnectionEndsItWithoutASecondRound) {
  TFullListener full;
  ASSERT_NE(full.Port(), 0);
  // Raises the process-wide time-out so that only the stop request can end the hanging connect;
  // TearDown restores it.
  Set_Komut_Zaman_Asimi(60000);
  int rounds = 0, after_stop = 0;
  hooks::Set_Message_Pump([&] {
    // Counts pump calls made after the stop was set. At most one may happen, so the connect must
    // notice Dur at its next look.
    if (ch.Dur) ++after_stop;
    if (++rounds == 10) ch.Dur = true;
  });
  EXPECT_FALSE(Send(full.Port(), 60000));
  // The stopped connect reports rcSendFailed from the program side for command 51.
  EXPECT_EQ(ch.Sonuc(), (TYanit_Sonucu{rcSendFailed, TSonuc_Kaynagi::Program, 51}));
  EXPECT_FALSE(ch.Dur) << "the exchange clears the stop request";
  EXPECT_LE(after_stop, 1) << "the connect ended at the first look after the stop";
  // The next exchange is not cut short by the stop that ended this one.
  FakePeer peer({test::Connection_Script{test::Reply(Reply_Frame(0, Hex("AA")))}});
  // Without the hook the next Send runs with no stop pending, showing that Dur was cleared and is
  // not carried over.
  hooks::Set_Message_Pump({});
  EXPECT_TRUE(Send(peer.Port()));
}
#endif

TEST_F(Channel, StopAcknowledgeWaitEndsOnTheStoppedText) {
  // Noise before the start code is dropped; the text is found inside what follows.
  const std::string text = "stopped_PROCESS";
  TBytes ack = Hex("AA BB");
  const TBytes frame = Reply_Frame(0, TBytes(text.begin(), text.end()));
  // Drops the frame's last byte so the checksum never arrives; the wait has to succeed on the text
  // alone.
  ack.insert(ack.end(), frame.begin(), frame.end() - 1);  // the checksum never comes
  FakePeer peer({test::Connection_Script{test::Reply(ack)}});
  // Ends with true once the text is seen inside the incomplete frame after the leading noise, and,
  // unlike Gonder, leaves Dur set.
  EXPECT_TRUE(ch.Gonder_For_Stop_Process("127.0.0.1", peer.Port(), 1, 0x99, {}, 2000, true));
  EXPECT_TRUE(ch.Dur) << "the stop-acknowledge wait leaves the stop request set";
}

TEST_F(Channel, LateReplyToATimedOutRequestIsNotTakenForTheNextOne) {
  // The first connection answers AA only after a delay, and the second answers BB.
  FakePeer peer({test::Connection_Script{test::Reply(Reply_Frame(0, Hex("AA")), 400)},
                 test::Connection_Script{test::Reply(Reply_Frame(0, Hex("BB")))}});
  // Times out after 150 ms, before AA is sent. The second Send then gets BB on a new connection
  // (two in all), so the late AA is never read as its answer.
  EXPECT_FALSE(Send(peer.Port(), 150));
  EXPECT_TRUE(Send(peer.Port(), 1000));
  EXPECT_EQ(ch.Yanit_Verisi(), Hex("BB"));
  EXPECT_EQ(peer.Connections(), 2);
}

TEST_F(Channel, UnaskedReplyToACommandSentWithoutWaitingIsDropped) {
  FakePeer peer({test::Connection_Script{test::Reply(Reply_Frame(0, Hex("AA"))), test::Reply(Reply_Frame(0, Hex("BB")))}});
  // Reply time 0 returns at once; the peer still answers AA, which lands in the channel's socket
  // unread.
  ASSERT_TRUE(ch.Gonder("127.0.0.1", peer.Port(), 1, 60, {}, 0, true));
  // Polls up to 200 times, 5 ms apart, until the peer has received the first request.
  for (int i = 0; i < 200 && peer.Received().size() < 1; ++i) clock::Sleep_Ms(5);
  clock::Sleep_Ms(100);  // the answer is in the socket before the next command goes out
  EXPECT_TRUE(Send(peer.Port(), 1000));
  EXPECT_EQ(ch.Yanit_Verisi(), Hex("BB"));
  // A single connection shows the stale AA was dropped on the same socket before the second
  // request, not avoided by reconnecting.
  EXPECT_EQ(peer.Connections(), 1);
}

TEST_F(Channel, StaleBytesOfAnySizeAreDroppedBeforeTheNextCommand) {
  // Past one read slice, but within what the socket holds before the next command goes out.
  for (size_t size : {size_t(1), size_t(65536)}) {
    TBytes late(size, 0x5A);
    const TBytes frame = Reply_Frame(0, Hex("AA"));
    late.insert(late.end(), frame.begin(), frame.end());
    FakePeer peer({test::Connection_Script{test::Reply(late), test::Reply(Reply_Frame(0, Hex("BB")))}});
    TAHaberlesme fresh;
    ASSERT_TRUE(fresh.Gonder("127.0.0.1", peer.Port(), 1, 60, {}, 0, true));
    for (int i = 0; i < 200 && peer.Received().size() < 1; ++i) clock::Sleep_Ms(5);
    clock::Sleep_Ms(100);  // all of it is in the socket before the next command goes out
    EXPECT_TRUE(fresh.Gonder("127.0.0.1", peer.Port(), 1, 51, kPayload, 1000, true)) << size;
    EXPECT_EQ(fresh.Yanit_Verisi(), Hex("BB")) << size;
  }
}

TEST_F(Channel, AnImpossibleHeaderBeforeTheReplyIsSkipped) {
  const TBytes reply = Reply_Frame(0, Hex("5A"));
  // Each header begins with the start code but cannot lead to a usable frame, ranging from a whole
  // header down to the bare start code. The reader must skip it and still find the 5A reply behind
  // it.
  for (const char* header : {"05 13 00 00 00 00 00 00 00 01 00 25", "05 13 00 00 00 05", "05 13 FF FF FF FF", "05 13"}) {
    TBytes data = Hex(header);
    data.insert(data.end(), reply.begin(), reply.end());
    FakePeer peer({test::Connection_Script{test::Reply(data)}});
    TAHaberlesme fresh;
    EXPECT_TRUE(fresh.Gonder("127.0.0.1", peer.Port(), 1, 51, kPayload, 1000, true)) << header;
    EXPECT_EQ(fresh.Yanit_Komutu(), 0) << header;
    EXPECT_EQ(fresh.Yanit_Verisi(), Hex("5A")) << header;
  }
}

TEST_F(Channel, AReplyTrickledJustInsideTheIdleTimeoutEndsWithinTheTotalBound) {
  // One byte every 250 ms against a 400 ms idle time-out, announcing 1000 bytes: without
  // a bound on the whole reply this wait would last over four minutes.
  TBytes header = Hex("05 13 00 00 03 E8 00 00 00 01 00");
  // Pads the header to 1000 bytes in all; at 250 ms per byte that is over four minutes of trickle.
  header.resize(1000, 0x00);
  FakePeer peer({test::Connection_Script{test::Reply(header, 0, 250)}});
  const auto t0 = std::chrono::steady_clock::now();
  // Reading logs: a reply with no bound of its own below what any frame can hold.
  EXPECT_FALSE(ch.Gonder("127.0.0.1", peer.Port(), 1, cmdReadLogs, kPayload, 400, true));
  const auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_EQ(ch.Yanit_Komutu(), 3) << "ended as a time-out";
  EXPECT_EQ(peer.Connections(), 1) << "and like one, without a second round";
  EXPECT_LT(waited, std::chrono::seconds(30));
}

TEST_F(Channel, ADripUnderAnAnnouncedMegabyteEndsWithinAFewTimeoutsAsATimeout) {
  // Reading logs with a one-second time-out: a million bytes announced (a length the log
  // read may have), then a byte every 100 ms. The line time of what was announced is no
  // allowance for a peer that does not send it; a minute of drip must end long before.
  TBytes reply = Hex("05 13 00 0F 42 40 00 00 00 01 00");
  // 611 bytes at 100 ms each are about a minute of drip; the check requires the wait to end in
  // under 30 s with rcTimeout.
  reply.resize(reply.size() + 600, 0x00);
  FakePeer peer({test::Connection_Script{test::Reply(reply, 0, 100)}});
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(ch.Gonder("127.0.0.1", peer.Port(), 1, cmdReadLogs, Hex("00"), 1000, true));
  const auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_EQ(ch.Sonuc(), (TYanit_Sonucu{rcTimeout, TSonuc_Kaynagi::Program, cmdReadLogs}));
  EXPECT_EQ(peer.Connections(), 1);
  EXPECT_LT(waited, std::chrono::seconds(30));
}

TEST_F(Channel, AHeaderAnnouncingMoreThanTheCommandCanHaveEndsTheWaitAtOnce) {
  // A megabyte announced in answer to reading the date, then nothing: with a one-minute
  // idle time-out the wait would otherwise last four minutes.
  const TBytes header = Hex("05 13 00 10 00 00 00 00 00 01 00 17 0C");
  FakePeer peer({test::Connection_Script{test::Reply(header), test::Silent()},
                 test::Connection_Script{test::Reply(Reply_Frame(0, Hex("1F 0C 19")))}});
  // cmdReadDate cannot have a reply this long, so the header alone ends the wait with rcTooLong,
  // no data and no second round.
  EXPECT_FALSE(ch.Gonder("127.0.0.1", peer.Port(), 1, cmdReadDate, {}, 60000, true));
  EXPECT_EQ(ch.Sonuc(), (TYanit_Sonucu{rcTooLong, TSonuc_Kaynagi::Program, cmdReadDate}));
  EXPECT_TRUE(ch.Yanit_Verisi().empty());
  EXPECT_EQ(peer.Connections(), 1) << "no second round for a reply the command cannot use";
  // The rest of that frame may still come: the next exchange starts on a fresh connection.
  EXPECT_TRUE(ch.Gonder("127.0.0.1", peer.Port(), 1, cmdReadDate, {}, 2000, true));
  EXPECT_EQ(peer.Connections(), 2);
  EXPECT_EQ(ch.Yanit_Verisi(), Hex("1F 0C 19"));
}

TEST_F(Channel, EachCommandsLimitIsRefusedAtTheHeaderOneByteBeyondIt) {
  // The header alone, announcing one byte more than the command's longest reply frame.
  for (uint8_t cmd : {cmdReadDate, cmdReadDeviceId, cmdReadDeviceInfo, cmdReadRings, cmdReadUser}) {
    SCOPED_TRACE(int(cmd));
    // One byte more than the longest reply frame the command allows.
    const uint32_t n = En_Uzun_Yanit_Cercevesi(cmd) + 1;
    // Places n big-endian in bytes 2 to 5, the header's length field, right after the start code.
    const TBytes header = {0x05, 0x13, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 0, 0, 0, 1, 0};
    FakePeer peer({test::Connection_Script{test::Reply(header)}});
    TAHaberlesme fresh;
    EXPECT_FALSE(fresh.Gonder("127.0.0.1", peer.Port(), 1, cmd, {}, 2000, true));
    EXPECT_EQ(fresh.Sonuc(), (TYanit_Sonucu{rcTooLong, TSonuc_Kaynagi::Program, cmd}));
  }
  // The cmdReadUser limit is one record of the longest size plus the frame overhead.
  EXPECT_EQ(En_Uzun_Yanit_Cercevesi(cmdReadUser), kEn_Uzun_Kayit + kFrameOverhead);
}

TEST(CommandTable, BoundsTheRepliesOfShortCommandsOnly) {
  // For each command: Kod echoes the code, En_Kisa is the shortest reply, and the reply counts as
  // bounded only when En_Uzun is below kSinirsiz_Yanit. The unknown code 0xFE is unbounded with
  // shortest 0, and En_Kisa never exceeds En_Uzun in any row.
  const struct {
    uint8_t cmd;
    uint32_t shortest;
    bool bounded;
  } cases[] = {
      {cmdReadDate, 3, true},          {cmdWriteRings, 0, true},   {cmdReadTriggerTimes, 28, true},
      {cmdReadSensorSettings, 8, true}, {cmdReadRings, 0, true},   {cmdReadLogs, 0, false},
      {cmdReadUsers, 0, false},        {cmdAcknowledge, 0, false}, {0xFE, 0, false},
      {cmdReadDeviceId, 8, true},      {cmdReadUser, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.cmd));
    const TKomut_Bilgisi k = Komut_Bilgisi(c.cmd);
    EXPECT_EQ(k.Kod, c.cmd);
    EXPECT_EQ(k.En_Kisa, c.shortest);
    EXPECT_EQ(k.En_Uzun < kSinirsiz_Yanit, c.bounded);
    EXPECT_LE(k.En_Kisa, k.En_Uzun);
  }
  // The longest ring reply (200 records of 9 bytes) still fits.
  EXPECT_GE(Komut_Bilgisi(cmdReadRings).En_Uzun, 1800u);
  EXPECT_GE(Komut_Bilgisi(cmdReadTriggerTimes).En_Uzun, 140u);
  // The meaning of a reply code depends on the command; the same code under cmdReadRings yields
  // empty text.
  EXPECT_EQ(Yanit_Kodu_Anlami(cmdWriteRings, kReplyNoBellFunction), "cihazın zil çaldırma özelliği yok");
  EXPECT_EQ(Yanit_Kodu_Anlami(cmdWriteRings, kReplyMoreExpected), "parça alındı, devamı bekleniyor");
  EXPECT_TRUE(Yanit_Kodu_Anlami(cmdReadRings, kReplyNoBellFunction).empty());
}

TEST_F(Channel, AStopFromAnotherThreadEndsAHeadlessWait) {
  // With no pump hook, nothing inside the wait can set Dur, so only the other thread can end it.
  ASSERT_FALSE(hooks::Has_Message_Pump());
  FakePeer peer({test::Connection_Script{test::Silent()}});
  std::atomic<bool> returned{false};
  // Stops once the wait is under way; a send that never gets that far must not hang the test.
  std::thread stopper([&] {
    while (!ch.Dongu_Icinde && !returned) clock::Sleep_Ms(1);
    clock::Sleep_Ms(50);
    ch.Dur = true;
  });
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(Send(peer.Port(), 60000));
  const auto waited = std::chrono::steady_clock::now() - t0;
  // Lets the stopper leave its loop if Dongu_Icinde never turned true, so join cannot hang.
  returned = true;
  stopper.join();
  EXPECT_EQ(ch.Yanit_Komutu(), 8);
  EXPECT_LT(waited, std::chrono::seconds(30)) << "the blocked wait was woken, not left to its time-out";
}

// Each case first runs an exchange that ends with device code 11 from Cihaz, then a failing one.
// The checks show that the code and origin are replaced and the data cleared, not kept from the
// earlier exchange.
TEST_F(Channel, EachExchangeReportsItsOwnResultAndWhereItComesFrom) {
  uint16_t refused;
  {
    TTcpListener closed;
    closed.Listen("127.0.0.1", 0);
    refused = closed.Port();
  }
  TBytes bad_sum = Reply_Frame(0, Hex("12"));
  bad_sum.back() ^= 1;
  struct Case {
    const char* name;
    std::vector<test::Connection_Script> script;  // empty: nobody listens
    uint8_t code;
    TSonuc_Kaynagi origin;
  } cases[] = {
      {"refused", {}, 5, TSonuc_Kaynagi::Program},
      {"silent", {{test::Silent()}}, 3, TSonuc_Kaynagi::Program},
      {"closed twice", {{test::Close()}}, 8, TSonuc_Kaynagi::Program},
      {"checksum", {{test::Reply(bad_sum)}}, 6, TSonuc_Kaynagi::Program},
      {"device 8", {{test::Reply(Reply_Frame(8, {}))}}, 8, TSonuc_Kaynagi::Cihaz},
  };
  FakePeer first({test::Connection_Script{test::Reply(Reply_Frame(11, Hex("77")))}});
  for (const auto& c : cases) {
    TAHaberlesme fresh;
    ASSERT_TRUE(fresh.Gonder("127.0.0.1", first.Port(), 1, 51, kPayload, 1000, true));
    ASSERT_EQ(fresh.Yanit_Kaynagi(), TSonuc_Kaynagi::Cihaz);
    std::unique_ptr<FakePeer> second;
    // An empty script means no peer, so the second exchange goes to the refused port.
    if (!c.script.empty()) second = std::make_unique<FakePeer>(c.script);
    fresh.Gonder("127.0.0.1", second ? second->Port() : refused, 1, 51, kPayload, 300, true);
    EXPECT_EQ(fresh.Yanit_Komutu(), c.code) << c.name;
    EXPECT_EQ(fresh.Yanit_Kaynagi(), c.origin) << c.name;
    EXPECT_TRUE(fresh.Yanit_Verisi().empty()) << c.name;
  }
  TAHaberlesme idle;
  ASSERT_TRUE(idle.Gonder("127.0.0.1", first.Port(), 1, 51, kPayload, 1000, true));
  // Closes the connection the exchange left open, so Cmd_Tamam_Gonder has nothing to write on.
  idle.Network().Disconnect();
  EXPECT_FALSE(idle.Cmd_Tamam_Gonder("127.0.0.1", 1));
  EXPECT_EQ(idle.Yanit_Komutu(), 5) << "an acknowledgement that could not go out says so";
  EXPECT_EQ(idle.Yanit_Kaynagi(), TSonuc_Kaynagi::Program);
}

TEST_F(Channel, ConnectionIsReusedForTheSameTextAndRenewedForAnotherSpelling) {
  FakePeer peer({test::Connection_Script{test::Reply(Reply_Frame(0, {})), test::Reply(Reply_Frame(0, {})), test::Reply(Reply_Frame(0, {}))}});
  EXPECT_TRUE(Send(peer.Port(), 1000, "127.0.0.1"));
  EXPECT_TRUE(Send(peer.Port(), 1000, "127.0.0.1"));
  EXPECT_EQ(peer.Connections(), 1);
  EXPECT_TRUE(Send(peer.Port(), 1000, "127.000.000.001"));
  EXPECT_EQ(peer.Connections(), 2);
}

TEST_F(Channel, AcknowledgementGoesOnlyOverAnOpenConnection) {
  FakePeer peer({test::Connection_Script{test::Reply(Reply_Frame(0, {})), test::Silent()}});
  // Before any exchange there is no connection, so nothing goes out and the call returns false.
  EXPECT_FALSE(ch.Cmd_Tamam_Gonder("127.0.0.1", 1)) << "no connection yet: nothing is sent";
  ASSERT_TRUE(Send(peer.Port()));
  EXPECT_TRUE(ch.Cmd_Tamam_Gonder("127.0.0.1", 1));
  for (int i = 0; i < 200 && peer.Received().size() < 2; ++i) clock::Sleep_Ms(5);
  ASSERT_EQ(peer.Received().size(), 2u);
  // The second frame the peer saw is the acknowledgement exactly as sent.
  EXPECT_EQ(peer.Received()[1], Hex("05 13 00 00 00 0C 00 00 00 01 00 25"));
}

TEST_F(Channel, CallerSuppliedClientCollectsIntoItsOwnBuffer) {
  FakePeer peer({test::Connection_Script{test::Reply(Reply_Frame(0, Hex("0F")))}});
  TMyTCPClient client;
  // The caller connects the client itself; Gonder_Network writes the prepared Request() frame on
  // it.
  ASSERT_TRUE(client.Connect(false, "127.0.0.1", peer.Port(), 1000, false));
  EXPECT_TRUE(ch.Gonder_Network(client, Request(), 1000));
  EXPECT_EQ(client.All_Buffer.Bytes(), Reply_Frame(0, Hex("0F")));
  // The reply is collected only in client.All_Buffer; ch still reports 8, the code this fresh
  // channel had before any exchange of its own.
  EXPECT_EQ(ch.Yanit_Komutu(), 8) << "this form leaves the channel's own reply state alone";
}

}  // namespace
}  // namespace belora
