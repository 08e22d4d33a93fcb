// The device command time-out window, and the menu action around it that applies and
// saves a confirmed value.
#pragma once
#include <QDialog>

#include "app/core/main_class.h"

class QPushButton;

namespace belora::widgets {
class TSayiKutusu;
}

namespace belora::app {

class TFormTimeout : public QDialog {
  Q_OBJECT
 public:
  explicit TFormTimeout(TMainClass& Main_Class, QWidget* parent = nullptr);

  widgets::TSayiKutusu* Edit_Timeout;
  QPushButton* Btn_Tamam;
  QPushButton* Btn_Iptal;
  // The warning for a value outside kMin_Timeout..kMax_Timeout; the window stays open.
  static QString Aralik_Uyarisi();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  TMainClass& FMain_Class;
};

// With Ana_Pencere disabled meanwhile: shows the window; when confirmed, the command
// time-out takes the new value and the settings are saved. True when confirmed.
bool Zaman_Asimi_Ayarla(QWidget* Ana_Pencere, TFormTimeout& Form, TMainClass& Main_Class);

}  // namespace belora::app
