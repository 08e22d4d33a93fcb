/*
 * Filters the journal, reads it one fixed-size page at a time so a table can ask for any row by
 * position, follows rows that other writers add, and turns rows into tab-separated or CSV text.
 * Suz stores the filter, the journal's newest id (FSon_Id) and the count of matching rows (FSayi).
 * Durum_Sorgusu caps every later query at FSon_Id, so row numbers and the count stay consistent
 * while the journal grows. Satir maps a row number to a page and reads missing pages through
 * Sayfa_Oku into a bounded cache. Yenile moves FSon_Id forward and decides whether the table can
 * take new rows on top or must start over.
 */
#include "app/history/history_model.h"

#include <cstdio>
#include <iterator>

#include "platform/clock.h"
#include "platform/files.h"
#include "schedule/week_csv.h"

namespace belora::gecmis {

// Indexed by TSutun; Metin writes these as the first line of both text formats.
const char* const kBasliklar[kSutun_Sayisi] = {"Zaman", "Kullanıcı", "Araç",  "Cihaz",  "Adres",
                                               "İşlem", "Durum",     "Sonuç", "Ayrıntı"};

// Text and outcome parts pass through unchanged; an empty text or unset value leaves that part of
// the query as Sorgu's default. Days become millisecond bounds taken from local midnights.
journal::TSorgu Sorgu(const TSuzgec& Suzgec) {
  journal::TSorgu q;
  q.Cihaz = Suzgec.Cihaz;
  q.Islem = Suzgec.Islem;
  q.Basarili = Suzgec.Basarili;
  if (Suzgec.Ilk_Gun) q.Baslangic_Ms = plan::Gece_Yarisi_Ms(*Suzgec.Ilk_Gun);
  // Up to the next midnight, so a short day of a clock change ends where it does.
  if (Suzgec.Son_Gun) q.Bitis_Ms = plan::Gece_Yarisi_Ms(*Suzgec.Son_Gun + 1);
  return q;
}

// Converts to local calendar fields first, then zero-pads them; snprintf truncates rather than
// overflowing if a field is wider than expected.
std::string Zaman_Metni(int64_t Zaman_Ms) {
  const clock::Local_Time t = clock::Local_At(Zaman_Ms);
  char b[64];
  std::snprintf(b, sizeof b, "%02d.%02d.%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute, t.second);
  return b;
}

// The Durum cell is derived from Basarili rather than stored text. A column outside the enum
// yields an empty string.
std::string Hucre(const journal::TKayit& k, int Sutun) {
  switch (Sutun) {
    case skZaman:
      return Zaman_Metni(k.Zaman_Ms);
    case skKullanici:
      return k.Kullanici;
    case skArac:
      return k.Arac;
    case skCihaz:
      return k.Cihaz;
    case skAdres:
      return k.Adres;
    case skIslem:
      return k.Islem;
    case skDurum:
      return k.Basarili ? "Başarılı" : "Başarısız";
    case skSonuc:
      return k.Sonuc;
    case skAyrinti:
      return k.Ayrinti;
    default:
      return {};
  }
}

namespace {

// A tab or a line break inside a cell would split it when pasted.
std::string Tek_Satir(std::string s) {
  // Each such character becomes one space, so the length of the copy is unchanged.
  for (char& c : s)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return s;
}

// A field with none of comma, quote, CR or LF passes unchanged. Otherwise it is wrapped in quotes
// and each inner quote is doubled: a"b becomes "a""b".
std::string Csv_Alani(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

// The header and every row go through the same field function, so a header text is quoted too if
// it needs it. The separator goes before every cell but the first, and every line ends in '\n', so
// an empty list gives just the header line.
template <class F>
std::string Metin(const std::vector<journal::TKayit>& Kayitlar, char Ayrac, F Alan) {
  std::string m;
  for (int s = 0; s < kSutun_Sayisi; ++s) (m += s ? std::string(1, Ayrac) : "") += Alan(kBasliklar[s]);
  m += '\n';
  for (const auto& k : Kayitlar) {
    for (int s = 0; s < kSutun_Sayisi; ++s) (m += s ? std::string(1, Ayrac) : "") += Alan(Hucre(k, s));
    m += '\n';
  }
  return m;
}

}  // namespace

std::string Kopya_Metni(const std::vector<journal::TKayit>& Kayitlar) { return Metin(Kayitlar, '\t', Tek_Satir); }

std::string Csv_Metni(const std::vector<journal::TKayit>& Kayitlar) { return Metin(Kayitlar, ',', Csv_Alani); }

// The cap at FSon_Id keeps rows appended after the last count from shifting row numbers or
// exceeding FSayi.
journal::TSorgu TGecmisModeli::Durum_Sorgusu() const {
  journal::TSorgu q = Sorgu(FSuzgec);
  q.En_Cok_Id = FSon_Id;
  return q;
}

// The cache and count are cleared before anything can fail, so an error leaves zero rows rather
// than pages from the old filter. The newest id is taken before counting, so the count covers
// exactly the rows that later page reads will return.
bool TGecmisModeli::Suz(const TSuzgec& Suzgec, std::string& Hata) {
  FSuzgec = Suzgec;
  FSayfalar.clear();
  FSayi = 0;
  if (!FGunluk.Son_Id(FSon_Id, Hata)) return false;
  return FGunluk.Say(Durum_Sorgusu(), FSayi, Hata);
}

// If the previous page is cached and full, the read resumes after its last row by (time, id)
// instead of skipping rows. For example, page 5 after a full page 4 starts after row 999 rather
// than skipping 1000 rows. A missing or short previous page, or page 0, falls back to Atla.
bool TGecmisModeli::Sayfa_Oku(int64_t Sayfa, std::string& Hata) {
  journal::TSorgu q = Durum_Sorgusu();
  q.Sinir = kSayfa;
  // Deep in the journal, stepping over every row before the page costs more than the page.
  if (const auto onceki = FSayfalar.find(Sayfa - 1);
      Sayfa > 0 && onceki != FSayfalar.end() && onceki->second.size() == size_t(kSayfa))
    q.Sonrasi = journal::TKonum{onceki->second.back().Zaman_Ms, onceki->second.back().Id};
  else
    q.Atla = Sayfa * kSayfa;
  std::vector<journal::TKayit> satirlar;
  if (!FGunluk.Oku(q, satirlar, Hata)) return false;
  // Eviction happens only after a successful read, so a failure leaves the cache as it was. Map
  // keys are ordered, so begin and prev(end) are the lowest and highest pages; ties evict the
  // highest. With pages 0..63 cached and page 70 read, 70-0 beats 63-70, so page 0 goes.
  while (FSayfalar.size() >= kEn_Cok_Sayfa) {
    // The page farthest from this one goes first.
    const auto ilk = FSayfalar.begin();
    const auto son = std::prev(FSayfalar.end());
    FSayfalar.erase(Sayfa - ilk->first > son->first - Sayfa ? ilk : son);
  }
  FSayfalar[Sayfa] = std::move(satirlar);
  return true;
}

// The returned pointer points into a cached page, so it stays valid only until the next page read,
// Suz or Yenile; callers copy the row, as Satirlar does. A row past the end of a short page gives
// null.
const journal::TKayit* TGecmisModeli::Satir(int64_t Sira, std::string* Hata) {
  if (Sira < 0 || Sira >= FSayi) return nullptr;
  const int64_t sayfa = Sira / kSayfa;
  auto s = FSayfalar.find(sayfa);
  if (s == FSayfalar.end()) {
    std::string h;
    if (!Sayfa_Oku(sayfa, h)) {
      if (Hata) *Hata = h;
      return nullptr;
    }
    // Sayfa_Oku inserted the page, so the earlier iterator is stale.
    s = FSayfalar.find(sayfa);
  }
  const size_t i = size_t(Sira % kSayfa);
  return i < s->second.size() ? &s->second[i] : nullptr;
}

// Son is clipped to FSayi, and Ilk greater than Son gives an empty list and true. On failure, the
// rows read so far stay in Kayitlar.
bool TGecmisModeli::Satirlar(int64_t Ilk, int64_t Son, std::vector<journal::TKayit>& Kayitlar, std::string& Hata) {
  Kayitlar.clear();
  for (int64_t i = Ilk; i <= Son && i < FSayi; ++i) {
    const journal::TKayit* k = Satir(i, &Hata);
    if (!k) return false;
    Kayitlar.push_back(*k);
  }
  return true;
}

// Returns with Ayni when the newest id has not moved. Otherwise it records the old first row's id,
// counts under the new cap, and takes the difference as new rows. A higher id with the same count,
// for example when the new rows are filtered out, stays Ayni. A lower id or a smaller count gives
// Bastan.
bool TGecmisModeli::Yenile(TYenileme& Sonuc, std::string& Hata, const std::function<void(const TYenileme&)>& Oncesi) {
  Sonuc = {};
  int64_t son = 0;
  if (!FGunluk.Son_Id(son, Hata)) return false;
  if (son == FSon_Id) return true;
  std::optional<int64_t> eski_ilk;
  if (FSayi > 0) {
    const journal::TKayit* k = Satir(0, &Hata);
    if (!k) return false;
    eski_ilk = k->Id;
  }
  journal::TSorgu q = Sorgu(FSuzgec);
  q.En_Cok_Id = son;
  int64_t sayi = 0;
  if (!FGunluk.Say(q, sayi, Hata)) return false;
  const int64_t yeni = sayi - FSayi;
  bool ustte = son > FSon_Id && yeni >= 0;
  // With 3 new rows, row 3 of the new state must be the old row 0; if it is anything else, new
  // rows also landed below, and the table starts over.
  if (ustte && yeni > 0 && eski_ilk) {
    // New rows are all on top exactly when the old first row now comes right after them.
    std::vector<journal::TKayit> k;
    q.Atla = yeni;
    q.Sinir = 1;
    if (!FGunluk.Oku(q, k, Hata)) return false;
    ustte = !k.empty() && k[0].Id == *eski_ilk;
  }
  if (!ustte)
    Sonuc.Tur = TYenileme::Bastan;
  else if (yeni > 0)
    Sonuc = {TYenileme::Ustte_Yeni, yeni};
  // Called before FSon_Id, FSayi and the cache change, so a Qt begin notification still sees the
  // old count.
  if (Oncesi) Oncesi(Sonuc);
  FSon_Id = son;
  FSayi = sayi;
  FSayfalar.clear();
  return true;
}

// The second list is read only if the first succeeds.
bool TGecmisModeli::Secenekler(std::vector<std::string>& Cihazlar, std::vector<std::string>& Islemler,
                               std::string& Hata) {
  return FGunluk.Degerler(journal::TAlan::Cihaz, Cihazlar, Hata) &&
         FGunluk.Degerler(journal::TAlan::Islem, Islemler, Hata);
}

// Reads in chunks of 1000, each continuing after the last row of the previous chunk by (time, id).
// The loop stops at a short or empty chunk. The cap at FSon_Id makes the file hold exactly the
// FSayi rows the window reports. The whole text is built in memory before the single write.
TDosya_Sonucu TGecmisModeli::Csv_Kaydet(const std::string& Yol) {
  std::vector<journal::TKayit> hepsi, sayfa;
  journal::TSorgu q = Durum_Sorgusu();
  q.Sinir = 1000;
  std::string hata;
  do {
    if (!FGunluk.Oku(q, sayfa, hata)) return TDosya_Sonucu::Hatali(Yol, hata);
    if (!sayfa.empty()) q.Sonrasi = journal::TKonum{sayfa.back().Zaman_Ms, sayfa.back().Id};
    hepsi.insert(hepsi.end(), std::make_move_iterator(sayfa.begin()), std::make_move_iterator(sayfa.end()));
  } while (sayfa.size() == size_t(q.Sinir));
  // Without the mark, spreadsheet programs on Windows read the file in the local code page.
  const std::string csv = kUtf8_Bom + Csv_Metni(hepsi);
  std::string neden;
  if (!files::Write_Atomic(Yol, TBytes(csv.begin(), csv.end()), &neden)) return TDosya_Sonucu::Hatali(Yol, neden);
  return TDosya_Sonucu::Basarili(Yol);
}

}  // namespace belora::gecmis
