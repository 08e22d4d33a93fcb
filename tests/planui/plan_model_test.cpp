/*
 * Tests the plan editing model against a small TOML plan written into a temporary folder. Each
 * test opens it through TAcik and edits rules or weeks. It then checks which rule decides a date
 * through Yil_Plani().Karar, how dates are drawn, and what Kaydet writes or refuses. Later rules
 * beat earlier ones, so adding, moving and deleting rules are judged by which rule name wins a
 * chosen date. Saves are checked by reading the file back with Oku or with a fresh TYil_Plani, and
 * the last tests cover the plan's controllers, the default plan path and the school year.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/core/program_folders.h"
#include "app/plan/plan_apply.h"
#include "app/plan/plan_model.h"
#include "plan/plan_file.h"
#include "plan/plan_text.h"
#include "tests/plan/plan_fixture.h"

namespace belora::app::yillik {
namespace {

using plan::TTarih;
using plan::test::TPlan_Klasoru;

// The first line is a comment that the save test expects to survive at the top of the file. Weeks
// are normal, sinav and yarim in that order, which the colour test sees as colours 0, 1 and 2.
// "sessiz" is not in [weeks], yet the plan opens without problems and shows those dates as silent.
const char* kPlan = R"toml(# a school year
[plan]
name = "Okul"
week = "normal"

[weeks]
normal = "normal.zil"
sinav  = "sinav.zil"
yarim  = "yarim.zil"

[[period]]
name = "Sınavlar"
from = 2026-11-09
to   = 2026-11-13
week = "sinav"

[[period]]
name = "Yarıyıl tatili"
from = 2027-01-25
to   = 2027-02-05
week = "sessiz"

[[day]]
date = 2026-10-28
name = "Arife"
week = "yarim:Cuma"

[holidays]
national = true
)toml";

// Dereferences the parse result directly, so tests pass only well-formed dates.
TTarih T(const char* s) { return *plan::Tarih_Coz(s); }

// One opened plan per test. K is declared before Dosya, so the folder exists when Dosya's
// initializer writes plan.toml into it, and any problem the model reports on opening fails the
// test.
struct TAcik {
  TPlan_Klasoru K;
  TPlan_Modeli M;
  std::string Dosya;
  explicit TAcik(const char* metin = kPlan) : Dosya(K.Yaz("plan.toml", metin)) {
    EXPECT_TRUE(M.Ac(Dosya));
    for (const auto& s : M.Sorunlar()) ADD_FAILURE() << s.Metin();
  }
};

// Reads the whole file byte for byte, so a refused save can be checked to leave the file exactly
// as before.
std::string Oku(const std::string& Dosya) {
  std::ifstream f(Dosya, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A single date becomes a day rule and a range a period rule, appended at the end of its list
// (Sira equals the old count). The new rule is therefore the last of its kind and decides its
// date.
TEST(PlanModel, selectionBecomesDayOrPeriodRuleThatWins) {
  struct Case {
    const char* ilk;
    const char* son;
    const char* hafta;
    TKural_Yeri::TTur tur;
    const char* bakilan;  // a date inside, decided by the new rule
  };
  // Every looked-at date is already decided by a loaded rule (Sınavlar twice, Arife once), so the
  // new rule must beat it.
  const Case cases[] = {
      {"2026-11-11", "2026-11-11", "sessiz", TKural_Yeri::kGun, "2026-11-11"},
      {"2026-11-12", "2026-11-10", "yarim", TKural_Yeri::kDonem, "2026-11-10"},  // dragged backwards
      {"2026-10-28", "2026-10-28", "normal", TKural_Yeri::kGun, "2026-10-28"},   // the later day rule wins
  };
  for (const auto& c : cases) {
    TAcik a;
    const size_t donem = a.M.Plan().Donemler.size(), gun = a.M.Plan().Gunler.size();
    const TKural_Yeri y = a.M.Kural_Ekle(T(c.ilk), T(c.son), {c.hafta, 0}, "Yeni");
    EXPECT_EQ(y.Tur, c.tur) << c.ilk;
    EXPECT_EQ(size_t(y.Sira), c.tur == TKural_Yeri::kGun ? gun : donem) << c.ilk;
    // Exactly one rule is added in total, and none is replaced.
    EXPECT_EQ(a.M.Plan().Donemler.size() + a.M.Plan().Gunler.size(), donem + gun + 1);
    const plan::TKarar k = a.M.Yil_Plani().Karar(T(c.bakilan));
    EXPECT_EQ(k.Kural, "Yeni") << c.ilk;
    EXPECT_EQ(k.Secim.Hafta, c.hafta) << c.ilk;
    // The drag from 11-12 back to 11-10 is stored in order, 11-10 to 11-12. A rule made in the
    // model has no source line, so Satir is 0.
    if (y.Tur == TKural_Yeri::kDonem) {
      EXPECT_EQ(a.M.Plan().Donemler.back().Baslangic, T("2026-11-10"));
      EXPECT_EQ(a.M.Plan().Donemler.back().Bitis, T("2026-11-12"));
      EXPECT_EQ(a.M.Plan().Donemler.back().Satir, 0);
    }
    // Any rule edit marks the model unsaved.
    EXPECT_TRUE(a.M.Kaydedilmemis());
  }
}

// Kasım is appended as period 2, after Sınavlar and Yarıyıl tatili. Two moves of -1 bring it to
// period 0, ahead of the exams.
TEST(PlanModel, movingAndDeletingRulesChangesWhoWins) {
  TAcik a;
  const TKural_Yeri yeni = a.M.Kural_Ekle(T("2026-11-01"), T("2026-11-30"), {"yarim", 0}, "Kasım");
  EXPECT_EQ(a.M.Yil_Plani().Karar(T("2026-11-10")).Kural, "Kasım");
  // Earlier than the exams: the exams win their week again.
  TKural_Yeri y = a.M.Kural_Tasi(yeni, -1);
  y = a.M.Kural_Tasi(y, -1);
  // Kural_Tasi returns the rule's new place, which the next move must be given.
  EXPECT_EQ(y, (TKural_Yeri{TKural_Yeri::kDonem, 0}));
  EXPECT_EQ(a.M.Kural_Tasi(y, -1), y);  // the first can not go earlier
  EXPECT_EQ(a.M.Yil_Plani().Karar(T("2026-11-10")).Kural, "Sınavlar");
  // Outside the exam week no later rule covers 11-20, so Kasım still wins there.
  EXPECT_EQ(a.M.Yil_Plani().Karar(T("2026-11-20")).Kural, "Kasım");
  // Loaded rules keep their lines for the writer; they moved along.
  EXPECT_EQ(a.M.Plan().Donemler[1].Ad, "Sınavlar");
  // Satir above 0 shows the exams kept their line from the file after being shifted to index 1.
  EXPECT_GT(a.M.Plan().Donemler[1].Satir, 0);
  ASSERT_TRUE(a.M.Kural_Sil({TKural_Yeri::kDonem, 1}));
  EXPECT_EQ(a.M.Yil_Plani().Karar(T("2026-11-10")).Kural, "Kasım");
  // There is one day rule, so index 5 is out of range and the delete is refused.
  EXPECT_FALSE(a.M.Kural_Sil({TKural_Yeri::kGun, 5}));
  // Kural_Duzelt rewrites day rule 0 in place with a new date, week and name.
  ASSERT_TRUE(a.M.Kural_Duzelt({TKural_Yeri::kGun, 0}, T("2026-10-30"), T("2026-10-30"), {"sinav", 0}, "Taşındı"));
  EXPECT_EQ(a.M.Yil_Plani().Karar(T("2026-10-30")).Kural, "Taşındı");
  // With the day rule moved off 10-28, that date falls back to the plan's own week, ktHafta.
  EXPECT_EQ(a.M.Yil_Plani().Karar(T("2026-10-28")).Tur, plan::TKural_Turu::ktHafta);
}

// Colour is the week's position in [weeks], or kRenk_Sessiz for silent days. Tek_Gun marks a date
// set by a day rule, and Tatil marks a national holiday, whose name goes into the tooltip.
TEST(PlanModel, colourAndTooltipOfEachDate) {
  TAcik a;
  struct Case {
    const char* tarih;
    int renk;
    bool tek_gun, tatil;
    const char* ipucu;
  };
  const Case cases[] = {
      {"2026-10-27", 0, false, false, "Planın haftası: normal"},
      {"2026-11-10", 1, false, false, "Sınavlar: sinav"},
      {"2026-10-28", 2, true, false, "Arife: yarim:Cuma"},
      {"2027-01-26", TGun_Gorunumu::kRenk_Sessiz, false, false, "Yarıyıl tatili: sessiz"},
      {"2026-10-29", TGun_Gorunumu::kRenk_Sessiz, false, true, "Cumhuriyet Bayramı: sessiz"},
  };
  for (const auto& c : cases) {
    const TGun_Gorunumu g = a.M.Gorunum(T(c.tarih));
    EXPECT_EQ(g.Renk, c.renk) << c.tarih;
    EXPECT_EQ(g.Tek_Gun, c.tek_gun) << c.tarih;
    EXPECT_EQ(g.Tatil, c.tatil) << c.tarih;
    EXPECT_EQ(g.Ipucu, c.ipucu) << c.tarih;
  }
  // The legend has six rows and its colours agree with Gorunum's, sinav being 1 in both. The
  // fourth row carries the silent marker.
  const auto l = a.M.Lejant();
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[1].Metin, "sinav");
  EXPECT_EQ(l[1].Renk, 1);
  EXPECT_EQ(l[3].Isaret, TLejant_Satiri::kSessiz);
}

TEST(PlanModel, bellsOfADateAreItsWeeksDay) {
  TAcik a;
  // The fixture's weeks ring once: the hour is the weekday, the minute the week.
  const std::vector<TZil_Satiri> arife = {{"05:03:00", "05:03:05", 1}};
  EXPECT_EQ(a.M.Ziller(T("2026-10-28")), arife);  // yarim's Cuma on a Wednesday
  const std::vector<TZil_Satiri> sali = {{"02:01:00", "02:01:05", 1}};
  // 10-27 is a Tuesday in the plan's week normal: weekday 2, week 1.
  EXPECT_EQ(a.M.Ziller(T("2026-10-27")), sali);
  // 10-29 is a national holiday shown as sessiz, so it rings no bells.
  EXPECT_TRUE(a.M.Ziller(T("2026-10-29")).empty());
}

// A week still named by a rule or by the plan cannot be removed, and the reason names the rule.
// Renaming is refused onto an existing week or onto sessiz; otherwise it rewrites every choice
// that names the week, including the plan's own.
TEST(PlanModel, weekRenameFollowsEveryRuleAndRemoveIsRefusedWhileUsed) {
  TAcik a;
  std::string neden;
  EXPECT_FALSE(a.M.Hafta_Sil("sinav", neden));
  EXPECT_NE(neden.find("Sınavlar"), std::string::npos) << neden;
  EXPECT_FALSE(a.M.Hafta_Sil("normal", neden));
  EXPECT_FALSE(a.M.Hafta_Adlandir("sinav", "yarim", neden));
  EXPECT_FALSE(a.M.Hafta_Adlandir("sinav", "sessiz", neden));
  ASSERT_TRUE(a.M.Hafta_Adlandir("yarim", "kisa", neden)) << neden;
  EXPECT_EQ(a.M.Plan().Gunler[0].Secim.Metin(), "kisa:Cuma");
  EXPECT_EQ(a.M.Yil_Plani().Karar(T("2026-10-28")).Secim.Hafta, "kisa");
  ASSERT_TRUE(a.M.Hafta_Adlandir("normal", "tam", neden));
  EXPECT_EQ(a.M.Plan().Hafta.Hafta, "tam");
  // Once Sınavlar is deleted nothing uses sinav, so it can go, leaving kisa and tam.
  ASSERT_TRUE(a.M.Kural_Sil({TKural_Yeri::kDonem, 0}));
  EXPECT_TRUE(a.M.Hafta_Sil("sinav", neden)) << neden;
  EXPECT_EQ(a.M.Plan().Haftalar.size(), 2u);
  EXPECT_FALSE(a.M.Plan_Haftasi({"yok", 0}, neden));
  // The number picks a day: 3 shows as Çarşamba, so 10-27 is now decided as kisa:Çarşamba.
  ASSERT_TRUE(a.M.Plan_Haftasi({"kisa", 3}, neden));
  EXPECT_EQ(a.M.Yil_Plani().Karar(T("2026-10-27")).Secim.Metin(), "kisa:Çarşamba");
  // A week needs a bell file name, so an empty one is refused.
  EXPECT_FALSE(a.M.Hafta_Ekle("yeni", "", neden));
  EXPECT_TRUE(a.M.Hafta_Ekle("yeni", "sinav.zil", neden));
}

// Kaydet rewrites the file keeping its top comment and escaping the quotes in a rule name, then
// clears the unsaved flag. A fresh TYil_Plani reads every change back.
TEST(PlanModel, saveKeepsTheFilesCommentsAndClearsUnsaved) {
  TAcik a;
  EXPECT_FALSE(a.M.Kaydedilmemis());
  a.M.Kural_Ekle(T("2026-12-01"), T("2026-12-03"), {"sessiz", 0}, "Kar \"tatili\"");
  a.M.Cihazlari_Ayarla({"Ana Bina"}, false);
  ASSERT_TRUE(a.M.Kaydet());
  EXPECT_FALSE(a.M.Kaydedilmemis());
  plan::TYil_Plani okunan;
  std::vector<plan::TPlan_Sorunu> sorunlar;
  ASSERT_TRUE(okunan.Yukle(a.Dosya, nullptr, sorunlar)) << (sorunlar.empty() ? "" : sorunlar[0].Metin());
  EXPECT_EQ(okunan.Karar(T("2026-12-02")).Kural, "Kar \"tatili\"");
  EXPECT_EQ(okunan.Karar(T("2026-10-28")).Secim.Metin(), "yarim:Cuma");
  // The device list given to Cihazlari_Ayarla is saved, and the untouched national holidays flag
  // stays true.
  EXPECT_EQ(okunan.Plan().Cihazlar, std::vector<std::string>{"Ana Bina"});
  EXPECT_TRUE(okunan.Plan().Milli_Tatiller);
  EXPECT_EQ(Oku(a.Dosya).rfind("# a school year\n", 0), 0u);
  // A second edit after the save still finds its rules where the new text has them.
  a.M.Kural_Sil({TKural_Yeri::kDonem, 0});
  ASSERT_TRUE(a.M.Kaydet());
  EXPECT_EQ(Oku(a.Dosya).find("Sınavlar"), std::string::npos);
  // The name is stored escaped, with \" inside the TOML string.
  EXPECT_NE(Oku(a.Dosya).find("Kar \\\"tatili\\\""), std::string::npos);
}

// A rule using a week whose bell file does not exist makes the plan not Kurulu. Kaydet then
// refuses, leaves the file untouched and keeps the model unsaved.
TEST(PlanModel, refusedSaveNamesTheRuleAtFaultAndLeavesTheFile) {
  TAcik a;
  const std::string once = Oku(a.Dosya);
  std::string neden;
  // A week whose file is missing, used by a new rule: the plan check refuses it there.
  ASSERT_TRUE(a.M.Hafta_Ekle("yok", "yok.zil", neden));
  a.M.Kural_Ekle(T("2026-12-07"), T("2026-12-08"), {"yok", 0}, "Eksik");
  EXPECT_FALSE(a.M.Kurulu());
  EXPECT_FALSE(a.M.Kaydet());
  EXPECT_EQ(Oku(a.Dosya), once);
  ASSERT_FALSE(a.M.Sorunlar().empty());
  EXPECT_TRUE(a.M.Kaydedilmemis());
  // The plan writer is replaced: a problem on a rule's line points at that rule.
  a.M.Yazici_Ver([](const std::string& Dosya, const plan::TPlan& Yeni, std::string_view Eski,
                    const std::vector<std::string>*, std::vector<plan::TPlan_Sorunu>& Sorunlar, std::string*) {
    const std::string metin = plan::Plan_Metni(Yeni, Eski);
    const plan::TPlan yerler = plan::Metindeki_Yerleri(Yeni, metin);
    Sorunlar.push_back({Dosya, yerler.Donemler.back().Satir + 2, "olmadı"});
    return false;
  });
  EXPECT_FALSE(a.M.Kaydet());
  ASSERT_EQ(a.M.Sorunlar().size(), 1u);
  // The problem's line falls within Eksik, which is period 2 after Sınavlar and Yarıyıl tatili, so
  // Sorunun_Kurali maps it there.
  EXPECT_EQ(a.M.Sorunun_Kurali(0), (TKural_Yeri{TKural_Yeri::kDonem, 2}));
}

// Yeni names the plan's week after the bell file without its .zil ending, as the tooltip shows.
// The plan is usable at once, stays unsaved until Kaydet, and reopens as Kurulu.
TEST(PlanModel, aNewPlanRingsItsWeekAndIsUnsavedUntilWritten) {
  TPlan_Klasoru k;
  TPlan_Modeli m;
  m.Yeni(k.Dir.File("plan.toml"), "normal.zil");
  EXPECT_TRUE(m.Kurulu());
  EXPECT_TRUE(m.Kaydedilmemis());
  EXPECT_EQ(m.Gorunum(T("2026-10-27")).Ipucu, "Planın haftası: normal");
  ASSERT_TRUE(m.Kaydet());
  EXPECT_FALSE(m.Kaydedilmemis());
  TPlan_Modeli yeniden;
  EXPECT_TRUE(yeniden.Ac(k.Dir.File("plan.toml")));
  EXPECT_TRUE(yeniden.Kurulu());
}

// The plan's week yok is not among the weeks, so opening fails. The problems are kept, dates get
// kRenk_Yok, Okunamayan_Var is set, and Kaydet leaves the file byte for byte.
TEST(PlanModel, aPlanThatCanNotBeReadIsKeptWithItsProblemsAndNotWritten) {
  TPlan_Klasoru k;
  const std::string dosya = k.Yaz("plan.toml", "[plan]\nweek = \"yok\"\n[weeks]\nnormal = \"normal.zil\"\n");
  TPlan_Modeli m;
  EXPECT_FALSE(m.Ac(dosya));
  EXPECT_FALSE(m.Kurulu());
  ASSERT_FALSE(m.Sorunlar().empty());
  EXPECT_EQ(m.Gorunum(T("2026-10-27")).Renk, TGun_Gorunumu::kRenk_Yok);
  EXPECT_TRUE(m.Okunamayan_Var());
  EXPECT_FALSE(m.Kaydet());
  EXPECT_EQ(Oku(dosya), "[plan]\nweek = \"yok\"\n[weeks]\nnormal = \"normal.zil\"\n");
}

// Without a device list every controller is used. With one, only the named controllers are used,
// in the plan's order: C (port 3) before A (port 1).
TEST(PlanApply, thePlansControllersInItsOrderOrTheWholeList) {
  const std::vector<fleet::TController> liste = {{"A", "127.0.0.1", 1}, {"B", "127.0.0.1", 2}, {"C", "127.0.0.1", 3}};
  plan::TPlan p;
  EXPECT_EQ(Planin_Cihazlari(p, liste).size(), 3u);
  p.Cihazlar_Verildi = true;
  p.Cihazlar = {"C", "A"};
  const auto s = Planin_Cihazlari(p, liste);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].Port, 3u);
  EXPECT_EQ(s[1].Port, 1u);
}

// BELORA_PLAN overrides the settings folder's plan.toml. The variable's earlier value is restored
// so later tests see the same environment.
TEST(PlanFile, theWindowAndTheCommandLineDefaultToBeloraPlanElsePlanTomlInSettings) {
  const char* once = std::getenv("BELORA_PLAN");
  const std::string saklanan = once ? once : "";
  ::unsetenv("BELORA_PLAN");
  EXPECT_EQ(Default_Plan_File("/etc/belora/"), "/etc/belora/plan.toml");
  ::setenv("BELORA_PLAN", "/srv/okul.toml", 1);
  EXPECT_EQ(Default_Plan_File("/etc/belora/"), "/srv/okul.toml");
  if (once)
    ::setenv("BELORA_PLAN", saklanan.c_str(), 1);
  else
    ::unsetenv("BELORA_PLAN");
}

// A school year runs from September to the end of August and takes the year it starts in: both
// 2026-09-01 and 2027-08-31 give 2026.
TEST(PlanYear, schoolYearStartsInSeptember) {
  EXPECT_EQ(Okul_Yili(T("2026-09-01")), 2026);
  EXPECT_EQ(Okul_Yili(T("2027-08-31")), 2026);
}

}  // namespace
}  // namespace belora::app::yillik
