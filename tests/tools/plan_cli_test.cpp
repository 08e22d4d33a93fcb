// belora-cli plan: checking a plan, what rings on which date, a month at a glance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/core/controller_file.h"
#include "journal/journal.h"
#include "plan/year_plan.h"
#include "tests/child_process.h"
#include "tests/fleet/sim_fleet.h"
#include "tests/test_util.h"
#include "tests/tools/cli_run.h"

namespace belora {
namespace {

using test::Cli;
using test::TRun;

// kOrnek is the example plan from the examples directory; the first test reads it in place, while
// the others copy its whole directory so they can write files beside it.
const std::string kOrnek = std::string(BELORA_EXAMPLES_DIR) + "/yillik-plan/plan.toml";

TEST(PlanCli, theExamplePlanPassesAndShowsItsRules) {
  // A plan with no problems makes `plan check` exit 0 and print the plan's name on stdout.
  const TRun check = Cli({"plan", "check", "--plan", kOrnek});
  EXPECT_EQ(check.code, 0) << check.err;
  EXPECT_NE(check.out.find("Plan uygun: 2026-2027 Eğitim Yılı"), std::string::npos) << check.out;

  // --days 2 shows two consecutive dates starting at --date. With --json each date is one object,
  // so the half day's first bell and the holiday's empty bell list are each matched as substrings.
  const TRun json = Cli({"plan", "show", "--plan", kOrnek, "--date", "2026-10-28", "--days", "2", "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  EXPECT_NE(json.out.find("{\"date\": \"2026-10-28\", \"weekday\": \"Çarşamba\", \"week\": \"yarim\", \"day\": "
                          "\"Çarşamba\", \"rule\": \"Cumhuriyet Bayramı arifesi\", \"kind\": \"day\", \"bells\": "
                          "[{\"start\": \"08:20:00\", \"end\": \"08:20:10\", \"relay\": 1}"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("{\"date\": \"2026-10-29\", \"weekday\": \"Perşembe\", \"week\": \"sessiz\", \"day\": "
                          "\"Perşembe\", \"rule\": \"Cumhuriyet Bayramı\", \"kind\": \"holiday\", \"bells\": []}"),
            std::string::npos)
      << json.out;
  // A Thursday on Friday's programme, and a day no rule names.
  const TRun show = Cli({"plan", "show", "--plan", kOrnek, "--date", "2026-12-24", "--days", "2"});
  // The text view pads its columns to fixed widths, so the exact runs of spaces are part of what
  // is checked; changing a column width breaks this find.
  EXPECT_NE(show.out.find("2026-12-24 Perşembe   normal:Cuma      gün kuralı: Perşembe, Cuma programıyla"),
            std::string::npos)
      << show.out;
  // Only the text up to the dash is matched, so whatever follows "plan haftası" on that line is
  // not checked.
  EXPECT_NE(show.out.find("2026-12-25 Cuma       normal           plan haftası — "), std::string::npos) << show.out;

  const TRun month = Cli({"plan", "month", "--plan", kOrnek, "2026-11"});
  ASSERT_EQ(month.code, 0) << month.err;
  EXPECT_NE(month.out.find("Kasım 2026"), std::string::npos) << month.out;
  // Each day of the month is shown as its number followed by a letter; here 9 to 13 November carry
  // one letter and 14 and 15 another.
  EXPECT_NE(month.out.find("  9s  10s  11s  12s  13s  14n  15n"), std::string::npos) << month.out;
}

TEST(PlanCli, aPlanWithProblemsIsRefusedWithEveryLine) {
  test::TempDir dir;
  // The example directory is copied so that the bad plan's week path haftalar/normal.zil resolves
  // beside it; that week is not among the reported problems.
  std::filesystem::copy(std::string(BELORA_EXAMPLES_DIR) + "/yillik-plan", dir.Path(),
                        std::filesystem::copy_options::recursive);
  app::TCihaz_Listesi list;
  list.Add()->Device_Name = "Ana Bina";
  // The device list holds only Ana Bina, so the plan's second controller cannot be found in it.
  ASSERT_TRUE(app::Dosyaya_Kaydet(dir.File("Cihazlar.ini"), list));
  const std::string plan = dir.File("kotu.toml");
  std::ofstream(plan) << "[plan]\nweek = \"normal\"\ncontrollers = [\"Ana Bina\", \"Spor Salonu\"]\n"
                         "[weeks]\nnormal = \"haftalar/normal.zil\"\nbozuk = \"plan.toml\"\n"
                         "[[period]]\nfrom = 2027-01-08\nto = 2027-01-01\nweek = \"normal\"\n";
  const TRun r = Cli({"plan", "check", "--plan", plan, "--ini", dir.File("Cihazlar.ini")});
  // A refused plan gives exit code 2, here and again for show below.
  EXPECT_EQ(r.code, 2);
  for (const std::string& line : {plan + ":3: \"Spor Salonu\" adlı bir cihaz, cihaz listesinde yok",
                                  plan + ":6: \"bozuk\" haftasının dosyası (plan.toml) okunamadı",
                                  plan + ":9: dönem başlamadan bitiyor"})
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
  // Every problem is reported before the plan is refused, not only the first, and the closing
  // count agrees with them.
  EXPECT_NE(r.err.find("plan kabul edilmedi: 3 sorun"), std::string::npos) << r.err;

  // $BELORA_PLAN names the plan when --plan does not.
  setenv("BELORA_PLAN", plan.c_str(), 1);
  const TRun env = Cli({"plan", "show", "--date", "2027-01-01"});
  unsetenv("BELORA_PLAN");
  EXPECT_EQ(env.code, 2);
  EXPECT_NE(env.err.find(plan + ":9:"), std::string::npos) << env.err;
}

// What a simulator should hold: the rolling week of date d, as the plan decides it.
std::vector<std::string> Beklenen(const plan::TYil_Plani& p, const std::string& d, int gun) {
  TZilGunleri hafta;
  // The result of Tarih_Coz is dereferenced unchecked, so d must be a valid date string.
  p.Yuvarlanan_Hafta(*plan::Tarih_Coz(d), hafta);
  // Sorting makes the order of the list independent of how the plan assembled the week.
  hafta.Sirala();
  std::vector<std::string> out;
  for (int b = 0; b < hafta.Gun(gun)->Count(); ++b) {
    const TZilSaati& z = *(*hafta.Gun(gun))[b];
    // Empty bell slots are skipped. Each kept bell becomes "start-end Rn", in the same form the
    // test compares against the simulator's stored bells.
    if (!z.Bos())
      out.push_back(test::Hms(z.Baslama_Saniyesi()) + "-" + test::Hms(z.Bitis_Saniyesi()) + " R" +
                    std::to_string(z.RelayNum));
  }
  return out;
}

TEST(PlanCli, applyKeepsEachControllerOnItsRollingWeekThroughTheYear) {
  test::TempDir dir;
  std::filesystem::copy(std::string(BELORA_EXAMPLES_DIR) + "/yillik-plan", dir.Path(),
                        std::filesystem::copy_options::recursive);
  test::TSimProcess ana(dir.File("ana.state")), spor(dir.File("spor.state"));
  // This simulator never answers, so every apply fails for the controller that points at it.
  test::TSimProcess sessiz(dir.File("sessiz.state"), {"--never-answer"});
  app::TCihaz_Listesi list;
  // The fourth entry is in the device list but not in the plan, and it shares ana's port. Apply
  // must leave it out entirely, so nothing about it may appear in the output.
  for (auto [ad, sim] : {std::pair<const char*, test::TSimProcess*>{"Ana Bina", &ana}, {"Spor Salonu", &spor},
                         {"Kapalı Salon", &sessiz}, {"Listede, planda yok", &ana}}) {
    auto* c = list.Add();
    c->Device_Name = ad;
    c->Socket.Source = "127.0.0.1";
    c->Socket.Port = sim->Port();
  }
  const std::string ini = dir.File("Cihazlar.ini");
  ASSERT_TRUE(app::Dosyaya_Kaydet(ini, list));
  std::string metin;
  {
    std::ifstream f(dir.File("plan.toml"));
    metin.assign(std::istreambuf_iterator<char>(f), {});
  }
  // This drops the two characters "# " to enable the example's controllers line, then appends
  // Kapalı Salon to the list; the 14 is the length of "\"Spor Salonu\"]". The plan then drives
  // three controllers.
  metin.replace(metin.find("# controllers = ["), 2, "");
  metin.replace(metin.find("\"Spor Salonu\"]"), 14, "\"Spor Salonu\", \"Kapalı Salon\"]");
  std::ofstream(dir.File("plan.toml")) << metin;
  plan::TYil_Plani p;
  std::vector<plan::TPlan_Sorunu> sorunlar;
  // The test loads the same plan itself so that Beklenen can compute the weeks each simulator
  // should hold.
  ASSERT_TRUE(p.Yukle(dir.File("plan.toml"), nullptr, sorunlar));

  const std::string journal = dir.File("journal.sqlite");
  // The journal goes into the temp dir so its records can be read and counted after the loop.
  setenv("BELORA_JOURNAL", journal.c_str(), 1);
  // Before the half day, on it, the holiday, the exam week, the break, the day after it.
  const char* tarihler[] = {"2026-10-21", "2026-10-22", "2026-10-29", "2026-11-09", "2027-01-24", "2027-02-06"};
  int yazma = 0;
  for (const char* d : tarihler) {
    SCOPED_TRACE(d);
    // The short timeout keeps the silent controller from slowing every run.
    const TRun r = Cli({"--timeout", "500", "plan", "apply", "--plan", dir.File("plan.toml"), "--ini", ini, "--date", d});
    // Exit code 1 means one of the three controllers failed while the others succeeded.
    EXPECT_EQ(r.code, 1) << r.out << r.err;  // the silent one
    EXPECT_NE(r.out.find("! Kapalı Salon"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Listede, planda yok"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Toplam 3 cihaz: 2 başarılı, 1 başarısız"), std::string::npos) << r.out;
    // Every date of the series changes some day of the week: both are written.
    for (size_t at = r.out.find("Yazıldı ve doğrulandı"); at != std::string::npos;
         at = r.out.find("Yazıldı ve doğrulandı", at + 1))
      ++yazma;
    // Both answering simulators must hold, for every weekday, exactly the rolling week the plan
    // gives for d.
    for (auto* sim : {&ana, &spor})
      for (int g = 1; g <= kGun_Sayisi; ++g)
        EXPECT_EQ(test::Stored_Bells(sim->State_File(), g), Beklenen(p, d, g)) << Gun_Adi(g);
    // The same date again writes nothing.
    const TRun again =
        Cli({"--timeout", "500", "plan", "apply", "--plan", dir.File("plan.toml"), "--ini", ini, "--date", d});
    // The second apply still lists Ana Bina but writes nothing, because the stored week already
    // matches.
    EXPECT_NE(again.out.find("  Ana Bina"), std::string::npos);
    EXPECT_EQ(again.out.find("Yazıldı"), std::string::npos) << again.out;
  }
  unsetenv("BELORA_JOURNAL");
  // Each date gives two writes, one per answering simulator, and only on the first apply.
  EXPECT_EQ(yazma, int(std::size(tarihler)) * 2);

  journal::TJournal j;
  std::string hata;
  ASSERT_TRUE(j.Ac(journal, hata)) << hata;
  journal::TSorgu q;
  // The limit is far above the 36 records expected (6 dates × 2 applies × 3 controllers), so none
  // are cut off.
  q.Sinir = 1000;
  std::vector<journal::TKayit> kayitlar;
  ASSERT_TRUE(j.Oku(q, kayitlar, hata));
  // Two applies a date, three controllers an apply, the silent one included.
  ASSERT_EQ(kayitlar.size(), std::size(tarihler) * 2 * 3);
  int basarisiz = 0, yazilan = 0;
  for (const auto& k : kayitlar) {
    EXPECT_EQ(k.Islem, "plan uygulama");
    EXPECT_EQ(k.Arac, "cli");
    // Failures may come only from the silent controller, one per apply, which makes 12 in all.
    basarisiz += !k.Basarili;
    if (!k.Basarili) {
      EXPECT_EQ(k.Cihaz, "Kapalı Salon");
    }
    // rfind at position 0 tests whether the result starts with the write message. The journal's
    // count of writes must equal the count seen on stdout.
    yazilan += k.Sonuc.rfind("Yazıldı ve doğrulandı", 0) == 0;
  }
  EXPECT_EQ(basarisiz, int(std::size(tarihler)) * 2);
  EXPECT_EQ(yazilan, yazma);
}

TEST(HistoryCli, everyChangeIsJournalledAndAJournalThatCannotBeWrittenOnlyWarns) {
  test::TempDir dir;
  test::TSimProcess sim(dir.File("sim.state"));
  const std::string week = std::string(BELORA_EXAMPLES_DIR) + "/okul-haftasi.zil";
  setenv("BELORA_JOURNAL", dir.File("journal.sqlite").c_str(), 1);
  EXPECT_EQ(Cli({"week", "write", sim.Address(), week}).code, 0);
  EXPECT_EQ(Cli({"week", "verify", sim.Address(), week}).code, 0);
  EXPECT_EQ(Cli({"week", "clear", sim.Address()}).code, 0);
  // No simulator listens on port 1 of localhost, so this write fails and is journalled as a
  // failure.
  EXPECT_EQ(Cli({"--timeout", "300", "week", "write", "127.0.0.1:1", week}).code, 1);
  EXPECT_EQ(Cli({"week", "show", week}).code, 0);  // reads only: not journalled
  const TRun json = Cli({"history", "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  const std::string user = journal::Sistem_Kullanicisi();
  // Each entry is searched from where the previous one was found, so the entries must appear in
  // exactly this order.
  size_t at = 0;
  // Newest first.
  for (const std::string& entry :
       {"\"user\": \"" + user + "\", \"tool\": \"cli\", \"controller\": \"\", \"address\": \"127.0.0.1:1\", "
        "\"action\": \"hafta yazma\", \"ok\": false, \"result\": \"Zil programları cihaza yazılamadı! ",
        "\"address\": \"" + sim.Address() + "\", \"action\": \"hafta silme\", \"ok\": true, \"result\": \"Silindi\"",
        "\"address\": \"" + sim.Address() + "\", \"action\": \"hafta doğrulama\", \"ok\": true, \"result\": \"Aynı\"",
        "\"address\": \"" + sim.Address() + "\", \"action\": \"hafta yazma\", \"ok\": true, \"result\": \"Yazıldı\"",
       }) {
    const size_t found = json.out.find(entry, at);
    ASSERT_NE(found, std::string::npos) << entry << "\n" << json.out;
    at = found;
  }
  // With a limit of 1 only the newest entry, the failed write, is printed, and its line starts
  // with "! ".
  EXPECT_EQ(Cli({"history", "--limit", "1"}).out.find("! "), 0u);  // the failed write, marked

  // A journal in a place no file can be made: the write is done, the warning said once.
  setenv("BELORA_JOURNAL", (week + "/journal.sqlite").c_str(), 1);
  const TRun r = Cli({"week", "write", sim.Address(), week});
  unsetenv("BELORA_JOURNAL");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("uyarı: Günlük açılamadı: "), std::string::npos) << r.err;
  // This searches for a second "uyarı:" after the first; none may exist.
  EXPECT_EQ(r.err.find("uyarı:", r.err.find("uyarı:") + 1), std::string::npos) << r.err;
}

}  // namespace
}  // namespace belora
