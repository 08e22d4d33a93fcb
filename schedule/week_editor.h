// Editing the week through the bell grid: which day the grid shows, taking the grid back
// into that day (and why rows could not be taken), the day clipboard, the cell clipboard,
// row delete, the bell count, the rows the week could not take (kept on screen until mended
// or deleted) and whether there is work not yet written or saved. No window: the grid is any IGrid.
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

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

  // The grid into the current day. Rows it can not take stay with the day, off the week, and
  // come back to the grid with it. Returns the status text for the rows not taken of every
  // day, e.g. "Pazartesi: 1 satır alınmadı: 2. satır: 25:99 geçersiz saat"; empty when none.
  const std::string& Gridi_Al();
  // What the last taking of the grid (by any operation) could not take; kept until the next.
  const std::string& Alinmayan() const { return FAlinmayan; }
  // Rows of the grid as it is now that can not be a bell, with the reason (for marking them).
  std::vector<std::pair<int, std::string>> Hatali_Satirlar() const;
  // The current day into the grid, its rows not taken in their places among its bells.
  void Goster();
  // The week was replaced (file, controller): rows not taken before belong to no day now.
  void Alinmayanlari_Unut();
  // The grid into the current day, then Gun shown: no day's bells ever land in another day.
  void Gune_Gec(int Gun);
  // The week and the grid emptied (rows still numbered).
  void Temizle();

  // The week as it is now is what a controller or a file holds.
  void Kaydedildi();
  // The grid taken in, whether the week or its rows not taken differ from what was last
  // written or saved (bells compared by what a controller keeps; empty bells do not count).
  bool Kaydedilmemis();

  // The week's bells (empty ones not counted) and the days holding any, as "3 gün, 12 zil".
  std::string Ozet() const;

  // Bells the grid shows now (empty ones not counted), so the count follows every edit.
  int Zil_Sayisi() const;

  // The day clipboard. Kopyala takes the grid in first; it returns whether Yapistir now has
  // something to paste. Kes also empties the day and the grid. Yapistir is refused (false)
  // until a copy held a bell; it puts the copy into the current day, in place of all the
  // day held (rows not taken included), and shows it.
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
  struct TAlinmayan_Satir {
    int Satir;     // grid row where it was, or will be shown
    int Oncesi;    // bells of the day before it
    std::array<std::string, 3> Hucreler;
    std::string Neden;
  };
  void Ozeti_Yaz();
  std::string Parmak_Izi() const;

  IGrid& FIzgara;
  std::array<std::vector<TAlinmayan_Satir>, kGun_Sayisi> FAlinmayanlar;
  std::string FKayitli;  // Parmak_Izi when last written or saved
  TZilGunleri FHafta;
  TZilSaatleri FGun_Programlari;  // the day clipboard
  bool FYapistirilabilir = false;
  std::string FCellValue;  // the cell clipboard
  std::string FAlinmayan;
  int FSeciliGun = 1;
};

}  // namespace belora
