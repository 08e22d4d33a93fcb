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
class TNetworkPage;
class TSerialPage;
class TTcpPage;
class TAnalogPage;
class TNtpPage;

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
  TNetworkPage* Network_Page() const { return FNetwork_Page; }
  TSerialPage* Serial_Page() const { return FSerial_Page; }
  TTcpPage* Tcp_Page() const { return FTcp_Page; }
  TAnalogPage* Analog_Page() const { return FAnalog_Page; }
  TNtpPage* Ntp_Page() const { return FNtp_Page; }

 signals:
  // An edit was stored into the record (its address may have changed).
  void Device_Stored();
  // A ping run ended; the window gives its list the focus back.
  void Ping_Finished();

 private:
  void Clear_Settings_Form();
  // Every page into the record; nothing without one.
  void Store();
  void Changed();
  // Which fields the record's protocol and working mode use.
  void Protocol_Enabling();
  void Edit_Script_Name();

  netconfig::TDeviceInfo* FDevice = nullptr;
  QWidget* FFirmware_Page = nullptr;
  TPingPage* FPing_Page = nullptr;
  TNetworkPage* FNetwork_Page = nullptr;
  TSerialPage* FSerial_Page = nullptr;
  TTcpPage* FTcp_Page = nullptr;
  TAnalogPage* FAnalog_Page = nullptr;
  TNtpPage* FNtp_Page = nullptr;
  bool FService_Mode = false;
  // Set while the pages are filled or stored: their change handlers do nothing then.
  bool FFilling = false;
};

}  // namespace belora::app
