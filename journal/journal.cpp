/*
 * Keeps an operations journal in an SQLite database, with one row per action recording when, who,
 * with which tool, on which device and address, what was done and how it ended. TJournal owns a
 * TVeri holding the connection, and must be opened with Ac (read-write, creates and prepares the
 * file) or Okumak_Icin_Ac (read-only, checks it) before Yaz, Oku, Say, Son_Id or Degerler. Without
 * an open journal, each of those fails with a "not open" message. Ac marks new files with an
 * application id, switches them to WAL, and moves a damaged or foreign file aside before starting
 * anew. Oku and Say share one filter builder, so a count matches the rows the same query pages
 * through.
 */
#include "journal/journal.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace belora::journal {
namespace {

// "BelJ": marks a database as a journal of ours, so a stranger's file is never written.
constexpr int kUygulama_Kimligi = 0x42656C4A;
// Used as the busy timeout and as Ac's retry budget: 10000 / 20 gives 500 waits of 20 ms.
constexpr int kBekleme_Ms = 10000;

// Every statement is IF NOT EXISTS, so running it on an existing journal only adds what is
// missing.
constexpr const char* kSema =
    "CREATE TABLE IF NOT EXISTS kayit ("
    " id INTEGER PRIMARY KEY,"
    " zaman INTEGER NOT NULL,"
    " kullanici TEXT NOT NULL, arac TEXT NOT NULL, cihaz TEXT NOT NULL, adres TEXT NOT NULL,"
    " islem TEXT NOT NULL, basarili INTEGER NOT NULL, sonuc TEXT NOT NULL, ayrinti TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS kayit_zaman ON kayit(zaman, id);"
    // Each filter reads its page from an index in the journal's order, not by a scan.
    "CREATE INDEX IF NOT EXISTS kayit_cihaz ON kayit(cihaz, zaman, id);"
    "CREATE INDEX IF NOT EXISTS kayit_islem ON kayit(islem, zaman, id);"
    "CREATE INDEX IF NOT EXISTS kayit_basarili ON kayit(basarili, zaman, id);";
// The indexes a journal made before them gets when it is next opened.
constexpr const char* kSonraki_Dizinler = "'kayit_cihaz','kayit_islem','kayit_basarili'";
// Must equal the number of names in kSonraki_Dizinler, because Hazirla compares the count it finds
// with this.
constexpr int kSonraki_Dizin_Sayisi = 3;

// Prepares one statement and finalizes it on destruction. Copying is deleted so it is finalized
// once. Hazir is false when preparing failed, and Kod then gives the reason.
class TKomut {
 public:
  TKomut(sqlite3* db, const std::string& sql) { FKod = sqlite3_prepare_v2(db, sql.c_str(), -1, &FS, nullptr); }
  ~TKomut() { sqlite3_finalize(FS); }
  TKomut(const TKomut&) = delete;
  TKomut& operator=(const TKomut&) = delete;
  bool Hazir() const { return FKod == SQLITE_OK; }
  int Kod() const { return FKod; }
  sqlite3_stmt* operator*() const { return FS; }

 private:
  sqlite3_stmt* FS = nullptr;
  int FKod = SQLITE_OK;
};

// A NULL column reads as an empty string.
std::string Metin(sqlite3_stmt* s, int i) {
  const unsigned char* t = sqlite3_column_text(s, i);
  return t ? reinterpret_cast<const char*>(t) : "";
}

// The codes that make Ac set the file aside instead of failing.
bool Bozuk(int kod) { return kod == SQLITE_NOTADB || kod == SQLITE_CORRUPT; }

// Gives local time as yyyymmdd-hhmmss, 15 characters, well inside b.
std::string Zaman_Eki() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  char b[32];
  std::strftime(b, sizeof b, "%Y%m%d-%H%M%S", &tm);
  return b;
}

}  // namespace

// Owns the connection, which it closes on destruction even when opening failed and left it null.
struct TJournal::TVeri {
  sqlite3* Db = nullptr;
  ~TVeri() { sqlite3_close_v2(Db); }

  std::string Hata(const char* ne) const { return std::string(ne) + ": " + (Db ? sqlite3_errmsg(Db) : "bellek yok"); }
  int Calistir(const char* sql) { return sqlite3_exec(Db, sql, nullptr, nullptr, nullptr); }

  // 0 when the file is a journal of ours (or new), else the SQLite code that says why not.
  int Hazirla() {
    int kod = sqlite3_busy_timeout(Db, kBekleme_Ms);
    int kimlik = 0, tablo = 0, dizin = 0;
    {
      // One statement, so all are read from the same state of a file another process may
      // be making right now.
      TKomut k(Db, std::string("SELECT (SELECT count(*) FROM sqlite_master), application_id,"
                               " (SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN (") +
                       kSonraki_Dizinler + ")) FROM pragma_application_id");
      if (!k.Hazir()) return k.Kod();
      if ((kod = sqlite3_step(*k)) != SQLITE_ROW) return kod;
      tablo = sqlite3_column_int(*k, 0);
      kimlik = sqlite3_column_int(*k, 1);
      dizin = sqlite3_column_int(*k, 2);
    }
    // A file holding any schema objects but not our id is refused before anything is written to
    // it. An empty file is treated as new.
    if (tablo > 0 && kimlik != kUygulama_Kimligi) return SQLITE_NOTADB;
    // Another process may be making the file this very moment: the mode is set once.
    std::string kip;
    {
      TKomut k(Db, "PRAGMA journal_mode");
      if (!k.Hazir()) return k.Kod();
      if ((kod = sqlite3_step(*k)) != SQLITE_ROW) return kod;
      kip = Metin(*k, 0);
    }
    if (kip != "wal" && (kod = Calistir("PRAGMA journal_mode=WAL")) != SQLITE_OK) return kod;
    // In WAL mode this loses at most the last entries on a power cut, never the file.
    if ((kod = Calistir("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return kod;
    // An existing journal with all three later indexes needs nothing more.
    if (tablo > 0 && dizin == kSonraki_Dizin_Sayisi) return SQLITE_OK;
    if (tablo > 0) {
      // Only the indexes are missing: a journal this user may only read, or one held by a
      // long write, is still read without them, only more slowly.
      if (Calistir("BEGIN IMMEDIATE") != SQLITE_OK) return SQLITE_OK;
      // If adding the indexes fails, they are rolled back and the journal still opens.
      if (Calistir(kSema) != SQLITE_OK || Calistir("COMMIT") != SQLITE_OK) Calistir("ROLLBACK");
      return SQLITE_OK;
    }
    // The schema and the id are set in one immediate transaction, so another process sees either
    // none of them or both.
    if ((kod = Calistir("BEGIN IMMEDIATE")) != SQLITE_OK) return kod;
    kod = Calistir(kSema);
    if (kod == SQLITE_OK)
      kod = Calistir(("PRAGMA application_id=" + std::to_string(kUygulama_Kimligi)).c_str());
    if (kod != SQLITE_OK) {
      Calistir("ROLLBACK");
      return kod;
    }
    return Calistir("COMMIT");
  }
};

TJournal::TJournal() = default;
TJournal::~TJournal() = default;

// A non-empty BELORA_JOURNAL wins. Otherwise the path is under XDG_STATE_HOME, then
// HOME/.local/state, then the current directory.
std::string TJournal::Varsayilan_Yol() {
  if (const char* j = std::getenv("BELORA_JOURNAL"); j && *j) return j;
  std::string klasor;
  if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x)
    klasor = x;
  else if (const char* h = std::getenv("HOME"); h && *h)
    klasor = std::string(h) + "/.local/state";
  else
    klasor = ".";
  return klasor + "/belora/journal.sqlite";
}

bool TJournal::Acik() const { return F && F->Db; }

// Drops any open journal first. A failure to create the folder is not reported here; the open then
// reports it. There is a second try only after a damaged file was moved aside.
bool TJournal::Ac(const std::string& Yol, std::string& Hata, std::string* Uyari) {
  F.reset();
  FYol = Yol;
  std::error_code ec;
  const std::filesystem::path yol(Yol);
  if (yol.has_parent_path()) std::filesystem::create_directories(yol.parent_path(), ec);
  for (int deneme = 0; deneme < 2; ++deneme) {
    auto v = std::make_unique<TVeri>();
    int kod = sqlite3_open_v2(Yol.c_str(), &v->Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                              nullptr);
    // Two processes opening a new journal at once meet locks some steps do not wait on.
    for (int bekle = 0; kod == SQLITE_OK; ++bekle) {
      kod = v->Hazirla();
      // Busy or locked is retried every 20 ms, up to 500 times; any other code ends the loop.
      if ((kod != SQLITE_BUSY && kod != SQLITE_LOCKED) || bekle >= kBekleme_Ms / 20) break;
      kod = SQLITE_OK;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (kod == SQLITE_OK) {
      F = std::move(v);
      return true;
    }
    // Other errors, or damage found again on the second try, end with a message.
    if (!Bozuk(kod) || deneme > 0) {
      Hata = "Günlük açılamadı: " + Yol + ": " + (v->Db ? sqlite3_errmsg(v->Db) : sqlite3_errstr(kod));
      return false;
    }
    // Damaged, or someone else's: kept as it is under another name, never written over.
    v.reset();
    const std::string kenar = Yol + ".bozuk-" + Zaman_Eki();
    std::filesystem::rename(yol, kenar, ec);
    if (ec) {
      Hata = "Günlük bozuk ve kenara alınamadı: " + Yol + ": " + ec.message();
      return false;
    }
    // The WAL and shared-memory files follow the main file. These renames are not checked, since
    // the files may not exist.
    for (const char* ek : {"-wal", "-shm"}) std::filesystem::rename(Yol + ek, kenar + ek, ec);
    if (Uyari) *Uyari = "Günlük dosyası bozuktu; " + kenar + " adıyla kenara alındı, yeni bir günlük başlatıldı.";
  }
  return false;
}

// Never creates or changes the file. It accepts only a file with our id and exactly one kayit
// table.
bool TJournal::Okumak_Icin_Ac(const std::string& Yol, std::string& Hata) {
  F.reset();
  FYol = Yol;
  auto v = std::make_unique<TVeri>();
  int kod = sqlite3_open_v2(Yol.c_str(), &v->Db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (kod == SQLITE_OK) kod = sqlite3_busy_timeout(v->Db, kBekleme_Ms);
  if (kod == SQLITE_OK) {
    TKomut k(v->Db,
             "SELECT application_id, (SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kayit')"
             " FROM pragma_application_id");
    kod = !k.Hazir() ? k.Kod() : sqlite3_step(*k);
    if (kod == SQLITE_ROW)
      kod = sqlite3_column_int(*k, 0) == kUygulama_Kimligi && sqlite3_column_int(*k, 1) == 1 ? SQLITE_OK : SQLITE_NOTADB;
  }
  if (kod != SQLITE_OK) {
    Hata = "Günlük açılamadı: " + Yol + ": " + (v->Db ? sqlite3_errmsg(v->Db) : sqlite3_errstr(kod));
    // A file that is not ours gets a plain message in place of SQLite's.
    if (kod == SQLITE_NOTADB) Hata = "Günlük açılamadı: " + Yol + ": Belora günlüğü değil";
    return false;
  }
  F = std::move(v);
  return true;
}

// A Zaman_Ms of 0 means now. Kayit.Id is not written; the database assigns it.
bool TJournal::Yaz(TKayit Kayit, std::string& Hata) {
  if (!Acik()) return Hata = "Günlük açık değil", false;
  if (Kayit.Zaman_Ms == 0) Kayit.Zaman_Ms = Simdi_Ms();
  TKomut k(F->Db,
           "INSERT INTO kayit (zaman, kullanici, arac, cihaz, adres, islem, basarili, sonuc, ayrinti) "
           "VALUES (?,?,?,?,?,?,?,?,?)");
  if (!k.Hazir()) return Hata = F->Hata("Günlüğe yazılamadı"), false;
  sqlite3_bind_int64(*k, 1, Kayit.Zaman_Ms);
  int i = 2;
  for (const std::string* s : {&Kayit.Kullanici, &Kayit.Arac, &Kayit.Cihaz, &Kayit.Adres, &Kayit.Islem})
    sqlite3_bind_text(*k, i++, s->c_str(), int(s->size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(*k, 7, Kayit.Basarili ? 1 : 0);
  sqlite3_bind_text(*k, 8, Kayit.Sonuc.c_str(), int(Kayit.Sonuc.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(*k, 9, Kayit.Ayrinti.c_str(), int(Kayit.Ayrinti.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(*k) != SQLITE_DONE) return Hata = F->Hata("Günlüğe yazılamadı"), false;
  return true;
}

namespace {

// The WHERE clause of a query and its values, in order.
struct TKosul {
  // Each value's position in Metinler is its placeholder number minus one. Integers are kept as
  // text and converted with stoll when bound.
  std::string Sql;
  std::vector<std::pair<bool, std::string>> Metinler;  // (is integer, value)
  void Ekle(const char* parca, std::string deger, bool sayi) {
    Sql += Sql.empty() ? " WHERE " : " AND ";
    Sql += parca;
    Metinler.emplace_back(sayi, std::move(deger));
  }
  void Bagla(sqlite3_stmt* s) const {
    for (size_t i = 0; i < Metinler.size(); ++i) {
      if (Metinler[i].first)
        sqlite3_bind_int64(s, int(i + 1), std::stoll(Metinler[i].second));
      else
        sqlite3_bind_text(s, int(i + 1), Metinler[i].second.c_str(), -1, SQLITE_TRANSIENT);
    }
  }
};

// Each field that is set adds one condition. For Cihaz "A" with Sonrasi {5000, 7}, this gives "
// WHERE cihaz = ? AND (zaman, id) < (?, ?)" with the three values A, 5000 and 7.
TKosul Kosul(const TSorgu& q) {
  TKosul k;
  if (q.Baslangic_Ms) k.Ekle("zaman >= ?", std::to_string(*q.Baslangic_Ms), true);
  if (q.Bitis_Ms) k.Ekle("zaman < ?", std::to_string(*q.Bitis_Ms), true);
  if (!q.Cihaz.empty()) k.Ekle("cihaz = ?", q.Cihaz, false);
  if (!q.Islem.empty()) k.Ekle("islem = ?", q.Islem, false);
  if (q.Basarili) k.Ekle("basarili = ?", *q.Basarili ? "1" : "0", true);
  if (q.En_Cok_Id) k.Ekle("id <= ?", std::to_string(*q.En_Cok_Id), true);
  if (q.Sonrasi) {
    // A row value, so the order's index serves the bound as well as the order.
    k.Ekle("(zaman, id) < (?, ?)", std::to_string(q.Sonrasi->Zaman_Ms), true);
    // The row value has two placeholders, so its second value is added here, right after the
    // first.
    k.Metinler.emplace_back(true, std::to_string(q.Sonrasi->Id));
  }
  return k;
}

}  // namespace

// Returns rows newest first. LIMIT and OFFSET are bound after the filter values, at n+1 and n+2.
// Passing the last row's time and id as Sonrasi continues after it without an offset.
bool TJournal::Oku(const TSorgu& Sorgu, std::vector<TKayit>& Kayitlar, std::string& Hata) {
  Kayitlar.clear();
  if (!Acik()) return Hata = "Günlük açık değil", false;
  const TKosul kosul = Kosul(Sorgu);
  TKomut k(F->Db, "SELECT id, zaman, kullanici, arac, cihaz, adres, islem, basarili, sonuc, ayrinti FROM kayit" +
                      kosul.Sql + " ORDER BY zaman DESC, id DESC LIMIT ? OFFSET ?");
  if (!k.Hazir()) return Hata = F->Hata("Günlük okunamadı"), false;
  kosul.Bagla(*k);
  sqlite3_bind_int64(*k, int(kosul.Metinler.size() + 1), Sorgu.Sinir);
  sqlite3_bind_int64(*k, int(kosul.Metinler.size() + 2), Sorgu.Atla);
  int kod;
  while ((kod = sqlite3_step(*k)) == SQLITE_ROW) {
    TKayit r;
    r.Id = sqlite3_column_int64(*k, 0);
    r.Zaman_Ms = sqlite3_column_int64(*k, 1);
    r.Kullanici = Metin(*k, 2);
    r.Arac = Metin(*k, 3);
    r.Cihaz = Metin(*k, 4);
    r.Adres = Metin(*k, 5);
    r.Islem = Metin(*k, 6);
    r.Basarili = sqlite3_column_int(*k, 7) != 0;
    r.Sonuc = Metin(*k, 8);
    r.Ayrinti = Metin(*k, 9);
    Kayitlar.push_back(std::move(r));
  }
  if (kod != SQLITE_DONE) return Hata = F->Hata("Günlük okunamadı"), false;
  return true;
}

// Uses the same filter without a limit.
bool TJournal::Say(const TSorgu& Sorgu, int64_t& Sayi, std::string& Hata) {
  if (!Acik()) return Hata = "Günlük açık değil", false;
  const TKosul kosul = Kosul(Sorgu);
  TKomut k(F->Db, "SELECT count(*) FROM kayit" + kosul.Sql);
  if (!k.Hazir()) return Hata = F->Hata("Günlük okunamadı"), false;
  kosul.Bagla(*k);
  if (sqlite3_step(*k) != SQLITE_ROW) return Hata = F->Hata("Günlük okunamadı"), false;
  Sayi = sqlite3_column_int64(*k, 0);
  return true;
}

// An empty journal gives 0.
bool TJournal::Son_Id(int64_t& Id, std::string& Hata) {
  if (!Acik()) return Hata = "Günlük açık değil", false;
  TKomut k(F->Db, "SELECT coalesce(max(id), 0) FROM kayit");
  if (!k.Hazir() || sqlite3_step(*k) != SQLITE_ROW) return Hata = F->Hata("Günlük okunamadı"), false;
  Id = sqlite3_column_int64(*k, 0);
  return true;
}

// Returns the distinct non-empty values of the column in ascending order; the empty string is
// skipped by the "> ''" bound.
bool TJournal::Degerler(TAlan Alan, std::vector<std::string>& Degerler, std::string& Hata) {
  Degerler.clear();
  if (!Acik()) return Hata = "Günlük açık değil", false;
  const std::string s = Alan == TAlan::Cihaz ? "cihaz" : "islem";
  // From each value straight to the next through the column's index: a few steps per value
  // however many entries there are, where DISTINCT would read them all.
  TKomut k(F->Db, "WITH RECURSIVE d(v) AS (SELECT min(" + s + ") FROM kayit WHERE " + s +
                      " > '' UNION ALL SELECT (SELECT min(" + s + ") FROM kayit WHERE " + s +
                      " > v) FROM d WHERE v IS NOT NULL) SELECT v FROM d WHERE v IS NOT NULL");
  if (!k.Hazir()) return Hata = F->Hata("Günlük okunamadı"), false;
  int kod;
  while ((kod = sqlite3_step(*k)) == SQLITE_ROW) Degerler.push_back(Metin(*k, 0));
  if (kod != SQLITE_DONE) return Hata = F->Hata("Günlük okunamadı"), false;
  return true;
}

// Uses the effective user's account name, then USER, and otherwise "?".
std::string Sistem_Kullanicisi() {
#ifndef _WIN32
  if (const passwd* p = ::getpwuid(::geteuid()); p && p->pw_name) return p->pw_name;
  if (const char* u = std::getenv("USER")) return u;
#else
  if (const char* u = std::getenv("USERNAME")) return u;
#endif
  return "?";
}

int64_t Simdi_Ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Formats the time as ISO 8601 local time with its offset. For example, an offset of -16200 s
// gives dk = 270 and the suffix "-04:30". On Windows the offset is the difference between the
// local and UTC breakdowns, each run through mktime.
std::string Yerel_Zaman(int64_t Zaman_Ms) {
  const std::time_t t = std::time_t(Zaman_Ms / 1000);
  std::tm tm{};
  long fark = 0;
#ifdef _WIN32
  localtime_s(&tm, &t);
  std::tm utc{};
  gmtime_s(&utc, &t);
  fark = long(std::difftime(std::mktime(&tm), std::mktime(&utc)));
#else
  localtime_r(&t, &tm);
  fark = tm.tm_gmtoff;
#endif
  char b[96];
  // Taking the value modulo 1440 keeps it below a day, so the hours stay two digits.
  const int dk = int((fark < 0 ? -fark : fark) / 60 % 1440);
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, fark < 0 ? '-' : '+', dk / 60, dk % 60);
  return b;
}

}  // namespace belora::journal
