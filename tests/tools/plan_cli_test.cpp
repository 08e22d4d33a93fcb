// belora-cli plan: checking a plan, what rings on which date, a month at a glance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/core/controller_file.h"
#include "tests/child_process.h"
#include "tests/test_util.h"

namespace belora {
namespace {

struct TRun {
  int code = -1;
  std::string out, err;
};

TRun Cli(std::vector<std::string> args) {
  test::TChildProcess p(BELORA_CLI_PATH, std::move(args));
  TRun r;
  p.Read_To_End(r.out, r.err);
  r.code = p.Exit_Code();
  return r;
}

const std::string kOrnek = std::string(BELORA_EXAMPLES_DIR) + "/yillik-plan/plan.toml";

TEST(PlanCli, theExamplePlanPassesAndShowsItsRules) {
  const TRun check = Cli({"plan", "check", "--plan", kOrnek});
  EXPECT_EQ(check.code, 0) << check.err;
  EXPECT_NE(check.out.find("Plan uygun: 2026-2027 Eğitim Yılı"), std::string::npos) << check.out;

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
  EXPECT_NE(show.out.find("2026-12-24 Perşembe   normal:Cuma      gün kuralı: Perşembe, Cuma programıyla"),
            std::string::npos)
      << show.out;
  EXPECT_NE(show.out.find("2026-12-25 Cuma       normal           plan haftası — "), std::string::npos) << show.out;

  const TRun month = Cli({"plan", "month", "--plan", kOrnek, "2026-11"});
  ASSERT_EQ(month.code, 0) << month.err;
  EXPECT_NE(month.out.find("Kasım 2026"), std::string::npos) << month.out;
  EXPECT_NE(month.out.find("  9s  10s  11s  12s  13s  14n  15n"), std::string::npos) << month.out;
}

TEST(PlanCli, aPlanWithProblemsIsRefusedWithEveryLine) {
  test::TempDir dir;
  std::filesystem::copy(std::string(BELORA_EXAMPLES_DIR) + "/yillik-plan", dir.Path(),
                        std::filesystem::copy_options::recursive);
  app::TCihaz_Listesi list;
  list.Add()->Device_Name = "Ana Bina";
  ASSERT_TRUE(app::Dosyaya_Kaydet(dir.File("Cihazlar.ini"), list));
  const std::string plan = dir.File("kotu.toml");
  std::ofstream(plan) << "[plan]\nweek = \"normal\"\ncontrollers = [\"Ana Bina\", \"Spor Salonu\"]\n"
                         "[weeks]\nnormal = \"haftalar/normal.zil\"\nbozuk = \"plan.toml\"\n"
                         "[[period]]\nfrom = 2027-01-08\nto = 2027-01-01\nweek = \"normal\"\n";
  const TRun r = Cli({"plan", "check", "--plan", plan, "--ini", dir.File("Cihazlar.ini")});
  EXPECT_EQ(r.code, 2);
  for (const std::string& line : {plan + ":3: \"Spor Salonu\" adlı bir cihaz, cihaz listesinde yok",
                                  plan + ":6: \"bozuk\" haftasının dosyası (plan.toml) okunamadı",
                                  plan + ":9: dönem başlamadan bitiyor"})
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("plan kabul edilmedi: 3 sorun"), std::string::npos) << r.err;

  // $BELORA_PLAN names the plan when --plan does not.
  setenv("BELORA_PLAN", plan.c_str(), 1);
  const TRun env = Cli({"plan", "show", "--date", "2027-01-01"});
  unsetenv("BELORA_PLAN");
  EXPECT_EQ(env.code, 2);
  EXPECT_NE(env.err.find(plan + ":9:"), std::string::npos) << env.err;
}

}  // namespace
}  // namespace belora
