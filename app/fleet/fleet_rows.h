// What both controller windows share: a row per controller and its outcome in colour.
#pragma once
#include <QColor>
#include <QString>

#include "fleet/fleet.h"

class QTreeWidgetItem;

namespace belora::app::filo {

inline const QColor kRenk_Tamam(0x1b, 0x7a, 0x1b);
inline const QColor kRenk_Hata(0xc6, 0x28, 0x28);

QString Q(const std::string& s);
// "127.0.0.1:5000", or the serial port alone.
QString Adres_Metni(const fleet::TController& Cihaz);
// Colours every column of the row; Kalin makes the text bold.
void Satiri_Boya(QTreeWidgetItem& Satir, const QColor& Renk, bool Kalin = false);

}  // namespace belora::app::filo
