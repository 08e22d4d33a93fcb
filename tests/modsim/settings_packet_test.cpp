/*
 * Checks that Apply_Settings_Packet and Apply_Access_Packet read settings packets laid out the way
 * a tool lays them out, and that Settings_Packet_Length agrees. TBuild assembles packets from
 * big-endian numbers, raw hex, fixed-width text and length-prefixed elements. Converter_Packet
 * grows the fixed layout by generation type and panel model, and Access_Packet gives the access
 * device's element list. Each test starts from Module and checks either the fields that changed or
 * that a refused packet left the configuration exactly as before.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "tests/test_util.h"
#include "tools/modsim/modsim_codec.h"

namespace belora::modsim {
namespace {

using test::Hex;

// Packets put together field by field as the tool lays them out.
struct TBuild {
  TBytes b;
  TBuild& N(uint64_t v, int width) {
    // Writes the high byte first. For example, 4001 with width 2 gives 0F A1.
    for (int i = width - 1; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  TBuild& H(const char* hex) {
    const TBytes x = Hex(hex);
    b.insert(b.end(), x.begin(), x.end());
    return *this;
  }
  TBuild& T(const std::string& s, size_t width) {
    TBytes x = codepage::To_Ansi(s);
    // resize pads short text with zeros and cuts longer text to the width.
    x.resize(width, 0);
    b.insert(b.end(), x.begin(), x.end());
    return *this;
  }
  // Access-device elements.
  TBuild& E(const char* hex) {
    const TBytes x = Hex(hex);
    // The element length is written as two bytes before the data.
    N(x.size(), 2);
    b.insert(b.end(), x.begin(), x.end());
    return *this;
  }
  TBuild& ET(const std::string& s) {
    const TBytes x = codepage::To_Ansi(s);
    N(x.size(), 2);
    b.insert(b.end(), x.begin(), x.end());
    return *this;
  }
};

const TMac kOldMac{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
const TMac kNewMac{0x02, 0x11, 0x22, 0x33, 0x44, 0x55};

// Timeout starts at 5 so the tests can see whether a packet overwrote it.
TModConfig Module(TGeneration g, uint8_t model = 14) {
  TModConfig c;
  c.Generation = g;
  c.Model = model;
  c.Mac = kOldMac;
  c.Timeout = 5;
  c.Dtr = 1;
  return c;
}

TBytes Converter_Packet(int type, bool panel) {
  TBuild p;
  // The 40-byte base: old MAC, new MAC, four addresses, ports 0FA1 and 0FA2 (4001 and 4002), baud
  // 0000E100 (57600), then four single bytes.
  p.H("0A0B0C0D0E0F 021122334455 0A090807 FFFFFF00 0A090801 0A090864 0FA1 0FA2 0000E100 00 08 01 01");
  if (type >= 2) p.H(panel && type >= 14 ? "00 01000001" : "01 00 01 02 00");
  // This 17-byte block brings the length to 57, or to 62 with the flow bytes.
  p.H("00 01 003C 00000007 00 0014 0200 0A 00 01 00");
  if (type >= 10) p.N(15, 2);
  if (type >= 8) {
    p.N(99, 4).H("09090909").N(panel && type >= 12 ? 0x40000000 : 120, 4).N(2, 1);
    p.T("h.example", 64).T("/s", 256).T("Yeni Ad", 16);
  }
  if (type >= 12) {
    p.H("03 000001F4 01  03 04 02 00  0A 04 03 00  0A00007B 0463 FFFFD5D0 0000001E");
    p.T("ntp.example", 31);
  }
  return p.b;
}

TEST(ModsimSettingsPacket, EachLayoutHasItsLengthAndFields) {
  const struct {
    TGeneration G;
    uint8_t Model;
    size_t Length;
  } kCases[] = {
      {TGeneration::gConf, 14, 57}, {TGeneration::g200, 14, 62},  {TGeneration::g401, 14, 62},
      {TGeneration::g601, 14, 411}, {TGeneration::g621, 14, 413}, {TGeneration::g700, 14, 472},
      {TGeneration::g901, 14, 472}, {TGeneration::g900, 13, 472}, {TGeneration::g701, 13, 472},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(std::string(Info(k.G).Name) + " model " + std::to_string(k.Model));
    // The layout is chosen by the generation's type, not by its name. The length helper has to
    // agree with the packet built for that type.
    const int type = Info(k.G).Type;
    const bool panel = k.Model == 13;
    const TBytes packet = Converter_Packet(type, panel);
    ASSERT_EQ(packet.size(), k.Length);
    EXPECT_EQ(Settings_Packet_Length(type), k.Length);
    TModConfig c = Module(k.G, k.Model);
    std::string why;
    ASSERT_TRUE(Apply_Settings_Packet(c, packet, &why)) << why;
    EXPECT_EQ(c.Mac, kNewMac);
    EXPECT_EQ(Ip_Text(c.Ip), "10.9.8.7");
    EXPECT_EQ(Ip_Text(c.Mask), "255.255.255.0");
    EXPECT_EQ(Ip_Text(c.Gateway), "10.9.8.1");
    EXPECT_EQ(Ip_Text(c.Server_Ip), "10.9.8.100");
    EXPECT_EQ(c.Listen_Port, 4001);
    EXPECT_EQ(c.Server_Port, 4002);
    EXPECT_EQ(c.Baud, 57600u);
    EXPECT_EQ(c.Parity, 1);
    EXPECT_EQ(c.Stop_Bits, 1);
    EXPECT_EQ(c.Protocol, 0);
    EXPECT_EQ(c.Mode, 1);
    EXPECT_EQ(c.Idle_Time, 60);
    EXPECT_EQ(c.Close_Code, 7u);
    EXPECT_EQ(c.Wait_Ms, 20);
    EXPECT_EQ(c.Amount, 512);
    EXPECT_EQ(c.Send_Marker, 0x0A);
    EXPECT_FALSE(c.Dhcp);
    EXPECT_TRUE(c.Strict_Tcp);
    EXPECT_EQ(c.Client_Close_Time, type >= 10 ? 15 : 0);
    EXPECT_EQ(c.Id, type >= 8 ? 99u : 0u);
    // Below type 8 the packet has no name, so the name stays at the configuration's default, which
    // this test expects to be Modsim.
    EXPECT_EQ(c.Name, type >= 8 ? "Yeni Ad" : "Modsim");
    EXPECT_EQ(c.Host, type >= 8 ? "h.example" : "");
    const bool dns_in_flow = panel && type >= 14;
    EXPECT_EQ(Ip_Text(c.Dns2), dns_in_flow ? "1.0.0.1" : "0.0.0.0");
    const bool flow = type >= 2 && !dns_in_flow;
    EXPECT_EQ(c.Dcd, flow);
    EXPECT_EQ(c.Rts, flow ? 2 : 0);
    // The time-out changes only where a non-panel packet of type 8 or more carries 120.
    EXPECT_EQ(c.Timeout, panel && type >= 12 ? 5u : type >= 8 ? 120u : 5u);
    EXPECT_EQ(c.Keep_Alive, panel && type >= 12);
    if (type >= 12) {
      EXPECT_EQ(c.Adc_Lines, 3);
      EXPECT_EQ(c.Adc_Interval, 500u);
      EXPECT_TRUE(c.Dst);
      EXPECT_EQ(c.Dst_Begin_Day, 4);
      EXPECT_EQ(c.Dst_Begin_Time.Value, 120);
      EXPECT_EQ(c.Dst_End_Month, 10);
      EXPECT_EQ(c.Dst_End_Time.Value, 180);
      EXPECT_EQ(Ip_Text(c.Ntp_Ip), "10.0.0.123");
      EXPECT_EQ(c.Ntp_Port, 1123);
      EXPECT_EQ(c.Ntp_Offset, -10800);
      EXPECT_EQ(c.Ntp_Period, 30u);
      EXPECT_EQ(c.Ntp_Server, "ntp.example");
    }
  }
}

TEST(ModsimSettingsPacket, WrongLengthOrTimeChangesNothing) {
  const TModConfig before = Module(TGeneration::g901);
  TModConfig c = before;
  std::string why;
  // A 411-byte packet is refused for a 901 module, and the reason mentions 411.
  EXPECT_FALSE(Apply_Settings_Packet(c, Converter_Packet(8, false), &why));
  EXPECT_NE(why.find("411"), std::string::npos);
  EXPECT_EQ(c, before);
  TBytes bad_hour = Converter_Packet(14, false);
  // 413 + 1 (lines) + 4 (interval) + 1 (DST) + 2 (month and day) lands on the begin hour, and 24
  // is out of range.
  bad_hour[413 + 1 + 4 + 1 + 2] = 24;  // begin hour
  EXPECT_FALSE(Apply_Settings_Packet(c, bad_hour, &why));
  // A refused packet must leave every field as it was, including the ones read before the error
  // was found.
  EXPECT_EQ(c, before);
}

TBuild Access_Packet(const char* name = "Kapı 1", const char* ip_element = "C0A8010E") {
  TBuild p;
  p.H("0A0B0C0D0E0F");
  // The first 6 raw bytes address the module by its old MAC. Then come format 1000, the new MAC,
  // identity 42 and the name.
  p.E("000003E8").E("021122334455").E("0000002A").ET(name);
  // Addresses here are in byte order: C0A8010E is read as 192.168.1.14.
  p.E(ip_element).E("FFFFFF00").E("C0A80101").E("08080808").E("08080404").E("C0A80164");
  p.E("1771").E("1388").E("01").ET("h.example").ET("/p?x=1").E("01").E("01").E("0000003C").E("000005DC");
  p.E("01").E("02").E("0078").E("00000009").E("01").E("00").E("01").E("0032").E("0080").E("0D");
  // Baud 0001C200 is 115200. DST runs from 3/4 02:30 (1E is 30 minutes) to 10/4 03:00.
  p.E("0001C200").E("01").E("03").E("04").E("02").E("1E").E("0A").E("04").E("03").E("00");
  // Period 05A0 is 1440. The last two elements set GLCD swap to 1 and web request to 0.
  p.E("C0A801FE").E("007B").E("FFFFF1F0").E("000005A0").ET("tr.pool.ntp.org").E("01").E("00");
  return p;
}

TEST(ModsimSettingsPacket, AccessDevicePacketElements) {
  TModConfig c = Module(TGeneration::gPacked, 12);
  // Web_Request is set first so the test shows that the packet clears it.
  c.Web_Request = true;
  std::string why;
  ASSERT_TRUE(Apply_Access_Packet(c, Access_Packet().b, &why)) << why;
  EXPECT_EQ(c.Mac, kNewMac);
  EXPECT_EQ(c.Id, 42u);
  EXPECT_EQ(c.Name, "Kapı 1");
  EXPECT_EQ(Ip_Text(c.Ip), "192.168.1.14");
  EXPECT_EQ(Ip_Text(c.Dns2), "8.8.4.4");
  EXPECT_EQ(Ip_Text(c.Server_Ip), "192.168.1.100");
  EXPECT_EQ(c.Server_Port, 6001);
  EXPECT_EQ(c.Listen_Port, 5000);
  EXPECT_TRUE(c.Dhcp);
  EXPECT_EQ(c.Script, "/p?x=1");
  EXPECT_EQ(c.Method, 1);
  EXPECT_TRUE(c.Keep_Alive);
  EXPECT_EQ(c.Timeout, 60u);
  EXPECT_EQ(c.Mtu, 1500u);
  EXPECT_EQ(c.Mode, 1);
  EXPECT_EQ(c.Protocol, 2);
  EXPECT_EQ(c.Idle_Time, 120);
  EXPECT_EQ(c.Close_Code, 9u);
  EXPECT_TRUE(c.Accept_All);
  EXPECT_FALSE(c.Client_Close);
  EXPECT_TRUE(c.Strict_Tcp);
  EXPECT_EQ(c.Wait_Ms, 50);
  EXPECT_EQ(c.Amount, 128);
  EXPECT_EQ(c.Send_Marker, 0x0D);
  EXPECT_EQ(c.Baud, 115200u);
  EXPECT_TRUE(c.Dst);
  EXPECT_EQ(c.Dst_Begin_Time.Value, 2 * 60 + 30);
  EXPECT_EQ(c.Dst_End_Time.Value, 3 * 60);
  EXPECT_EQ(Ip_Text(c.Ntp_Ip), "192.168.1.254");
  EXPECT_EQ(c.Ntp_Offset, -3600);
  EXPECT_EQ(c.Ntp_Period, 1440u);
  EXPECT_EQ(c.Ntp_Server, "tr.pool.ntp.org");
  EXPECT_TRUE(c.Glcd_Swap);
  EXPECT_FALSE(c.Web_Request);
}

TEST(ModsimSettingsPacket, AccessDevicePacketRefusesMisshapenElements) {
  const TBytes good = Access_Packet().b;
  TBuild extra = Access_Packet();
  extra.E("00");
  TBytes old_format = good;
  // Offset 6 MAC bytes + 2 length bytes + 3 is the format value's last byte, which turns 000003E8
  // into 000003E7.
  old_format[6 + 2 + 3] = 0xE7;  // 999
  const struct {
    const char* What;
    TBytes Packet;
  } kCases[] = {
      {"name over 29 characters", Access_Packet("123456789012345678901234567890").b},
      {"address of 3 bytes", Access_Packet("Kapı", "C0A801").b},
      {"element after the last", extra.b},
      {"cut short", TBytes(good.begin(), good.end() - 3)},
      {"format number", old_format},
  };
  for (const auto& k : kCases) {
    TModConfig c = Module(TGeneration::gPacked, 12);
    const TModConfig before = c;
    std::string why;
    // Each misshapen packet has to be refused with a reason and leave the configuration untouched.
    EXPECT_FALSE(Apply_Access_Packet(c, k.Packet, &why)) << k.What;
    EXPECT_FALSE(why.empty()) << k.What;
    EXPECT_EQ(c, before) << k.What;
  }
}

}  // namespace
}  // namespace belora::modsim
