/*
 * Checks writing a TPlan back as TOML text. Plan_Metni_Coz parses text into a plan. Plan_Metni(p,
 * old) rewrites the old text, changing only the lines an edit touched and keeping comments,
 * alignment and line endings. Plan_Metni(p) alone writes a fresh file, which is also the fallback
 * when the old layout can not be kept. Ayni_Plan compares plans so every output can be read back.
 * Sorunun_Yeri and Sorunlarin_Yerleri map lines and problems to a section and rule index.
 * Plan_Kaydet validates, writes and reports the written text, and Metindeki_Yerleri re-reads rule
 * places from that text for the next save.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "plan/plan_file.h"
#include "plan/plan_save.h"
#include "plan/plan_text.h"
#include "tests/plan/plan_fixture.h"

namespace belora::plan::test {
namespace {

// Comments above blocks, after keys and between keys; one key commented out.
const std::string kMetin = R"toml(# Okulun yıllık planı.
#
# Öncelik: [[day]] > [[period]] > tatiller > [plan].week

[plan]
name = "2026-2027"
week = "normal"                 # kuralsız günler
# controllers = ["Ana Bina", "Spor Salonu"]   # cihaz listesindeki adlar; yazılmazsa hepsi
clock_limit = 30

[weeks]                         # zil programı dosyaları
normal = "normal.zil"
sinav  = "sinav.zil"
yarim  = "yarim.zil"

[[period]]
name = "1. dönem sınavları"
from = 2026-11-09
to   = 2026-11-13
week = "sinav"

# Yarıyıl: hiç zil yok
[[period]]
name = "Yarıyıl tatili"
from = 2027-01-25
to   = 2027-02-05
week = "sessiz"                 # hazır hafta

[[day]]
date = 2026-10-28
name = "Cumhuriyet Bayramı arifesi"
week = "yarim"

# Perşembe, Cuma gibi
[[day]]
date = 2026-12-24
week = "normal:Cuma"

[holidays]
national = true                 # sabit tarihli bayramlar
# Yeri değişen bayramlar: ics = ["resmi-tatiller.ics"]
)toml";

// Parses without the checks Yukle makes, so week files need not exist. Dosya is the name problems
// carry; the save tests pass the real path so problems name it.
TPlan Oku(const std::string& Metin, const std::string& Dosya = "plan.toml") {
  TPlan p;
  std::vector<TPlan_Sorunu> sorunlar;
  Plan_Metni_Coz(Metin, Dosya, p, sorunlar);
  for (const auto& s : sorunlar) ADD_FAILURE() << s.Metin() << "\n" << Metin;
  return p;
}

// Binary mode keeps \r\n bytes as written. A missing file reads as the empty string.
std::string Dosya_Metni(const std::string& Yol) {
  std::ifstream f(Yol, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Returns a reference so a test edits the week in place. It throws on an unknown name, so a
// misspelt week stops the test instead of editing nothing.
TAdli_Hafta& Hafta(TPlan& p, const std::string& Ad) {
  for (auto& h : p.Haftalar)
    if (h.Ad == Ad) return h;
  throw std::runtime_error("no week " + Ad);
}

// Only for valid date literals: the result of Tarih_Coz is dereferenced unchecked.
TTarih T(const char* s) { return *Tarih_Coz(s); }

TEST(PlanText, theExampleUnchangedIsItsOwnBytes) {
  const std::string ornek = Dosya_Metni(BELORA_EXAMPLES_DIR "/yillik-plan/plan.toml");
  ASSERT_FALSE(ornek.empty());
  // The third text drops the example's last byte, so the round trip must hold however the text
  // ends.
  for (const std::string& metin : {ornek, kMetin, ornek.substr(0, ornek.size() - 1)}) {
    const TPlan p = Oku(metin);
    // With the plan unchanged, the old text must come back byte for byte: comments, alignment and
    // blank lines included.
    EXPECT_EQ(Plan_Metni(p, metin), metin);
    // A fresh text of it says the same.
    const std::string taze = Plan_Metni(p);
    EXPECT_TRUE(Ayni_Plan(Oku(taze), p)) << taze;
    // The fresh text opens with its own header comment, not the old text's.
    EXPECT_EQ(taze.rfind("# Bir okulun yıllık zil planı.", 0), 0u) << taze;
    EXPECT_NE(taze.find("\n# Öncelik: [[day]] > [[period]] > tatiller > [plan].week;"), std::string::npos);
  }
}

TEST(PlanText, anEditRewritesOnlyWhatItChanged) {
  struct Case {
    const char* edit;
    std::function<void(TPlan&)> duzen;
    std::vector<std::string> olan;     // exact runs of lines in the new text
    std::vector<std::string> olmayan;  // gone from it
  };
  // Each case edits a fresh parse of kMetin and rewrites kMetin. A changed value keeps its line's
  // alignment and trailing comment, as the period's "week" line keeps "# hazır hafta". Lines
  // written new use single spaces, as in "to = 2026-11-20". Deleting a rule also deletes the
  // comment above it.
  const Case cases[] = {
      {"add a period",
       [](TPlan& p) { p.Donemler.push_back({"Ara tatil", T("2026-11-16"), T("2026-11-20"), {"sessiz", 0}, 0}); },
       {"week = \"sessiz\"                 # hazır hafta\n\n[[period]]\nname = \"Ara tatil\"\nfrom = 2026-11-16\n"
        "to = 2026-11-20\nweek = \"sessiz\"\n\n[[day]]\ndate = 2026-10-28\n"},
       {}},
      {"add a day",
       [](TPlan& p) { p.Gunler.push_back({T("2027-03-18"), "Çanakkale Zaferi", {"yarim", 0}, 0}); },
       {"# Perşembe, Cuma gibi\n[[day]]\ndate = 2026-12-24\nweek = \"normal:Cuma\"\n\n[[day]]\ndate = 2027-03-18\n"
        "name = \"Çanakkale Zaferi\"\nweek = \"yarim\"\n\n[holidays]\n"},
       {}},
      {"edit rules",
       [](TPlan& p) {
         p.Donemler[1].Secim = {"normal", 0};
         p.Gunler[1].Ad = "Perşembe";
       },
       {"# Yarıyıl: hiç zil yok\n[[period]]\nname = \"Yarıyıl tatili\"\nfrom = 2027-01-25\nto   = 2027-02-05\n"
        "week = \"normal\"                 # hazır hafta\n",
        "# Perşembe, Cuma gibi\n[[day]]\ndate = 2026-12-24\nname = \"Perşembe\"\nweek = \"normal:Cuma\"\n"},
       {}},
      {"rename a week its rules name",
       [](TPlan& p) {
         // Rules still naming the old week would point at nothing, so the period is renamed too.
         // The new key is quoted because "sınav" has a letter bare TOML keys do not allow.
         Hafta(p, "sinav").Ad = "sınav";
         p.Donemler[0].Secim.Hafta = "sınav";
       },
       {"normal = \"normal.zil\"\n\"sınav\"  = \"sinav.zil\"\nyarim  = \"yarim.zil\"\n",
        "to   = 2026-11-13\nweek = \"sınav\"\n\n# Yarıyıl"},
       {}},
      {"move a day up",
       [](TPlan& p) { std::swap(p.Gunler[0], p.Gunler[1]); },
       {"[[period]]\nname = \"Yarıyıl tatili\"\nfrom = 2027-01-25\nto   = 2027-02-05\nweek = \"sessiz\"                 # "
        "hazır hafta\n\n# Perşembe, Cuma gibi\n[[day]]\ndate = 2026-12-24\nweek = \"normal:Cuma\"\n\n[[day]]\n"
        "date = 2026-10-28\nname = \"Cumhuriyet Bayramı arifesi\"\nweek = \"yarim\"\n\n[holidays]\n"},
       {}},
      {"delete a period with its comment",
       [](TPlan& p) { p.Donemler.erase(p.Donemler.begin() + 1); },
       {"to   = 2026-11-13\nweek = \"sinav\"\n\n[[day]]\ndate = 2026-10-28\n"},
       {"# Yarıyıl: hiç zil yok", "Yarıyıl tatili"}},
      {"set controllers",
       [](TPlan& p) {
         // The commented-out controllers line is expected to become the real one, keeping its
         // trailing comment, rather than a second line being added.
         p.Cihazlar_Verildi = true;
         p.Cihazlar = {"Ana Bina"};
       },
       {"week = \"normal\"                 # kuralsız günler\ncontrollers = [\"Ana Bina\"]   # cihaz listesindeki adlar; "
        "yazılmazsa hepsi\nclock_limit = 30\n"},
       {"# controllers"}},
      {"national holidays off",
       [](TPlan& p) { p.Milli_Tatiller = false; },
       {"[holidays]\nnational = false                 # sabit tarihli bayramlar\n# Yeri değişen"},
       {}},
      {"add an ics file",
       [](TPlan& p) { p.Ical_Dosyalari = {"okul-gunleri.ics"}; },
       {"national = true                 # sabit tarihli bayramlar\nics = [\"okul-gunleri.ics\"]\n"
        "# Yeri değişen bayramlar: ics = [\"resmi-tatiller.ics\"]\n"},
       {}},
      {"drop the name, change the clock limit",
       [](TPlan& p) {
         // An empty name drops the name line entirely, while the changed clock limit keeps its
         // place.
         p.Ad.clear();
         p.Saat_Siniri = 0;
       },
       {"[plan]\nweek = \"normal\"                 # kuralsız günler\n# controllers = [\"Ana Bina\", \"Spor Salonu\"]   # "
        "cihaz listesindeki adlar; yazılmazsa hepsi\nclock_limit = 0\n\n[weeks]"},
       {"2026-2027"}},
  };
  // Parts no case touches, which must survive byte for byte: the head comment, the [weeks] header
  // with its comment, and the first period's start.
  const std::string dokunulmayan[] = {
      "# Okulun yıllık planı.\n#\n# Öncelik: [[day]] > [[period]] > tatiller > [plan].week\n\n[plan]\n",
      "\n[weeks]                         # zil programı dosyaları\n",
      "\n[[period]]\nname = \"1. dönem sınavları\"\nfrom = 2026-11-09\n",
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit);
    TPlan p = Oku(kMetin);
    c.duzen(p);
    const std::string metin = Plan_Metni(p, kMetin);
    // Reading the rewritten text must give back exactly the edited plan.
    EXPECT_TRUE(Ayni_Plan(Oku(metin), p)) << metin;
    // Output equal to the fresh text would mean the old layout was thrown away.
    EXPECT_NE(metin, Plan_Metni(p)) << "the fresh text was taken";
    for (const auto& s : c.olan) EXPECT_NE(metin.find(s), std::string::npos) << s << "\n---\n" << metin;
    for (const auto& s : c.olmayan) EXPECT_EQ(metin.find(s), std::string::npos) << s << "\n---\n" << metin;
    for (const auto& s : dokunulmayan) EXPECT_NE(metin.find(s), std::string::npos) << s << "\n---\n" << metin;
  }
}

// The old text has no periods, days or holidays, so new blocks are appended in fresh-file order,
// each after a blank line. The choice {"normal", 5} is written with its day name, "normal:Cuma",
// and an empty rule name writes no name line.
TEST(PlanText, newRulesOfAKindTheFileLacksGoWhereAFreshFileHasThem) {
  const std::string eski = "# bir plan\n[plan]\nweek = \"normal\"\n\n[weeks]\nnormal = \"normal.zil\"\n";
  TPlan p = Oku(eski);
  p.Gunler.push_back({T("2026-12-24"), "", {"normal", 5}, 0});
  p.Donemler.push_back({"", T("2026-11-09"), T("2026-11-13"), {"sessiz", 0}, 0});
  p.Milli_Tatiller = true;
  EXPECT_EQ(Plan_Metni(p, eski),
            "# bir plan\n[plan]\nweek = \"normal\"\n\n[weeks]\nnormal = \"normal.zil\"\n\n[[period]]\nfrom = 2026-11-09\n"
            "to = 2026-11-13\nweek = \"sessiz\"\n\n[[day]]\ndate = 2026-12-24\nweek = \"normal:Cuma\"\n\n[holidays]\n"
            "national = true\n");
}

TEST(PlanText, newLinesEndAsTheFileEnds) {
  std::string eski;
  // Every line ending becomes \r\n, so the whole old file uses CRLF.
  for (char c : kMetin) eski += c == '\n' ? std::string("\r\n") : std::string(1, c);
  TPlan p = Oku(eski);
  EXPECT_EQ(Plan_Metni(p, eski), eski);
  p.Gunler.push_back({T("2027-03-18"), "", {"yarim", 0}, 0});
  p.Ad = "yeni";
  const std::string metin = Plan_Metni(p, eski);
  EXPECT_TRUE(Ayni_Plan(Oku(metin), p));
  // Both the edited name line and the added day's lines must follow the file's \r\n endings.
  EXPECT_NE(metin.find("\r\nname = \"yeni\"\r\n"), std::string::npos) << metin;
  EXPECT_NE(metin.find("week = \"normal:Cuma\"\r\n\r\n[[day]]\r\ndate = 2027-03-18\r\nweek = \"yarim\"\r\n\r\n[holidays]\r\n"),
            std::string::npos)
      << metin;
  for (size_t i = metin.find('\n'); i != std::string::npos; i = metin.find('\n', i + 1)) ASSERT_EQ(metin[i - 1], '\r');
}

TEST(PlanText, whatCanNotBeKeptFallsBackToAFreshText) {
  struct Case {
    const char* why;
    std::string eski;
  };
  // In each case the old lines can not be edited in place, so the output must equal the fresh
  // text. In the first case, uncommenting the look-alike controllers line inside the multi-line
  // name would change the name's value.
  const Case cases[] = {
      // A commented-out key's look-alike inside a multi-line string: keeping would change the name.
      {"string", "[plan]\nname = \"\"\"\n# controllers = [\"x\"]\n\"\"\"\nweek = \"normal\"\n[weeks]\nnormal = \"n.zil\"\n"},
      // A section written inline has no lines of its own to edit.
      {"inline", "plan = { week = \"normal\" }\n# yorum\n[weeks]\nnormal = \"n.zil\"\n"},
      {"not TOML", "[plan\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TPlan p;
    std::vector<TPlan_Sorunu> yok;
    // Parse problems are ignored, since the fields the plan needs are set by hand just after.
    Plan_Metni_Coz(c.eski, "plan.toml", p, yok);
    p.Hafta = {"normal", 0};
    p.Haftalar = {{"normal", "n.zil", 0}};
    // Giving controllers calls for a controllers line that the old text only has commented out, or
    // inside a string.
    p.Cihazlar_Verildi = true;
    p.Cihazlar = {"Ana Bina"};
    const std::string metin = Plan_Metni(p, c.eski);
    EXPECT_EQ(metin, Plan_Metni(p));
    EXPECT_TRUE(Ayni_Plan(Oku(metin), p)) << metin;
  }
}

TEST(PlanText, textsAreQuotedAndTurkishKept) {
  struct Case {
    std::string ad;
    const char* satir;  // the name's line
  };
  const Case cases[] = {
      {"Okul \"Merkez\"", "name = \"Okul \\\"Merkez\\\"\""},
      {"C:\\zil\\normal.zil", "name = \"C:\\\\zil\\\\normal.zil\""},
      {"İstiklal Marşı — Çağ", "name = \"İstiklal Marşı — Çağ\""},
      {"sekme\tve\nsatır", "name = \"sekme\\tve\\nsatır\""},
      {std::string("zil\x01\x7f"), "name = \"zil\\u0001\\u007F\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.satir);
    TPlan p = Oku(kMetin);
    p.Ad = c.ad;
    p.Donemler[0].Ad = c.ad;
    // The same text goes into a plan name, a period name, a week file and an ics file, so each
    // place that writes a string is exercised.
    Hafta(p, "yarim").Dosya = c.ad;
    p.Ical_Dosyalari = {c.ad};
    for (const std::string& metin : {Plan_Metni(p, kMetin), Plan_Metni(p)}) {
      EXPECT_TRUE(Ayni_Plan(Oku(metin), p)) << metin;
      // The expected line must appear whole, between newlines, in both the kept-layout and the
      // fresh text.
      EXPECT_NE(metin.find(std::string("\n") + c.satir + "\n"), std::string::npos) << metin;
    }
  }
}

TEST(PlanText, aLineIsPlacedInTheRuleItBelongsTo) {
  const TPlan p = Oku(kMetin);
  // Gives the 1-based line number of a whole line of kMetin: the count of newlines up to and
  // including the one just before it, plus one.
  auto satiri = [&](const std::string& s) {
    const size_t at = kMetin.find("\n" + s + "\n");
    EXPECT_NE(at, std::string::npos) << s;
    return int(std::count(kMetin.begin(), kMetin.begin() + long(at) + 1, '\n')) + 1;
  };
  // Sira is the rule's 0-based index within its section, and -1 for single tables such as [plan]
  // and [holidays].
  const std::pair<std::string, TSorun_Yeri> cases[] = {
      {"week = \"normal\"                 # kuralsız günler", {TSorun_Yeri::bPlan, -1}},
      {"sinav  = \"sinav.zil\"", {TSorun_Yeri::bHaftalar, 1}},
      {"to   = 2026-11-13", {TSorun_Yeri::bDonem, 0}},
      {"week = \"sessiz\"                 # hazır hafta", {TSorun_Yeri::bDonem, 1}},
      {"date = 2026-12-24", {TSorun_Yeri::bGun, 1}},
      {"national = true                 # sabit tarihli bayramlar", {TSorun_Yeri::bTatiller, -1}},
  };
  for (const auto& [s, yer] : cases) {
    const TSorun_Yeri y = Sorunun_Yeri(p, satiri(s));
    EXPECT_EQ(y.Bolum, yer.Bolum) << s;
    EXPECT_EQ(y.Sira, yer.Sira) << s;
  }
  EXPECT_EQ(Sorunun_Yeri(p, 0).Bolum, TSorun_Yeri::bDosya);
  EXPECT_EQ(Sorunun_Yeri(p, 2).Bolum, TSorun_Yeri::bDosya);
}

TEST(PlanSave, anEditIsWrittenAsItsText) {
  TPlan_Klasoru k;
  const std::string dosya = k.Yaz("plan.toml", kMetin);
  TPlan p = Oku(kMetin, dosya);
  p.Gunler.push_back({T("2027-03-18"), "Çanakkale Zaferi", {"yarim", 0}, 0});
  std::vector<TPlan_Sorunu> sorunlar;
  std::string yazilan;
  const std::vector<std::string> cihazlar = {"Ana Bina"};
  // The folder holds the week files, so validation passes, and yazilan receives the exact text
  // written.
  ASSERT_TRUE(Plan_Kaydet(dosya, p, kMetin, &cihazlar, sorunlar, &yazilan));
  EXPECT_TRUE(sorunlar.empty());
  EXPECT_EQ(Dosya_Metni(dosya), yazilan);
  EXPECT_EQ(yazilan, Plan_Metni(p, kMetin));
  TYil_Plani yp;
  EXPECT_TRUE(yp.Yukle(dosya, &cihazlar, sorunlar));
  // Loading the written file as a year plan must find the added day.
  EXPECT_EQ(yp.Karar(T("2027-03-18")).Kural, "Çanakkale Zaferi");
}

TEST(PlanSave, aSecondSaveKnowsTheRulesByTheirLinesInTheFirstOnesText) {
  TPlan_Klasoru k;
  const std::string dosya = k.Yaz("plan.toml", kMetin);
  TPlan p = Oku(kMetin, dosya);
  // Lines above every rule: each rule's line moves.
  p.Cihazlar_Verildi = true;
  p.Cihazlar = {"Ana Bina"};
  p.Haftalar.push_back({"ek", "normal.zil", 0});
  std::vector<TPlan_Sorunu> sorunlar;
  std::string ilk;
  ASSERT_TRUE(Plan_Kaydet(dosya, p, kMetin, nullptr, sorunlar, &ilk));
  // The first save added a controllers line and a week, which shifts every rule below them.
  // Metindeki_Yerleri reads the rules' places from that saved text, so the second save, with ilk
  // as its old text, matches each rule to its own lines.
  p = Metindeki_Yerleri(p, ilk);
  p.Donemler[0].Bitis = T("2026-11-14");
  std::swap(p.Gunler[0], p.Gunler[1]);
  std::string ikinci;
  ASSERT_TRUE(Plan_Kaydet(dosya, p, ilk, nullptr, sorunlar, &ikinci));
  for (const auto& s : sorunlar) ADD_FAILURE() << s.Metin();
  // The changed "to" keeps its alignment, and the swapped days carry the comment above the day it
  // belongs to.
  EXPECT_NE(ikinci.find("to   = 2026-11-14\nweek = \"sinav\"\n\n# Yarıyıl: hiç zil yok\n[[period]]\nname = \"Yarıyıl"),
            std::string::npos)
      << ikinci;
  EXPECT_NE(ikinci.find("\n# Perşembe, Cuma gibi\n[[day]]\ndate = 2026-12-24\nweek = \"normal:Cuma\"\n\n[[day]]\n"
                        "date = 2026-10-28\n"),
            std::string::npos)
      << ikinci;
  EXPECT_EQ(Dosya_Metni(dosya), ikinci);
}

TEST(PlanSave, aPlanWithAProblemIsNotWrittenAndTheProblemIsOnItsRule) {
  struct Case {
    const char* edit;
    std::function<void(TPlan&)> duzen;
    const char* neden;
    TSorun_Yeri yer;
  };
  // A refused save must leave the file and the caller's yazilan untouched and report exactly one
  // problem. The inserted period at index 1 shows that a rule with no lines in the old text is
  // still located by its index.
  const Case cases[] = {
      {"unknown week", [](TPlan& p) { p.Gunler[1].Secim = {"sinv", 0}; }, "\"sinv\" adlı bir hafta yok",
       {TSorun_Yeri::bGun, 1}},
      {"unknown week, new rule after a kept one",
       [](TPlan& p) {
         p.Donemler.insert(p.Donemler.begin() + 1, {"Yeni", T("2026-12-01"), T("2026-12-02"), {"yok", 0}, 0});
       },
       "\"yok\" adlı bir hafta yok", {TSorun_Yeri::bDonem, 1}},
      {"period ends before it starts", [](TPlan& p) { p.Donemler[0].Bitis = T("2026-11-01"); },
       "dönem başlamadan bitiyor", {TSorun_Yeri::bDonem, 0}},
      {"week file missing", [](TPlan& p) { p.Haftalar.insert(p.Haftalar.begin(), {"bos", "yok.zil", 0}); },
       "\"bos\" haftasının dosyası (yok.zil) okunamadı", {TSorun_Yeri::bHaftalar, 0}},
      {"unknown controller",
       [](TPlan& p) {
         p.Cihazlar_Verildi = true;
         p.Cihazlar = {"Yok"};
       },
       "\"Yok\" adlı bir cihaz", {TSorun_Yeri::bPlan, -1}},
      {"calendar missing", [](TPlan& p) { p.Ical_Dosyalari = {"yok.ics"}; }, "takvim dosyası okunamadı",
       {TSorun_Yeri::bTatiller, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit);
    TPlan_Klasoru k;
    const std::string dosya = k.Yaz("plan.toml", kMetin);
    TPlan p = Oku(kMetin, dosya);
    c.duzen(p);
    std::vector<TPlan_Sorunu> sorunlar;
    // A marker value: it must survive a failed save.
    std::string yazilan = "önceki";
    const std::vector<std::string> cihazlar = {"Ana Bina"};
    EXPECT_FALSE(Plan_Kaydet(dosya, p, kMetin, &cihazlar, sorunlar, &yazilan));
    EXPECT_EQ(Dosya_Metni(dosya), kMetin);
    EXPECT_EQ(yazilan, "önceki");
    ASSERT_EQ(sorunlar.size(), 1u);
    EXPECT_NE(sorunlar[0].Neden.find(c.neden), std::string::npos) << sorunlar[0].Metin();
    EXPECT_EQ(sorunlar[0].Dosya, dosya);
    const auto yerler = Sorunlarin_Yerleri(p, kMetin, sorunlar);
    ASSERT_EQ(yerler.size(), 1u);
    EXPECT_EQ(yerler[0].Bolum, c.yer.Bolum) << sorunlar[0].Metin();
    EXPECT_EQ(yerler[0].Sira, c.yer.Sira) << sorunlar[0].Metin();
  }
}

TEST(PlanSave, aFailedWriteLeavesTheOldFile) {
  TPlan_Klasoru k;
  TPlan p = Oku(kMetin);
  // Weeks by full path, so only the plan's own place is at fault.
  for (auto& h : p.Haftalar) h.Dosya = k.Dir.File(h.Dosya);
  p.Ad = "yeni";
  {
    // Write bits all clear: refused even for root.
    const std::string dosya = k.Yaz("plan.toml", kMetin);
    // 0444 clears all write bits. The reason must say the file is read-only and was not
    // overwritten, and the old text must stay.
    ASSERT_EQ(::chmod(dosya.c_str(), 0444), 0);
    std::vector<TPlan_Sorunu> sorunlar;
    EXPECT_FALSE(Plan_Kaydet(dosya, p, kMetin, nullptr, sorunlar));
    EXPECT_EQ(Dosya_Metni(dosya), kMetin);
    ASSERT_EQ(sorunlar.size(), 1u);
    EXPECT_EQ(sorunlar[0].Metin(), dosya + ": plan dosyası yazılamadı: dosya salt okunur; üzerine yazılmadı");
  }
  {
    // A folder in the path that is a file.
    const std::string dosya = k.Yaz("dosya", "x") + "/plan.toml";
    std::vector<TPlan_Sorunu> sorunlar;
    EXPECT_FALSE(Plan_Kaydet(dosya, p, kMetin, nullptr, sorunlar));
    ASSERT_EQ(sorunlar.size(), 1u);
    EXPECT_EQ(sorunlar[0].Satir, 0);
    EXPECT_EQ(sorunlar[0].Neden.rfind("plan dosyası yazılamadı: ", 0), 0u) << sorunlar[0].Metin();
    EXPECT_NE(sorunlar[0].Neden.find("klasör değil"), std::string::npos) << sorunlar[0].Metin();
    EXPECT_EQ(Dosya_Metni(k.Dir.File("dosya")), "x");
  }
}

}  // namespace
}  // namespace belora::plan::test
