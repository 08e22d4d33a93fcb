// "Ping": echo requests to the selected module, one line per reply.
#pragma once
#include <QWidget>
#include <functional>

#include "netconfig/device_info.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace belora::widgets {
class TSayiKutusu;
}

namespace belora::app {

class TPingPage : public QWidget {
  Q_OBJECT
 public:
  // Device gives the selected module's record (nullptr when none); Frozen is what a run
  // disables meanwhile.
  TPingPage(std::function<netconfig::TDeviceInfo*()> Device, QWidget* Frozen, QWidget* parent = nullptr);

  // Runs the requests to the end; the window stays responsive meanwhile.
  void Run();

  QPushButton* Btn_Ping;
  widgets::TSayiKutusu* Ping_Sayisi;
  QLabel* Ping_Sayaci;
  widgets::TSayiKutusu* Ping_Araligi;
  widgets::TSayiKutusu* Ping_Suresi;
  QPlainTextEdit* Ping_Kayit;
  QLabel* Ortalama_Ping;

 signals:
  void Finished();

 private:
  std::function<netconfig::TDeviceInfo*()> FDevice;
  QWidget* FFrozen;
  bool FRunning = false;
};

}  // namespace belora::app
