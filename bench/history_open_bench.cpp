// "Geçmiş" on a journal of 100 000 entries (a temporary one): the model's first page, a page
// deep in the journal, and the window from its creation until the table has painted its
// first rows, all of it and filtered to one controller, on the offscreen platform.
#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/history/history_window.h"
#include "app/qt_hooks.h"
#include "app/startup.h"

using namespace belora;

namespace {

// Entries are one minute apart and end a minute before the journal is written: entry i is stamped
// bas + i × 60 000 ms, so the last (i = 99 999) is 60 000 ms before Simdi_Ms().
constexpr int kKayit = 100000;
// Each measurement runs kTur times; with 7 sorted times Print reports element 3 as the median.
constexpr int kTur = 7;
const char* const kCihazlar[] = {"Ana Bina", "Spor Salonu", "Ek Bina", "Kütüphane", "Yemekhane", "Pansiyon"};
// The action advances every six entries, (i / 6) % 4, while the controller is i % 6, so each
// controller cycles through all four actions in turn.
const char* const kIslemler[] = {islem::kHafta_Yazma, islem::kSaat_Kurma, islem::kPlan_Uygulama, islem::kRole};

double Now_Ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// mkdtemp fills in the X's in place; an empty string means failure, which main turns into exit
// code 1.
std::string Temp_Folder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "belora-bench-XXXXXX").string();
  return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
}

// The times are taken by value because they are sorted here; Runs always supplies kTur values, so
// front() and back() exist.
void Print(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("  %-52s min %7.1f  median %7.1f  max %7.1f ms\n", what, times.front(), times[times.size() / 2],
              times.back());
}

std::vector<double> Runs(const std::function<double()>& Run) {
  std::vector<double> t;
  for (int i = 0; i < kTur; ++i) t.push_back(Run());
  return t;
}

// Set once the table's viewport is painted with rows in it.
class TBoyama : public QObject {
 public:
  bool Boyandi = false;
  QTableView* Tablo = nullptr;
  // Returns false so the paint still happens; a paint while the model has no rows does not count,
  // so an empty first paint does not end the wait.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && Tablo && o == Tablo->viewport() && Tablo->model()->rowCount() > 0) Boyandi = true;
    return false;
  }
};

// From the window's creation until its first rows are painted; Suz, when given, filters first.
double Pencere(const std::string& Yol, const char* Cihaz) {
  // The clock starts before the window is constructed, so construction is part of the measured
  // time.
  const double t0 = Now_Ms();
  app::TFormGecmis w(nullptr, Yol);
  TBoyama b;
  b.Tablo = w.Tablo;
  // The filter is installed before show() so that the first paint is seen.
  w.Tablo->viewport()->installEventFilter(&b);
  if (Cihaz) w.Combo_Cihaz->setCurrentText(QString::fromUtf8(Cihaz));
  w.show();
  while (!b.Boyandi) QApplication::processEvents();
  const double t = Now_Ms() - t0;
  // The filter is removed before b goes out of scope, which happens before w.
  w.Tablo->viewport()->removeEventFilter(&b);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is used only if the caller has not already chosen one.
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string folder = Temp_Folder();
  if (folder.empty()) return 1;
  const std::string yol = folder + "/journal.sqlite";
  std::string hata;
  {
    journal::TJournal j;
    if (!j.Ac(yol, hata)) return std::fprintf(stderr, "%s\n", hata.c_str()), 1;
    const double t0 = Now_Ms();
    const int64_t bas = journal::Simdi_Ms() - int64_t(kKayit) * 60000;
    for (int i = 0; i < kKayit; ++i) {
      // Every 23rd entry fails (i = 0, 23, 46, …), about 4 348 of the 100 000.
      const bool ok = i % 23 != 0;
      journal::TKayit k{0,
                        bas + int64_t(i) * 60000,
                        "okul",
                        journal::kPencere,
                        kCihazlar[i % 6],
                        "10.0.0.1:5000",
                        kIslemler[(i / 6) % 4],
                        ok,
                        ok ? "Yazıldı ve doğrulandı" : "Cihaz cevap vermedi",
                        "5 gün"};
      if (!j.Yaz(k, hata)) return std::fprintf(stderr, "%s\n", hata.c_str()), 1;
    }
    std::printf("journal of %d entries written in %.0f ms: %s\n", kKayit, Now_Ms() - t0, yol.c_str());
  }

  std::printf("Qt-free model (%d runs; each opens the journal anew)\n", kTur);
  auto model = [&](const gecmis::TSuzgec& s, int64_t Satir, bool Sirayla) {
    // s, Satir and Sirayla are captured by value because Runs calls this closure after model has
    // returned; the only capture by reference is yol, which outlives both.
    return [&, s, Satir, Sirayla] {
      const double t0 = Now_Ms();
      journal::TJournal j;
      std::string h;
      // abort because the closure must return a time and has no way to report failure.
      if (!j.Ac(yol, h)) std::abort();
      gecmis::TGecmisModeli m(j);
      // In the keyset mode only the first page is loaded before t1; the walk down to the row is
      // timed separately below.
      if (!m.Suz(s, h) || !m.Satir(Sirayla ? 0 : Satir)) std::abort();
      const double t1 = Now_Ms();
      if (!Sirayla) return t1 - t0;
      // Page after page down to the row: each page follows the last one's end.
      for (int64_t r = 0; r <= Satir; r += gecmis::TGecmisModeli::kSayfa)
        if (!m.Satir(r)) std::abort();
      // The division is by the loop's iteration count, Satir / kSayfa + 1, which gives the time
      // per page.
      return (Now_Ms() - t1) / double(Satir / gecmis::TGecmisModeli::kSayfa + 1);
    };
  };
  gecmis::TSuzgec tek;
  tek.Cihaz = kCihazlar[1];
  gecmis::TSuzgec basarisiz;
  basarisiz.Basarili = false;
  // Copies the one-controller filter and adds an action, so both conditions apply.
  gecmis::TSuzgec tek_islem = tek;
  tek_islem.Islem = islem::kSaat_Kurma;
  Print("open + count + first page, all", Runs(model({}, 0, false)));
  Print("open + count + first page, one controller", Runs(model(tek, 0, false)));
  Print("open + count + first page, failed only", Runs(model(basarisiz, 0, false)));
  Print("open + count + first page, one controller and action", Runs(model(tek_islem, 0, false)));
  // kKayit − 1 is the index of the last row.
  Print("open + count + the last page at once (offset), all", Runs(model({}, kKayit - 1, false)));
  Print("one page following the one before (keyset), all", Runs(model({}, kKayit - 1, true)));
  {
    journal::TJournal j;
    if (!j.Ac(yol, hata)) return 1;
    gecmis::TGecmisModeli m(j);
    std::vector<double> t;
    for (int i = 0; i < kTur; ++i) {
      const double t0 = Now_Ms();
      std::vector<std::string> c, a;
      if (!m.Secenekler(c, a, hata)) return 1;
      t.push_back(Now_Ms() - t0);
    }
    Print("filter choices (controllers and actions)", t);
    std::vector<double> y;
    for (int i = 0; i < kTur; ++i) {
      const double t0 = Now_Ms();
      gecmis::TGecmisModeli::TYenileme r;
      // Nothing has been written since the journal was filled, so every tick finds no new entries.
      if (!m.Yenile(r, hata)) return 1;
      y.push_back(Now_Ms() - t0);
    }
    Print("refresh tick with nothing new", y);
  }

  // The Qt application is created only after the model timings, so those timings run without it.
  app::TBeloraApplication qapp(argc, argv);
  app::Uygulamayi_Hazirla();
  std::printf("window, created until first rows painted (%d runs, %s platform)\n", kTur,
              qPrintable(QGuiApplication::platformName()));
  Print("all entries", Runs([&] { return Pencere(yol, nullptr); }));
  Print("one controller", Runs([&] { return Pencere(yol, kCihazlar[1]); }));
  app::Remove_Qt_Hooks();
  // The folder is removed as a whole, together with any journal side files.
  std::filesystem::remove_all(folder);
  return 0;
}
