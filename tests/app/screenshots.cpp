// Grabs the login window, the controller dialog and the clock dialog to PNG files:
//   belora_screenshots <folder>   (run with QT_QPA_PLATFORM=offscreen on a headless machine)
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <cstdio>

#include <QTemporaryDir>

#include "app/clock_dialog.h"
#include "app/common/messages.h"
#include "app/fleet/clock_status_window.h"
#include "app/fleet/write_all_window.h"
#include "app/core/controller_file.h"
#include "app/core/program_folders.h"
#include "app/main_window.h"
#include "widgets/bell_grid.h"
#include "app/device_dialog.h"
#include "app/login_window.h"
#include "app/qt_hooks.h"
#include "app/startup.h"
#include "devicelib/device_lib.h"
#include "support/izaman.h"
#include "tools/sim/sim_server.h"
#include "widgets/number_box.h"

namespace {

// The offscreen platform draws no window frames; a plain caption bar is added on top so
// the picture shows the window's title too.
QImage With_Caption(QWidget& w) {
  // grab() renders only the client area. A frameless window is returned unchanged because it would
  // show no title bar on screen either.
  const QPixmap body = w.grab();
  if (w.windowFlags() & Qt::FramelessWindowHint) return body.toImage();
  // The frame adds 1 px on the left, right and bottom, plus a kBar-high caption strip on top. For
  // example, a 400×300 body becomes a 402×327 image.
  constexpr int kBar = 26;
  QImage out(body.width() + 2, body.height() + kBar + 1, QImage::Format_ARGB32);
  // One fill paints both the border and the bar colour. The body is then drawn over it at (1,
  // kBar), which leaves the 1 px edge showing.
  out.fill(QColor(70, 90, 120));
  QPainter g(&out);
  g.drawPixmap(1, kBar, body);
  QFont f = w.font();
  f.setBold(true);
  g.setFont(f);
  g.setPen(Qt::white);
  // The title is inset 8 px from both sides and centred vertically in the bar.
  g.drawText(QRect(8, 0, out.width() - 16, kBar), Qt::AlignVCenter | Qt::AlignLeft, w.windowTitle());
  return out;
}

// Returns whether the PNG was written, so main can AND every result into one exit status. It
// prints a "wrote" or "FAILED" line for each file.
bool Save(QWidget& w, const QDir& dir, const char* name) {
  w.show();
  // Several rounds of event processing let show, layout and paint events settle before the grab. A
  // window grabbed straight after show() may not have its final size yet.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QString path = dir.filePath(QString::fromLatin1(name));
  const bool ok = With_Caption(w).save(path, "PNG");
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
  // Hiding afterwards keeps each window from staying open behind the next one.
  w.hide();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace belora;
  // The platform is forced to offscreen only when the caller chose none. This must happen before
  // the application object below is constructed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  app::TBeloraApplication a(argc, argv);
  app::Uygulamayi_Hazirla();
  // The folder defaults to the current one. Exit codes are 2 when the folder cannot be made, 3
  // when a simulator cannot listen, and 1 when any picture failed.
  const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
  if (!dir.exists() && !QDir().mkpath(dir.path())) return 2;
  bool ok = true;

  app::TSifre sifre;
  sifre.UserName = "yonetici";
  sifre.Password = "gizli";
  app::TFormSifreSor login(sifre);
  login.Edit_Kullanici_Adi->setText(QStringLiteral("yönetici"));
  login.Edit_Sifre->setText(QStringLiteral("gizli"));
  ok &= Save(login, dir, "login.png");

  TADeviceLib lib;
  app::TFormCihazBilgisi device(lib);
  device.IP_Ver("192.168.1.20");
  device.Edit_Cihaz_Adi->setText(QStringLiteral("Bahçe Zili - Öğretmenler"));
  ok &= Save(device, dir, "controller.png");

  sim::TSimServer sim;
  // Port 0 lets the system pick a free port, which is read back through sim.Port().
  if (!sim.Listen("127.0.0.1", 0)) return 3;
  sim.Device().Set_Clock(iZaman::EncodeDateTime({2024, 9, 16, 8, 29, 45, 0}));
  TDevicesLib::TDeviceInfo di;
  di.Socket.Source = "127.0.0.1";
  di.Socket.Port = sim.Port();
  app::TFormCihazZamani clock(lib);
  // DI holds the address of the local di, so di must outlive every read the dialog makes.
  clock.DI = &di;
  clock.show();
  // The time is read from the simulator before the grab so the picture shows the clock set above.
  clock.Cihaz_Zamanini_Oku();
  ok &= Save(clock, dir, "clock.png");

  // The week written to three controllers (one refuses bells, one is silent) and their clocks.
  {
    // A short time-out keeps the wait on the silent simulator to about a second. The usual 5000 is
    // restored at the end of the block.
    TADeviceLib::SetTimeOut(1000);
    app::TMesajKaydedici quiet;  // a refusal the library reports would wait for a click
    sim::TSimOptions refusing, silent;
    refusing.No_Bell = true;
    silent.Never_Answer = true;
    sim::TSimServer good, bad(refusing), mute(silent);
    if (!good.Listen("127.0.0.1", 0) || !bad.Listen("127.0.0.1", 0) || !mute.Listen("127.0.0.1", 0)) return 3;
    // 42/86400 of a day is 42 seconds. This puts the refusing controller's clock visibly off from
    // the others in the clock status picture.
    bad.Device().Set_Clock(iZaman::Now() + 42 / 86400.0);
    const std::vector<fleet::TController> controllers = {{"Ana Bina", "127.0.0.1", good.Port()},
                                                         {"Spor Salonu", "127.0.0.1", bad.Port()},
                                                         {"Atölye", "127.0.0.1", mute.Port()}};
    TZilGunleri week;
    // Day 1's first bell rings from 08:30 to 08:30:10 on relay 1.
    week.Gun(1)->Get_Item(0)->StartTime = Zil_Zamani("08:30");
    week.Gun(1)->Get_Item(0)->FinishTime = Zil_Zamani("08:30:10");
    week.Gun(1)->Get_Item(0)->RelayNum = 1;
    app::TFormTumCihazlaraYaz write_all(controllers, week);
    write_all.show();
    // Yaz runs before the grab so the window shows each controller's outcome: written, refused or
    // unanswered.
    write_all.Yaz();
    ok &= Save(write_all, dir, "write-all.png");
    app::TFormSaatDurumu clocks(controllers);
    ok &= Save(clocks, dir, "clock-status.png");
    TADeviceLib::SetTimeOut(5000);
  }

  // The main window with three controllers and a Monday programme.
  QTemporaryDir settings;
  // The settings folder must point at the temporary folder before TFormMain is constructed, so the
  // main window loads the list written just below.
  app::Set_Settings_Folder(settings.path().toStdString() + "/");
  {
    app::TCihaz_Listesi list;
    const char* const names[] = {"Ana Bina", "Spor Salonu", "Atölye"};
    for (int i = 0; i < 3; ++i) {
      auto* c = list.Add();
      c->Device_Name = names[i];
      // The three addresses end in 20, 21 and 22 (20 + i).
      c->Socket.Source = "192.168.1." + std::to_string(20 + i);
      c->Socket.Port = 5000;
    }
    app::Dosyaya_Kaydet(settings.path().toStdString() + "/Cihazlar.ini", list);
  }
  app::TFormMain main_window(nullptr);
  main_window.show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const char* const bells[][3] = {{"08:30", "08:30:10", "1"}, {"09:10", "09:10:05", "1"}, {"09:20", "09:20:10", "2"},
                                  {"10:00", "10:00:05", "1"}, {"10:10", "10:10:10", "3"}, {"12:00", "12:00:30", "4"}};
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 3; ++c) main_window.Ui().Grid_Ziller->SetCell(c + 1, r + 1, bells[r][c]);
  // Copies the filled grid into day 1 of the week editor.
  main_window.Hafta_Editoru().Hafta().Listeden_Al(1, *main_window.Ui().Grid_Ziller);
  main_window.Program_Sayisini_Oku();
  main_window.Relay_Trigger(1, 2, 2, true);
  ok &= Save(main_window, dir, "main.png");
  // The relay threads are stopped, with 2000 as the wait, before main_window is destroyed.
  main_window.Role_Isleri().Terminate_Threads(2000);

  // The Qt hooks are removed while the application object still exists.
  app::Remove_Qt_Hooks();
  return ok ? 0 : 1;
}
