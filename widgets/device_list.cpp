/*
 * A custom-painted scrolling list whose rows hold a caption, a data value, an optional error
 * reason and picture buttons placed in row coordinates. The vertical scroll bar counts rows, not
 * pixels. Ust turns its value into the viewport y of row 0, and every hit test and rectangle adds
 * Row times the row height to that. A left press records the row and button and then selects the
 * row; the release toggles the button only if it lands on the same button, then emits
 * Button_Clicked. Painting draws only visible rows: the error mark, the elided caption, and each
 * button's picture chosen by its state.
 */
#include "widgets/device_list.h"

#include <QMouseEvent>
#include <QPainter>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>

namespace belora::widgets {
namespace {

constexpr int kIsaret = 16;  // side of the failure mark

}  // namespace

// A single step of 1 scrolls one row. The viewport repaints on every scroll change because
// painting reads the scroll value directly.
TCihazListesi::TCihazListesi(QWidget* parent) : QAbstractScrollArea(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  verticalScrollBar()->setSingleStep(1);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

void TCihazListesi::Set_Resimler(const QVector<QPixmap>& Resimler) {
  FResimler = Resimler;
  viewport()->update();
}

void TCihazListesi::Set_Satir_Yuksekligi(int Yukseklik) {
  // The height is at least 1, because Row_At and Kaydirmayi_Ayarla divide by it.
  FSatir_Yuksekligi = std::max(Yukseklik, 1);
  Kaydirmayi_Ayarla();
}

int TCihazListesi::Add_Row(const QString& Baslik, const QVariant& Veri) {
  FSatirlar.push_back({Baslik, Veri, {}, {}});
  Kaydirmayi_Ayarla();
  return Count() - 1;
}

void TCihazListesi::Add_Button(int Row, const QRect& Alan, int Basili_Resim, int Birakili_Resim) {
  if (Row < 0 || Row >= Count()) return;
  FSatirlar[Row].Dugmeler.push_back({Alan, Basili_Resim, Birakili_Resim, ddBirakildi});
  viewport()->update();
}

// Selection and the pending press are reset, so a release arriving after Clear cannot index
// removed rows.
void TCihazListesi::Clear() {
  FSatirlar.clear();
  FSecili = FBasilan_Satir = FBasilan_Dugme = -1;
  Kaydirmayi_Ayarla();
}

QString TCihazListesi::Caption(int Row) const { return Row >= 0 && Row < Count() ? FSatirlar[Row].Baslik : QString(); }

void TCihazListesi::Set_Caption(int Row, const QString& Baslik) {
  if (Row < 0 || Row >= Count()) return;
  FSatirlar[Row].Baslik = Baslik;
  viewport()->update();
}

QVariant TCihazListesi::Data(int Row) const { return Row >= 0 && Row < Count() ? FSatirlar[Row].Veri : QVariant(); }

int TCihazListesi::Button_Count(int Row) const {
  return Row >= 0 && Row < Count() ? int(FSatirlar[Row].Dugmeler.size()) : 0;
}

// For a row out of range Button_Count is 0, so every button index is invalid.
bool TCihazListesi::Gecerli(int Row, int Button) const { return Button >= 0 && Button < Button_Count(Row); }

TCihazListesi::TDugmeDurumu TCihazListesi::Button_State(int Row, int Button) const {
  return Gecerli(Row, Button) ? FSatirlar[Row].Dugmeler[Button].Durum : ddBirakildi;
}

void TCihazListesi::Set_Button_State(int Row, int Button, TDugmeDurumu Durum) {
  if (!Gecerli(Row, Button)) return;
  FSatirlar[Row].Dugmeler[Button].Durum = Durum;
  viewport()->update(Button_Rect(Row, Button));
}

void TCihazListesi::Set_Hata(int Row, const QString& Neden) {
  // An unchanged reason skips the repaint.
  if (Row < 0 || Row >= Count() || FSatirlar[Row].Hata == Neden) return;
  FSatirlar[Row].Hata = Neden;
  viewport()->update();
}

QString TCihazListesi::Hata(int Row) const { return Row >= 0 && Row < Count() ? FSatirlar[Row].Hata : QString(); }

QRect TCihazListesi::Hata_Rect(int Row) const {
  if (Hata(Row).isEmpty()) return {};
  // The mark sits 6 px from the left, centred vertically. With a row height of 50 and a 16 px
  // mark, its top is 17 px below the row top.
  const int ust = Ust() + Row * FSatir_Yuksekligi;
  return QRect(6, ust + (FSatir_Yuksekligi - kIsaret) / 2, kIsaret, kIsaret);
}

bool TCihazListesi::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* h = static_cast<QHelpEvent*>(e);
    const int row = Row_At(h->pos());
    // The tool-tip shows only for a row with a reason and never over a button. The event is
    // consumed either way.
    if (!Hata(row).isEmpty() && Button_At(row, h->pos()) < 0)
      QToolTip::showText(h->globalPos(), Hata(row), viewport());
    else
      QToolTip::hideText();
    return true;
  }
  return QAbstractScrollArea::viewportEvent(e);
}

void TCihazListesi::Set_Selected(int Row) {
  // -1, out-of-range rows and the current row are ignored and emit nothing.
  if (Row < 0 || Row >= Count() || Row == FSecili) return;
  FSecili = Row;
  // Keep the selected row in view.
  auto* sb = verticalScrollBar();
  if (Row < sb->value()) sb->setValue(Row);
  // Example: a 200 px viewport with 50 px rows shows 4 rows. Selecting row 6 from scroll value 0
  // sets the value to 3, which shows rows 3..6.
  const int gorunen = std::max(viewport()->height() / FSatir_Yuksekligi, 1);
  if (Row >= sb->value() + gorunen) sb->setValue(Row - gorunen + 1);
  viewport()->update();
  emit Selection_Changed(Row);
}

// A scroll value of 2 with 50 px rows puts row 0 at y -100.
int TCihazListesi::Ust() const { return -verticalScrollBar()->value() * FSatir_Yuksekligi; }

int TCihazListesi::Row_At(const QPoint& P) const {
  const int y = P.y() - Ust();
  if (y < 0) return -1;
  // Integer division picks the row. Points below the last row give -1.
  const int row = y / FSatir_Yuksekligi;
  return row < Count() ? row : -1;
}

int TCihazListesi::Button_At(int Row, const QPoint& P) const {
  if (Row < 0 || Row >= Count()) return -1;
  // The point is moved into row coordinates to match the stored button rectangles.
  const QPoint in_row = P - QPoint(0, Ust() + Row * FSatir_Yuksekligi);
  const auto& d = FSatirlar[Row].Dugmeler;
  for (int i = 0; i < d.size(); ++i)
    if (d[i].Alan.contains(in_row)) return i;
  return -1;
}

QRect TCihazListesi::Button_Rect(int Row, int Button) const {
  if (!Gecerli(Row, Button)) return {};
  return FSatirlar[Row].Dugmeler[Button].Alan.translated(0, Ust() + Row * FSatir_Yuksekligi);
}

void TCihazListesi::Kaydirmayi_Ayarla() {
  const int gorunen = std::max(viewport()->height() / FSatir_Yuksekligi, 1);
  // The maximum lets the last page fill the viewport: 10 rows with 4 visible give a range of 0..6.
  verticalScrollBar()->setRange(0, std::max(Count() - gorunen, 0));
  verticalScrollBar()->setPageStep(gorunen);
  viewport()->update();
}

void TCihazListesi::paintEvent(QPaintEvent*) {
  QPainter g(viewport());
  const QPalette& pal = palette();
  g.fillRect(viewport()->rect(), pal.base());
  for (int row = 0; row < Count(); ++row) {
    const QRect r(0, Ust() + row * FSatir_Yuksekligi, viewport()->width(), FSatir_Yuksekligi);
    // Rows scrolled out of the viewport are skipped.
    if (!r.intersects(viewport()->rect())) continue;
    const bool secili = row == FSecili;
    if (secili) g.fillRect(r, pal.highlight());
    g.setPen(pal.mid().color());
    g.drawLine(r.bottomLeft(), r.bottomRight());
    g.setPen(secili ? pal.highlightedText().color() : pal.text().color());
    const auto& satir = FSatirlar[row];
    // The caption keeps left of the first button.
    int sag = r.width();
    // sag is the left edge of the leftmost button. The caption ends 4 px before it, or 4 px before
    // the right edge when the row has no buttons.
    for (const auto& d : satir.Dugmeler) sag = std::min(sag, d.Alan.left());
    int sol = r.left() + 8;
    if (!satir.Hata.isEmpty()) {
      const QRect isaret = Hata_Rect(row);
      g.save();
      g.setRenderHint(QPainter::Antialiasing);
      g.setPen(Qt::NoPen);
      g.setBrush(QColor(200, 0, 0));
      g.drawEllipse(isaret);
      g.setPen(Qt::white);
      QFont f = g.font();
      f.setBold(true);
      g.setFont(f);
      g.drawText(isaret, Qt::AlignCenter, QStringLiteral("!"));
      g.restore();
      // With a mark, the caption starts 6 px after it.
      sol = isaret.right() + 6;
    }
    g.drawText(QRect(sol, r.top(), sag - sol - 4, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               g.fontMetrics().elidedText(satir.Baslik, Qt::ElideRight, sag - sol - 4));
    for (const auto& d : satir.Dugmeler) {
      const int resim = d.Durum == ddBasildi ? d.Basili_Resim : d.Birakili_Resim;
      // A picture index outside the list, such as the default -1, draws nothing.
      if (resim >= 0 && resim < FResimler.size()) g.drawPixmap(d.Alan.translated(r.topLeft()), FResimler[resim]);
    }
  }
}

void TCihazListesi::mousePressEvent(QMouseEvent* e) {
  // Cleared on every press, so a right press or a press outside the rows leaves nothing for the
  // release to toggle.
  FBasilan_Satir = FBasilan_Dugme = -1;
  if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
  const int row = Row_At(e->position().toPoint());
  if (row < 0) return;
  // Noted before selecting: a selection handler may run pending events, the release among them.
  if (e->button() == Qt::LeftButton) {
    FBasilan_Satir = row;
    FBasilan_Dugme = Button_At(row, e->position().toPoint());
  }
  Set_Selected(row);
}

void TCihazListesi::mouseReleaseEvent(QMouseEvent* e) {
  // The pending press is read and cleared first, so each press toggles at most once.
  const int row = FBasilan_Satir, button = FBasilan_Dugme;
  FBasilan_Satir = FBasilan_Dugme = -1;
  if (e->button() != Qt::LeftButton || button < 0) return;
  // A release outside the pressed button leaves its state alone.
  if (Button_At(row, e->position().toPoint()) != button) return;  // released elsewhere
  auto& d = FSatirlar[row].Dugmeler[button];
  // The press itself changes nothing. Each completed click flips the state.
  d.Durum = d.Durum == ddBasildi ? ddBirakildi : ddBasildi;
  viewport()->update(Button_Rect(row, button));
  emit Button_Clicked(row, button);
}

void TCihazListesi::mouseDoubleClickEvent(QMouseEvent* e) {
  const int row = Row_At(e->position().toPoint());
  if (row < 0 || e->button() != Qt::LeftButton) return;
  if (Button_At(row, e->position().toPoint()) >= 0) {
    // A quick second click on a button counts as another click on it.
    mousePressEvent(e);
    return;
  }
  emit Row_Double_Clicked(row);
}

void TCihazListesi::wheelEvent(QWheelEvent* e) {
  // One row per wheel step; finer devices still move at least one row.
  const int delta = e->angleDelta().y();
  // 120 units make one wheel notch. For example, 240 scrolls 2 rows and 60 still scrolls 1. The
  // value is subtracted because positive deltas scroll up.
  int adim = delta / 120;
  if (adim == 0 && delta != 0) adim = delta > 0 ? 1 : -1;
  verticalScrollBar()->setValue(verticalScrollBar()->value() - adim);
  e->accept();
}

void TCihazListesi::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // The number of visible rows depends on the viewport height, so the scroll range is recomputed.
  Kaydirmayi_Ayarla();
}

}  // namespace belora::widgets
