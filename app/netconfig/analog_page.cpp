/*
 * Builds the analog sensor page: a checkbox that turns the feature on, plus a group holding a
 * send-line choice, a send interval in milliseconds and a fixed description of the packet format.
 * Show copies a device record into the controls, Store writes them back, Clear resets them, and
 * Enabling enables or disables the group to match the record. The record keeps its send lines as a
 * bit set, and the Ethernet and UART bits map onto the three combo entries. User edits raise
 * Changed.
 */
#include "app/netconfig/analog_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "app/netconfig/page_tools.h"

namespace belora::app {

using namespace pages;
using namespace netconfig;

namespace {

// Each send line is one bit of the set, shifted by its enum position, so both masks can be
// combined with |.
constexpr TNetADCSendLineSet kEthernet = 1u << adcSLEthernet;
constexpr TNetADCSendLineSet kUART = 1u << adcSLUART;

// Combo indexes, in the same order as the three entries added in the constructor; the two must
// stay in step.
enum { kAll, kEthernetOnly, kUARTOnly };

}  // namespace

TAnalogPage::TAnalogPage(QWidget* parent) : QWidget(parent) {
  Check_Analog = Make<QCheckBox>(this, "Check_Analog", QStringLiteral(" Analog Sensör Kullanımı"));
  Analog_Grubu = Make<QGroupBox>(this, "Analog_Grubu", QString());
  Combo_Gonderim_Hatti = List(Analog_Grubu, "Combo_Gonderim_Hatti",
                              {QStringLiteral("Tümü"), QStringLiteral("Ethernet"), QStringLiteral("Seri Kanal")});
  Veri_Araligi = Number(Analog_Grubu, "Veri_Araligi", "adc-interval-ms");
  Analog_Aciklama = Make<QLabel>(Analog_Grubu, "Analog_Aciklama",
                                 QStringLiteral("Açıklama:\n"
                                                "Paket Formatı:\n"
                                                "          <DeviceId>Cihaz Id</DeviceId>\n"
                                                "          <Value>Voltaj Değeri</Value>\n"
                                                "\n"
                                                "Örnek:\n"
                                                "          <DeviceId>1234</DeviceId>\n"
                                                "          <Value>0.7387</Value>"));
  // Plain text keeps the angle-bracket tags visible, so they are never read as rich-text markup.
  Analog_Aciklama->setTextFormat(Qt::PlainText);
  auto* grid = new QGridLayout(Analog_Grubu);
  grid->addWidget(new QLabel(QStringLiteral("Gönderim Hattı"), Analog_Grubu), 0, 0);
  grid->addWidget(Combo_Gonderim_Hatti, 0, 1, Qt::AlignLeft);
  grid->addWidget(new QLabel(QStringLiteral("Veri Gönderim Aralığı"), Analog_Grubu), 1, 0);
  grid->addWidget(Veri_Araligi, 1, 1, Qt::AlignLeft);
  grid->addWidget(new QLabel(QStringLiteral("(milisaniye)"), Analog_Grubu), 1, 2);
  grid->addWidget(Analog_Aciklama, 2, 0, 1, 3);
  grid->setColumnStretch(2, 1);

  auto* page = new QVBoxLayout(this);
  page->addWidget(Check_Analog);
  page->addWidget(Analog_Grubu);
  page->addStretch();

  // clicked fires only on a user click, so setChecked in Show and Clear does not raise Changed;
  // the combo and text signals below also fire when the code sets them.
  connect(Check_Analog, &QCheckBox::clicked, this, &TAnalogPage::Changed);
  connect(Combo_Gonderim_Hatti, &QComboBox::currentIndexChanged, this, &TAnalogPage::Changed);
  connect(Veri_Araligi, &QLineEdit::textChanged, this, &TAnalogPage::Changed);
}

void TAnalogPage::Show(const TDeviceInfo& D) {
  const bool adc = Has_Analog(D);
  Check_Analog->setChecked(adc);
  Analog_Aciklama->setEnabled(adc);
  // A record without analog use resets the combo to Tümü; with analog on but neither bit set, the
  // combo keeps its previous index.
  if (!adc) {
    Combo_Gonderim_Hatti->setCurrentIndex(kAll);
  } else {
    const bool ethernet = D.ADC.Gonderme_Hatti & kEthernet, uart = D.ADC.Gonderme_Hatti & kUART;
    // Both bits set shows Tümü, which Store turns back into both bits.
    if (ethernet && uart)
      Combo_Gonderim_Hatti->setCurrentIndex(kAll);
    else if (ethernet)
      Combo_Gonderim_Hatti->setCurrentIndex(kEthernetOnly);
    else if (uart)
      Combo_Gonderim_Hatti->setCurrentIndex(kUARTOnly);
  }
  Veri_Araligi->SetValue(D.ADC.Veri_Gonderme_Araligi);
  Enabling(D);
}

void TAnalogPage::Enabling(const TDeviceInfo& D) {
  const bool adc = Has_Analog(D);
  for (QWidget* w : {static_cast<QWidget*>(Analog_Grubu), static_cast<QWidget*>(Combo_Gonderim_Hatti),
                     static_cast<QWidget*>(Veri_Araligi), static_cast<QWidget*>(Analog_Aciklama)})
    w->setEnabled(adc);
}

void TAnalogPage::Store(TDeviceInfo& D) {
  TNetADCSendLineSet lines = 0;
  // An unchecked box stores an empty set whatever the combo shows; with the box checked, Ethernet
  // alone stores only kEthernet.
  if (Check_Analog->isChecked()) {
    switch (Combo_Gonderim_Hatti->currentIndex()) {
      case kEthernetOnly: lines = kEthernet; break;
      case kUARTOnly: lines = kUART; break;
      // Covers Tümü and also an index of -1 (no entry chosen), both of which store the two lines
      // together.
      default: lines = kEthernet | kUART;
    }
  }
  D.ADC.Gonderme_Hatti = lines;
  // The interval is written even when analog use is off.
  D.ADC.Veri_Gonderme_Araligi = uint32_t(Veri_Araligi->Value());
}

// Enabling is not called here, so the group stays enabled or disabled as the last Show left it.
void TAnalogPage::Clear() {
  Check_Analog->setChecked(false);
  Combo_Gonderim_Hatti->setCurrentIndex(kAll);
  Veri_Araligi->SetValue(0);
}

}  // namespace belora::app
