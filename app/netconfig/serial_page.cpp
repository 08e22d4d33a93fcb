/*
 * Shows and edits the serial-port part of a device record: baud rate, parity, data bits, stop
 * bits, break signal and flow control. Show copies the record into the controls and Store copies
 * them back. Clear resets only the port controls and leaves the flow-control ones untouched.
 * Flow_Rule derives the DSR caption and the CTS check from the DTR and RTS choices and runs in
 * both Show and Store. The DCD and CTS boxes are hidden but are still loaded and stored.
 */
#include "app/netconfig/serial_page.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "app/netconfig/page_tools.h"

namespace belora::app {

using namespace pages;

namespace {

// An index the list does not have shows nothing selected.
void Select(QComboBox* Combo, int Index) { Combo->setCurrentIndex(Index >= 0 && Index < Combo->count() ? Index : -1); }

// The list's entry when it has the rate, else the rate as typed text.
void Show_Baudrate(QComboBox* Combo, const QString& Text) {
  // Matches exact text only. "14400" is not in the list, so nothing is selected and the edit field
  // shows "14400".
  const int at = Combo->findText(Text);
  Combo->setCurrentIndex(at);
  if (at < 0) Combo->setEditText(Text);
}

}  // namespace

TSerialPage::TSerialPage(QWidget* parent) : QWidget(parent) {
  Combo_Baudrate = List(this, "Combo_Baudrate",
                        {QStringLiteral("300"), QStringLiteral("600"), QStringLiteral("1200"), QStringLiteral("2400"),
                         QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"),
                         QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200"),
                         QStringLiteral("230400")});
  // Modules may run at rates the list does not offer.
  Combo_Baudrate->setEditable(true);
  // A typed rate is not added to the list, so the list keeps its fixed entries.
  Combo_Baudrate->setInsertPolicy(QComboBox::NoInsert);
  Combo_Parity = List(this, "Combo_Parity", {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even")});
  Combo_Data_Bits = List(this, "Combo_Data_Bits",
                         {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
  Combo_Stop_Bits = List(this, "Combo_Stop_Bits", {QStringLiteral("1"), QStringLiteral("2")});
  Check_Break = Make<QCheckBox>(this, "Check_Break", QStringLiteral(" Break Sinyali"));

  auto* port = new QFormLayout;
  port->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  port->addRow(QStringLiteral("Baudrate"), Combo_Baudrate);
  port->addRow(QStringLiteral("Parity"), Combo_Parity);
  port->addRow(QStringLiteral("Data Bits"), Combo_Data_Bits);
  port->addRow(QStringLiteral("Stop Bits"), Combo_Stop_Bits);
  port->addRow(Check_Break);

  Akis_Kontrolu = Make<QGroupBox>(this, "Akis_Kontrolu", QStringLiteral("Seri Akış Kontrolü"));
  Combo_RTS = List(Akis_Kontrolu, "Combo_RTS",
                   {QStringLiteral("Devre Dışı"), QStringLiteral("Etkin"), QStringLiteral("El Sıkışma")});
  Combo_DTR = List(Akis_Kontrolu, "Combo_DTR",
                   {QStringLiteral("Data Bildirim Modu"), QStringLiteral("Etkin"), QStringLiteral("El Sıkışma")});
  Check_DSR = Make<QCheckBox>(Akis_Kontrolu, "Check_DSR", QStringLiteral(" Bağlantı Kontrol"));
  Check_DCD = Make<QCheckBox>(Akis_Kontrolu, "Check_DCD", QStringLiteral(" DCD Duyarlı"));
  Check_CTS = Make<QCheckBox>(Akis_Kontrolu, "Check_CTS", QStringLiteral(" CTS Enable"));
  // Still loaded and stored. CTS follows the RTS choice through Flow_Rule rather than the user.
  Check_DCD->hide();
  Check_CTS->hide();
  auto* flow = new QFormLayout(Akis_Kontrolu);
  flow->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  flow->addRow(QStringLiteral("RTS"), Combo_RTS);
  flow->addRow(QStringLiteral("DTR"), Combo_DTR);
  flow->addRow(Check_DSR);
  flow->addRow(Check_DCD);
  flow->addRow(Check_CTS);

  auto* page = new QVBoxLayout(this);
  page->addLayout(port);
  page->addWidget(Akis_Kontrolu);
  page->addStretch();

  // currentIndexChanged also fires when Show sets an index, so filling the page emits Changed for
  // these lists.
  for (auto* combo : {Combo_Parity, Combo_Data_Bits, Combo_Stop_Bits, Combo_RTS, Combo_DTR})
    connect(combo, &QComboBox::currentIndexChanged, this, &TSerialPage::Changed);
  // Uses text rather than index so that typing a rate not in the list also counts as a change.
  connect(Combo_Baudrate, &QComboBox::currentTextChanged, this, &TSerialPage::Changed);
  // clicked fires only for user clicks, so setChecked calls in Show and Flow_Rule do not emit
  // Changed.
  for (auto* check : {Check_Break, Check_DSR, Check_DCD, Check_CTS})
    connect(check, &QCheckBox::clicked, this, &TSerialPage::Changed);
}

// Compares list positions directly with the enum values, so the list order must match those
// values. CTS ends up checked exactly when RTS is set to handshake.
void TSerialPage::Flow_Rule() {
  Check_DSR->setText(Combo_DTR->currentIndex() != netconfig::dcDTRDisable ? QStringLiteral(" DSR Duyarlı")
                                                                           : QStringLiteral(" Bağlantı Kontrol"));
  Check_CTS->setChecked(Combo_RTS->currentIndex() == netconfig::rcRTSHandShake);
}

void TSerialPage::Show(const netconfig::TDeviceInfo& D) {
  Show_Baudrate(Combo_Baudrate, QString::fromStdString(netconfig::Setting("baud").Text(D)));
  Show_Choice(Combo_Parity, "parity", D);
  // The list starts at 5, so 8 bits is index 3. A value of 9 gives index 4, which the list lacks,
  // so nothing is shown.
  Select(Combo_Data_Bits, D.UART.Data_Bits - 5);
  Show_Choice(Combo_Stop_Bits, "stop-bits", D);
  Check_Break->setChecked(D.UART.Break_Signal);
  // Only hides the group; its controls are filled and stored either way.
  Akis_Kontrolu->setVisible(netconfig::Has_Flow_Control(D));
  Show_Choice(Combo_RTS, "rts", D);
  Show_Choice(Combo_DTR, "dtr", D);
  Check_DSR->setChecked(D.Flow_Control.DSR_Enable);
  Check_DCD->setChecked(D.Flow_Control.DCD_Enable);
  Check_CTS->setChecked(D.Flow_Control.CTS_Enable);
  // Runs last so that the CTS check follows the RTS choice, overriding the record's own CTS value.
  Flow_Rule();
}

void TSerialPage::Store(netconfig::TDeviceInfo& D) {
  // Runs first so that the stored CTS matches the current RTS choice even without a Show.
  Flow_Rule();
  bool ok = false;
  const QString typed = Combo_Baudrate->currentText().trimmed();
  const int baud = typed.toInt(&ok);
  // A rate shown as invalid and left alone goes back as it came.
  if (ok || typed != QString::fromStdString(netconfig::Setting("baud").Text(D))) D.UART.Baudrate = ok ? baud : 0;
  Store_Choice(Combo_Parity, "parity", D);
  // With no entry selected, the record keeps its data bits.
  if (Combo_Data_Bits->currentIndex() >= 0) D.UART.Data_Bits = uint8_t(Combo_Data_Bits->currentIndex() + 5);
  Store_Choice(Combo_Stop_Bits, "stop-bits", D);
  D.UART.Break_Signal = Check_Break->isChecked();
  Store_Choice(Combo_RTS, "rts", D);
  Store_Choice(Combo_DTR, "dtr", D);
  D.Flow_Control.DSR_Enable = Check_DSR->isChecked();
  D.Flow_Control.DCD_Enable = Check_DCD->isChecked();
  D.Flow_Control.CTS_Enable = Check_CTS->isChecked();
}

// Sets 230400 baud, no parity, 8 data bits (index 3), one stop bit and no break signal.
void TSerialPage::Clear() {
  Show_Baudrate(Combo_Baudrate, QStringLiteral("230400"));
  Combo_Parity->setCurrentIndex(0);
  Combo_Data_Bits->setCurrentIndex(3);
  Combo_Stop_Bits->setCurrentIndex(0);
  Check_Break->setChecked(false);
}

}  // namespace belora::app
