// Busy indicators: a spinning picture, and the spinner with a progress bar that long
// device jobs step through the core's progress interface.
#pragma once
#include <QTimer>
#include <QWidget>

#include "support/progress.h"

class QProgressBar;

namespace belora::widgets {

class TAnimasyon : public QWidget {
  Q_OBJECT
 public:
  explicit TAnimasyon(QWidget* parent = nullptr);
  void Baslat();
  void Durdur();
  bool Calisiyor() const { return FZamanlayici.isActive(); }
  QSize sizeHint() const override { return {32, 32}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QTimer FZamanlayici;
  int FAdim = 0;
};

class TMesgulGostergesi : public QWidget, public IGosterge {
  Q_OBJECT
 public:
  explicit TMesgulGostergesi(QWidget* parent = nullptr);
  // Shows or hides the indicator and starts or stops its animation.
  void Goster(bool Gorunum);
  void Sifirla();  // progress back to 0
  void Set_Max(int Max) override;
  void Step_It() override;
  QProgressBar* Gosterge() const { return FGosterge; }
  TAnimasyon* Animasyon() const { return FAnimasyon; }

 private:
  TAnimasyon* FAnimasyon;
  QProgressBar* FGosterge;
};

}  // namespace belora::widgets
