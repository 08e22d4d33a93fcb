#include "app/fleet/fleet_rows.h"

#include <QTreeWidgetItem>

namespace belora::app::filo {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString Adres_Metni(const fleet::TController& Cihaz) {
  return Cihaz.Port ? Q(Cihaz.Source) + ":" + QString::number(Cihaz.Port) : Q(Cihaz.Source);
}

void Satiri_Boya(QTreeWidgetItem& Satir, const QColor& Renk, bool Kalin) {
  for (int c = 0; c < Satir.columnCount(); ++c) {
    Satir.setForeground(c, Renk);
    QFont f = Satir.font(c);
    f.setBold(Kalin);
    Satir.setFont(c, f);
  }
}

}  // namespace belora::app::filo
