/*
 * Paints the plan onto any paged device. Page one holds a title and the school year's calendar
 * drawn by Yili_Ciz; the following pages list the plan's week, every rule in list order, the
 * national holidays and the calendar files. Plani_Boya is the single painter. Plani_Pdf_Kaydet
 * aims a high-resolution printer at a PDF file, and Plani_Onizle lets a print-preview dialog call
 * the painter. Both first set A4 landscape with 12 mm margins through Sayfayi_Ayarla.
 */
#include "app/plan/ui/plan_print.h"

#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "app/plan/ui/year_calendar.h"

namespace belora::app::yillik {
namespace {

// DejaVu carries every Turkish letter; a printer font without ğ, ş or ı would drop them.
QFont Yazi(double Punto, bool Kalin = false) {
  // If the family is missing, the SansSerif style hint lets Qt fall back to some sans-serif font.
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(Punto);
  f.setBold(Kalin);
  return f;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Called before painting, because the painter's viewport is taken from the page layout when
// painting begins.
void Sayfayi_Ayarla(QPrinter& Yazici, const TPlan_Modeli& M) {
  Yazici.setPageSize(QPageSize(QPageSize::A4));
  Yazici.setPageOrientation(QPageLayout::Landscape);
  Yazici.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
  Yazici.setDocName(QStringLiteral("Yıllık Plan - %1").arg(Q(M.Plan().Ad)));
}

}  // namespace

int Plani_Boya(QPagedPaintDevice& Aygit, const TPlan_Modeli& M, int Yil) {
  QPainter p;
  if (!p.begin(&Aygit)) return 0;
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF alan(0, 0, p.viewport().width(), p.viewport().height());
  const double mm = Aygit.logicalDpiX() / 25.4;
  p.setFont(Yazi(14, true));
  // The title band is 1.5 line heights of the 14-point bold font; the calendar gets the rest of
  // page one.
  const double baslik = p.fontMetrics().height() * 1.5;
  const QString ad = M.Plan().Ad.empty() ? QFileInfo(Q(M.Dosya())).fileName() : Q(M.Plan().Ad);
  // The year given is the September one, so 2026 reads "Eylül 2026 – Ağustos 2027".
  p.drawText(QRectF(alan.left(), alan.top(), alan.width(), baslik), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("%1 — Eylül %2 – Ağustos %3").arg(ad).arg(Yil).arg(Yil + 1));
  p.setFont(Yazi(8));
  TTakvim_Gorunumu g;
  g.Yil = Yil;
  Yili_Ciz(p, alan.adjusted(0, baslik, 0, 0), M, g);

  // The rules always start on a fresh page, so the result is at least 2 whenever painting began.
  Aygit.newPage();
  p.setFont(Yazi(14, true));
  double y = alan.top();
  p.drawText(QRectF(alan.left(), y, alan.width(), baslik), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kurallar"));
  y += baslik;
  p.setFont(Yazi(10));
  const double satir = p.fontMetrics().height() * 1.3;
  int sayfa = 2;
  // Before each line, yaz breaks to a new page if that line would cross the bottom, counting pages
  // in sayfa. Continuation pages get no title, and every line is indented 2 mm.
  auto yaz = [&](const QString& m) {
    if (y + satir > alan.bottom()) {
      Aygit.newPage();
      ++sayfa;
      y = alan.top();
    }
    p.drawText(QRectF(alan.left() + 2 * mm, y, alan.width(), satir), Qt::AlignLeft | Qt::AlignVCenter, m);
    y += satir;
  };
  const auto& pl = M.Plan();
  yaz(QStringLiteral("Planın haftası: %1").arg(Q(pl.Hafta.Metin())));
  for (size_t i = 0; i < pl.Donemler.size(); ++i) yaz(Q(M.Kural_Metni({TKural_Yeri::kDonem, int(i)})));
  for (size_t i = 0; i < pl.Gunler.size(); ++i) yaz(Q(M.Kural_Metni({TKural_Yeri::kGun, int(i)})));
  if (pl.Milli_Tatiller) yaz(QStringLiteral("Resmî tatiller: sessiz"));
  for (const auto& ics : pl.Ical_Dosyalari) yaz(QStringLiteral("Takvim dosyası: %1").arg(Q(ics)));
  p.end();
  return sayfa;
}

// Success needs both painted pages and a non-empty file on disk afterwards; anything else reports
// the path with the PDF error text.
TDosya_Sonucu Plani_Pdf_Kaydet(const QString& Dosya, const TPlan_Modeli& M, int Yil) {
  QPrinter yazici(QPrinter::HighResolution);
  yazici.setOutputFormat(QPrinter::PdfFormat);
  yazici.setOutputFileName(Dosya);
  Sayfayi_Ayarla(yazici, M);
  if (Plani_Boya(yazici, M, Yil) > 0 && QFileInfo(Dosya).size() > 0)
    return TDosya_Sonucu::Basarili(Dosya.toStdString());
  return TDosya_Sonucu::Hatali(Dosya.toStdString(), "PDF dosyası yazılamadı:");
}

int Plani_Onizle(QWidget* Sahip, const TPlan_Modeli& M, int Yil, const std::function<int(QDialog&)>& Goster) {
  QPrinter yazici(QPrinter::HighResolution);
  Sayfayi_Ayarla(yazici, M);
  QPrintPreviewDialog d(&yazici, Sahip);
  d.setWindowTitle(QStringLiteral("Baskı Önizleme"));
  // The preview asks for pages whenever it needs them, so the painter may run several times. The
  // lambda captures M and Yil by reference, which holds because the dialog never outlives this
  // function.
  QObject::connect(&d, &QPrintPreviewDialog::paintRequested, &d, [&](QPrinter* y) { Plani_Boya(*y, M, Yil); });
  // Goster lets a caller show the dialog its own way instead of exec; its return value is passed
  // through.
  return Goster ? Goster(d) : d.exec();
}

}  // namespace belora::app::yillik
