/*
 * Tests how TDeviceList::Ekle decodes module replies into TDeviceInfo entries: tagged fixed-length
 * records of every generation, and packed element records. Other tests cover repeat answers,
 * damaged records, the capacity limit, conflict marks, display order, TDeviceInfo::Assign,
 * generated MACs, version and day-code texts, and sensor-signal decoding. Tagged_Record and
 * Packed_Record write every field in order with distinct values, so each expectation shows where a
 * field was read from.
 */
#include <gtest/gtest.h>

#include "module_bytes.h"
#include "netconfig/device_list.h"
#include "support/izaman.h"

namespace belora::netconfig {
namespace {

using test::TByteWriter;

const TBytes kMAC = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
// Read as flow control: DTR 2, DSR on, DCD on, RTS 4, CTS on; read as a panel's
// second DNS server (bytes 2-5): 8.8.4.4.
const TBytes kFlowBlock = {0x02, 0x08, 0x08, 0x04, 0x04};

// Tagged_Record and the expectations compare protocol types by this integer value against fixed
// thresholds.
int Type_Of(TCommProtocolType t) { return int(t); }

// A reply record of one generation, written field by field from the record table.
TBytes Tagged_Record(const std::string& tag, int length, TCommProtocolType type, uint8_t model) {
  const int t = Type_Of(type);
  const bool panel = TDeviceModelsManagement::Is_Panel_Device(TDeviceModel(model));
  TByteWriter w;
  w.Text(tag).Raw(kMAC);
  w.Raw({192, 168, 1, 14}).Raw({255, 255, 255, 0}).Raw({192, 168, 1, 1});
  w.Raw({0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}).Raw({10, 0, 0, 9});
  // These read back as Listen_Port 5000, Sunucu_Portu 6000 and baud rate 9600.
  w.Num(5000, 2).Num(6000, 2).Num(9600, 4);
  w.Num(1, 1).Num(7, 1).Num(2, 1).Num(1, 1);  // break, data bits, parity, stop bits
  if (t >= 2) w.Raw(kFlowBlock);
  w.Num(cpHTTP, 1).Num(cmClient, 1);
  w.Num(300, 2).Num(0x01020304, 4).Num(1, 1);  // closing: idle, code, accept all
  w.Num(50, 2).Num(100, 2).Num(0x0D, 1);       // options
  w.Num(1, 1);                                 // DHCP
  if (t > 3) w.Num(1, 1);
  if (t > 5) w.Num(1, 1);
  if (t >= 10) w.Num(30, 2);
  if (t >= 8) {
    w.Num(0x6A0005DE, 4);  // connection 1, support, CPU 5, version 1502
    w.Num(123456, 4).Raw({8, 8, 8, 8});
    // TimeOut reads this word back as 7 for types 8 to 11, and as the whole 0xC0000007 for a
    // non-panel from type 14. Types 12 and 13, and every panel, expect 0.
    w.Num(t >= 12 ? 0xC0000007u : 7u, 4);
    // The name is written with spaces around it and is expected back trimmed as "Kapı 1". Each
    // text sits in a zero-padded field of the given width.
    w.Num(mPost, 1).Field("example.org", 64).Field("/api?x=1", 256).Field("  Kapı 1 ", 16);
  }
  if (t >= 12) {
    // The 3 here reads back as ADC.Gonderme_Hatti 6, shifted up by one. The 1000 reads back as the
    // send interval.
    w.Num(model, 1).Num(3, 1).Num(1000, 4);
    if (panel) w.Raw(TBytes(8, 0xEE));
  }
  if (t >= 14) {
    // The NTP block: daylight saving on, starting month 3, day code 4, 180 minutes, and ending
    // month 10, day code 4, 240 minutes.
    w.Num(1, 1).Num(3, 1).Num(4, 1).Num(180, 2).Num(10, 1).Num(4, 1).Num(240, 2);
    w.Raw({162, 159, 200, 1}).Raw({1, 2, 3, 4, 5, 6}).Num(123, 2);
    // 0xFFFFF1F0 is -3600 in 32 bits, and it reads back unsigned as 4294963696.
    w.Num(0xFFFFF1F0, 4).Num(60, 4).Field("pool.ntp.org", 31);
  }
  // A panel's skipped bytes of the 700 generation lie beyond its record; the last
  // 8 bytes of a non-panel 800/900 record are not read.
  w.b.resize(size_t(length), 0xEE);
  return w.b;
}

// <GetC900> and <GetC901> decode to the same types as <GetC800> and <GetC801>. From <GetC700> on,
// models 18, 13, 87 and 120 mix panels with other devices.
TEST(TaggedRecord, EveryGenerationAndTag) {
  struct Case {
    const char* tag;
    int length;
    TCommProtocolType type;
    uint8_t model;
  };
  const Case cases[] = {
      {"<GetConf>", 64, cptOldDevice, 0},    {"<GetC200>", 69, cptDevice200, 0},
      {"<GetC201>", 69, cptDevice201, 0},    {"<GetC300>", 70, cptDevice300, 0},
      {"<GetC301>", 70, cptDevice301, 0},    {"<GetC400>", 71, cptDevice400, 0},
      {"<GetC401>", 71, cptDevice401, 0},    {"<GetC600>", 424, cptDevice600, 0},
      {"<GetC601>", 424, cptDevice601, 0},   {"<GetC620>", 426, cptDevice620, 0},
      {"<GetC621>", 426, cptDevice621, 0},   {"<GetC700>", 432, cptDevice700, 18},
      {"<GetC701>", 432, cptDevice701, 13},  {"<GetC800>", 500, cptDevice800, 87},
      {"<GetC801>", 500, cptDevice801, 120}, {"<GetC900>", 500, cptDevice800, 120},
      {"<GetC901>", 500, cptDevice801, 87},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " model " + std::to_string(c.model));
    const int t = int(c.type);
    const bool panel = TDeviceModelsManagement::Is_Panel_Device(TDeviceModel(c.model));
    TDeviceList list;
    // Bytes after the record must not be taken for a field the generation lacks.
    TBytes bytes = Tagged_Record(c.tag, c.length, c.type, c.model);
    bytes.resize(bytes.size() + 8, 0xEE);
    // Ekle gets the tag's own length, so the 8 extra 0xEE bytes must not be read. The last
    // argument, 67, is stored as Find_Port.
    TDeviceInfo* d = list.Ekle(bytes, c.length, c.tag, false, 67);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(d->Protocol_Type, c.type);
    EXPECT_EQ(d->Find_Port, 67u);
    EXPECT_EQ(d->Device_MAC, kMAC);
    EXPECT_EQ(d->Device_MAC_Id, kMAC);
    EXPECT_EQ(IP_Text(d->Device_IP), "192.168.1.14");
    EXPECT_EQ(d->Device_IP_Id, d->Device_IP);
    EXPECT_EQ(IP_Text(d->Gateway_IP), "192.168.1.1");
    EXPECT_EQ(MAC_Text(d->Sunucu_MAC), "AA-BB-CC-DD-EE-FF");
    EXPECT_EQ(d->Listen_Port, 5000);
    EXPECT_EQ(d->Sunucu_Portu, 6000);
    EXPECT_EQ(d->UART.Baudrate, 9600);
    // Fields after the flow-control block show that it was skipped or read.
    EXPECT_EQ(d->Calisma_Protokolu, cpHTTP);
    EXPECT_EQ(d->Calisma_Modu, cmClient);
    EXPECT_EQ(d->Kapanma_Durumu.Kapanis_Kodu, 0x01020304u);
    EXPECT_EQ(d->Opsiyonlar.Gonderme_Isareti, 0x0D);
    EXPECT_TRUE(d->DHCP_Enable);
    EXPECT_EQ(d->Kati_TCP_Kurallari, t > 3);
    EXPECT_EQ(d->TCP_Client_Veriler_Bitince_Baglantiyi_Kapat, t > 5);
    EXPECT_EQ(d->TCP_Client_Veri_Bitti_Kapat_Suresi, t >= 10 ? 30 : 0);
    EXPECT_EQ(d->Device_Id, t >= 8 ? 123456u : 0u);
    EXPECT_EQ(d->Cihaz_Adi, t >= 8 ? "Kapı 1" : "");
    EXPECT_EQ(d->Script_Name, t >= 8 ? "/api?x=1" : "");
    // Before type 8 the version text is fixed per generation. From type 8 it comes from the number
    // 1502 in the record.
    EXPECT_EQ(TDeviceList::Version_Text(*d), t < 2 ? "1.0" : t < 4 ? "2.0" : t < 6 ? "3.0" : t < 8 ? "4.0" : "15.0.2");
    EXPECT_EQ(d->Firmware_Info.Connection, t >= 8 ? 1u : 0u);
    EXPECT_EQ(d->Firmware_Info.Firmware_Support, t >= 8);
    EXPECT_EQ(d->Firmware_Info.CPU_Type, t >= 8 ? 5 : 0);
    EXPECT_EQ(d->Device_Model, t >= 12 ? c.model : 0);
    EXPECT_EQ(d->ADC.Gonderme_Hatti, t >= 12 ? 6 : 0);
    EXPECT_EQ(d->ADC.Veri_Gonderme_Araligi, t >= 12 ? 1000u : 0u);

    // The rules of the 700 and later generations.
    const bool panel_ntp = t >= 14 && panel;
    const bool flow = t >= 12 && !panel_ntp;
    const TUARTFlowControl want_flow =
        flow ? TUARTFlowControl{dcDTRHandShake, true, true, TUARTRTSControl(4), true} : TUARTFlowControl{};
    EXPECT_EQ(d->Flow_Control, want_flow);
    EXPECT_EQ(IP_Text(d->DNS_IP[1]), panel_ntp ? "8.8.4.4" : "0.0.0.0");
    const TUARTBaudInfo want_uart = panel_ntp ? TUARTBaudInfo{9600, 8, prtyNone, stopbits1, false}
                                              : TUARTBaudInfo{9600, 7, prtyEven, stopbits2, true};
    EXPECT_EQ(d->UART, want_uart);
    EXPECT_EQ(d->TimeOut, t >= 8 && t < 12 ? 7u : t >= 14 && !panel ? 0xC0000007u : 0u);
    EXPECT_EQ(d->Web_Request, panel_ntp);
    EXPECT_EQ(d->Keep_Alive, panel_ntp);

    if (t >= 14) {
      const auto& dst = d->NTP.Daylight_Saving_Time;
      EXPECT_TRUE(dst.Enabled);
      EXPECT_EQ(dst.Begin_Time.MonthOfYear, 3);
      EXPECT_EQ(dst.Begin_Time.DayOfTheMonth, 4);
      EXPECT_EQ(iZaman::TimeToMin(dst.Begin_Time.Time), 180);
      EXPECT_EQ(iZaman::TimeToMin(dst.End_Time.Time), 240);
      EXPECT_EQ(IP_Text(d->NTP.Server_IP), "162.159.200.1");
      EXPECT_EQ(d->NTP.Server_Port, 123);
      EXPECT_EQ(d->NTP.Regional_Time_Difference, 4294963696);
      EXPECT_EQ(d->NTP.RequestTime, 60u);
      EXPECT_EQ(d->NTP.Server_Name, "pool.ntp.org");
    } else {
      // Records without the NTP block leave the server name empty.
      EXPECT_EQ(d->NTP.Server_Name, "");
    }
  }
}

// One byte short of 424, the record is refused and nothing is listed.
TEST(TaggedRecord, ShortRecordIsRefused) {
  TDeviceList list;
  TBytes record = Tagged_Record("<GetC601>", 424, cptDevice601, 0);
  record.pop_back();
  EXPECT_EQ(list.Ekle(record, 424, "<GetC601>", false, 67), nullptr);
  EXPECT_EQ(list.Count(), 0);
}

TEST(TaggedRecord, SecondAnswerOfOneModuleDependsOnSearchKind) {
  const TBytes record = Tagged_Record("<GetConf>", 64, cptOldDevice, 0);
  {
    // A plain search lists both answers; they show as a MAC conflict.
    TDeviceList list;
    // In a plain search the same record twice gives two entries, the second with Index 1.
    // Mukerrer_MAC_Ayarla then marks both.
    TDeviceInfo* first = list.Ekle(record, 64, "<GetConf>", false, 67);
    TDeviceInfo* second = list.Ekle(record, 64, "<GetConf>", false, 67);
    EXPECT_NE(first, second);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Liste(1)->Index, 1);
    list.Mukerrer_MAC_Ayarla();
    EXPECT_TRUE(list.Liste(0)->Mukerrer_MAC);
    EXPECT_TRUE(list.Liste(1)->Mukerrer_MAC);
  }
  {
    // An adding search updates the entry in place.
    TDeviceList list;
    // In an adding search, the second answer returns the same entry and overwrites its fields from
    // the record.
    TDeviceInfo* first = list.Ekle(record, 64, "<GetConf>", true, 67);
    first->Cihaz_Adi = "edited";
    TBytes changed = record;
    // Index 18 is past the 9-byte tag and the 6-byte MAC, on the fourth byte of the address, so
    // the address becomes 192.168.1.99.
    changed[9 + 6 + 3] = 99;  // another address
    EXPECT_EQ(list.Ekle(changed, 64, "<GetConf>", true, 67), first);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(IP_Text(first->Device_IP), "192.168.1.99");
  }
  {
    // An answer on the other port pair leaves the entry of the first pair alone.
    TDeviceList list;
    TDeviceInfo* first = list.Ekle(record, 64, "<GetConf>", false, 67);
    TBytes changed = record;
    changed[9 + 6 + 3] = 99;
    // The answer comes on port 5000 while the entry came from 67, and both search kinds return the
    // first entry unchanged.
    for (bool add : {false, true}) EXPECT_EQ(list.Ekle(changed, 64, "<GetConf>", add, 5000), first);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(first->Find_Port, 67u);
    EXPECT_EQ(IP_Text(first->Device_IP), "192.168.1.14");
  }
}

// Writes each field as its own element: MAC, device type, format, model, PCB text, Id and name,
// then addresses, ports, flags, texts and numbers, the options word, the baud rate, the 64-bit
// sensor word and the NTP block. Several texts carry spaces so the decoder's trimming shows.
TBytes Packed_Record(uint8_t device_type, uint32_t format) {
  TByteWriter w;
  w.Elem(kMAC).Elem_Num(device_type, 1).Elem_Num(format, 4);
  w.Elem_Num(0x0114, 2).Elem_Text(" PCB-7 ").Elem_Num(987654, 4).Elem_Text("  Giriş Kapısı ");
  w.Elem_IP(192, 168, 1, 14).Elem_IP(255, 255, 255, 0).Elem_IP(192, 168, 1, 1).Elem_IP(8, 8, 8, 8).Elem_IP(1, 1, 1, 1);
  w.Elem({0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}).Elem_IP(10, 0, 0, 9).Elem_Num(6000, 2).Elem_Num(5000, 2);
  w.Elem_Num(1, 1).Elem_Num(1, 1).Elem_Num(30, 4).Elem_Text(" host ").Elem_Text("/p").Elem_Num(mGetNoURLEncoded, 1);
  w.Elem_Num(1365, 4).Elem_Num(cmClient, 1).Elem_Num(cpUDP, 1).Elem_Num(0x103, 4).Elem_Num(2024, 4);
  w.Elem_Num(0, 1).Elem_Num(1, 1).Elem({1, 2, 3, 4, 5, 6}).Elem_IP(10, 0, 0, 2).Elem_Num(4001, 2);
  w.Elem_Num(120, 2).Elem_Num(77, 4).Elem_Num(1, 1).Elem_Num(1, 1).Elem_Num(0, 1);
  w.Elem_Num(10, 2).Elem_Num(20, 2).Elem_Num(3, 1);
  // The four single bits and the 600 from bit 6 up decode to the four flags and the Restart_Time
  // that the expected TDeviceOptions holds.
  w.Elem_Num(1u | 1u << 5 | 600u << 6 | 1u << 17 | 1u << 20, 4);
  // Bits 63 and 10 of the sensor word decode to EmergencyExit and Readers[15].Exit.
  w.Elem_Num(57600, 4).Elem_Num(1ull << 63 | 1ull << 10, 8);
  w.Elem_Num(1, 1).Elem_Num(3, 1).Elem_Num(4, 1).Elem_Num(180, 2).Elem_Num(10, 1).Elem_Num(4, 1).Elem_Num(240, 2);
  w.Elem({162, 159, 200, 1}).Elem({1, 2, 3, 4, 5, 6}).Elem_Num(123, 2).Elem_Num(0xFFFFF1F0, 4).Elem_Num(60, 4);
  w.Elem_Text(" pool.ntp.org ");
  return w.b;
}

TEST(PackedRecord, AccessDeviceFieldByField) {
  TDeviceList list;
  TDeviceInfo* d = list.Ekle(Packed_Record(dtAccessDevice, 1000), false, 5000);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(d->Device_Type, dtAccessDevice);
  EXPECT_EQ(d->Protocol_Type, cptFIFOPack);
  EXPECT_EQ(d->Find_Port, 5000u);
  EXPECT_EQ(d->Device_MAC, kMAC);
  EXPECT_EQ(d->Device_MAC_Id, kMAC);
  EXPECT_EQ(d->Device_Model, 0x14);
  EXPECT_EQ(d->Device_PCB_Model, "PCB-7");
  EXPECT_EQ(d->Device_Id, 987654u);
  EXPECT_EQ(d->Cihaz_Adi, "Giriş Kapısı");
  EXPECT_EQ(IP_Text(d->Device_IP), "192.168.1.14");
  EXPECT_EQ(IP_Text(d->Device_IP_Id), "192.168.1.14");
  EXPECT_EQ(IP_Text(d->Subnet_Mask), "255.255.255.0");
  EXPECT_EQ(IP_Text(d->DNS_IP[1]), "1.1.1.1");
  EXPECT_EQ(IP_Text(d->Sunucu_IP), "10.0.0.9");
  EXPECT_EQ(d->Sunucu_Portu, 6000);
  EXPECT_EQ(d->Listen_Port, 5000);
  EXPECT_TRUE(d->DHCP_Enable);
  EXPECT_TRUE(d->Keep_Alive);
  EXPECT_EQ(d->TimeOut, 30u);
  // The name and PCB text lose their spaces, but the host name keeps them.
  EXPECT_EQ(d->Host_Name, " host ");  // not trimmed
  EXPECT_EQ(d->Method, mGetNoURLEncoded);
  EXPECT_EQ(d->TCP_MTU, 1365u);
  EXPECT_EQ(d->Calisma_Modu, cmClient);
  EXPECT_EQ(d->Calisma_Protokolu, cpUDP);
  EXPECT_EQ(d->Firmware_Info.CPU_Type, 3);
  EXPECT_EQ(d->Firmware_Info.Version, 2024u);
  EXPECT_EQ(d->Firmware_Info.Connection, 2u);
  EXPECT_TRUE(d->Firmware_Info.Firmware_Support);
  EXPECT_EQ(IP_Text(d->Connection_IP), "10.0.0.2");
  EXPECT_EQ(d->Connection_Port, 4001);
  EXPECT_EQ(d->Kapanma_Durumu, (TKapanmaDurumu{120, 77, true}));
  EXPECT_TRUE(d->TCP_Client_Veriler_Bitince_Baglantiyi_Kapat);
  EXPECT_FALSE(d->Kati_TCP_Kurallari);
  EXPECT_EQ(d->Opsiyonlar, (TOpsiyonlar{10, 20, 3}));
  TDeviceOptions o;
  o.GLCD_CS_Swap = o.Web_Request = o.Access_Control = o.Card_Data_Read_Enable = true;
  o.Restart_Time = 600;
  EXPECT_EQ(d->Device_Options, o);
  EXPECT_EQ(d->UART.Baudrate, 57600);
  EXPECT_TRUE(d->SensorSignals.EmergencyExit);
  EXPECT_TRUE(d->SensorSignals.Readers[15].Exit);
  EXPECT_EQ(iZaman::TimeToMin(d->NTP.Daylight_Saving_Time.End_Time.Time), 240);
  EXPECT_EQ(IP_Text(d->NTP.Server_IP), "162.159.200.1");
  EXPECT_EQ(d->NTP.Regional_Time_Difference, 4294963696);
  EXPECT_EQ(d->NTP.RequestTime, 60u);
  EXPECT_EQ(d->NTP.Server_Name, "pool.ntp.org");
  // The model text is the model's name, three spaces, then the PCB text in brackets.
  EXPECT_EQ(TDeviceList::Model_Text(*d), TDeviceList::GetDeviceModel(TDeviceModel(0x14)) + "   (PCB-7)");
}

// Format 999 still lists the module with its MAC, but leaves Device_Id at 0, so the fields after
// the header are not read. Device types 2 and 7 are refused, even in adding mode, and the refusal
// leaves the listed access device's type alone.
TEST(PackedRecord, TypeAndFormatDecideHowFarItIsRead) {
  {
    TDeviceList list;
    TDeviceInfo* d = list.Ekle(Packed_Record(dtAccessDevice, 999), false, 67);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Protocol_Type, cptFIFOPack);
    EXPECT_EQ(d->Device_MAC, kMAC);
    EXPECT_EQ(d->Device_Id, 0u);
  }
  {
    // A converter's packed record carries nothing a module could be listed by.
    TDeviceList list;
    EXPECT_EQ(list.Ekle(Packed_Record(dtConverter, 1000), false, 67), nullptr);
    EXPECT_EQ(list.Count(), 0);
  }
  {
    TDeviceList list;
    EXPECT_EQ(list.Ekle(Packed_Record(2, 1000), false, 67), nullptr);
    EXPECT_EQ(list.Count(), 0);
    TDeviceInfo* d = list.Ekle(Packed_Record(dtAccessDevice, 1000), true, 67);
    EXPECT_EQ(list.Ekle(Packed_Record(7, 1000), true, 67), nullptr);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(d->Device_Type, dtAccessDevice);
  }
  {
    // A number element of the wrong size reads as 0.
    TByteWriter w;
    // The model element here is 1 byte instead of the 2 that Packed_Record uses.
    w.Elem(kMAC).Elem_Num(1, 1).Elem_Num(1000, 4).Elem_Num(0x14, 1);
    TDeviceList list;
    EXPECT_EQ(list.Ekle(w.b, false, 67)->Device_Model, dmNone);
  }
}

// Records that can not be a module's are never listed, and never change an entry.
TEST(DamagedRecord, IsRefusedAndLeavesTheListAlone) {
  TBytes zero_mac = Tagged_Record("<GetC601>", 424, cptDevice601, 0);
  std::fill(zero_mac.begin() + 9, zero_mac.begin() + 15, 0);
  TByteWriter packed_zero_mac, overrun, half_length;
  packed_zero_mac.Elem(TBytes(6, 0)).Elem_Num(dtAccessDevice, 1).Elem_Num(1000, 4);
  overrun.Raw(Packed_Record(dtAccessDevice, 1000)).Num(40, 2).Raw({1, 2, 3});
  half_length.Raw(Packed_Record(dtAccessDevice, 1000)).Raw({0x00});
  for (bool add : {false, true}) {
    SCOPED_TRACE(add);
    TDeviceList list;
    TDeviceInfo* kept = list.Ekle(Packed_Record(dtAccessDevice, 1000), add, 67);
    ASSERT_NE(kept, nullptr);
    // The kept entry's MAC is zeroed so that a zero-MAC record could match it in an update. It
    // must stay untouched all the same.
    kept->Device_MAC = TBytes(6);  // an entry an update could otherwise find
    EXPECT_EQ(list.Ekle(zero_mac, 424, "<GetC601>", add, 67), nullptr);
    for (const TBytes* b : {&packed_zero_mac.b, &overrun.b, &half_length.b})
      EXPECT_EQ(list.Ekle(*b, add, 67), nullptr);
    EXPECT_EQ(list.Count(), 1);
    // Refusals are not counted as modules left out for lack of room.
    EXPECT_EQ(list.Not_Listed(), 0u);
    EXPECT_EQ(kept->Protocol_Type, cptFIFOPack);
    EXPECT_EQ(IP_Text(kept->Device_IP), "192.168.1.14");
  }
}

TEST(ModuleList, HoldsAtMostItsCapacityAndCountsTheRest) {
  // Bytes 12 to 14 are the last three MAC bytes after the 9-byte tag, so each id gives a distinct
  // module.
  auto record = [](uint32_t id) {
    TBytes r = Tagged_Record("<GetConf>", 64, cptOldDevice, 0);
    r[12] = uint8_t(id >> 16);
    r[13] = uint8_t(id >> 8);
    r[14] = uint8_t(id);
    return r;
  };
  for (bool add : {false, true}) {
    SCOPED_TRACE(add);
    TDeviceList list;
    for (uint32_t id = 0; id < TDeviceList::kCapacity; ++id) ASSERT_NE(list.Ekle(record(id), 64, "<GetConf>", add, 67), nullptr);
    // Once the list is full, a new tagged record and a new packed record are both refused, and
    // both are counted in Not_Listed.
    EXPECT_EQ(list.Ekle(record(5000), 64, "<GetConf>", add, 67), nullptr);
    EXPECT_EQ(list.Ekle(Packed_Record(dtAccessDevice, 1000), add, 67), nullptr);
    EXPECT_EQ(list.Count(), int(TDeviceList::kCapacity));
    EXPECT_EQ(list.Not_Listed(), 2u);
    // A module already listed is still updated (adding) or left as it answered first.
    TBytes again = record(7);
    again[9 + 6 + 3] = 99;
    // In adding mode a listed module is found and updated, and it is not counted. In a plain
    // search the repeat is refused and counted, which takes Not_Listed to 3. Clear resets the
    // count to 0.
    TDeviceInfo* d = list.Ekle(again, 64, "<GetConf>", add, 67);
    EXPECT_EQ(d != nullptr, add);
    if (add) {
      EXPECT_EQ(IP_Text(d->Device_IP), "192.168.1.99");
    }
    EXPECT_EQ(list.Not_Listed(), add ? 2u : 3u);
    list.Clear();
    EXPECT_EQ(list.Not_Listed(), 0u);
  }
}

// Entry 0 shares its address with entry 1 and its MAC with entry 2. The marks expect each entry to
// take only the kind of its first match in list order: entry 0 gets the address mark, and entry 2
// gets the MAC mark. A factory-prefix MAC marks the entry as not configured; a generated MAC does
// not.
TEST(ConflictMarks, FirstMatchDecidesTheMark) {
  struct Entry {
    TBytes mac;
    TBytes ip;
    bool mac_mark, ip_mark, unconfigured;
  };
  TBytes generated;
  TDeviceInfo::MAC_Uret(generated);
  const TBytes factory = {kFactoryMACPrefix[0], kFactoryMACPrefix[1], kFactoryMACPrefix[2], 1, 2, 3};
  const Entry entries[] = {
      {{2, 0, 0, 0, 0, 1}, {10, 0, 0, 1}, false, true, false},  // IP of the next first: no MAC mark
      {{2, 0, 0, 0, 0, 2}, {10, 0, 0, 1}, false, true, false},
      {{2, 0, 0, 0, 0, 1}, {10, 0, 0, 3}, true, false, false},
      {factory, {10, 0, 0, 4}, false, false, true},
      {generated, {10, 0, 0, 5}, false, false, false},
  };
  TDeviceList list;
  for (const auto& e : entries) {
    auto d = TDeviceList::Add_Device();
    d->Device_MAC = e.mac;
    d->Device_IP = e.ip;
    d->Mukerrer_MAC = d->Mukerrer_IP = true;  // stale marks are cleared
    list.Ekle(d.release());
  }
  list.Mukerrer_MAC_Ayarla();
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.Liste(i)->Mukerrer_MAC, entries[i].mac_mark) << i;
    EXPECT_EQ(list.Liste(i)->Mukerrer_IP, entries[i].ip_mark) << i;
    EXPECT_EQ(list.Liste(i)->No_Init_MAC, entries[i].unconfigured) << i;
  }
}

TEST(ModuleList, ShownInAddressOrder) {
  TDeviceList list;
  for (TBytes ip : {TBytes{192, 168, 1, 20}, TBytes{10, 0, 0, 200}, TBytes{192, 168, 1, 3}, TBytes{10, 0, 0, 200}}) {
    auto d = TDeviceList::Add_Device();
    d->Device_IP = ip;
    list.Ekle(d.release());
  }
  EXPECT_EQ(TDeviceList::IP_To_Sayi({192, 168, 1, 14}), "192168001014");
  EXPECT_EQ(list.Display_Order(), (std::vector<int>{1, 3, 2, 0}));
}

// Assign copies the settings, the address fields and Bound_IP. It keeps the target's model,
// protocol type and Find_Port. It sets MAC_Id to six zero bytes and empties the PCB text. It
// copies the MAC only when asked, and does nothing when the source is null.
TEST(ModuleRecord, AssignCopiesSettingsNotIdentity) {
  for (bool with_mac : {false, true}) {
    TDeviceInfo from;
    from.Device_Id = 42;
    from.Device_MAC = {1, 2, 3, 4, 5, 6};
    from.Device_IP = {10, 1, 1, 1};
    from.DNS_IP[1] = {9, 9, 9, 9};
    from.UART.Baudrate = 230400;
    from.Cihaz_Adi = "Kaynak";
    from.NTP.Regional_Time_Difference = 10800;
    from.NTP.Daylight_Saving_Time.Enabled = true;
    from.SensorSignals.Fire = true;
    from.Bound_IP = "10.1.1.100";
    from.Device_Model = TDeviceModel(87);
    from.Protocol_Type = cptDevice801;
    from.Device_MAC_Id = {6, 6, 6, 6, 6, 6};
    from.Find_Port = 5000;
    from.Device_PCB_Model = "B";

    TDeviceInfo to;
    to.Device_MAC = {7, 7, 7, 7, 7, 7};
    to.Device_Model = TDeviceModel(13);
    to.Protocol_Type = cptDevice601;
    to.Find_Port = 67;
    to.Assign(&from, with_mac);
    EXPECT_EQ(to.Device_Id, 42u);
    EXPECT_EQ(to.Device_MAC, with_mac ? from.Device_MAC : TBytes({7, 7, 7, 7, 7, 7}));
    EXPECT_EQ(to.Device_IP, from.Device_IP);
    EXPECT_EQ(to.DNS_IP[1], from.DNS_IP[1]);
    EXPECT_EQ(to.UART.Baudrate, 230400);
    EXPECT_EQ(to.Cihaz_Adi, "Kaynak");
    EXPECT_EQ(to.NTP, from.NTP);
    EXPECT_TRUE(to.SensorSignals.Fire);
    EXPECT_EQ(to.Bound_IP, "10.1.1.100");
    EXPECT_EQ(to.Device_Model, TDeviceModel(13));
    EXPECT_EQ(to.Protocol_Type, cptDevice601);
    EXPECT_EQ(to.Device_MAC_Id, TBytes(6));
    EXPECT_EQ(to.Find_Port, 67u);
    EXPECT_EQ(to.Device_PCB_Model, "");
    // The copy owns its arrays.
    from.Device_IP[0] = 99;
    EXPECT_EQ(to.Device_IP[0], 10);
  }
  TDeviceInfo to;
  to.Cihaz_Adi = "kalır";
  to.Assign(nullptr, true);
  EXPECT_EQ(to.Cihaz_Adi, "kalır");
}

// Ten seconds after the start of 2000-01-01 gives 10 000 ms, which is 0x002710 in the last three
// bytes after the vendor prefix.
TEST(ModuleRecord, GeneratedMACIsVendorPrefixAndTimeMilliseconds) {
  TDateParts p{2000, 1, 1, 0, 0, 10, 0};
  TBytes mac;
  TDeviceInfo::MAC_Uret(mac, iZaman::EncodeDateTime(p));
  EXPECT_EQ(mac, (TBytes{kVendorMACPrefix[0], kVendorMACPrefix[1], kVendorMACPrefix[2], 0x00, 0x27, 0x10}));
  // Locally administered unicast, and never mistaken for an unconfigured module.
  EXPECT_EQ(mac[0] & 0x03, 0x02);
  EXPECT_EQ(kFactoryMACPrefix[0] & 0x03, 0x02);
  EXPECT_NE(kVendorMACPrefix, kFactoryMACPrefix);
}

// In these cases 0 gives empty text and one digit stays bare. Two digits split as 1.0. Longer
// values end in two single-digit parts, as 1502 becomes 15.0.2, 123456 becomes 12.3.4 and 9999
// becomes 99.9.9.
TEST(ModuleRecord, VersionTexts) {
  const std::pair<uint32_t, const char*> cases[] = {{1502, "15.0.2"}, {123, "1.2.3"},     {10, "1.0"},     {5, "5"},
                                                    {0, ""},          {123456, "12.3.4"}, {9999, "99.9.9"}};
  for (auto [v, text] : cases) EXPECT_EQ(TDeviceList::GetVersion(v), text) << v;
}

// Each value sets one bit: 63 for EmergencyExit, 57 for reader 0's Sensor1, 41 for reader 5's
// Sensor2 and 10 for reader 15's Exit. The low ten bits, 0x3FF, set nothing.
TEST(SensorSignals, DecodeTakesOneBitPerSignal) {
  struct Case {
    uint64_t value;
    TSensorSignals want;
  };
  TSensorSignals emergency, reader0, reader15_exit, reader5_sensor2;
  emergency.EmergencyExit = true;
  reader0.Readers[0].Sensor1 = true;
  reader15_exit.Readers[15].Exit = true;
  reader5_sensor2.Readers[5].Sensor2 = true;
  const Case cases[] = {{1ull << 63, emergency},
                        {1ull << 57, reader0},
                        {1ull << 10, reader15_exit},
                        {1ull << (56 - 15), reader5_sensor2},
                        {0x3FF, TSensorSignals{}}};
  for (const auto& c : cases) {
    TSensorSignals s;
    s.Fire = true;  // cleared by Decode
    s.Decode(c.value);
    EXPECT_EQ(s, c.want) << std::hex << c.value;
  }
  TSensorSignals all;
  // With all 64 bits set, signals from both ends of the word must come out true.
  all.Decode(~0ull);
  EXPECT_TRUE(all.ExtraSensor2 && all.TamperSwitch && all.Readers[15].Exit && all.Readers[7].Sensor2);
}

// The expected texts read the units digit, 1 to 4, as first, second, third and last, and the tens
// digit, 0 to 6, as the weekday from Sunday. Codes with units 0 or 5, or with tens above 6, give
// empty text.
TEST(ModuleRecord, DayCodeTexts) {
  EXPECT_EQ(Day_Code_Text(1), "İlk Pazar");
  EXPECT_EQ(Day_Code_Text(4), "Son Pazar");
  EXPECT_EQ(Day_Code_Text(12), "2. Pazartesi");
  EXPECT_EQ(Day_Code_Text(33), "3. Çarşamba");
  EXPECT_EQ(Day_Code_Text(64), "Son Cumartesi");
  for (int code : {0, 5, 10, 65, 71, 255}) EXPECT_EQ(Day_Code_Text(uint8_t(code)), "") << code;
}

}  // namespace
}  // namespace belora::netconfig
