#include "app/fleet/fleet_rows.h"

#include <QTreeWidgetItem>

#include "protocol/channel.h"

namespace belora::app::filo {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString Adres_Metni(const fleet::TController& Cihaz) {
  // A serial controller's "port" is its line speed, not part of its address.
  if (!Cihaz.Port || TAHaberlesme::COM_Port_mu(Cihaz.Source)) return Q(Cihaz.Source);
  return Q(Cihaz.Source) + ":" + QString::number(Cihaz.Port);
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
