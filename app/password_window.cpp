#include "app/password_window.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/messages.h"

namespace belora::app {
namespace {

QLineEdit* Kutu(QWidget* parent, bool sifre) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(15);
  e->setMinimumWidth(170);
  if (sifre) e->setEchoMode(QLineEdit::Password);
  return e;
}

std::string S(const QLineEdit* e) { return e->text().toStdString(); }

}  // namespace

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
  FSifre.Yukle();
  Edit_Yeni_Kullanici_Adi->setText(QString::fromStdString(FSifre.UserName));
  Edit_Yeni_Sifre->setText(QString::fromStdString(FSifre.Password));
  Edit_Yeni_Sifre_Tekrar->setText(QString::fromStdString(FSifre.Password));
}

void TFormSifreIslemleri::Tamam() {
  const auto sonuc = FSifre.Yeni_Giris(S(Edit_Yeni_Kullanici_Adi), S(Edit_Yeni_Sifre), S(Edit_Yeni_Sifre_Tekrar));
  if (sonuc == TSifre::ygTamam) {
    accept();
    return;
  }
  Uyari(this, QString::fromUtf8(TSifre::Mesaj(sonuc)));
  if (sonuc == TSifre::ygHataliSifre) {
    Edit_Yeni_Sifre->clear();
    Edit_Yeni_Sifre_Tekrar->clear();
    Edit_Yeni_Sifre->setFocus();
  } else {
    Edit_Yeni_Kullanici_Adi->setFocus();
  }
}

}  // namespace belora::app
