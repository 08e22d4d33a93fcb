// The controller clock dialog: reads the controller's date and time, writes a typed date
// and time, or writes the PC's.
#pragma once
#include <QDialog>

#include "devicelib/devices_lib.h"

class QLabel;
class QPushButton;

namespace belora::widgets {
class TSaatKutusu;
class TTarihKutusu;
}  // namespace belora::widgets

namespace belora::app {

class TFormCihazZamani : public QDialog {
  Q_OBJECT
 public:
  explicit TFormCihazZamani(TADeviceLib& Lib, QWidget* parent = nullptr);

  // The controller, set by the caller before the dialog is shown.
  TDevicesLib::TDeviceInfo* DI = nullptr;

  QLabel* Label_Cihaz;  // names the controller the buttons act on
  widgets::TTarihKutusu* Edit_Tarih;
  widgets::TSaatKutusu* Edit_Saat;
  QPushButton* Btn_Oku;
  QPushButton* Btn_Yaz;
  QPushButton* Btn_PC_Yaz;
  QPushButton* Btn_Cikis;

  void Cihaz_Zamanini_Oku();
  void Zamani_Cihaza_Yaz();
  void PC_Zamanini_Cihaza_Yaz();

 signals:
  // A write reached the controller: what was done and where, for the status bar.
  void Yazildi(const QString& Metin);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // Runs one button's work inside the busy frame; a failing step's warning is shown
  // and an error goes to the program-wide handler after the clean-up.
  template <class F>
  void Calistir(F&& Is);
  // After a write and its read-back: the line naming the controller and what it now holds.
  void Yazildi_Bildir(const QString& Ne);

  TADeviceLib& FLib;
};

}  // namespace belora::app
