// "Ağ Ayarları": the module's addresses and port; the server, protocol and HTTP fields
// sit in a hidden area but are still shown and stored.
#pragma once
#include <QWidget>

#include "netconfig/device_info.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace belora::widgets {
class TSayiKutusu;
}

namespace belora::app {

class TAdresSatiri;

class TNetworkPage : public QWidget {
  Q_OBJECT
 public:
  explicit TNetworkPage(QWidget* parent = nullptr);

  // Showing forces the record to a TCP server, as the module tool only offers that.
  void Show(const netconfig::TDeviceInfo& D);
  void Store(netconfig::TDeviceInfo& D);
  void Clear();

  void Static_IP_Enabling();
  void Set_Id_Editable(bool Editable);
  void Set_Service_Mode(bool On);
  void Show_Script_Name(const QString& Text);

  QCheckBox* Check_DHCP;
  TAdresSatiri* IP_Adr;
  TAdresSatiri* Mask_Adr;
  TAdresSatiri* Gateway_Adr;
  TAdresSatiri* DNS1_Adr;
  TAdresSatiri* DNS2_Adr;
  widgets::TSayiKutusu* Dinleme_Portu;

  QWidget* Gizli_Alan;  // never shown
  QLineEdit* Cihaz_Adi;
  widgets::TSayiKutusu* Cihaz_Id;
  QLabel* Cihaz_Zamani;
  QLineEdit* Sunucu_MAC;
  QLabel* Label_Sunucu_Portu;
  widgets::TSayiKutusu* Sunucu_Portu;
  QLabel* Label_Sunucu_IP;
  TAdresSatiri* Sunucu_IP_Adr;
  QComboBox* Combo_Protokol;
  widgets::TSayiKutusu* TCP_MTU;
  QCheckBox* Check_Web_Modu;
  QCheckBox* Check_LCD_Swap;
  QGroupBox* HTTP_Grubu;
  QLineEdit* Alan_Adi;
  QLineEdit* Dosya_Yolu;
  QPushButton* Btn_Dosya_Yolu;
  QComboBox* Combo_Metod;
  widgets::TSayiKutusu* Timeout;
  QCheckBox* Check_Keep_Alive;

 signals:
  void Changed();
  void Script_Requested();

 private:
  void Update_Id_Label();
  QList<QWidget*> FStatic_IP;  // labels and rows DHCP disables
};

}  // namespace belora::app
