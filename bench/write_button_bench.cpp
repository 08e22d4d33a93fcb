// "Cihaza Yaz" on the main window with a full week (7 × 200 bells) and a simulated controller on
// loopback: from the press until the status line says the week was written, on the offscreen
// platform. Measured for the record; there is no goal.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/controller_file.h"
#include "app/core/program_folders.h"
#include "app/main_window.h"
#include "app/qt_hooks.h"
#include "app/startup.h"
#include "bench/window_bench.h"
#include "bench/full_week.h"
#include "schedule/week_editor.h"
#include "tests/child_process.h"
#include "widgets/device_list.h"

using namespace belora;
using bench::Now_Ms;
using bench::Temp_Folder;

namespace {

constexpr int kTur = 20;

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string folder = Temp_Folder();
  if (folder.empty()) return 1;
  test::TChildProcess sim(BELORA_SIM_PATH, {"--listen", "127.0.0.1:0"});
  const std::string line = sim.First_Line();
  const size_t colon = line.rfind(':');
  if (!line.starts_with("listening on ") || colon == std::string::npos) {
    std::fprintf(stderr, "the simulator did not start: %s\n", line.c_str());
    return 1;
  }
  app::Set_Settings_Folder(folder);
  app::TCihaz_Listesi liste;
  TDevicesLib::TDeviceInfo* c = liste.Add();
  c->Device_Name = "Simülatör";
  c->Socket.Source = "127.0.0.1";
  c->Socket.Port = std::stoi(line.substr(colon + 1));
  if (!app::Dosyaya_Kaydet(folder + "/Cihazlar.ini", liste)) return 1;

  app::TBeloraApplication qapp(argc, argv);
  app::Uygulamayi_Hazirla();
  std::vector<double> times, whole;
  {
    app::TFormMain w(nullptr);
    w.show();
    while (w.Ui().MainMenu_Device_List->Count() != 1) QApplication::processEvents();
    // The window's current day starts as an empty list: give every day its 200 places first.
    for (int d = 1; d <= kGun_Sayisi; ++d)
      if (w.Hafta_Editoru().Hafta().Gun(d)->Count() == 0) w.Hafta_Editoru().Hafta().Gun(d)->FillTime();
    bench::Fill_Full_Week(w.Hafta_Editoru().Hafta());
    w.Hafta_Editoru().Goster();
    std::printf("week in the editor: %s\n", w.Hafta_Editoru().Ozet().c_str());
    for (int i = 0; i < kTur; ++i) {
      w.Ui().Label_Durum->clear();
      QApplication::processEvents();
      // The press returns only after the pause that follows every transfer; the status line
      // comes before it, while the transfer pumps messages, so a timer on every pass sees it.
      double shown = 0;
      QTimer watch;
      watch.setInterval(0);
      QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!shown && w.Ui().Label_Durum->text().startsWith("Cihaza yazıldı")) shown = Now_Ms();
      });
      watch.start();
      const double t0 = Now_Ms();
      w.Ui().Btn_Cihaza_Yaz->click();
      const double returned = Now_Ms();
      watch.stop();
      if (!shown) {
        std::fprintf(stderr, "no status line: %s\n", qPrintable(w.Ui().Label_Durum->text()));
        return 1;
      }
      times.push_back(shown - t0);
      whole.push_back(returned - t0);
      // The window stays disabled for a moment after a transfer.
      while (!w.Ui().Btn_Cihaza_Yaz->isEnabled() || !w.Ui().Btn_Cihaza_Yaz->window()->isEnabled())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    std::printf("status line: %s\n", qPrintable(w.Ui().Label_Durum->text()));
  }
  app::Remove_Qt_Hooks();
  std::filesystem::remove_all(folder);

  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  std::printf("\"Cihaza Yaz\" to the status line, 7 x 200 bells on loopback (%d runs, %s platform)\n", kTur,
              qPrintable(QGuiApplication::platformName()));
  std::printf("  first  %8.1f ms\n  median %8.1f ms\n  min    %8.1f ms\n  max    %8.1f ms\n", times.front(),
              sorted[sorted.size() / 2], sorted.front(), sorted.back());
  std::sort(whole.begin(), whole.end());
  std::printf("until the window takes input again (the pause after a transfer included): median %.1f ms\n",
              whole[whole.size() / 2]);
  return 0;
}
