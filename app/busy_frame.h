// The frame around a long device operation on the GUI thread: hourglass cursor and the
// window disabled while it lives; at the end a short wait with messages processed, the
// window enabled again and the cursor restored — on every path, errors included.
#pragma once

class QWidget;

namespace belora::app {

class TMesgulCerceve {
 public:
  explicit TMesgulCerceve(QWidget* Pencere, int Bitis_Beklemesi_Ms = 0);
  ~TMesgulCerceve();
  TMesgulCerceve(const TMesgulCerceve&) = delete;
  TMesgulCerceve& operator=(const TMesgulCerceve&) = delete;

 private:
  QWidget* FPencere;
  int FBekleme;
};

}  // namespace belora::app
