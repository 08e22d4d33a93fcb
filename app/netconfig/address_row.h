// Four octet boxes with dots between them: one IPv4 address of the settings pages.
#pragma once
#include <QWidget>
#include <array>

#include "support/types.h"

namespace belora::widgets {
class TIpKutusu;
}

namespace belora::app {

class TAdresSatiri : public QWidget {
  Q_OBJECT
 public:
  // The boxes are named Name_1 .. Name_4, the row itself Name.
  TAdresSatiri(const QString& Name, QWidget* parent = nullptr);

  // Bytes 0..3; a shorter array shows zeros for the missing bytes.
  void Set_Bytes(const TBytes& Bytes);
  TBytes Bytes() const;
  QString Text() const;  // dotted, as shown
  widgets::TIpKutusu* Box(int i) const { return FBoxes[size_t(i)]; }

 signals:
  void Changed();

 private:
  std::array<widgets::TIpKutusu*, 4> FBoxes{};
};

}  // namespace belora::app
