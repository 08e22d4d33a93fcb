/*
 * Draws a school year as twelve month grids, September through August, in four columns and three
 * rows above a legend strip, and maps points back to dates for the TYilTakvimi widget. Yili_Ciz
 * colours each day from the model's Gorunum and overlays holiday hatching, single-day dots, the
 * selection and today's frame. Noktadaki_Tarih repeats the same layout arithmetic in reverse, so
 * both must be given the same area. The widget keeps a view state FG and an anchor date FCapa;
 * clicks, drags and arrow keys all move one end of the selection through Uca_Git and Sec, which
 * repaint and emit Secim_Degisti.
 */
#include "app/plan/ui/year_calendar.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <array>

namespace belora::app::yillik {
namespace {

using plan::TTarih;

constexpr std::array<const char*, 12> kAylar = {"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                                                "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};
constexpr std::array<const char*, 7> kGunler = {"Pt", "Sa", "Ça", "Pe", "Cu", "Ct", "Pz"};
// Okabe–Ito colours made light enough to read a day's number on.
constexpr std::array<QRgb, 7> kPalet = {0x9ed8f5, 0xf5c66b, 0x7fd3b5, 0xf5ee8f, 0xe5b3d3, 0x7fb3db, 0xf0a97a};
const QColor kSessiz(0xd9, 0xd9, 0xd9);
const QColor kIsaret(0x30, 0x30, 0x30);
constexpr int kSatir = 8;  // month name, weekday names, six weeks
// Share of the drawing area's height kept for the legend below the months.
constexpr double kLejant_Yuksekligi = 0.05;

QRectF Takvim_Alani(const QRectF& a) { return {a.left(), a.top(), a.width(), a.height() * (1 - kLejant_Yuksekligi)}; }

// Month i sits at column i%4 and row i/4 of a 4×3 grid with gaps of 1.5% of the width; i=5 lands
// in column 1, row 1.
QRectF Ay_Alani(const QRectF& a, int i) {
  const double bosluk = a.width() * 0.015;
  const double w = (a.width() - 3 * bosluk) / 4, h = (a.height() - 2 * bosluk) / 3;
  return {a.left() + (i % 4) * (w + bosluk), a.top() + (i / 4) * (h + bosluk), w, h};
}

QRectF Hucre(const QRectF& ay, int satir, int sutun) {
  const double w = ay.width() / 7, h = ay.height() / kSatir;
  return {ay.left() + sutun * w, ay.top() + satir * h, w, h};
}

// Row and column of a date in its month's grid.
std::pair<int, int> Yeri(TTarih d) {
  // The first's Hafta_Gunu minus one is its column, so kayma counts cells from the grid's first
  // day cell: if the 1st has weekday 3, day 10 gives kayma 11, so row 3 and column 4, with rows 0
  // and 1 holding the titles.
  const int kayma = TTarih{d.Yil, d.Ay, 1}.Hafta_Gunu() - 1 + d.Gun - 1;
  return {2 + kayma / 7, kayma % 7};
}

void Tarami(QPainter& P, const QRectF& r) {
  // Spaced by the cell, not by device pixels, so a 1200 dpi page shows lines, not grey.
  const double aralik = std::max(4.0, r.height() / 4);
  P.save();
  P.setClipRect(r);
  P.setPen(QPen(QColor(0x80, 0x80, 0x80), std::max(1.0, r.height() / 25)));
  // Starting one cell height left of r lets the 45° lines also cover the lower-left corner; the
  // clip trims what overhangs.
  for (double x = r.left() - r.height(); x < r.right(); x += aralik)
    P.drawLine(QPointF(x, r.bottom()), QPointF(x + r.height(), r.top()));
  P.restore();
}

void Nokta(QPainter& P, const QRectF& r) {
  const double d = std::min(r.width(), r.height()) * 0.22;
  P.save();
  P.setPen(Qt::NoPen);
  P.setBrush(kIsaret);
  // Diameter is 22% of the shorter side, placed 2 px inside the top-right corner.
  P.drawEllipse(QRectF(r.right() - d - 2, r.top() + 2, d, d));
  P.restore();
}

void Lejanti_Ciz(QPainter& P, const QRectF& a, const TPlan_Modeli& M) {
  double x = a.left();
  // Each swatch is 60% of the strip's height and vertically centred; its label starts 0.3 swatch
  // widths after it, and the next entry starts one swatch width after the label.
  const double kare = a.height() * 0.6, y = a.top() + (a.height() - kare) / 2;
  for (const auto& l : M.Lejant()) {
    const QRectF k(x, y, kare, kare);
    switch (l.Isaret) {
      case TLejant_Satiri::kHafta: P.fillRect(k, Hafta_Rengi(l.Renk)); break;
      case TLejant_Satiri::kSessiz: P.fillRect(k, kSessiz); break;
      case TLejant_Satiri::kTek_Gun: P.fillRect(k, Qt::white), Nokta(P, k); break;
      case TLejant_Satiri::kTatil: P.fillRect(k, kSessiz), Tarami(P, k); break;
    }
    P.setPen(kIsaret);
    P.drawRect(k);
    const QString metin = QString::fromStdString(l.Metin);
    const QRectF m(x + kare * 1.3, a.top(), P.fontMetrics().horizontalAdvance(metin) + 4, a.height());
    P.drawText(m, Qt::AlignVCenter | Qt::AlignLeft, metin);
    x = m.right() + kare;
  }
}

}  // namespace

// Index 0 is September of Yil, and (8+i)/12 carries into the next year from i=4 on: i=3 gives
// December of Yil, i=11 August of Yil+1.
TTarih Ayin_Ilk_Gunu(int Yil, int i) { return {Yil + (8 + i) / 12, (8 + i) % 12 + 1, 1}; }

QColor Hafta_Rengi(int Renk) {
  // Checked before the negative case, so the muted value wins whatever its sign; other
  // non-negative values cycle through the seven palette colours, 9 giving the third.
  if (Renk == TGun_Gorunumu::kRenk_Sessiz) return kSessiz;
  if (Renk < 0) return Qt::white;
  return QColor(kPalet[size_t(Renk) % kPalet.size()]);
}

void Yili_Ciz(QPainter& P, const QRectF& Alan, const TPlan_Modeli& M, const TTakvim_Gorunumu& G) {
  P.save();
  const QRectF takvim = Takvim_Alani(Alan);
  QFont yazi = P.font();
  const double hucre_h = Ay_Alani(takvim, 0).height() / kSatir;
  // Text is 55% of a day cell's height but never under 8 px; month 0 gives the cell height because
  // all months share one size.
  yazi.setPixelSize(std::max(8, int(hucre_h * 0.55)));
  P.setFont(yazi);
  for (int i = 0; i < 12; ++i) {
    const QRectF ay = Ay_Alani(takvim, i);
    const TTarih ilk = Ayin_Ilk_Gunu(G.Yil, i);
    QFont kalin = yazi;
    kalin.setBold(true);
    P.setFont(kalin);
    P.setPen(kIsaret);
    P.drawText(Hucre(ay, 0, 0).united(Hucre(ay, 0, 6)), Qt::AlignCenter,
               QStringLiteral("%1 %2").arg(QString::fromUtf8(kAylar[size_t(ilk.Ay - 1)])).arg(ilk.Yil));
    P.setFont(yazi);
    for (int g = 0; g < 7; ++g) P.drawText(Hucre(ay, 1, g), Qt::AlignCenter, QString::fromUtf8(kGunler[size_t(g)]));
    for (TTarih d = ilk; d.Ay == ilk.Ay; d = d + 1) {
      const auto [satir, sutun] = Yeri(d);
      const QRectF h = Hucre(ay, satir, sutun).adjusted(0.5, 0.5, -0.5, -0.5);
      const TGun_Gorunumu gor = M.Gorunum(d);
      P.fillRect(h, Hafta_Rengi(gor.Renk));
      if (gor.Tatil) Tarami(P, h);
      if (gor.Tek_Gun) Nokta(P, h);
      // Inclusive at both ends; Sec keeps Secim_Ilk no later than Secim_Son.
      const bool secili = G.Secim_Var && !(d < G.Secim_Ilk) && !(G.Secim_Son < d);
      // The selection is framed, not filled, so the week's colour stays readable under it.
      if (secili) P.fillRect(h, QColor(0, 60, 200, 40));
      P.setPen(kIsaret);
      P.drawText(h, Qt::AlignCenter, QString::number(d.Gun));
      if (secili) {
        P.setPen(QPen(QColor(0, 60, 200), 2));
        P.setBrush(Qt::NoBrush);
        P.drawRect(h.adjusted(1, 1, -1, -1));
      }
      if (G.Bugun && *G.Bugun == d) {
        P.setPen(QPen(QColor(0xc6, 0x28, 0x28), 2));
        P.setBrush(Qt::NoBrush);
        // Drawn 1 px outside the cell, so today's frame stays visible around a selection frame
        // drawn inside it.
        P.drawRect(h.adjusted(-1, -1, 1, 1));
      }
    }
  }
  Lejanti_Ciz(P, QRectF(Alan.left(), takvim.bottom(), Alan.width(), Alan.height() - takvim.height()), M);
  P.restore();
}

// Returns nullopt for points in the gaps, the title and weekday rows, or the empty cells before
// the first and after the last day.
std::optional<TTarih> Noktadaki_Tarih(const QRectF& Alan, int Yil, QPointF Nokta) {
  const QRectF takvim = Takvim_Alani(Alan);
  for (int i = 0; i < 12; ++i) {
    const QRectF ay = Ay_Alani(takvim, i);
    if (!ay.contains(Nokta)) continue;
    const TTarih ilk = Ayin_Ilk_Gunu(Yil, i);
    for (TTarih d = ilk; d.Ay == ilk.Ay; d = d + 1) {
      const auto [satir, sutun] = Yeri(d);
      if (Hucre(ay, satir, sutun).contains(Nokta)) return d;
    }
  }
  return std::nullopt;
}

TYilTakvimi::TYilTakvimi(const TPlan_Modeli& Model, QWidget* parent) : QWidget(parent), FModel(Model) {
  // Strong focus lets clicks and Tab bring the arrow-key handling; opaque painting holds because
  // paintEvent fills the whole rect first.
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(640, 470);
  setAttribute(Qt::WA_OpaquePaintEvent);
  FG.Bugun = plan::Bugun();
  FG.Yil = Okul_Yili(*FG.Bugun);
  // With no selection yet, the first arrow key moves from today.
  FCapa = *FG.Bugun;
}

void TYilTakvimi::Yil_Ayarla(int Yil) {
  FG.Yil = Yil;
  update();
}

void TYilTakvimi::Sec(TTarih Ilk, TTarih Son) {
  // The anchor is the first argument before ordering, so the end passed as Son stays the moving
  // end.
  FCapa = Ilk;
  if (Son < Ilk) std::swap(Ilk, Son);
  FG.Secim_Var = true;
  FG.Secim_Ilk = Ilk;
  FG.Secim_Son = Son;
  // The year of the end moved to: keyboard steps over August follow it.
  const int yil = Okul_Yili(FCapa == Ilk ? Son : Ilk);
  // The shown year changes only when the selection no longer covers it: with FG.Yil 2025, a
  // one-day selection whose Okul_Yili is 2026 switches the view, while a range whose ends' school
  // years are 2025 and 2026 keeps it.
  if (yil != FG.Yil && !(Okul_Yili(Ilk) <= FG.Yil && FG.Yil <= Okul_Yili(Son))) FG.Yil = yil;
  update();
  emit Secim_Degisti();
}

void TYilTakvimi::Uca_Git(TTarih Uc, bool Uzat) {
  // Extending needs an existing selection; otherwise the date becomes a one-day selection and the
  // new anchor.
  if (Uzat && FG.Secim_Var)
    Sec(FCapa, Uc);
  else
    Sec(Uc, Uc);
}

void TYilTakvimi::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Base));
  // Hit tests use the same 4 px inset, so drawing and clicking agree on cell positions.
  Yili_Ciz(p, QRectF(rect()).adjusted(4, 4, -4, -4), FModel, FG);
  if (hasFocus()) {
    p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void TYilTakvimi::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  if (const auto d = Noktadaki_Tarih(QRectF(rect()).adjusted(4, 4, -4, -4), FG.Yil, e->position()))
    Uca_Git(*d, e->modifiers() & Qt::ShiftModifier);
}

void TYilTakvimi::mouseMoveEvent(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton) || !FG.Secim_Var) return;
  if (const auto d = Noktadaki_Tarih(QRectF(rect()).adjusted(4, 4, -4, -4), FG.Yil, e->position()))
    if (!(*d == (FCapa == FG.Secim_Ilk ? FG.Secim_Son : FG.Secim_Ilk))) Sec(FCapa, *d);
}

void TYilTakvimi::mouseDoubleClickEvent(QMouseEvent* e) {
  // A double click arrives in place of the second press, so the press handling is repeated before
  // a rule is asked for.
  mousePressEvent(e);
  if (FG.Secim_Var) emit Kural_Istendi();
}

void TYilTakvimi::keyPressEvent(QKeyEvent* e) {
  // The moving end is the one opposite the anchor.
  const TTarih uc = !FG.Secim_Var ? FCapa : (FCapa == FG.Secim_Ilk ? FG.Secim_Son : FG.Secim_Ilk);
  const bool uzat = e->modifiers() & Qt::ShiftModifier;
  switch (e->key()) {
    // Left and right move by a day, up and down by a week; without Shift the result collapses to a
    // one-day selection.
    case Qt::Key_Left: return Uca_Git(uc + -1, uzat);
    case Qt::Key_Right: return Uca_Git(uc + 1, uzat);
    case Qt::Key_Up: return Uca_Git(uc + -7, uzat);
    case Qt::Key_Down: return Uca_Git(uc + 7, uzat);
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (FG.Secim_Var) emit Kural_Istendi();
      return;
    default: QWidget::keyPressEvent(e);
  }
}

bool TYilTakvimi::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* h = static_cast<QHelpEvent*>(e);
    const auto d = Noktadaki_Tarih(QRectF(rect()).adjusted(4, 4, -4, -4), FG.Yil, h->pos());
    // Over no date, any tooltip shown is hidden and the event is still consumed.
    if (!d) {
      QToolTip::hideText();
      return true;
    }
    const TGun_Gorunumu g = FModel.Gorunum(*d);
    // The model's hint is added on its own line only when it is not empty.
    QToolTip::showText(h->globalPos(), QString::fromStdString(d->Metin() + (g.Ipucu.empty() ? "" : "\n" + g.Ipucu)), this);
    return true;
  }
  return QWidget::event(e);
}

}  // namespace belora::app::yillik
