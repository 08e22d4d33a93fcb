/*
 * Tests the bell simulator at four levels: TSimDevice answering frames directly through Handle,
 * TSimSplitter cutting frames out of a byte stream, TSimServer serving clients over TCP or a
 * pseudo-terminal, and the belora-sim program run as a child process. The helpers build requests
 * with the command library's own framer. They decode replies by the layout Ask checks: length at
 * bytes 2..5, device number at 8..9, code at 10, and data up to a trailing checksum byte. They
 * also cut a day's 200 ring records into the three chunks command 0x55 takes. Server tests drive
 * raw TClient sockets and poll with Eventually for effects that show up later.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <random>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "protocol/channel.h"
#include "support/ibytes.h"
#include "tests/child_process.h"
#include "tests/test_util.h"
#include "tools/sim/sim_server.h"

extern char** environ;

namespace belora::sim {
namespace {

using test::Hex;

// Builds the frame with the library's own framer, so tests send exactly what the command library
// would send; num is the device number, 1 by default.
TBytes Frame(int cmd, const TBytes& payload = {}, int num = 1) {
  TBytes f;
  TKomutCercevesi::Paket_Hazirla(f, num, cmd, payload);
  return f;
}

// The same request already split into its parts, for feeding TSimDevice::Handle without going
// through the byte splitter.
TSimFrame Request(int cmd, const TBytes& payload = {}, int num = 1) { return {uint16_t(num), uint8_t(cmd), payload}; }

// The reply's code byte (offset 10) and the data between it and the checksum byte.
struct TAnswer {
  uint8_t Code;
  TBytes Data;
};

// The device's answer, checked to be a well-formed frame for the same device number.
std::optional<TAnswer> Ask(TSimDevice& d, int cmd, const TBytes& payload = {}, int num = 1) {
  // No reply, as for a frame to another device number or a silent command, gives nullopt. The
  // checks use EXPECT, so a malformed reply is reported but the caller still gets its parts.
  const std::optional<TBytes> r = d.Handle(Request(cmd, payload, num));
  if (!r) return std::nullopt;
  EXPECT_TRUE(TKomutCercevesi::Checksum_Dogru(*r));
  EXPECT_EQ(iBytes::Veri_Sayisal(*r, 2, 4), r->size());
  EXPECT_EQ(iBytes::Veri_Sayisal(*r, 8, 2), uint64_t(num));
  // Data runs from byte 11 up to, but not including, the trailing checksum byte.
  return TAnswer{(*r)[10], TBytes(r->begin() + 11, r->end() - 1)};
}

uint8_t Code(TSimDevice& d, int cmd, const TBytes& payload = {}) {
  const auto a = Ask(d, cmd, payload);
  // 0xEE stands for no reply, so a silent device fails any check for 0, 8 or 11.
  return a ? a->Code : 0xEE;
}

TBytes Repeat(const TBytes& rec, int n) {
  TBytes out;
  // n copies of one record back to back, used for the empty-slot pattern of a whole day.
  for (int i = 0; i < n; ++i) iBytes::AddBytes(out, rec);
  return out;
}

// 200 different records in the layout of the given record size.
TBytes Day_Of(size_t rec, int seed) {
  TBytes out;
  for (int i = 0; i < kSimRings; ++i) {
    // Relays cycle through 1..16 and the seed shifts every field, so days built with different
    // seeds differ. For example, 9-byte records with seed 7 and i = 2 give 607, 617 and relay 10.
    const int relay = (i + seed) % 16 + 1;
    // 5-byte records hold hour, minute, relay and a 2-byte count. Any other size gets two 4-byte
    // numbers and a relay, 9 bytes in all.
    if (rec == 5) {
      iBytes::AddBytes(out, {uint8_t(i % 24), uint8_t((i + seed) % 60), uint8_t(relay)});
      iBytes::AddBytes(out, iBytes::Sayisal_Veri(i + 1, 2));
    } else {
      iBytes::AddBytes(out, iBytes::Sayisal_Veri(i * 300 + seed, 4));
      iBytes::AddBytes(out, iBytes::Sayisal_Veri(i * 300 + seed + 10, 4));
      out.push_back(uint8_t(relay));
    }
  }
  return out;
}

// The three chunks the library sends for a day: 99 records, 99 records, 2 records + day.
std::vector<TBytes> Chunks(const TBytes& records, size_t rec, uint8_t day) {
  // records must hold at least 200 records of rec bytes, or the slices run past its end. With rec
  // 9 the chunks are 891, 891 and 19 bytes, the last being 18 record bytes plus the day.
  const auto part = [&](size_t first, size_t count) {
    return TBytes(records.begin() + ptrdiff_t(first * rec), records.begin() + ptrdiff_t((first + count) * rec));
  };
  TBytes last = part(198, 2);
  last.push_back(day);
  return {part(0, 99), part(99, 99), last};
}

std::vector<uint8_t> Write_Day(TSimDevice& d, const TBytes& records, uint8_t day) {
  std::vector<uint8_t> codes;
  // Chunks are sized by the device's own record size, so records must be built with
  // Day_Of(d.Record_Size(), ...).
  for (const TBytes& chunk : Chunks(records, d.Record_Size(), day)) codes.push_back(Code(d, 0x55, chunk));
  return codes;
}

// 11 answers each chunk that is only gathered, and 0 answers the one that completes and stores the
// day.
const std::vector<uint8_t> kDayWritten = {11, 11, 0};

TSimOptions With_Version(uint32_t version) {
  TSimOptions o;
  o.Device_Version = version;
  return o;
}

TEST(SimDevice, ReadDeviceIdGivesSevenBigEndianNumbers) {
  TSimOptions o;
  o.Device_Id = 0x12345678;
  o.Device_Version = 929;
  TSimDevice d(o);
  const auto a = Ask(d, 0x58);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Code, 0);
  // 0x12345678 is the id set above and 0x3A1 is 929, the version set above.
  EXPECT_EQ(a->Data, Hex("12345678 000003A1 00000014 00000040 00000040 00000020 00000001"));
}

// A version, the record size it gives, and the bytes an unwritten ring slot reads as.
struct TLayout {
  uint32_t Version;
  size_t Rec;
  TBytes Empty_Record;
};

class SimRingLayout : public ::testing::TestWithParam<TLayout> {};

TEST_P(SimRingLayout, WrittenDayReadsBackIdentical) {
  TSimDevice d(With_Version(GetParam().Version));
  ASSERT_EQ(d.Record_Size(), GetParam().Rec);
  const TBytes records = Day_Of(GetParam().Rec, 7);
  EXPECT_EQ(Write_Day(d, records, 4), kDayWritten);
  const auto a = Ask(d, 0x56, {4});
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Code, 0);
  EXPECT_EQ(a->Data, records);
  // Day_Records shows the stored day directly, and day 3, never written, still reads as empty
  // slots.
  EXPECT_EQ(d.Day_Records(4), records);
  EXPECT_EQ(d.Day_Records(3), Repeat(GetParam().Empty_Record, kSimRings));
}

TEST_P(SimRingLayout, NeverWrittenDayIsTwoHundredEmptyRecords) {
  TSimDevice d(With_Version(GetParam().Version));
  const auto a = Ask(d, 0x56, {7});
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Code, 0);
  EXPECT_EQ(a->Data, Repeat(GetParam().Empty_Record, kSimRings));
}

// 929 gives 5-byte records, while 930 and 1000 give 9-byte ones.
INSTANTIATE_TEST_SUITE_P(Versions, SimRingLayout,
                         ::testing::Values(TLayout{929, 5, Hex("1F 3F 01 00 00")},
                                           TLayout{930, 9, Hex("00000000 00000000 01")},
                                           TLayout{1000, 9, Hex("00000000 00000000 01")}),
                         [](const auto& info) { return "Version" + std::to_string(info.param.Version); });

TEST(SimDevice, BadRingChunkIsRefusedAndDropsWhatWasGathered) {
  const size_t rec = 9;
  const TBytes records = Day_Of(rec, 3);
  const std::vector<TBytes> chunks = Chunks(records, rec, 5);
  TBytes too_many = Repeat(Hex("00000000 00000000 01"), 102);  // 99 + 102 > 200
  // Copies of the good last chunk with only the day byte changed to one that is refused.
  TBytes day_zero = chunks[2], day_eight = chunks[2];
  day_zero.back() = 0;
  day_eight.back() = 8;
  // 12 bytes is neither whole 9-byte records nor records plus a day byte, since 12 mod 9 is 3. 102
  // records added to the 99 already gathered pass 200.
  const struct {
    const char* Name;
    TBytes Bad;
  } cases[] = {
      {"neither records nor records+day", TBytes(12, 1)},
      {"day 0", day_zero},
      {"day 8", day_eight},
      {"more than 200 records", too_many},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh device per case, so each case starts with exactly the first chunk gathered.
    TSimDevice d;
    ASSERT_EQ(Code(d, 0x55, chunks[0]), 11);
    EXPECT_NE(Code(d, 0x55, c.Bad), 0);
    // A refused chunk must leave every day as it is on a new device.
    for (int day = 1; day <= kSimDays; ++day) EXPECT_EQ(d.Day_Records(day), TSimDevice().Day_Records(day));
    // The first chunk is gone: a day now holds only the last chunk's two records.
    ASSERT_EQ(Code(d, 0x55, chunks[2]), 0);
    TBytes expected(records.begin() + 198 * rec, records.end());
    iBytes::AddBytes(expected, Repeat(Hex("00000000 00000000 01"), 198));
    EXPECT_EQ(d.Day_Records(5), expected);
  }
}

TEST(SimDevice, DeviceWithoutBellRefusesRingsWithEight) {
  TSimOptions o;
  o.No_Bell = true;
  TSimDevice d(o);
  // Even the first chunk of a day gets code 8.
  EXPECT_EQ(Code(d, 0x55, Chunks(Day_Of(9, 1), 9, 1)[0]), 8);
}

TEST(SimDevice, UnknownCommandsGetNonZeroCodeAndNoData) {
  TSimDevice d;
  // Commands the simulator does not know. Each must still be answered, with an empty data part.
  for (int cmd : {0x25, 0x50, 0x60, 0x99, 0xFF}) {
    const auto a = Ask(d, cmd, {1, 2, 3});
    ASSERT_TRUE(a) << cmd;
    EXPECT_NE(a->Code, 0) << cmd;
    EXPECT_TRUE(a->Data.empty()) << cmd;
  }
}

TEST(SimDevice, TriggerRelayIsSilentButSwitchesTheRelay) {
  TSimDevice d;
  // Command 0x24 gets no reply at all. Its first payload byte picks the relay counting from 0 and
  // the second switches it on or off, so relay 1 and relay 16 give mask 0x8001.
  EXPECT_FALSE(d.Handle(Request(0x24, Hex("00 01 FF FF"))));
  EXPECT_FALSE(d.Handle(Request(0x24, Hex("0F 01 00 05"))));
  EXPECT_EQ(d.Relay_Mask(), 0x8001);
  EXPECT_FALSE(d.Handle(Request(0x24, Hex("00 00 00 00"))));
  EXPECT_EQ(d.Relay_Mask(), 0x8000);
  EXPECT_FALSE(d.Handle(Request(0x24, Hex("10 01 00 05"))));  // no relay 17
  // Relay_On counts the relays switched on; only relay 16 remains.
  EXPECT_EQ(d.Relay_On(), 1);
  // 0x1E switches every relay on and 0x1F switches every one off.
  EXPECT_EQ(Code(d, 0x1E), 0);
  EXPECT_EQ(d.Relay_On(), kSimRelays);
  EXPECT_EQ(Code(d, 0x1F), 0);
  EXPECT_EQ(d.Relay_Mask(), 0);
}

TEST(SimDevice, DeviceNumberChangeMovesTheDevice) {
  TSimDevice d;
  // The device starts at number 1, so a frame for number 2 is ignored.
  EXPECT_FALSE(Ask(d, 0x33, {}, 2));
  EXPECT_NE(Code(d, 0x32, Hex("000003EA 0002")), 0);  // someone else's id
  // The payload is the device's own id, 0x3E9, followed by the new 2-byte number. The reply still
  // comes from number 1, as Ask checks.
  const auto a = Ask(d, 0x32, Hex("000003E9 0002"), 1);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Code, 0);
  EXPECT_FALSE(Ask(d, 0x33, {}, 1));
  EXPECT_TRUE(Ask(d, 0x33, {}, 2));
}

TEST(SimDevice, ClockRunsOnFromTheDateAndTimeWritten) {
  TSimDevice d;
  // The date payload is day, month, a year byte and one more byte; the time payload is hour,
  // minute and second. The refused writes that follow must not overwrite these.
  EXPECT_EQ(Code(d, 0x3C, Hex("05 04 1A 00")), 0);
  EXPECT_EQ(Code(d, 0x3E, Hex("0C 22 00")), 0);
  EXPECT_NE(Code(d, 0x3C, Hex("1F 02 1A 00")), 0);  // 31 February
  // Hour 24 and a 2-byte time payload are refused.
  EXPECT_NE(Code(d, 0x3E, Hex("18 00 00")), 0);
  EXPECT_NE(Code(d, 0x3E, Hex("0C 22")), 0);
  const auto date = Ask(d, 0x3D), time = Ask(d, 0x3F);
  ASSERT_TRUE(date && time);
  EXPECT_EQ(date->Data, Hex("05 04 1A 00"));  // a Sunday
  // Only hour and minute are compared, as the seconds run on; 0x22 is 34.
  ASSERT_EQ(time->Data.size(), 3u);
  EXPECT_EQ(time->Data[0], 12);
  EXPECT_EQ(time->Data[1], 34);
}

TEST(SimDevice, SettingsReadBackWhatWasWritten) {
  const struct {
    int Write, Read;
    uint8_t Value;
  } cases[] = {{0x67, 0x68, 1}, {0x48, 0x49, 250}, {0x44, 0x45, 0}, {0x46, 0x47, 0}};
  for (const auto& c : cases) {
    TSimDevice d;
    // A one-byte payload is taken and a two-byte one refused, and the read returns the first
    // value.
    EXPECT_EQ(Code(d, c.Write, {c.Value}), 0) << c.Write;
    EXPECT_NE(Code(d, c.Write, {1, 2}), 0) << c.Write;
    const auto a = Ask(d, c.Read);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Data, TBytes{c.Value}) << c.Read;
  }
}

TEST(SimDevice, TriggerWindowsFollowTheVersionLayout) {
  // Version 999 keeps 28 bytes of trigger windows and 1000 keeps 140. One byte short or over is
  // refused, and a never-written set reads as zeros.
  for (auto [version, size] : {std::pair{999u, size_t(28)}, std::pair{1000u, size_t(140)}}) {
    TSimDevice d(With_Version(version));
    TBytes windows(size);
    for (size_t i = 0; i < size; ++i) windows[i] = uint8_t(i + 1);
    EXPECT_NE(Code(d, 0x65, TBytes(size - 1, 9)), 0);
    EXPECT_NE(Code(d, 0x65, TBytes(size + 1, 9)), 0);
    EXPECT_EQ(Ask(d, 0x66)->Data, TBytes(size, 0));
    EXPECT_EQ(Code(d, 0x65, windows), 0);
    EXPECT_EQ(Ask(d, 0x66)->Data, windows);
  }
}

// Splits the length-prefixed items of a device information reply.
std::vector<TBytes> Items(const TBytes& b) {
  std::vector<TBytes> out;
  // Each item is a length byte followed by that many bytes, so {2,'a','b',0} gives "ab" and an
  // empty item.
  for (size_t p = 0; p < b.size(); p += 1 + b[p]) {
    // An item running past the end empties the whole result, so a truncated reply fails the item
    // count check.
    if (p + 1 + b[p] > b.size()) return {};
    out.emplace_back(b.begin() + ptrdiff_t(p + 1), b.begin() + ptrdiff_t(p + 1 + b[p]));
  }
  return out;
}

TEST(SimDevice, NameIsStoredTrimmedAndShownInDeviceInfo) {
  TSimDevice d;
  // The payload is 30 bytes of code-page text padded with spaces; a shorter one is refused.
  TBytes name = codepage::To_Ansi("  Çalışma Zili");
  name.resize(30, ' ');
  EXPECT_NE(Code(d, 0x54, codepage::To_Ansi("kısa")), 0);
  EXPECT_EQ(Code(d, 0x54, name), 0);
  // Both leading and trailing spaces are dropped.
  EXPECT_EQ(d.Name(), "Çalışma Zili");
  EXPECT_EQ(Ask(d, 0x4C)->Data, codepage::To_Ansi("Çalışma Zili"));
  // These two settings are expected back in the device information as items 13 and 12.
  EXPECT_EQ(Code(d, 0x48, {45}), 0);
  EXPECT_EQ(Code(d, 0x46, {0}), 0);

  // 0x51 takes the device's id, 0x3E9, as its payload.
  const std::vector<TBytes> items = Items(Ask(d, 0x51, Hex("000003E9"))->Data);
  ASSERT_EQ(items.size(), 18u);
  EXPECT_EQ(items[0], codepage::To_Ansi("Çalışma Zili"));
  EXPECT_EQ(items[1], codepage::To_Ansi(d.Options().Type));
  EXPECT_EQ(items[3], codepage::To_Ansi(d.Options().Serial_No));
  EXPECT_EQ(items[4], Hex("0001C200"));  // 115200 baud
  EXPECT_EQ(items[9], Hex("7FFFFFFFFFFFFFFF"));
  EXPECT_EQ(items[11], TBytes{1});
  EXPECT_EQ(items[12], TBytes{0});
  EXPECT_EQ(items[13], TBytes{45});
}

TEST(SimDevice, StopRequestIsAnsweredWithItsText) {
  TSimDevice d;
  // Command 0x00 carrying text is answered with the same text and code 0.
  const auto a = Ask(d, 0x00, codepage::To_Ansi("STOPPED_PROCESS"));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Code, 0);
  EXPECT_EQ(a->Data, codepage::To_Ansi("STOPPED_PROCESS"));
  EXPECT_FALSE(Ask(d, 0x00));  // a bare acknowledgement gets nothing back
}

TEST(SimDevice, StateSurvivesARestart) {
  test::TempDir dir;
  TSimOptions o;
  // Save_State writes to State_File, and a device built with the same options reads it back.
  o.State_File = dir.File("sim.state");
  const TBytes records = Day_Of(9, 11);
  {
    TSimDevice d(o);
    ASSERT_EQ(Write_Day(d, records, 2), kDayWritten);
    TBytes name = codepage::To_Ansi("Öğretmenler Odası");
    name.resize(30, ' ');
    ASSERT_EQ(Code(d, 0x54, name), 0);
    // 0x57 sets the device id, checked through Device_Id after the restart.
    ASSERT_EQ(Code(d, 0x57, Hex("0000BEEF")), 0);
    ASSERT_EQ(Code(d, 0x67, {1}), 0);
    // The third date byte, the year byte, is checked after the restart.
    ASSERT_EQ(Code(d, 0x3C, Hex("01 09 1F 01")), 0);
    ASSERT_TRUE(d.Save_State());
  }
  TSimDevice d(o);
  EXPECT_EQ(d.Day_Records(2), records);
  EXPECT_EQ(d.Name(), "Öğretmenler Odası");
  EXPECT_EQ(d.Device_Id(), 0xBEEFu);
  EXPECT_EQ(Ask(d, 0x68)->Data, TBytes{1});
  EXPECT_EQ(Ask(d, 0x3D)->Data.at(2), 0x1F);

  // Records kept under the other layout are not served as this layout's.
  o.Device_Version = 929;
  // With 929 the records are 5 bytes, so day 2 reads as empty 5-byte slots.
  EXPECT_EQ(TSimDevice(o).Day_Records(2), Repeat(Hex("1F 3F 01 00 00"), kSimRings));
}

bool Eventually(const std::function<bool()>& done, int limit_ms = 5000) {
  // Polls every millisecond until done holds or limit_ms pass, then checks once more, so a
  // condition met right at the deadline still counts.
  for (const int64_t end = clock::Monotonic_Ms() + limit_ms; clock::Monotonic_Ms() < end; clock::Sleep_Ms(1))
    if (done()) return true;
  return done();
}

// A raw TCP client that reads replies by their announced length, bad checksums included.
class TClient {
 public:
  // Connects with a 2000 ms limit; a failed connect is reported, but the client is still built.
  explicit TClient(uint16_t port) { EXPECT_TRUE(socket_.Connect("127.0.0.1", port, 2000)); }
  void Send(const TBytes& b) { ASSERT_EQ(socket_.Write_All(b), b.size()); }
  std::optional<TBytes> Read_Frame() {
    const int64_t end = clock::Monotonic_Ms() + 5000;
    // Waits for the first 6 bytes, which end the 4-byte length at offset 2, then for the whole
    // announced length. It gives up after 5 s or when the peer closes. Bytes past the frame stay
    // in buffer_ for the next call, and no checksum is checked.
    while (buffer_.size() < 6 || buffer_.size() < iBytes::Veri_Sayisal(buffer_, 2, 4)) {
      if (clock::Monotonic_Ms() > end || socket_.Peer_Closed()) return std::nullopt;
      if (socket_.Wait_Readable(20)) iBytes::AddBytes(buffer_, socket_.Read());
    }
    const size_t n = iBytes::Veri_Sayisal(buffer_, 2, 4);
    TBytes frame(buffer_.begin(), buffer_.begin() + ptrdiff_t(n));
    buffer_.erase(buffer_.begin(), buffer_.begin() + ptrdiff_t(n));
    return frame;
  }
  bool Closed_By_Peer() {
    // Closed only when the socket turns readable, yields no bytes and reports the peer gone.
    return Eventually([&] { return socket_.Wait_Readable(10) && socket_.Read().empty() && socket_.Peer_Closed(); });
  }
  bool Has_Data(int wait_ms) { return socket_.Wait_Readable(wait_ms); }

 private:
  TTcpSocket socket_;
  TBytes buffer_;
};

TBytes Name_Payload(const std::string& name) {
  TBytes b = codepage::To_Ansi(name);
  // Names are sent as 30 bytes, padded with spaces or cut to fit.
  b.resize(30, ' ');
  return b;
}

// Random bytes that can neither hold nor complete a start code.
TBytes Garbage(std::mt19937& rng, size_t n) {
  TBytes b(n);
  for (uint8_t& x : b) {
    x = uint8_t(rng());
    // Both 0x05 and 0x13 become 0x20, so the start code 05 13 can neither form inside the garbage
    // nor be completed across its edges.
    if (x == 0x05 || x == 0x13) x = 0x20;
  }
  return b;
}

TBytes Noise(std::mt19937& rng) {
  // Frames that would change the state if one of them were taken.
  const std::vector<TBytes> writes = {
      Frame(0x57, Hex("00000007")),     Frame(0x54, Name_Payload("Bozuk")), Frame(0x1E), Frame(0x22),
      Frame(0x32, Hex("000003E9 0009")), Frame(0x55, TBytes(19, 1)),       Frame(0x3C, Hex("01 01 01 01")),
  };
  // Picks one of the writes above at random; each pick is a whole frame.
  const auto any_write = [&] { return writes[rng() % writes.size()]; };
  TBytes out;
  // One to three pieces, each of a kind drawn below.
  for (int pieces = int(rng() % 3) + 1; pieces > 0; --pieces) {
    switch (rng() % 4) {
      case 0:
        iBytes::AddBytes(out, Garbage(rng, rng() % 40 + 1));
        break;
      case 1: {
        TBytes f = any_write();
        // Adding 1..255 to the checksum byte, wrapping mod 256, always changes it.
        f.back() = uint8_t(f.back() + 1 + rng() % 255);
        iBytes::AddBytes(out, f);
        break;
      }
      case 2:
        // A start code announcing length 0xFFFFFFFF, followed by bytes that cannot start a new
        // frame.
        iBytes::AddBytes(out, Hex("0513 FFFFFFFF"));
        iBytes::AddBytes(out, Garbage(rng, rng() % 20 + 6));
        break;
      default: {
        // A valid write for another device number.
        const TBytes w = any_write();
        // w[10] is the write's command, and its payload lies between byte 11 and the checksum. The
        // write is rebuilt for device number 2, which device 1 does not answer.
        iBytes::AddBytes(out, Frame(w[10], TBytes(w.begin() + 11, w.end() - 1), 2));
      }
    }
  }
  // Last, as they swallow what follows: an announced length of 0, or a cut-off frame
  // whose zero-filled rest cannot pass the checksum.
  switch (rng() % 3) {
    case 0:
      iBytes::AddBytes(out, Hex("0513 00000000"));
      iBytes::AddBytes(out, Garbage(rng, rng() % 20 + 6));
      break;
    case 1: {
      const TBytes f = any_write();
      // k lies between 2 and one less than the frame size, so the frame is always cut short.
      size_t k = 2 + rng() % (f.size() - 2);
      const auto sum = [&](size_t n) { return TKomutCercevesi::Checksum_Hesapla(f, int64_t(n)); };
      while (k >= 6 && sum(k) == 0) --k;
      out.insert(out.end(), f.begin(), f.begin() + ptrdiff_t(k));
      break;
    }
    default:
      break;
  }
  return out;
}

TEST(SimServer, GoodFramesAreAnsweredAmidNoiseAndStateIsUntouched) {
  TSimServer server;
  ASSERT_TRUE(server.Listen("127.0.0.1", 0));
  TSimDevice& d = server.Device();
  TClient c(server.Port());
  uint64_t sent = 0;
  // Each piece is waited for, so the simulator's stream holds exactly what the test expects.
  const auto push = [&](const TBytes& b) {
    c.Send(b);
    sent += b.size();
    ASSERT_TRUE(Eventually([&] { return server.Bytes_In() == sent; }));
  };

  // The replies to these commands are recorded once and must come back byte for byte after every
  // round of noise.
  const std::vector<TBytes> good = {Frame(0x58), Frame(0x56, {1}), Frame(0x4C), Frame(0x68), Frame(0x33)};
  std::vector<TBytes> expected;
  for (const TBytes& g : good) {
    push(g);
    expected.push_back(c.Read_Frame().value_or(TBytes{}));
    ASSERT_EQ(expected.back()[10], 0);
  }
  // Every piece of state a noise write could touch: all days, name, id, device number, relay mask
  // and buzzer.
  const auto snapshot = [&] {
    TBytes s;
    for (int day = 1; day <= kSimDays; ++day) iBytes::AddBytes(s, d.Day_Records(day));
    return std::tuple(s, d.Name(), d.Device_Id(), d.Device_Num(), d.Relay_Mask(), d.Buzzer_On());
  };
  const auto before = snapshot();

  std::mt19937 rng(20240517);
  // Each round sends noise, 64 zero bytes, then one good frame. The next reply read must be that
  // frame's recorded reply, so no noise frame was answered in between.
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    push(Noise(rng));
    push(TBytes(64, 0));  // completes any cut-off frame
    const size_t k = rng() % good.size();
    push(good[k]);
    ASSERT_EQ(c.Read_Frame(), expected[k]);
  }
  EXPECT_EQ(snapshot(), before);
  // No stray reply is left over after the last round.
  EXPECT_FALSE(c.Has_Data(0));
}

TEST(SimServer, CloseAfterEndsEachConnectionAfterNFrames) {
  TSimOptions o;
  // The server closes a connection after answering 2 frames, and the second connection gets its
  // own count.
  o.Close_After = 2;
  TSimServer server(o);
  ASSERT_TRUE(server.Listen("127.0.0.1", 0));
  for (int connection = 0; connection < 2; ++connection) {
    TClient c(server.Port());
    for (int i = 0; i < 2; ++i) {
      c.Send(Frame(0x33));
      // 0x33 is answered with an empty code-0 frame for device 1, which is exactly what Frame(0)
      // builds.
      ASSERT_EQ(c.Read_Frame(), Frame(0));
    }
    EXPECT_TRUE(c.Closed_By_Peer());
  }
}

TEST(SimServer, CorruptEveryNthReplyBreaksOnlyItsChecksum) {
  TSimOptions o;
  o.Corrupt_Every = 3;
  TSimServer server(o);
  ASSERT_TRUE(server.Listen("127.0.0.1", 0));
  // The reference reply comes from a device with default options.
  const TBytes good = *TSimDevice().Handle(Request(0x58));
  TClient c(server.Port());
  for (int i = 1; i <= 6; ++i) {
    c.Send(Frame(0x58));
    const std::optional<TBytes> r = c.Read_Frame();
    ASSERT_TRUE(r);
    // Replies 3 and 6 carry a wrong checksum, and every byte but the checksum equals the
    // reference.
    EXPECT_EQ(TKomutCercevesi::Checksum_Dogru(*r), i % 3 != 0) << i;
    EXPECT_TRUE(std::equal(good.begin(), good.end() - 1, r->begin())) << i;
  }
}

TEST(SimServer, NeverAnswerHandlesFramesSilently) {
  TSimOptions o;
  o.Never_Answer = true;
  TSimServer server(o);
  ASSERT_TRUE(server.Listen("127.0.0.1", 0));
  TClient c(server.Port());
  const TBytes f = Frame(0x54, Name_Payload("Sessiz"));
  c.Send(f);
  // Waits for the bytes to be taken, as no reply will come; the name change shows the frame was
  // handled.
  ASSERT_TRUE(Eventually([&] { return server.Bytes_In() == f.size(); }));
  EXPECT_EQ(server.Device().Name(), "Sessiz");
  EXPECT_FALSE(c.Has_Data(50));
}

TBytes Cat(TBytes a, const TBytes& b) {
  iBytes::AddBytes(a, b);
  return a;
}

// Feeds pieces one at a time and takes every complete frame after each, so frames split across
// pieces are exercised.
std::vector<TSimFrame> Split(const std::vector<TBytes>& pieces) {
  TSimSplitter splitter;
  std::vector<TSimFrame> got;
  TSimFrame f;
  for (const TBytes& p : pieces) {
    splitter.Append(p.data(), p.size());
    while (splitter.Next(f)) got.push_back(f);
  }
  return got;
}

TEST(SimSplitter, FindsTheFramesAPeerMeant) {
  const TBytes a = Frame(0x58), b = Frame(0x56, {3}, 7);
  TBytes bad_sum = Frame(0x54, Name_Payload("x"));
  bad_sum.back() ^= 1;
  // The first 5 bytes are the start code and only 3 bytes of the 4-byte length.
  const TBytes cut_a(a.begin(), a.begin() + 5);
  struct TCase {
    const char* Name;
    std::vector<TBytes> Pieces;
    size_t Frames;
  } cases[] = {
      {"one by one", {a, b}, 2},
      {"byte by byte", {}, 2},
      {"zero length before a frame in one packet", {Cat(Hex("0513 00000000"), a)}, 1},
      {"length below the header before a frame", {Cat(Hex("0513 0000000B 0513"), a)}, 1},
      {"huge length before a frame", {Cat(Hex("0513 7FFFFFFF"), a)}, 1},
      {"wrong sum dropped, the next taken", {Cat(bad_sum, b)}, 1},
      {"start code cut between packets", {Hex("AA 05"), Cat(TBytes(a.begin() + 1, a.end()), b)}, 2},
      {"frame cut inside its length", {cut_a, TBytes(a.begin() + 5, a.end())}, 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The byte-by-byte case is filled here with a and then b, one byte per piece.
    if (c.Pieces.empty()) {
      for (const TBytes* f : {&a, &b})
        for (uint8_t x : *f) c.Pieces.push_back({x});
    }
    const std::vector<TSimFrame> got = Split(c.Pieces);
    ASSERT_EQ(got.size(), c.Frames);
    const TSimFrame& last = got.back();
    // The last frame found is b when two frames came out, or in the case where the bad-sum frame
    // is dropped and b is taken.
    const bool is_b = c.Frames == 2 || std::string(c.Name).find("next") != std::string::npos;
    EXPECT_EQ(last.Device_Num, is_b ? 7 : 1);
    EXPECT_EQ(last.Command, is_b ? 0x56 : 0x58);
    EXPECT_EQ(last.Data, is_b ? TBytes{3} : TBytes{});
  }
}

TEST(SimSplitter, AFloodOfStartCodesIsPassedOverAndTheFrameAfterItFound) {
  // Several megabytes: resynchronising must not look at each byte again and again.
  TBytes flood;
  for (int i = 0; i < 4 << 20; ++i) flood.push_back(i % 2 ? 0x13 : 0x05);
  TSimSplitter splitter;
  for (size_t i = 0; i < flood.size(); i += 4096) splitter.Append(flood.data() + i, std::min<size_t>(4096, flood.size() - i));
  TSimFrame f;
  EXPECT_FALSE(splitter.Next(f));
  // Fewer than 8 bytes are kept after the flood, so the buffer does not grow with it.
  EXPECT_LT(splitter.Buffered(), 8u);
  const TBytes a = Frame(0x33, {}, 1);
  splitter.Append(a.data(), a.size());
  ASSERT_TRUE(splitter.Next(f));
  EXPECT_EQ(f.Command, 0x33);
}

TEST(SimServer, TwoClientsWritingAtOnceKeepTheirOwnDays) {
  TSimServer server;
  ASSERT_TRUE(server.Listen("127.0.0.1", 0));
  // Records are built in the server device's own layout.
  const size_t rec = server.Device().Record_Size();
  const TBytes one = Day_Of(rec, 1), two = Day_Of(rec, 2);
  for (int round = 0; round < 5; ++round) {
    TClient a(server.Port()), b(server.Port());
    // Chunks interleaved: a's first, b's first, a's second, ... each answered before the next.
    const std::vector<TBytes> ca = Chunks(one, rec, 3), cb = Chunks(two, rec, 3 + round % 2);
    for (size_t i = 0; i < ca.size(); ++i) {
      for (auto [client, chunk] : {std::pair{&a, &ca[i]}, std::pair{&b, &cb[i]}}) {
        client->Send(Frame(0x55, *chunk));
        const std::optional<TBytes> r = client->Read_Frame();
        ASSERT_TRUE(r);
        // Each client gets 11 for its first two chunks and 0 for its third, so each connection's
        // gathered chunks are kept apart from the other's.
        EXPECT_EQ((*r)[10], i + 1 < ca.size() ? 11 : 0) << round << " chunk " << i;
      }
    }
    EXPECT_EQ(server.Device().Day_Records(3 + round % 2), two);
    if (round % 2) {
      EXPECT_EQ(server.Device().Day_Records(3), one);
    }
  }
}

TEST(SimServer, ClientsOverTheLimitAreClosedAndLaterOnesServed) {
  TSimOptions o;
  o.Max_Clients = 3;
  TSimServer server(o);
  ASSERT_TRUE(server.Listen("127.0.0.1", 0));
  std::vector<std::unique_ptr<TClient>> served;
  // Three clients fill the limit, and each one is answered.
  for (int i = 0; i < o.Max_Clients; ++i) {
    served.push_back(std::make_unique<TClient>(server.Port()));
    served.back()->Send(Frame(0x33));
    ASSERT_EQ(served.back()->Read_Frame(), Frame(0));
  }
  {
    TClient extra(server.Port());
    // A fourth connection is closed by the server.
    EXPECT_TRUE(extra.Closed_By_Peer());
  }
  // Those already served go on, and a freed place is taken again.
  served[0]->Send(Frame(0x33));
  EXPECT_EQ(served[0]->Read_Frame(), Frame(0));
  served.erase(served.begin());
  // Retries with a new client until one is answered after the first served client has gone.
  ASSERT_TRUE(Eventually([&] {
    TClient next(server.Port());
    next.Send(Frame(0x33));
    return next.Read_Frame() == Frame(0);
  }));
}

// The channel the command library uses, over each way of reaching the simulator.
struct TTransportCase {
  const char* Name;
  bool Serial;
  // These go to the server's Reply_Delay_Ms and Trickle_Ms.
  int Delay_Ms, Trickle_Ms;
};

class SimChannel : public ::testing::TestWithParam<TTransportCase> {};

TEST_P(SimChannel, ChannelWritesAndReadsADay) {
  TSimOptions o;
  o.Reply_Delay_Ms = GetParam().Delay_Ms;
  o.Trickle_Ms = GetParam().Trickle_Ms;
  TSimServer server(o);
  std::string source = "127.0.0.1";
  int port = 0;
  if (GetParam().Serial) {
    // Serve_Pty puts the pseudo-terminal's path in source, and port then carries a baud rate.
    ASSERT_TRUE(server.Serve_Pty(source));
    port = 115200;
  } else {
    ASSERT_TRUE(server.Listen("127.0.0.1", 0));
    port = server.Port();
  }
  TAHaberlesme ch;
  ASSERT_TRUE(ch.Gonder(source, port, 1, 0x58, {}, 5000, true));
  EXPECT_EQ(ch.Yanit_Komutu(), 0);
  // 28 bytes are the seven 4-byte numbers of the device id reply.
  EXPECT_EQ(ch.Yanit_Verisi().size(), 28u);

  const TBytes records = Day_Of(9, 5);
  std::vector<uint8_t> codes;
  for (const TBytes& chunk : Chunks(records, 9, 6)) {
    EXPECT_TRUE(ch.Gonder(source, port, 1, 0x55, chunk, 5000, true));
    codes.push_back(ch.Yanit_Komutu());
  }
  EXPECT_EQ(codes, kDayWritten);
  ASSERT_TRUE(ch.Gonder(source, port, 1, 0x56, {6}, 5000, true));
  EXPECT_EQ(ch.Yanit_Verisi(), records);
}

INSTANTIATE_TEST_SUITE_P(Transports, SimChannel,
                         ::testing::Values(TTransportCase{"Tcp", false, 0, 0},
                                           TTransportCase{"TcpSlowAndTrickled", false, 30, 1},
                                           TTransportCase{"Pty", true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

// belora-sim as a child process.
class TProgram : public test::TChildProcess {
 public:
  explicit TProgram(std::vector<std::string> args) : TChildProcess(BELORA_SIM_PATH, std::move(args)) {}
};

uint16_t Listening_Port(const std::string& line) {
  const std::string prefix = "listening on 127.0.0.1:";
  // Gives 0 when the line is not the listening message, which the callers then refuse.
  return line.starts_with(prefix) ? uint16_t(std::stoi(line.substr(prefix.size()))) : 0;
}

TEST(SimProgram, AnswersThenSavesStateAndExitsCleanlyOnSigterm) {
  test::TempDir dir;
  const std::string state = dir.File("sim.state");
  {
    TProgram p({"--listen", "127.0.0.1:0", "--state", state, "--name", "Okul", "--id", "4242"});
    const uint16_t port = Listening_Port(p.First_Line());
    ASSERT_NE(port, 0);
    TClient c(port);
    c.Send(Frame(0x58));
    const std::optional<TBytes> r = c.Read_Frame();
    ASSERT_TRUE(r);
    // --id 4242 shows as 0x00001092, the first 4-byte number of the 0x58 reply data.
    EXPECT_EQ(TBytes(r->begin() + 11, r->begin() + 15), Hex("00001092"));
    c.Send(Frame(0x4C));
    EXPECT_EQ(c.Read_Frame(), Frame(0, codepage::To_Ansi("Okul")));
    c.Send(Frame(0x54, Name_Payload("Kat 2")));
    EXPECT_EQ(c.Read_Frame(), Frame(0));
    // SIGTERM must end the program with 0 and save the state, which the second run reads back.
    p.Signal(SIGTERM);
    EXPECT_EQ(p.Exit_Code(), 0);
  }
  TProgram p({"--listen", "127.0.0.1:0", "--state", state});
  TClient c(Listening_Port(p.First_Line()));
  c.Send(Frame(0x4C));
  EXPECT_EQ(c.Read_Frame(), Frame(0, codepage::To_Ansi("Kat 2")));
  // SIGINT ends it with 0 as well.
  p.Signal(SIGINT);
  EXPECT_EQ(p.Exit_Code(), 0);
}

TEST(SimProgram, SerialModeNamesItsPseudoTerminal) {
  TProgram p({"--serial", "--version", "920"});
  const std::string line = p.First_Line();
  ASSERT_TRUE(line.starts_with("serial on /dev/")) << line;
  TAHaberlesme ch;
  // substr(10) drops "serial on ", leaving the /dev path.
  ASSERT_TRUE(ch.Gonder(line.substr(10), 9600, 1, 0x58, {}, 5000, true));
  // The version is the second 4-byte number of the reply data.
  EXPECT_EQ(iBytes::Veri_Sayisal(ch.Yanit_Verisi(), 4, 4), 920u);
  p.Signal(SIGTERM);
  EXPECT_EQ(p.Exit_Code(), 0);
}

TEST(SimProgram, BadArgumentsGiveUsageAndExitTwo) {
  // In order: an unknown option, a non-number, a missing host, a port above 65535, a missing
  // value, a negative count, and serial with listen together.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},           {"--delay", "soon"},  {"--listen", "5000"}, {"--listen", "127.0.0.1:70000"},
      {"--version"},         {"--close-after", "-1"}, {"--serial", "--listen", "127.0.0.1:0"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    TProgram p(args);
    EXPECT_EQ(p.Exit_Code(), 2);
    // Nothing reaches stdout; the usage text goes to stderr.
    EXPECT_EQ(p.First_Line(), "");
    EXPECT_NE(p.Error_Text().find("usage:"), std::string::npos);
  }
}

}  // namespace
}  // namespace belora::sim
