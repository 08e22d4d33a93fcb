// The program's pictures, drawn in code: the 20 x 20 button pictures of the controller list
// and the tool bar, and the login window's background with its close box.
#pragma once
#include <QPixmap>
#include <QRect>
#include <QVector>

namespace belora::widgets {

// Positions in Dugme_Resimleri(); the controller rows use the relay and clock pictures.
enum TResim {
  rsEkle = 0,
  rsAyarlar = 1,
  rsCikis = 2,
  rsKaydet = 3,
  rsAc = 4,
  rsRoleBasili = 5,
  rsRoleBirakili = 6,
  rsZil = 7,
  rsSaat = 8,
  rsResimSayisi
};
QVector<QPixmap> Dugme_Resimleri();

// Login background: a rounded card with a title band; transparent outside the card, so
// its alpha channel shapes the window.
QPixmap Giris_Arkaplani(const QSize& Boyut, const QString& Baslik, const QRect& Kapat_Kutusu);

}  // namespace belora::widgets
