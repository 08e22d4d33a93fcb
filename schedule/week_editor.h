// Editing the week through the bell grid: which day the grid shows, taking the grid back
// into that day (and why rows could not be taken), the day clipboard, the cell clipboard,
// row delete and the bell count. No window: the grid is any IGrid.
#pragma once
#include <string>

#include "schedule/week.h"
#include "support/grid.h"

namespace belora {

class TWeekEditor {
 public:
  // The grid is borrowed and must outlive the editor; it is sized for one day here.
  explicit TWeekEditor(IGrid& Izgara);

  TZilGunleri& Hafta() { return FHafta; }
  const TZilGunleri& Hafta() const { return FHafta; }
  // The day 1..7 the grid shows.
  int Secili_Gun() const { return FSeciliGun; }
  // Makes Gun current without taking the grid in and without showing the day.
  void Gun_Sec(int Gun);

  // The grid into the current day. Returns the status text for rows the grid could not give,
  // e.g. "Pazartesi: 1 satır alınmadı: 2. satır: 25:99 geçersiz saat"; empty when all were taken.
  const std::string& Gridi_Al();
  // What the last taking of the grid (by any operation) could not take; kept until the next.
  const std::string& Alinmayan() const { return FAlinmayan; }
  // The current day into the grid.
  void Goster() const;
  // The grid into the current day, then Gun shown: no day's bells ever land in another day.
  void Gune_Gec(int Gun);
  // The week and the grid emptied (rows still numbered).
  void Temizle();

  // Bells the grid shows now (empty ones not counted), so the count follows every edit.
  int Zil_Sayisi() const;

  // The day clipboard. Kopyala takes the grid in first; it returns whether Yapistir now has
  // something to paste. Kes also empties the day and the grid. Yapistir is refused (false)
  // until a copy held a bell; it puts the copy into the current day and shows it.
  bool Kopyala();
  void Kes();
  bool Yapistirilabilir() const { return FYapistirilabilir; }
  bool Yapistir();

  // Grid row Satir (1..) removed: the rows below move up and a blank row comes in at the
  // end, so the grid keeps its rows; then the grid is taken into the current day.
  void Satir_Sil(int Satir);
  // The cell clipboard in grid coordinates (column 1..3, row 1..). Paste returns the row
  // to go to next: the one below, or row 1 after the last.
  void Hucre_Kopyala(int Sutun, int Satir);
  int Hucre_Yapistir(int Sutun, int Satir);

 private:
  IGrid& FIzgara;
  TZilGunleri FHafta;
  TZilSaatleri FGun_Programlari;  // the day clipboard
  bool FYapistirilabilir = false;
  std::string FCellValue;  // the cell clipboard
  std::string FAlinmayan;
  int FSeciliGun = 1;
};

}  // namespace belora
