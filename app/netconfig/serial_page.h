// "Seri İletişim" (hidden): the module's serial channel and its flow control.
#pragma once
#include <QWidget>

#include "netconfig/device_info.h"

class QCheckBox;
class QComboBox;
class QGroupBox;

namespace belora::app {

class TSerialPage : public QWidget {
  Q_OBJECT
 public:
  explicit TSerialPage(QWidget* parent = nullptr);

  void Show(const netconfig::TDeviceInfo& D);
  void Store(netconfig::TDeviceInfo& D);
  void Clear();
  // The DSR caption follows the DTR mode, and CTS goes with RTS hand-shaking.
  void Flow_Rule();

  QComboBox* Combo_Baudrate;
  QComboBox* Combo_Parity;
  QComboBox* Combo_Data_Bits;
  QComboBox* Combo_Stop_Bits;
  QCheckBox* Check_Break;
  QGroupBox* Akis_Kontrolu;
  QComboBox* Combo_RTS;
  QComboBox* Combo_DTR;
  QCheckBox* Check_DSR;
  QCheckBox* Check_DCD;
  QCheckBox* Check_CTS;

 signals:
  void Changed();
};

}  // namespace belora::app
