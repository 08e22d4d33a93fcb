// Journal entries from a running tool: the journal is opened on the first entry, and a
// journal that can not be opened or written is reported once, never stopping the work.
#pragma once
#include <functional>
#include <mutex>
#include <string>

#include "journal/journal.h"

namespace belora::journal {

class TYazici {
 public:
  // Arac: kPencere, kCli or kServis; Uyari gets the one warning (and a set-aside notice).
  TYazici(std::string Arac, std::function<void(const std::string&)> Uyari, std::string Yol = TJournal::Varsayilan_Yol());
  // The program's login name, added to the system user ("okul/yonetici").
  void Set_Oturum(const std::string& Ad);
  // Fills time, user and tool; safe from several threads.
  void Yaz(TKayit Kayit);
  void Yaz(const TDegisiklik& D);
  const std::string& Yol() const { return FYol; }

 private:
  std::mutex FKilit;
  std::string FArac, FYol, FKullanici;
  std::function<void(const std::string&)> FUyari;
  TJournal FJournal;
  bool FDenendi = false, FUyarildi = false;
};

}  // namespace belora::journal
