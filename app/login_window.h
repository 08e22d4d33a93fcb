// The login window (frameless, shaped after its picture, dragged by the picture, with a
// close box) and the login question asked before any other window exists.
#pragma once
#include <QDialog>

#include "app/core/sifre.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace belora::app {

class TFormSifreSor : public QDialog {
  Q_OBJECT
 public:
  static constexpr QSize kBoyut{293, 201};
  static constexpr QRect kKapat_Kutusu{257, 7, 15, 15};

  // With no stored login the window asks for the first one instead (password twice)
  // and stores it before it closes as confirmed.
  explicit TFormSifreSor(TSifre& Sifre, QWidget* parent = nullptr);

  bool Ilk_Giris() const { return FIlk_Giris; }

  QLineEdit* Edit_Kullanici_Adi;
  QLineEdit* Edit_Sifre;
  QLineEdit* Edit_Sifre_Tekrar;  // first start only
  QPushButton* Btn_Tamam;
  QPushButton* Btn_Iptal;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void Tamam();

  TSifre& FSifre;
  bool FIlk_Giris;
  QPixmap FResim;
  QPoint FSurukleme;  // press point in window coordinates while dragging
  bool FSurukleniyor = false;
};

// Shows the login window and checks the login; false when cancelled or refused (a
// refusal shows "Hatalı kullanıcı adı veya şifre!"). One attempt per start.
bool Sifre_Sor(TSifre& Sifre);

}  // namespace belora::app
