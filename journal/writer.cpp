/*
 * Records changes for one running tool. The journal is opened lazily on the first entry under the
 * mutex, and each entry is stamped with the tool name and the current user. A failed open or write
 * reaches the warning callback only once per writer.
 */
#include "journal/writer.h"

namespace belora::journal {

TYazici::TYazici(std::string Arac, std::function<void(const std::string&)> Uyari, std::string Yol)
    : FArac(std::move(Arac)), FYol(std::move(Yol)), FKullanici(Sistem_Kullanicisi()), FUyari(std::move(Uyari)) {}

void TYazici::Set_Oturum(const std::string& Ad) {
  std::lock_guard<std::mutex> l(FKilit);
  FKullanici = Sistem_Kullanicisi() + (Ad.empty() ? "" : "/" + Ad);
}

void TYazici::Yaz(TKayit Kayit) {
  std::lock_guard<std::mutex> l(FKilit);
  std::string hata, uyari;
  // Only one open is ever tried. After a failed open, every later entry returns at the Acik check
  // and is not written.
  if (!FDenendi) {
    FDenendi = true;
    if (!FJournal.Ac(FYol, hata, &uyari) && !FUyarildi) {
      FUyarildi = true;
      if (FUyari) FUyari(hata + " (işlemler günlüğe yazılmadan sürüyor)");
    }
    if (!uyari.empty() && FUyari) FUyari(uyari);
  }
  if (!FJournal.Acik()) return;
  Kayit.Kullanici = FKullanici;
  Kayit.Arac = FArac;
  if (!FJournal.Yaz(std::move(Kayit), hata) && !FUyarildi) {
    FUyarildi = true;
    if (FUyari) FUyari(hata + " (işlemler günlüğe yazılmadan sürüyor)");
  }
}

void TYazici::Yaz(const TDegisiklik& D) {
  TKayit k;
  k.Cihaz = D.Cihaz;
  k.Adres = D.Adres;
  k.Islem = D.Islem;
  k.Basarili = D.Basarili;
  k.Sonuc = D.Sonuc;
  k.Ayrinti = D.Ayrinti;
  Yaz(std::move(k));
}

}  // namespace belora::journal
