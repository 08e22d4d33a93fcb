#include "app/busy_frame.h"

#include <QApplication>
#include <QWidget>

#include "support/izaman.h"

namespace belora::app {

TMesgulCerceve::TMesgulCerceve(QWidget* Pencere, int Bitis_Beklemesi_Ms)
    : FPencere(Pencere), FBekleme(Bitis_Beklemesi_Ms) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (FPencere) FPencere->setEnabled(false);
}

TMesgulCerceve::~TMesgulCerceve() {
  try {
    if (FBekleme > 0) iZaman::Wait(FBekleme);
  } catch (...) {
    // Handlers run by the wait have their own catcher; nothing may leave a destructor.
  }
  if (FPencere) FPencere->setEnabled(true);
  QApplication::restoreOverrideCursor();
}

}  // namespace belora::app
