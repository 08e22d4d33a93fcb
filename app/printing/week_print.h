// The week for the caretaker's wall: a title with the controller and the date, then per
// day its Turkish name and a table Başlama / Bitiş / Röle. The same painter serves the
// print preview, the printer and the PDF file, so what is previewed is what comes out.
#pragma once
#include <QDate>
#include <QString>
#include <functional>

#include "platform/file_result.h"
#include "schedule/week.h"

class QDialog;
class QPagedPaintDevice;
class QWidget;

namespace belora::app {

struct TBaski {
  QString Cihaz_Adi;
  QDate Tarih;
  int Gun = 0;  // 1..7: only that day; anything else: the whole week
};

// Paints every page on Aygit (a QPrinter or a QPdfWriter); the number of pages painted.
int Haftayi_Boya(QPagedPaintDevice& Aygit, const TZilGunleri& Hafta, const TBaski& Baski);

// The week as an A4 PDF; the result says so when the file cannot be written.
TDosya_Sonucu Pdf_Kaydet(const QString& Dosya, const TZilGunleri& Hafta, const TBaski& Baski);

// The print preview (its print button leads to the print dialog), shown through Goster
// when given, else with exec(); the dialog's result.
int Baski_Onizleme(QWidget* Sahip, const TZilGunleri& Hafta, const TBaski& Baski,
                   const std::function<int(QDialog&)>& Goster = {});

}  // namespace belora::app
