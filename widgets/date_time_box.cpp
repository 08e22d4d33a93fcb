/*
 * Masked line edits. The date box parses its text as dd.MM.yyyy, so an incomplete or impossible
 * date yields an invalid QDate. The time box only formats HH:mm:ss on write.
 */
#include "widgets/date_time_box.h"

namespace belora::widgets {

TTarihKutusu::TTarihKutusu(QWidget* parent) : QLineEdit(parent) { setInputMask(QStringLiteral("99.99.9999;_")); }

QDate TTarihKutusu::Tarih() const { return QDate::fromString(text(), QStringLiteral("dd.MM.yyyy")); }

void TTarihKutusu::SetTarih(const QDate& Tarih) { setText(Tarih.toString(QStringLiteral("dd.MM.yyyy"))); }

TSaatKutusu::TSaatKutusu(QWidget* parent) : QLineEdit(parent) { setInputMask(QStringLiteral("99:99:99;_")); }

void TSaatKutusu::SetSaat(const QTime& Saat) { setText(Saat.toString(QStringLiteral("HH:mm:ss"))); }

}  // namespace belora::widgets
