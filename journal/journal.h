// The journal: every change the program makes to a controller or a module, kept in one
// SQLite file that the windows, the CLI and the plan service write at the same time.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/change_record.h"

namespace belora::journal {

// The tool that made a change, as the journal names it.
inline constexpr const char* kPencere = "pencere";
inline constexpr const char* kCli = "cli";
inline constexpr const char* kServis = "servis";


struct TKayit {
  int64_t Id = 0;        // given by the journal
  int64_t Zaman_Ms = 0;  // milliseconds since 1970-01-01 UTC; 0 = now, when written
  std::string Kullanici;  // the system user, and the program's login name after a '/'
  std::string Arac;       // kPencere, kCli, kServis
  std::string Cihaz;      // the controller's or module's name
  std::string Adres;      // "host:port" or the module's MAC
  std::string Islem;      // one of belora::islem::
  bool Basarili = false;
  std::string Sonuc;    // the result text the operator saw
  std::string Ayrinti;  // days changed, bell count, ...
};

// An entry's place in the newest-first order.
struct TKonum {
  int64_t Zaman_Ms = 0;
  int64_t Id = 0;
};

// Which entries to read, newest first.
struct TSorgu {
  std::optional<int64_t> Baslangic_Ms, Bitis_Ms;  // [from, to)
  std::string Cihaz;                               // exact name; empty = all
  std::string Islem;                               // empty = all
  std::optional<bool> Basarili;
  int Sinir = 100;
  int64_t Atla = 0;  // entries skipped from the newest (paging)
  // Only entries after this one in the order: a page follows the last one without
  // stepping over every entry before it, as Atla does.
  std::optional<TKonum> Sonrasi;
  // Only entries with an id up to this: a reader keeps one state of a journal that other
  // processes go on writing.
  std::optional<int64_t> En_Cok_Id;
};

// The columns whose values a filter offers.
enum class TAlan { Cihaz, Islem };

class TJournal {
 public:
  TJournal();
  ~TJournal();
  TJournal(const TJournal&) = delete;
  TJournal& operator=(const TJournal&) = delete;

  // $BELORA_JOURNAL, else $XDG_STATE_HOME/belora/journal.sqlite (~/.local/state/...).
  static std::string Varsayilan_Yol();

  // Opens (and creates) the journal. A file that is no journal of ours or is damaged is
  // moved aside to "<name>.bozuk-<time>" and a new one begun; Uyari then says so.
  bool Ac(const std::string& Yol, std::string& Hata, std::string* Uyari = nullptr);
  // Opens an existing journal only to read it, as another user's (the plan service's): nothing
  // is made, changed or set aside; false when the file is missing or no journal of ours.
  bool Okumak_Icin_Ac(const std::string& Yol, std::string& Hata);
  bool Acik() const;
  const std::string& Yol() const { return FYol; }

  // Waits for other writers (up to some seconds) rather than failing at once.
  bool Yaz(TKayit Kayit, std::string& Hata);
  bool Oku(const TSorgu& Sorgu, std::vector<TKayit>& Kayitlar, std::string& Hata);
  bool Say(const TSorgu& Sorgu, int64_t& Sayi, std::string& Hata);
  // The newest entry's id (0 for none): a window follows new entries by it.
  bool Son_Id(int64_t& Id, std::string& Hata);
  // The different non-empty values of a column, in byte order.
  bool Degerler(TAlan Alan, std::vector<std::string>& Degerler, std::string& Hata);

 private:
  struct TVeri;
  std::unique_ptr<TVeri> F;
  std::string FYol;
};

// The system user running this process.
std::string Sistem_Kullanicisi();
// ISO 8601 local time with its offset: "2026-10-28T07:00:05+03:00".
std::string Yerel_Zaman(int64_t Zaman_Ms);
int64_t Simdi_Ms();

}  // namespace belora::journal
