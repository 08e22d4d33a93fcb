// "Geçmiş" without Qt: the journal through a filter, read a page at a time as the table asks
// for rows, following what other processes add, and the rows as text, copied or as CSV.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "plan/date.h"
#include "platform/file_result.h"

namespace belora::gecmis {

// What the filter bar chose; empty texts and unset values take everything.
struct TSuzgec {
  std::string Cihaz;
  std::string Islem;
  std::optional<bool> Basarili;
  std::optional<plan::TTarih> Ilk_Gun, Son_Gun;  // days of the local clock, both included
};

journal::TSorgu Sorgu(const TSuzgec& Suzgec);

enum TSutun { skZaman, skKullanici, skArac, skCihaz, skAdres, skIslem, skDurum, skSonuc, skAyrinti, kSutun_Sayisi };
extern const char* const kBasliklar[kSutun_Sayisi];

// "28.10.2026 07:00:05" on the local clock, the program's date style.
std::string Zaman_Metni(int64_t Zaman_Ms);
// A cell as the table, the clipboard and the CSV show it.
std::string Hucre(const journal::TKayit& Kayit, int Sutun);
// Tab-separated rows after a header line, for pasting into a spreadsheet.
std::string Kopya_Metni(const std::vector<journal::TKayit>& Kayitlar);
// Comma-separated rows after a header line; a field with a comma, a quote or a line break
// is quoted, as spreadsheets expect.
std::string Csv_Metni(const std::vector<journal::TKayit>& Kayitlar);

class TGecmisModeli {
 public:
  static constexpr int kSayfa = 200;
  // Pages kept; the rest are read again when they come back into view.
  static constexpr size_t kEn_Cok_Sayfa = 64;

  // Borrows an open journal.
  explicit TGecmisModeli(journal::TJournal& Gunluk) : FGunluk(Gunluk) {}

  // Counts what the filter leaves of the journal as it is now; rows come on demand.
  bool Suz(const TSuzgec& Suzgec, std::string& Hata);
  const TSuzgec& Suzgec() const { return FSuzgec; }
  // The journal's newest id when the rows were last counted.
  int64_t Son_Id() const { return FSon_Id; }
  int64_t Sayi() const { return FSayi; }
  // Row 0 is the newest; null (and Hata) when its page can not be read.
  const journal::TKayit* Satir(int64_t Sira, std::string* Hata = nullptr);
  // Rows From..To (both included), read as needed.
  bool Satirlar(int64_t Ilk, int64_t Son, std::vector<journal::TKayit>& Kayitlar, std::string& Hata);

  // What a refresh found: the table keeps its rows, takes new ones on top, or starts over
  // (entries written with an older time, or another journal in the file's place).
  struct TYenileme {
    enum TTur { Ayni, Ustte_Yeni, Bastan } Tur = Ayni;
    int64_t Yeni = 0;  // rows added on top
  };
  // Looks at the journal's newest id; a window calls it every few seconds. Oncesi, when
  // given, hears what is coming while the rows and the count are still the old ones.
  bool Yenile(TYenileme& Sonuc, std::string& Hata, const std::function<void(const TYenileme&)>& Oncesi = {});

  // The values the filter combos offer.
  bool Secenekler(std::vector<std::string>& Cihazlar, std::vector<std::string>& Islemler, std::string& Hata);
  // Every row the filter leaves, as a CSV file beginning with the UTF-8 byte-order mark.
  TDosya_Sonucu Csv_Kaydet(const std::string& Yol);

 private:
  bool Sayfa_Oku(int64_t Sayfa, std::string& Hata);
  journal::TSorgu Durum_Sorgusu() const;

  journal::TJournal& FGunluk;
  TSuzgec FSuzgec;
  int64_t FSon_Id = 0;  // the state of the journal the rows show
  int64_t FSayi = 0;
  std::map<int64_t, std::vector<journal::TKayit>> FSayfalar;
};

}  // namespace belora::gecmis
