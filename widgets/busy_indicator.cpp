/*
 * TAnimasyon draws twelve dots on a circle and advances one step every 80 ms while its timer runs.
 * TMesgulGostergesi places it beside a text-less progress bar, starts hidden, and Goster ties
 * visibility to the timer. Set_Max and Step_It serve the progress interface, and stepping stops at
 * the maximum.
 */
#include "widgets/busy_indicator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>

namespace belora::widgets {
namespace {
constexpr int kNokta = 12;
}

TAnimasyon::TAnimasyon(QWidget* parent) : QWidget(parent) {
  setFixedSize(sizeHint());
  FZamanlayici.setInterval(80);
  connect(&FZamanlayici, &QTimer::timeout, this, [this] {
    // The step wraps around within 0..11.
    FAdim = (FAdim + 1) % kNokta;
    update();
  });
}

void TAnimasyon::Baslat() { FZamanlayici.start(); }

void TAnimasyon::Durdur() { FZamanlayici.stop(); }

void TAnimasyon::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.setRenderHint(QPainter::Antialiasing);
  const double r = std::min(width(), height()) / 2.0;
  g.translate(width() / 2.0, height() / 2.0);
  g.setPen(Qt::NoPen);
  for (int i = 0; i < kNokta; ++i) {
    // The dot at the current step is darkest; the trail fades behind it.
    const int yas = (FAdim - i + kNokta) % kNokta;
    g.setBrush(QColor(40, 80, 150, 255 - yas * 200 / kNokta));
    g.save();
    g.rotate(i * 360.0 / kNokta);
    g.drawEllipse(QPointF(0, -r * 0.7), r * 0.14, r * 0.14);
    g.restore();
  }
}

TMesgulGostergesi::TMesgulGostergesi(QWidget* parent)
    : QWidget(parent), FAnimasyon(new TAnimasyon(this)), FGosterge(new QProgressBar(this)) {
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(FAnimasyon);
  l->addWidget(FGosterge, 1);
  FGosterge->setTextVisible(false);
  FGosterge->setRange(0, 100);
  FGosterge->setValue(0);
  hide();
}

void TMesgulGostergesi::Goster(bool Gorunum) {
  setVisible(Gorunum);
  if (Gorunum)
    FAnimasyon->Baslat();
  else
    FAnimasyon->Durdur();
}

void TMesgulGostergesi::Sifirla() { FGosterge->setValue(0); }

void TMesgulGostergesi::Set_Max(int Max) {
  // A negative maximum is clamped to 0. The bar also restarts from 0.
  FGosterge->setRange(0, std::max(Max, 0));
  FGosterge->setValue(0);
}

void TMesgulGostergesi::Step_It() { FGosterge->setValue(std::min(FGosterge->value() + 1, FGosterge->maximum())); }

}  // namespace belora::widgets
