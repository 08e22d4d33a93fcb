// The own controls: IP-octet and number boxes, the bell grid behind the core's grid
// interface, the controller list's row buttons and the busy indicator.
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QProgressBar>
#include <QSignalSpy>
#include <QtTest>

#include "app/device_dialog.h"
#include "app/main_window.h"
#include "devicelib/device_lib.h"
#include "schedule/week.h"
#include "tests/app/app_test.h"
#include "widgets/bell_grid.h"
#include "widgets/busy_indicator.h"
#include "widgets/date_time_box.h"
#include "widgets/device_list.h"
#include "widgets/number_box.h"

namespace belora::widgets {
namespace {

// Rows "Cihaz 0".. with one button each, shown.
void Listeyi_Doldur(TCihazListesi& list, int Count) {
  // Each row gets one 20×20 button at x 183–203, y 14–34 in the row's coordinates.
  list.resize(400, 200);
  for (int i = 0; i < Count; ++i) {
    list.Add_Row(QStringLiteral("Cihaz %1").arg(i));
    list.Add_Button(i, QRect(183, 14, 20, 20), -1, -1);
  }
  list.show();
}

class WidgetsTest : public QObject {
  Q_OBJECT

 private slots:
  // focused is the index of the box holding focus afterwards, where 1 means the caret jumped to
  // the second box. 256 exceeds 255, so it is not an octet and focus stays. A dot moves on without
  // being entered.
  void ipBoxMovesOnWhenAnOctetIsComplete_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("focused");  // index of the IP box that has the focus afterwards
    QTest::newRow("1, 9, 2") << "192"
                             << "192" << 1;
    QTest::newRow("2, 5, 6 is no octet") << "256"
                                         << "256" << 0;
    QTest::newRow("two digits stay") << "19"
                                     << "19" << 0;
    QTest::newRow("dot moves on, not entered") << "7."
                                               << "7" << 1;
  }

  void ipBoxMovesOnWhenAnOctetIsComplete() {
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, focused);
    TADeviceLib lib;
    app::TFormCihazBilgisi d(lib);
    d.show();
    // The dialog must be active so the key clicks sent to focusWidget reach its boxes. The first
    // IP box holds focus when the dialog opens.
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(QApplication::focusWidget(), d.IP_Adr_1);
    // Each key goes to whichever widget has focus now, so automatic jumps are followed as a user
    // would see them.
    for (QChar c : keys) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QCOMPARE(d.IP_Adr_1->text(), text);
    TIpKutusu* boxes[] = {d.IP_Adr_1, d.IP_Adr_2};
    QCOMPARE(QApplication::focusWidget(), boxes[focused]);
  }

  void addressTypedInOneGoLandsInItsBoxes_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("octets");
    // After "127" focus jumps by itself, so the dot that follows must not skip a box. The expected
    // octets prove that the zero lands in the second box.
    QTest::newRow("three-digit first octet") << "127.0.0.1" << QStringList{"127", "0", "0", "1"};
    QTest::newRow("every octet full") << "192.168.100.200" << QStringList{"192", "168", "100", "200"};
    QTest::newRow("short octets") << "10.1.22.3" << QStringList{"10", "1", "22", "3"};
    QTest::newRow("full octet mid-way") << "10.250.3.4" << QStringList{"10", "250", "3", "4"};
  }

  void addressTypedInOneGoLandsInItsBoxes() {
    QFETCH(QString, keys);
    QFETCH(QStringList, octets);
    TADeviceLib lib;
    app::TFormCihazBilgisi d(lib);
    d.show();
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    for (QChar c : keys) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    TIpKutusu* boxes[] = {d.IP_Adr_1, d.IP_Adr_2, d.IP_Adr_3, d.IP_Adr_4};
    for (int i = 0; i < 4; ++i) QCOMPARE(boxes[i]->text(), octets[i]);
    // The last digit must stay in the fourth box and not spill into the port field.
    QVERIFY(d.Edit_Port->text() != QStringLiteral("1"));
  }

  void toolkitButtonsSpeakTurkish() {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No);
    const auto text = [&](QMessageBox::StandardButton b) { return box.button(b)->text().remove(QLatin1Char('&')); };
    // The standard buttons show Turkish texts. The accelerator & is removed before comparing.
    QCOMPARE(text(QMessageBox::Ok), QStringLiteral("Tamam"));
    QCOMPARE(text(QMessageBox::Yes), QStringLiteral("Evet"));
    QCOMPARE(text(QMessageBox::No), QStringLiteral("Hayır"));
  }

  // Atlar_mi says whether inserting key at caret into number, with selected characters replaced,
  // gives a full octet. 19 with '2' at caret 2 gives 192, so it jumps. 25 with '6' gives 256,
  // which is above 255. At caret 0 the key goes in front, so 19 becomes 119. One selected digit is
  // replaced, leaving two digits. 0 counts as empty, so '1' gives one digit.
  void ipJumpRule_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("jump");
    QTest::newRow("192") << 19 << 2 << 0 << QChar('2') << true;
    QTest::newRow("256") << 25 << 2 << 0 << QChar('6') << false;
    QTest::newRow("255") << 25 << 2 << 0 << QChar('5') << true;
    QTest::newRow("in front: 119") << 19 << 0 << 0 << QChar('1') << true;
    QTest::newRow("a selection makes room") << 19 << 2 << 1 << QChar('2') << false;
    QTest::newRow("zero counts as empty") << 0 << 1 << 0 << QChar('1') << false;
    QTest::newRow("not a digit") << 19 << 2 << 0 << QChar('a') << false;
  }

  void ipJumpRule() {
    QFETCH(int, number);
    QFETCH(int, caret);
    QFETCH(int, selected);
    QFETCH(QChar, key);
    QFETCH(bool, jump);
    QCOMPARE(TIpKutusu::Atlar_mi(number, caret, selected, key), jump);
  }

  void numberBoxKeepsDigitsAndLimits() {
    TSayiKutusu box;
    // Limits are 1 to 16 with at most two characters. An empty box reads as the minimum.
    box.Set_Sinirlar(1, 16);
    box.setMaxLength(2);
    QCOMPARE(box.Value(), int64_t(1));  // empty reads as the minimum
    // Letters are dropped and "25" fills both characters, so the 7 is not taken. Value() clamps 25
    // to 16 while the text stays "25".
    test::Type(&box, "a2x57");
    QCOMPARE(box.text(), QStringLiteral("25"));
    QCOMPARE(box.Value(), int64_t(16));
    // SetValue clamps 0 up to the minimum 1.
    box.SetValue(0);
    QCOMPARE(box.text(), QStringLiteral("1"));
  }

  void dateAndTimeBoxesStartEmpty() {
    TTarihKutusu date;
    TSaatKutusu time;
    QVERIFY(!date.Tarih().isValid());
    // Only digits are typed, and the box supplies the separators.
    test::Type(&date, "29022024");
    QCOMPARE(date.Tarih(), QDate(2024, 2, 29));
    test::Type(&time, "0708");
    // Four digits fill hours and minutes, and the seconds part stays empty.
    QCOMPARE(time.Saat_Metni(), QStringLiteral("07:08:"));
    time.SetSaat(QTime(23, 5, 9));
    QCOMPARE(time.Saat_Metni(), QStringLiteral("23:05:09"));
  }

  void bellGridIsTheCoresGrid() {
    TZilIzgarasi grid;
    Zil_Izgarasini_Hazirla(grid);
    // RowCount and ColCount include the header row and column. The widget's own rowCount() has
    // only the 200 data rows.
    QCOMPARE(grid.RowCount(), 201);
    QCOMPARE(grid.ColCount(), 4);
    QCOMPARE(grid.rowCount(), 200);
    QCOMPARE(grid.horizontalHeaderItem(2)->text(), QStringLiteral("Röle No"));

    grid.SetCell(1, 1, "08:30");
    grid.SetCell(2, 1, "08:30:10");
    grid.SetCell(3, 1, "2");
    grid.SetCell(1, 2, "12:00");
    grid.SetCell(2, 2, "12:00:05");
    grid.SetCell(3, 2, "16");
    TZilGunleri week;
    // The grid is read into day 3, every data cell is cleared, and day 3 is written back. The
    // cells below must match what was typed.
    week.Listeden_Al(3, grid);
    for (int row = 1; row < grid.RowCount(); ++row)
      for (int col = 1; col < grid.ColCount(); ++col) grid.SetCell(col, row, "");
    week.Listeye_Yaz(3, grid);
    // item(r, c) is Cell(c + 1, r + 1). So item(1, 1) is the end time of the second bell.
    QCOMPARE(grid.item(1, 1)->text(), QStringLiteral("12:00:05"));
    QCOMPARE(grid.Cell(3, 2), std::string("16"));
    QCOMPARE(grid.Cell(1, 1), std::string("08:30"));
    // Data row 200 is the widget's row 199, and its header shows "200".
    QCOMPARE(grid.verticalHeaderItem(199)->text(), QStringLiteral("200"));
    QCOMPARE(grid.Cell(0, 200), std::string("200"));
    // Column 5 is beyond ColCount, so it reads as empty.
    QCOMPARE(grid.Cell(5, 1), std::string());  // outside reads empty
  }

  // Zil_Girisi completes the typed text for each column kind. A missing seconds part becomes 00, a
  // single seconds digit is padded ("07455" gives 07:45:05), and a one-digit hour gains a leading
  // zero. Text that is no time is left as it was typed.
  void bellGridEditorsFollowTheColumnKind_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell");
    QTest::newRow("hh:mm") << 1 << "0745"
                           << "07:45";
    QTest::newRow("hh:mm:ss") << 2 << "074510"
                              << "07:45:10";
    QTest::newRow("end time without seconds") << 2 << "0745"
                                              << "07:45:00";
    QTest::newRow("end time with one seconds digit") << 2 << "07455"
                                                     << "07:45:05";
    QTest::newRow("one-digit hour") << 1 << "8:30"
                                    << "08:30";
    QTest::newRow("three digits") << 1 << "830"
                                  << "08:30";
    QTest::newRow("end with a one-digit hour") << 2 << "8:30"
                                               << "08:30:00";
    QTest::newRow("no time is kept as typed") << 1 << "25:61"
                                              << "25:61";
    // Kept as typed, so the row is refused with its reason instead of ringing another relay.
    QTest::newRow("relay above 16") << 3 << "17"
                                    << "17";
    QTest::newRow("relay 0") << 3 << "0"
                             << "0";
    QTest::newRow("relay takes no letters") << 3 << "x5"
                                            << "5";
  }

  void bellGridEditorsFollowTheColumnKind() {
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, cell);
    TZilIzgarasi grid;
    Zil_Izgarasini_Hazirla(grid);
    grid.Set_Sutun_Turu(1, TZilIzgarasi::stSaatDakika);
    grid.Set_Sutun_Turu(2, TZilIzgarasi::stSaatDakikaSaniye);
    grid.Set_Sutun_Turu(3, TZilIzgarasi::stRole);
    grid.Set_Giris_Duzeltici(app::Zil_Girisi);
    grid.show();
    QApplication::setActiveWindow(&grid);
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    // Data row 4 is widget row 3, and column col is widget column col - 1, so the editor opens on
    // Cell(col, 4).
    grid.SetCell(col, 4, "");
    grid.setCurrentCell(3, col - 1);
    grid.editItem(grid.item(3, col - 1));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    test::Type(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits through a queued call
    QCOMPARE(QString::fromStdString(grid.Cell(col, 4)), cell);
  }

  // Marks colour whole rows and carry the reason; they change no text and report no edit.
  void bellGridMarksExactlyTheRowsItIsGiven() {
    // The marks must change no cell text, so cellChanged is watched throughout.
    TZilIzgarasi grid;
    Zil_Izgarasini_Hazirla(grid);
    grid.SetCell(1, 2, "25:99");
    grid.SetCell(1, 5, "12:00");
    QSignalSpy changed(&grid, &QTableWidget::cellChanged);
    // Rows 0 and 201 fall outside the data rows and are ignored. Row 2 is widget row 1, so all
    // three of its cells are coloured and get the reason as tooltip.
    grid.Satirlari_Isaretle({{2, "25:99 geçersiz saat"}, {5, "bitiş saati yok"}, {0, "başlık"}, {201, "dışarıda"}});
    QCOMPARE(changed.count(), 0);
    for (int c = 0; c < 3; ++c) {
      QCOMPARE(grid.item(1, c)->background().color(), TZilIzgarasi::Isaret_Rengi());
      QCOMPARE(grid.item(1, c)->toolTip(), QStringLiteral("25:99 geçersiz saat"));
    }
    QCOMPARE(grid.Isaret(5), QStringLiteral("bitiş saati yok"));
    QCOMPARE(grid.Cell(2, 2), std::string());  // the empty cells stay empty
    QCOMPARE(grid.Cell(1, 0), std::string("Başlama Saati"));

    // Each call replaces the whole set of marks. Row 2 loses its colour and tooltip but keeps its
    // text, while row 5 keeps its mark.
    grid.Satirlari_Isaretle({{5, "bitiş saati yok"}});
    QCOMPARE(changed.count(), 0);
    QCOMPARE(grid.Isaret(2), QString());
    QCOMPARE(grid.item(1, 0)->background().style(), Qt::NoBrush);
    QCOMPARE(grid.item(1, 0)->toolTip(), QString());
    QCOMPARE(grid.Cell(1, 2), std::string("25:99"));
    QCOMPARE(grid.item(4, 2)->toolTip(), QStringLiteral("bitiş saati yok"));
  }

  // Ctrl+Delete and Ctrl+V are not handled by the grid. They are passed on through Ctrl_Tusu with
  // the key code as the first argument.
  void bellGridLeavesCtrlKeysToTheWindow() {
    TZilIzgarasi grid;
    Zil_Izgarasini_Hazirla(grid);
    QSignalSpy spy(&grid, &TZilIzgarasi::Ctrl_Tusu);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), int(Qt::Key_Delete));
  }

  void deviceListButtons() {
    TCihazListesi list;
    list.resize(400, 200);
    // Nine same-sized pictures are given. Each row gets two buttons at x 138 and x 183.
    list.Set_Resimler(QVector<QPixmap>(9, QPixmap(20, 20)));
    for (int i = 0; i < 3; ++i) {
      list.Add_Row(QStringLiteral("Cihaz %1").arg(i));
      list.Add_Button(i, QRect(138, 14, 20, 20), 8, 8);
      list.Add_Button(i, QRect(183, 14, 20, 20), 5, 6);
    }
    list.Set_Selected(0);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy clicked(&list, &TCihazListesi::Button_Clicked);
    QSignalSpy doubled(&list, &TCihazListesi::Row_Double_Clicked);
    QWidget* vp = list.viewport();
    // Button 1 of row 2 is the second button of the third row.
    const QPoint relay_row2 = list.Button_Rect(2, 1).center();

    // The press selects the row under the mouse; only the release toggles and reports.
    QTest::mousePress(vp, Qt::LeftButton, {}, relay_row2);
    QCOMPARE(list.Selected(), 2);
    QCOMPARE(list.Button_State(2, 1), TCihazListesi::ddBirakildi);
    QCOMPARE(clicked.count(), 0);
    // The release toggles the button to ddBasildi and reports the row and button index.
    QTest::mouseRelease(vp, Qt::LeftButton, {}, relay_row2);
    QCOMPARE(list.Button_State(2, 1), TCihazListesi::ddBasildi);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 2);
    QCOMPARE(clicked.at(0).at(1).toInt(), 1);

    // Released somewhere else: no toggle, no report.
    QTest::mousePress(vp, Qt::LeftButton, {}, relay_row2);
    // The release 60 px to the right lands outside the 20 px button, which cancels the click.
    QTest::mouseRelease(vp, Qt::LeftButton, {}, relay_row2 + QPoint(60, 0));
    QCOMPARE(list.Button_State(2, 1), TCihazListesi::ddBasildi);
    QCOMPARE(clicked.count(), 1);

    // A click outside the buttons selects; a double click there reports the row.
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(30, 75));
    QCOMPARE(list.Selected(), 1);
    QTest::mouseDClick(vp, Qt::LeftButton, {}, QPoint(30, 75));
    QCOMPARE(doubled.count(), 1);
    // Below the last row nothing is selected instead.
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(30, 190));
    QCOMPARE(list.Selected(), 1);
  }

  // Hata_Rect is null while a row has no error. Set_Hata stores the reason for that row only.
  void deviceListMarksAFailedRowWithItsReason() {
    TCihazListesi list;
    Listeyi_Doldur(list, 3);
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVERIFY(list.Hata_Rect(1).isNull());

    list.Set_Hata(1, QStringLiteral("Cihaz cevap vermedi (program kodu 3)"));
    QCOMPARE(list.Hata(1), QStringLiteral("Cihaz cevap vermedi (program kodu 3)"));
    QVERIFY(list.Hata(0).isEmpty() && list.Hata(2).isEmpty());
    const QRect isaret = list.Hata_Rect(1);
    QVERIFY(list.viewport()->rect().contains(isaret));
    QCOMPARE(list.Row_At(isaret.center()), 1);
    // The mark lies inside row 1 but on neither button, so clicking it cannot toggle a relay.
    QCOMPARE(list.Button_At(1, isaret.center()), -1);
    // The mark is painted in red where it is said to be.
    const QImage resim = list.viewport()->grab().toImage();
    // The pixel 4 px left of the centre lies within the mark. It must be mostly red.
    const QColor renk = resim.pixelColor(isaret.center() + QPoint(-4, 0));
    QVERIFY2(renk.red() > 150 && renk.green() < 60, qPrintable(renk.name()));

    // Setting an empty reason removes both the text and the mark.
    list.Set_Hata(1, {});
    QVERIFY(list.Hata(1).isEmpty());
    QVERIFY(list.Hata_Rect(1).isNull());
  }

  // The main window's selection handler runs pending events, so a quick click's release can
  // arrive while the press is still selecting the row: the click must not be lost.
  void deviceListKeepsAClickWhoseReleaseComesWhileSelecting() {
    TCihazListesi list;
    Listeyi_Doldur(list, 2);
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.Set_Selected(0);
    const QPoint dugme = list.Button_Rect(1, 0).center();
    // Releasing from Selection_Changed delivers the release while the press is still being
    // handled, as the main window's event processing can do.
    QObject::connect(&list, &TCihazListesi::Selection_Changed, &list,
                     [&] { QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, dugme); });
    QSignalSpy tiklama(&list, &TCihazListesi::Button_Clicked);
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, dugme);
    QCOMPARE(list.Selected(), 1);
    // The click counts exactly once, and the button ends in ddBasildi.
    QCOMPARE(tiklama.count(), 1);
    QCOMPARE(list.Button_State(1, 0), TCihazListesi::ddBasildi);
  }

  void busyIndicatorStepsItsBar() {
    TMesgulGostergesi busy;
    IGosterge& progress = busy;
    // The bar's maximum is 3, so four steps leave it at 3.
    progress.Set_Max(3);
    for (int i = 0; i < 4; ++i) progress.Step_It();
    QCOMPARE(busy.Gosterge()->value(), 3);
    // Goster shows the indicator and runs its animation. Goster(false) hides it and stops the
    // animation, and Sifirla returns the bar to 0.
    busy.Goster(true);
    QVERIFY(busy.isVisible() && busy.Animasyon()->Calisiyor());
    busy.Goster(false);
    QVERIFY(!busy.isVisible() && !busy.Animasyon()->Calisiyor());
    busy.Sifirla();
    QCOMPARE(busy.Gosterge()->value(), 0);
  }
};

}  // namespace
}  // namespace belora::widgets

using belora::widgets::WidgetsTest;
BELORA_QTEST(WidgetsTest)
#include "widgets_test.moc"
