/*
 * Builds one row of four numeric boxes with a dot label before every box but the first, and
 * re-emits any box's text change as the row's Changed signal. Set_Bytes fills the boxes from a
 * byte array, and Bytes and Text read the same four values back as bytes or as a dotted string.
 */
#include "app/netconfig/address_row.h"

#include <QHBoxLayout>
#include <QLabel>

#include "widgets/number_box.h"

namespace belora::app {

TAdresSatiri::TAdresSatiri(const QString& Name, QWidget* parent) : QWidget(parent) {
  setObjectName(Name);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  for (int i = 0; i < 4; ++i) {
    auto* box = new widgets::TIpKutusu(this);
    // For a row named "IP_Adr" the boxes become IP_Adr_1 .. IP_Adr_4.
    box->setObjectName(Name + QStringLiteral("_%1").arg(i + 1));
    // Wide enough for four digits plus 12 px of frame, so a three-digit octet always fits.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    box->setAlignment(Qt::AlignCenter);
    if (i > 0) row->addWidget(new QLabel(QStringLiteral("."), this));
    row->addWidget(box);
    connect(box, &QLineEdit::textChanged, this, &TAdresSatiri::Changed);
    FBoxes[size_t(i)] = box;
  }
  row->addStretch();
}

void TAdresSatiri::Set_Bytes(const TBytes& Bytes) {
  // Missing bytes show as 0, so an empty array zeroes the row; bytes past the fourth are ignored.
  for (size_t i = 0; i < 4; ++i) FBoxes[i]->SetValue(i < Bytes.size() ? Bytes[i] : 0);
}

TBytes TAdresSatiri::Bytes() const {
  TBytes out(4);
  // The result always has exactly four entries, whatever length was last given to Set_Bytes.
  for (size_t i = 0; i < 4; ++i) out[i] = uint8_t(FBoxes[i]->Value());
  return out;
}

QString TAdresSatiri::Text() const {
  QStringList parts;
  for (auto* box : FBoxes) parts << QString::number(box->Value());
  return parts.join(QLatin1Char('.'));
}

}  // namespace belora::app
