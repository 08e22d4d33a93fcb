// belora-cli plan apply on 100 simulated controllers (each a belora-sim process of its
// own on loopback), with the example school year: first when every controller's week
// differs from the rolling week (all days written and read back), then when every week is
// already right (read and compare only). Each run is the whole command, journal included.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/controller_file.h"
#include "tests/child_process.h"

using namespace belora;

namespace {

constexpr int kControllers = 100;

double Now_S() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Apply(const std::vector<std::string>& args, const char* what) {
  const double t0 = Now_S();
  test::TChildProcess cli(BELORA_CLI_PATH, args);
  std::string out, err;
  cli.Read_To_End(out, err);
  const int code = cli.Exit_Code();
  const double s = Now_S() - t0;
  const size_t summary = out.rfind("Toplam ");
  std::printf("%-34s %7.2f s  (%.1f ms a controller)  exit %d  %s", what, s, s * 1000 / kControllers, code,
              summary == std::string::npos ? "\n" : out.substr(summary).c_str());
  if (code != 0) std::fprintf(stderr, "%s", err.c_str());
  return s;
}

}  // namespace

int main() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "belora-plan-apply-bench";
  std::filesystem::remove_all(dir);
  std::filesystem::copy(std::string(BELORA_EXAMPLES_DIR) + "/yillik-plan", dir, std::filesystem::copy_options::recursive);
  std::vector<std::unique_ptr<test::TChildProcess>> sims;
  app::TCihaz_Listesi list;
  for (int i = 0; i < kControllers; ++i) {
    sims.push_back(std::make_unique<test::TChildProcess>(BELORA_SIM_PATH,
                                                         std::vector<std::string>{"--listen", "127.0.0.1:0"}));
    const std::string line = sims.back()->First_Line();
    const size_t colon = line.rfind(':');
    if (!line.starts_with("listening on ") || colon == std::string::npos) {
      std::fprintf(stderr, "simulator %d did not start: %s\n", i, line.c_str());
      return 1;
    }
    auto* c = list.Add();
    c->Device_Name = "Sim " + std::to_string(i + 1);
    c->Socket.Source = "127.0.0.1";
    c->Socket.Port = std::stoi(line.substr(colon + 1));
  }
  const std::string ini = (dir / "Cihazlar.ini").string();
  if (!app::Dosyaya_Kaydet(ini, list)) return 1;
  setenv("BELORA_JOURNAL", (dir / "journal.sqlite").c_str(), 1);
  const std::vector<std::string> args = {"--quiet", "plan", "apply", "--plan", (dir / "plan.toml").string(),
                                         "--ini",   ini,    "--date", "2026-10-22"};
  std::printf("%d controllers, belora-sim on loopback, the example plan on 2026-10-22 (Mon-Fri differ, clocks "
              "checked), default --parallel 8\n",
              kControllers);
  Apply(args, "every week differs (writes 5 days):");
  Apply(args, "every week already right:");
  std::filesystem::remove_all(dir);
  return 0;
}
