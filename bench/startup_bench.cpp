// Start-up of the main window with 50 controllers in the list: from before the window is
// created until it is shown with its list filled, on the offscreen platform. Goal: < 1000 ms.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/controller_file.h"
#include "app/core/program_folders.h"
#include "app/main_window.h"
#include "app/qt_hooks.h"
#include "app/startup.h"
#include "bench/window_bench.h"
#include "widgets/device_list.h"

using namespace belora;
using bench::Now_Ms;
using bench::Temp_Folder;

namespace {

// kCihaz sets the size of the controller list; kTur is the number of timed window starts.
constexpr int kCihaz = 50;
constexpr int kTur = 10;

}  // namespace

int main(int argc, char** argv) {
  // Set before QApplication exists; a platform the caller has already chosen is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string folder = Temp_Folder();
  if (folder.empty()) return 1;
  // The window reads Cihazlar.ini from this folder, so the folder must be set before any window is
  // built.
  app::Set_Settings_Folder(folder);
  app::TCihaz_Listesi liste;
  for (int i = 1; i <= kCihaz; ++i) {
    TDevicesLib::TDeviceInfo* c = liste.Add();
    c->Device_Name = "Bina " + std::to_string(i);
    c->Socket.Source = "127.0.0." + std::to_string(i);  // never contacted; loopback all the same
    c->Socket.Port = 5000;
  }
  if (!app::Dosyaya_Kaydet(folder + "/Cihazlar.ini", liste)) return 1;

  // Built once; every timed window reuses this application and its preparation.
  app::TBeloraApplication qapp(argc, argv);
  app::Uygulamayi_Hazirla();

  std::vector<double> times;
  for (int i = 0; i < kTur; ++i) {
    // The clock starts before construction, so each time includes the constructor, show, and the
    // filling of the list.
    const double t0 = Now_Ms();
    {
      // The window lives only inside the block, so it is destroyed before the next round.
      app::TFormMain w(nullptr);
      w.show();
      while (w.Ui().MainMenu_Device_List->Count() != kCihaz) QApplication::processEvents();
      times.push_back(Now_Ms() - t0);
    }
    // Handles the events left after destruction, so they are not charged to the next run.
    QApplication::processEvents();
  }
  app::Remove_Qt_Hooks();
  std::filesystem::remove_all(folder);

  // The sorted copy keeps times in run order, so front() is still the first run; with 10 runs the
  // median is sorted[5].
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  std::printf("main window shown with %d controllers (%d runs, %s platform)\n", kCihaz, kTur,
              qPrintable(QGuiApplication::platformName()));
  std::printf("  first  %8.1f ms\n  median %8.1f ms\n  max    %8.1f ms   (goal < 1000 ms)\n", times.front(),
              sorted[sorted.size() / 2], sorted.back());
  return 0;
}
