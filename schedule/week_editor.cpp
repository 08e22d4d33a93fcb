/*
 * TWeekEditor keeps the week in FHafta and shows one day of it, FSeciliGun, on the borrowed grid.
 * Gridi_Al reads the grid into that day and keeps each row that fails Zil_Satiri_Hatasi in
 * FAlinmayanlar, along with how many valid rows came before it. Goster writes the day back and
 * puts those rows again among its bells. Ozeti_Yaz joins every day's rejected rows into
 * FAlinmayan. Parmak_Izi reduces the week and the rejected rows to a string, and comparing it with
 * FKayitli tells whether anything is unsaved.
 */
#include "schedule/week_editor.h"

#include <algorithm>
#include <cstddef>

#include "support/istr.h"
#include "support/izaman.h"

namespace belora {

// FKayitli starts as the fingerprint of the week as constructed, so the first comparison is made
// against this starting state.
TWeekEditor::TWeekEditor(IGrid& Izgara) : FIzgara(Izgara) {
  Zil_Izgarasini_Hazirla(FIzgara);
  FGun_Programlari.Clear();
  FKayitli = Parmak_Izi();
}

// A day outside 1..kGun_Sayisi is ignored and the current day stays; 0 or 8, for example, changes
// nothing.
void TWeekEditor::Gun_Sec(int Gun) {
  if (Gun >= 1 && Gun <= kGun_Sayisi) FSeciliGun = Gun;
}

const std::string& TWeekEditor::Gridi_Al() {
  FHafta.Listeden_Al(FSeciliGun, FIzgara);
  // Only the current day's rejected rows are rebuilt from this read; other days keep theirs.
  auto& alinmayan = FAlinmayanlar[size_t(FSeciliGun - 1)];
  alinmayan.clear();
  // alinan counts the valid rows above, and that count is stored as Oncesi. For rows 1 valid, 2
  // bad, 3 valid, the bad row gets Satir 2 and Oncesi 1, so Goster puts it back after the first
  // bell.
  int alinan = 0;
  for (int r = 1; r < FIzgara.RowCount(); ++r) {
    const std::array<std::string, 3> h = {FIzgara.Cell(1, r), FIzgara.Cell(2, r), FIzgara.Cell(3, r)};
    // A row that is blank in all three cells, spaces included, is neither counted nor recorded.
    if (iStr::Bosluk_At(h[0] + h[1] + h[2]).empty()) continue;
    std::string neden = Zil_Satiri_Hatasi(h[0], h[1], h[2]);
    if (neden.empty())
      ++alinan;
    else
      alinmayan.push_back({r, alinan, h, std::move(neden)});
  }
  Ozeti_Yaz();
  return FAlinmayan;
}

// Days are listed in order and days without rejected rows are skipped. Entries are joined with ";
// ", and each uses the stored Satir, which Goster updates to where the row now shows.
void TWeekEditor::Ozeti_Yaz() {
  FAlinmayan.clear();
  for (int gun = 1; gun <= kGun_Sayisi; ++gun) {
    std::vector<std::string> nedenler;
    for (const auto& a : FAlinmayanlar[size_t(gun - 1)])
      nedenler.push_back(std::to_string(a.Satir) + ". satır: " + a.Neden);
    if (nedenler.empty()) continue;
    if (!FAlinmayan.empty()) FAlinmayan += "; ";
    FAlinmayan += std::string(Gun_Adi(gun)) + ": " + Alinmayan_Satirlar_Metni(nedenler);
  }
}

// Applies the same check as Gridi_Al to the grid as it is now, without touching the week or the
// rejected rows.
std::vector<std::pair<int, std::string>> TWeekEditor::Hatali_Satirlar() const {
  std::vector<std::pair<int, std::string>> hatali;
  for (int r = 1; r < FIzgara.RowCount(); ++r) {
    const std::string b = FIzgara.Cell(1, r), s = FIzgara.Cell(2, r), ro = FIzgara.Cell(3, r);
    if (iStr::Bosluk_At(b + s + ro).empty()) continue;
    if (std::string neden = Zil_Satiri_Hatasi(b, s, ro); !neden.empty()) hatali.emplace_back(r, std::move(neden));
  }
  return hatali;
}

void TWeekEditor::Goster() {
  FHafta.Listeye_Yaz(FSeciliGun, FIzgara);
  auto& alinmayan = FAlinmayanlar[size_t(FSeciliGun - 1)];
  // With no rejected rows, the grid as Listeye_Yaz left it is final.
  if (alinmayan.empty()) return;
  // The bells as written, then each row not taken put back before the bell it preceded.
  const TZilSaatleri& gun = *FHafta.Gun(FSeciliGun);
  std::vector<std::array<std::string, 3>> satirlar;
  // Collects the rows the day's entries were just written to, at most gun.Count() of them and
  // never past the grid's last row.
  for (int k = 0; k < gun.Count() && k + 1 < FIzgara.RowCount(); ++k)
    satirlar.push_back({FIzgara.Cell(1, k + 1), FIzgara.Cell(2, k + 1), FIzgara.Cell(3, k + 1)});
  for (size_t j = 0; j < alinmayan.size(); ++j) {
    // Each earlier insertion shifts later places by one, hence the + j; the place is capped at the
    // end. With three bells and two rows both having Oncesi 1, they land at places 1 and 2, after
    // the first bell and in their old order.
    const size_t yer = std::min(satirlar.size(), size_t(alinmayan[j].Oncesi) + j);
    satirlar.insert(satirlar.begin() + std::ptrdiff_t(yer), alinmayan[j].Hucreler);
    // Satir becomes the 1-based grid row the rejected row now shows on, so the summary points at
    // it.
    alinmayan[j].Satir = int(yer) + 1;
  }
  // Columns 1..3 of every row are rewritten and rows beyond the list are blanked. Entries past the
  // grid's last row are not shown.
  for (int r = 1; r < FIzgara.RowCount(); ++r)
    for (int c = 1; c <= 3; ++c)
      FIzgara.SetCell(c, r, size_t(r - 1) < satirlar.size() ? satirlar[size_t(r - 1)][size_t(c - 1)] : "");
  // Rebuilt because the Satir numbers may have moved.
  Ozeti_Yaz();
}

void TWeekEditor::Alinmayanlari_Unut() {
  for (auto& a : FAlinmayanlar) a.clear();
  FAlinmayan.clear();
}

void TWeekEditor::Kaydedildi() { FKayitli = Parmak_Izi(); }

// Taking the grid in first makes unsaved edits count, and it also updates the day and the summary
// text.
bool TWeekEditor::Kaydedilmemis() {
  Gridi_Al();
  return Parmak_Izi() != FKayitli;
}

std::string TWeekEditor::Parmak_Izi() const {
  std::string iz;
  for (int gun = 1; gun <= kGun_Sayisi; ++gun) {
    // The separator keeps a bell moved from one day to the next from giving the same string.
    iz += '|';
    // A controller keeps the start to the minute and the length to the second.
    for (const auto& zil : *FHafta.Gun(gun))
      if (!zil->Bos())
        iz += std::to_string(zil->Baslama_Saniyesi() / 60) + "," + std::to_string(zil->Bitis_Saniyesi()) + "," +
              std::to_string(zil->RelayNum) + ";";
    // Rejected rows enter as their raw cells, so editing or deleting one also counts as a change.
    for (const auto& a : FAlinmayanlar[size_t(gun - 1)]) iz += "!" + a.Hucreler[0] + "," + a.Hucreler[1] + "," + a.Hucreler[2];
  }
  return iz;
}

// The grid is taken into the old day before switching; selecting first would store the old day's
// grid in the new day.
void TWeekEditor::Gune_Gec(int Gun) {
  Gridi_Al();
  Gun_Sec(Gun);
  Goster();
}

void TWeekEditor::Temizle() {
  FHafta.Clear();
  Alinmayanlari_Unut();
  Zil_Izgarasini_Hazirla(FIzgara);
  // Column 0 is left as it is and columns 1 to ColCount()-1 are blanked, which keeps the row
  // numbers.
  for (int r = 1; r < FIzgara.RowCount(); ++r)
    for (int c = 1; c < FIzgara.ColCount(); ++c) FIzgara.SetCell(c, r, "");
}

// Parses the grid into a scratch week so that counting never alters FHafta.
int TWeekEditor::Zil_Sayisi() const {
  TZilGunleri ekrandaki;
  ekrandaki.Listeden_Al(1, FIzgara);
  int sayi = 0;
  for (const auto& zil : *ekrandaki.Gun(1)) sayi += zil->Bos() ? 0 : 1;
  return sayi;
}

std::string TWeekEditor::Ozet() const {
  int gunler = 0, ziller = 0;
  for (int gun = 1; gun <= kGun_Sayisi; ++gun) {
    int sayi = 0;
    for (const auto& zil : *FHafta.Gun(gun)) sayi += zil->Bos() ? 0 : 1;
    gunler += sayi > 0 ? 1 : 0;
    ziller += sayi;
  }
  return std::to_string(gunler) + " gün, " + std::to_string(ziller) + " zil";
}

// Only the day's taken bells are copied; its rejected rows stay behind. A day with no entries
// turns pasting off even after an earlier copy.
bool TWeekEditor::Kopyala() {
  Gridi_Al();
  FGun_Programlari.Assign(*FHafta.Gun(FSeciliGun));
  FYapistirilabilir = FGun_Programlari.Count() > 0;
  return FYapistirilabilir;
}

void TWeekEditor::Kes() {
  Kopyala();
  // The day's rejected rows are not cleared here, so Goster puts them back on the otherwise
  // emptied grid.
  FHafta.Gun(FSeciliGun)->Clear();
  Goster();
}

bool TWeekEditor::Yapistir() {
  if (!FYapistirilabilir) return false;
  // The copy replaces the day whole, its rows not taken included (and they could push
  // bells off the grid's 200 rows).
  FHafta.Gun(FSeciliGun)->Assign(FGun_Programlari);
  FAlinmayanlar[size_t(FSeciliGun - 1)].clear();
  Goster();
  // The day now has no rejected rows, so Goster returned early without rebuilding the summary;
  // this call drops the day from it.
  Ozeti_Yaz();
  return true;
}

void TWeekEditor::Satir_Sil(int Satir) {
  const int son = FIzgara.RowCount() - 1;
  // Row 0 is the header, so only rows 1..RowCount()-1 can be deleted; any other value does
  // nothing.
  if (Satir < 1 || Satir > son) return;
  for (int r = Satir; r < son; ++r)
    for (int c = 1; c < FIzgara.ColCount(); ++c) FIzgara.SetCell(c, r, FIzgara.Cell(c, r + 1));
  for (int c = 1; c < FIzgara.ColCount(); ++c) FIzgara.SetCell(c, son, "");
  Gridi_Al();
}

void TWeekEditor::Hucre_Kopyala(int Sutun, int Satir) { FCellValue = FIzgara.Cell(Sutun, Satir); }

int TWeekEditor::Hucre_Yapistir(int Sutun, int Satir) {
  FIzgara.SetCell(Sutun, Satir, FCellValue);
  // After the last row, RowCount()-1, the next row wraps to row 1.
  return Satir + 1 < FIzgara.RowCount() ? Satir + 1 : 1;
}

}  // namespace belora
