/*
 * Each test opens a fresh journal through TOrtam, writes entries built by Kayit, then puts a
 * TGecmisModeli over that journal, filters it with Suz and checks what the model gives back: row
 * ids in order (read through Idler), refresh results after another connection writes,
 * tab-separated and CSV text, a saved CSV file, and the lists of controllers and actions.
 * TSaatDilimi pins TZ for the tests whose dates or formatted times depend on the local zone.
 * Expected ids rely on the journal numbering entries from 1 in write order.
 */
#include "app/history/history_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "tests/test_util.h"

namespace belora::gecmis {
namespace {

using journal::TKayit;

// The local clock at a fixed offset while this lives.
class TSaatDilimi {
 public:
  // The previous TZ is kept so the destructor can put it back; tzset makes the C time functions
  // see the new zone. In POSIX TZ syntax "TRT-3" is three hours east of UTC.
  explicit TSaatDilimi(const char* Tz) {
    if (const char* e = std::getenv("TZ")) FEski = e;
    setenv("TZ", Tz, 1);
    tzset();
  }
  // Restores the saved value, or unsets TZ when there was none, and calls tzset again so later
  // tests run in the zone they started with.
  ~TSaatDilimi() {
    if (FEski)
      setenv("TZ", FEski->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Empty when TZ was not set at construction.
  std::optional<std::string> FEski;
};

// The id is left 0 for the journal to fill. The result text follows the success flag, so a failed
// entry always reads "Cihaz cevap vermedi", which the export test expects.
TKayit Kayit(int64_t ms, const std::string& cihaz, const char* islem, bool ok, std::string ayrinti = "3 gün") {
  return {0,
          ms,
          "okul",
          journal::kCli,
          cihaz,
          "127.0.0.1:5000",
          islem,
          ok,
          ok ? "Yazıldı" : "Cihaz cevap vermedi",
          std::move(ayrinti)};
}

// EXPECT in the constructor reports a failed open without stopping construction; ASSERT inside Yaz
// only returns from Yaz, so the test itself carries on after a failed write.
struct TOrtam {
  test::TempDir Dir;
  journal::TJournal Gunluk;
  std::string Hata;
  TOrtam() { EXPECT_TRUE(Gunluk.Ac(Dir.File("journal.sqlite"), Hata)) << Hata; }
  void Yaz(const TKayit& k) { ASSERT_TRUE(Gunluk.Yaz(k, Hata)) << Hata; }
};

// Walks rows 0..Sayi()-1 through Satir, so paging happens as a view would trigger it; a row the
// model cannot give shows up as -1 in the comparison.
std::vector<int64_t> Idler(TGecmisModeli& m) {
  std::vector<int64_t> ids;
  for (int64_t i = 0; i < m.Sayi(); ++i) {
    const TKayit* k = m.Satir(i);
    ids.push_back(k ? k->Id : -1);
  }
  return ids;
}

TEST(HistoryModel, pagesGiveTheJournalsOrderFromAnyStartingRow) {
  TOrtam o;
  // Several pages, times that repeat (the id then orders them) and go back now and then.
  const char* cihazlar[] = {"Ana Bina", "Spor Salonu", "Ek Bina"};
  // 3 * kSayfa + 17 entries span three full pages and part of a fourth. Times step by 1000 ms
  // every three entries and each seventh goes back 5000 ms, e.g. i = 7 gives 1000 + 2000 - 5000 =
  // -2000. Every fourth entry sets the clock, every fifth failed.
  for (int i = 0; i < 3 * TGecmisModeli::kSayfa + 17; ++i)
    o.Yaz(Kayit(1000 + (i / 3) * 1000 - (i % 7 == 0 ? 5000 : 0), cihazlar[i % 3],
                i % 4 ? islem::kHafta_Yazma : islem::kSaat_Kurma, i % 5 != 0));
  TSuzgec ana;
  ana.Cihaz = "Ana Bina";
  TSuzgec basarisiz_saat;
  basarisiz_saat.Islem = islem::kSaat_Kurma;
  basarisiz_saat.Basarili = false;
  for (const TSuzgec& s : {TSuzgec{}, ana, basarisiz_saat}) {
    SCOPED_TRACE(s.Cihaz + "/" + s.Islem);
    // The journal's own answer with a limit high enough for one read is the expected order the
    // paged model must match.
    journal::TSorgu q = Sorgu(s);
    q.Sinir = 100000;
    std::vector<TKayit> hepsi;
    ASSERT_TRUE(o.Gunluk.Oku(q, hepsi, o.Hata)) << o.Hata;
    std::vector<int64_t> beklenen;
    for (const auto& k : hepsi) beklenen.push_back(k.Id);
    // An empty expectation would let the comparisons below pass without checking anything.
    ASSERT_FALSE(beklenen.empty());

    TGecmisModeli sirayla(o.Gunluk);
    ASSERT_TRUE(sirayla.Suz(s, o.Hata)) << o.Hata;
    EXPECT_EQ(sirayla.Sayi(), int64_t(beklenen.size()));
    EXPECT_EQ(Idler(sirayla), beklenen);

    // Jumping to the end first reads that page on its own, the rest then follow it.
    TGecmisModeli sondan(o.Gunluk);
    ASSERT_TRUE(sondan.Suz(s, o.Hata));
    // Reading the last row first makes the model fetch the final page before any earlier one.
    ASSERT_NE(sondan.Satir(sondan.Sayi() - 1), nullptr);
    EXPECT_EQ(sondan.Satir(sondan.Sayi() - 1)->Id, beklenen.back());
    EXPECT_EQ(Idler(sondan), beklenen);
    // One past the end gives nullptr rather than a row.
    EXPECT_EQ(sondan.Satir(sondan.Sayi()), nullptr);
  }
}

TEST(HistoryModel, aDateRangeTakesBothDaysWhole) {
  TSaatDilimi tz("TRT-3");
  TOrtam o;
  const int64_t gun_27 = plan::Gece_Yarisi_Ms({2026, 10, 27});
  const int64_t gun_29 = plan::Gece_Yarisi_Ms({2026, 10, 29});
  EXPECT_EQ(gun_27, 1793048400000);                   // 27.10.2026 00:00 at +03:00
  o.Yaz(Kayit(gun_27 - 1, "A", islem::kRole, true));  // 1: 26th, 23:59:59.999
  o.Yaz(Kayit(gun_27, "A", islem::kRole, true));      // 2
  o.Yaz(Kayit(gun_29 - 1, "A", islem::kRole, true));  // 3: 28th, last millisecond
  o.Yaz(Kayit(gun_29, "A", islem::kRole, true));      // 4
  TSuzgec s;
  s.Ilk_Gun = plan::TTarih{2026, 10, 27};
  s.Son_Gun = plan::TTarih{2026, 10, 28};
  TGecmisModeli m(o.Gunluk);
  ASSERT_TRUE(m.Suz(s, o.Hata));
  // Entries 2 and 3 are inside, newest first; 1 ends a millisecond before the first day and 4
  // starts exactly at midnight after the last, so the end is exclusive.
  EXPECT_EQ(Idler(m), (std::vector<int64_t>{3, 2}));
  // The last day of a month runs into the next month's first.
  s.Ilk_Gun.reset();
  s.Son_Gun = plan::TTarih{2026, 10, 31};
  // With only a last day, the end is the next midnight even across a month boundary: 31 October
  // ends at 1 November 00:00.
  EXPECT_EQ(Sorgu(s).Bitis_Ms, plan::Gece_Yarisi_Ms({2026, 11, 1}));
}

TEST(HistoryModel, followsWhatAnotherWriterAdds) {
  TOrtam o;
  // Odd i go to "Ana Bina", so ids 1, 3 and 5 pass the filter.
  for (int i = 1; i <= 5; ++i) o.Yaz(Kayit(i * 1000, i % 2 ? "Ana Bina" : "Ek Bina", islem::kHafta_Yazma, true));
  TSuzgec ana;
  ana.Cihaz = "Ana Bina";
  TGecmisModeli m(o.Gunluk);
  ASSERT_TRUE(m.Suz(ana, o.Hata));
  ASSERT_EQ(Idler(m), (std::vector<int64_t>{5, 3, 1}));

  journal::TJournal baska;
  // A second connection to the same file writes as another program would, unseen by m until it
  // refreshes.
  ASSERT_TRUE(baska.Ac(o.Gunluk.Yol(), o.Hata)) << o.Hata;
  struct Adim {
    const char* name;
    std::vector<TKayit> yazilan;
    TGecmisModeli::TYenileme::TTur tur;
    int64_t yeni;
    std::vector<int64_t> ids;
  };
  // Steps run in order on the same model. Id 6 fails the filter, so nothing changes; ids 7 and 8
  // are newer than every shown row, so they go on top; id 9 at 2500 ms sorts between 3 (3000) and
  // 1 (1000), which needs a rebuild from the start and counts no new rows.
  const Adim adimlar[] = {
      {"nothing written", {}, TGecmisModeli::TYenileme::Ayni, 0, {5, 3, 1}},
      {"another controller",
       {Kayit(6000, "Ek Bina", islem::kRole, true)},
       TGecmisModeli::TYenileme::Ayni,
       0,
       {5, 3, 1}},
      {"two on top",
       {Kayit(7000, "Ana Bina", islem::kRole, false), Kayit(7000, "Ana Bina", islem::kSaat_Kurma, true)},
       TGecmisModeli::TYenileme::Ustte_Yeni,
       2,
       {8, 7, 5, 3, 1}},
      // Written with an older time (a clock put back): it belongs between old rows.
      {"older time",
       {Kayit(2500, "Ana Bina", islem::kRole, true)},
       TGecmisModeli::TYenileme::Bastan,
       0,
       {8, 7, 5, 3, 9, 1}},
  };
  for (const auto& a : adimlar) {
    SCOPED_TRACE(a.name);
    for (const auto& k : a.yazilan) ASSERT_TRUE(baska.Yaz(k, o.Hata)) << o.Hata;
    TGecmisModeli::TYenileme y;
    ASSERT_TRUE(m.Yenile(y, o.Hata)) << o.Hata;
    EXPECT_EQ(y.Tur, a.tur);
    EXPECT_EQ(y.Yeni, a.yeni);
    EXPECT_EQ(Idler(m), a.ids);
  }

  // Until its refresh the model shows the journal as it was, so its pages stay in step
  // with its count.
  ASSERT_TRUE(baska.Yaz(Kayit(100000, "Ana Bina", islem::kRole, true), o.Hata));
  // Id 10 is in the file, yet the count stays at the six rows of the last refresh.
  EXPECT_EQ(m.Sayi(), 6);
  TGecmisModeli sonra(o.Gunluk);
  ASSERT_TRUE(sonra.Suz(ana, o.Hata));
  EXPECT_EQ(Idler(sonra), (std::vector<int64_t>{10, 8, 7, 5, 3, 9, 1}));
  ASSERT_TRUE(baska.Yaz(Kayit(200000, "Ana Bina", islem::kRole, true), o.Hata));
  // Id 11 was written after this model filtered, so its rows stay as they were.
  EXPECT_EQ(Idler(sonra), (std::vector<int64_t>{10, 8, 7, 5, 3, 9, 1}));
  TGecmisModeli::TYenileme y;
  ASSERT_TRUE(m.Yenile(y, o.Hata));
  // Both 10 and 11 arrived since m's last refresh, so both count as new on top.
  EXPECT_EQ(y.Tur, TGecmisModeli::TYenileme::Ustte_Yeni);
  EXPECT_EQ(y.Yeni, 2);
}

TEST(HistoryModel, rowsAsTabSeparatedAndCsvText) {
  TSaatDilimi tz("TRT-3");
  // 28.10.2026 07:00:05 local.
  constexpr int64_t kZaman = 1793160005000;
  struct Case {
    const char* name;
    std::string ayrinti;
    std::string kopya;  // the Ayrıntı cell copied
    std::string csv;    // and as CSV
  };
  // Copy text turns line breaks and tabs into spaces; CSV quotes a cell holding a comma, quote or
  // line break and doubles its quotes, but leaves a tab as it is.
  const Case cases[] = {
      {"plain", "3 gün", "3 gün", "3 gün"},
      {"comma", "Pazartesi, Salı", "Pazartesi, Salı", "\"Pazartesi, Salı\""},
      {"quote", "\"Öğle\" zili", "\"Öğle\" zili", "\"\"\"Öğle\"\" zili\""},
      {"line break", "a\nb", "a b", "\"a\nb\""},
      {"tab", "a\tb", "a b", "a\tb"},
      {"empty", "", "", ""},
  };
  const std::string baslik_kopya = "Zaman\tKullanıcı\tAraç\tCihaz\tAdres\tİşlem\tDurum\tSonuç\tAyrıntı\n";
  const std::string baslik_csv = "Zaman,Kullanıcı,Araç,Cihaz,Adres,İşlem,Durum,Sonuç,Ayrıntı\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TKayit> k = {Kayit(kZaman, "Ana Bina", islem::kHafta_Yazma, false, c.ayrinti)};
    EXPECT_EQ(Kopya_Metni(k), baslik_kopya +
                                  "28.10.2026 07:00:05\tokul\tcli\tAna Bina\t127.0.0.1:5000\thafta yazma\t"
                                  "Başarısız\tCihaz cevap vermedi\t" +
                                  c.kopya + "\n");
    EXPECT_EQ(Csv_Metni(k), baslik_csv +
                                "28.10.2026 07:00:05,okul,cli,Ana Bina,127.0.0.1:5000,hafta yazma,"
                                "Başarısız,Cihaz cevap vermedi," +
                                c.csv + "\n");
  }
  // Hucre gives a single cell; a successful entry's status cell reads "Başarılı".
  EXPECT_EQ(Hucre(Kayit(kZaman, "A", islem::kRole, true), skDurum), "Başarılı");
}

TEST(HistoryModel, savesEveryFilteredRowAsCsvWithTheByteOrderMark) {
  TOrtam o;
  // More rows than one read of the save takes.
  for (int i = 0; i < 2100; ++i) o.Yaz(Kayit(1000 + i, i % 3 ? "Ana Bina" : "Ek Bina", islem::kRole, i % 2));
  TSuzgec ana;
  ana.Cihaz = "Ana Bina";
  TGecmisModeli m(o.Gunluk);
  ASSERT_TRUE(m.Suz(ana, o.Hata));
  std::vector<TKayit> hepsi;
  // Both bounds are row indices and the last is included.
  ASSERT_TRUE(m.Satirlar(0, m.Sayi() - 1, hepsi, o.Hata)) << o.Hata;
  ASSERT_EQ(hepsi.size(), 1400u);
  // Entries written after the window last looked are not saved either.
  o.Yaz(Kayit(999999, "Ana Bina", islem::kRole, true));

  const std::string yol = o.Dir.File("gecmis.csv");
  const TDosya_Sonucu r = m.Csv_Kaydet(yol);
  ASSERT_TRUE(r) << r.Neden;
  std::ifstream f(yol, std::ios::binary);
  std::stringstream icerik;
  icerik << f.rdbuf();
  // The file is a UTF-8 byte order mark followed by exactly the text of the rows read above, so
  // the entry at 999999 is left out.
  EXPECT_EQ(icerik.str(), "\xEF\xBB\xBF" + Csv_Metni(hepsi));

  // The "yok" directory does not exist in the temp dir, so the save fails and gives a reason.
  const TDosya_Sonucu yok = m.Csv_Kaydet(o.Dir.File("yok/gecmis.csv"));
  EXPECT_FALSE(yok);
  EXPECT_FALSE(yok.Neden.empty());
}

TEST(HistoryModel, offersTheControllersAndActionsPresent) {
  TOrtam o;
  o.Yaz(Kayit(1, "Spor Salonu", islem::kHafta_Yazma, true));
  o.Yaz(Kayit(2, "Ana Bina", islem::kSaat_Kurma, true));
  o.Yaz(Kayit(3, "Spor Salonu", islem::kSaat_Kurma, false));
  TGecmisModeli m(o.Gunluk);
  std::vector<std::string> cihazlar, islemler;
  ASSERT_TRUE(m.Secenekler(cihazlar, islemler, o.Hata)) << o.Hata;
  // Each name appears once though "Spor Salonu" and "saat kurma" were written twice, and not in
  // the order written.
  EXPECT_EQ(cihazlar, (std::vector<std::string>{"Ana Bina", "Spor Salonu"}));
  EXPECT_EQ(islemler, (std::vector<std::string>{"hafta yazma", "saat kurma"}));
}

}  // namespace
}  // namespace belora::gecmis
