#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <vector>

#include "plan/ical_dates.h"
#include "plan/year_plan.h"
#include "tests/plan/plan_fixture.h"

namespace belora::plan::test {
namespace {

std::string Takvim(const std::string& Olaylar) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//okul//tatiller//TR\r\n" + Olaylar + "END:VCALENDAR\r\n";
}

std::set<std::string> Gunler(const std::string& Metin, int Ilk, int Son) {
  std::vector<TTakvim_Gunu> gunler;
  std::string neden;
  EXPECT_TRUE(Takvim_Gunleri(Metin, Ilk, Son, gunler, neden)) << neden;
  std::set<std::string> out;
  for (const auto& g : gunler) out.insert(g.Tarih.Metin() + " " + g.Ad);
  return out;
}

// A fixed zone three hours east of UTC with no daylight saving, so dates do not depend
// on the machine's zone.
class IcalDates : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    FEski = tz ? tz : "";
    FVardi = tz != nullptr;
    setenv("TZ", "TRT-3", 1);
    tzset();
  }
  void TearDown() override {
    if (FVardi)
      setenv("TZ", FEski.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  std::string FEski;
  bool FVardi = false;
};

TEST_F(IcalDates, allDayEventsEndExclusivelyAndRepeatYearlyWithExceptions) {
  const std::string cal = Takvim(
      "BEGIN:VEVENT\r\nUID:1\r\nSUMMARY:Bahar Şenliği\r\nDTSTART;VALUE=DATE:20250520\r\nDTEND;VALUE=DATE:20250522\r\n"
      "RRULE:FREQ=YEARLY\r\nEXDATE;VALUE=DATE:20260520\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:2\r\nSUMMARY:Tek Gün\r\nDTSTART;VALUE=DATE:20261225\r\nEND:VEVENT\r\n");
  EXPECT_EQ(Gunler(cal, 2025, 2027), (std::set<std::string>{
                                         "2025-05-20 Bahar Şenliği", "2025-05-21 Bahar Şenliği",
                                         // 2026's occurrence is excepted
                                         "2027-05-20 Bahar Şenliği", "2027-05-21 Bahar Şenliği",
                                         "2026-12-25 Tek Gün",  // no end: one day
                                     }));
}

// A long event repeated often gave each date once per repeat that covered it: a calendar of
// a few hundred bytes could ask for gigabytes. Each date now comes once.
TEST_F(IcalDates, aLongEventRepeatedOftenGivesEachDateOnce) {
  const std::string cal = Takvim(
      "BEGIN:VEVENT\r\nUID:1\r\nSUMMARY:Uzun\r\nDTSTART;VALUE=DATE:20250101\r\nDTEND;VALUE=DATE:20250111\r\n"
      "RRULE:FREQ=DAILY;COUNT=400\r\nRDATE;VALUE=DATE:20250301\r\nEND:VEVENT\r\n");
  std::vector<TTakvim_Gunu> gunler;
  std::string neden;
  ASSERT_TRUE(Takvim_Gunleri(cal, 2025, 2026, gunler, neden)) << neden;
  std::set<long> farkli;
  for (const auto& g : gunler) farkli.insert(g.Tarih.Sira());
  // Ten days from each of 400 daily starts: 2025-01-01 to 2026-02-13.
  EXPECT_EQ(farkli.size(), 409u);
  EXPECT_EQ(gunler.size(), farkli.size());
  EXPECT_EQ(*farkli.begin(), (TTarih{2025, 1, 1}.Sira()));
  EXPECT_EQ(*farkli.rbegin(), (TTarih{2026, 2, 13}.Sira()));
}

TEST_F(IcalDates, timedEventsSilenceEveryLocalDateTheyTouch) {
  const std::string cal = Takvim(
      // 22:00 UTC is 01:00 the next day here
      "BEGIN:VEVENT\r\nUID:3\r\nSUMMARY:Gece\r\nDTSTART:20261130T220000Z\r\nDTEND:20261130T230000Z\r\nEND:VEVENT\r\n"
      // floating: local wall-clock times across midnight
      "BEGIN:VEVENT\r\nUID:4\r\nSUMMARY:Yılbaşı gecesi\r\nDTSTART:20261231T220000\r\nDTEND:20270101T020000\r\n"
      "END:VEVENT\r\n"
      // ends exactly at midnight: the next date is not touched
      "BEGIN:VEVENT\r\nUID:5\r\nSUMMARY:Akşam\r\nDTSTART:20260310T200000\r\nDTEND:20260311T000000\r\nEND:VEVENT\r\n");
  EXPECT_EQ(Gunler(cal, 2026, 2027), (std::set<std::string>{"2026-12-01 Gece", "2026-12-31 Yılbaşı gecesi",
                                                             "2027-01-01 Yılbaşı gecesi", "2026-03-10 Akşam"}));
}

TEST_F(IcalDates, notACalendarIsRefused) {
  for (const std::string& bad : {std::string("merhaba"), std::string(),
                                Takvim("BEGIN:VEVENT\r\nUID:6\r\nSUMMARY:Başsız\r\nEND:VEVENT\r\n")}) {
    std::vector<TTakvim_Gunu> gunler;
    std::string neden;
    EXPECT_FALSE(Takvim_Gunleri(bad, 2026, 2027, gunler, neden)) << bad;
    EXPECT_FALSE(neden.empty());
  }
}

TEST_F(IcalDates, calendarDaysAreHolidaysOfThePlan) {
  TPlan_Klasoru k;
  k.Yaz("bayram.ics", Takvim("BEGIN:VEVENT\r\nUID:7\r\nSUMMARY:Ramazan Bayramı\r\nDTSTART;VALUE=DATE:20270309\r\n"
                             "DTEND;VALUE=DATE:20270312\r\nEND:VEVENT\r\n"));
  TYil_Plani p;
  std::vector<TPlan_Sorunu> sorunlar;
  ASSERT_TRUE(p.Yukle(k.Yaz("plan.toml",
                            "[plan]\nweek = \"normal\"\n[weeks]\nnormal = \"normal.zil\"\n[holidays]\nics = \"bayram.ics\"\n"
                            "[[period]]\nfrom = 2027-03-11\nto = 2027-03-11\nweek = \"normal:Cuma\"\n"),
                      nullptr, sorunlar));
  EXPECT_EQ(p.Karar(*Tarih_Coz("2027-03-08")).Tur, TKural_Turu::ktHafta);
  const TKarar bayram = p.Karar(*Tarih_Coz("2027-03-09"));
  EXPECT_EQ(bayram.Tur, TKural_Turu::ktTatil);
  EXPECT_EQ(bayram.Kural, "Ramazan Bayramı");
  EXPECT_TRUE(bayram.Sessiz());
  EXPECT_EQ(p.Karar(*Tarih_Coz("2027-03-11")).Tur, TKural_Turu::ktDonem);  // a period over a holiday
  EXPECT_EQ(p.Karar(*Tarih_Coz("2027-03-12")).Tur, TKural_Turu::ktHafta);  // the end is exclusive
}

}  // namespace
}  // namespace belora::plan::test
