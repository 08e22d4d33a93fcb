/*
 * Builds the network settings page as two grids. The visible grid holds DHCP, the device IP, mask,
 * gateway, first DNS and listen port. A hidden area holds the second DNS, name, id, server fields,
 * protocol, MTU, flags and an HTTP group, and these are still filled and read. Show copies a
 * device record into every control, Store writes them back with trimming and length cuts, and
 * Clear empties them; user edits raise Changed. Ticking DHCP disables the address rows and labels
 * gathered in FStatic_IP. The "..." button only raises Script_Requested; the chosen path comes
 * back through Show_Script_Name.
 */
#include "app/netconfig/network_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/netconfig/address_row.h"
#include "app/netconfig/page_tools.h"
#include "platform/codepage.h"
#include "support/izaman.h"

namespace belora::app {

using namespace pages;
using netconfig::TDeviceModelsManagement;

namespace {

// Trims surrounding whitespace, then keeps at most Chars characters as codepage::Left_Chars counts
// them; with 63, "  host  " becomes "host".
std::string Trimmed_Left(const QString& Text, int Chars) {
  return codepage::Left_Chars(Text.trimmed().toStdString(), size_t(Chars));
}

}  // namespace

TNetworkPage::TNetworkPage(QWidget* parent) : QWidget(parent) {
  Check_DHCP = Make<QCheckBox>(this, "Check_DHCP", QStringLiteral(" Otomatik olarak bir IP adresi al"));
  IP_Adr = new TAdresSatiri(QStringLiteral("IP_Adr"), this);
  Mask_Adr = new TAdresSatiri(QStringLiteral("Mask_Adr"), this);
  Gateway_Adr = new TAdresSatiri(QStringLiteral("Gateway_Adr"), this);
  DNS1_Adr = new TAdresSatiri(QStringLiteral("DNS1_Adr"), this);
  Dinleme_Portu = Number(this, "Dinleme_Portu", "port");

  auto* shown = new QGridLayout;
  shown->setHorizontalSpacing(12);
  shown->addWidget(Check_DHCP, 0, 0, 1, 2);
  // The captions contain Turkish letters, which is why each one is read with fromUtf8 below.
  const std::pair<const char*, TAdresSatiri*> rows[] = {{"Cihaz IP Adresi", IP_Adr},
                                                        {"Alt Ağ Maskesi", Mask_Adr},
                                                        {"Varsayılan Ağ Geçidi", Gateway_Adr},
                                                        {"DNS Sunucu Adresi", DNS1_Adr}};
  // Row 0 holds the DHCP box, so captions start at row 1; after the loop, r points one row past
  // the DNS row, where the port goes.
  int r = 1;
  for (auto [caption, row] : rows) {
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    shown->addWidget(label, r, 0);
    shown->addWidget(row, r++, 1);
    // Each caption and address row joins FStatic_IP, so the DHCP box can disable them together.
    FStatic_IP << label << row;
  }
  shown->addWidget(new QLabel(QStringLiteral("Port No"), this), r, 0);
  shown->addWidget(Dinleme_Portu, r, 1, Qt::AlignLeft);
  shown->setColumnStretch(1, 1);

  // What the bell modules do not use; kept so a record goes back as it came.
  Gizli_Alan = Make<QWidget>(this, "Gizli_Alan");
  // Zero margins let the hidden grid line up with the visible one when both sit in the page
  // layout.
  auto* hidden = new QGridLayout(Gizli_Alan);
  hidden->setContentsMargins(0, 0, 0, 0);
  r = 0;
  auto* dns2_label = new QLabel(QStringLiteral("2.DNS Sunucu"), Gizli_Alan);
  DNS2_Adr = new TAdresSatiri(QStringLiteral("DNS2_Adr"), Gizli_Alan);
  // The second DNS row and its label join FStatic_IP even though they sit in the hidden area.
  FStatic_IP << dns2_label << DNS2_Adr;
  hidden->addWidget(dns2_label, r, 0);
  hidden->addWidget(DNS2_Adr, r++, 1);

  Cihaz_Adi = Make<QLineEdit>(Gizli_Alan, "Cihaz_Adi");
  // The 16-character limit is applied only here; Store trims the text but does not cut it further.
  Cihaz_Adi->setMaxLength(16);
  hidden->addWidget(new QLabel(QStringLiteral("Cihaz Adı"), Gizli_Alan), r, 0);
  hidden->addWidget(Cihaz_Adi, r++, 1);

  Cihaz_Id = Number(Gizli_Alan, "Cihaz_Id", "id");
  Cihaz_Zamani = Make<QLabel>(Gizli_Alan, "Cihaz_Zamani", QString());
  // The decoded id time stays hidden until Set_Service_Mode(true).
  Cihaz_Zamani->hide();
  auto* id_row = new QHBoxLayout;
  id_row->setSpacing(8);
  id_row->addWidget(Cihaz_Id);
  id_row->addWidget(Cihaz_Zamani);
  id_row->addStretch();
  hidden->addWidget(new QLabel(QStringLiteral("Cihaz Id"), Gizli_Alan), r, 0);
  hidden->addLayout(id_row, r++, 1);
  // Every id text change, including SetValue from Show or Clear, refreshes the time label.
  connect(Cihaz_Id, &QLineEdit::textChanged, this, &TNetworkPage::Update_Id_Label);

  Sunucu_MAC = Make<QLineEdit>(Gizli_Alan, "Sunucu_MAC");
  // The server MAC is display only: Show fills it and Store never reads it back.
  Sunucu_MAC->setEnabled(false);
  hidden->addWidget(new QLabel(QStringLiteral("Sunucu MAC"), Gizli_Alan), r, 0);
  hidden->addWidget(Sunucu_MAC, r++, 1);

  Label_Sunucu_Portu = new QLabel(QStringLiteral("Sunucu Portu"), Gizli_Alan);
  Sunucu_Portu = Number(Gizli_Alan, "Sunucu_Portu", "server-port");
  hidden->addWidget(Label_Sunucu_Portu, r, 0);
  hidden->addWidget(Sunucu_Portu, r++, 1, Qt::AlignLeft);
  Label_Sunucu_IP = new QLabel(QStringLiteral("Sunucu IP"), Gizli_Alan);
  Sunucu_IP_Adr = new TAdresSatiri(QStringLiteral("Sunucu_IP_Adr"), Gizli_Alan);
  hidden->addWidget(Label_Sunucu_IP, r, 0);
  hidden->addWidget(Sunucu_IP_Adr, r++, 1);

  Combo_Protokol = List(Gizli_Alan, "Combo_Protokol",
                        {QStringLiteral("HTTP Server"), QStringLiteral("HTTP Client"), QStringLiteral("TCP Server"),
                         QStringLiteral("TCP Client"), QStringLiteral("UDP Server"), QStringLiteral("UDP Client")});
  hidden->addWidget(new QLabel(QStringLiteral("Protokol"), Gizli_Alan), r, 0);
  hidden->addWidget(Combo_Protokol, r++, 1, Qt::AlignLeft);

  TCP_MTU = Number(Gizli_Alan, "TCP_MTU", "mtu");
  auto* mtu_row = new QHBoxLayout;
  mtu_row->setSpacing(8);
  mtu_row->addWidget(TCP_MTU);
  mtu_row->addWidget(new QLabel(QStringLiteral("(Maks. 100 ~ 1396 bayt)"), Gizli_Alan), 1);
  hidden->addWidget(new QLabel(QStringLiteral("TCP MTU"), Gizli_Alan), r, 0);
  hidden->addLayout(mtu_row, r++, 1);

  Check_Web_Modu = Make<QCheckBox>(Gizli_Alan, "Check_Web_Modu", QStringLiteral(" Web Modu"));
  Check_LCD_Swap = Make<QCheckBox>(Gizli_Alan, "Check_LCD_Swap", QStringLiteral(" LCD Swap"));
  // Show makes this box visible only for records where Has_LCD_Swap holds.
  Check_LCD_Swap->hide();
  hidden->addWidget(Check_Web_Modu, r++, 0, 1, 2);
  hidden->addWidget(Check_LCD_Swap, r++, 0, 1, 2);

  HTTP_Grubu = Make<QGroupBox>(Gizli_Alan, "HTTP_Grubu", QStringLiteral("HTTP"));
  auto* http = new QGridLayout(HTTP_Grubu);
  Alan_Adi = Make<QLineEdit>(HTTP_Grubu, "Alan_Adi");
  // The limits of 63 and 255 match the cuts that Store applies through Trimmed_Left.
  Alan_Adi->setMaxLength(63);
  Dosya_Yolu = Make<QLineEdit>(HTTP_Grubu, "Dosya_Yolu");
  Dosya_Yolu->setMaxLength(255);
  // Read-only: the path changes only through Show_Script_Name.
  Dosya_Yolu->setReadOnly(true);
  Btn_Dosya_Yolu = Make<QPushButton>(HTTP_Grubu, "Btn_Dosya_Yolu", QStringLiteral("..."));
  // Room for four dots plus 16 px of button frame.
  Btn_Dosya_Yolu->setFixedWidth(Btn_Dosya_Yolu->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
  auto* script_row = new QHBoxLayout;
  script_row->setSpacing(8);
  script_row->addWidget(Dosya_Yolu, 1);
  script_row->addWidget(Btn_Dosya_Yolu);
  Combo_Metod = List(HTTP_Grubu, "Combo_Metod",
                     {QStringLiteral("GET"), QStringLiteral("POST"), QStringLiteral("GET  (URL Kodlamasız)")});
  Timeout = Number(HTTP_Grubu, "Timeout", "http-timeout-s");
  auto* timeout_row = new QHBoxLayout;
  timeout_row->setSpacing(8);
  timeout_row->addWidget(Timeout);
  timeout_row->addWidget(new QLabel(QStringLiteral("sn"), HTTP_Grubu), 1);
  Check_Keep_Alive = Make<QCheckBox>(HTTP_Grubu, "Check_Keep_Alive", QStringLiteral(" Keep-Alive"));
  http->addWidget(new QLabel(QStringLiteral("Alan Adı"), HTTP_Grubu), 0, 0);
  http->addWidget(Alan_Adi, 0, 1);
  http->addWidget(new QLabel(QStringLiteral("Dosya Yolu"), HTTP_Grubu), 1, 0);
  http->addLayout(script_row, 1, 1);
  http->addWidget(new QLabel(QStringLiteral("Metod"), HTTP_Grubu), 2, 0);
  http->addWidget(Combo_Metod, 2, 1, Qt::AlignLeft);
  http->addWidget(new QLabel(QStringLiteral("Timeout"), HTTP_Grubu), 3, 0);
  http->addLayout(timeout_row, 3, 1);
  http->addWidget(Check_Keep_Alive, 4, 0, 1, 2);
  hidden->addWidget(HTTP_Grubu, r++, 0, 1, 2);
  hidden->setColumnStretch(1, 1);
  // Hiding the area leaves its widgets alive, and Show and Store still use them.
  Gizli_Alan->hide();

  // Both parts line up as one form.
  int label_width = 0;
  // Column 0 of both grids gets the widest label whose direct parent is the page or the hidden
  // area, so the fields of the two grids start at the same x; labels inside the HTTP group have
  // the group as parent and are not counted.
  for (QLabel* label : findChildren<QLabel*>())
    if (label->parentWidget() == this || label->parentWidget() == Gizli_Alan)
      label_width = std::max(label_width, label->sizeHint().width());
  shown->setColumnMinimumWidth(0, label_width);
  hidden->setColumnMinimumWidth(0, label_width);
  hidden->setHorizontalSpacing(shown->horizontalSpacing());

  auto* page = new QVBoxLayout(this);
  page->addLayout(shown);
  page->addWidget(Gizli_Alan);
  page->addStretch();

  // toggled also fires when the code calls setChecked, so the row enabling follows Show and Clear
  // as well as the user.
  connect(Check_DHCP, &QCheckBox::toggled, this, &TNetworkPage::Static_IP_Enabling);
  connect(Btn_Dosya_Yolu, &QPushButton::clicked, this, &TNetworkPage::Script_Requested);
  // Check_DHCP is connected twice: toggled above for enabling, and clicked here for Changed.
  for (auto* check : {Check_DHCP, Check_Web_Modu, Check_LCD_Swap, Check_Keep_Alive})
    connect(check, &QCheckBox::clicked, this, &TNetworkPage::Changed);
  for (auto* row : {IP_Adr, Mask_Adr, Gateway_Adr, DNS1_Adr, DNS2_Adr, Sunucu_IP_Adr})
    connect(row, &TAdresSatiri::Changed, this, &TNetworkPage::Changed);
  // The members have mixed types (number boxes and plain line edits), so the braced list needs an
  // explicit element type to deduce.
  for (QLineEdit* edit : std::initializer_list<QLineEdit*>{Dinleme_Portu, Cihaz_Adi, Cihaz_Id, Sunucu_MAC, Sunucu_Portu,
                                                           TCP_MTU, Alan_Adi, Dosya_Yolu, Timeout})
    connect(edit, &QLineEdit::textChanged, this, &TNetworkPage::Changed);
  for (auto* combo : {Combo_Protokol, Combo_Metod})
    connect(combo, &QComboBox::currentIndexChanged, this, &TNetworkPage::Changed);
  // The id starts read-only; Set_Id_Editable(true) opens it.
  Set_Id_Editable(false);
}

void TNetworkPage::Static_IP_Enabling() {
  // With DHCP on, every widget in FStatic_IP is disabled; with it off, they are all enabled.
  for (QWidget* w : FStatic_IP) w->setEnabled(!Check_DHCP->isChecked());
}

void TNetworkPage::Set_Id_Editable(bool Editable) { Cihaz_Id->setReadOnly(!Editable); }

void TNetworkPage::Set_Service_Mode(bool On) { Cihaz_Zamani->setVisible(On); }

void TNetworkPage::Update_Id_Label() {
  // An empty id clears the label instead of decoding 0.
  if (Cihaz_Id->text().isEmpty()) {
    Cihaz_Zamani->clear();
    return;
  }
  // The id value is read as seconds and turned into a date and time through iZaman.
  const TDateTime t = iZaman::SecondToDateTime(Cihaz_Id->Value(), true);
  Cihaz_Zamani->setText(
      QString::fromStdString(iZaman::Normal_Tarih_Kalibi(t) + "  " + iZaman::Normal_Saat_Kalibi(t, false)));
}

void TNetworkPage::Show_Script_Name(const QString& Text) {
  Dosya_Yolu->setText(Text);
  Dosya_Yolu->setToolTip(Text);
}

void TNetworkPage::Show(const netconfig::TDeviceInfo& D) {
  // The protocol combo is always set to index 2, "TCP Server", and Store never reads it, so the
  // combo does not change the record. fifo selects where the LCD swap box gets its value.
  const bool fifo = D.Protocol_Type == netconfig::cptFIFOPack;
  Check_DHCP->setChecked(D.DHCP_Enable);
  IP_Adr->Set_Bytes(D.Device_IP);
  Mask_Adr->Set_Bytes(D.Subnet_Mask);
  Gateway_Adr->Set_Bytes(D.Gateway_IP);
  DNS1_Adr->Set_Bytes(D.DNS_IP[0]);
  DNS2_Adr->Set_Bytes(D.DNS_IP[1]);
  Dinleme_Portu->SetValue(D.Listen_Port);
  Cihaz_Adi->setText(QString::fromStdString(D.Cihaz_Adi));
  Cihaz_Id->SetValue(D.Device_Id);
  Sunucu_MAC->setText(QString::fromStdString(netconfig::MAC_Text(D.Sunucu_MAC)));
  Sunucu_Portu->SetValue(D.Sunucu_Portu);
  Sunucu_IP_Adr->Set_Bytes(D.Sunucu_IP);

  // Shown as it will be stored: a TCP server without web requests.
  Combo_Protokol->setCurrentIndex(2);
  // The MTU shown comes from Stored_MTU, but Store writes back the box value as it stands.
  TCP_MTU->SetValue(netconfig::Stored_MTU(D));
  // Web mode is always shown unticked and is never stored.
  Check_Web_Modu->setChecked(false);
  Check_LCD_Swap->setVisible(netconfig::Has_LCD_Swap(D));
  // On FIFO-pack records the box mirrors GLCD_CS_Swap; on the others it is ticked when the method
  // is mPost.
  Check_LCD_Swap->setChecked(fifo ? D.Device_Options.GLCD_CS_Swap : D.Method == netconfig::mPost);
  // Cut to 63 characters to match the edit's limit.
  Alan_Adi->setText(QString::fromStdString(D.Host_Name).left(63));
  Show_Script_Name(QString::fromStdString(D.Script_Name));
  // The method combo is filled under the "method" key; Store reads it back under the same key.
  Show_Choice(Combo_Metod, "method", D);
  Timeout->SetValue(D.TimeOut);
  Check_Keep_Alive->setChecked(D.Keep_Alive);
  // Called directly because setChecked raises toggled only when the state actually changes.
  Static_IP_Enabling();
}

void TNetworkPage::Store(netconfig::TDeviceInfo& D) {
  const bool fifo = D.Protocol_Type == netconfig::cptFIFOPack;
  D.DHCP_Enable = Check_DHCP->isChecked();
  D.Device_IP = IP_Adr->Bytes();
  D.Subnet_Mask = Mask_Adr->Bytes();
  D.Gateway_IP = Gateway_Adr->Bytes();
  D.DNS_IP[0] = DNS1_Adr->Bytes();
  D.DNS_IP[1] = DNS2_Adr->Bytes();
  D.Listen_Port = uint16_t(Dinleme_Portu->Value());
  D.Cihaz_Adi = Cihaz_Adi->text().trimmed().toStdString();
  D.Device_Id = uint32_t(Cihaz_Id->Value());
  D.Sunucu_Portu = uint16_t(Sunucu_Portu->Value());
  D.Sunucu_IP = Sunucu_IP_Adr->Bytes();
  D.TCP_MTU = uint32_t(TCP_MTU->Value());

  // The box stands for the GLCD chip-select swap on packed modules; older access and
  // panel firmware read it from the HTTP method instead.
  if (fifo) {
    // Packed modules keep the swap in the device options.
    D.Device_Options.GLCD_CS_Swap = Check_LCD_Swap->isChecked();
  } else if (netconfig::LCD_Swap_In_Method(D)) {
    // This must run before Store_Choice below, which reads the combo: ticked becomes mPost and
    // unticked becomes mGet, and those enum values are used directly as combo indexes.
    Combo_Metod->setCurrentIndex(Check_LCD_Swap->isChecked() ? netconfig::mPost : netconfig::mGet);
  }

  // A host name of spaces only is stored as an empty string.
  D.Host_Name = Trimmed_Left(Alan_Adi->text(), 63);
  D.Script_Name = Trimmed_Left(Dosya_Yolu->text(), 255);
  Store_Choice(Combo_Metod, "method", D);
  D.TimeOut = uint32_t(Timeout->Value());
  D.Keep_Alive = Check_Keep_Alive->isChecked();
}

void TNetworkPage::Clear() {
  // An empty array zeroes all four boxes of each row through Set_Bytes' padding.
  for (auto* row : {IP_Adr, Mask_Adr, Gateway_Adr, DNS1_Adr, DNS2_Adr, Sunucu_IP_Adr}) row->Set_Bytes({});
  Check_DHCP->setChecked(false);
  Dinleme_Portu->SetValue(0);
  Sunucu_Portu->SetValue(0);
  Combo_Protokol->setCurrentIndex(2);
  Alan_Adi->clear();
  Show_Script_Name(QString());
  Timeout->SetValue(0);
  Cihaz_Id->SetValue(0);
  Cihaz_Zamani->clear();
  Cihaz_Adi->clear();
  // A zero MAC in the same dashed form that MAC_Text produces.
  Sunucu_MAC->setText(QStringLiteral("00-00-00-00-00-00"));
  Combo_Metod->setCurrentIndex(0);
  // Re-enables the static rows even when DHCP was already unticked, since no toggled signal fires
  // in that case.
  Static_IP_Enabling();
}

}  // namespace belora::app
