// The controller list: rows with a caption and picture buttons at fixed rectangles. A press
// selects the row under the mouse; the release toggles the button and reports it.
#pragma once
#include <QAbstractScrollArea>
#include <QPixmap>
#include <QVariant>
#include <QVector>

namespace belora::widgets {

class TCihazListesi : public QAbstractScrollArea {
  Q_OBJECT
 public:
  enum TDugmeDurumu { ddBirakildi, ddBasildi };
  struct TDugme {
    QRect Alan;  // in row coordinates
    int Basili_Resim = -1;
    int Birakili_Resim = -1;
    TDugmeDurumu Durum = ddBirakildi;
  };

  explicit TCihazListesi(QWidget* parent = nullptr);

  void Set_Resimler(const QVector<QPixmap>& Resimler);
  void Set_Satir_Yuksekligi(int Yukseklik);
  int Satir_Yuksekligi() const { return FSatir_Yuksekligi; }

  int Add_Row(const QString& Baslik, const QVariant& Veri = {});
  void Add_Button(int Row, const QRect& Alan, int Basili_Resim, int Birakili_Resim);
  void Clear();
  int Count() const { return int(FSatirlar.size()); }
  QString Caption(int Row) const;
  void Set_Caption(int Row, const QString& Baslik);
  QVariant Data(int Row) const;
  int Button_Count(int Row) const;
  TDugmeDurumu Button_State(int Row, int Button) const;
  void Set_Button_State(int Row, int Button, TDugmeDurumu Durum);

  // A row's last command failed: a mark before its caption, the reason as its tool-tip.
  // An empty reason takes the mark away.
  void Set_Hata(int Row, const QString& Neden);
  QString Hata(int Row) const;
  // Viewport rectangle of a row's mark; empty when the row has none.
  QRect Hata_Rect(int Row) const;

  int Selected() const { return FSecili; }
  // Selecting no row at all (-1) is refused while rows exist.
  void Set_Selected(int Row);
  // Row and button under a point of the viewport; button -1 outside the buttons.
  int Row_At(const QPoint& P) const;
  int Button_At(int Row, const QPoint& P) const;
  // Viewport rectangle of a button, for tests and tool-tips.
  QRect Button_Rect(int Row, int Button) const;

 signals:
  void Selection_Changed(int Row);
  void Button_Clicked(int Row, int Button);
  void Row_Double_Clicked(int Row);

 protected:
  bool viewportEvent(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  struct TSatir {
    QString Baslik;
    QVariant Veri;
    QVector<TDugme> Dugmeler;
    QString Hata;
  };
  bool Gecerli(int Row, int Button) const;
  void Kaydirmayi_Ayarla();
  int Ust() const;  // viewport y of row 0

  QVector<TSatir> FSatirlar;
  QVector<QPixmap> FResimler;
  int FSatir_Yuksekligi = 50;
  int FSecili = -1;
  int FBasilan_Satir = -1;
  int FBasilan_Dugme = -1;
};

}  // namespace belora::widgets
