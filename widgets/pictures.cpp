/*
 * Draws each button picture with QPainter onto a transparent 20 x 20 pixmap through the Resim
 * helper, which sets antialiasing and ends painting before returning the result. Dugme_Resimleri
 * collects the pictures in a vector indexed by the TResim positions. Giris_Arkaplani paints a
 * login background of the given size: a gradient rounded card, a title band clipped to the card's
 * top corners, the title text and a red close box at the rectangle the caller passes in.
 */
#include "widgets/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace belora::widgets {
namespace {

// Side length of every button picture; the drawing coordinates below assume this 20 x 20 canvas
// with its centre at (10, 10).
constexpr int kBoyut = 20;

// A transparent, antialiased square picture drawn by `Ciz`.
template <typename Ciz>
QPixmap Resim(Ciz ciz) {
  QPixmap p(kBoyut, kBoyut);
  // A new QPixmap has undefined contents, so the transparent fill keeps everything outside the
  // drawing clear.
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  ciz(g);
  g.end();
  return p;
}

QPixmap Lamba(const QColor& ic, const QColor& dis) {
  return Resim([&](QPainter& g) {
    // The highlight centre sits up and left of the lamp's centre (10, 10), and radius 10 reaches
    // past the ellipse edge, giving a lit, rounded look.
    QRadialGradient r(QPointF(8, 7), 10);
    r.setColorAt(0, ic.lighter(160));
    r.setColorAt(0.6, ic);
    r.setColorAt(1, dis);
    g.setBrush(r);
    g.setPen(QPen(dis.darker(130), 1));
    // Half-pixel offsets place the 1-pixel outline on pixel centres so it stays sharp.
    g.drawEllipse(QRectF(2.5, 2.5, 15, 15));
  });
}

QPixmap Saat() {
  return Resim([](QPainter& g) {
    g.setBrush(QColor(250, 250, 245));
    g.setPen(QPen(QColor(40, 70, 120), 2));
    g.drawEllipse(QRectF(2, 2, 16, 16));
    g.setPen(QPen(QColor(30, 30, 30), 1.6, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(10, 10), QPointF(10, 5));
    g.drawLine(QPointF(10, 10), QPointF(14, 12));
  });
}

QPixmap Arti() {
  return Resim([](QPainter& g) {
    g.setPen(QPen(QColor(30, 130, 60), 4, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(10, 3), QPointF(10, 17));
    g.drawLine(QPointF(3, 10), QPointF(17, 10));
  });
}

QPixmap Disli() {
  return Resim([](QPainter& g) {
    g.translate(10, 10);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(90, 100, 115));
    // Eight teeth, one every 45 degrees: each rectangle spans y -9 to -4 above the origin, the
    // rotation turns the next one into place, and the hub of radius 6.5 covers their inner ends.
    for (int i = 0; i < 8; ++i) {
      g.drawRect(QRectF(-1.8, -9, 3.6, 5));
      g.rotate(45);
    }
    g.drawEllipse(QPointF(0, 0), 6.5, 6.5);
    g.setBrush(Qt::white);
    g.drawEllipse(QPointF(0, 0), 2.5, 2.5);
  });
}

QPixmap Cikis() {
  return Resim([](QPainter& g) {
    g.setPen(QPen(QColor(120, 80, 40), 1.5));
    g.setBrush(QColor(200, 160, 110));
    g.drawRect(QRectF(3, 2, 9, 16));
    g.setPen(QPen(QColor(190, 40, 40), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The arrow starts inside the door, which spans x 3 to 12, and points right to x 18.
    g.drawLine(QPointF(9, 10), QPointF(18, 10));
    g.drawLine(QPointF(15, 7), QPointF(18, 10));
    g.drawLine(QPointF(15, 13), QPointF(18, 10));
  });
}

QPixmap Disket() {
  return Resim([](QPainter& g) {
    g.setPen(QPen(QColor(30, 60, 120), 1));
    g.setBrush(QColor(60, 100, 180));
    g.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 2, 2);
    g.setBrush(Qt::white);
    g.drawRect(QRectF(5.5, 2.5, 9, 6));
    g.setBrush(QColor(220, 225, 235));
    g.drawRect(QRectF(5.5, 11.5, 9, 6));
  });
}

QPixmap Klasor() {
  return Resim([](QPainter& g) {
    g.setPen(QPen(QColor(160, 120, 20), 1));
    g.setBrush(QColor(240, 200, 80));
    QPainterPath path;
    path.moveTo(2.5, 5.5);
    path.lineTo(8, 5.5);
    path.lineTo(10, 7.5);
    path.lineTo(17.5, 7.5);
    path.lineTo(17.5, 16.5);
    path.lineTo(2.5, 16.5);
    path.closeSubpath();
    g.drawPath(path);
  });
}

QPixmap Zil() {
  return Resim([](QPainter& g) {
    g.setPen(QPen(QColor(150, 110, 10), 1));
    g.setBrush(QColor(235, 190, 50));
    QPainterPath path;
    path.moveTo(4, 15);
    // The two curves form the bell's sides meeting at the top (10, 4); closeSubpath draws the
    // straight rim at y 15, and the clapper circle sits just below it.
    path.cubicTo(6, 13, 5, 4, 10, 4);
    path.cubicTo(15, 4, 14, 13, 16, 15);
    path.closeSubpath();
    g.drawPath(path);
    g.drawEllipse(QPointF(10, 16.5), 2, 2);
  });
}

}  // namespace

QVector<QPixmap> Dugme_Resimleri() {
  // Sized by rsResimSayisi so every TResim position exists before it is assigned.
  QVector<QPixmap> r(rsResimSayisi);
  r[rsEkle] = Arti();
  r[rsAyarlar] = Disli();
  r[rsCikis] = Cikis();
  r[rsKaydet] = Disket();
  r[rsAc] = Klasor();
  r[rsRoleBasili] = Lamba(QColor(230, 40, 30), QColor(120, 10, 10));
  r[rsRoleBirakili] = Lamba(QColor(200, 205, 210), QColor(110, 115, 120));
  r[rsZil] = Zil();
  r[rsSaat] = Saat();
  return r;
}

QPixmap Giris_Arkaplani(const QSize& Boyut, const QString& Baslik, const QRect& Kapat_Kutusu) {
  QPixmap p(Boyut);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  // Inset by half a pixel so the 1-pixel border lies on pixel centres inside the pixmap rather
  // than being half cut off at its edges.
  const QRectF kart = QRectF(QPointF(0, 0), QSizeF(Boyut)).adjusted(0.5, 0.5, -0.5, -0.5);

  QLinearGradient govde(0, 0, 0, Boyut.height());
  govde.setColorAt(0, QColor(236, 241, 248));
  govde.setColorAt(1, QColor(205, 216, 232));
  g.setPen(QPen(QColor(40, 70, 120), 1));
  g.setBrush(govde);
  g.drawRoundedRect(kart, 12, 12);

  // Title band, clipped to the card's rounded top.
  QPainterPath kart_yolu;
  kart_yolu.addRoundedRect(kart, 12, 12);
  g.save();
  // Without this clip the square band would paint over the transparent corners that shape the
  // window.
  g.setClipPath(kart_yolu);
  QLinearGradient bant(0, 0, 0, 28);
  bant.setColorAt(0, QColor(52, 96, 164));
  bant.setColorAt(1, QColor(30, 62, 118));
  g.fillRect(QRectF(0, 0, Boyut.width(), 28), bant);
  g.restore();

  QFont f = g.font();
  f.setBold(true);
  f.setPixelSize(12);
  g.setFont(f);
  g.setPen(Qt::white);
  // The title is laid out in the 28-pixel band from x 12 to 4 pixels short of the close box.
  g.drawText(QRect(12, 0, Kapat_Kutusu.left() - 16, 28), Qt::AlignVCenter | Qt::AlignLeft, Baslik);

  const QRectF kutu = QRectF(Kapat_Kutusu).adjusted(0.5, 0.5, -0.5, -0.5);
  g.setPen(QPen(QColor(255, 255, 255, 200), 1));
  g.setBrush(QColor(200, 60, 50));
  g.drawRoundedRect(kutu, 3, 3);
  g.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
  // The two diagonals, each inset 4 pixels from the box corners, form the white X.
  g.drawLine(kutu.topLeft() + QPointF(4, 4), kutu.bottomRight() - QPointF(4, 4));
  g.drawLine(kutu.topRight() + QPointF(-4, 4), kutu.bottomLeft() + QPointF(4, -4));
  return p;
}

}  // namespace belora::widgets
