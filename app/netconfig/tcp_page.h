// "TCP Tercihleri" (hidden): automatic sending, closing the connection, strict TCP.
#pragma once
#include <QWidget>

#include "netconfig/device_info.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace belora::widgets {
class TSayiKutusu;
}

namespace belora::app {

class TTcpPage : public QWidget {
  Q_OBJECT
 public:
  explicit TTcpPage(QWidget* parent = nullptr);

  // Reads the record's working mode as it came: show this page before the network
  // page forces the record to a TCP server.
  void Show(const netconfig::TDeviceInfo& D);
  void Store(netconfig::TDeviceInfo& D);
  void Clear();

  widgets::TSayiKutusu* Bekleme_Suresi;
  widgets::TSayiKutusu* Miktar;
  QLineEdit* Gonderme_Isareti;
  QLabel* Label_Bos_Zaman;
  widgets::TSayiKutusu* Bos_Zaman;
  QLineEdit* Kapanis_Kodu;
  QCheckBox* Check_Tam_Denetim;
  QCheckBox* Check_Veri_Yoksa_Kapat;
  widgets::TSayiKutusu* Kapat_Suresi;
  QCheckBox* Check_Olumlu_Yanit;
  QLabel* Olumlu_Yanit_Notu;

 signals:
  void Changed();
};

}  // namespace belora::app
