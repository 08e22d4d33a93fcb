#include "schedule/week_editor.h"

namespace belora {

TWeekEditor::TWeekEditor(IGrid& Izgara) : FIzgara(Izgara) {
  Zil_Izgarasini_Hazirla(FIzgara);
  FGun_Programlari.Clear();
}

void TWeekEditor::Gun_Sec(int Gun) {
  if (Gun >= 1 && Gun <= kGun_Sayisi) FSeciliGun = Gun;
}

const std::string& TWeekEditor::Gridi_Al() {
  const std::string metin = Alinmayan_Satirlar_Metni(FHafta.Listeden_Al(FSeciliGun, FIzgara));
  FAlinmayan = metin.empty() ? metin : std::string(Gun_Adi(FSeciliGun)) + ": " + metin;
  return FAlinmayan;
}

void TWeekEditor::Goster() const { FHafta.Listeye_Yaz(FSeciliGun, FIzgara); }

void TWeekEditor::Gune_Gec(int Gun) {
  Gridi_Al();
  Gun_Sec(Gun);
  Goster();
}

void TWeekEditor::Temizle() {
  FHafta.Clear();
  Zil_Izgarasini_Hazirla(FIzgara);
  for (int r = 1; r < FIzgara.RowCount(); ++r)
    for (int c = 1; c < FIzgara.ColCount(); ++c) FIzgara.SetCell(c, r, "");
}

int TWeekEditor::Zil_Sayisi() const {
  TZilGunleri ekrandaki;
  ekrandaki.Listeden_Al(1, FIzgara);
  int sayi = 0;
  for (const auto& zil : *ekrandaki.Gun(1)) sayi += zil->Bos() ? 0 : 1;
  return sayi;
}

bool TWeekEditor::Kopyala() {
  Gridi_Al();
  FGun_Programlari.Assign(*FHafta.Gun(FSeciliGun));
  FYapistirilabilir = FGun_Programlari.Count() > 0;
  return FYapistirilabilir;
}

void TWeekEditor::Kes() {
  Kopyala();
  FHafta.Gun(FSeciliGun)->Clear();
  Goster();
}

bool TWeekEditor::Yapistir() {
  if (!FYapistirilabilir) return false;
  FHafta.Gun(FSeciliGun)->Assign(FGun_Programlari);
  Goster();
  return true;
}

void TWeekEditor::Satir_Sil(int Satir) {
  const int son = FIzgara.RowCount() - 1;
  if (Satir < 1 || Satir > son) return;
  for (int r = Satir; r < son; ++r)
    for (int c = 1; c < FIzgara.ColCount(); ++c) FIzgara.SetCell(c, r, FIzgara.Cell(c, r + 1));
  for (int c = 1; c < FIzgara.ColCount(); ++c) FIzgara.SetCell(c, son, "");
  Gridi_Al();
}

void TWeekEditor::Hucre_Kopyala(int Sutun, int Satir) { FCellValue = FIzgara.Cell(Sutun, Satir); }

int TWeekEditor::Hucre_Yapistir(int Sutun, int Satir) {
  FIzgara.SetCell(Sutun, Satir, FCellValue);
  return Satir + 1 < FIzgara.RowCount() ? Satir + 1 : 1;
}

}  // namespace belora
