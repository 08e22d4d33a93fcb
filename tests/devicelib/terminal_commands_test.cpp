// The access terminals' commands against a scripted peer: the bytes each sends, and what
// each makes of the replies, in both record layouts.
#include <gtest/gtest.h>

#include <functional>

#include "devicelib/device_lib.h"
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
using namespace TUserLib;
using namespace TAccessLib;

// Every scripted peer listens on the loopback address.
constexpr char kHost[] = "127.0.0.1";

// A frame holds its command code at byte 10 and its payload from byte 11 up to, but not including,
// the last byte.
TBytes Payload(const TBytes& frame) { return TBytes(frame.begin() + 11, frame.end() - 1); }
uint8_t Command(const TBytes& frame) { return frame[10]; }
// A reply frame with result 0, the success code.
TBytes Ok(const TBytes& payload = {}) { return Reply_Frame(0, payload); }

// The identity reply: id, version, users per chunk, list and single user sizes, log size, model.
TBytes Id(uint32_t version, uint32_t adding = 20, uint32_t user_size = 0, uint32_t single = 0, uint32_t log = 0,
          uint32_t model = 1) {
  // Seven four-byte fields in the order listed, the id fixed at 1001; sizes left at 0 come back as
  // 0.
  TBytes p;
  for (uint32_t v : {1001u, version, adding, user_size, single, log, model})
    iBytes::AddBytes(p, iBytes::Sayisal_Veri(v, 4));
  return Ok(p);
}

// One connection's script: the peer answers each frame it receives with the next reply in the
// list.
Connection_Script Script(std::initializer_list<TBytes> replies) {
  Connection_Script s;
  for (const TBytes& r : replies) s.push_back(Reply(r));
  return s;
}

class Terminal : public ::testing::Test {
 protected:
  // A short time-out makes a missing reply fail fast; SetTimeOut is shared by every library
  // object, so TearDown restores 5000.
  void SetUp() override { TADeviceLib::SetTimeOut(1000); }
  void TearDown() override { TADeviceLib::SetTimeOut(5000); }
  TADeviceLib lib;
};

// Zero, and any number with its top bit set, mean no card and go out as 7F FF FF FF FF FF FF FF;
// on reading, both FF… and 7F FF… come back as 0. 12345678 is 0xBC614E and travels in eight bytes,
// most significant first.
TEST_F(Terminal, CardNumbersFollowTheNoCardRule) {
  FakePeer peer({Script({Ok(), Ok(), Ok(), Ok(Hex("FF FF FF FF FF FF FF FF")), Ok(Hex("7F FF FF FF FF FF FF FF")),
                         Ok(Hex("00 00 00 00 00 BC 61 4E"))})});
  EXPECT_TRUE(lib.Write_Presentation_Card(kHost, peer.Port(), 1, 0));
  EXPECT_TRUE(lib.Write_Deleting_Card(kHost, peer.Port(), 1, 0x8000000000000005ULL));
  EXPECT_TRUE(lib.Write_Presentation_Card(kHost, peer.Port(), 1, 12345678));
  uint64_t card = 1;
  EXPECT_TRUE(lib.Read_Presentation_Card(kHost, peer.Port(), 1, card));
  EXPECT_EQ(card, 0u);
  EXPECT_TRUE(lib.Read_Deleting_Card(kHost, peer.Port(), 1, card));
  EXPECT_EQ(card, 0u);
  EXPECT_TRUE(lib.Read_Presentation_Card(kHost, peer.Port(), 1, card));
  EXPECT_EQ(card, 12345678u);
  const auto got = peer.Received();
  EXPECT_EQ(Command(got[0]), 0x38);
  EXPECT_EQ(Payload(got[0]), Hex("7F FF FF FF FF FF FF FF"));
  EXPECT_EQ(Command(got[1]), 0x3A);
  EXPECT_EQ(Payload(got[1]), Hex("7F FF FF FF FF FF FF FF")) << "a number with its top bit set is no card";
  EXPECT_EQ(Payload(got[2]), Hex("00 00 00 00 00 BC 61 4E"));
  EXPECT_EQ(Command(got[3]), 0x39);
  EXPECT_EQ(Command(got[4]), 0x3B);
}

// Each setting goes out in a frame with its own command code and field width, for example 1234 as
// 04 D2 in two bytes and 115200 as 00 01 C2 00 in four, most significant first. A fresh library
// and peer per row keep the frames of different rows apart.
TEST_F(Terminal, SettingsTravelOnTheirOwnCodesAndWidths) {
  struct Case {
    const char* name;
    std::function<bool(TADeviceLib&, uint16_t)> write;
    uint8_t code;
    const char* payload;
  } cases[] = {
      {"buzzer", [](TADeviceLib& l, uint16_t p) { return l.Write_Buzzer_Signal(kHost, p, 1, true); }, 0x40, "01"},
      {"unauthorised", [](TADeviceLib& l, uint16_t p) { return l.Write_Unauthorized_Signal(kHost, p, 1, false); }, 0x5E,
       "00"},
      {"menu", [](TADeviceLib& l, uint16_t p) { return l.Write_Menu_Input_Method(kHost, p, 1, amimCardAndPassword); },
       0x36, "03"},
      {"password", [](TADeviceLib& l, uint16_t p) { return l.Write_Device_Password(kHost, p, 1, 1234); }, 0x52,
       "04 D2"},
      {"baud", [](TADeviceLib& l, uint16_t p) { return l.Write_Baudrate(kHost, p, 1, 115200); }, 0x4A, "00 01 C2 00"},
      {"work mode", [](TADeviceLib& l, uint16_t p) { return l.Write_Work_Mode(kHost, p, 1, awmPdksRelay); }, 0x34,
       "06"},
      {"manual", [](TADeviceLib& l, uint16_t p) { return l.Write_Manual_Access(kHost, p, 1, true); }, 0x59, "01"},
      {"common", [](TADeviceLib& l, uint16_t p) { return l.Write_Common_Working(kHost, p, 1, true); }, 0x5D, "01"},
      {"checking", [](TADeviceLib& l, uint16_t p) { return l.Write_Access_Checking_Mode(kHost, p, 1, true); }, 0x64,
       "01"},
      {"currency", [](TADeviceLib& l, uint16_t p) { return l.Write_Currency_Credit_Mode(kHost, p, 1, true); }, 0x6C,
       "01"},
      {"time sync", [](TADeviceLib& l, uint16_t p) { return l.Write_TimeSync_Mode(kHost, p, 1, true); }, 0x6E, "01"},
      {"min credit", [](TADeviceLib& l, uint16_t p) { return l.Write_MinCredit_Mode(kHost, p, 1, true); }, 0x70, "01"},
      {"direction", [](TADeviceLib& l, uint16_t p) { return l.Write_Device_Direction(kHost, p, 1, ddOutPoint); }, 0x72,
       "02"},
      {"sensor tariff",
       [](TADeviceLib& l, uint16_t p) { return l.Write_Sensor_Tariff_Selection_Mode(kHost, p, 1, true); }, 0x77, "01"},
      {"forbidden", [](TADeviceLib& l, uint16_t p) { return l.Write_Forbidden_List_Mode(kHost, p, 1, true); }, 0x79,
       "01"},
      {"group", [](TADeviceLib& l, uint16_t p) { return l.Write_Grup_Id(kHost, p, 1, 0x01020304); }, 0xAC,
       "01 02 03 04"},
      {"decrease", [](TADeviceLib& l, uint16_t p) { return l.Write_Credit_Decrease(kHost, p, 1, 7); }, 0xE2,
       "00 00 00 07"},
      {"factory", [](TADeviceLib& l, uint16_t p) { return l.Manufacture_Settings(kHost, p, 1); }, 0x5B, ""},
      {"display", [](TADeviceLib& l, uint16_t p) { return l.Write_LCD(kHost, p, 1, 0x102, 3, "Şu", true, 5); }, 0x62,
       "00 02 02 03 00 01 05 DE 75"},
  };
  // Each write must produce exactly one frame before its code and payload are compared.
  for (const auto& c : cases) {
    FakePeer peer({Script({Ok()})});
    TADeviceLib fresh;
    EXPECT_TRUE(c.write(fresh, peer.Port())) << c.name;
    ASSERT_EQ(peer.Received().size(), 1u) << c.name;
    EXPECT_EQ(Command(peer.Received()[0]), c.code) << c.name;
    EXPECT_EQ(Payload(peer.Received()[0]), Hex(c.payload)) << c.name;
  }
}

// Each read gets a success reply one field short or empty, for example 1 byte for the 2-byte
// password, 3 for the 4-byte baud rate, 7 for the 8-byte card. It must fail with the program's own
// rcBadReply rather than a device code.
TEST_F(Terminal, AReplyShorterThanItsFieldFailsWithTheProgramsOwnCode) {
  struct Case {
    const char* name;
    TBytes reply;
    std::function<bool(TADeviceLib&, uint16_t)> read;
  } cases[] = {
      {"password", Hex("04"),
       [](TADeviceLib& l, uint16_t p) {
         uint16_t v;
         return l.Read_Device_Password(kHost, p, 1, v);
       }},
      {"baud", Hex("00 01 C2"),
       [](TADeviceLib& l, uint16_t p) {
         uint32_t v;
         return l.Read_Baudrate(kHost, p, 1, v);
       }},
      {"card", Hex("00 00 00 00 00 00 30"),
       [](TADeviceLib& l, uint16_t p) {
         uint64_t v;
         return l.Read_Deleting_Card(kHost, p, 1, v);
       }},
      {"flag",
       {},
       [](TADeviceLib& l, uint16_t p) {
         bool v;
         return l.Read_Buzzer_Signal(kHost, p, 1, v);
       }},
      {"card id", Hex("34 12 01"),
       [](TADeviceLib& l, uint16_t p) {
         uint64_t id;
         uint8_t f;
         uint32_t n;
         return l.Read_Card_Id(kHost, p, 1, id, f, n);
       }},
      {"credit", TBytes(11, 1),
       [](TADeviceLib& l, uint16_t p) {
         uint64_t c;
         uint32_t r;
         return l.Dec_Credit(kHost, p, 1, {}, 1, c, r);
       }},
      {"key", Hex("FF FF FF"),
       [](TADeviceLib& l, uint16_t p) {
         // The key starts as six bytes because Read_Default_Key sends the buffer it is given, as
         // CardBlocksAndKeys shows.
         TBytes k(6, 0xFF);
         return l.Read_Default_Key(kHost, p, 1, k);
       }},
      {"sensor settings", TBytes(9, 0),
       [](TADeviceLib& l, uint16_t p) {
         TSensorSettings s;
         return l.Read_Sensor_Settings(kHost, p, 1, s);
       }},
      {"user count", Hex("05 00 00"),
       [](TADeviceLib& l, uint16_t p) {
         uint32_t v;
         return l.Read_User_Count(kHost, p, 1, v);
       }},
      {"log count", Hex("05"),
       [](TADeviceLib& l, uint16_t p) {
         uint32_t v;
         return l.Read_Log_Count(kHost, p, 1, v);
       }},
      {"code count", Hex("05"),
       [](TADeviceLib& l, uint16_t p) {
         uint32_t v;
         return l.Read_Time_Zone_Code_Count(kHost, p, 1, v);
       }},
      {"time zone", TBytes(15, 0),
       [](TADeviceLib& l, uint16_t p) {
         TTimeZone z;
         return l.Read_Time_Zone(kHost, p, 1, 0, z);
       }},
      {"holiday", TBytes(51, 0),
       [](TADeviceLib& l, uint16_t p) {
         THoliday h;
         return l.Read_Holiday(kHost, p, 1, 0, h);
       }},
  };
  // A fresh library per row makes the result code come from that read alone.
  for (const auto& c : cases) {
    FakePeer peer({Script({Ok(c.reply)})});
    TADeviceLib fresh;
    EXPECT_FALSE(c.read(fresh, peer.Port())) << c.name;
    EXPECT_EQ(fresh.ResponseCmd(), rcBadReply) << c.name;
    EXPECT_EQ(fresh.ResponseOrigin(), TSonuc_Kaynagi::Program) << c.name;
  }
}

// Result 3 in the reply frame is a device refusal: the read fails, the output is set to false
// despite the 01 payload, and the origin marks the code as the device's.
TEST_F(Terminal, ADeviceRefusalKeepsTheDevicesCode) {
  FakePeer peer({Script({Reply_Frame(3, Hex("01"))})});
  bool v = true;
  EXPECT_FALSE(lib.Read_Manual_Access(kHost, peer.Port(), 1, v));
  EXPECT_FALSE(v);
  EXPECT_EQ(lib.ResponseCmd(), 3);
  EXPECT_EQ(lib.ResponseOrigin(), TSonuc_Kaynagi::Cihaz) << "the device's 3 is not the program's time-out";
}

// Card ids are read as eight bytes, least significant first. 34 12 01 gives 0x11234, which splits
// into facility 1 (the third byte) and number 0x1234 (the low two); 00 00 04 gives the longer
// 0x40000, which is not split, so both parts come back 0.
TEST_F(Terminal, CardIdCarriesAFacilityOnlyForShortNumbers) {
  FakePeer peer({Script({Ok(Hex("34 12 01 00 00 00 00 00")), Ok(Hex("00 00 04 00 00 00 00 00")),
                         Ok(Hex("0C 00 00 00 00 00 00 00 E8 03 00 00"))})});
  uint64_t id = 0;
  uint8_t facility = 9;
  uint32_t number = 9;
  ASSERT_TRUE(lib.Read_Card_Id(kHost, peer.Port(), 1, id, facility, number));
  EXPECT_EQ(id, 0x11234u);
  EXPECT_EQ(facility, 1);
  EXPECT_EQ(number, 0x1234u);
  ASSERT_TRUE(lib.Read_Card_Id(kHost, peer.Port(), 1, id, facility, number));
  EXPECT_EQ(id, 0x40000u);
  EXPECT_EQ(facility, 0);
  EXPECT_EQ(number, 0u);
  uint64_t card = 0;
  uint32_t left = 0;
  // The credit payload is the 6-byte key and then the amount in four bytes, most significant
  // first, so 258 is 00 00 01 02; the reply carries the card in eight bytes and the remaining
  // credit in four, both least significant first (0C is 12, E8 03 is 1000).
  ASSERT_TRUE(lib.Dec_Credit(kHost, peer.Port(), 1, Hex("A0 A1 A2 A3 A4 A5"), 258, card, left));
  EXPECT_EQ(card, 12u) << "least significant byte first";
  EXPECT_EQ(left, 1000u);
  EXPECT_EQ(Payload(peer.Received()[2]), Hex("A0 A1 A2 A3 A4 A5 00 00 01 02"));
  EXPECT_EQ(Command(peer.Received()[0]), 0xE4);
}

// A 20-byte block reply is cut to 16, and the read sends the key and then the block number in two
// bytes (00 04 for block 4).
TEST_F(Terminal, CardBlocksAndKeys) {
  TBytes block(20, 0x11);
  FakePeer peer({Script({Ok(block), Ok(), Ok(Hex("01 02 03 04 05 06 07")), Ok()})});
  TBytes data;
  const TBytes key = Hex("FF FF FF FF FF FF");
  ASSERT_TRUE(lib.Read_Card_Block(kHost, peer.Port(), 1, key, 4, data));
  EXPECT_EQ(data, TBytes(16, 0x11)) << "a block is 16 bytes";
  ASSERT_TRUE(lib.Write_Card_Block(kHost, peer.Port(), 1, key, 5, TBytes(16, 0x22)));
  TBytes k = Hex("0A 0B");
  ASSERT_TRUE(lib.Read_Default_Key(kHost, peer.Port(), 1, k));
  EXPECT_EQ(k, Hex("01 02 03 04 05 06"));
  ASSERT_TRUE(lib.Write_Default_Key(kHost, peer.Port(), 1, key));
  const auto got = peer.Received();
  EXPECT_EQ(Payload(got[0]), Hex("FF FF FF FF FF FF 00 04"));
  EXPECT_EQ(Command(got[1]), 0xDE);
  // The write carries the 6-byte key, the 2-byte block number and the 16-byte block.
  EXPECT_EQ(Payload(got[1]).size(), 6u + 2 + 16);
  EXPECT_EQ(Payload(got[2]), Hex("0A 0B")) << "the key given on entry goes out";
  EXPECT_EQ(Command(got[3]), 0xE0);
}

// The 0x0A mask sets sensors 1 and 3, and the settings reply's eight bytes end in 01 2C, the alarm
// relay duration of 300.
TEST_F(Terminal, SensorsAndTheirSettings) {
  FakePeer peer({Script({Ok(Hex("0A")), Ok(Hex("01 00 01 00 00 00 01 2C")), Ok()})});
  TActiveSensors sensors;
  ASSERT_TRUE(lib.Read_Sensors(kHost, peer.Port(), 1, sensors));
  // The sensor flags are read through the class, not through the sensors object passed in.
  EXPECT_EQ((std::array<bool, 4>{TActiveSensors::Sensor_1, TActiveSensors::Sensor_2, TActiveSensors::Sensor_3,
                                 TActiveSensors::Sensor_4}),
            (std::array<bool, 4>{true, false, true, false}));
  TSensorSettings s;
  ASSERT_TRUE(lib.Read_Sensor_Settings(kHost, peer.Port(), 1, s));
  EXPECT_TRUE(s.FAlarm_Sensoru_Aktif_Low);
  EXPECT_FALSE(s.FKapi_Sensoru_Aktif_Low);
  EXPECT_TRUE(s.FKapi_Acik_Kalinca_Alarm_Rolesini_Tetikle);
  EXPECT_EQ(s.FAlarm_Role_Suresi, 300u);
  // Writing back the parsed settings reproduces the same eight bytes that were read.
  ASSERT_TRUE(lib.Write_Sensor_Settings(kHost, peer.Port(), 1, s));
  EXPECT_EQ(Payload(peer.Received()[2]), Hex("01 00 01 00 00 00 01 2C"));
}

// A tariff write first erases (0x75) and then sends one 0x74 frame of 8-byte records, capped at
// 100 of the 120 entries. The last record sent is index 99 (00 00 00 63) with next fee 1099 (00 00
// 04 4B). An empty list erases and sends nothing more.
TEST_F(Terminal, FeeTariffsAreErasedThenWrittenAsOneBlockOfAtMostAHundred) {
  TFeeTariffs::TFeeTariffList many, none;
  for (int i = 0; i < 120; ++i) {
    auto* t = many.Add();
    t->Fee = i;
    t->Next_Fee = 1000 + i;
  }
  // The read reply is 18 bytes: two full 8-byte records (5, 6 and 7, 8) and a 2-byte part record.
  FakePeer peer({Script({Ok(), Ok(), Ok(), Ok(Hex("00 00 00 05 00 00 00 06 00 00 00 07 00 00 00 08 00 00"))})});
  ASSERT_TRUE(lib.Write_FeeTariffs(kHost, peer.Port(), 1, many));
  ASSERT_TRUE(lib.Write_FeeTariffs(kHost, peer.Port(), 1, none));
  TFeeTariffs::TFeeTariffList back;
  back.Add();
  ASSERT_TRUE(lib.Read_FeeTariffs(kHost, peer.Port(), 1, back));
  const auto got = peer.Received();
  ASSERT_EQ(got.size(), 4u) << "an empty list erases and sends nothing more";
  EXPECT_EQ(Command(got[0]), 0x75);
  EXPECT_EQ(Command(got[1]), 0x74);
  EXPECT_EQ(Payload(got[1]).size(), 800u);
  EXPECT_EQ(iBytes::GetBytes(Payload(got[1]), 792, 8), Hex("00 00 00 63 00 00 04 4B"));
  EXPECT_EQ(Command(got[2]), 0x75);
  EXPECT_EQ(Command(got[3]), 0x73);
  // The list's earlier entry is cleared by the read and the 2-byte remainder is dropped, leaving
  // two records.
  ASSERT_EQ(back.Count(), 2) << "a part record is ignored";
  EXPECT_EQ(back[1]->Fee, 7);
  EXPECT_EQ(back[1]->Next_Fee, 8);
}

// CheckTimes merges overlapping windows and windows that touch (8:59 then 9:00), sorts them by
// start, drops a window that ends before it starts, and caps a finish past midnight at 23:59.
// Passage counts stay with the slot index, not with the window moved into it; unused slots end
// invalid with count 0.
TEST(AccessConfiguration, CheckTimesMergesAndSortsTheWindows) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 4>> in;
    std::vector<std::array<int, 4>> out;
  } cases[] = {
      {"overlap", {{8, 0, 10, 0}, {9, 30, 12, 0}}, {{8, 0, 12, 0}}},
      {"order", {{13, 0, 14, 0}, {8, 0, 9, 0}}, {{8, 0, 9, 0}, {13, 0, 14, 0}}},
      {"backwards", {{10, 0, 9, 0}}, {}},
      {"touching", {{8, 0, 8, 59}, {9, 0, 10, 0}}, {{8, 0, 10, 0}}},
      {"past midnight", {{23, 0, 24, 30}}, {{23, 0, 23, 59}}},
  };
  for (const auto& c : cases) {
    TTimeZoneCode code;
    for (size_t i = 0; i < c.in.size(); ++i) {
      THourZone& z = code.Saat_Dilimleri[i];
      z = {uint8_t(c.in[i][0]), uint8_t(c.in[i][1]), uint8_t(c.in[i][2]), uint8_t(c.in[i][3]), uint8_t(i + 1)};
    }
    code.CheckTimes();
    for (size_t i = 0; i < 5; ++i) {
      const THourZone& z = code.Saat_Dilimleri[i];
      if (i < c.out.size()) {
        EXPECT_EQ((std::array<int, 4>{z.FSaat_1, z.FDakika_1, z.FSaat_2, z.FDakika_2}), c.out[i]) << c.name << i;
        EXPECT_EQ(z.FGecis_Hakki, i + 1) << c.name << ": a slot keeps its passage count";
      } else {
        EXPECT_FALSE(z.IsCorrect()) << c.name << i;
        EXPECT_EQ(z.FGecis_Hakki, 0) << c.name << i;
      }
    }
  }
}

TEST(AccessConfiguration, AddTakesAFreeSlotAndNormalises) {
  TTimeZoneCode code;
  const auto at = [](int h, int m) { return iZaman::EncodeDateTime({2000, 1, 1, h, m, 0, 0}); };
  // Equal start and finish are refused and leave the first slot unused.
  EXPECT_FALSE(code.Add(at(8, 0), at(8, 0), 1));
  EXPECT_FALSE(code.Saat_Dilimleri[0].IsCorrect()) << "equal times change nothing";
  // Adds 20:00, 18:00, 16:00, 14:00 and 12:00, each for 30 minutes; each add re-sorts, so 12:00
  // ends in the first slot and the sixth add finds no free slot.
  for (int h = 0; h < 5; ++h) EXPECT_TRUE(code.Add(at(20 - 2 * h, 0), at(20 - 2 * h, 30), uint8_t(h)));
  EXPECT_EQ(code.Saat_Dilimleri[0].FSaat_1, 12) << "sorted on every add";
  EXPECT_FALSE(code.Add(at(1, 0), at(2, 0), 3)) << "all five in use";
  // A backwards window in a used slot is normalised away by the next Add even though that Add
  // fails, which frees the slot for the Add after it.
  code.Saat_Dilimleri[4] = {21, 0, 20, 0, 9};  // backwards, yet a slot in use
  EXPECT_FALSE(code.Add(at(6, 0), at(7, 0), 3));
  EXPECT_FALSE(code.Saat_Dilimleri[4].IsCorrect()) << "normalised although full";
  EXPECT_EQ(code.Saat_Dilimleri[4].FGecis_Hakki, 0);
  EXPECT_TRUE(code.Add(at(6, 0), at(7, 0), 3));
  EXPECT_EQ(code.Saat_Dilimleri[0].FSaat_1, 6);
  EXPECT_EQ(code.Saat_Dilimleri[4].FSaat_1, 18);
}

// A record is 50 bytes: the code id in byte 1 and a day map from byte 2 giving each month 32 bits,
// first bit at the top. Jan 1 is bit 0 (0x80 in byte 2); Dec 31 is bit 11*32+30 = 382, byte 2+47,
// value 0x80>>6 = 0x02. Feb 32 and month 13 are ignored.
TEST(AccessConfiguration, HolidayDayMapBits) {
  THoliday h;
  h.FTimeZoneCodeId = 3;
  h.Add_Day(1, 1);
  h.Add_Day(12, 31);
  h.Add_Day(2, 32);
  h.Add_Day(13, 1);
  const TBytes r = h.Record();
  ASSERT_EQ(r.size(), 50u);
  TBytes expected(50, 0);
  expected[1] = 3;
  expected[2] = 0x80;
  expected[2 + 47] = 0x02;
  EXPECT_EQ(r, expected);
  THoliday back;
  ASSERT_TRUE(back.FromRecord(r));
  ASSERT_EQ(back.FHolidayDays.Count(), 2);
  EXPECT_EQ(back.FHolidayDays[1]->FMonth, 12);
  EXPECT_EQ(back.FHolidayDays[1]->FDay, 31);
}

// The writer sends 0x58 and 0xA8, then the time-zone codes in 0x9A chunks, then zones (0x9E) and
// groups (0xA0). 161 codes of 25 bytes make 4025 bytes: version 950 sends 4000 (160 codes) and 25,
// version 899 sends 19 codes (475 bytes) at a time, eight times, then the last 9 (225).
TEST_F(Terminal, AccessConfigurationIsErasedThenWrittenInChunksOfTheVersion) {
  TTimeZoneCodes codes;
  for (int i = 0; i < 161; ++i) codes.Add();
  TTimeZones zones;
  zones.Add()->FPazar_TimeZoneCodeId = 2;
  TAccessGroups groups;
  auto* g = groups.Add();
  g->FKapi_Bolgesi = adzDoor2;
  g->FGecis_Sekli = aamAntiPassback;
  g->FZaman_Kisitlamasi = 7;
  g->FZaman_Bolgesi_Id = 0;
  struct Case {
    uint32_t version;
    std::vector<size_t> code_chunks;
  } cases[] = {{950, {4000, 25}}, {899, {475, 475, 475, 475, 475, 475, 475, 475, 225}}};
  for (const auto& c : cases) {
    TADeviceLib fresh;
    std::vector<TBytes> got;
    {
      FakePeer p({[&] {
        Connection_Script s{Reply(Id(c.version))};
        // More success replies than any case needs, so the script never runs dry.
        for (int i = 0; i < 20; ++i) s.push_back(Reply(Ok()));
        return s;
      }()});
      ASSERT_TRUE(fresh.Write_Access_Groups(kHost, p.Port(), 1, &codes, nullptr, &zones, &groups)) << c.version;
      got = p.Received();
    }
    ASSERT_EQ(got.size(), 2 + c.code_chunks.size() + 2) << c.version;
    EXPECT_EQ(Command(got[0]), 0x58);
    EXPECT_EQ(Command(got[1]), 0xA8);
    for (size_t i = 0; i < c.code_chunks.size(); ++i) {
      EXPECT_EQ(Command(got[2 + i]), 0x9A);
      EXPECT_EQ(Payload(got[2 + i]).size(), c.code_chunks[i]) << c.version << " chunk " << i;
    }
    EXPECT_EQ(iBytes::GetBytes(Payload(got[2]), 0, 5), Hex("FF FF FF FF 00"));
    EXPECT_EQ(Command(got[got.size() - 2]), 0x9E) << "no holiday list: none sent";
    EXPECT_EQ(Payload(got[got.size() - 2]), Hex("FF FF FF FF FF FF FF FF FF FF FF FF 00 02 FF FF"));
    EXPECT_EQ(Command(got.back()), 0xA0);
    // The group's zone id 0 goes out as 00 00 in the last two bytes.
    EXPECT_EQ(Payload(got.back()), Hex("00 03 02 07 00 00"));
  }
}

// The count 2C 01 is 300; index 258 goes out as 01 02, most significant first; the code record
// holds the first window 8:00–17:30 with passage count 4.
TEST_F(Terminal, AccessItemsAreReadByIndex) {
  TBytes code(25, 0xFF);
  code[0] = 8, code[1] = 0, code[2] = 17, code[3] = 30, code[4] = 4;
  FakePeer peer({Script({Ok(Hex("2C 01")), Ok(code), Ok(Hex("00 03 01 05 FF FF"))})});
  uint32_t count = 0;
  ASSERT_TRUE(lib.Read_Time_Zone_Code_Count(kHost, peer.Port(), 1, count));
  EXPECT_EQ(count, 300u) << "least significant byte first";
  TTimeZoneCode tzc;
  ASSERT_TRUE(lib.Read_Time_Zone_Code(kHost, peer.Port(), 1, 258, tzc));
  EXPECT_EQ(tzc.Saat_Dilimleri[0].FSaat_2, 17);
  EXPECT_EQ(tzc.Saat_Dilimleri[0].FGecis_Hakki, 4);
  TAccessGroup group;
  ASSERT_TRUE(lib.Read_Access_Group(kHost, peer.Port(), 1, 0, group));
  EXPECT_EQ(group.FKapi_Bolgesi, adzDoor2);
  EXPECT_EQ(group.FGecis_Sekli, aamForbidden);
  // An FF FF zone id in the group record reads back as -1.
  EXPECT_EQ(group.FZaman_Bolgesi_Id, -1);
  EXPECT_EQ(Payload(peer.Received()[1]), Hex("01 02"));
  EXPECT_EQ(Command(peer.Received()[1]), 0x9B);
}

// Credit is clamped to 32767; a negative credit is kept but its wire word is 0, while 300 (0x12C)
// goes out as 0x812C with the top bit set. The four access flags pack into status byte 0xC9, a
// period encodes the same with its ends swapped, and hour zone 5 is out of range.
TEST(UserRecords, WireFieldsOfAUser) {
  TUser u;
  u.Set_Credit(40000);
  EXPECT_EQ(u.Credit(), 32767);
  u.Set_Credit(-5);
  EXPECT_EQ(u.Credit(), -5);
  EXPECT_EQ(u.Credit_Word(), 0);
  u.Set_Credit(300);
  EXPECT_EQ(u.Credit_Word(), 0x812C);
  u.FGecis_Bilgisi.FKart_Tipi = actAdmin;
  u.FGecis_Bilgisi.FAnti_Passback_Durumu = aapsInside;
  u.FGecis_Bilgisi.FGlobal_Anti_Passback_Durumu = agapsOutPoint;
  u.FGecis_Bilgisi.FGecis_Durumu = aasTransWithCard;
  EXPECT_EQ(u.FGecis_Bilgisi.Status_Byte(), 0xC9);
  TUserHourPeriod p;
  p.SetValue(8, 30, 17, 0, 3);
  EXPECT_EQ(p.Encode(), 14672382u);
  p.SetValue(17, 0, 8, 30, 3);
  EXPECT_EQ(p.Encode(), 14672382u) << "swapped first";
  EXPECT_EQ(TUserAccessTimeZone::PeriodToString(p, " / "), "08:30~17:00 / 3  ");
  EXPECT_THROW(u.Set_Access_Number_Count_For_Hour_Zone(5, 1), std::out_of_range);
  // 0x43 sets bits 0, 1 and 6, naming Monday, Tuesday and Sunday, so bit 0 is Monday and bit 6
  // Sunday.
  u.FGecis_Yapabilecegi_Gunleri = 0x43;
  EXPECT_EQ(u.AccessDaysToString(), "Pazartesi, Salı, Pazar");
  u.FKart_Bilgisi = 0xABC;
  // The card is shown in hex without leading zeros.
  EXPECT_EQ(u.ToHex_CardInfo(), "ABC");
}

// Add keeps the list sorted by card number and returns null for a card already present, without
// adding it.
TEST(UserRecords, UsersStaySortedByCard) {
  TUsers users;
  EXPECT_NE(users.Add(5), nullptr);
  EXPECT_NE(users.Add(3), nullptr);
  EXPECT_NE(users.Add(9), nullptr);
  EXPECT_EQ(users.Add(3), nullptr);
  ASSERT_EQ(users.Count(), 3);
  EXPECT_EQ(users[0]->FKart_Bilgisi, 3u);
  EXPECT_EQ(users[1]->FKart_Bilgisi, 5u);
  EXPECT_EQ(users[2]->FKart_Bilgisi, 9u);
}

// The write record is 45, 52 or 74 bytes by version on a normal device and 76 on a credit one.
// Each starts with the 8-byte card, 11, the password 04 D2, the credit word 81 2C and group 00 02.
// The name, padded with 0x20 to 16 bytes, follows the lifetime field at 22 plus Lifetime_Size.
TEST(UserRecords, WriteRecordOfEachLayout) {
  TUser u;
  u.FKart_Bilgisi = 0x0102030405060708ULL;
  u.FKullanici_Adi = "Ayşe";
  u.FSifre = 1234;
  u.Set_Credit(300);
  u.FAccess_Gruplari.Set_Item(0, 2);
  u.FSicil_No = 77;
  u.FFeeTariffId = 3;
  u.FUyelik_Bilgisi.FStart = iZaman::EncodeDateTime({2026, 4, 18, 15, 25, 0, 0});
  u.FUyelik_Bilgisi.FFinish = iZaman::EncodeDateTime({2027, 1, 2, 3, 4, 0, 0});
  u.FUyelik_Bilgisi.FAccessNumber = 5;
  u.FUyelik_Bilgisi.FAccessCount = 1;
  struct Case {
    uint32_t version;
    devicelib::TDeviceModel model;
    size_t size;
  } cases[] = {{890, devicelib::dmNormal, 45},
               {950, devicelib::dmNormal, 52},
               {1000, devicelib::dmNormal, 74},
               {1000, devicelib::dmCredit, 76}};
  for (const auto& c : cases) {
    const TUserLayout layout{c.version, c.model};
    const TBytes r = layout.Write_Record(u);
    ASSERT_EQ(r.size(), c.size) << c.version;
    EXPECT_EQ(iBytes::GetBytes(r, 0, 15), Hex("01 02 03 04 05 06 07 08 11 04 D2 81 2C 00 02")) << c.version;
    const size_t life = layout.Lifetime_Size();
    EXPECT_EQ(iBytes::GetBytes(r, 22 + int64_t(life), 16), Hex("41 79 FE 65 20 20 20 20 20 20 20 20 20 20 20 20"));
    if (c.version < 1000) {
      // 26, 4, 18, 15, 25 then 27, 1, 2, 3, 4, two spare bits.
      EXPECT_EQ(iBytes::GetBytes(r, 22, 7), Hex("34 92 7B 26 C4 43 10")) << c.version;
    }
  }
}

TEST_F(Terminal, UsersRoundTripThroughTheListLayout) {
  TUser u;
  u.FKart_Bilgisi = 42;
  u.FKullanici_Adi = "Ali";
  u.Set_Credit(12);
  u.FGunluk_Gecis_Hakki = 4;
  u.FSicil_No = 123456;
  u.FGecis_Bolgeleri.Period(1).SetValue(8, 0, 9, 15, 2);
  u.FUyelik_Bilgisi.FStart = iZaman::EncodeDateTime({2026, 1, 1, 8, 0, 0, 0});
  u.FUyelik_Bilgisi.FAccessNumber = 9;
  const TUserLayout layout{1000, devicelib::dmCredit};
  TBytes rec = layout.Write_Record(u);
  // The list layout carries the name before the daily counters.
  TBytes list = iBytes::GetBytes(rec, 0, 15);
  iBytes::AddBytes(list, iBytes::GetBytes(rec, 31, 16));
  iBytes::AddBytes(list, iBytes::GetBytes(rec, 15, 16));
  iBytes::AddBytes(list, iBytes::GetBytes(rec, 47, int64_t(rec.size()) - 47));
  TBytes two = list;
  iBytes::AddBytes(two, list);  // the same card twice: reading stops at the second
  FakePeer peer({Script({Id(1000, 20, 76, 81, 23, 2), Ok(two)})});
  TUsers users;
  // Reading stops when a card repeats, so the doubled record yields one user.
  ASSERT_TRUE(lib.Read_Users(kHost, peer.Port(), 1, users));
  ASSERT_EQ(users.Count(), 1);
  const TUser& b = *users[0];
  // The name comes back padded with spaces to 16 characters.
  EXPECT_EQ(b.FKullanici_Adi, "Ali             ");
  EXPECT_EQ(b.Credit(), 12);
  EXPECT_EQ(b.FGunluk_Gecis_Hakki, 4);
  EXPECT_EQ(b.FSicil_No, 123456);
  EXPECT_EQ(b.FUyelik_Bilgisi.FStart, u.FUyelik_Bilgisi.FStart);
  EXPECT_EQ(b.FUyelik_Bilgisi.FAccessNumber, 9);
  EXPECT_EQ(b.FGecis_Bolgeleri.FPeriods[1].Access_Number, 2u);
}

// Read_User takes the single-record size from the identity reply (57 here); with 56 bytes of 01
// the user comes back as kNoCard. On the version 850 device the all-zero record has card 0, which
// also means no user.
TEST_F(Terminal, ReadUserWantsTheSingleSizeOfTheDevice) {
  FakePeer peer({Script({Id(950, 20, 52, 57, 19), Ok(TBytes(56, 1)), Id(850), Ok(TBytes(50, 0))})});
  TUser u;
  ASSERT_TRUE(lib.Read_User(kHost, peer.Port(), 1, 5, u));
  EXPECT_EQ(u.FKart_Bilgisi, kNoCard);
  ASSERT_TRUE(lib.Read_User(kHost, peer.Port(), 1, 5, u));
  EXPECT_EQ(u.FKart_Bilgisi, kNoCard) << "card 0 is no user";
  // The user index goes out as eight bytes, most significant first.
  EXPECT_EQ(Payload(peer.Received()[1]), Hex("00 00 00 00 00 00 00 05"));
}

// Chunk size and flag bytes depend on version: 890 sends 11 users per chunk with flag 00, so 23
// users make 11, 11, 1; 893 sends 100 with flag 01. An update on 970 sends one flag byte, 7C,
// while one on 1000 sends 01 FC and chunks by the adding field (2).
TEST_F(Terminal, UserChunksFollowTheVersion) {
  struct Case {
    const char* name;
    uint32_t version, adding, users, device_count;
    bool update, erase;
    std::vector<size_t> chunk_users;
    TBytes flags;
  } cases[] = {
      {"old, 22", 890, 0, 22, 3, false, false, {11, 11}, Hex("00")},
      {"old, 23", 890, 0, 23, 3, false, false, {11, 11, 1}, Hex("00")},
      {"hundred", 893, 0, 101, 0, false, false, {100, 1}, Hex("01")},
      {"update 970", 970, 40, 3, 5, true, false, {3}, Hex("7C")},
      {"update 1000", 1000, 2, 3, 5, true, false, {2, 1}, Hex("01 FC")},
      {"erase", 950, 10, 1, 5, false, true, {1}, Hex("01")},
  };
  for (const auto& c : cases) {
    TUsers users;
    for (uint32_t i = 0; i < c.users; ++i) users.Add(i + 1);
    Connection_Script s;
    // An erasing write sends its erase frame (0xA5) before the identity query.
    if (c.erase) s.push_back(Reply(Ok()));
    s.push_back(Reply(Id(c.version, c.adding)));
    // The device's current user count, read before the first chunk.
    s.push_back(Reply(Ok(iBytes::Sayisal_Veri(c.device_count, 4, true))));
    for (int i = 0; i < 5; ++i) s.push_back(Reply(Ok()));
    FakePeer peer({s});
    TADeviceLib fresh;
    const bool ok = c.update
                        ? fresh.Update_Users(kHost, peer.Port(), 1, users, true, true, true, true, true, true, true)
                        : fresh.Write_Users(kHost, peer.Port(), 1, users, c.erase);
    ASSERT_TRUE(ok) << c.name;
    auto got = peer.Received();
    if (c.erase) {
      EXPECT_EQ(Command(got[0]), 0xA5) << c.name;
      got.erase(got.begin());
    }
    ASSERT_EQ(got.size(), 2 + c.chunk_users.size()) << c.name;
    // The chunk size is checked against the normal-model record of the same version.
    const size_t record = TUserLayout{c.version, devicelib::dmNormal}.Write_Record(*users[0]).size();
    for (size_t i = 0; i < c.chunk_users.size(); ++i) {
      const TBytes p = Payload(got[2 + i]);
      EXPECT_EQ(Command(got[2 + i]), 0xA3) << c.name;
      EXPECT_EQ(iBytes::GetBytes(p, 0, int64_t(c.flags.size())), c.flags) << c.name;
      EXPECT_EQ(p.size(), c.flags.size() + c.chunk_users[i] * record) << c.name << " chunk " << i;
    }
  }
}

// Credits go out as 10-byte entries (card, then credit word), 50 to a frame: user 1 has 81 2C and
// the -1 credits go out as 00 00. Status entries are 9 bytes, 55 to a frame; forbidden cards 8
// bytes, 62 to a frame (62 and 38). A card change sends old and new card in eight bytes each.
TEST_F(Terminal, BulkUserUpdatesAndAnEmptyListIsRefusedUnsent) {
  TUsers users;
  for (int i = 1; i <= 100; ++i) users.Add(uint64_t(i))->Set_Credit(i == 1 ? 300 : -1);
  users[0]->FGecis_Bilgisi.FGecis_Durumu = aasForbidden;
  FakePeer peer({Connection_Script(10, Reply(Ok()))});
  ASSERT_TRUE(lib.Write_Credit_To_Users(kHost, peer.Port(), 1, users));
  ASSERT_TRUE(lib.Users_Update_Access_Status(kHost, peer.Port(), 1, users));
  ASSERT_TRUE(lib.Users_Forbidden(kHost, peer.Port(), 1, users));
  ASSERT_TRUE(lib.User_Change_Card_Id(kHost, peer.Port(), 1, 1, 0x1FF));
  const auto got = peer.Received();
  ASSERT_EQ(got.size(), 2u + 2 + 2 + 1);
  EXPECT_EQ(Payload(got[0]).size(), 500u);
  EXPECT_EQ(iBytes::GetBytes(Payload(got[0]), 0, 20),
            Hex("00 00 00 00 00 00 00 01 81 2C 00 00 00 00 00 00 00 02 00 00"));
  EXPECT_EQ(Payload(got[2]).size(), 55u * 9);
  EXPECT_EQ(iBytes::GetBytes(Payload(got[2]), 0, 9), Hex("00 00 00 00 00 00 00 01 00"));
  EXPECT_EQ(Command(got[4]), 0xAA);
  EXPECT_EQ(Payload(got[4]).size(), 62u * 8);
  EXPECT_EQ(Payload(got[5]).size(), 38u * 8);
  EXPECT_EQ(Payload(got[6]), Hex("00 00 00 00 00 00 00 01 00 00 00 00 00 00 01 FF"));

  // Empty lists are refused by the program with rcRefused and nothing reaches the peer.
  TUsers none;
  EXPECT_FALSE(lib.Users_Forbidden(kHost, peer.Port(), 1, none));
  EXPECT_FALSE(lib.Write_Users(kHost, peer.Port(), 1, none, true));
  EXPECT_EQ(lib.ResponseCmd(), rcRefused);
  EXPECT_EQ(lib.ResponseOrigin(), TSonuc_Kaynagi::Program);
  EXPECT_EQ(peer.Received().size(), got.size());
}

// Each chunked writer fails on the first chunk refused with device result 2 and sends nothing
// after it. With 400 users chunked by 100 that is the identity query, the count read, one accepted
// chunk and the refused one.
TEST_F(Terminal, ChunkedWritersStopAtTheFirstRefusedChunk) {
  TTimeZoneCodes codes;
  TUsers users;
  for (int i = 0; i < 400; ++i) {
    codes.Add();
    users.Add(uint64_t(i + 1));
  }
  const TBytes refused = Reply_Frame(2, {});
  struct Case {
    const char* name;
    Connection_Script script;
    std::function<bool(TADeviceLib&, uint16_t)> write;
    size_t frames;
  } cases[] = {
      {"access configuration", Script({Id(950), Ok(), Ok(), refused, Ok()}),
       [&](TADeviceLib& l, uint16_t p) {
         return l.Write_Access_Groups(kHost, p, 1, &codes, nullptr, nullptr, nullptr);
       },
       4},
      {"users", Script({Id(950, 100), Ok(Hex("05 00 00 00")), Ok(), refused, Ok()}),
       [&](TADeviceLib& l, uint16_t p) { return l.Write_Users(kHost, p, 1, users, false); }, 4},
      {"forbidden", Script({refused, Ok()}),
       [&](TADeviceLib& l, uint16_t p) { return l.Users_Forbidden(kHost, p, 1, users); }, 1},
      {"credit", Script({Ok(), refused, Ok()}),
       [&](TADeviceLib& l, uint16_t p) { return l.Write_Credit_To_Users(kHost, p, 1, users); }, 2},
  };
  for (const auto& c : cases) {
    FakePeer peer({c.script});
    TADeviceLib fresh;
    EXPECT_FALSE(c.write(fresh, peer.Port())) << c.name;
    EXPECT_EQ(fresh.ResponseCmd(), 2) << c.name;
    EXPECT_EQ(fresh.ResponseOrigin(), TSonuc_Kaynagi::Cihaz) << c.name;
    EXPECT_EQ(peer.Received().size(), c.frames) << c.name;
  }
}

TEST_F(Terminal, OldLayoutLogsOfAVersion850Device) {
  // Old-layout records are 14 bytes: an 8-byte card, five packed date-time bytes and a final byte;
  // 30 bytes give two records and a 2-byte remainder.
  TBytes reply =
      Hex("00 00 00 00 00 00 30 39  34 92 7B 2E 81  00"
          "00 00 00 00 00 00 00 07  35 B2 7B 2E 82  11"
          "AB CD");
  FakePeer peer({Script({Id(850), Ok(reply)})});
  TLogs logs;
  // The read clears this placeholder entry before adding the records, since the count ends at 2.
  logs.Add();
  ASSERT_TRUE(lib.Read_Logs(kHost, peer.Port(), 1, true, logs, 2000));
  ASSERT_EQ(logs.Count(), 2) << "the last 2 bytes are no record";
  EXPECT_EQ(logs[0]->FKart_Bilgisi, 12345u);
  EXPECT_EQ(logs[0]->FZaman, iZaman::EncodeDateTime({2026, 4, 18, 15, 25, 29, 0}));
  EXPECT_EQ(logs[0]->FReader_No, 2);
  EXPECT_EQ(logs[0]->FLog_Olay, aleAccess);
  // Each log records the host it was read from.
  EXPECT_EQ(logs[0]->FKaynak, kHost);
  EXPECT_EQ(logs[1]->FZaman, iZaman::EncodeDateTime({2000, 1, 1})) << "month 13 is no date; the record stays";
  EXPECT_EQ(logs[1]->FReader_No, 255) << "reader 3";
  EXPECT_EQ(logs[1]->FLog_Olay, aleForciblyOpenedDoor);
  // The true flag goes out as the single byte 01.
  EXPECT_EQ(Payload(peer.Received()[1]), Hex("01"));
  EXPECT_EQ(Command(peer.Received()[1]), 0xCB);
}

// On a credit device the new layout's records are 23 bytes. E9 B5 6F 31 is 829404649 seconds, i.e.
// 9599 days and 51049 seconds after 2000-01-01, which lands on 2026-04-13 14:10:49; 00 00 01 E2 40
// is registration 123456 and E8 03 is credit 1000.
TEST_F(Terminal, NewLayoutLogsCarryCreditAndTariff) {
  // card, reader byte, event, seconds since 2000 (LSB first), registration, credit (LSB first)
  const TBytes rec = Hex("00 00 00 00 00 00 00 2A  85  25  E9 B5 6F 31  00 00 01 E2 40  E8 03 00 00");
  TBytes reply = rec;
  iBytes::AddBytes(reply, rec);
  FakePeer peer({Script(
      {Id(1000, 20, 76, 81, 23, 2), Ok(reply), Id(1000, 20, 74, 79, 19, 1), Ok(iBytes::GetBytes(rec, 0, 19))})});
  TLogs logs;
  ASSERT_TRUE(lib.Read_Logs_Limited(kHost, peer.Port(), 1, 2, logs, -1));
  ASSERT_EQ(logs.Count(), 2);
  const TLog& l = *logs[0];
  EXPECT_EQ(l.FCreditType, lctNextTariff);
  EXPECT_EQ(l.FReader_No, 255) << "reader 6";
  EXPECT_EQ(l.FLog_Olay, aleSystemStart);
  EXPECT_EQ(l.FSicil_No, 123456);
  EXPECT_EQ(l.FCredit, 1000u);
  EXPECT_EQ(l.FZaman, iZaman::EncodeDateTime({2026, 4, 13, 14, 10, 49, 0}));
  // The record limit goes out in four bytes, most significant first.
  EXPECT_EQ(Payload(peer.Received()[1]), Hex("00 00 00 02"));
  ASSERT_TRUE(lib.Read_Logs_Limited(kHost, peer.Port(), 1, 2, logs, -1));
  ASSERT_EQ(logs.Count(), 1);
  EXPECT_EQ(logs[0]->FCredit, 0u) << "only credit devices carry credit";
}

// Read_Logs with a time-out of -1 waits twice the default of 1000 ms, so the reply held back for
// 1500 ms still arrives.
TEST_F(Terminal, ReadLogsWithoutATimeoutWaitsTwiceTheDefault) {
  FakePeer peer({Connection_Script{Reply(Id(850)), Reply(Ok(TBytes(14, 0)), 1500)}});
  TLogs logs;
  EXPECT_TRUE(lib.Read_Logs(kHost, peer.Port(), 1, false, logs, -1)) << "a reply after 1.5 default time-outs";
}

TEST_F(Terminal, ALogSizeTheLayoutDoesNotFitInIsAnUnusableReply) {
  // A log size of 0 from the identity fits no layout: the read fails with rcBadReply and the list
  // stays empty.
  FakePeer peer({Script({Id(950, 20, 52, 57, 0), Ok(TBytes(40, 0))})});
  TLogs logs;
  EXPECT_FALSE(lib.Read_Logs(kHost, peer.Port(), 1, false, logs, 1000));
  EXPECT_EQ(lib.ResponseCmd(), rcBadReply);
  EXPECT_EQ(logs.Count(), 0);
}

// Record sizes no layout allows (0xFFFFFFFF, or a 4096-byte log) make the read fail with
// rcBadReply. Each lambda returns true if the read succeeded or filled its list, so a single false
// means both that it failed and that nothing was added.
TEST_F(Terminal, ARecordSizeNoLayoutCanHaveIsAnUnusableReplyNotAnEmptyList) {
  const uint32_t huge = 0xFFFFFFFF;
  const struct {
    const char* name;
    TBytes id;
    std::function<bool(TADeviceLib&, uint16_t)> read;
  } cases[] = {
      {"logs", Id(1000, 20, 52, 57, huge),
       [](TADeviceLib& l, uint16_t p) {
         TLogs logs;
         return l.Read_Logs(kHost, p, 1, false, logs, 1000) || logs.Count() != 0;
       }},
      {"logs limited", Id(1000, 20, 52, 57, 4096),
       [](TADeviceLib& l, uint16_t p) {
         TLogs logs;
         return l.Read_Logs_Limited(kHost, p, 1, 5, logs, 1000) || logs.Count() != 0;
       }},
      {"users", Id(950, 20, huge, 57, 19),
       [](TADeviceLib& l, uint16_t p) {
         TUsers users;
         return l.Read_Users(kHost, p, 1, users) || users.Count() != 0;
       }},
      {"one user", Id(950, 20, 52, huge, 19),
       [](TADeviceLib& l, uint16_t p) {
         TUser u;
         return l.Read_User(kHost, p, 1, 5, u);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePeer peer({Script({c.id, Ok(TBytes(64, 1))})});
    TADeviceLib fresh;
    EXPECT_FALSE(c.read(fresh, peer.Port()));
    EXPECT_EQ(fresh.ResponseCmd(), rcBadReply);
    EXPECT_EQ(fresh.ResponseOrigin(), TSonuc_Kaynagi::Program);
  }
}

// The capacity 10 27 00 00 is 10000 and the count 3, both least significant first; the rollback of
// 258 goes out in eight bytes, most significant first.
TEST_F(Terminal, LogCountersRollbackAndErase) {
  FakePeer peer({Script({Ok(Hex("10 27 00 00")), Ok(Hex("03 00 00 00")), Ok(), Ok()})});
  uint32_t n = 0;
  ASSERT_TRUE(lib.Read_Log_Capacity(kHost, peer.Port(), 1, n));
  EXPECT_EQ(n, 10000u);
  ASSERT_TRUE(lib.Read_Log_Count(kHost, peer.Port(), 1, n));
  EXPECT_EQ(n, 3u);
  ASSERT_TRUE(lib.Log_Rollback(kHost, peer.Port(), 1, 258));
  ASSERT_TRUE(lib.Erase_All_Logs(kHost, peer.Port(), 1));
  const auto got = peer.Received();
  EXPECT_EQ(Payload(got[2]), Hex("00 00 00 00 00 00 01 02"));
  EXPECT_EQ(Command(got[3]), 0xC9);
}

// Event numbers 0 to 40 have texts; 41 and negative numbers give an empty text.
TEST(LogRecords, EventTexts) {
  EXPECT_EQ(TLog::EventToString(0), "Geçiş başarılı");
  EXPECT_EQ(TLog::EventToString(40), "Üyelik süresi erişim hakkı bitmiş.");
  EXPECT_EQ(TLog::EventToString(41), "");
  EXPECT_EQ(TLog::EventToString(-1), "");
}

}  // namespace
}  // namespace belora

namespace belora {
namespace {

// Each pop removes the first discovered terminal and returns its 4-byte id and 4-byte number, in
// the order they were added; an empty list gives empty bytes and the count drops with each pop.
TEST(PassThroughs, DiscoveredTerminalsArePoppedInTheOrderFound) {
  TADeviceLib lib;
  EXPECT_TRUE(lib.Broadcast_Popup_First_Data().empty());
  auto& found = lib.Haberlesme().Broadcast.Cihazlar;
  for (uint8_t i = 1; i <= 2; ++i) {
    auto* d = found.Add();
    d->Cihaz_Id = {0, 0, 0, i};
    d->Cihaz_No = {0, 0, 0, uint8_t(10 + i)};
  }
  EXPECT_EQ(lib.BroadcastCount(), 2u);
  EXPECT_EQ(lib.Broadcast_Popup_First_Data(), Hex("00 00 00 01 00 00 00 0B"));
  EXPECT_EQ(lib.Broadcast_Popup_First_Data(), Hex("00 00 00 02 00 00 00 0C"));
  EXPECT_TRUE(lib.Broadcast_Popup_First_Data().empty());
  EXPECT_EQ(lib.BroadcastCount(), 0u);
}

TEST(PassThroughs, MonitorDisplayTextGoesToTheConnectedDeviceWithMarkerOne) {
  TADeviceLib lib;
  // The server's port is read back after start rather than fixed.
  ASSERT_TRUE(lib.MonitoringStart(0, 4));
  TTcpSocket device;
  ASSERT_TRUE(device.Connect("127.0.0.1", lib.Haberlesme().FTCPServer.Port(), 2000));
  // Waits up to about 10 seconds, in 2 ms steps, for the server to register the connection before
  // any send.
  for (int i = 0; i < 5000 && lib.Haberlesme().FTCPServer.Connection_Count() != 1; ++i) clock::Sleep_Ms(2);
  ASSERT_EQ(lib.Haberlesme().FTCPServer.Connection_Count(), 1);
  // Sends to an address with no connected device fail.
  EXPECT_FALSE(lib.MonitorSendBytes("127.0.0.2", 1, 0x62, {})) << "no such device connected";
  ASSERT_TRUE(lib.MonitorSendBytesForLCD("127.0.0.1", 7, 0x62, 1, 2, iBytes::FromString("Hi"), 1, 5));
  EXPECT_FALSE(lib.IsBusy());
  TOrvMemoryStream stream;
  std::vector<TBytes> frames;
  // Bytes are gathered until one whole frame can be cut from the stream, since a read may return
  // only part of it.
  while (frames.empty() && device.Wait_Readable(5000)) {
    stream.Append(device.Read());
    Cerceveleri_Ayikla(stream, [&](const TCerceve& f) { frames.push_back(f.Paket); });
  }
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0][9], 7) << "device number";
  EXPECT_EQ(Command(frames[0]), 0x62);
  // The payload opens 00 02 01 02 and ends with the text bytes 48 69, the "Hi" passed in.
  EXPECT_EQ(Payload(frames[0]), Hex("00 02 01 02 01 01 05 48 69"));
  EXPECT_TRUE(lib.MonitoringReadLogs().empty());
  EXPECT_TRUE(lib.MonitoringStop());
}

}  // namespace
}  // namespace belora
