// Number boxes: digits only, a value range and a length limit; and the IP-octet box that
// moves on to the next box once an octet is complete.
#pragma once
#include <QLineEdit>
#include <cstdint>

namespace belora::widgets {

class TSayiKutusu : public QLineEdit {
  Q_OBJECT
 public:
  explicit TSayiKutusu(QWidget* parent = nullptr);

  void Set_Sinirlar(int64_t Min, int64_t Max);
  int64_t Min() const { return FMin; }
  int64_t Max() const { return FMax; }
  // The typed number held to the limits; an empty box reads as Min.
  int64_t Value() const;
  void SetValue(int64_t Value);

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  int64_t FMin = 0;
  int64_t FMax = INT32_MAX;
};

class TIpKutusu : public TSayiKutusu {
  Q_OBJECT
 public:
  explicit TIpKutusu(QWidget* parent = nullptr);
  // Whether typing Tus completes the octet: the box's number (0 as an empty text) with
  // the digit put in at Imlec is longer than 2 plus the selection, and below 256.
  static bool Atlar_mi(int64_t Sayi, int Imlec, int Secili_Uzunluk, QChar Tus);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  // Set while the box holds the focus it got from the previous box moving on by itself,
  // so that the "." the user types next is taken as that move and not as another one.
  bool FAtlamaylaGirildi = false;
};

}  // namespace belora::widgets
