// The school year at a glance: twelve month grids, each date in the colour of the week that
// decides it, with a legend. One painter serves the window, the print preview and the PDF.
#pragma once
#include <QWidget>
#include <optional>

#include "app/plan/plan_model.h"

class QPainter;

namespace belora::app::yillik {

struct TTakvim_Gorunumu {
  int Yil = 2026;  // the school year: September of it to August of the next
  bool Secim_Var = false;
  plan::TTarih Secim_Ilk, Secim_Son;  // Ilk <= Son
  std::optional<plan::TTarih> Bugun;
};

// The first date of month 0..11 of a school year (0 = September).
plan::TTarih Ayin_Ilk_Gunu(int Yil, int Ay_Sirasi);
// The week colours (fixed, told apart also by colour-blind eyes), "sessiz" and holidays.
QColor Hafta_Rengi(int Renk);
// Paints the year and its legend into Alan.
void Yili_Ciz(QPainter& P, const QRectF& Alan, const TPlan_Modeli& Model, const TTakvim_Gorunumu& G);
// The date drawn at Nokta, when one is.
std::optional<plan::TTarih> Noktadaki_Tarih(const QRectF& Alan, int Yil, QPointF Nokta);

class TYilTakvimi : public QWidget {
  Q_OBJECT
 public:
  explicit TYilTakvimi(const TPlan_Modeli& Model, QWidget* parent = nullptr);

  const TTakvim_Gorunumu& Gorunum() const { return FG; }
  void Yil_Ayarla(int Yil);
  // Selects [Ilk, Son] in either order; shows its school year.
  void Sec(plan::TTarih Ilk, plan::TTarih Son);
  QSize sizeHint() const override { return {760, 560}; }

 signals:
  void Secim_Degisti();
  // Enter or a double click on the selection: make it a rule.
  void Kural_Istendi();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void Uca_Git(plan::TTarih Uc, bool Uzat);
  const TPlan_Modeli& FModel;
  TTakvim_Gorunumu FG;
  plan::TTarih FCapa;  // where the selection started
};

}  // namespace belora::app::yillik
