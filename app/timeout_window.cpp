/*
 * Dialog that edits TMainClass::Timeout_Value. showEvent loads the current value each time the
 * dialog opens, and Tamam writes the value back only when it lies in kMin_Timeout..kMax_Timeout.
 * Zaman_Asimi_Ayarla runs the dialog modally with the main window disabled; on acceptance it
 * passes the value to the device library and saves the settings.
 */
#include "app/timeout_window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/messages.h"
#include "devicelib/device_lib.h"
#include "support/izaman.h"
#include "widgets/number_box.h"

namespace belora::app {

TFormTimeout::TFormTimeout(TMainClass& Main_Class, QWidget* parent) : QDialog(parent), FMain_Class(Main_Class) {
  // The caption is spelled so on purpose: it is the window's established title.
  setWindowTitle(QStringLiteral("Zamanı Aşımı Süresi"));
  Edit_Timeout = new widgets::TSayiKutusu(this);
  // Any five digits stay as typed, so a value out of range is refused with a word, not bent.
  Edit_Timeout->Set_Sinirlar(0, 99999);
  Edit_Timeout->setMaxLength(5);
  // This is only the value before the first show; showEvent replaces it with the stored one.
  Edit_Timeout->SetValue(TMainClass::kMin_Timeout);

  auto* buttons = new QDialogButtonBox(this);
  Btn_Tamam = buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
  Btn_Iptal = buttons->addButton(QStringLiteral("İptal"), QDialogButtonBox::RejectRole);
  Btn_Tamam->setDefault(true);
  connect(Btn_Tamam, &QPushButton::clicked, this, [this] {
    bool sayi = false;
    // The text is parsed directly, so empty or non-numeric input leaves sayi false and shows the
    // same range warning as a number out of range.
    const qlonglong deger = Edit_Timeout->text().toLongLong(&sayi);
    if (!sayi || deger < TMainClass::kMin_Timeout || deger > TMainClass::kMax_Timeout) {
      Uyari(this, Aralik_Uyarisi());
      Edit_Timeout->setFocus();
      Edit_Timeout->selectAll();
      return;
    }
    // Timeout_Value is written only on acceptance; cancelling leaves it unchanged.
    FMain_Class.Timeout_Value = uint32_t(deger);
    accept();
  });
  connect(Btn_Iptal, &QPushButton::clicked, this, &QDialog::reject);

  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Zaman Aşımı Süresi (%1 – %2 ms)")
                              .arg(TMainClass::kMin_Timeout)
                              .arg(TMainClass::kMax_Timeout),
                          this));
  l->addWidget(Edit_Timeout);
  l->addWidget(buttons);
  l->setSizeConstraint(QLayout::SetFixedSize);
}

QString TFormTimeout::Aralik_Uyarisi() {
  return QStringLiteral("Zaman aşımı süresi %1 ile %2 ms arasında olmalıdır.")
      .arg(TMainClass::kMin_Timeout)
      .arg(TMainClass::kMax_Timeout);
}

void TFormTimeout::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Reloading on every show discards whatever a cancelled edit left in the box.
  Edit_Timeout->SetValue(FMain_Class.Timeout_Value);
  Edit_Timeout->selectAll();
}

bool Zaman_Asimi_Ayarla(QWidget* Ana_Pencere, TFormTimeout& Form, TMainClass& Main_Class) {
  if (Ana_Pencere) Ana_Pencere->setEnabled(false);
  // Processes pending events so the disabled main window is repainted before the modal loop
  // starts.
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
