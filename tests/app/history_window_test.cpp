// "Geçmiş" over a journal in a temporary folder: filters, colours, following another
// writer, copying and CSV, a journal that can not be opened, and its place in the main window.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <fstream>

#include "app/fleet/fleet_rows.h"
#include "app/history/history_window.h"
#include "app/main_window.h"
#include "tests/app/app_test.h"
#include "widgets/date_time_box.h"

namespace belora::app {
namespace {

// Builds a journal record for these tests. Only the time, controller name, operation and outcome
// vary; the first field is left 0 and the rest are fixed. The result text follows the outcome, so
// a failed record always reads "Cihaz cevap vermedi".
journal::TKayit Kayit(int64_t ms, const std::string& cihaz, const char* islem, bool ok) {
  return {
      0,      ms, "okul", journal::kPencere, cihaz, "127.0.0.1:5000", islem, ok, ok ? "Yazıldı" : "Cihaz cevap vermedi",
      "2 gün"};
}

// 01.10.2026 09:00 local plus the given hours.
int64_t Ekim(int Saat) { return plan::Gece_Yarisi_Ms({2026, 10, 1}) + (9 + Saat) * 3600000LL; }

// Owns a journal in a fresh temporary folder. Members are initialised in declaration order, so Dir
// exists before Yol is built from it, and Yol exists before the constructor opens Gunluk. The
// result of that open is not checked here.
struct TGunlukDosyasi {
  test::TempDir Dir;
  std::string Yol = Dir.File("journal.sqlite");
  journal::TJournal Gunluk;
  TGunlukDosyasi() {
    std::string hata;
    Gunluk.Ac(Yol, hata);
  }
  // QVERIFY2 returns only from this helper, so a failed write marks the test failed but the
  // calling test goes on.
  void Yaz(const journal::TKayit& k) {
    std::string hata;
    QVERIFY2(Gunluk.Yaz(k, hata), hata.c_str());
  }
};

// Reads one cell of the window's table model as text, by default its display text.
QString Hucre(TFormGecmis& w, int Satir, int Sutun, int Rol = Qt::DisplayRole) {
  return w.Tablo_Modeli().index(Satir, Sutun).data(Rol).toString();
}

class HistoryWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheJournalNewestFirstThroughItsFilters() {
    TGunlukDosyasi g;
    g.Yaz(Kayit(Ekim(0), "Ana Bina", islem::kHafta_Yazma, true));
    g.Yaz(Kayit(Ekim(1), "Spor Salonu", islem::kHafta_Yazma, false));
    g.Yaz(Kayit(Ekim(24), "Ana Bina", islem::kSaat_Kurma, false));
    g.Yaz(Kayit(Ekim(48), "Ana Bina", islem::kHafta_Yazma, true));
    TFormGecmis w(nullptr, g.Yol);
    QVERIFY(w.Acik());
    // Ekim(0) is 09:00 on 1 October, Ekim(24) the same hour on 2 October and Ekim(48) on 3
    // October. Newest first, row 0 is Ekim(48) and row 1 is the failed "saat kurma" record from
    // Ekim(24).
    QCOMPARE(w.Tablo_Modeli().rowCount(), 4);
    QCOMPARE(w.Label_Durum->text(), QStringLiteral("4 kayıt"));
    QCOMPARE(Hucre(w, 0, gecmis::skZaman), QStringLiteral("03.10.2026 09:00:00"));
    QCOMPARE(Hucre(w, 1, gecmis::skDurum), QStringLiteral("Başarısız"));
    // A failed status cell takes the error colour and a successful result cell the ok colour.
    QCOMPARE(w.Tablo_Modeli().index(1, gecmis::skDurum).data(Qt::ForegroundRole).value<QColor>(), filo::kRenk_Hata);
    QCOMPARE(w.Tablo_Modeli().index(0, gecmis::skSonuc).data(Qt::ForegroundRole).value<QColor>(), filo::kRenk_Tamam);
    QCOMPARE(w.Combo_Cihaz->count(), 3);  // "Tümü", then the two controllers
    QCOMPARE(w.Combo_Islem->itemText(2), QStringLiteral("saat kurma"));

    // The filters combine. "Ana Bina" alone keeps 3 of the 4 records, and adding "hafta yazma"
    // keeps Ekim(0) and Ekim(48). "Başarılı" then removes neither, since both succeeded.
    w.Combo_Cihaz->setCurrentText(QStringLiteral("Ana Bina"));
    QCOMPARE(w.Tablo_Modeli().rowCount(), 3);
    w.Combo_Islem->setCurrentText(QStringLiteral("hafta yazma"));
    QCOMPARE(w.Tablo_Modeli().rowCount(), 2);
    w.Combo_Durum->setCurrentText(QStringLiteral("Başarılı"));
    QCOMPARE(w.Tablo_Modeli().rowCount(), 2);
    // With the operation filter back on index 0 the controller filter still holds, so "Başarısız"
    // leaves only Ana Bina's failed record from Ekim(24).
    w.Combo_Islem->setCurrentIndex(0);
    w.Combo_Durum->setCurrentText(QStringLiteral("Başarısız"));
    QCOMPARE(w.Tablo_Modeli().rowCount(), 1);
    QCOMPARE(Hucre(w, 0, gecmis::skIslem), QStringLiteral("saat kurma"));
    w.Combo_Durum->setCurrentIndex(0);

    // Typed day by day: a date half typed changes nothing, the whole one filters.
    w.Kutu_Son_Gun->setFocus();
    // The "Ana Bina" filter is still on. "0110" alone leaves its 3 rows; once the year is typed
    // the last day is 01.10.2026, and only Ekim(0) remains.
    QTest::keyClicks(w.Kutu_Son_Gun, "0110");
    QCOMPARE(w.Tablo_Modeli().rowCount(), 3);
    QTest::keyClicks(w.Kutu_Son_Gun, "2026");
    QCOMPARE(w.Tablo_Modeli().rowCount(), 1);
    w.Kutu_Son_Gun->clear();
    // From 2 October on, with "Ana Bina" still chosen, Ekim(24) and Ekim(48) remain, and the
    // status label counts the rows shown.
    w.Kutu_Ilk_Gun->SetTarih(QDate(2026, 10, 2));
    QCOMPARE(w.Tablo_Modeli().rowCount(), 2);
    QCOMPARE(w.Label_Durum->text(), QStringLiteral("2 kayıt"));
  }

  void followsAnotherWriterKeepingTheSelectedRow() {
    TGunlukDosyasi g;
    for (int i = 0; i < 3; ++i) g.Yaz(Kayit(Ekim(i), "Ana Bina", islem::kRole, true));
    TFormGecmis w(nullptr, g.Yol);
    // Of the three newest-first rows, row 1 is Ekim(1), 10:00.
    w.Tablo->selectRow(1);
    const QString secili = Hucre(w, 1, gecmis::skZaman);

    // Another process's journal: a second connection to the same file.
    journal::TJournal baska;
    std::string hata;
    QVERIFY(baska.Ac(g.Yol, hata));
    QVERIFY(baska.Yaz(Kayit(Ekim(5), "Yeni Bina", islem::kRole, false), hata));
    QVERIFY(baska.Yaz(Kayit(Ekim(6), "Ana Bina", islem::kRole, true), hata));
    // Records written through the second connection do not appear until Yenile is called.
    QCOMPARE(w.Tablo_Modeli().rowCount(), 3);
    w.Yenile();
    QCOMPARE(w.Tablo_Modeli().rowCount(), 5);
    // Ekim(6) is 15:00 on 1 October, now the newest; the new controller's Ekim(5) comes next.
    QCOMPARE(Hucre(w, 0, gecmis::skZaman), QStringLiteral("01.10.2026 15:00:00"));
    QCOMPARE(Hucre(w, 1, gecmis::skCihaz), QStringLiteral("Yeni Bina"));
    const QModelIndexList rows = w.Tablo->selectionModel()->selectedRows();
    QCOMPARE(rows.size(), 1);
    // Both new rows sort above the selected record, so the selection moves from row 1 to row 3 and
    // stays on the same record. The new controller's name also joins the controller filter.
    QCOMPARE(rows[0].row(), 3);
    QCOMPARE(Hucre(w, 3, gecmis::skZaman), secili);
    QVERIFY(w.Combo_Cihaz->findText(QStringLiteral("Yeni Bina")) > 0);
    QCOMPARE(w.Label_Durum->text(), QStringLiteral("5 kayıt"));
  }

  void copiesTheSelectedRowsAndSavesCsv() {
    TGunlukDosyasi g;
    // 450 records one second apart. Even ones use a controller name holding a comma, so the
    // expected copy and CSV text covers it. i % 3 makes every third record fail, starting with i =
    // 0.
    for (int i = 0; i < 450; ++i)
      g.Yaz(Kayit(Ekim(0) + i * 1000, i % 2 ? "Ana Bina" : "Ek, Bina", islem::kRole, i % 3));
    TFormGecmis w(nullptr, g.Yol);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Tablo->setFocus();
    // Ctrl+A then Ctrl+C copies every row. The expected text comes from a second model over the
    // same journal, filtered with empty filters and read from row 0 to its last row.
    QTest::keyClick(w.Tablo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.Tablo, Qt::Key_C, Qt::ControlModifier);
    gecmis::TGecmisModeli m(g.Gunluk);
    std::string hata;
    QVERIFY(m.Suz({}, hata));
    std::vector<journal::TKayit> hepsi;
    QVERIFY(m.Satirlar(0, m.Sayi() - 1, hepsi, hata));
    QCOMPARE(hepsi.size(), size_t(450));
    QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(gecmis::Kopya_Metni(hepsi)));

    // Two rows apart: the rows between are not copied.
    w.Tablo->clearSelection();
    w.Tablo->selectionModel()->select(w.Tablo_Modeli().index(2, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.Tablo->selectionModel()->select(w.Tablo_Modeli().index(0, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Rows 2 and 0 are selected in that order, yet the text lists them in table order, row 0
    // first.
    QCOMPARE(w.Secili_Metin(), QString::fromStdString(gecmis::Kopya_Metni({hepsi[0], hepsi[2]})));

    const QString yol = QString::fromStdString(g.Dir.File("gecmis"));
    // The save-location callback stands in place of a file dialog. It returns a path with no
    // extension, and the file is written with ".csv" added.
    w.Set_Kayit_Yeri_Sor([&] { return yol; });
    w.Btn_Csv->click();
    QFile f(yol + ".csv");
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The saved file is three leading bytes followed by exactly the CSV text of all 450 records.
    QCOMPARE(f.readAll().toStdString(), "\xEF\xBB\xBF" + gecmis::Csv_Metni(hepsi));
    QVERIFY(w.Label_Durum->text().startsWith(QStringLiteral("CSV olarak kaydedildi: 450 kayıt")));
  }

  void aJournalThatCanNotBeOpenedIsSaidInTheWindow() {
    test::TempDir dir;
    // Its folder is a file.
    std::ofstream(dir.File("dosya")) << "x";
    // The path runs through a regular file, so the journal can not be opened. The window must say
    // so, disable the table and the CSV button, and show no rows. It must still accept Yenile and
    // Kopyala, and Ac must return false.
    TFormGecmis w(nullptr, dir.File("dosya/journal.sqlite"));
    QVERIFY(!w.Acik());
    QVERIFY2(w.Label_Durum->text().startsWith(QStringLiteral("Günlük açılamadı: ")), qPrintable(w.Label_Durum->text()));
    QVERIFY(!w.Tablo->isEnabled());
    QVERIFY(!w.Btn_Csv->isEnabled());
    QCOMPARE(w.Tablo_Modeli().rowCount(), 0);
    w.Yenile();
    w.Kopyala();
    QVERIFY(!w.Ac());
  }

  void theMainWindowOpensItFromTheFileMenuAndCtrlH() {
    test::TSettingsDir dir;
    TGunlukDosyasi g;
    g.Yaz(Kayit(Ekim(0), "Ana Bina", islem::kRole, true));
    // The main window takes its journal from BELORA_JOURNAL. The old value is kept for after the
    // block, which destroys the main window first. An old value that was set but empty is not told
    // apart from an unset one, so both end unset.
    const QByteArray eski = qgetenv("BELORA_JOURNAL");
    qputenv("BELORA_JOURNAL", QByteArray::fromStdString(g.Yol));
    {
      TFormMain main(nullptr);
      QAction* a = main.Ui().Act_Gecmis;
      QVERIFY(a);
      QCOMPARE(a->text(), QStringLiteral("Geçmiş"));
      QCOMPARE(a->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
      // The action belongs to the first menu of the menu bar.
      QVERIFY(main.menuBar()->actions().first()->menu()->actions().contains(a));
      a->trigger();
      auto* w = main.findChild<TFormGecmis*>();
      QVERIFY(w);
      QVERIFY(w->isVisible());
      QCOMPARE(w->Tablo_Modeli().rowCount(), 1);
      // Triggering the action again reuses the open history window rather than adding a second
      // one.
      a->trigger();
      QCOMPARE(main.findChildren<TFormGecmis*>().size(), 1);
      w->close();
    }
    if (eski.isEmpty())
      qunsetenv("BELORA_JOURNAL");
    else
      qputenv("BELORA_JOURNAL", eski);
  }
};

}  // namespace
}  // namespace belora::app

using belora::app::HistoryWindowTest;
BELORA_QTEST(HistoryWindowTest)
#include "history_window_test.moc"
