// The controller and clock dialogs against the simulated controller.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cmath>

#include "app/clock_dialog.h"
#include "app/device_dialog.h"
#include "app/common/messages.h"
#include "devicelib/device_lib.h"
#include "platform/tcp_listener.h"
#include "support/izaman.h"
#include "tests/app/app_test.h"
#include "tools/sim/sim_server.h"
#include "widgets/busy_indicator.h"
#include "widgets/date_time_box.h"
#include "widgets/number_box.h"

namespace belora::app {
namespace {

// Simulator states for Start_Sim. kOfflineAfterOne sets the option Offline_After to 1; the tests
// expect the first exchange to succeed and later ones to fail.
enum TSimState { kRunning, kStopped, kOfflineAfterOne };

// The expected text of the not-found message, including its "\r" line break.
const char* const kNotFound = "Cihaz bulunamadı!\rLütfen, bilgilerin doğru olduğundan emin olun.";

// A simulator in the wanted state: stopped ones keep their port so nothing answers it.
std::unique_ptr<sim::TSimServer> Start_Sim(TSimState state) {
  // Listening on port 0 lets the system pick a free port. A failed listen returns nullptr, and
  // each test checks for that with QVERIFY.
  sim::TSimOptions o;
  if (state == kOfflineAfterOne) o.Offline_After = 1;
  auto s = std::make_unique<sim::TSimServer>(o);
  if (!s->Listen("127.0.0.1", 0)) return nullptr;
  // Stopping after Listen keeps the port number that Port() reports, so the dialog connects to a
  // port that gets no answer.
  if (state == kStopped) s->Stop();
  return s;
}

// Milliseconds are always zero.
TDateTime Moment(int y, int mo, int d, int h, int mi, int s) { return iZaman::EncodeDateTime({y, mo, d, h, mi, s, 0}); }

// TDateTime counts days, so the difference is scaled by 86400. Half a day apart gives 43200
// seconds.
double Seconds_Apart(TDateTime a, TDateTime b) { return std::fabs(a - b) * 86400; }

class DeviceDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // The shorter time-out keeps the waits on stopped simulators short; cleanup sets 5000 back after
  // each test function.
  void init() { TADeviceLib::SetTimeOut(2000); }
  void cleanup() { TADeviceLib::SetTimeOut(5000); }

  void controllerDialog_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("answers") << int(kRunning) << true << QStringList();
    QTest::newRow("does not answer") << int(kStopped) << false << QStringList{QString::fromUtf8(kNotFound)};
    QTest::newRow("answers, then cannot be set")
        << int(kOfflineAfterOne) << false << QStringList{QStringLiteral("Cihaz bulundu fakat ayarlanamadı!")};
  }

  void controllerDialog() {
    QFETCH(int, state);
    QFETCH(bool, accepted);
    QFETCH(QStringList, messages);
    auto sim = Start_Sim(TSimState(state));
    QVERIFY(sim);
    sim->Device().Set_Clock(Moment(2001, 2, 3, 4, 5, 6));

    // Collects the messages raised during the test, so the comparisons below read them through
    // Metinler and Mesajlar.
    TMesajKaydedici mesajlar;
    TADeviceLib lib;
    TFormCihazBilgisi d(lib);
    d.show();
    QCOMPARE(d.IP_Al(), std::string("0.0.0.0"));
    QCOMPARE(d.Edit_Port->Value(), int64_t(5000));
    d.IP_Ver("127.0.0.1");
    d.Edit_Port->SetValue(sim->Port());
    // The blanks around the name are expected to be trimmed, both in the dialog's Cihaz_Adi and in
    // the name the simulator stores.
    d.Edit_Cihaz_Adi->setText(QStringLiteral("  Bahçe Zili "));
    // The click returns only after the whole exchange, which is why the results are checked right
    // after it.
    QTest::mouseClick(d.Btn_Tamam, Qt::LeftButton);

    QCOMPARE(mesajlar.Metinler(), messages);
    QCOMPARE(d.result() == QDialog::Accepted, accepted);
    QCOMPARE(d.isVisible(), !accepted);
    if (accepted) {
      QCOMPARE(d.Source, std::string("127.0.0.1"));
      QCOMPARE(d.Port, uint32_t(sim->Port()));
      QCOMPARE(d.Cihaz_Adi, std::string("Bahçe Zili"));
      QCOMPARE(sim->Device().Name(), std::string("Bahçe Zili"));
      // The simulator clock was set to 2001 above, so being within 120 s of now shows that
      // accepting also set the controller's clock to the PC's.
      QVERIFY(Seconds_Apart(sim->Device().Clock(), iZaman::Now()) < 120);
    } else {
      // Open for another try: enabled again, indicator gone.
      QCOMPARE(mesajlar.Mesajlar.front().Baslik, QStringLiteral("Uyarı"));
      QVERIFY(d.isEnabled());
      QVERIFY(!d.Animasyon->isVisible() && !d.Animasyon->Calisiyor());
      QVERIFY(!QApplication::overrideCursor());
    }
  }

  void cancelWhileTheControllerIsAskedEndsTheWaitAtOnce() {
    TADeviceLib::SetTimeOut(60000);  // a wait left to its time-out would outlast the test
    // The connection is taken and never answered, so the dialog waits until it is cancelled.
    TTcpListener silent;             // takes the connection, never answers
    QVERIFY(silent.Listen("127.0.0.1", 0));
    TMesajKaydedici mesajlar;
    TADeviceLib lib;
    TFormCihazBilgisi d(lib);
    d.show();
    d.IP_Ver("127.0.0.1");
    d.Edit_Port->SetValue(silent.Port());
    bool iptal_acikti = false, alanlar_kapaliydi = false;
    // Fires 300 ms into the wait started by the click below. It records that cancel is usable
    // while the address field and OK are disabled, then presses cancel.
    QTimer::singleShot(300, &d, [&] {
      iptal_acikti = d.Btn_Iptal->isEnabled() && d.isEnabled();
      alanlar_kapaliydi = !d.IP_Adr_1->isEnabled() && !d.Btn_Tamam->isEnabled();
      QTest::mouseClick(d.Btn_Iptal, Qt::LeftButton);
    });
    // Returns only once the cancel has ended the wait, so the flags set by the timer are ready to
    // check.
    QTest::mouseClick(d.Btn_Tamam, Qt::LeftButton);
    QVERIFY(iptal_acikti);
    QVERIFY(alanlar_kapaliydi);
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(!d.isVisible());
    // A cancel must report nothing; on failure the joined texts show what was reported.
    QVERIFY2(mesajlar.Metinler().isEmpty(), qPrintable(mesajlar.Metinler().join("|")));
    QVERIFY(!QApplication::overrideCursor());
  }

  void clockDialogReadsAndWritesTheControllersClock() {
    auto sim = Start_Sim(kRunning);
    QVERIFY(sim);
    TDevicesLib::TDeviceInfo di;
    di.Socket.Source = "127.0.0.1";
    di.Socket.Port = sim->Port();
    di.Device_Name = "Bahçe Zili";
    TMesajKaydedici mesajlar;
    TADeviceLib lib;
    TFormCihazZamani d(lib);
    d.DI = &di;
    QSignalSpy yazildi(&d, &TFormCihazZamani::Yazildi);
    d.show();
    QCOMPARE(d.Label_Cihaz->text(), QStringLiteral("Cihaz: Bahçe Zili (127.0.0.1)"));
    // Before any read, the date is invalid and the time shows only its separators.
    QVERIFY(!d.Edit_Tarih->Tarih().isValid());
    QCOMPARE(d.Edit_Saat->Saat_Metni(), QStringLiteral("::"));

    sim->Device().Set_Clock(Moment(2023, 4, 5, 6, 7, 8));
    QTest::mouseClick(d.Btn_Oku, Qt::LeftButton);
    QCOMPARE(d.Edit_Tarih->text(), QStringLiteral("05.04.2023"));
    // The simulator clock keeps running from 06:07:08, so only the hour and the first minute digit
    // are compared.
    QVERIFY(d.Edit_Saat->Saat_Metni().startsWith(QStringLiteral("06:0")));

    d.Edit_Tarih->setText(QStringLiteral("01.02.2024"));
    d.Edit_Saat->setText(QStringLiteral("10:20:30"));
    QTest::mouseClick(d.Btn_Yaz, Qt::LeftButton);
    // A one-minute margin covers the time the exchange takes and the clock running on.
    QVERIFY(Seconds_Apart(sim->Device().Clock(), Moment(2024, 2, 1, 10, 20, 30)) < 60);
    QCOMPARE(d.Edit_Tarih->text(), QStringLiteral("01.02.2024"));  // read back
    QVERIFY(d.Edit_Saat->Saat_Metni().startsWith(QStringLiteral("10:2")));
    // One signal after the typed write; the earlier read emitted none.
    QCOMPARE(yazildi.count(), 1);  // reading alone reports nothing
    QCOMPARE(yazildi.at(0).at(0).toString(),
             "Zaman cihaza yazıldı (Bahçe Zili): 01.02.2024 " + d.Edit_Saat->Saat_Metni() + ".");

    QTest::mouseClick(d.Btn_PC_Yaz, Qt::LeftButton);
    // The PC write sets the clock from the PC's clock, and the date field then shows today.
    QVERIFY(Seconds_Apart(sim->Device().Clock(), iZaman::Now()) < 60);
    QCOMPARE(d.Edit_Tarih->Tarih(), QDate::currentDate());
    QCOMPARE(yazildi.count(), 2);
    QVERIFY(yazildi.at(1).at(0).toString().startsWith("PC zamanı cihaza yazıldı (Bahçe Zili): "));
    QVERIFY(mesajlar.Mesajlar.isEmpty());
  }

  void clockDialogMessages_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("button");  // 0 read, 1 typed write, 2 PC write
    QTest::addColumn<QString>("message");
    QTest::newRow("date not read") << int(kStopped) << ""
                                   << "" << 0 << "Tarih okunamadı!";
    QTest::newRow("time not read") << int(kOfflineAfterOne) << ""
                                   << "" << 0 << "Saat okunamadı!";
    QTest::newRow("date before 2000") << int(kRunning) << "31.12.1999"
                                      << "10:00:00" << 1 << "Geçersiz tarih!";
    QTest::newRow("no date") << int(kRunning) << ""
                             << "10:00:00" << 1 << "Geçersiz tarih!";
    // An empty time is refused only after the date has been written, while an impossible time such
    // as 25:61:00 is refused before anything is sent. The checks at the end of the test tell the
    // two apart.
    QTest::newRow("time too short") << int(kRunning) << "01.06.2022"
                                    << "" << 1 << "Geçersiz saat!";
    QTest::newRow("time that does not exist") << int(kRunning) << "01.06.2022"
                                              << "25:61:00" << 1 << "Geçersiz saat!";
    QTest::newRow("typed date not written") << int(kStopped) << "01.06.2022"
                                            << "10:00:00" << 1 << "Tarih yazılamadı!";
    QTest::newRow("typed time not written") << int(kOfflineAfterOne) << "01.06.2022"
                                            << "10:00:00" << 1 << "Saat yazılamadı!";
    QTest::newRow("PC date not written") << int(kStopped) << ""
                                         << "" << 2 << "Tarih yazılamadı!";
    QTest::newRow("PC time not written") << int(kOfflineAfterOne) << ""
                                         << "" << 2 << "Saat yazılamadı!";
  }

  void clockDialogMessages() {
    QFETCH(int, state);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(int, button);
    QFETCH(QString, message);
    auto sim = Start_Sim(TSimState(state));
    QVERIFY(sim);
    sim->Device().Set_Clock(Moment(2010, 5, 5, 5, 5, 5));
    TDevicesLib::TDeviceInfo di;
    di.Socket.Source = "127.0.0.1";
    di.Socket.Port = sim->Port();
    TMesajKaydedici mesajlar;
    TADeviceLib lib;
    TFormCihazZamani d(lib);
    d.DI = &di;
    d.show();
    if (!date.isEmpty()) d.Edit_Tarih->setText(date);
    if (!time.isEmpty()) d.Edit_Saat->setText(time);
    QPushButton* buttons[] = {d.Btn_Oku, d.Btn_Yaz, d.Btn_PC_Yaz};
    // The button index comes from the data row: 0 for Btn_Oku, 1 for Btn_Yaz, 2 for Btn_PC_Yaz.
    QTest::mouseClick(buttons[button], Qt::LeftButton);

    QCOMPARE(mesajlar.Metinler(), QStringList{message});
    QCOMPARE(mesajlar.Mesajlar.front().Tur, TMesajTuru::Uyari);
    // After any failure the dialog and all three buttons must be enabled again for another try.
    for (QWidget* w : {static_cast<QWidget*>(&d), static_cast<QWidget*>(d.Btn_Oku), static_cast<QWidget*>(d.Btn_Yaz),
                       static_cast<QWidget*>(d.Btn_PC_Yaz)})
      QVERIFY(w->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    if (QTest::currentDataTag() == QByteArray("time not read"))
      QCOMPARE(d.Edit_Tarih->text(), QStringLiteral("05.05.2010"));  // the date read stays
    if (QTest::currentDataTag() == QByteArray("time too short"))
      QCOMPARE(QString::fromStdString(iZaman::Normal_Tarih_Kalibi(sim->Device().Clock())),
               QStringLiteral("01.06.2022"));  // written before the time was refused
    if (QTest::currentDataTag() == QByteArray("time that does not exist")) {
      QCOMPARE(QString::fromStdString(iZaman::Normal_Tarih_Kalibi(sim->Device().Clock())),
               QStringLiteral("05.05.2010"));  // refused before anything was sent
      // Refusing an impossible time also puts the focus on the time field.
      QCOMPARE(d.focusWidget(), static_cast<QWidget*>(d.Edit_Saat));
    }
  }
};

}  // namespace
}  // namespace belora::app

using belora::app::DeviceDialogsTest;
// Adds a factory for the class to Test_Classes during static initialisation, so Run_Test_Classes
// finds it without a list kept by hand.
BELORA_QTEST(DeviceDialogsTest)
#include "device_dialogs_test.moc"
