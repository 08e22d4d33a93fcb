// Date (dd.mm.yyyy) and time (hh:mm:ss) boxes that may stay empty until filled.
#pragma once
#include <QDate>
#include <QLineEdit>
#include <QTime>

namespace belora::widgets {

class TTarihKutusu : public QLineEdit {
  Q_OBJECT
 public:
  explicit TTarihKutusu(QWidget* parent = nullptr);
  // Invalid while the box is empty, incomplete or holds no calendar date.
  QDate Tarih() const;
  void SetTarih(const QDate& Tarih);
};

class TSaatKutusu : public QLineEdit {
  Q_OBJECT
 public:
  explicit TSaatKutusu(QWidget* parent = nullptr);
  void SetSaat(const QTime& Saat);
  // The digits typed so far, separators kept ("07:3_:__" reads "07:3:").
  QString Saat_Metni() const { return text(); }
};

}  // namespace belora::widgets
