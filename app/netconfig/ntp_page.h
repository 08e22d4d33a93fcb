// "NTP": the time server the module sets its clock from, its regional offset, update
// period and daylight-saving changes.
#pragma once
#include <QWidget>

#include "netconfig/device_info.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;

namespace belora::widgets {
class TSayiKutusu;
}

namespace belora::app {

class TAdresSatiri;

class TNtpPage : public QWidget {
  Q_OBJECT
 public:
  explicit TNtpPage(QWidget* parent = nullptr);

  // The record the daylight grid writes into; nullptr refuses grid edits.
  void Set_Device(netconfig::TDeviceInfo* D) { FDevice = D; }
  void Show(const netconfig::TDeviceInfo& D);
  void Store(netconfig::TDeviceInfo& D);
  void Clear();

  // "Ocak" .. "Aralık" for 1..12, empty otherwise.
  static QString Month_Text(int Month);

  QComboBox* Combo_NTP_Sunucu;
  TAdresSatiri* NTP_IP_Adr;
  QLineEdit* NTP_MAC;
  widgets::TSayiKutusu* NTP_Portu;
  QComboBox* Combo_Bolgesel;
  QLabel* Bolgesel_Fark;
  QComboBox* Combo_Periyot;
  QCheckBox* Check_Gun_Isigi;
  QTableWidget* Grid_Gun_Isigi;

 signals:
  void Changed();
  // A daylight grid edit went straight into the record.
  void Daylight_Written();

 private:
  void Show_Period(uint32_t Minutes);
  void Show_Daylight_Row(int Row, const netconfig::TDaylightSavingTimeRec* R);
  void Grid_Edited(QTableWidgetItem* Item);

  netconfig::TDeviceInfo* FDevice = nullptr;
  bool FFilling = false;
};

}  // namespace belora::app
