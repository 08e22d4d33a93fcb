// The windows over many controllers (the week to all of them, their clocks) against
// simulator processes, and the week printed to PDF or saved as CSV from the main window.
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QtTest>
#include <fstream>

#include "app/common/messages.h"
#include "app/core/controller_file.h"
#include "app/fleet/clock_status_window.h"
#include "app/fleet/write_all_window.h"
#include "app/main_window.h"
#include "app/printing/week_print.h"
#include "support/ibytes.h"
#include "support/izaman.h"
#include "tests/app/app_test.h"
#include "tests/child_process.h"
#include "widgets/bell_grid.h"

namespace belora::app {
namespace {

using fleet::TState;

// belora-sim as a process with the given faults; Clock_S puts its clock that far from the
// host's through the state file it starts from. Port 0 picks a free port.
class TSim {
 public:
  // A nonzero Clock_S writes a fresh state file: -300 gives "clock_ms=-300000". The LL suffix
  // makes the product a long long. A zero Clock_S leaves the file alone, so a simulator restarted
  // on the same state file keeps its records.
  TSim(const std::string& State, std::vector<std::string> Faults = {}, int Port = 0, int Clock_S = 0) : FState(State) {
    if (Clock_S) std::ofstream(State) << "clock_ms=" << Clock_S * 1000LL << "\n";
    std::vector<std::string> args{"--listen", "127.0.0.1:" + std::to_string(Port), "--state", State};
    args.insert(args.end(), Faults.begin(), Faults.end());
    FProcess = std::make_unique<test::TChildProcess>(BELORA_SIM_PATH, args);
    const std::string line = FProcess->First_Line();
    const auto colon = line.rfind(':');
    if (line.starts_with("listening on ") && colon != std::string::npos) FPort = std::stoi(line.substr(colon + 1));
  }
  int Port() const { return FPort; }
  // Drops the child-process object; the tests that call it then treat that simulator as gone.
  void Stop() { FProcess.reset(); }
  // The first record of a day as the simulator keeps it; empty when never written.
  TBytes First_Record(int Day) const {
    // The state file is reopened on each call, so it shows whatever the simulator has written by
    // then.
    std::ifstream in(FState);
    const std::string key = "day" + std::to_string(Day) + "=";
    for (std::string line; std::getline(in, line);)
      if (line.starts_with(key)) return iBytes::GetBytes(iBytes::HexToBytes(line.substr(key.size())), 0, 9);
    return {};
  }

 private:
  std::string FState;
  std::unique_ptr<test::TChildProcess> FProcess;
  int FPort = 0;
};

// A long-layout ring record: start and finish seconds, relay.
TBytes Record(int Start, int Finish, int Relay) {
  // Times are seconds since midnight: 08:30 is 8*3600 + 30*60 = 30600, and 12:00 is 43200. Each is
  // written as a 4-byte number, with the relay in one byte after them.
  TBytes r = iBytes::Sayisal_Veri(Start, 4);
  iBytes::AddBytes(r, iBytes::Sayisal_Veri(Finish, 4));
  r.push_back(uint8_t(Relay));
  return r;
}

struct TEntry {
  const char* Name;
  int Port;
};
// Writes Cihazlar.ini in the temporary settings folder with every controller on 127.0.0.1. Each
// test calls it before it builds TFormMain. The result converts to true only on a successful save.
bool Save_Controllers(const test::TSettingsDir& Dir, std::initializer_list<TEntry> Entries) {
  TCihaz_Listesi list;
  for (const auto& e : Entries) {
    auto* c = list.Add();
    c->Device_Name = e.Name;
    c->Socket.Source = "127.0.0.1";
    c->Socket.Port = e.Port;
  }
  return bool(Dosyaya_Kaydet(Dir.File("Cihazlar.ini"), list));
}

// Monday 08:30-08:30:10 on relay 1 and 09:10-09:11 on relay 2, Wednesday 12:00-12:00:30 on relay 3.
void Type_Week(TFormMain& W) {
  // Fills the start, finish and relay columns 1 to 3 of a grid row on the day shown.
  const auto set = [&](int row, const char* a, const char* b, const char* r) {
    W.Ui().Grid_Ziller->SetCell(1, row, a);
    W.Ui().Grid_Ziller->SetCell(2, row, b);
    W.Ui().Grid_Ziller->SetCell(3, row, r);
  };
  set(1, "08:30", "08:30:10", "1");
  set(2, "09:10", "09:11", "2");
  // Top-level item 2 is day 3, so the day numbers start at 1. The QTRY waits until the editor has
  // switched days, so the Wednesday row does not land on Monday.
  W.Ui().ListView_Gunler->setCurrentItem(W.Ui().ListView_Gunler->topLevelItem(2));
  QTRY_COMPARE(int(W.Hafta_Editoru().Secili_Gun()), 3);
  set(1, "12:00", "12:00:30", "3");
}

QString Status(const TFormTumCihazlaraYaz& D, int Row) {
  // The sDurum column holds the outcome text of a row.
  return D.Liste->topLevelItem(Row)->text(TFormTumCihazlaraYaz::sDurum);
}
QColor Colour(const QTreeWidget& L, int Row, int Column) { return L.topLevelItem(Row)->foreground(Column).color(); }

// "+120 sn" -> 120.
int Seconds(const QString& Text) {
  QString t = Text;
  t.remove(QStringLiteral(" sn"));
  bool ok = false;
  const int s = t.toInt(&ok);
  return ok ? s : 999999;
}

QString Run(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  // A run that is not done within 60 s, or that exits nonzero, gives an empty string; only
  // standard output is returned.
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

bool Has_Poppler() {
  return !QStandardPaths::findExecutable("pdftotext").isEmpty() &&
         !QStandardPaths::findExecutable("pdftoppm").isEmpty();
}

class FleetWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { TADeviceLib::SetTimeOut(2000); }
  void cleanup() { TADeviceLib::SetTimeOut(5000); }

  void writeAllShowsEveryOutcomeAndRetriesOnlyTheFailed() {
    test::TSettingsDir dir;
    TSim good(dir.File("good.state"));
    TSim silent(dir.File("silent.state"), {"--never-answer"});
    TSim refusing(dir.File("refusing.state"), {"--no-bell"});
    QVERIFY(good.Port() > 0 && silent.Port() > 0 && refusing.Port() > 0);
    QVERIFY(Save_Controllers(dir, {{"Ana Bina", good.Port()}, {"Spor Salonu", silent.Port()}, {"Atölye", refusing.Port()}}));
    TMesajKaydedici mesajlar;  // a refusal the library reports must not block the test
    TFormMain w(nullptr);
    w.show();
    Type_Week(w);

    bool held_during_run = false, shown = false;
    std::unique_ptr<TSim> silent_again, refusing_again;
    // The hook runs in place of the dialog's own event loop and returns its result. The checks sit
    // in an inner void lambda because QCOMPARE and QVERIFY return on failure, which an
    // int-returning function cannot do; the hook still returns Accepted.
    w.Set_Dialog_Goster([&](QDialog& d) {
      auto* f = qobject_cast<TFormTumCihazlaraYaz*>(&d);
      if (!f) return int(QDialog::Rejected);
      shown = true;
      [&] {
        QCOMPARE(f->Liste->topLevelItemCount(), 3);
        for (int i = 0; i < 3; ++i) QCOMPARE(f->Liste->topLevelItem(i)->checkState(0), Qt::Checked);
        // Each time a row reports running, this records whether the main window is busy and Close
        // is disabled.
        connect(f, &TFormTumCihazlaraYaz::Sonuc_Geldi, f, [&](int, TState s) {
          if (s == TState::stRunning) held_during_run = w.Aktarim_Durumu().Mesgul() && !f->Btn_Kapat->isEnabled();
        });
        // The click returns after every controller has finished, so the outcomes can be checked
        // right away.
        f->Btn_Yaz->click();
        QVERIFY(!f->Calisiyor_Mu());
        QVERIFY(held_during_run);
        QVERIFY(!w.Aktarim_Durumu().Mesgul());

        QCOMPARE(f->Durum(0), TState::stOk);
        QCOMPARE(Status(*f, 0), QStringLiteral("Yazıldı ve doğrulandı"));
        // Green marks success and red marks failure, in column 2.
        QCOMPARE(Colour(*f->Liste, 0, 2), QColor(0x1b, 0x7a, 0x1b));
        for (int i : {1, 2}) {
          QCOMPARE(f->Durum(i), TState::stFailed);
          QVERIFY2(!Status(*f, i).isEmpty() && Status(*f, i) != Status(*f, 0), qPrintable(Status(*f, i)));
          QCOMPARE(Colour(*f->Liste, i, 2), QColor(0xc6, 0x28, 0x28));
        }
        QCOMPARE(f->Cubuk->value(), 3);
        // Monday is day 1 and Wednesday day 3; the numbers are the seconds typed by Type_Week.
        QCOMPARE(good.First_Record(1), Record(30600, 30610, 1));
        QCOMPARE(good.First_Record(3), Record(43200, 43230, 3));
        QVERIFY(refusing.First_Record(1).empty());
        QVERIFY(f->Btn_Tekrar->isEnabled());

        // The faults cured on the same ports; the good one is gone, so trying it again would fail.
        const int silent_port = silent.Port(), refusing_port = refusing.Port();
        silent.Stop();
        refusing.Stop();
        good.Stop();
        // The simulators are restarted without faults, on the same ports and state files, so the
        // window's saved addresses still reach them.
        silent_again = std::make_unique<TSim>(dir.File("silent.state"), std::vector<std::string>{}, silent_port);
        refusing_again = std::make_unique<TSim>(dir.File("refusing.state"), std::vector<std::string>{}, refusing_port);
        QCOMPARE(silent_again->Port(), silent_port);
        QCOMPARE(refusing_again->Port(), refusing_port);
        // Only the two failed rows may be retried. The good simulator is stopped, so all three
        // ending OK shows it was not tried again.
        f->Btn_Tekrar->click();
        for (int i = 0; i < 3; ++i) QCOMPARE(f->Durum(i), TState::stOk);
        // With nothing left failed, retry is disabled.
        QVERIFY(!f->Btn_Tekrar->isEnabled());
        for (TSim* s : {silent_again.get(), refusing_again.get()}) {
          QCOMPARE(s->First_Record(1), Record(30600, 30610, 1));
          QCOMPARE(s->First_Record(3), Record(43200, 43230, 3));
        }
      }();
      return int(QDialog::Accepted);
    });
    w.Ui().Act_Tum_Cihazlara_Yaz->trigger();
    QVERIFY(shown);
    w.close();
  }

  void cancelLetsTheRunningOneEndAndStartsNoMore() {
    test::TSettingsDir dir;
    TSim a(dir.File("a.state"), {"--never-answer"}), b(dir.File("b.state")), c(dir.File("c.state"));
    QVERIFY(Save_Controllers(dir, {{"A", a.Port()}, {"B", b.Port()}, {"C", c.Port()}}));
    TFormMain w(nullptr);
    w.show();
    Type_Week(w);
    bool shown = false;
    w.Set_Dialog_Goster([&](QDialog& d) {
      auto* f = qobject_cast<TFormTumCihazlaraYaz*>(&d);
      if (!f) return int(QDialog::Rejected);
      shown = true;
      [&] {
        // One controller at a time, so the silent first one holds up the other two until the
        // cancel.
        f->Paralel = 1;
        // Esc while the first one runs must cancel, not close the window under the run.
        bool escaped = false, closed = false;
        connect(f, &QDialog::finished, f, [&] { closed = true; });
        connect(f, &TFormTumCihazlaraYaz::Sonuc_Geldi, f, [&](int row, TState s) {
          if (row == 0 && s == TState::stRunning && !escaped) {
            escaped = true;
            QTest::keyClick(f, Qt::Key_Escape);
          }
        });
        f->Btn_Yaz->click();
        QVERIFY(escaped);
        QVERIFY(!closed);
        // The row that was running may end as failed or as cancelled, depending on when the cancel
        // reaches it.
        QVERIFY(f->Durum(0) == TState::stFailed || f->Durum(0) == TState::stCancelled);
        for (int i : {1, 2}) {
          QCOMPARE(f->Durum(i), TState::stCancelled);
          QCOMPARE(Colour(*f->Liste, i, 2), QColor(0xc6, 0x28, 0x28));
        }
        // B and C never started, so nothing was written to them.
        QVERIFY(b.First_Record(1).empty());
        QVERIFY(c.First_Record(1).empty());
        QVERIFY(f->Btn_Kapat->isEnabled());

        // The cancelled ones are tried again too.
        f->Btn_Tekrar->click();
        QCOMPARE(f->Durum(1), TState::stOk);
        QCOMPARE(f->Durum(2), TState::stOk);
        QCOMPARE(c.First_Record(1), Record(30600, 30610, 1));
      }();
      return int(QDialog::Accepted);
    });
    w.Ui().Act_Tum_Cihazlara_Yaz->trigger();
    QVERIFY(shown);
    w.close();
  }

  void clockStatusMarksTheOffAndSilentAndSetsThemToThePc() {
    test::TSettingsDir dir;
    // Clocks 0, +120 and -300 seconds off the host's, plus one simulator that never answers.
    TSim right(dir.File("r.state")), ahead(dir.File("a.state"), {}, 0, 120), behind(dir.File("b.state"), {}, 0, -300),
        silent(dir.File("s.state"), {"--never-answer"});
    QVERIFY(Save_Controllers(dir, {{"Doğru", right.Port()}, {"İleri", ahead.Port()}, {"Geri", behind.Port()},
                                   {"Sessiz", silent.Port()}}));
    TFormMain w(nullptr);
    w.show();
    bool shown = false;
    w.Set_Dialog_Goster([&](QDialog& d) {
      auto* f = qobject_cast<TFormSaatDurumu*>(&d);
      if (!f) return int(QDialog::Rejected);
      shown = true;
      [&] {
        using F = TFormSaatDurumu;
        const QColor red(0xc6, 0x28, 0x28);
        // Reads every clock; the rows are checked as soon as this returns.
        f->Yenile();
        QCOMPARE(f->Liste->topLevelItemCount(), 4);
        QCOMPARE(f->Liste->topLevelItem(2)->text(F::sAdres), QStringLiteral("127.0.0.1:%1").arg(behind.Port()));
        // Off by the known amounts, give or take the exchange and the clocks' whole seconds.
        const struct {
          int Row, Off;
          bool Marked;
        } rows[] = {{0, 0, false}, {1, 120, true}, {2, -300, true}};
        for (const auto& r : rows) {
          const QString fark = f->Liste->topLevelItem(r.Row)->text(F::sFark);
          QVERIFY2(std::abs(Seconds(fark) - r.Off) <= 2, qPrintable(fark));
          QCOMPARE(f->Isaretli(r.Row), r.Marked);
          QCOMPARE(Colour(*f->Liste, r.Row, F::sSaat) == red, r.Marked);
        }
        QVERIFY(f->Liste->topLevelItem(1)->text(F::sFark).startsWith('+'));
        // A controller that does not answer gets this text, is flagged, and has its name in red.
        QCOMPARE(f->Liste->topLevelItem(3)->text(F::sSaat), QStringLiteral("Cevap yok"));
        QVERIFY(f->Isaretli(3));
        QCOMPARE(Colour(*f->Liste, 3, F::sAd), red);

        QVERIFY(f->Btn_Esitle->isEnabled());
        // After setting, rows 0 to 2 are within 2 s and no longer flagged; the silent row stays
        // flagged.
        f->Btn_Esitle->click();
        for (int row : {0, 1, 2}) {
          const QString fark = f->Liste->topLevelItem(row)->text(F::sFark);
          QVERIFY2(std::abs(Seconds(fark)) <= 2, qPrintable(fark));
          QVERIFY(!f->Isaretli(row));
        }
        QVERIFY(f->Isaretli(3));
      }();
      return int(QDialog::Accepted);
    });
    w.Ui().Act_Saat_Durumu->trigger();
    QVERIFY(shown);
    // Once the dialog has closed, the main window is no longer busy.
    QVERIFY(!w.Aktarim_Durumu().Mesgul());
    w.close();
  }

  // The window checks by itself once shown, and sets clocks to the PC's clock it was given.
  void clockWindowChecksWhenShownAndSetsToItsOwnClock() {
    test::TSettingsDir dir;
    TSim sim(dir.File("s.state"));
    TFormSaatDurumu f({{"Ana Bina", "127.0.0.1", uint32_t(sim.Port())}});
    // Simdi gives the PC's time to the window; 600 / 86400 days is ten minutes, so the controller
    // reads about -600 s off.
    f.Simdi = [] { return iZaman::Now() + 600 / 86400.0; };  // the PC ten minutes ahead
    int checks = 0;
    connect(&f, &TFormSaatDurumu::Bitti, &f, [&] { ++checks; });
    f.show();
    // The check starts on its own when the window is shown, and Bitti marks its end.
    QTRY_COMPARE(checks, 1);
    QVERIFY2(std::abs(Seconds(f.Liste->topLevelItem(0)->text(TFormSaatDurumu::sFark)) + 600) <= 2,
             qPrintable(f.Liste->topLevelItem(0)->text(TFormSaatDurumu::sFark)));
    QVERIFY(f.Isaretli(0));
    f.Btn_Esitle->click();
    // Setting the clocks runs a second check, so Bitti has come twice.
    QCOMPARE(checks, 2);  // checked again after setting
    QVERIFY2(std::abs(Seconds(f.Liste->topLevelItem(0)->text(TFormSaatDurumu::sFark))) <= 2,
             qPrintable(f.Liste->topLevelItem(0)->text(TFormSaatDurumu::sFark)));
    QVERIFY(!f.Isaretli(0));
    // With nothing flagged, the button is disabled.
    QVERIFY(!f.Btn_Esitle->isEnabled());
  }

  void theWeekAsPdfHasItsDaysAndBellsOnAPage() {
    // A missing poppler fails the test instead of skipping it.
    if (!Has_Poppler()) QFAIL("pdftotext and pdftoppm are needed (scripts/deps.sh installs poppler-utils)");
    test::TSettingsDir dir;
    QVERIFY(Save_Controllers(dir, {{"Ana Bina", 5000}}));
    TFormMain w(nullptr);
    w.show();
    Type_Week(w);
    w.Set_Kayit_Yeri_Sor([&](const QString&, const QString& filter) {
      // The chooser is given a path without an extension; the saved file is expected with ".pdf"
      // added.
      return filter.contains("pdf") ? QString::fromStdString(dir.File("hafta")) : QString();
    });
    w.Ui().Act_Pdf->trigger();
    const QString pdf = QString::fromStdString(dir.File("hafta.pdf"));
    QVERIFY(QFile::exists(pdf));

    const QString text = Run("pdftotext", {"-layout", pdf, "-"});
    for (const char* expected : {"Ana Bina", "Pazartesi", "Çarşamba", "Başlama", "Bitiş", "Röle", "08:30", "08:30:10",
                                 "09:11", "12:00:30"})
      QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);

    const QString png = QString::fromStdString(dir.File("page"));
    // Renders only page 1 at 50 dpi; with -singlefile the file name is the given base plus ".png".
    Run("pdftoppm", {"-png", "-r", "50", "-f", "1", "-l", "1", "-singlefile", pdf, png});
    const QImage page(png + ".png");
    QVERIFY(!page.isNull());
    int dark = 0;
    // Counts the pixels darker than mid-grey; more than 500 means text and lines were drawn on the
    // page.
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
    QVERIFY2(dark > 500, qPrintable(QString::number(dark)));
  }

  // What a page holds: the whole week or one day, and a day longer than a page continues.
  void printedPagesHoldTheChosenDaysAndEveryBell_data() {
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("mondayBells");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // Day 0 prints the whole week, 3 only Wednesday. The long day's 150 Monday bells run past one
    // page, which brings the continued heading and the page numbering.
    QTest::newRow("week") << 0 << 1 << QStringList{"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"}
                          << QStringList{};
    QTest::newRow("one day") << 3 << 1 << QStringList{"Çarşamba", "12:00:30"} << QStringList{"Pazartesi", "07:00"};
    QTest::newRow("long day") << 1 << 150 << QStringList{"Pazartesi (devam)", "07:00", "09:29:05", "Sayfa 2 / "}
                              << QStringList{"Çarşamba"};
  }
  void printedPagesHoldTheChosenDaysAndEveryBell() {
    if (!Has_Poppler()) QFAIL("pdftotext is needed (scripts/deps.sh installs poppler-utils)");
    QFETCH(int, day);
    QFETCH(int, mondayBells);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    TZilGunleri week;
    // Every day is emptied first, so only the bells added below are printed.
    for (int d = 1; d <= kGun_Sayisi; ++d) week.Gun(d)->Clear();
    for (int i = 0; i < mondayBells; ++i) {  // 07:00, 07:01, ... each ringing 5 seconds
      TZilSaati* z = week.Gun(1)->Add();
      // i / 1440 of a day is i minutes. The last of 150 bells, i = 149, starts 2 h 29 min after
      // 07:00, at 09:29, and finishes 5 s later at 09:29:05.
      z->StartTime = Zil_Zamani("07:00") + i / 1440.0;
      z->FinishTime = z->StartTime + 5 / 86400.0;
      z->RelayNum = 1;
    }
    TZilSaati* z = week.Gun(3)->Add();
    z->StartTime = Zil_Zamani("12:00");
    z->FinishTime = Zil_Zamani("12:00:30");
    z->RelayNum = 3;
    test::TempDir dir;
    const QString pdf = QString::fromStdString(dir.File("p.pdf"));
    const TDosya_Sonucu saved = Pdf_Kaydet(pdf, week, {QStringLiteral("Okul"), QDate(2026, 12, 14), day});
    QVERIFY2(saved, saved.Neden.c_str());
    const QString text = Run("pdftotext", {pdf, "-"});
    for (const QString& p : present) QVERIFY2(text.contains(p), qPrintable(p));
    for (const QString& a : absent) QVERIFY2(!text.contains(a), qPrintable(a));
    QVERIFY(text.contains("14.12.2026"));
  }

  void thePreviewShowsTheSelectedDayOnly() {
    test::TSettingsDir dir;
    TFormMain w(nullptr);
    w.show();
    Type_Week(w);
    int pages = 0;
    w.Set_Dialog_Goster([&](QDialog& d) {
      if (auto* p = qobject_cast<QPrintPreviewDialog*>(&d)) {
        QPrinter* printer = p->printer();
        // The preview paints through the signal; a PDF of what it paints shows the content.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(dir.File("preview.pdf")));
        // The signal is emitted directly, so the printer receives what the preview would paint
        // without the dialog being run; the hook then rejects it.
        emit p->paintRequested(printer);
        pages = 1;
      }
      return int(QDialog::Rejected);
    });
    // Type_Week left Wednesday selected, so the preview must hold Wednesday and not Monday.
    w.Ui().Act_Gunu_Yazdir->trigger();
    QCOMPARE(pages, 1);
    // Checked after the preview so that the hook has already been exercised when poppler is
    // missing.
    if (!Has_Poppler()) QFAIL("pdftotext is needed (scripts/deps.sh installs poppler-utils)");
    const QString text = Run("pdftotext", {QString::fromStdString(dir.File("preview.pdf")), "-"});
    QVERIFY(text.contains("Çarşamba"));
    QVERIFY(text.contains("12:00:30"));
    QVERIFY(!text.contains("Pazartesi"));
  }

  void csvFromTheMenuHoldsTheBellsOfTheWeek() {
    test::TSettingsDir dir;
    TFormMain w(nullptr);
    w.show();
    Type_Week(w);
    w.Set_Kayit_Yeri_Sor([&](const QString&, const QString& filter) {
      return filter.contains("csv") ? QString::fromStdString(dir.File("hafta")) : QString();
    });
    w.Ui().Act_Csv->trigger();
    QFile f(QString::fromStdString(dir.File("hafta.csv")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // Trimming removes any "\r" from the line ends. The expected rows show the typed times gaining
    // seconds, so 08:30 becomes 08:30:00.
    for (QString& l : lines) l = l.trimmed();
    QCOMPARE(lines, (QStringList{"Gün,Başlama,Bitiş,Röle", "Pazartesi,08:30:00,08:30:10,1", "Pazartesi,09:10:00,09:11:00,2",
                                 "Çarşamba,12:00:00,12:00:30,3"}));
  }
};

}  // namespace
}  // namespace belora::app

using belora::app::FleetWindowsTest;
// Adds a factory for the class to Test_Classes during static initialisation, so Run_Test_Classes
// finds it without a list kept by hand.
BELORA_QTEST(FleetWindowsTest)
#include "fleet_windows_test.moc"
