// The right-hand pages of "Cihaz Ayarları": they show the selected module's record and
// write every edit straight back into it; nothing reaches the module until the window
// writes the record.
#pragma once
#include <QString>
#include <QTabWidget>
#include <cstdint>

#include "netconfig/device_info.h"

namespace belora::app {

class TPingPage;

class TSettingsPages : public QTabWidget {
  Q_OBJECT
 public:
  explicit TSettingsPages(QWidget* parent = nullptr);
  ~TSettingsPages() override;

  // Shows the record with its enabling rules, or empties the pages (nullptr). The record
  // is the one edited until the next call; it must outlive that.
  void Show_Device(netconfig::TDeviceInfo* Device);
  netconfig::TDeviceInfo* Device() const { return FDevice; }

  // Service mode: "Cihaz Id" becomes editable and "Cihaz Zamanı" visible, for good.
  void Set_Service_Mode(bool On);
  // "Id Değiştir": "Cihaz Id" := the local time in seconds, its label follows, and the
  // record takes it.
  void Set_Id_Now();
  // A search hides the LCD-swap box until a record shows it again.
  void Hide_LCD_Swap();
  // "Cihaz Adı" as typed (the default profile takes it).
  QString Device_Name() const;
  // "Cihaz IP Adresi" and "Port No" as shown (taking a module into the controller list).
  QString Shown_IP() const;
  uint16_t Shown_Port() const;
  // The "Firmware" page; the window puts the firmware panel into it.
  QWidget* Firmware_Page() const { return FFirmware_Page; }
  TPingPage* Ping_Page() const { return FPing_Page; }

 signals:
  // An edit was stored into the record (its address may have changed).
  void Device_Stored();
  // A ping run ended; the window gives its list the focus back.
  void Ping_Finished();

 private:
  netconfig::TDeviceInfo* FDevice = nullptr;
  QWidget* FFirmware_Page = nullptr;
  TPingPage* FPing_Page = nullptr;
  bool FService_Mode = false;
};

}  // namespace belora::app
