/*
 * Builds the password window: a masked line of at most 8 characters, limited to codes 33..127, and
 * OK and Cancel buttons. Typed keys are checked in eventFilter with Kabul, while pasted text goes
 * through the validator with the same range. The box is cleared each time the window is shown, so
 * no earlier password is offered again.
 */
#include "app/common/device_password_window.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace belora::app {

TFormDevicePassword::TFormDevicePassword(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Şifre Girişi"));
  Edit_Device_Password = new QLineEdit(this);
  // The device password is at most 8 characters; longer input is cut off by the line edit itself.
  Edit_Device_Password->setMaxLength(8);
  Edit_Device_Password->setEchoMode(QLineEdit::Password);
  Edit_Device_Password->installEventFilter(this);
  // Pasted text obeys the same rule as typed text.
  Edit_Device_Password->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x21-\\x7F]*")), this));

  auto* buttons = new QDialogButtonBox(this);
  Btn_Tamam = buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
  Btn_Iptal = buttons->addButton(QStringLiteral("İptal"), QDialogButtonBox::RejectRole);
  Btn_Tamam->setDefault(true);
  connect(Btn_Tamam, &QPushButton::clicked, this, &QDialog::accept);
  connect(Btn_Iptal, &QPushButton::clicked, this, &QDialog::reject);

  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Cihaz Şifresi"), this));
  l->addWidget(Edit_Device_Password);
  l->addWidget(buttons);
  l->setSizeConstraint(QLayout::SetFixedSize);
}

bool TFormDevicePassword::Kabul(QChar Karakter) {
  const auto kod = Karakter.unicode();
  // Code 8 is Backspace; the range 33..127 leaves out space and all control and non-ASCII
  // characters.
  return (kod >= 33 && kod <= 127) || kod == 8;
}

void TFormDevicePassword::showEvent(QShowEvent* e) {
  // The box is cleared before the base show, so the previous entry is never visible, not even for
  // a moment.
  Edit_Device_Password->clear();
  QDialog::showEvent(e);
}

bool TFormDevicePassword::eventFilter(QObject* o, QEvent* e) {
  // Only key presses on the password box are filtered; every other event goes on to the base class
  // unchanged.
  if (o == Edit_Device_Password && e->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(e)->text();
    // Keys without a character (arrows, Delete, Enter, Esc) keep their usual meaning.
    if (text.size() == 1 && text[0].isPrint() && !Kabul(text[0])) return true;
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace belora::app
