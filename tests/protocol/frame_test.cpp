/*
 * Tests frame building and checksums, reply classification, start-code search, stream trimming,
 * and extraction of frames from a byte stream fed in pieces. As the expected bytes show, a frame
 * is the start code 05 13, a 4-byte big-endian total length, a 4-byte device field, a command
 * byte, the payload, and a final byte holding the low byte of the sum of all the bytes before it.
 * ReplyProbe puts bytes straight into the reply assembler's stream, so each classification can be
 * checked without a connection.
 */
#include "protocol/frame.h"

#include <gtest/gtest.h>

#include "protocol/reply_assembly.h"
#include "support/ibytes.h"
#include "tests/test_util.h"

namespace belora {
namespace {

using test::Hex;

TEST(Frame, BuildsFramesByteForByte) {
  // The length counts the whole frame: 12 bytes with no payload, 14 with two. Only the command's
  // low byte is written (0x1FF gives FF), and device 0x12345 appears as 00 00 23 45. Checksum of
  // the first case: 05 + 13 + 0C + 01 + 33 = 0x58.
  struct Case { int64_t dev; int cmd; const char* payload; const char* frame; } cases[] = {
      {1, 0x33, "", "05 13 00 00 00 0C 00 00 00 01 33 58"},
      {1, 0, "", "05 13 00 00 00 0C 00 00 00 01 00 25"},
      {0x12345, 0x1FF, "", "05 13 00 00 00 0C 00 00 23 45 FF 8B"},
      {1, 55, "01 02", "05 13 00 00 00 0E 00 00 00 01 37 01 02 61"},
  };
  for (const auto& c : cases) {
    TBytes frame = Hex("AA BB");  // the output is cleared first
    TKomutCercevesi::Paket_Hazirla(frame, c.dev, c.cmd, Hex(c.payload));
    EXPECT_EQ(frame, Hex(c.frame)) << c.frame;
    EXPECT_TRUE(TKomutCercevesi::Checksum_Dogru(frame));
  }
}

TEST(Frame, ChecksumHelpers) {
  // The checksum is the byte sum modulo 256 over the first count bytes: FF + 02 + 03 = 0x104 gives
  // 04. A count of 0 or below gives 0, and a count past the end sums only the bytes that are
  // there.
  EXPECT_EQ(TKomutCercevesi::Checksum_Hesapla(Hex("FF 02 03"), 3), 0x04);
  EXPECT_EQ(TKomutCercevesi::Checksum_Hesapla(Hex("FF 02 03"), 0), 0);
  EXPECT_EQ(TKomutCercevesi::Checksum_Hesapla(Hex("FF 02 03"), -1), 0);
  EXPECT_EQ(TKomutCercevesi::Checksum_Hesapla(Hex("01 02"), 10), 0x03);
  // Checksum_Dogru compares the last byte with the sum of the bytes before it; a single byte
  // fails, while 00 00 passes.
  EXPECT_FALSE(TKomutCercevesi::Checksum_Dogru(Hex("00")));
  EXPECT_TRUE(TKomutCercevesi::Checksum_Dogru(Hex("00 00")));
}

// The channel's reply assembly, fed directly.
class ReplyProbe : public TYanit_Birlestirici {
 public:
  // Replaces the assembler's stream content with b, as if exactly these bytes had arrived.
  void Received(const TBytes& b) {
    Akis().Clear();
    Akis().Append(b);
  }
  uint8_t Yanit_Komutu() const { return Sonuc().Kod; }
  TSonuc_Kaynagi Yanit_Kaynagi() const { return Sonuc().Kaynak; }
};

TEST(Frame, ClassifiesReplies) {
  TTiming expired, running;
  iZaman::TimingStop(expired);
  iZaman::TimingInit(running, 10000);
  const TBytes ok12 = Hex("05 13 00 00 00 0C 00 00 00 01 00 25");
  const TBytes with_data = Hex("05 13 00 00 00 0E 00 00 00 01 00 AB CD 9F");
  const TBytes device_code = Hex("05 13 00 00 00 0C 00 00 00 01 0B 30");
  TBytes bad_sum = with_data;
  bad_sum.back()++;
  const TBytes short11 = Hex("05 13 00 00 00 0C 00 00 00 01 00");
  // Traced by the rows: a good frame gives code 0, with its payload only when split is true. A
  // device's own code comes through as 11. A bad checksum gives 6 whether or not the wait has
  // expired. A short reply gives 3 once the wait has expired but 8 while it is still running, and
  // so does 00 00.
  struct Case { TBytes reply; const TTiming* timing; bool split; uint8_t code; const char* data; } cases[] = {
      {ok12, &running, true, 0, ""},
      {with_data, &running, true, 0, "AB CD"},
      {with_data, &running, false, 0, ""},
      {device_code, &running, true, 11, ""},
      {bad_sum, &running, true, 6, ""},
      {bad_sum, &expired, true, 6, ""},
      {short11, &expired, true, 3, ""},
      {short11, &running, true, 8, ""},
      {Hex("00 00"), &running, true, 8, ""},
      {{}, &expired, true, 3, ""},
  };
  ReplyProbe p;
  for (const auto& c : cases) {
    p.Received(c.reply);
    p.Yanit_Islemleri(*c.timing, c.split);
    EXPECT_EQ(p.Yanit_Komutu(), c.code) << iBytes::ToStringHex(c.reply, " ", 0);
    EXPECT_EQ(p.Yanit_Verisi(), Hex(c.data)) << iBytes::ToStringHex(c.reply, " ", 0);
  }
  EXPECT_EQ(ReplyProbe().Yanit_Komutu(), 8) << "the code after construction";
}

TEST(Frame, FindsTheNextWholeStartCode) {
  // Baslangic_Kodu_Ara returns the index of the first full 05 13 at or after from, or the size
  // when there is none; a lone 05 at the end does not count, so AA 05 gives 2.
  const struct {
    const char* bytes;
    size_t from, at;
  } cases[] = {
      {"05 13 00", 0, 0},     {"00 05 05 13", 0, 2}, {"05 13 05 13", 1, 2}, {"13 05 00 05", 0, 4},
      {"AA 05", 0, 2},        {"05", 0, 1},          {"", 0, 0},           {"05 13", 2, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Baslangic_Kodu_Ara(Hex(c.bytes), c.from), c.at) << c.bytes << " from " << c.from;
  const TBytes b = Hex("01 02 03 FA");
  // Pointer form: 01 + 02 + 03 + FA = 0x100 wraps to 00, while the first three bytes sum to 06.
  EXPECT_EQ(TKomutCercevesi::Checksum_Hesapla(b.data(), 4), 0x00);
  EXPECT_EQ(TKomutCercevesi::Checksum_Hesapla(b.data(), 3), 0x06);
}

TEST(Frame, StreamTrimmingAndCompleteness) {
  // Trimming drops everything in front of the first start code; with none, the whole stream goes,
  // a trailing lone 05 included.
  struct Case { const char* in; const char* out; } cases[] = {
      {"00 00 05 13 00", "05 13 00"}, {"01 02 03", ""}, {"AA 05", ""}, {"05 13", "05 13"}, {"", ""},
  };
  for (const auto& c : cases) {
    TOrvMemoryStream s(Hex(c.in));
    TAkis::En_Bastaki_Gecersiz_Baytlari_Sil(s);
    EXPECT_EQ(s.Bytes(), Hex(c.out)) << c.in;
  }
  EXPECT_EQ(TAkis::Baslangic_Kodu_Poz(Hex("05 05 13")), 1);
  EXPECT_EQ(TAkis::Baslangic_Kodu_Poz(Hex("05")), -1);
  // Tum_Veriler_Geldi needs all 4 length bytes, a non-zero length, and at least that many bytes
  // present: 6 bytes announcing 6 is complete.
  EXPECT_FALSE(TAkis::Tum_Veriler_Geldi(TOrvMemoryStream(Hex("05 13 00 00 00"))));
  EXPECT_FALSE(TAkis::Tum_Veriler_Geldi(TOrvMemoryStream(Hex("05 13 00 00 00 00 00"))));
  EXPECT_FALSE(TAkis::Tum_Veriler_Geldi(TOrvMemoryStream(Hex("05 13 00 00 00 0C 00 00"))));
  EXPECT_TRUE(TAkis::Tum_Veriler_Geldi(TOrvMemoryStream(Hex("05 13 00 00 00 06"))));
  EXPECT_EQ(TAkis::Gelecek_Miktar(TOrvMemoryStream(Hex("05 13 01 02 03 04"))), 0x01020304u);

  TOrvMemoryStream s(Hex("05 13 00 00 00 0C 00 00 00 01 00 25 FF 05 13 AA"));
  // Removes the 12-byte frame and then the FF junk before the next start code.
  TAkis::Kalan_Veri_Ayarla(s, 12);
  EXPECT_EQ(s.Bytes(), Hex("05 13 AA"));
}

// Appends each piece as one read and runs extraction after it; bytes of an unfinished frame stay
// in s for the next piece.
std::vector<TCerceve> Feed(TOrvMemoryStream& s, const std::vector<TBytes>& pieces) {
  std::vector<TCerceve> got;
  for (const auto& p : pieces) {
    s.Append(p);
    Cerceveleri_Ayikla(s, [&](const TCerceve& f) { got.push_back(f); });
  }
  return got;
}

TEST(Frame, ExtractionSplitsJoinsAndDropsBadFrames) {
  const TBytes a = Hex("05 13 00 00 00 0E 00 00 00 01 00 AB CD 9F");
  const TBytes b = Hex("05 13 00 00 00 0C 00 00 00 01 33 58");
  TBytes two = a;
  two.insert(two.end(), b.begin(), b.end());

  TOrvMemoryStream s1;
  auto got = Feed(s1, {two});
  ASSERT_EQ(got.size(), 2u) << "two frames in one read";
  EXPECT_EQ(got[0].Komut, 0);
  EXPECT_EQ(got[0].Veri, Hex("AB CD"));
  EXPECT_EQ(got[0].Paket, a);
  EXPECT_EQ(got[1].Komut, 0x33);
  EXPECT_TRUE(got[1].Veri.empty());
  EXPECT_EQ(s1.Size(), 0);

  TOrvMemoryStream s2;
  // 3 bytes, then 6, then an empty read give no frame yet; the next call supplies the remaining 5
  // bytes.
  got = Feed(s2, {iBytes::GetBytes(a, 0, 3), iBytes::GetBytes(a, 3, 6), {}});
  EXPECT_TRUE(got.empty());
  got = Feed(s2, {iBytes::GetBytes(a, 9, 0)});
  ASSERT_EQ(got.size(), 1u) << "a frame over three reads completes on the third";

  TBytes corrupt = a;
  // Flipping a payload bit breaks the checksum; with the junk 77 88 in front, extraction must skip
  // both and still return b.
  corrupt[12] ^= 1;
  TBytes mixed = Hex("77 88");
  for (const TBytes* part : std::vector<const TBytes*>{&corrupt, &b}) mixed.insert(mixed.end(), part->begin(), part->end());
  TOrvMemoryStream s3;
  got = Feed(s3, {mixed});
  ASSERT_EQ(got.size(), 1u) << "the corrupted frame is dropped, the next one kept";
  EXPECT_EQ(got[0].Paket, b);

  TOrvMemoryStream s4;
  // The first read ends on 05, which must be held until the 13 arrives.
  got = Feed(s4, {Hex("AA 05"), Hex("13 00 00 00 0C 00 00 00 01 33 58")});
  ASSERT_EQ(got.size(), 1u) << "a start code split between two reads is kept";
  EXPECT_EQ(got[0].Paket, b);
}

// Headers no frame can have, each right in front of a real frame in the same packet.
const char* const kBadHeaders[] = {
    "05 13 00 00 00 00 00 00 00 01 00 25",  // length 0
    "05 13 00 00 00 05 00 00 00 01 00 00",  // shorter than a frame
    "05 13 00 00 00 0B",                    // 11, cut off after the length
    "05 13 FF FF FF FF 00 00 00 01 00 00",  // absurdly long
    "05 13 00 10 00 01",                    // one byte over the longest frame
    "05 13",                                // the frame's own start code makes the length
    "05 13 05 13 05 13",                    // start codes all the way
};

TEST(Frame, ImpossibleLengthsDoNotStallLaterFrames) {
  const TBytes good = Hex("05 13 00 00 00 0C 00 00 00 01 33 58");
  for (const char* header : kBadHeaders) {
    // Each bad header is placed right before a good frame; extraction must give only the good one
    // and leave nothing behind.
    TBytes data = Hex(header);
    data.insert(data.end(), good.begin(), good.end());
    TOrvMemoryStream s;
    const auto got = Feed(s, {data});
    ASSERT_EQ(got.size(), 1u) << header;
    EXPECT_EQ(got[0].Paket, good);
    EXPECT_EQ(s.Size(), 0) << header;

    TOrvMemoryStream reply(data);
    // Gecersiz_Basligi_At on the same bytes must strip only the header.
    TAkis::Gecersiz_Basligi_At(reply);
    EXPECT_EQ(reply.Bytes(), good) << "the reply wait resyncs the same way: " << header;
  }
}

TEST(Frame, AFloodOfStartCodesIsSkippedUpToTheFrameBehindIt) {
  const TBytes good = Hex("05 13 00 00 00 0E 00 00 00 01 00 AB CD 9F");
  TBytes data;
  // 200000 bytes of start codes, fed in 4093-byte pieces; the odd piece size splits 05 13 pairs
  // across reads.
  for (int i = 0; i < 100000; ++i) iBytes::AddBytes(data, Hex("05 13"));
  iBytes::AddBytes(data, good);
  std::vector<TBytes> pieces;
  for (size_t at = 0; at < data.size(); at += 4093) pieces.push_back(iBytes::GetBytes(data, int64_t(at), 4093));
  TOrvMemoryStream s;
  const auto got = Feed(s, pieces);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Paket, good);
}

TEST(Frame, EachReplyCarriesItsOrigin) {
  TTiming running;
  iZaman::TimingInit(running, 10000);
  ReplyProbe p;
  // Command 8 in a well-formed device frame; the next input is only four bytes while the wait is
  // still running.
  p.Received(Hex("05 13 00 00 00 0C 00 00 00 01 08 2D"));
  p.Yanit_Islemleri(running, true);
  EXPECT_EQ(p.Yanit_Komutu(), 8);
  EXPECT_EQ(p.Yanit_Kaynagi(), TSonuc_Kaynagi::Cihaz) << "the device's 8 is its own code";
  p.Received(Hex("05 13 00 00"));
  p.Yanit_Islemleri(running, true);
  EXPECT_EQ(p.Yanit_Komutu(), 8);
  EXPECT_EQ(p.Yanit_Kaynagi(), TSonuc_Kaynagi::Program) << "a wait without a reply is the program's 8";
}

}  // namespace
}  // namespace belora
