/*
 * Holds the pages that show one module record, writes every edit on them back into that record and
 * tells the window through Device_Stored. Show_Device fills the pages and Store writes them back.
 * Both set FFilling while they work, so edits raised by the filling itself are dropped by Changed.
 * Each page's Changed signal runs Changed, which stores every page into the record, re-runs the
 * analog page's enabling and emits Device_Stored. Protocol_Enabling enables the network and TCP
 * fields that the record's protocol and working mode use, judging from a forced copy of the
 * record.
 */
#include "app/netconfig/settings_pages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "app/common/messages.h"
#include "app/netconfig/address_row.h"
#include "app/netconfig/analog_page.h"
#include "app/netconfig/network_page.h"
#include "app/netconfig/ntp_page.h"
#include "app/netconfig/ping_page.h"
#include "app/netconfig/script_dialog.h"
#include "app/netconfig/serial_page.h"
#include "app/netconfig/tcp_page.h"
#include "netconfig/settings_schema.h"
#include "support/izaman.h"
#include "widgets/number_box.h"

namespace belora::app {

using namespace netconfig;

TSettingsPages::TSettingsPages(QWidget* parent) : QTabWidget(parent) {
  setObjectName(QStringLiteral("Ayar_Sayfalari"));
  FNetwork_Page = new TNetworkPage(this);
  FSerial_Page = new TSerialPage(this);
  FTcp_Page = new TTcpPage(this);
  FAnalog_Page = new TAnalogPage(this);
  FNtp_Page = new TNtpPage(this);
  FFirmware_Page = new QWidget(this);
  FFirmware_Page->setObjectName(QStringLiteral("Firmware_Sayfasi"));
  // The empty layout gives the window a place to add the firmware panel later.
  new QVBoxLayout(FFirmware_Page);
  // The lambda reads FDevice at each call, so a ping run uses whichever record is shown at that
  // moment, or none.
  FPing_Page = new TPingPage([this] { return FDevice; }, this, this);

  addTab(FNetwork_Page, QStringLiteral("Ağ Ayarları"));
  // The bell modules do not use these; the pages stay so their fields travel unchanged.
  for (auto [page, caption] : {std::pair<QWidget*, const char*>{FSerial_Page, "Seri İletişim"},
                               {FTcp_Page, "TCP Tercihleri"},
                               {FAnalog_Page, "Analog"}})
    setTabVisible(addTab(page, QString::fromUtf8(caption)), false);
  addTab(FNtp_Page, QStringLiteral("NTP"));
  addTab(FFirmware_Page, QStringLiteral("Firmware"));
  addTab(FPing_Page, QStringLiteral("Ping"));

  // These go to the private Changed handler, not to a signal. So any page edit ends in Store and
  // Device_Stored.
  connect(FNetwork_Page, &TNetworkPage::Changed, this, &TSettingsPages::Changed);
  connect(FSerial_Page, &TSerialPage::Changed, this, &TSettingsPages::Changed);
  connect(FTcp_Page, &TTcpPage::Changed, this, &TSettingsPages::Changed);
  connect(FAnalog_Page, &TAnalogPage::Changed, this, &TSettingsPages::Changed);
  connect(FNtp_Page, &TNtpPage::Changed, this, &TSettingsPages::Changed);
  // A daylight write is passed on as Device_Stored directly, without storing the other pages.
  connect(FNtp_Page, &TNtpPage::Daylight_Written, this, &TSettingsPages::Device_Stored);
  connect(FNetwork_Page, &TNetworkPage::Script_Requested, this, &TSettingsPages::Edit_Script_Name);
  connect(FPing_Page, &TPingPage::Finished, this, &TSettingsPages::Ping_Finished);

  // This starts with a null record and empty pages, and the NTP page is told there is no device.
  Show_Device(nullptr);
}

TSettingsPages::~TSettingsPages() = default;

void TSettingsPages::Show_Device(TDeviceInfo* Device) {
  // std::exchange keeps the earlier flag and restores it below, so a call made while filling is
  // already on leaves it on.
  const bool filling = std::exchange(FFilling, true);
  FDevice = Device;
  // This is called before the null check, so the NTP page also drops a record that is being
  // cleared.
  FNtp_Page->Set_Device(Device);
  if (!Device) {
    Clear_Settings_Form();
  } else {
    FSerial_Page->Show(*Device);
    // The TCP page reads the working mode as the record holds it, so it must come before the
    // network page, which may force that mode.
    FTcp_Page->Show(*Device);
    FAnalog_Page->Show(*Device);
    FNtp_Page->Show(*Device);
    FNetwork_Page->Show(*Device);
    // Whether the Id can be edited depends on both the record and the service mode, so it is set
    // again for each record.
    FNetwork_Page->Set_Id_Editable(Id_Editable(*Device, FService_Mode));
    // This runs last because it reads *FDevice and overrides the enabled state that the individual
    // Show calls set.
    Protocol_Enabling();
  }
  FFilling = filling;
}

void TSettingsPages::Clear_Settings_Form() {
  FNetwork_Page->Clear();
  FSerial_Page->Clear();
  FTcp_Page->Clear();
  FAnalog_Page->Clear();
  FNtp_Page->Clear();
}

void TSettingsPages::Protocol_Enabling() {
  TNetworkPage* n = FNetwork_Page;
  TTcpPage* t = FTcp_Page;
  // As it will be stored, which is not yet what the record holds.
  TDeviceInfo D = *FDevice;
  // Only the copy is forced, so the rules match what Store will write while the record itself
  // stays unchanged.
  Force_Working_Mode(D);
  const bool strict_supported = Has_Strict_TCP(D);
  const bool panel = TDeviceModelsManagement::Is_Panel_Device(D.Device_Model);
  auto enable = [](std::initializer_list<QWidget*> widgets, bool On) {
    for (QWidget* w : widgets) w->setEnabled(On);
  };
  auto server_port = {static_cast<QWidget*>(n->Dinleme_Portu)};
  auto server = {static_cast<QWidget*>(n->Label_Sunucu_Portu), static_cast<QWidget*>(n->Sunucu_Portu),
                 static_cast<QWidget*>(n->Label_Sunucu_IP), static_cast<QWidget*>(n->Sunucu_IP_Adr)};
  auto idle = {static_cast<QWidget*>(t->Label_Bos_Zaman), static_cast<QWidget*>(t->Bos_Zaman)};
  auto close_when_idle = {static_cast<QWidget*>(t->Check_Veri_Yoksa_Kapat), static_cast<QWidget*>(t->Kapat_Suresi)};
  auto every_request = {static_cast<QWidget*>(t->Check_Olumlu_Yanit), static_cast<QWidget*>(t->Olumlu_Yanit_Notu)};
  auto http = {static_cast<QWidget*>(n->HTTP_Grubu), static_cast<QWidget*>(n->Check_Web_Modu),
               static_cast<QWidget*>(n->Check_Keep_Alive)};

  enable({t->Check_Tam_Denetim}, false);
  // Every field starts disabled and the switch turns on only what the protocol uses. A protocol
  // not listed there leaves all of them off.
  for (auto set : {server_port, server, idle, close_when_idle, every_request, http}) enable(set, false);

  const bool client = D.Calisma_Modu == cmClient;
  switch (D.Calisma_Protokolu) {
    case cpUDP:
      // For UDP, a client gets the server address fields and a server gets only the listening
      // port.
      enable(client ? server : server_port, true);
      break;
    case cpTCP:
    case cpHTTP:
      enable({t->Check_Tam_Denetim}, strict_supported);
      enable(idle, true);
      if (!client) {
        enable(server_port, true);
        enable(every_request, true);
      } else {
        // Example for a TCP client: server fields and idle time on, strict control if supported,
        // close-when-idle if Has_Close_When_Idle, and the HTTP group only for HTTP or a panel
        // model.
        enable(server, true);
        enable(close_when_idle, Has_Close_When_Idle(D));
        enable(http, D.Calisma_Protokolu == cpHTTP || panel);
      }
      break;
  }
  // Visibility is separate from enabling: the box can be visible but disabled when the http set is
  // off.
  n->Check_Keep_Alive->setVisible(Has_Keep_Alive(D));
}

void TSettingsPages::Store() {
  if (!FDevice) return;
  // Any Changed raised while the pages write into the record is ignored, so storing cannot
  // recurse.
  const bool filling = std::exchange(FFilling, true);
  FSerial_Page->Store(*FDevice);
  FTcp_Page->Store(*FDevice);
  FAnalog_Page->Store(*FDevice);
  FNtp_Page->Store(*FDevice);
  FNetwork_Page->Store(*FDevice);
  // Force_On_Store runs after every page, so its forced values win over what the pages wrote.
  Force_On_Store(*FDevice, true);
  FFilling = filling;
}

void TSettingsPages::Changed() {
  if (FFilling || !FDevice) return;
  Store();
  // The analog page's enabling depends on the stored values, so it is redone after each store.
  FAnalog_Page->Enabling(*FDevice);
  emit Device_Stored();
}

void TSettingsPages::Edit_Script_Name() {
  if (!FDevice) {
    Uyari(this, QStringLiteral("Lütfen, bir cihaz seçiniz!"));
    return;
  }
  TFormNetworkParametreIslemleri dialog(FDevice->Script_Name, this);
  // exec runs its own event loop, in which the shown record may be cleared, so FDevice is checked
  // again before writing.
  if (dialog.exec() != QDialog::Accepted || !FDevice) return;
  FDevice->Script_Name = dialog.Script_Name();
  FNetwork_Page->Show_Script_Name(QString::fromStdString(FDevice->Script_Name));
}

void TSettingsPages::Set_Service_Mode(bool On) {
  FService_Mode = On;
  FNetwork_Page->Set_Service_Mode(On);
  // With no record shown, the Id becomes editable exactly when service mode is on.
  FNetwork_Page->Set_Id_Editable(FDevice ? Id_Editable(*FDevice, On) : On);
}

void TSettingsPages::Set_Id_Now() {
  const bool filling = std::exchange(FFilling, true);
  // The box is set under FFilling so its own change signal does not store. The single Changed call
  // below then stores the record and emits Device_Stored once.
  FNetwork_Page->Cihaz_Id->SetValue(iZaman::DateTimeToSecond(iZaman::Now(), true));
  FFilling = filling;
  Changed();
}

void TSettingsPages::Hide_LCD_Swap() { FNetwork_Page->Check_LCD_Swap->hide(); }

QString TSettingsPages::Device_Name() const { return FNetwork_Page->Cihaz_Adi->text(); }

QString TSettingsPages::Shown_IP() const { return FNetwork_Page->IP_Adr->Text(); }

// The shown value is cut to 16 bits.
uint16_t TSettingsPages::Shown_Port() const { return uint16_t(FNetwork_Page->Dinleme_Portu->Value()); }

}  // namespace belora::app
