/*
 * Builds the controller dialog, fills it from dotted IP text and reads it back. On "Tamam" it asks
 * the controller on the GUI thread through Cihazi_Kontrol_Et while the fields are disabled and an
 * indicator runs. FBekliyor marks that wait. "İptal" or Esc during the wait sets FIptal, which the
 * check polls through its callback, and the library's Dur flag; the dialog is rejected once the
 * check returns. Otherwise a successful check accepts the dialog, and a failed one shows its
 * message and leaves the dialog open for correction.
 */
#include "app/device_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/busy_frame.h"
#include "app/core/device_steps.h"
#include "app/common/messages.h"
#include "devicelib/device_lib.h"
#include "support/istr.h"
#include "support/izaman.h"
#include "widgets/busy_indicator.h"
#include "widgets/number_box.h"

namespace belora::app {

TFormCihazBilgisi::TFormCihazBilgisi(TADeviceLib& Lib, QWidget* parent) : QDialog(parent), FLib(Lib) {
  setWindowTitle(QStringLiteral("Cihaz Bilgisi"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

  auto* ip = new QHBoxLayout;
  ip->setSpacing(2);
  widgets::TIpKutusu** kutular[4] = {&IP_Adr_1, &IP_Adr_2, &IP_Adr_3, &IP_Adr_4};
  for (int i = 0; i < 4; ++i) {
    auto* k = new widgets::TIpKutusu(this);
    // Each octet box is four digit widths wide plus 12 pixels of padding.
    k->setFixedWidth(k->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    k->setAlignment(Qt::AlignCenter);
    *kutular[i] = k;
    if (i > 0) ip->addWidget(new QLabel(QStringLiteral("."), this));
    ip->addWidget(k);
  }
  ip->addStretch();

  Edit_Port = new widgets::TSayiKutusu(this);
  // The port box accepts 0 to 65535 in at most five characters, which also keeps the later
  // uint32_t cast in range.
  Edit_Port->Set_Sinirlar(0, 65535);
  Edit_Port->setMaxLength(5);
  Edit_Port->setFixedWidth(Edit_Port->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
  Edit_Cihaz_Adi = new QLineEdit(this);
  Edit_Cihaz_Adi->setMaxLength(30);
  Edit_Cihaz_Adi->setMinimumWidth(Edit_Cihaz_Adi->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 16);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("IP Adresi:"), this), 0, 0);
  grid->addLayout(ip, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Port:"), this), 1, 0);
  grid->addWidget(Edit_Port, 1, 1, Qt::AlignLeft);
  grid->addWidget(new QLabel(QStringLiteral("Cihaz Adı:"), this), 2, 0);
  grid->addWidget(Edit_Cihaz_Adi, 2, 1);

  Animasyon = new widgets::TAnimasyon(this);
  Animasyon->hide();
  Btn_Tamam = new QPushButton(QStringLiteral("Tamam"), this);
  Btn_Iptal = new QPushButton(QStringLiteral("İptal"), this);
  Btn_Tamam->setDefault(true);
  Btn_Iptal->setAutoDefault(false);  // Enter confirms wherever the focus is
  connect(Btn_Tamam, &QPushButton::clicked, this, &TFormCihazBilgisi::Tamam);
  connect(Btn_Iptal, &QPushButton::clicked, this, &TFormCihazBilgisi::Iptal);
  auto* alt = new QHBoxLayout;
  alt->addWidget(Animasyon);
  alt->addStretch();
  alt->addWidget(Btn_Tamam);
  alt->addWidget(Btn_Iptal);

  auto* l = new QVBoxLayout(this);
  l->addLayout(grid);
  l->addSpacing(6);
  l->addLayout(alt);
  // With SetFixedSize the dialog always takes its layout's size hint and cannot be resized.
  l->setSizeConstraint(QLayout::SetFixedSize);
  // The indicator's place is kept while it is hidden, so the dialog does not jump.
  QSizePolicy sp = Animasyon->sizePolicy();
  sp.setRetainSizeWhenHidden(true);
  Animasyon->setSizePolicy(sp);

  setTabOrder(IP_Adr_1, IP_Adr_2);
  setTabOrder(IP_Adr_2, IP_Adr_3);
  setTabOrder(IP_Adr_3, IP_Adr_4);
  setTabOrder(IP_Adr_4, Edit_Port);
  setTabOrder(Edit_Port, Edit_Cihaz_Adi);
  setTabOrder(Edit_Cihaz_Adi, Btn_Tamam);
  setTabOrder(Btn_Tamam, Btn_Iptal);
  Init();
}

void TFormCihazBilgisi::Init() {
  for (auto* k : {IP_Adr_1, IP_Adr_2, IP_Adr_3, IP_Adr_4}) k->SetValue(0);
  Edit_Port->SetValue(5000);
  Edit_Cihaz_Adi->clear();
}

void TFormCihazBilgisi::IP_Ver(const std::string& Str_IP) {
  int a = 0, b = 0, c = 0, d = 0;
  app::IP_Ver(Str_IP, a, b, c, d);
  IP_Adr_1->SetValue(a);
  IP_Adr_2->SetValue(b);
  IP_Adr_3->SetValue(c);
  IP_Adr_4->SetValue(d);
}

std::string TFormCihazBilgisi::IP_Al() const {
  return app::IP_Al(int(IP_Adr_1->Value()), int(IP_Adr_2->Value()), int(IP_Adr_3->Value()), int(IP_Adr_4->Value()));
}

void TFormCihazBilgisi::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  IP_Adr_1->setFocus(Qt::OtherFocusReason);
}

void TFormCihazBilgisi::Tamam() {
  // A second "Tamam" that arrives through the pumped waits while the controller is being asked is
  // ignored.
  if (FBekliyor) return;
  Animasyon->show();
  Animasyon->Baslat();
  // Everything but "İptal" waits with the controller.
  QList<QWidget*> kapali{IP_Adr_1, IP_Adr_2, IP_Adr_3, IP_Adr_4, Edit_Port, Edit_Cihaz_Adi, Btn_Tamam};
  bool tamam = false;
  FBekliyor = true;
  FIptal = false;
  // Starts as ckIptal, so a cancel during the 100 ms pause skips the check and leaves this value.
  TCihazKontrolSonucu sonuc = ckIptal;
  {
    TMesgulCerceve cerceve(nullptr);
    for (QWidget* w : kapali) w->setEnabled(false);
    // The pause lets the disabled look paint and lets an early "İptal" arrive before the
    // controller is asked.
    iZaman::Wait(100);
    Source = IP_Al();
    Port = uint32_t(Edit_Port->Value());
    Cihaz_Adi = iStr::Trim(Edit_Cihaz_Adi->text().toStdString());
    if (!FIptal) sonuc = Cihazi_Kontrol_Et(FLib, Source, Port, Cihaz_Adi, [this] { return FIptal; });
    tamam = sonuc == ckTamam;
    // The fields are enabled again whatever the check returned.
    for (QWidget* w : kapali) w->setEnabled(true);
  }
  FBekliyor = false;
  Animasyon->Durdur();
  Animasyon->hide();
  // A cancel outranks the result: even a successful check ends in rejection. QDialog::reject is
  // called directly because this class's reject() routes to Iptal.
  if (FIptal) {
    QDialog::reject();
    return;
  }
  if (tamam) {
    accept();
    return;
  }
  Uyari(this, QString::fromUtf8(Mesaj(sonuc)));
  // The address is what the operator corrects next.
  IP_Adr_1->setFocus(Qt::OtherFocusReason);
}

void TFormCihazBilgisi::Iptal() {
  // When idle, it cancels at once. While waiting, it only sets flags; Tamam rejects the dialog
  // after the check returns.
  if (!FBekliyor) {
    QDialog::reject();
    return;
  }
  FIptal = true;
  FLib.Haberlesme().Dur = true;
}

// Every reject, Esc included, goes through Iptal, so none can close the dialog in the middle of
// the check.
void TFormCihazBilgisi::reject() { Iptal(); }

}  // namespace belora::app
