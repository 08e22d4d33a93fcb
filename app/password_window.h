// The password change window: the login is chosen anew (password typed twice) and stored
// for the next start; the old password is not asked for.
#pragma once
#include <QDialog>

#include "app/core/sifre.h"

class QLineEdit;
class QPushButton;

namespace belora::app {

// Stores the login typed into the three boxes. When it is refused, warns and clears the
// passwords or returns to the name, whichever is at fault; true when it was stored.
bool Yeni_Giris_Kaydet(QWidget* Pencere, TSifre& Sifre, QLineEdit* Ad, QLineEdit* Sifre_Kutusu, QLineEdit* Tekrar);

class TFormSifreIslemleri : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSifreIslemleri(QWidget* parent = nullptr);

  QLineEdit* Edit_Yeni_Kullanici_Adi;
  QLineEdit* Edit_Yeni_Sifre;
  QLineEdit* Edit_Yeni_Sifre_Tekrar;
  QPushButton* Btn_Tamam;
  QPushButton* Btn_Iptal;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Tamam();
  TSifre FSifre;
};

}  // namespace belora::app
