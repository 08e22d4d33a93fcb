/*
 * Checks the byte layouts that Encode_Tagged, Encode_Packed, Encode_Envelope, Encode_Answer and
 * Encode_Ack produce from a module configuration. Sample gives every field a distinct value. The
 * tests compare whole records, record lengths and tags across generations, byte runs at fixed
 * offsets, and the length-prefixed elements of the packed record once Elements has split them. The
 * envelope test links the encoder to the scrambling code: it unscrambles with the password key and
 * expects to find the packed record inside.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/test_util.h"
#include "tools/modsim/modsim_codec.h"
#include "tools/modsim/modsim_scramble.h"

namespace belora::modsim {
namespace {

using test::Hex;

// Every field different, so a field in the wrong place shows.
TModConfig Sample(TGeneration g, uint8_t model = 14) {
  // The model defaults to 14. The tests also pass 12, 13 and 120, and model 13 changes the later
  // layouts (the cases marked panel below).
  TModConfig c;
  c.Generation = g;
  c.Model = model;
  c.Mac = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
  c.Ip = {10, 1, 2, 3};
  c.Mask = {255, 255, 0, 0};
  c.Gateway = {10, 1, 0, 1};
  c.Server_Mac = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  c.Server_Ip = {10, 1, 2, 200};
  c.Listen_Port = 5000;
  c.Server_Port = 6001;
  c.Baud = 9600;
  c.Break = true;
  c.Data_Bits = 7;
  c.Parity = 2;
  c.Stop_Bits = 1;
  c.Dtr = 2;
  c.Dsr = true;
  c.Rts = 1;
  c.Cts = true;
  c.Protocol = 2;
  c.Mode = 1;
  c.Idle_Time = 300;
  c.Close_Code = 0x01020304;
  c.Accept_All = true;
  c.Wait_Ms = 250;
  c.Amount = 1024;
  c.Send_Marker = 0x0D;
  c.Dhcp = true;
  c.Strict_Tcp = true;
  c.Client_Close = true;
  c.Client_Close_Time = 30;
  c.Firmware = 1502;
  c.Cpu = 3;
  c.Connection = 2;
  c.Firmware_Support = true;
  c.Id = 12345678;
  c.Dns1 = {8, 8, 8, 8};
  c.Dns2 = {1, 1, 1, 1};
  c.Timeout = 45;
  c.Web_Request = true;
  c.Method = 1;
  c.Host = "example.org";
  c.Script = "/a?b=1";
  c.Name = "Bahçe Zil";
  c.Adc_Lines = 0x05;
  c.Adc_Interval = 1000;
  c.Dst = true;
  c.Dst_Begin_Month = 3;
  c.Dst_Begin_Day = 4;
  c.Dst_Begin_Time.Value = 180;
  c.Dst_End_Month = 10;
  c.Dst_End_Day = 4;
  c.Dst_End_Time.Value = 240;
  c.Ntp_Ip = {192, 168, 1, 1};
  c.Ntp_Mac = {1, 2, 3, 4, 5, 6};
  c.Ntp_Port = 123;
  c.Ntp_Offset = -3600;
  c.Ntp_Period = 60;
  c.Ntp_Server = "pool.ntp.org";
  return c;
}

const char kCommon[] = "0A0B0C0D0E0F 0A010203 FFFF0000 0A010001 112233445566 0A0102C8 1388 1771 00002580 01 07 02 01";
const char kFlow[] = "02 01 00 01 01";
// Idle_Time 300 appears as 012C, Close_Code as 01020304, Wait_Ms 250 as 00FA and Amount 1024 as
// 0400.
const char kWork[] = "02 01 012C 01020304 01 00FA 0400 0D 01";

TEST(ModsimRecord, EarlyGenerationsByteForByte) {
  const struct {
    TGeneration G;
    std::string Hex;
  } kCases[] = {
      {TGeneration::gConf, std::string("3C 47 65 74 43 6F 6E 66 3E") + kCommon + kWork},
      {TGeneration::g201, std::string("3C 47 65 74 43 32 30 31 3E") + kCommon + kFlow + kWork},
      {TGeneration::g300, std::string("3C 47 65 74 43 33 30 30 3E") + kCommon + kFlow + kWork + "01"},
      {TGeneration::g401, std::string("3C 47 65 74 43 34 30 31 3E") + kCommon + kFlow + kWork + "01 01"},
  };
  // gConf has no flow block, and 201 puts kFlow between kCommon and kWork. 300 adds one byte at
  // the end and 401 adds two.
  for (const auto& c : kCases) EXPECT_EQ(Encode_Tagged(Sample(c.G)), Hex(c.Hex)) << Info(c.G).Name;
}

// The lengths follow from the blocks above: 9 tag bytes + 40 common + 15 work = 64 for gConf, the
// 5-byte flow block makes 69, and 300 and 401 add 1 and 2 bytes.
TEST(ModsimRecord, EveryTaggedGenerationHasItsTagAndLength) {
  const struct {
    TGeneration G;
    const char* Tag;
    size_t Length;
  } kCases[] = {
      {TGeneration::gConf, "<GetConf>", 64}, {TGeneration::g200, "<GetC200>", 69},
      {TGeneration::g201, "<GetC201>", 69},  {TGeneration::g300, "<GetC300>", 70},
      {TGeneration::g301, "<GetC301>", 70},  {TGeneration::g400, "<GetC400>", 71},
      {TGeneration::g401, "<GetC401>", 71},  {TGeneration::g600, "<GetC600>", 424},
      {TGeneration::g601, "<GetC601>", 424}, {TGeneration::g620, "<GetC620>", 426},
      {TGeneration::g621, "<GetC621>", 426}, {TGeneration::g700, "<GetC700>", 432},
      {TGeneration::g701, "<GetC701>", 432}, {TGeneration::g800, "<GetC800>", 500},
      {TGeneration::g801, "<GetC801>", 500}, {TGeneration::g900, "<GetC900>", 500},
      {TGeneration::g901, "<GetC901>", 500},
  };
  for (const auto& c : kCases) {
    // The length must not depend on the model, so each generation is encoded for three models.
    for (uint8_t model : {14, 13, 120}) {
      const TBytes r = Encode_Tagged(Sample(c.G, model));
      EXPECT_EQ(r.size(), c.Length) << c.Tag << " model " << int(model);
      EXPECT_EQ(std::string(r.begin(), r.begin() + 9), c.Tag);
    }
  }
}

// Offsets counted from the start of the record, tag included.
TEST(ModsimRecord, LaterGenerationsPutEachFieldInItsPlace) {
  using G = TGeneration;
  // For 601 the block at 69 holds two bytes, then the 4-byte firmware word, then identity 12345678
  // as 00BC614E, DNS 1, and Timeout 45 as 0000002D. The host starts at 88, and the text fields are
  // 64, 256 and 16 bytes wide, so the script starts at 152, the name at 408 and the record ends at
  // 424.
  const struct {
    G Gen;
    uint8_t Model;
    size_t Offset;
    const char* Bytes;
  } kCases[] = {
      // 600: firmware word (connection 2, support, CPU 3, version 1502), identity, DNS, time-out.
      {G::g601, 14, 69, "01 01 A6 00 05 DE 00 BC 61 4E 08 08 08 08 00 00 00 2D 01 65 78"},
      {G::g601, 14, 152, "2F 61 3F 62 3D 31 00"},
      {G::g601, 14, 408, "42 61 68 E7 65 20 5A 69 6C 00 00 00 00 00 00 00"},
      // 620 adds the close time before the firmware word.
      {G::g621, 14, 69, "01 01 00 1E A6 00 05 DE"},
      {G::g621, 14, 410, "42 61 68 E7 65"},
      // 700: model, lines, interval end the record.
      {G::g701, 14, 417, "69 6C 00 00 00 00 00 00 00 0E 05 00 00 03 E8"},
      // 700 panel: web mode in bit 31 instead of the time-out; the flow block stays.
      {G::g701, 13, 49, "02 01 00 01 01"},
      {G::g701, 13, 85, "80 00 00 00"},
      // 900 non-panel: the clock block follows at once, then 8 unused bytes.
      {G::g901, 14, 432,
       "01 03 04 00 B4 0A 04 00 F0 C0 A8 01 01 01 02 03 04 05 06 00 7B FF FF F1 F0 00 00 00 3C 70 6F"},
      {G::g901, 14, 488, "00 00 00 00 00 00 00 00 00 00 00 00"},
      // 900 panel: DNS 2 in the flow block, web mode word, 8 skipped bytes, then the clock block.
      {G::g900, 13, 49, "00 01 01 01 01"},
      {G::g900, 13, 85, "80 00 00 00"},
      {G::g900, 13, 426, "0D 05 00 00 03 E8 00 00 00 00 00 00 00 00 01 03 04 00 B4"},
      {G::g900, 13, 461, "FF FF F1 F0 00 00 00 3C 70 6F 6F 6C"},
  };
  // 620 moves everything after 69 by two bytes, which puts the time-out word at 85, the slot the
  // panel's web-mode word takes. 700 appends a model byte, a lines byte and a 4-byte interval: 426
  // + 6 = 432. In 900 the clock block is 29 bytes followed by a 31-byte server name, so a
  // non-panel record is 432 + 29 + 31 + 8 = 500 bytes. A panel record puts the clock at 440, which
  // places its offset field at 461.
  for (const auto& c : kCases) {
    const TBytes r = Encode_Tagged(Sample(c.Gen, c.Model));
    const TBytes want = Hex(c.Bytes);
    // Checks the size first, so a record that is too short fails here instead of the slice reading
    // past its end.
    ASSERT_LE(c.Offset + want.size(), r.size());
    EXPECT_EQ(TBytes(r.begin() + ptrdiff_t(c.Offset), r.begin() + ptrdiff_t(c.Offset + want.size())), want)
        << Info(c.Gen).Name << " model " << int(c.Model) << " at " << c.Offset;
  }
}

// The packed record's elements: 2-byte length, then the bytes.
std::vector<TBytes> Elements(const TBytes& b) {
  // Each length is read high byte first. A length that runs past the end is cut to the bytes that
  // remain, and a single trailing byte is dropped, so a malformed record gives short elements and
  // never an out-of-range read.
  std::vector<TBytes> out;
  for (size_t p = 0; p + 2 <= b.size();) {
    const size_t n = size_t(b[p]) << 8 | b[p + 1];
    out.emplace_back(b.begin() + ptrdiff_t(p + 2), b.begin() + ptrdiff_t(std::min(b.size(), p + 2 + n)));
    p += 2 + n;
  }
  return out;
}

TEST(ModsimRecord, PackedRecordElements) {
  TModConfig c = Sample(TGeneration::gPacked, 12);
  c.Pcb = "K1";
  c.Id = 7;
  c.Name = "Kapı";
  c.Ip = {192, 168, 1, 14};
  c.Mask = {255, 255, 255, 0};
  c.Glcd_Swap = true;
  c.Options = 0x00020040;  // access control, restart time 1
  c.Sensors = 0x8000000000000400ull;
  const TBytes b = Encode_Packed(c);
  // MAC, device type 1, format 1000, model, board, identity, name, then addresses whose
  // first byte is the number's lowest.
  const TBytes head =
      Hex("0006 0A0B0C0D0E0F  0001 01  0004 000003E8  0002 000C  0002 4B31  0004 00000007  0004 4B6170FD"
          "0004 0E01A8C0  0004 00FFFFFF");
  ASSERT_GE(b.size(), head.size());
  EXPECT_EQ(TBytes(b.begin(), b.begin() + ptrdiff_t(head.size())), head);

  const std::vector<TBytes> e = Elements(b);
  // The indexes checked below depend on this count of 56 elements.
  ASSERT_EQ(e.size(), 56u);
  EXPECT_EQ(e[12], Hex("112233445566"));      // server MAC
  EXPECT_EQ(e[25], Hex("00000003"));          // CPU
  EXPECT_EQ(e[26], Hex("000005DE"));          // firmware version
  EXPECT_EQ(e[27], Hex("00"));                // connection 2 travels as false
  // The test sets 0x00020040, and the two flags add 0x21 to it, which gives 00020061.
  EXPECT_EQ(e[40], Hex("00020061"));          // option word with GLCD swap and web mode
  EXPECT_EQ(e[42], Hex("8000000000000400"));  // sensors
  EXPECT_EQ(e[46], Hex("00B4"));              // begin time in minutes
  EXPECT_EQ(e[50], Hex("C0A80101"));          // NTP address as bytes in order
  // -3600 written as a 32-bit two's complement number is FFFFF1F0.
  EXPECT_EQ(e[53], Hex("FFFFF1F0"));          // regional offset -3600
  EXPECT_EQ(std::string(e[55].begin(), e[55].end()), "pool.ntp.org");
}

TEST(ModsimRecord, PackedRecordStopsEarlyForOtherKindsAndOldFormats) {
  TModConfig c = Sample(TGeneration::gPacked);
  c.Device_Type = 0;
  // With device type 0 the record ends after the MAC and type elements.
  EXPECT_EQ(Encode_Packed(c), Hex("0006 0A0B0C0D0E0F 0001 00"));
  c.Device_Type = 1;
  c.Format = 999;
  // Format 999 (0x3E7) ends the record right after the format element, while format 1000 in the
  // test above continues.
  EXPECT_EQ(Encode_Packed(c), Hex("0006 0A0B0C0D0E0F 0001 01 0004 000003E7"));
}

TEST(ModsimRecord, EnvelopeOpensOnlyWithTheDevicePassword) {
  TModConfig c = Sample(TGeneration::gPacked, 12);
  c.Password = "gizli";
  const TBytes env = Encode_Envelope(c, 99);
  // The envelope holds the packed record between <iACP> tags and opens with the module
  // unscrambling keyed by the device password.
  const TBytes plain = Module_Unscramble(Password_Key("gizli"), env);
  const std::string text(plain.begin(), plain.end());
  const TBytes inner = Encode_Packed(c);
  EXPECT_EQ(text, "<iACP>" + std::string(inner.begin(), inner.end()) + "</iACP>");
  // The key comes from a password that differs in one character, and the opening tag must not
  // appear anywhere in the result.
  const TBytes wrong = Module_Unscramble(Password_Key("gizlx"), env);
  EXPECT_EQ(std::string(wrong.begin(), wrong.end()).find("<iACP>"), std::string::npos);
  // For this configuration the answer and the envelope are the same bytes.
  EXPECT_EQ(Encode_Answer(c, 99), env);
}

TEST(ModsimRecord, AcknowledgementNamesTheMac) {
  // The expected bytes are a fixed tag, then the six MAC bytes exactly as passed, then two
  // trailing bytes.
  EXPECT_EQ(Encode_Ack({0x02, 0x11, 0x22, 0x33, 0x44, 0x55}), Hex("3C 54 61 6D 61 6D 3E 021122334455 4F 4B"));
}

}  // namespace
}  // namespace belora::modsim
