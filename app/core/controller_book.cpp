/*
 * Wraps the borrowed controller list with its file, so every change is saved at once and refused
 * while the file could not be read. Loading sets the refusal flag and checks the selection again;
 * deletion shifts the selection so that it still points at the same controller.
 */
#include "app/core/controller_book.h"

#include <algorithm>
#include <utility>

namespace belora::app {

TControllerBook::TControllerBook(TCihaz_Listesi& Liste, std::string Dosya) : FListe(Liste), FDosya(std::move(Dosya)) {}

TDosya_Sonucu TControllerBook::Cihazlari_Dosyadan_Yukle() {
  TDosya_Sonucu r = app::Cihazlari_Dosyadan_Yukle(FDosya, FListe);
  // A failed load makes the book refuse changes, so the unreadable file is never saved over.
  FOkunamadi = !r;
  // The selection is checked against the new list; an index beyond its end becomes -1.
  Sec(FSecili);
  return r;
}

TDosya_Sonucu TControllerBook::Reddedildi() const {
  return TDosya_Sonucu::Hatali(FDosya, "Cihaz listesi dosyası okunamadığı için liste değiştirilemez.");
}

TDosya_Sonucu TControllerBook::Ekle(const std::string& Adres, int64_t Port, const std::string& Ad) {
  if (!Degisebilir()) return Reddedildi();
  // The controller is added in memory before the save, so it stays in the list even when the save
  // fails.
  TDevicesLib::TDeviceInfo* c = FListe.Add();
  c->Socket.Source = Adres;
  c->Socket.Port = Port;
  c->Device_Name = Ad;
  return Dosyaya_Kaydet();
}

TDosya_Sonucu TControllerBook::Duzelt(int Index, const std::string& Adres, int64_t Port, const std::string& Ad) {
  if (!Degisebilir()) return Reddedildi();
  TDevicesLib::TDeviceInfo* c = Cihaz(Index);
  if (!c) return TDosya_Sonucu::Hatali(FDosya, "Listede böyle bir cihaz yok.");
  c->Socket.Source = Adres;
  c->Socket.Port = Port;
  c->Device_Name = Ad;
  return Dosyaya_Kaydet();
}

TDosya_Sonucu TControllerBook::Sil(int Index) {
  if (!Degisebilir()) return Reddedildi();
  if (!Cihaz(Index)) return TDosya_Sonucu::Hatali(FDosya, "Listede böyle bir cihaz yok.");
  FListe.Delete(Index);
  // Example: deleting index 2 while 5 is selected gives 4; deleting the selected 2 gives -1.
  if (FSecili == Index) FSecili = -1;
  else if (FSecili > Index) --FSecili;
  return Dosyaya_Kaydet();
}

TDosya_Sonucu TControllerBook::Dosyaya_Kaydet() {
  if (!Degisebilir()) return Reddedildi();
  return app::Dosyaya_Kaydet(FDosya, FListe);
}

int TControllerBook::Bul(const std::string& Adres) const {
  for (int i = 0; i < FListe.Count(); ++i) {
    std::string kaynak = FListe.Get_Item(i)->Socket.Source;
    // Only the stored address is stripped of bytes up to 32, while Adres is compared exactly as
    // given.
    std::erase_if(kaynak, [](char c) { return static_cast<unsigned char>(c) <= 32; });
    if (kaynak == Adres) return i;
  }
  return -1;
}

}  // namespace belora::app
