// The controller dialog: IP address, port and name of a controller; it is confirmed only
// when the controller answers and has taken its name and the PC's clock.
#pragma once
#include <QDialog>
#include <cstdint>
#include <string>

class QLineEdit;
class QPushButton;

namespace belora {
class TADeviceLib;
}
namespace belora::widgets {
class TAnimasyon;
class TIpKutusu;
class TSayiKutusu;
}  // namespace belora::widgets

namespace belora::app {

class TFormCihazBilgisi : public QDialog {
  Q_OBJECT
 public:
  // Lib is the main window's command library; commands run on the GUI thread.
  explicit TFormCihazBilgisi(TADeviceLib& Lib, QWidget* parent = nullptr);

  // Results, valid after the dialog was confirmed.
  std::string Source;
  uint32_t Port = 0;
  std::string Cihaz_Adi;  // trimmed

  // For a new controller: 0.0.0.0, port 5000, no name.
  void Init();
  void IP_Ver(const std::string& Str_IP);
  std::string IP_Al() const;

  widgets::TIpKutusu* IP_Adr_1;
  widgets::TIpKutusu* IP_Adr_2;
  widgets::TIpKutusu* IP_Adr_3;
  widgets::TIpKutusu* IP_Adr_4;
  widgets::TSayiKutusu* Edit_Port;
  QLineEdit* Edit_Cihaz_Adi;
  QPushButton* Btn_Tamam;
  QPushButton* Btn_Iptal;
  widgets::TAnimasyon* Animasyon;

 protected:
  void showEvent(QShowEvent* e) override;
  // Esc while the controller is asked acts as "İptal".
  void reject() override;

 private:
  void Tamam();
  // "İptal" while the controller is asked: the wait ends at once and the dialog is cancelled.
  void Iptal();
  TADeviceLib& FLib;
  bool FBekliyor = false;
  bool FIptal = false;
};

}  // namespace belora::app
