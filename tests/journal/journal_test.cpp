/*
 * Tests the journal's SQLite-backed store of operation entries. It covers writing entries, reading
 * them newest first through TSorgu filters and paging, counting them, and listing the distinct
 * values of a field. It also checks that opening a journal restores missing filter indexes and
 * that a damaged or foreign file is copied aside byte for byte instead of overwritten. The
 * remaining tests check that two processes writing at once lose no entries and that Yerel_Zaman
 * renders local time with its UTC offset. Each test works in its own temporary directory, so files
 * never carry over between tests.
 */
#include "journal/journal.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/test_util.h"

namespace belora::journal {
namespace {

// Builds an entry with Id 0, so the journal assigns the id. The result text follows ok, and every
// other field is fixed so the last check of the first test can confirm that each one round-trips.
TKayit Kayit(int64_t ms, const std::string& cihaz, const char* islem, bool ok) {
  return {0, ms, "okul", kCli, cihaz, "127.0.0.1:5000", islem, ok, ok ? "Yazıldı ve doğrulandı" : "Cihaz cevap vermedi",
          "3 gün"};
}

// Reads the whole file as raw bytes so a set-aside copy can be compared with the original exactly.
std::string Icerik(const std::string& yol) {
  std::ifstream f(yol, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(Journal, readsNewestFirstThroughItsFilters) {
  test::TempDir dir;
  TJournal j;
  std::string hata;
  // The folders in this path do not exist yet, so the open also has to create them.
  ASSERT_TRUE(j.Ac(dir.File("alt/klasor/journal.sqlite"), hata)) << hata;
  const TKayit kayitlar[] = {
      Kayit(1000, "Ana Bina", islem::kHafta_Yazma, true),   Kayit(2000, "Spor Salonu", islem::kHafta_Yazma, false),
      Kayit(3000, "Ana Bina", islem::kSaat_Kurma, true),    Kayit(4000, "Ana Bina", islem::kHafta_Yazma, false),
      Kayit(4000, "Spor Salonu", islem::kPlan_Uygulama, true),
  };
  // The journal numbers the entries 1 to 5 in writing order, and every expected id list below
  // relies on that.
  for (const auto& k : kayitlar) ASSERT_TRUE(j.Yaz(k, hata)) << hata;

  struct Case {
    const char* name;
    TSorgu q;
    std::vector<int64_t> ids;  // newest first; equal times by order of writing
  };
  TSorgu ana;
  ana.Cihaz = "Ana Bina";
  TSorgu basarisiz;
  basarisiz.Basarili = false;
  TSorgu yazma;
  yazma.Islem = islem::kHafta_Yazma;
  TSorgu aralik;
  // Range trace: the start of 2000 keeps entry 2, but the end of 4000 drops entries 4 and 5. The
  // end is therefore exclusive, and the result is {3, 2}.
  aralik.Baslangic_Ms = 2000;
  aralik.Bitis_Ms = 4000;
  TSorgu sayfa;
  // Page trace: the full order {5,4,3,2,1} skips one entry and keeps two, giving {4,3}.
  sayfa.Sinir = 2;
  sayfa.Atla = 1;
  // After entry 4 (time 4000): entry 5 has the same time but comes before it.
  TSorgu sonrasi;
  sonrasi.Sonrasi = TKonum{4000, 4};
  TSorgu ana_sonrasi = ana;
  // Combines a filter with a position: of the controller's entries {4,3,1}, only those after
  // (3000, 3) remain, giving {1}.
  ana_sonrasi.Sonrasi = TKonum{3000, 3};
  TSorgu kadar;
  // Keeps only ids of 3 or less.
  kadar.En_Cok_Id = 3;
  const Case cases[] = {
      {"all", TSorgu{}, {5, 4, 3, 2, 1}},    {"controller", ana, {4, 3, 1}},  {"failed", basarisiz, {4, 2}},
      {"action", yazma, {4, 2, 1}},          {"range", aralik, {3, 2}},       {"page", sayfa, {4, 3}},
      {"after", sonrasi, {3, 2, 1}},         {"controller after", ana_sonrasi, {1}},
      {"up to an id", kadar, {3, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TKayit> okunan;
    ASSERT_TRUE(j.Oku(c.q, okunan, hata)) << hata;
    std::vector<int64_t> ids;
    for (const auto& k : okunan) ids.push_back(k.Id);
    EXPECT_EQ(ids, c.ids);
    int64_t n = 0;
    ASSERT_TRUE(j.Say(c.q, n, hata));
    // A page counts what the filters leave, not what the page shows.
    EXPECT_EQ(n, std::string(c.name) == "page" ? 5 : int64_t(c.ids.size()));
  }
  // A module without a name is no choice of its own.
  ASSERT_TRUE(j.Yaz(Kayit(5000, "", islem::kModul_Ayarlari, true), hata)) << hata;
  std::vector<std::string> cihazlar, islemler;
  // Degerler returns distinct values in sorted order, and the empty device name written just above
  // is not among them.
  ASSERT_TRUE(j.Degerler(TAlan::Cihaz, cihazlar, hata)) << hata;
  ASSERT_TRUE(j.Degerler(TAlan::Islem, islemler, hata)) << hata;
  EXPECT_EQ(cihazlar, (std::vector<std::string>{"Ana Bina", "Spor Salonu"}));
  EXPECT_EQ(islemler, (std::vector<std::string>{"hafta yazma", "modül ayarları", "plan uygulama", "saat kurma"}));
  std::vector<TKayit> okunan;
  ASSERT_TRUE(j.Oku(TSorgu{}, okunan, hata));
  ASSERT_FALSE(okunan.empty());
  // Reads are newest first, so the last entry read is the oldest one: entry 1, at time 1000.
  const TKayit& k = okunan.back();
  EXPECT_EQ(k.Zaman_Ms, 1000);
  EXPECT_EQ(k.Kullanici, "okul");
  EXPECT_EQ(k.Arac, "cli");
  EXPECT_EQ(k.Cihaz, "Ana Bina");
  EXPECT_EQ(k.Adres, "127.0.0.1:5000");
  EXPECT_EQ(k.Islem, "hafta yazma");
  EXPECT_TRUE(k.Basarili);
  EXPECT_EQ(k.Sonuc, "Yazıldı ve doğrulandı");
  EXPECT_EQ(k.Ayrinti, "3 gün");
}

// Runs SQL on the file as another program would; the first column of the last row.
std::string Sql(const std::string& yol, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string sonuc;
  // The callback overwrites the result with each row's first column, so the last row wins and a
  // NULL becomes empty. If the open fails, the result stays empty.
  if (sqlite3_open(yol.c_str(), &db) == SQLITE_OK)
    sqlite3_exec(
        db, sql.c_str(),
        [](void* s, int, char** v, char**) {
          *static_cast<std::string*>(s) = v[0] ? v[0] : "";
          return 0;
        },
        &sonuc, nullptr);
  // The handle is closed whether or not the open succeeded.
  sqlite3_close(db);
  return sonuc;
}

TEST(Journal, aJournalFromBeforeTheFiltersIndexesGetsThemWhenOpened) {
  test::TempDir dir;
  const std::string yol = dir.File("journal.sqlite");
  {
    TJournal j;
    std::string hata;
    ASSERT_TRUE(j.Ac(yol, hata)) << hata;
    ASSERT_TRUE(j.Yaz(Kayit(1000, "Ana Bina", islem::kRole, true), hata));
    ASSERT_TRUE(j.Yaz(Kayit(2000, "Ek Bina", islem::kRole, false), hata));
  }
  const std::string dizinler =
      "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN "
      "('kayit_cihaz', 'kayit_islem', 'kayit_basarili')";
  // A fresh journal has all three indexes. Dropping them makes the file look like a journal
  // written before those indexes existed.
  ASSERT_EQ(Sql(yol, dizinler), "3");
  Sql(yol, "DROP INDEX kayit_cihaz; DROP INDEX kayit_islem; DROP INDEX kayit_basarili");
  ASSERT_EQ(Sql(yol, dizinler), "0");

  TJournal j;
  std::string hata, uyari;
  ASSERT_TRUE(j.Ac(yol, hata, &uyari)) << hata;
  // An older journal is upgraded in place rather than treated as damaged, so no warning is given.
  EXPECT_EQ(uyari, "");
  EXPECT_EQ(Sql(yol, dizinler), "3");
  TSorgu q;
  q.Cihaz = "Ek Bina";
  std::vector<TKayit> okunan;
  // Only entry 2 matches this device, which shows the filter still works on the rebuilt index.
  ASSERT_TRUE(j.Oku(q, okunan, hata)) << hata;
  ASSERT_EQ(okunan.size(), 1u);
  EXPECT_EQ(okunan[0].Id, 2);
}

TEST(Journal, aDamagedOrForeignFileIsSetAsideNeverWrittenOver) {
  test::TempDir dir;
  {
    // A stranger's database: a table of its own, no mark of ours.
    TJournal j;
    std::string hata;
    ASSERT_TRUE(j.Ac(dir.File("ozel.sqlite"), hata));
  }
  const std::string yabanci = dir.File("yabanci.sqlite");
  std::filesystem::copy_file(dir.File("ozel.sqlite"), yabanci);
  // Clear the mark (bytes 68..71 of the header) so the file is not ours.
  {
    std::fstream f(yabanci, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(68);
    f.write("\0\0\0\0", 4);
  }
  const std::string cop(4096, '\x5A');
  // The file begins with the SQLite header text and is filled with junk after it.
  std::ofstream(dir.File("bozuk.sqlite"), std::ios::binary) << "SQLite format 3" << cop;

  for (const std::string& ad : {std::string("yabanci.sqlite"), std::string("bozuk.sqlite")}) {
    SCOPED_TRACE(ad);
    const std::string yol = dir.File(ad);
    // The original bytes are captured before opening so they can be compared with the set-aside
    // copy.
    const std::string once = Icerik(yol);
    TJournal j;
    std::string hata, uyari;
    // Opening still succeeds: a warning mentioning "bozuktu" reports the problem, and the write
    // just after shows a working journal took the file's place.
    ASSERT_TRUE(j.Ac(yol, hata, &uyari)) << hata;
    EXPECT_NE(uyari.find("bozuktu"), std::string::npos) << uyari;
    ASSERT_TRUE(j.Yaz(Kayit(1, "Ana Bina", islem::kRole, true), hata)) << hata;
    std::vector<std::string> kenarda;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      if (e.path().filename().string().rfind(ad + ".bozuk-", 0) == 0) kenarda.push_back(e.path().string());
    ASSERT_EQ(kenarda.size(), 1u);
    EXPECT_EQ(Icerik(kenarda[0]), once);
  }
}

TEST(Journal, twoProcessesWritingAtOnceLoseNothing) {
  test::TempDir dir;
  const std::string yol = dir.File("journal.sqlite");
  // Each child writes this many entries under its own device name, so the parent can count each
  // child separately.
  constexpr int kHer_Biri = 300;
  std::vector<pid_t> cocuklar;
  for (int c = 0; c < 2; ++c) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      TJournal j;
      std::string hata;
      // Children leave with _exit so they skip the parent's test-framework teardown. Exit code 3
      // means the open failed and 4 means a write failed.
      if (!j.Ac(yol, hata)) _exit(3);
      for (int i = 0; i < kHer_Biri; ++i)
        if (!j.Yaz(Kayit(0, "Cihaz " + std::to_string(c), islem::kHafta_Yazma, true), hata)) _exit(4);
      _exit(0);
    }
    cocuklar.push_back(pid);
  }
  for (pid_t pid : cocuklar) {
    int durum = 0;
    // The parent reaps both children and requires a clean exit before it counts.
    ASSERT_EQ(waitpid(pid, &durum, 0), pid);
    EXPECT_TRUE(WIFEXITED(durum) && WEXITSTATUS(durum) == 0) << durum;
  }
  TJournal j;
  std::string hata;
  ASSERT_TRUE(j.Ac(yol, hata)) << hata;
  for (const char* c : {"Cihaz 0", "Cihaz 1"}) {
    TSorgu q;
    q.Cihaz = c;
    int64_t n = 0;
    ASSERT_TRUE(j.Say(q, n, hata));
    // All 300 entries from each child must be present, so writes that collide are waited out
    // rather than dropped.
    EXPECT_EQ(n, kHer_Biri) << c;
  }
}

TEST(Journal, localTimeCarriesItsOffset) {
  const char* eski = std::getenv("TZ");
  const std::string once = eski ? eski : "";
  // "TRT-3" is a POSIX zone string for three hours east of UTC; tzset makes the change take
  // effect.
  setenv("TZ", "TRT-3", 1);
  tzset();
  // The same instant in both zones: 04:00:05 UTC is shown as 07:00:05 with +03:00.
  EXPECT_EQ(Yerel_Zaman(1793160005000), "2026-10-28T07:00:05+03:00");
  setenv("TZ", "UTC0", 1);
  tzset();
  EXPECT_EQ(Yerel_Zaman(1793160005000), "2026-10-28T04:00:05+00:00");
  // The previous TZ is restored, or removed if there was none, so later tests see the original
  // zone.
  if (eski)
    setenv("TZ", once.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace belora::journal
