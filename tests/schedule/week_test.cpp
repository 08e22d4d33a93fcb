/*
 * Tests the bell and week model. TZilSaati converts between start and finish times and a
 * seven-byte record of hour, minute, relay and duration in seconds. TZilGunleri holds seven days
 * of TZilSaatleri and moves bells to and from a four-column grid, giving a reason for each row it
 * refuses. It also unpacks records into the bells a day already has. Other cases pin how typed
 * times are normalised, the sort key, the stable sort order and the deep copy done by Assign.
 */
#include "schedule/week.h"

#include <gtest/gtest.h>
#include <iomanip>
#include <random>

#include "support/izaman.h"
#include "tests/test_util.h"

namespace belora {
namespace {

// Builds a TDateTime through iZaman, with the time fields defaulting to midnight and milliseconds
// to zero.
TDateTime DT(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return iZaman::EncodeDateTime({y, mo, d, h, mi, s, 0});
}

TZilSaati Zil(const char* baslama, const char* bitis, uint32_t role) {
  TZilSaati z;
  z.StartTime = Zil_Zamani(baslama);
  z.FinishTime = Zil_Zamani(bitis);
  z.RelayNum = role;
  return z;
}

// Time of day to the second, so times can be compared without their date.
std::string Saat(TDateTime t) { return iZaman::Normal_Saat_Kalibi(t, false); }

// A new bell sits at midnight on 01.01.2000 with finish equal to start, which is what Bos reports
// as empty.
TEST(ZilSaati, NewBellIsEmptyAtTheNominalDate) {
  TZilSaati z;
  EXPECT_EQ(z.StartTime, DT(2000, 1, 1));
  EXPECT_EQ(z.FinishTime, z.StartTime);
  EXPECT_TRUE(z.Bos());
}

// The packed bytes are hour, minute, the relay's low byte, then the duration in seconds over four
// bytes, high byte first. For example, 06:00 to 23:59:59 lasts 64799 s, which is 0x0000FD1F, and
// relay 258 (0x102) keeps 02. Start seconds are dropped, but 08:00:30-08:01 still stores 30
// (0x1E). A finish that is not after its start stores 0.
TEST(ZilSaati, PackGivesHourMinuteRelayAndDuration) {
  struct Case {
    const char *baslama, *bitis;
    uint32_t role;
    const char* paket;
    int sure;
  } cases[] = {
      {"00:00", "00:00", 0, "00 00 00 00 00 00 00", 0},
      {"08:00", "08:00:05", 2, "08 00 02 00 00 00 05", 5},
      {"08:00:30", "08:01", 2, "08 00 02 00 00 00 1E", 30},  // start seconds are not stored
      {"23:50", "00:10", 3, "17 32 03 00 00 00 00", 0},      // ends before it starts
      {"08:00", "07:00", 3, "08 00 03 00 00 00 00", 0},
      {"06:00", "23:59:59", 258, "06 00 02 00 00 FD 1F", 64799},  // relay keeps its low byte
  };
  for (const auto& c : cases) {
    TZilSaati z = Zil(c.baslama, c.bitis, c.role);
    EXPECT_EQ(z.Pack(), test::Hex(c.paket)) << c.baslama << "-" << c.bitis;
    EXPECT_EQ(z.Sure, c.sure) << c.baslama;
    EXPECT_EQ(z.Role, uint8_t(c.role));
  }
}

// Unpack rebuilds the finish as start plus duration. The 30 s dropped from the 08:00:30 start
// therefore reappear on the finish: 08:00 plus 30 s gives 08:00:30.
TEST(ZilSaati, UnpackRestoresStartAndEndFromTheDuration) {
  TZilSaati z = Zil("08:00:30", "08:01", 2);
  TZilSaati geri = Zil("11:11", "12:12", 9);
  geri.Unpack(z.Pack());
  EXPECT_EQ(geri.StartTime, DT(2000, 1, 1, 8, 0));
  EXPECT_EQ(Saat(geri.FinishTime), "08:00:30");
  EXPECT_EQ(geri.RelayNum, 2u);

  // Only the first seven bytes count.
  geri.Unpack(test::Hex("09 1E 05 00 00 01 00 FF FF"));
  EXPECT_EQ(Saat(geri.StartTime), "09:30:00");
  EXPECT_EQ(Saat(geri.FinishTime), "09:34:16");
  EXPECT_EQ(geri.RelayNum, 5u);

  // Too short: nothing changes.
  const TZilSaati once = geri;
  geri.Unpack(test::Hex("0A 00 01 00 00 00"));
  EXPECT_EQ(geri.StartTime, once.StartTime);
  EXPECT_EQ(geri.FinishTime, once.FinishTime);
  EXPECT_EQ(geri.RelayNum, once.RelayNum);
}

// Hour 0x18 = 24 is no time of day, so the start becomes the zero TDateTime. The ten-second
// duration still applies, which puts the finish at second 10.
TEST(ZilSaati, UnpackOfAnImpossibleHourFallsBackToMidnight) {
  TZilSaati z;
  z.Unpack(test::Hex("18 00 01 00 00 00 0A"));  // hour 24
  EXPECT_EQ(z.StartTime, 0);
  EXPECT_EQ(z.Bitis_Saniyesi(), 10);
}

// A bell grid as the main window builds it.
TMemoryGrid Izgara() {
  // Zil_Izgarasini_Hazirla writes the captions into row 0 and sizes the grid for 200 bell rows.
  TMemoryGrid g;
  Zil_Izgarasini_Hazirla(g);
  return g;
}

// Columns 1 to 3 hold start, finish and relay. Column 0 holds the row number, written by
// Listeye_Yaz.
void Satir(IGrid& g, int satir, const char* baslama, const char* bitis, const char* role) {
  g.SetCell(1, satir, baslama);
  g.SetCell(2, satir, bitis);
  g.SetCell(3, satir, role);
}

// 201 rows are the caption row plus 200 bells. Gun_Adi returns an empty name outside 1 to 7.
TEST(ZilGunleri, GridCaptionsAndDayNames) {
  TMemoryGrid g = Izgara();
  EXPECT_EQ(g.RowCount(), 201);
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_EQ(g.Cell(1, 0), "Başlama Saati");
  EXPECT_EQ(g.Cell(2, 0), "Bitiş Saati");
  EXPECT_EQ(g.Cell(3, 0), "Röle No");
  EXPECT_EQ(Gun_Adi(1), "Pazartesi");
  EXPECT_EQ(Gun_Adi(3), "Çarşamba");
  EXPECT_EQ(Gun_Adi(7), "Pazar");
  EXPECT_EQ(Gun_Adi(0), "");
  EXPECT_EQ(Gun_Adi(8), "");
}

// Both times are needed, and surrounding whitespace is trimmed. A blank or digitless relay reads
// as 1, and "R3" reads as 3. Relay 0, 17 and an overflowing number are refused, as is a finish not
// after its start, including one past midnight, and an out-of-range hour or minute. "8:5" becomes
// 08:05:00. Sure is the finish minus the start in seconds, so 08:30 to 08:31 gives 60.
TEST(ZilGunleri, GridRowToBell) {
  struct Case {
    const char *baslama, *bitis, *role;
    bool alinir;
    const char *bas_saat, *bit_saat;
    uint32_t role_no;
    int sure;
  } cases[] = {
      {"08:00", "08:00:05", "2", true, "08:00:00", "08:00:05", 2, 5},
      {"08:00", "", "2", false, "", "", 0, 0},
      {"", "08:00:05", "2", false, "", "", 0, 0},
      {"  ", "08:00:05", "2", false, "", "", 0, 0},
      {"08:00", "08:00:05", "", true, "08:00:00", "08:00:05", 1, 5},
      {"08:00", "08:00:05", "R3", true, "08:00:00", "08:00:05", 3, 5},
      {"08:00", "08:00:05", "x", true, "08:00:00", "08:00:05", 1, 5},
      {" 08 : 30 ", "08:31\t", "16", true, "08:30:00", "08:31:00", 16, 60},
      {"23:50", "00:10", "1", false, "", "", 0, 0},
      {"08:00", "07:00", "1", false, "", "", 0, 0},
      {"08:00", "08:00", "1", false, "", "", 0, 0},
      {"08:00", "08:00:05", "0", false, "", "", 0, 0},
      {"25:00", "08:00", "1", false, "", "", 0, 0},
      {"08:00", "08:99", "1", false, "", "", 0, 0},
      {"08:00", "08:00:05", "17", false, "", "", 0, 0},
      {"08:00", "08:00:05", "99999999999", false, "", "", 0, 0},
      {"8:5", "8:5:3", "1", true, "08:05:00", "08:05:03", 1, 3},
  };
  for (const auto& c : cases) {
    TMemoryGrid g = Izgara();
    Satir(g, 7, c.baslama, c.bitis, c.role);
    TZilGunleri hafta;
    hafta.Listeden_Al(2, g);
    const TZilSaatleri& gun = *hafta.Gun(2);
    ASSERT_EQ(gun.Count(), c.alinir ? 1 : 0) << c.baslama << "|" << c.bitis;
    // Day 1 keeps the 200 empty bells a new week starts with.
    EXPECT_EQ(hafta.Gun(1)->Count(), 200);  // other days untouched
    if (!c.alinir) continue;
    const TZilSaati& z = *gun.Get_Item(0);
    EXPECT_EQ(Saat(z.StartTime), c.bas_saat) << c.baslama;
    EXPECT_EQ(Saat(z.FinishTime), c.bit_saat) << c.bitis;
    EXPECT_EQ(z.RelayNum, c.role_no) << c.role;
    EXPECT_EQ(z.Sure, c.sure) << c.baslama;
  }
}

// Each refused row yields "N. satır: ..." with its grid row number. A wholly blank row yields
// nothing, and row 3 is the only bell taken. Alinmayan_Satirlar_Metni gives the count and at most
// three reasons, ending with "..." when there are more, and an empty text for none.
TEST(ZilGunleri, RowsThatCannotBeBellsAreNamedWithTheirReason) {
  TMemoryGrid g = Izgara();
  Satir(g, 2, "25:99", "08:00", "1");
  Satir(g, 3, "08:00", "08:00:05", "2");
  Satir(g, 4, "09:00", "", "");
  Satir(g, 6, "", "", "");  // a blank row is no mistake
  Satir(g, 8, "", "", "5");
  Satir(g, 9, "12:00", "11:00", "1");
  Satir(g, 10, "12:00", "12:00", "1");
  Satir(g, 11, "12:00", "12:00:05", "20");
  TZilGunleri hafta;
  const std::vector<std::string> nedenler = hafta.Listeden_Al(1, g);
  EXPECT_EQ(hafta.Gun(1)->Count(), 1);
  EXPECT_EQ(nedenler, (std::vector<std::string>{"2. satır: 25:99 geçersiz saat", "4. satır: bitiş saati yok",
                                                "8. satır: başlama saati yok",
                                                "9. satır: 12:00 - 11:00: bitiş saati başlamadan sonra değil",
                                                "10. satır: 12:00 - 12:00: bitiş saati başlamadan sonra değil",
                                                "11. satır: 20 geçersiz röle"}));
  EXPECT_EQ(Alinmayan_Satirlar_Metni({nedenler.begin(), nedenler.begin() + 3}),
            "3 satır alınmadı: 2. satır: 25:99 geçersiz saat, 4. satır: bitiş saati yok, 8. satır: başlama saati yok");
  EXPECT_EQ(Alinmayan_Satirlar_Metni(nedenler),
            "6 satır alınmadı: 2. satır: 25:99 geçersiz saat, 4. satır: bitiş saati yok, 8. satır: başlama saati yok, ...");
  EXPECT_EQ(Alinmayan_Satirlar_Metni({}), "");
}

// Listeden_Al closes gaps, so rows 1 and 5 become bells 0 and 1. Listeye_Yaz writes from row 1,
// with row numbers in column 0. It shows an empty bell as a blank row and blanks every row past
// the day's bells, while the captions stay.
TEST(ZilGunleri, GridRoundTripClosesGapsAndBlanksEmptyBells) {
  TMemoryGrid g = Izgara();
  Satir(g, 1, "07:30", "07:30:10", "1");
  Satir(g, 5, "12:00", "12:00:05", "4");
  TZilGunleri hafta;
  hafta.Listeden_Al(1, g);
  ASSERT_EQ(hafta.Gun(1)->Count(), 2);
  hafta.Gun(1)->Insert_Create(1);  // an empty bell, as a controller's padding

  Satir(g, 200, "09:00", "09:00:01", "1");  // stale content is cleared
  hafta.Listeye_Yaz(1, g);
  const std::vector<std::vector<std::string>> beklenen = {
      {"1", "07:30", "07:30:10", "1"}, {"2", "", "", ""}, {"3", "12:00", "12:00:05", "4"}, {"4", "", "", ""}};
  for (size_t r = 0; r < beklenen.size(); ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(g.Cell(c, int(r) + 1), beklenen[r][size_t(c)]) << r << "," << c;
  EXPECT_EQ(g.Cell(0, 200), "200");
  EXPECT_EQ(g.Cell(1, 200), "");
  EXPECT_EQ(g.Cell(1, 0), "Başlama Saati");

  // Reading back drops the blank row, so two bells remain and 12:00 moves up to row 2.
  hafta.Listeden_Al(1, g);  // the empty bell's blank row is dropped now
  hafta.Listeye_Yaz(1, g);
  EXPECT_EQ(hafta.Gun(1)->Count(), 2);
  EXPECT_EQ(g.Cell(1, 2), "12:00");
}

// What is typed into a time cell, as the grid keeps it; a text that is no time stays as typed.
TEST(ZilGunleri, TimeEntry) {
  // With false the start form is HH:MM, plus seconds only if they were typed. With true the finish
  // form is always HH:MM:SS. Three or four digits read as HHMM and six as HHMMSS, so "830" gives
  // 08:30. Out-of-range text, 24:00, seven digits and malformed text stay as typed.
  struct Case {
    const char *typed, *start, *finish;
  } cases[] = {
      {"8:30", "08:30", "08:30:00"},     {"830", "08:30", "08:30:00"},     {"08:30", "08:30", "08:30:00"},
      {"0830", "08:30", "08:30:00"},     {" 8 ", "08:00", "08:00:00"},     {"8:30:5", "08:30:05", "08:30:05"},
      {"083005", "08:30:05", "08:30:05"}, {"23:59", "23:59", "23:59:00"},  {"0:0", "00:00", "00:00:00"},
      {"25:61", "25:61", "25:61"},       {"24:00", "24:00", "24:00"},      {"2400", "2400", "2400"},
      {"8:", "8:", "8:"},                {"8_:30", "8_:30", "8_:30"},      {"1234567", "1234567", "1234567"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Saat_Girisi(c.typed, false), c.start) << c.typed;
    EXPECT_EQ(Saat_Girisi(c.typed, true), c.finish) << c.typed;
  }
}

// TSiralama_Anahtari must equal iZaman::DateTimeToSecond(t, true) for every value. The values are
// fixed edge values near whole days, 20000 random times within one day, 20000 across the whole
// range, and times 0.9995 s past every seventh second, just short of the next. The fixed seed
// makes the random values repeatable.
TEST(ZilGunleri, SortKeyIsTheWholeSecondOfTheTwoDigitYearDate) {
  std::vector<TDateTime> zamanlar = {0.0, 0.5, -0.25, 36526.0, 36526.999999999, 36526.99999999999, -693593.5,
                                     -693593.999, 2958464.9999999, 1.0 - 1e-12, -1.0 + 1e-12, 45000.123456789};
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> her_yer(-693593.0, 2958465.0), gun_ici(0.0, 1.0);
  for (int i = 0; i < 20000; ++i) zamanlar.push_back(36526.0 + gun_ici(rng));
  for (int i = 0; i < 20000; ++i) zamanlar.push_back(her_yer(rng));
  for (int s = 0; s < 86400; s += 7) zamanlar.push_back(36526.0 + (s + 0.9995) / 86400.0);
  TSiralama_Anahtari anahtar;
  for (TDateTime t : zamanlar) ASSERT_EQ(anahtar(t), iZaman::DateTimeToSecond(t, true)) << std::setprecision(17) << t;
}

// Sirala orders by start, then by finish, to whole seconds, and keeps bells with equal keys in
// insertion order. Relay 7's extra 0.9 s leaves it equal to relays 3 and 5, so it stays behind
// them. The empty 00:00 bell comes first and the unparsed start comes last.
TEST(ZilGunleri, SortOrdersByStartThenEndAndKeepsEqualBellsInOrder) {
  TZilSaatleri gun;
  gun.Clear();
  const struct {
    const char *baslama, *bitis;
    uint32_t role;
  } ziller[] = {
      {"25:00", "08:00", 1},     // unparsed start: 30.12.1899, after the day's bells
      {"10:00", "10:00:10", 2},  // same start, later end
      {"10:00", "10:00:05", 3},  // same start, earlier end
      {"09:00", "09:00:05", 4},  // earliest real bell
      {"10:00", "10:00:05", 5},  // equal to relay 3, stays behind it
      {"00:00", "00:00", 6},     // an empty bell sorts first
      {"10:00", "10:00:05", 7},  // 0.9 s later below: milliseconds do not count
  };
  for (const auto& z : ziller) gun.Add()->Assign(Zil(z.baslama, z.bitis, z.role));
  gun.Get_Item(6)->FinishTime += 0.9 / 86400;
  gun.Sirala();
  std::vector<uint32_t> sira;
  for (const auto& z : gun) sira.push_back(z->RelayNum);
  EXPECT_EQ(sira, (std::vector<uint32_t>{6, 4, 3, 5, 7, 2, 1}));
}

// A new week holds 7 × 200 = 1400 bells. After Clear none remain, and Gun returns nullptr outside
// 1 to 7.
TEST(ZilGunleri, CountAndClear) {
  TZilGunleri hafta;
  EXPECT_EQ(hafta.Count(), 1400);
  hafta.Clear();
  EXPECT_EQ(hafta.Count(), 0);
  EXPECT_EQ(hafta.Gun(0), nullptr);
  EXPECT_EQ(hafta.Gun(8), nullptr);
}

// Changing the copy's relay must leave the source at 2, so Assign copies the bells rather than
// sharing them.
TEST(ZilGunleri, AssignIsADeepCopy) {
  TZilSaatleri kaynak;
  kaynak.Clear();
  kaynak.Add()->Assign(Zil("08:00", "08:00:05", 2));
  TZilSaatleri kopya;
  kopya.Assign(kaynak);
  ASSERT_EQ(kopya.Count(), 1);
  kopya.Get_Item(0)->RelayNum = 9;
  EXPECT_EQ(kaynak.Get_Item(0)->RelayNum, 2u);
}

// Each record is prefixed with its byte count. The three-byte record is too short, so bell 1 keeps
// 05:00. The fourth record has no bell left to fill and is dropped, keeping the count at 3. The
// second call has only one record, so bells after the first stay as they were.
TEST(ZilGunleri, UnpackFillsOnlyTheExistingBells) {
  TZilGunleri hafta;
  TZilSaatleri& gun = *hafta.Gun(4);
  gun.Clear();
  for (int i = 0; i < 3; ++i) gun.Add()->Assign(Zil("05:00", "05:00:01", 7));
  // A full record, a short one, then one more than the day has room for.
  hafta.Unpack(4, test::Hex("00000007 08 00 02 00000005  00000003 09 00 01  00000007 0A 00 03 00000001  "
                            "00000007 0B 00 04 00000001"));
  ASSERT_EQ(gun.Count(), 3);
  EXPECT_EQ(Saat(gun.Get_Item(0)->StartTime), "08:00:00");
  EXPECT_EQ(Saat(gun.Get_Item(1)->StartTime), "05:00:00");  // short record: unchanged
  EXPECT_EQ(Saat(gun.Get_Item(2)->StartTime), "10:00:00");

  hafta.Unpack(4, test::Hex("00000007 06 00 02 00000005"));  // fewer records than bells
  EXPECT_EQ(Saat(gun.Get_Item(0)->StartTime), "06:00:00");
  EXPECT_EQ(Saat(gun.Get_Item(2)->StartTime), "10:00:00");
}

}  // namespace
}  // namespace belora
