// The device password window of the network settings: up to 8 visible ASCII characters,
// emptied every time it is shown.
#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace belora::app {

class TFormDevicePassword : public QDialog {
  Q_OBJECT
 public:
  explicit TFormDevicePassword(QWidget* parent = nullptr);

  QLineEdit* Edit_Device_Password;
  QPushButton* Btn_Tamam;
  QPushButton* Btn_Iptal;

  // Typed characters 33..127 and Backspace pass; every other character, space included, not.
  static bool Kabul(QChar Karakter);

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
};

}  // namespace belora::app
