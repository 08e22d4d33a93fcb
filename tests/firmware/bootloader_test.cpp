// The bootloader run against a scripted bootloader on loopback: what goes on the wire and
// what each kind of reply makes of an exchange.
#include <gtest/gtest.h>

#include <atomic>

#include "firmware/boot_connection.h"
#include "firmware/bootloader.h"
#include "platform/clock.h"
#include "platform/udp_socket.h"
#include "tests/firmware/boot_test_util.h"

namespace belora::firmware {
namespace {

using test::Boot_Reply;
using test::Hex;
using test::operator+;

// Connection is declared before Boot, so it is built first and the constructor body can hand it to
// the TBootloder. Members are destroyed in reverse order, so Boot goes before the connection it
// was given. Log collects the bootloader's text lines for the tests to inspect.
struct TRun {
  TBootConnection Connection;
  std::vector<std::string> Log;
  std::unique_ptr<TBootloder> Boot;
  TRun(uint16_t port, const std::string& file = "") {
    // Port 0 lets the system choose the local port. If the open fails, the connection's failure
    // text is added to the message.
    EXPECT_TRUE(Connection.Open("127.0.0.1", 0)) << Connection.Failure().Text();
    Boot = std::make_unique<TBootloder>(Connection, "127.0.0.1", port, file, &Log);
    // The scripted bootloader always answers: a long wait keeps a busy machine from a resend.
    Boot->Timings = {3, 5000, 5, 5000};
  }
};

// Checks the exact bytes of the single device information request, and what the reply from
// Good_Bootloader turns into.
TEST(Bootloader, DeviceInformationRequestAndReply) {
  test::TFakeModule module("127.0.0.1", 0, test::Good_Bootloader);
  TRun run(module.Port());
  std::vector<std::string> shown;
  TBootDeviceInfo info;
  ASSERT_TRUE(run.Boot->GetDeviceInfo([&](const TBootDeviceInfo& i) { shown.push_back(i.VersionStr); }, info));
  // There is exactly one request, so nothing was resent. Its big-endian length 0x0090 is 144,
  // which is 128 data bytes plus the 16 bytes of header and trailer.
  EXPECT_EQ(module.Requests(),
            std::vector<TBytes>{Hex("01 0090 06 FFFF FFFF 00000000 0000") + TBytes(128, 0xFF) + Hex("80 02")});
  // The callback runs once, with the version text decoded from the reply.
  EXPECT_EQ(shown, std::vector<std::string>{"3.1.2"});
  // 8 is the code that CommonClass::GetCPUType gives for processor number 1768.
  EXPECT_EQ(info.CPU_Type, 8);
  EXPECT_EQ(info.Boot_TimeStr, "15/05/2023");
  EXPECT_EQ(info.PCB_Model, 3);
  // The first log line shows address 0 and -1 for both sectors, matching the FFFF sector fields of
  // the request.
  EXPECT_EQ(run.Log.front(), "Address: 0, Start_Addr: -1, End_Addr: -1");
}

// Two images are packed, and Start must pick the one whose processor and board match the reply
// (code 8, board 3). Its 300 bytes go out as three 128-byte blocks. Progress after each block is
// 128/300 = 42.67%, then 256/300 = 85.33%, then 100.
TEST(Bootloader, ImageOf300BytesInThreeBlocks) {
  test::TempDir dir;
  const std::string file = dir.File("m.bin");
  TBytes program(300);
  for (size_t i = 0; i < program.size(); ++i) program[i] = uint8_t(i * 7);
  // Each entry is processor, board, entry address and program bytes, the same order as in the
  // firmware file tests.
  ASSERT_TRUE(Write_Firmware_File(file, {{2, 0, 0x11, {}}, {8, 3, 0x00004123, program}}, TFileLayout::flNew));
  test::TFakeModule module("127.0.0.1", 0, test::Good_Bootloader);
  TRun run(module.Port(), file);
  std::vector<double> percents;
  ASSERT_TRUE(run.Boot->Start(
      nullptr,
      [&](double p, uint8_t status, const TIAPData&, bool&) {
        EXPECT_EQ(status, ssOk);
        percents.push_back(p);
      },
      3));
  EXPECT_EQ(run.Boot->Result().Message, TFwText::ftCompleted);
  ASSERT_EQ(percents.size(), 3u);
  EXPECT_NEAR(percents[0], 42.67, 0.01);
  EXPECT_NEAR(percents[1], 85.33, 0.01);
  EXPECT_EQ(percents[2], 100.0);

  std::vector<test::TRequestFrame> frames;
  // Each request is parsed with the big-endian reader so commands, addresses and data can be
  // compared.
  for (const TBytes& q : module.Requests(8)) {
    test::TRequestFrame f;
    ASSERT_TRUE(test::Read_Request(q, f));
    frames.push_back(f);
  }
  std::string commands;
  for (const auto& f : frames) commands += std::to_string(f.Command);
  // The order is the information request (6), two commands, three block writes (2), the entry (4)
  // and a last command. Good_Bootloader never answers command 7, yet the run still completes.
  EXPECT_EQ(commands, "61722245");
  EXPECT_EQ(frames[2].Data, Hex("03"));  // the memory speed, one byte
  // The address goes up by 0x10 for each 128-byte block.
  const uint32_t addresses[] = {0x4000, 0x4010, 0x4020};
  for (int b = 0; b < 3; ++b) {
    const test::TRequestFrame& f = frames[size_t(3 + b)];
    EXPECT_EQ(f.Address, addresses[b]);
    const auto from = program.begin() + b * 128;
    // The third block holds the last 300 - 256 = 44 program bytes, padded with 84 FF to a full
    // block.
    const TBytes expected = b < 2 ? TBytes(from, from + 128) : TBytes(from, program.end()) + TBytes(84, 0xFF);
    EXPECT_EQ(f.Data, expected) << "block " << b + 1;
  }
  // The entry frame carries the 0x4123 entry as four big-endian bytes, padded with FF to 128.
  EXPECT_EQ(frames[6].Data, Hex("00004123") + TBytes(124, 0xFF));
  EXPECT_EQ(frames[7].Data, TBytes(128, 0xFF));
}

// For both layouts, an image with no program bytes is refused once the device is known, before
// anything else is sent.
TEST(Bootloader, ImageWithoutProgramBytesIsRefusedBeforeAnyUpdateCommand) {
  for (const TFileLayout layout : {TFileLayout::flNew, TFileLayout::flOld}) {
    SCOPED_TRACE(layout == TFileLayout::flNew ? "newer layout" : "older layout");
    test::TempDir dir;
    const std::string file = dir.File("m.bin");
    // Board 3 matches the board in Good_Bootloader's reply. The older layout stores no board, so 0
    // is written for it.
    const uint32_t board = layout == TFileLayout::flNew ? 3 : 0;
    ASSERT_TRUE(Write_Firmware_File(file, {{8, board, 0x4000, {}}}, layout));
    test::TFakeModule module("127.0.0.1", 0, test::Good_Bootloader);
    TRun run(module.Port(), file);
    EXPECT_FALSE(run.Boot->Start(nullptr, nullptr, -1));
    EXPECT_EQ(run.Boot->Result().ErrCode, kErrRefused);
    EXPECT_EQ(run.Boot->Result().Message, TFwText::ftNoUpdate);
    EXPECT_NE(run.Boot->Result().Detail, "");
    // Only the information request went out.
    const std::vector<TBytes> sent = module.Requests();
    ASSERT_EQ(sent.size(), 1u);
    // Byte 3 of a request is its command.
    EXPECT_EQ(sent[0][3], bcDeviceInfo);
  }
}

// Whether a device information reply is accepted depends on its length and on the version it
// reports. The processor alone is accepted, and so is a 1.0.0 version with nothing after it.
// Version 2.0.0 also needs a boot date, and 3.1.2 also needs a board.
TEST(Bootloader, DeviceInformationShorterThanItsFieldsIsRefused) {
  struct TCase {
    const char* what;
    const char* data;
    bool taken;
  };
  const TCase cases[] = {
      {"no data", "", false},
      {"part of the processor", "E80600", false},
      {"the processor alone (the oldest bootloaders)", "E8060000", true},
      {"part of the version", "E8060000 1203", false},
      {"version 2.0.0 without its boot date", "E8060000 00020000", false},
      {"version 3.1.2 without its board", "E8060000 12030000 73B13401", false},
      {"version 3.1.2 whole", "E8060000 12030000 73B13401 03000000", true},
      {"version 1.0.0 with the processor and version", "E8060000 00010000", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The scripted reply echoes the request's command, at address 0, with the case's data.
    test::TFakeModule module("127.0.0.1", 0, [&](const TBytes& q) {
      return std::vector<TBytes>{Boot_Reply(q[3], 0, Hex(c.data))};
    });
    TRun run(module.Port());
    int shown = 0;
    TBootDeviceInfo info;
    // The return value follows c.taken, and the callback runs only when the reply is taken.
    EXPECT_EQ(run.Boot->GetDeviceInfo([&](const TBootDeviceInfo&) { ++shown; }, info), c.taken);
    EXPECT_EQ(shown, c.taken ? 1 : 0);
    if (c.taken) {
      EXPECT_EQ(info.CPU_Name, "1768");
    } else {
      // A reply that is too short ends the exchange as a connection failure with a detail text.
      EXPECT_EQ(run.Boot->Result().ErrCode, kErrConnect);
      EXPECT_EQ(run.Boot->Result().Message, TFwText::ftConnectFailed);
      EXPECT_NE(run.Boot->Result().Detail, "");
      EXPECT_EQ(info.CPU_Name, "");
      // A short reply is an answer, wrong as it is: no resend.
      EXPECT_EQ(module.Requests().size(), 1u);
    }
  }
}

// The first reply to one block decides the case, and every later send gets c.later. A bad end
// byte, a bad checksum or silence leads to a resend. A reply for another command is reported at
// once, with no resend.
TEST(Bootloader, WhatEachReplyMakesOfAnExchange) {
  // The replies to the first and later sends of one block.
  using TReplyTo = std::function<TBytes(const TBytes& good)>;
  const TReplyTo same = [](const TBytes& g) { return g; };
  const TReplyTo none = [](const TBytes&) { return TBytes{}; };
  // Each variant changes a copy of the good reply and returns it through the comma operator.
  // bad_end replaces the 02 end byte, bad_sum raises the checksum byte by one, and other sets the
  // command byte to 4.
  const TReplyTo bad_end = [](TBytes g) { return g[g.size() - 1] = 0x03, g; };
  const TReplyTo bad_sum = [](TBytes g) { return g[g.size() - 2]++, g; };
  const TReplyTo other = [](TBytes g) { return g[3] = 4, g; };
  struct TCase {
    const char* what;
    TReplyTo first, later;
    uint8_t status;
    int attempts;
    size_t sends;
  };
  const TCase cases[] = {
      {"answered", same, same, ssOk, 5, 1},
      {"bad end byte, then answered", bad_end, same, ssOk, 5, 2},
      {"checksum off by one, then answered", bad_sum, same, ssOk, 5, 2},
      {"another command", other, same, ssOtherCommand, 5, 1},
      {"silent, then answered", none, same, ssOk, 5, 2},
      {"never answered", none, none, ssNoReply, 3, 3},
  };
  for (const TCase& c : cases) {
    // Atomic because the module's handler updates it while the test reads the results.
    std::atomic<int> sends{0};
    test::TFakeModule module("127.0.0.1", 0, [&](const TBytes& q) {
      const TBytes good = test::Good_Bootloader(q).front();
      // Only the very first request gets c.first's reply.
      const TBytes r = sends++ == 0 ? c.first(good) : c.later(good);
      // An empty reply becomes no datagram at all, which is how silence is simulated.
      return r.empty() ? std::vector<TBytes>{} : std::vector<TBytes>{r};
    });
    TRun run(module.Port());
    int64_t address = 0x4000;
    TIAPData reply;
    // c.attempts caps the sends: the never-answered case stops after exactly 3 and returns
    // ssNoReply.
    EXPECT_EQ(run.Boot->SendData(bcWrite, Hex("0102"), address, reply, c.attempts, 1000), c.status) << c.what;
    EXPECT_EQ(module.Requests().size(), c.sends) << c.what;
    // The address advances by one block (0x10) only when the exchange succeeds.
    EXPECT_EQ(address, c.status == ssOk ? 0x4010 : 0x4000) << c.what;
    if (c.status == ssOk) {
      // The two data bytes were padded to 128 with FF before sending, and Good_Bootloader echoes
      // the padded block.
      EXPECT_EQ(reply.Data, Hex("0102") + TBytes(126, 0xFF)) << c.what;
    }
  }
}

// Two information requests and one start command make three requests in all. The stale information
// reply that arrives first must be skipped without causing a resend.
TEST(Bootloader, LateAnswerToAResendIsNotTakenForTheNext) {
  // The first information request goes unanswered; its late answer comes in front of the
  // answer to the start command.
  std::atomic<int> info_requests{0};
  TBytes info_reply;
  test::TFakeModule module("127.0.0.1", 0, [&](const TBytes& q) -> std::vector<TBytes> {
    const TBytes good = test::Good_Bootloader(q).front();
    if (q[3] == bcDeviceInfo) {
      if (info_requests++ == 0) return {};
      info_reply = good;
      return {good};
    }
    // Every non-information request gets the stored information reply first, then its own answer.
    return {info_reply, good};
  });
  TRun run(module.Port());
  // A short information wait makes the unanswered first request get resent quickly, while the
  // other waits stay long.
  run.Boot->Timings.Info_Wait_Ms = 300;
  TBootDeviceInfo info;
  ASSERT_TRUE(run.Boot->GetDeviceInfo(nullptr, info));
  int64_t address = 0;
  TIAPData reply;
  EXPECT_EQ(run.Boot->SendData(bcStart, {}, address, reply, 5, 5000), ssOk);
  EXPECT_EQ(reply.Command, bcStart);
  EXPECT_EQ(module.Requests().size(), 3u);
}

TEST(Bootloader, SameReplyTwiceAfterAnAnswerAtFirstSend) {
  // Without the address in its replies, two blocks of the same bytes get the same reply.
  test::TFakeModule module("127.0.0.1", 0, [](const TBytes& q) {
    // The echo is read from byte 14 up to the checksum, and the reply always has address 0.
    return std::vector<TBytes>{Boot_Reply(2, 0, TBytes(q.begin() + 14, q.end() - 2))};
  });
  TRun run(module.Port());
  int64_t address = 0x4000;
  TIAPData reply;
  // Both identical blocks are taken on their first send, so the repeated reply is not mistaken for
  // a stale one.
  EXPECT_EQ(run.Boot->SendData(bcWrite, TBytes(128, 0xFF), address, reply, 5, 5000), ssOk);
  EXPECT_EQ(run.Boot->SendData(bcWrite, TBytes(128, 0xFF), address, reply, 5, 5000), ssOk);
  EXPECT_EQ(module.Requests().size(), 2u);
}

// Replies from any source other than the module's address and port must be ignored. The forged
// reply comes first and carries a different processor, board and echo.
TEST(Bootloader, RepliesFromAnotherSocketAreIgnored) {
  // Another socket on loopback answers every request first, with a processor and an echo
  // of its own.
  struct TCase {
    const char* what;
    const char* forger_ip;
  };
  const TCase cases[] = {{"another address", "127.0.0.2"}, {"the same address, another port", "127.0.0.1"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TUdpSocket forger;
    ASSERT_TRUE(forger.Bind(c.forger_ip, 0));
    // Set once TRun has opened the connection and before the first request reaches the handler
    // that reads it.
    std::atomic<uint16_t> client_port{0};
    test::TFakeModule module("127.0.0.1", 0, [&](const TBytes& q) {
      const TBytes good = test::Good_Bootloader(q).front();
      // The forged echo uses the request's own big-endian address, so only where it came from can
      // tell it apart.
      TBytes forged = q[3] == bcDeviceInfo ? Boot_Reply(bcDeviceInfo, 0, Hex("E9060000 12030000 73B13401 07000000"))
                                           : Boot_Reply(q[3], uint32_t(q[8]) << 24 | q[9] << 16 | q[10] << 8 | q[11],
                                                        TBytes(128, 0xEE));
      forger.Send_To("127.0.0.1", client_port, forged);
      // The forged datagram is on its way first.
      clock::Sleep_Ms(20);
      return std::vector<TBytes>{good};
    });
    TRun run(module.Port());
    client_port = run.Connection.Local_Port();
    TBootDeviceInfo info;
    ASSERT_TRUE(run.Boot->GetDeviceInfo(nullptr, info));
    // The genuine processor and board are kept, not the forged ones.
    EXPECT_EQ(info.CPU_Name, "1768");
    EXPECT_EQ(info.PCB_Model, 3);
    int64_t address = 0x4000;
    TIAPData reply;
    EXPECT_EQ(run.Boot->SendData(bcWrite, Hex("0102"), address, reply, 5, 5000), ssOk);
    EXPECT_EQ(reply.Data, Hex("0102") + TBytes(126, 0xFF));
    // Two requests in all: the forged replies caused no resend.
    EXPECT_EQ(module.Requests().size(), 2u);
  }
}

// Every reply is sent twice, so each extra copy arrives while the next request is waiting for its
// answer.
TEST(Bootloader, EveryReplyTwiceIsOneAnswer) {
  // Duplicated datagrams: each copy of an answer comes while the next request waits.
  test::TFakeModule module("127.0.0.1", 0, [](const TBytes& q) {
    const std::vector<TBytes> good = test::Good_Bootloader(q);
    // Command 7 still gets no reply, so the empty vector is passed through unchanged.
    return good.empty() ? good : std::vector<TBytes>{good.front(), good.front()};
  });
  TRun run(module.Port());
  TBootDeviceInfo info;
  ASSERT_TRUE(run.Boot->GetDeviceInfo(nullptr, info));
  int64_t address = 0;
  TIAPData reply;
  EXPECT_EQ(run.Boot->SendData(bcStart, {}, address, reply, 5, 5000), ssOk);
  EXPECT_EQ(reply.Command, bcStart);
  address = 0x4000;
  for (uint8_t b = 1; b <= 3; ++b) {
    EXPECT_EQ(run.Boot->SendData(bcWrite, TBytes(128, b), address, reply, 5, 5000), ssOk) << int(b);
    EXPECT_EQ(reply.Data, TBytes(128, b)) << int(b);
  }
  address = 0;
  // The entry address goes as four big-endian bytes.
  EXPECT_EQ(run.Boot->SendData(bcEntry, Hex("00004000"), address, reply, 5, 5000), ssOk);
  EXPECT_EQ(reply.Command, bcEntry);
  address = 0;
  EXPECT_EQ(run.Boot->SendData(bcEnd, {}, address, reply, 5, 5000), ssOk);
  EXPECT_EQ(reply.Command, bcEnd);
  // No resends: each copy was recognised, not waited out.
  EXPECT_EQ(module.Requests().size(), 7u);
}

// Block 1's echo is stored and sent again just before block 3's answer. It names address 0x4000
// and holds the 1s of block 1, so it must be dropped.
TEST(Bootloader, AnEarlierBlocksEchoArrivingLateIsDropped) {
  // Block 1's echo comes again, late, in front of block 3's.
  TBytes first_echo;
  test::TFakeModule module("127.0.0.1", 0, [&](const TBytes& q) {
    const TBytes good = test::Good_Bootloader(q).front();
    test::TRequestFrame f;
    // The result is not checked, because the bootloader's requests are well formed.
    test::Read_Request(q, f);
    if (f.Address == 0x4000) first_echo = good;
    if (f.Address == 0x4020) return std::vector<TBytes>{first_echo, good};
    return std::vector<TBytes>{good};
  });
  TRun run(module.Port());
  int64_t address = 0x4000;
  TIAPData reply;
  for (uint8_t b = 1; b <= 3; ++b) {
    // reply.Data must be the block that was just sent, never block 1's echo.
    EXPECT_EQ(run.Boot->SendData(bcWrite, TBytes(128, b), address, reply, 5, 5000), ssOk) << int(b);
    EXPECT_EQ(reply.Data, TBytes(128, b)) << int(b);
  }
  EXPECT_EQ(module.Requests().size(), 3u);
}

TEST(Bootloader, DataLongerThanABlock) {
  test::TFakeModule module("127.0.0.1", 0, test::Good_Bootloader);
  TRun run(module.Port());
  int64_t address = 0x4000;
  TIAPData reply;
  // 256 bytes go out as two full blocks, so the address moves 2 × 0x10 to 0x4020.
  EXPECT_EQ(run.Boot->SendData(bcWrite, TBytes(256, 1), address, reply, 5, 5000), ssOk);
  EXPECT_EQ(address, 0x4020);
  EXPECT_EQ(module.Requests().size(), 2u);
  // With 200 bytes, one full block goes out (the third request), and the 72 bytes left over give
  // ssShortChunk. Data shorter than one block, by contrast, is padded with FF.
  EXPECT_EQ(run.Boot->SendData(bcWrite, TBytes(200, 1), address, reply, 5, 5000), ssShortChunk);
  EXPECT_EQ(module.Requests().size(), 3u);
}

// The cancel flag is already set, so SendData returns ssCancelled instead of waiting out its 60000
// wait. The module never answers.
TEST(Bootloader, StopEndsTheWaitAndTheRun) {
  test::TFakeModule module("127.0.0.1", 0, [](const TBytes&) { return std::vector<TBytes>{}; });
  TRun run(module.Port());
  std::atomic<bool> cancel{true};
  run.Boot->Stop_With(cancel);
  int64_t address = 0;
  TIAPData reply;
  EXPECT_EQ(run.Boot->SendData(bcWrite, {}, address, reply, 5, 60000), ssCancelled);
  TBootDeviceInfo info;
  // After a stop, GetDeviceInfo also fails, reported as refused and cancelled.
  EXPECT_FALSE(run.Boot->GetDeviceInfo(nullptr, info));
  EXPECT_EQ(run.Boot->Result().ErrCode, kErrRefused);
  EXPECT_EQ(run.Boot->Result().Message, TFwText::ftCancelled);
}

}  // namespace
}  // namespace belora::firmware

namespace belora::firmware {
namespace {

// Through a loopback adapter the bootloader traffic stays at the adapter's own address:
// a module's LAN address or the limited broadcast would otherwise leave the machine.
TEST(BootConnection, ThroughLoopbackEverythingGoesToTheBoundAddress) {
  // A plain socket plays the module on loopback.
  TUdpSocket module;
  ASSERT_TRUE(module.Bind("127.0.0.1", 0));
  const uint16_t port = module.Local_Port();
  TBootConnection c;
  ASSERT_TRUE(c.Open("127.0.0.1", 0));
  // Sent to a LAN address, yet the datagram must arrive at the loopback socket.
  ASSERT_TRUE(c.Send("192.168.1.201", port, {1, 2}));
  ASSERT_TRUE(c.Broadcast("127.0.0.1", port, {3}));
  for (const TBytes& want : {TBytes{1, 2}, TBytes{3}}) {
    ASSERT_TRUE(module.Wait_Readable(2000));
    TBytes got;
    std::string from;
    uint16_t from_port = 0;
    ASSERT_TRUE(module.Receive(got, from, from_port));
    EXPECT_EQ(got, want);
    // Both datagrams come from the connection's own bound port.
    EXPECT_EQ(from_port, c.Local_Port());
  }
}

}  // namespace
}  // namespace belora::firmware
