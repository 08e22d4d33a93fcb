/*
 * Lays a week of bells out on a paged device and paints it. Haftayi_Boya runs TSayfaci twice:
 * first with no painter, only to count pages, then with a QPainter, so every footer can show the
 * total. TSayfaci keeps a running vertical position FY in device pixels, with FMm as pixels per
 * millimetre. Sayfa_Basi draws the title block, Gun draws a day heading and its table row by row,
 * and Yer_Ac and Yeni_Sayfa break the page before FAlt_Sinir. Both passes take every height from
 * font metrics on the same device, so they break pages at the same places.
 */
#include "app/printing/week_print.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <vector>

namespace belora::app {
namespace {

// DejaVu carries every Turkish letter; a printer font without ğ, ş or ı would drop them.
QFont Yazi(double Punto, bool Kalin = false, bool Egik = false) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(Punto);
  f.setBold(Kalin);
  f.setItalic(Egik);
  return f;
}

// "08:30" when the seconds are zero, else "08:30:10": what the grid shows.
QString Saat_Metni(int64_t Saniye) {
  // Splits seconds into h, m and s. For example, 30610 gives 8, 30 and 10, shown as "08:30:10".
  // Hours are not wrapped, so 90000 prints as "25:00".
  const int s = int(Saniye % 60), d = int(Saniye / 60 % 60), h = int(Saniye / 3600);
  QString m = QStringLiteral("%1:%2").arg(h, 2, 10, QChar('0')).arg(d, 2, 10, QChar('0'));
  if (s) m += QStringLiteral(":%1").arg(s, 2, 10, QChar('0'));
  return m;
}

struct TZil {
  int64_t Baslama, Bitis;
  uint32_t Role;
};

// Keeps only the day's non-empty bells, ordered by start and then by end. The sort is stable, so
// bells with the same start and end keep their order from the day's list.
std::vector<TZil> Gunun_Zilleri(const TZilGunleri& Hafta, int Gun) {
  std::vector<TZil> ziller;
  for (const auto& z : *Hafta.Gun(Gun))
    if (!z->Bos()) ziller.push_back({z->Baslama_Saniyesi(), z->Bitis_Saniyesi(), z->RelayNum});
  std::stable_sort(ziller.begin(), ziller.end(), [](const TZil& a, const TZil& b) {
    return a.Baslama != b.Baslama ? a.Baslama < b.Baslama : a.Bitis < b.Bitis;
  });
  return ziller;
}

// Lays the pages out once without painting to count them, then again painting, so every
// footer can say "Sayfa 2 / 5".
class TSayfaci {
 public:
  TSayfaci(QPagedPaintDevice& Aygit, QPainter* Ressam, int Toplam)
      : FAygit(Aygit), P(Ressam), FToplam(Toplam), FGenislik(Aygit.width()), FYukseklik(Aygit.height()) {
    // FMm converts millimetres to device pixels; at 1200 dpi it is about 47.2. A row is 1.55 times
    // the height of a 10 pt line. The content stops 9 mm above the page bottom, which leaves the
    // footer its own strip.
    FMm = Aygit.logicalDpiY() / 25.4;
    FSatir = QFontMetricsF(Yazi(10), &Aygit).height() * 1.55;
    FAlt_Sinir = FYukseklik - 9 * FMm;
  }

  int Boya(const TZilGunleri& Hafta, const TBaski& Baski) {
    Sayfa_Basi(Baski);
    // A day outside 1..kGun_Sayisi prints the whole week. For example, Gun = 3 lays out only day
    // 3, while Gun = 0 loops over every day.
    const bool tek = Baski.Gun >= 1 && Baski.Gun <= kGun_Sayisi;
    for (int g = tek ? Baski.Gun : 1; g <= (tek ? Baski.Gun : kGun_Sayisi); ++g) Gun(g, Gunun_Zilleri(Hafta, g));
    Sayfa_Sonu();
    return FSayfa;
  }

 private:
  double Yukseklik(const QFont& f) const { return QFontMetricsF(f, &FAygit).height(); }

  void Metin(const QRectF& r, const QFont& f, const QString& m, Qt::Alignment Hiza = Qt::AlignLeft | Qt::AlignVCenter,
             const QColor& Renk = Qt::black) {
    // In the counting pass nothing is drawn, but callers still advance FY, so the layout matches
    // the painting pass.
    if (!P) return;
    P->setFont(f);
    P->setPen(Renk);
    P->drawText(r, int(Hiza), m);
  }

  void Sayfa_Basi(const TBaski& Baski) {
    // Each page header increments the page count and resets FY to the top. FBaski is stored at the
    // end so that Yeni_Sayfa can repeat the same header.
    ++FSayfa;
    FY = 0;
    const QFont baslik = Yazi(17, true);
    const QString ad = Baski.Cihaz_Adi.isEmpty() ? QStringLiteral("Zil Programı")
                                                 : QStringLiteral("Zil Programı — %1").arg(Baski.Cihaz_Adi);
    Metin(QRectF(0, FY, FGenislik, Yukseklik(baslik)), baslik, ad);
    FY += Yukseklik(baslik) * 1.15;
    const QFont alt = Yazi(10);
    const bool tek = Baski.Gun >= 1 && Baski.Gun <= kGun_Sayisi;
    const QString kapsam = tek ? QString::fromUtf8(Gun_Adi(Baski.Gun).data(), int(Gun_Adi(Baski.Gun).size()))
                               : QStringLiteral("Haftalık program");
    Metin(QRectF(0, FY, FGenislik, Yukseklik(alt)), alt,
          kapsam + QStringLiteral("  ·  ") + Baski.Tarih.toString(QStringLiteral("dd.MM.yyyy")), Qt::AlignLeft,
          QColor(0x44, 0x44, 0x44));
    FY += Yukseklik(alt) + 2 * FMm;
    if (P) {
      P->setPen(QPen(QColor(0x1d, 0x4f, 0x91), 0.6 * FMm));
      P->drawLine(QPointF(0, FY), QPointF(FGenislik, FY));
    }
    FY += 5 * FMm;
    FBaski = Baski;
  }

  void Sayfa_Sonu() {
    const QFont f = Yazi(8);
    // In the counting pass FToplam is 0, so the total simply follows the page number. In the
    // painting pass it is the count from the first pass.
    Metin(QRectF(0, FYukseklik - Yukseklik(f), FGenislik, Yukseklik(f)), f,
          QStringLiteral("Sayfa %1 / %2").arg(FSayfa).arg(std::max(FToplam, FSayfa)), Qt::AlignRight | Qt::AlignVCenter,
          QColor(0x66, 0x66, 0x66));
  }

  void Yeni_Sayfa() {
    Sayfa_Sonu();
    // Only the painting pass advances the device. The first page needs no newPage because
    // QPainter::begin opens it.
    if (P) FAygit.newPage();
    Sayfa_Basi(FBaski);
  }

  // Starts a new page unless H more fits on this one.
  void Yer_Ac(double H) {
    // For example, with FAlt_Sinir at 1000 px, FY at 950 and H at 80, the block would end at 1030,
    // so it moves to a new page.
    if (FY + H > FAlt_Sinir && FY > 0) Yeni_Sayfa();
  }

  void Gun_Basligi(int Gun, size_t Sayi, bool Devam) {
    const QFont f = Yazi(13, true);
    const double h = Yukseklik(f) * 1.3;
    QString ad = QString::fromUtf8(Gun_Adi(Gun).data(), int(Gun_Adi(Gun).size()));
    if (Devam) ad += QStringLiteral(" (devam)");
    Metin(QRectF(0, FY, FGenislik, h), f, ad, Qt::AlignLeft | Qt::AlignVCenter, QColor(0x1d, 0x4f, 0x91));
    if (!Devam) {
      // The bell count starts after the day name plus two spaces' width, on the same baseline box.
      const double w = QFontMetricsF(f, &FAygit).horizontalAdvance(ad + QStringLiteral("  "));
      Metin(QRectF(w, FY, FGenislik - w, h), Yazi(10), QStringLiteral("%1 zil").arg(Sayi),
            Qt::AlignLeft | Qt::AlignVCenter, QColor(0x55, 0x55, 0x55));
    }
    FY += h;
  }

  // Column edges of the table: Başlama, Bitiş, Röle.
  double Sutun(int i) const {
    // The table is at most 130 mm wide and is split 38 / 38 / 24 %. On a 180 mm page the edges are
    // 0, 49.4, 98.8 and 130 mm.
    const double w = std::min(FGenislik, 130 * FMm);
    const double kenar[4] = {0, 0.38 * w, 0.76 * w, w};
    return kenar[i];
  }

  void Satir(const QString (&Hucre)[3], bool Baslik, bool Golgeli) {
    if (P) {
      const QRectF r(0, FY, Sutun(3), FSatir);
      // The header row is tinted blue-grey and odd data rows are lightly shaded. Every row gets a
      // rule beneath it; only the header also gets one above.
      if (Baslik || Golgeli) P->fillRect(r, Baslik ? QColor(0xdd, 0xe6, 0xf2) : QColor(0xf4, 0xf6, 0xf9));
      P->setPen(QPen(QColor(0xb0, 0xb8, 0xc4), 0.2 * FMm));
      P->drawLine(QPointF(0, FY + FSatir), QPointF(Sutun(3), FY + FSatir));
      if (Baslik) P->drawLine(QPointF(0, FY), QPointF(Sutun(3), FY));
    }
    const QFont f = Yazi(10, Baslik);
    for (int i = 0; i < 3; ++i)
      Metin(QRectF(Sutun(i) + 2 * FMm, FY, Sutun(i + 1) - Sutun(i) - 4 * FMm, FSatir), f, Hucre[i]);
    FY += FSatir;
  }

  void Gun(int Gun, const std::vector<TZil>& Ziller) {
    const QString basliklar[3] = {QStringLiteral("Başlama"), QStringLiteral("Bitiş"), QStringLiteral("Röle")};
    const double baslik_h = Yukseklik(Yazi(13, true)) * 1.3;
    // The heading never stays alone at the foot of a page: it keeps the table head and a row.
    Yer_Ac(baslik_h + 2 * FSatir);
    Gun_Basligi(Gun, Ziller.size(), false);
    if (Ziller.empty()) {
      const QFont f = Yazi(10, false, true);
      Metin(QRectF(2 * FMm, FY, FGenislik, FSatir), f, QStringLiteral("Bu gün için zil yok."), Qt::AlignLeft | Qt::AlignVCenter,
            QColor(0x66, 0x66, 0x66));
      FY += FSatir + 5 * FMm;
      return;
    }
    Satir(basliklar, true, false);
    for (size_t i = 0; i < Ziller.size(); ++i) {
      // A row that would cross FAlt_Sinir starts a new page. There the day heading is repeated
      // with " (devam)" and no bell count, followed by the table head again.
      if (FY + FSatir > FAlt_Sinir) {
        Yeni_Sayfa();
        Gun_Basligi(Gun, Ziller.size(), true);
        Satir(basliklar, true, false);
      }
      const QString hucre[3] = {Saat_Metni(Ziller[i].Baslama), Saat_Metni(Ziller[i].Bitis),
                                QString::number(Ziller[i].Role)};
      Satir(hucre, false, i % 2 == 1);
    }
    // A 6 mm gap separates each day's table from the next day.
    FY += 6 * FMm;
  }

  QPagedPaintDevice& FAygit;
  QPainter* P;
  int FToplam;
  double FGenislik, FYukseklik, FMm = 1, FSatir = 1, FAlt_Sinir = 0, FY = 0;
  int FSayfa = 0;
  TBaski FBaski;
};

void Sayfayi_Ayarla(QPrinter& Yazici, const TBaski& Baski) {
  // A4 portrait with 15 mm margins, 12 mm at the bottom. The document name carries the
  // controller's name when one is given.
  Yazici.setPageSize(QPageSize(QPageSize::A4));
  Yazici.setPageOrientation(QPageLayout::Portrait);
  Yazici.setPageMargins(QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter);
  Yazici.setDocName(Baski.Cihaz_Adi.isEmpty() ? QStringLiteral("Zil Programı")
                                              : QStringLiteral("Zil Programı - %1").arg(Baski.Cihaz_Adi));
}

}  // namespace

int Haftayi_Boya(QPagedPaintDevice& Aygit, const TZilGunleri& Hafta, const TBaski& Baski) {
  // The counting pass uses a null painter and never touches the device; its page count feeds the
  // footer totals of the painting pass.
  const int toplam = TSayfaci(Aygit, nullptr, 0).Boya(Hafta, Baski);
  QPainter p;
  // If the painter cannot open the device, 0 pages are reported, and Pdf_Kaydet treats that as
  // failure.
  if (!p.begin(&Aygit)) return 0;
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const int sayfa = TSayfaci(Aygit, &p, toplam).Boya(Hafta, Baski);
  p.end();
  return sayfa;
}

TDosya_Sonucu Pdf_Kaydet(const QString& Dosya, const TZilGunleri& Hafta, const TBaski& Baski) {
  QPrinter yazici(QPrinter::HighResolution);
  yazici.setOutputFormat(QPrinter::PdfFormat);
  yazici.setOutputFileName(Dosya);
  Sayfayi_Ayarla(yazici, Baski);
  // Success needs both painted pages and a non-empty file on disk.
  if (Haftayi_Boya(yazici, Hafta, Baski) > 0 && QFileInfo(Dosya).size() > 0)
    return TDosya_Sonucu::Basarili(Dosya.toStdString());
  return TDosya_Sonucu::Hatali(Dosya.toStdString(), "PDF dosyası yazılamadı:");
}

int Baski_Onizleme(QWidget* Sahip, const TZilGunleri& Hafta, const TBaski& Baski,
                   const std::function<int(QDialog&)>& Goster) {
  QPrinter yazici(QPrinter::HighResolution);
  Sayfayi_Ayarla(yazici, Baski);
  QPrintPreviewDialog d(&yazici, Sahip);
  d.setWindowTitle(QStringLiteral("Baskı Önizleme"));
  d.resize(900, 760);
  // The preview emits paintRequested each time it renders. The lambda captures Hafta and Baski by
  // reference, which holds because the dialog is executed and destroyed inside this function.
  QObject::connect(&d, &QPrintPreviewDialog::paintRequested, &d,
                   [&](QPrinter* p) { Haftayi_Boya(*p, Hafta, Baski); });
  return Goster ? Goster(d) : d.exec();
}

}  // namespace belora::app
