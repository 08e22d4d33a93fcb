/*
 * Checks the year plan from loading to per-date results: a fresh TPlan_Klasoru writes three week
 * files into its own temporary folder, Yukle reads a TOML plan from there, and Karar gives each
 * date a decision whose kind, rule name and week choice are compared. Zilleri turns a decision
 * into bells, and Zil_Kimligi reads them back as week and weekday. Further tests cover the
 * seven-day rolling week, Turkish day-name folding, refusals with their line numbers, and
 * day-number arithmetic on dates.
 */
#include <gtest/gtest.h>

#include "plan/plan_file.h"
#include "plan/year_plan.h"
#include "tests/plan/plan_fixture.h"

namespace belora::plan::test {
namespace {

// Two periods overlap on 12 and 13 November and two day rules share 10 November, so the precedence
// test can see the later rule of a kind win. The file writes "cuma" and "PAZAR", which come back
// as "Cuma" and "Pazar".
const char* kPlan = R"toml(# a school year
[plan]
name = "2026-2027 Eğitim Yılı"
week = "normal"
controllers = ["Ana Bina", "Spor Salonu"]

[weeks]
normal = "normal.zil"
sinav  = "sinav.zil"
yarim  = "yarim.zil"

[[period]]
name = "1. dönem sınavları"
from = 2026-11-09
to   = 2026-11-13
week = "sinav"

[[period]]
name = "Ara tatil"
from = 2026-11-12
to   = 2026-11-20
week = "sessiz"

[[period]]
name = "Yılbaşı sınavları"
from = 2026-12-28
to   = 2027-01-08
week = "sinav"

[[day]]
date = 2026-10-28
name = "Cumhuriyet Bayramı arifesi"
week = "yarim:cuma"

[[day]]
date = 2026-11-10
name = "Anma"
week = "yarim"

[[day]]
date = 2026-11-10
name = "Anma (düzeltme)"
week = "normal:PAZAR"

[holidays]
national = true
)toml";

// The device list holds a name the plan never uses, and loading still passes, so the plan's
// controllers need only be among the known devices. Any reported problem fails the calling test.
TYil_Plani Kurulu(const TPlan_Klasoru& k, const std::string& metin = kPlan) {
  TYil_Plani p;
  std::vector<TPlan_Sorunu> sorunlar;
  const std::vector<std::string> cihazlar = {"Ana Bina", "Spor Salonu", "Ek Bina"};
  EXPECT_TRUE(p.Yukle(k.Yaz("plan.toml", metin), &cihazlar, sorunlar));
  for (const auto& s : sorunlar) ADD_FAILURE() << s.Metin();
  return p;
}

TEST(PlanDecision, precedenceDayOverPeriodOverHolidayOverWeek) {
  TPlan_Klasoru k;
  const TYil_Plani p = Kurulu(k);
  struct Case {
    const char* date;
    const char* week;  // as a rule would write it
    const char* kind;
    const char* rule;
    const char* bell;  // what rings: week/hour (= weekday), "" none
  };
  // Weekday n rings at hour n in the fixture, so the bell shows the day used. On Wednesday 28
  // October, "yarim/5" means the half week's Friday rings.
  const Case cases[] = {
      {"2026-10-27", "normal", "week", "", "normal/2"},                                   // a plain Tuesday
      {"2026-10-28", "yarim:Cuma", "day", "Cumhuriyet Bayramı arifesi", "yarim/5"},      // a Wednesday on Friday's half day
      {"2026-10-29", "sessiz", "holiday", "Cumhuriyet Bayramı", ""},                     // national
      {"2026-11-09", "sinav", "period", "1. dönem sınavları", "sinav/1"},
      {"2026-11-10", "normal:Pazar", "day", "Anma (düzeltme)", "normal/7"},              // later day rule wins
      {"2026-11-12", "sessiz", "period", "Ara tatil", ""},                               // later period wins
      {"2026-11-20", "sessiz", "period", "Ara tatil", ""},                               // both ends included
      {"2026-11-21", "normal", "week", "", "normal/6"},
      {"2027-01-01", "sinav", "period", "Yılbaşı sınavları", "sinav/5"},                 // period over holiday, across the year's end
      {"2027-04-23", "sessiz", "holiday", "Ulusal Egemenlik ve Çocuk Bayramı", ""},
      {"2027-01-09", "normal", "week", "", "normal/6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    const TKarar karar = p.Karar(*Tarih_Coz(c.date));
    EXPECT_EQ(karar.Secim.Metin(), c.week);
    EXPECT_STREQ(Tur_Adi(karar.Tur), c.kind);
    EXPECT_EQ(karar.Kural, c.rule);
    TZilSaatleri ziller;
    // Silent decisions, from "sessiz" or a holiday, leave the list empty, which Zil_Kimligi shows
    // as "".
    p.Zilleri(karar, ziller);
    EXPECT_EQ(Zil_Kimligi(ziller), c.bell);
  }
}

// Slot g holds the first date on or after D whose weekday is g. From Thursday 22 October, the
// Wednesday slot already reaches the half day on the 28th, while Thursday is the 22nd itself. From
// the 29th, Wednesday has moved on to 4 November.
TEST(PlanDecision, rollingWeekBeforeOnAndAfterARule) {
  TPlan_Klasoru k;
  const TYil_Plani p = Kurulu(k);
  // The half day is Wednesday 28 October; the holiday Thursday 29 October.
  struct Case {
    const char* d;
    const char* slots[7];  // Pazartesi .. Pazar
  };
  const Case cases[] = {
      {"2026-10-21", {"normal/1", "normal/2", "normal/3", "normal/4", "normal/5", "normal/6", "normal/7"}},
      {"2026-10-22", {"normal/1", "normal/2", "yarim/5", "normal/4", "normal/5", "normal/6", "normal/7"}},
      {"2026-10-28", {"normal/1", "normal/2", "yarim/5", "", "normal/5", "normal/6", "normal/7"}},
      {"2026-10-29", {"normal/1", "normal/2", "normal/3", "", "normal/5", "normal/6", "normal/7"}},
      {"2026-10-30", {"normal/1", "normal/2", "normal/3", "normal/4", "normal/5", "normal/6", "normal/7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.d);
    TZilGunleri hafta;
    p.Yuvarlanan_Hafta(*Tarih_Coz(c.d), hafta);
    for (int g = 1; g <= kGun_Sayisi; ++g) EXPECT_EQ(Zil_Kimligi(*hafta.Gun(g)), c.slots[g - 1]) << Gun_Adi(g);
  }
  // Each slot holds a date within the seven days from D.
  const auto kararlar = p.Yuvarlanan_Kararlar(*Tarih_Coz("2026-12-30"));
  // From Wednesday 30 December, five slots fall in the next year, so the check spans the year's
  // turn.
  for (int g = 1; g <= kGun_Sayisi; ++g) {
    const long fark = kararlar[size_t(g - 1)].Tarih.Sira() - Tarih_Coz("2026-12-30")->Sira();
    EXPECT_TRUE(fark >= 0 && fark < 7) << g;
    EXPECT_EQ(kararlar[size_t(g - 1)].Tarih.Hafta_Gunu(), g);
  }
}

// Turkish case pairs apply: dotless "I" lowers to "ı", so "SALI" is Salı. Dotted "İ" lowers to
// "i", so "SALİ" is no day and "CUMARTESİ" is Cumartesi.
TEST(PlanFile, dayNamesFoldByTurkishRules) {
  const std::pair<const char*, int> cases[] = {
      {"Pazartesi", 1}, {"SALI", 2}, {"salı", 2}, {"ÇARŞAMBA", 3}, {"perŞembe", 4}, {"cuma", 5},
      {"CUMARTESİ", 6}, {"Pazar", 7}, {"SALİ", 0},  {"Cumaa", 0},    {"", 0},         {"Sal", 0},
  };
  for (const auto& [ad, gun] : cases) EXPECT_EQ(Gun_Numarasi(ad), gun) << ad;
}

TEST(PlanFile, refusedPlansNameTheLineAndTheReason) {
  TPlan_Klasoru k;
  const std::string bas = "[plan]\nweek = \"normal\"\n[weeks]\nnormal = \"normal.zil\"\n";  // lines 1-4
  struct Case {
    std::string text;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {bas + "[[period]]\nfrom = 2026-11-09\nto = 2026-11-13\nweek = \"sinv\"\n", 8, "\"sinv\" adlı bir hafta yok"},
      {bas + "[[period]]\nfrom = 2026-11-09\nto = 2026-11-01\nweek = \"normal\"\n", 7, "dönem başlamadan bitiyor"},
      {bas + "[[day]]\ndate = 2026-12-24\nweek = \"normal:Cumaa\"\n", 7, "gün adı tanınmadı"},
      {bas + "[[day]]\ndate = \"2026-02-30\"\nweek = \"normal\"\n", 6, "\"date\" bir tarih olmalı"},
      {bas + "[[day]]\ndate = 2026-02-30\nweek = \"normal\"\n", 6, "TOML yazımı bozuk"},
      {bas + "[[day]]\nweek = \"normal\"\n", 5, "\"date\" gerekli"},
      {"[plan]\nname = \"x\"\n[weeks]\nnormal = \"normal.zil\"\n", 1, "\"week\" gerekli"},
      {bas + "sessiz = \"normal.zil\"\n", 5, "ayrılmış"},
      {bas + "[[period]]\nfrm = 2026-11-09\n", 6, "bilinmeyen anahtar \"frm\""},
      {bas + "[holidays]\nnational = \"evet\"\n", 6, "true ya da false"},
      {bas + "[[day]\n", 5, "TOML yazımı bozuk"},
      {bas + "sinav = \"yok.zil\"\n", 5, "\"sinav\" haftasının dosyası (yok.zil) okunamadı"},
      {"[plan]\nweek = \"normal\"\ncontrollers = [\"Ana Bina\", \"Yok\"]\n[weeks]\nnormal = \"normal.zil\"\n", 3,
       "\"Yok\" adlı bir cihaz"},
      {bas + "[holidays]\nics = [\"yok.ics\"]\n", 6, "takvim dosyası okunamadı"},
  };
  const std::vector<std::string> cihazlar = {"Ana Bina"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TYil_Plani p;
    std::vector<TPlan_Sorunu> sorunlar;
    // Each case rewrites plan.toml in the one folder, and the week files stay.
    EXPECT_FALSE(p.Yukle(k.Yaz("plan.toml", c.text), &cihazlar, sorunlar));
    ASSERT_FALSE(sorunlar.empty());
    EXPECT_EQ(sorunlar[0].Satir, c.line) << sorunlar[0].Metin();
    EXPECT_NE(sorunlar[0].Neden.find(c.reason), std::string::npos) << sorunlar[0].Metin();
    // rfind at position 0 is a prefix test: Metin starts with the file's path and a colon.
    EXPECT_EQ(sorunlar[0].Metin().rfind(k.Dir.File("plan.toml") + ":", 0), 0u);
  }
}

TEST(PlanFile, anEmptyDayOfAWeekIsAValidChoice) {
  TPlan_Klasoru k;
  TYil_Plani p;
  std::vector<TPlan_Sorunu> sorunlar;
  const std::string metin = "[plan]\nweek = \"normal\"\n[weeks]\nnormal = \"normal.zil\"\n[[day]]\ndate = "
                            "2026-12-24\nweek = \"normal:Pazar\"\n";
  EXPECT_TRUE(p.Yukle(k.Yaz("plan.toml", metin), nullptr, sorunlar));
  EXPECT_TRUE(sorunlar.empty());
  // 24 December is a Thursday, yet the decision's day is the chosen Pazar, 7.
  EXPECT_EQ(p.Karar(*Tarih_Coz("2026-12-24")).Gun(), 7);
}

// Sira counts days from 1970-01-01, a Thursday, hence 4. From Sunday 13 December (20800) to 1
// January is 19 days, giving 20819, and 19 mod 7 = 5 gives Friday.
TEST(PlanDate, civilArithmetic) {
  const std::tuple<const char*, long, int> cases[] = {
      {"1970-01-01", 0, 4}, {"2000-02-29", 11016, 2}, {"2026-12-13", 20800, 7}, {"2027-01-01", 20819, 5},
  };
  for (const auto& [metin, sira, gun] : cases) {
    const auto t = Tarih_Coz(metin);
    ASSERT_TRUE(t) << metin;
    EXPECT_EQ(t->Sira(), sira) << metin;
    EXPECT_EQ(t->Hafta_Gunu(), gun) << metin;
    EXPECT_EQ(TTarih::Siradan(sira).Metin(), metin);
  }
  // Refused: 29 February in a non-leap year, month 13, an unpadded month, a two-digit year, and
  // trailing text.
  for (const char* bad : {"2026-02-29", "2026-13-01", "2026-1-01", "26-01-01", "2026-01-01x"})
    EXPECT_FALSE(Tarih_Coz(bad)) << bad;
}

}  // namespace
}  // namespace belora::plan::test
