/*
 * Shows the password change dialog, which loads the stored login into three boxes each time it
 * opens. Tamam passes the boxes to Yeni_Giris_Kaydet, which asks TSifre to take the new login. The
 * dialog is accepted only when TSifre returns ygTamam. Otherwise it stays open with a warning and
 * the focus on the box at fault.
 */
#include "app/password_window.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/messages.h"

namespace belora::app {
namespace {

QLineEdit* Kutu(QWidget* parent, bool sifre) {
  auto* e = new QLineEdit(parent);
  // At most 15 characters per box. Password boxes echo as dots.
  e->setMaxLength(15);
  e->setMinimumWidth(170);
  if (sifre) e->setEchoMode(QLineEdit::Password);
  return e;
}

// Converts the box text to std::string through QString::toStdString, which gives UTF-8.
std::string S(const QLineEdit* e) { return e->text().toStdString(); }

}  // namespace

bool Yeni_Giris_Kaydet(QWidget* Pencere, TSifre& Sifre, QLineEdit* Ad, QLineEdit* Sifre_Kutusu, QLineEdit* Tekrar) {
  const auto sonuc = Sifre.Yeni_Giris(S(Ad), S(Sifre_Kutusu), S(Tekrar));
  if (sonuc == TSifre::ygTamam) return true;
  // The warning text comes from TSifre::Mesaj for the returned code.
  Uyari(Pencere, QString::fromUtf8(TSifre::Mesaj(sonuc)));
  // A bad password empties both password boxes and focuses the first. Any other refusal keeps the
  // text and focuses the name.
  if (sonuc == TSifre::ygHataliSifre) {
    Sifre_Kutusu->clear();
    Tekrar->clear();
    Sifre_Kutusu->setFocus();
  } else {
    Ad->setFocus();
  }
  return false;
}

TFormSifreIslemleri::TFormSifreIslemleri(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Şifre Değiştir"));
  Edit_Yeni_Kullanici_Adi = Kutu(this, false);
  Edit_Yeni_Sifre = Kutu(this, true);
  Edit_Yeni_Sifre_Tekrar = Kutu(this, true);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Kullanıcı Adı"), Edit_Yeni_Kullanici_Adi);
  form->addRow(QStringLiteral("Şifre"), Edit_Yeni_Sifre);
  form->addRow(QStringLiteral("Şifre Tekrar"), Edit_Yeni_Sifre_Tekrar);

  auto* buttons = new QDialogButtonBox(this);
  Btn_Tamam = buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
  Btn_Iptal = buttons->addButton(QStringLiteral("İptal"), QDialogButtonBox::RejectRole);
  Btn_Tamam->setDefault(true);
  connect(Btn_Tamam, &QPushButton::clicked, this, &TFormSifreIslemleri::Tamam);
  connect(Btn_Iptal, &QPushButton::clicked, this, &QDialog::reject);

  auto* l = new QVBoxLayout(this);
  l->addLayout(form);
  l->addWidget(buttons);
  l->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormSifreIslemleri::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The login is read again on each show, so anything typed in an earlier cancelled opening is
  // replaced.
  FSifre.Yukle();
  Edit_Yeni_Kullanici_Adi->setText(QString::fromStdString(FSifre.UserName));
  Edit_Yeni_Sifre->setText(QString::fromStdString(FSifre.Password));
  // The stored password fills both boxes, so they stay equal unless one is edited.
  Edit_Yeni_Sifre_Tekrar->setText(QString::fromStdString(FSifre.Password));
}

void TFormSifreIslemleri::Tamam() {
  // The dialog stays open on refusal. Only ygTamam closes it as accepted.
  if (Yeni_Giris_Kaydet(this, FSifre, Edit_Yeni_Kullanici_Adi, Edit_Yeni_Sifre, Edit_Yeni_Sifre_Tekrar)) accept();
}

}  // namespace belora::app
