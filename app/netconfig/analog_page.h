// "Analog" (hidden): the analog sensor reading the module sends on its own.
#pragma once
#include <QWidget>

#include "netconfig/device_info.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

namespace belora::widgets {
class TSayiKutusu;
}

namespace belora::app {

class TAnalogPage : public QWidget {
  Q_OBJECT
 public:
  explicit TAnalogPage(QWidget* parent = nullptr);

  // The module has an analog input and sends its readings somewhere.

  void Show(const netconfig::TDeviceInfo& D);
  void Store(netconfig::TDeviceInfo& D);
  void Clear();
  void Enabling(const netconfig::TDeviceInfo& D);

  QCheckBox* Check_Analog;
  QGroupBox* Analog_Grubu;
  QComboBox* Combo_Gonderim_Hatti;
  widgets::TSayiKutusu* Veri_Araligi;
  QLabel* Analog_Aciklama;

 signals:
  void Changed();
};

}  // namespace belora::app
