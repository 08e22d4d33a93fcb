#include "app/timeout_window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "devicelib/device_lib.h"
#include "support/izaman.h"
#include "widgets/number_box.h"

namespace belora::app {

TFormTimeout::TFormTimeout(TMainClass& Main_Class, QWidget* parent) : QDialog(parent), FMain_Class(Main_Class) {
  // The caption is spelled so on purpose: it is the window's established title.
  setWindowTitle(QStringLiteral("Zamanı Aşımı Süresi"));
  Edit_Timeout = new widgets::TSayiKutusu(this);
  Edit_Timeout->Set_Sinirlar(TMainClass::kMin_Timeout, TMainClass::kMax_Timeout);
  Edit_Timeout->setMaxLength(5);
  Edit_Timeout->SetValue(TMainClass::kMin_Timeout);

  auto* buttons = new QDialogButtonBox(this);
  Btn_Tamam = buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
  Btn_Iptal = buttons->addButton(QStringLiteral("İptal"), QDialogButtonBox::RejectRole);
  Btn_Tamam->setDefault(true);
  connect(Btn_Tamam, &QPushButton::clicked, this, [this] {
    FMain_Class.Timeout_Value = uint32_t(Edit_Timeout->Value());
    accept();
  });
  connect(Btn_Iptal, &QPushButton::clicked, this, &QDialog::reject);

  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Zaman Aşımı Süresi"), this));
  l->addWidget(Edit_Timeout);
  l->addWidget(buttons);
  l->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormTimeout::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Edit_Timeout->SetValue(FMain_Class.Timeout_Value);
  Edit_Timeout->selectAll();
}

bool Zaman_Asimi_Ayarla(QWidget* Ana_Pencere, TFormTimeout& Form, TMainClass& Main_Class) {
  if (Ana_Pencere) Ana_Pencere->setEnabled(false);
  QCoreApplication::processEvents();
  const bool onay = Form.exec() == QDialog::Accepted;
  if (onay) {
    TADeviceLib::SetTimeOut(int(Main_Class.Timeout_Value));
    Main_Class.SaveSettings();
  }
  iZaman::Wait(100);
  if (Ana_Pencere) Ana_Pencere->setEnabled(true);
  return onay;
}

}  // namespace belora::app
