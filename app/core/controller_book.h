// The controller list as the operator edits it: loaded once from "Cihazlar.ini", saved after
// every add, edit and delete, searched by address, with the selected controller. A list file
// that is there but could not be read is never saved over: the book then refuses changes.
#pragma once
#include <cstdint>
#include <string>

#include "app/core/controller_file.h"

namespace belora::app {

class TControllerBook {
 public:
  // Liste (usually the registry's DeviceList) is borrowed; Dosya is where it is kept.
  TControllerBook(TCihaz_Listesi& Liste, std::string Dosya);

  const std::string& Dosya() const { return FDosya; }
  const TCihaz_Listesi& Liste() const { return FListe; }
  int Count() const { return FListe.Count(); }
  // nullptr outside the list.
  TDevicesLib::TDeviceInfo* Cihaz(int Index) { return FListe.Get_Item(Index); }

  // Replaces the list from the file (a missing file is an empty list); when the file cannot
  // be read the list stays empty and every later change is refused.
  TDosya_Sonucu Cihazlari_Dosyadan_Yukle();
  // False while the file could not be read: a save would replace the operator's list.
  bool Degisebilir() const { return !FOkunamadi; }

  // Each change is saved at once; the result is the save's. Refused (list unchanged, a
  // failed result naming the file) while the book cannot change.
  TDosya_Sonucu Ekle(const std::string& Adres, int64_t Port, const std::string& Ad);
  TDosya_Sonucu Duzelt(int Index, const std::string& Adres, int64_t Port, const std::string& Ad);
  TDosya_Sonucu Sil(int Index);
  TDosya_Sonucu Dosyaya_Kaydet();

  // The first controller whose address, blanks and control characters left out, is Adres; -1 when none.
  int Bul(const std::string& Adres) const;

  // The selected controller: -1 (none) or an index in the list.
  int Secili() const { return FSecili; }
  void Sec(int Index) { FSecili = Index >= 0 && Index < Count() ? Index : -1; }
  TDevicesLib::TDeviceInfo* Secili_Cihaz() { return Cihaz(FSecili); }

 private:
  TDosya_Sonucu Reddedildi() const;

  TCihaz_Listesi& FListe;
  std::string FDosya;
  bool FOkunamadi = false;
  int FSecili = -1;
};

}  // namespace belora::app
