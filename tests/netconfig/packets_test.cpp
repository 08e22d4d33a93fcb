/*
 * Checks the byte packets that TDeviceList::Paketle and Paketle_For_SetInfo build from one
 * filled-in TDeviceInfo. Module makes the same sample every time it is called, and only the
 * protocol type and model vary. The tests check four things: that the packet length follows the
 * protocol generation, that fields sit at fixed offsets in the 472-byte layout, the short 67-byte
 * set-info packet, and the chain of length-prefixed elements an access device gets after its raw
 * MAC. Num and Slice read numbers and byte runs back through iBytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "module_bytes.h"
#include "netconfig/device_list.h"
#include "support/ibytes.h"
#include "support/izaman.h"

namespace belora::netconfig {
namespace {

// The expectations put the most significant byte first: 1365 reads back from {0, 0, 0x05, 0x55}.
uint64_t Num(const TBytes& b, size_t pos, uint8_t n) { return iBytes::Veri_Sayisal(b, int64_t(pos), n); }
TBytes Slice(const TBytes& b, size_t pos, size_t n) { return iBytes::GetBytes(b, int64_t(pos), int64_t(n)); }

// Copies a fresh entry from Add_Device and fills every field the packet tests read back. Tests
// call it again for each comparison, so each comparison sees the unchanged sample.
TDeviceInfo Module(TCommProtocolType type, uint8_t model) {
  TDeviceInfo d = *TDeviceList::Add_Device();
  d.Protocol_Type = type;
  d.Device_Model = TDeviceModel(model);
  d.Device_MAC_Id = {0x02, 0x4C, 0x56, 1, 2, 3};
  d.Device_MAC = {0x0A, 0x42, 0x4C, 4, 5, 6};
  d.Device_IP = {192, 168, 1, 14};
  d.DNS_IP = {TBytes{8, 8, 8, 8}, TBytes{8, 8, 4, 4}};
  d.Flow_Control = {dcDTREnable, true, false, rcRTSHandShake, true};
  d.TimeOut = 3;
  d.Web_Request = true;
  d.Keep_Alive = false;
  // Longer than 16 bytes, so the fixed packets keep only "Bir adı çok uzun".
  d.Cihaz_Adi = "Bir adı çok uzun olan cihaz";
  // The 472-byte packet stores this mask shifted down by one, which gives 0x0A at offset 413.
  d.ADC.Gonderme_Hatti = 1 << adcSLUART | 1 << adcSLI2C;
  // Packed as nine bytes {1, 3, 4, 3, 30, 10, 4, 4, 0}: the on flag, then month, day code, hour
  // and minute for the start and again for the end.
  d.NTP.Daylight_Saving_Time = {true, {3, 4, iZaman::MinToTime(3 * 60 + 30)}, {10, 4, iZaman::MinToTime(4 * 60)}};
  d.NTP.Server_IP = {162, 159, 200, 1};
  d.NTP.Server_Port = 123;
  // Written as four bytes in two's complement: -3600 becomes FF FF F1 F0.
  d.NTP.Regional_Time_Difference = -3600;
  d.NTP.RequestTime = 60;
  d.NTP.Server_Name = "pool.ntp.org";
  return d;
}

// The table covers every type. Each type is packed for models 18 and 120, so a model that changes
// the length would fail here. All lengths share the same first 16 bytes: MAC Id, MAC and address.
TEST(ConverterPacket, LengthFollowsTheGeneration) {
  const std::pair<TCommProtocolType, size_t> cases[] = {
      {cptNone, 57},       {cptOldDevice, 57},  {cptFIFOPack, 57},   {cptDevice200, 62},  {cptDevice201, 62},
      {cptDevice300, 62},  {cptDevice401, 62},  {cptDevice600, 411}, {cptDevice601, 411}, {cptDevice620, 413},
      {cptDevice621, 413}, {cptDevice700, 472}, {cptDevice701, 472}, {cptDevice800, 472}, {cptDevice801, 472},
  };
  for (auto [type, length] : cases) {
    for (uint8_t model : {18, 120}) {
      const TBytes p = TDeviceList::Paketle(Module(type, model));
      EXPECT_EQ(p.size(), length) << int(type) << " model " << int(model);
      EXPECT_EQ(Slice(p, 0, 6), Module(type, model).Device_MAC_Id);
      EXPECT_EQ(Slice(p, 6, 6), Module(type, model).Device_MAC);
      EXPECT_EQ(Slice(p, 12, 4), (TBytes{192, 168, 1, 14}));
    }
  }
}

TEST(ConverterPacket, FieldsOfTheLatestGeneration) {
  struct Case {
    TCommProtocolType type;
    uint8_t model;
    TBytes flow_block;  // at 40
    uint32_t word;      // at 72: time-out, or a panel's web flags
  };
  const Case cases[] = {
      {cptDevice800, 18, {1, 1, 0, 2, 1}, 3},
      {cptDevice801, 120, {0, 8, 8, 4, 4}, 0x80000000},
      {cptDevice700, 120, {1, 1, 0, 2, 1}, 0x80000000},
      {cptDevice701, 87, {1, 1, 0, 2, 1}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.type));
    const TBytes p = TDeviceList::Paketle(Module(c.type, c.model));
    // Asserted first, so that a short packet stops the case before the fixed offsets are read.
    ASSERT_EQ(p.size(), 472u);
    EXPECT_EQ(Slice(p, 40, 5), c.flow_block);
    EXPECT_EQ(Slice(p, 68, 4), (TBytes{8, 8, 8, 8}));
    EXPECT_EQ(Num(p, 72, 4), c.word);
    EXPECT_EQ(codepage::From_Ansi(Slice(p, 397, 16)), "Bir adı çok uzun");
    EXPECT_EQ(p[413], 0x0A);  // serial and I2C, shifted down by one
    EXPECT_EQ(Slice(p, 418, 9), (TBytes{1, 3, 4, 3, 30, 10, 4, 4, 0}));
    EXPECT_EQ(Slice(p, 427, 4), (TBytes{162, 159, 200, 1}));
    EXPECT_EQ(Num(p, 431, 2), 123u);
    EXPECT_EQ(Slice(p, 433, 4), (TBytes{0xFF, 0xFF, 0xF1, 0xF0}));
    EXPECT_EQ(Num(p, 437, 4), 60u);
    TBytes name = codepage::To_Ansi("pool.ntp.org");
    // The server name fills a 31-byte field, padded with zeros.
    name.resize(31, 0);
    EXPECT_EQ(Slice(p, 441, 31), name);
  }
}

// The short packet keeps the flow block at 40 and moves the name to 51, cut to 16 bytes.
TEST(ConverterPacket, ShortSetInfoPacket) {
  const TBytes p = TDeviceList::Paketle_For_SetInfo(Module(cptDevice801, 18));
  ASSERT_EQ(p.size(), 67u);
  EXPECT_EQ(Slice(p, 40, 5), (TBytes{1, 1, 0, 2, 1}));
  EXPECT_EQ(codepage::From_Ansi(Slice(p, 51, 16)), "Bir adı çok uzun");
}

// The elements after the 6 raw MAC bytes.
std::vector<TBytes> Elements(const TBytes& p) {
  std::vector<TBytes> out;
  size_t pos = 6;
  while (pos + 2 <= p.size()) {
    const size_t n = size_t(Num(p, pos, 2));
    out.push_back(Slice(p, pos + 2, n));
    pos += 2 + n;
  }
  EXPECT_EQ(pos, p.size());
  return out;
}

TEST(AccessDevicePacket, ElementsInOrder) {
  TDeviceInfo d = Module(cptFIFOPack, 20);
  d.Device_Type = dtAccessDevice;
  d.Device_Id = 987654;
  // The 44-character name, padded with spaces, is expected back trimmed and cut to 29 bytes of
  // 'K'.
  d.Cihaz_Adi = "  " + std::string(40, 'K') + "  ";
  d.Host_Name = " example.org ";
  d.Device_Options.GLCD_CS_Swap = true;
  d.TCP_MTU = 1365;
  d.Calisma_Modu = cmClient;
  const TBytes p = TDeviceList::Paketle(d);
  EXPECT_EQ(Slice(p, 0, 6), d.Device_MAC_Id);
  const auto e = Elements(p);
  ASSERT_EQ(e.size(), 46u);
  // The first element is the format number 1000 in four bytes.
  EXPECT_EQ(e[0], (TBytes{0, 0, 0x03, 0xE8}));
  EXPECT_EQ(e[1], d.Device_MAC);
  EXPECT_EQ(Num(e[2], 0, 4), 987654u);
  EXPECT_EQ(e[3], TBytes(29, 'K'));
  EXPECT_EQ(e[4], (TBytes{192, 168, 1, 14}));  // address bytes in order, not a number
  EXPECT_EQ(e[8], (TBytes{8, 8, 4, 4}));
  EXPECT_EQ(e[13], codepage::To_Ansi("example.org"));
  EXPECT_EQ(e[18], (TBytes{0, 0, 0x05, 0x55}));
  EXPECT_EQ(e[19], TBytes{cmClient});
  EXPECT_EQ(e[30], TBytes{1});  // daylight saving on
  EXPECT_EQ((std::vector<TBytes>(e.begin() + 31, e.begin() + 39)),
            (std::vector<TBytes>{{3}, {4}, {3}, {30}, {10}, {4}, {4}, {0}}));
  EXPECT_EQ(e[39], (TBytes{162, 159, 200, 1}));
  EXPECT_EQ(e[41], (TBytes{0xFF, 0xFF, 0xF1, 0xF0}));
  EXPECT_EQ(e[43], codepage::To_Ansi("pool.ntp.org"));
  EXPECT_EQ(e[44], TBytes{1});  // LCD swap
  EXPECT_EQ(e[45], TBytes{0});  // web request of the options, not of the record
}

}  // namespace
}  // namespace belora::netconfig
