// The Qt side of the core's hooks and the two message kinds as the operator sees them.
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "app/common/messages.h"
#include "app/qt_hooks.h"
#include "platform/hooks.h"
#include "tests/app/app_test.h"

namespace belora::app {
namespace {

class HooksTest : public QObject {
  Q_OBJECT

 private slots:
  void workerRunsItsFunctionOnTheGuiThreadAndWaits() {
    std::atomic<bool> done{false};
    QThread* ran_on = nullptr;
    int value = 0;
    // The worker hands the function to the GUI thread while the main thread pumps messages until
    // done is set.
    std::thread worker([&] {
      hooks::Run_On_Gui_Thread([&] {
        ran_on = QThread::currentThread();
        value = 42;
      });
      // Visible here only because the call waited for the function.
      done = value == 42;
    });
    while (!done) hooks::Process_Messages();
    worker.join();
    // The function ran on the application's thread, not on the worker.
    QCOMPARE(ran_on, qApp->thread());
  }

  // Called from the GUI thread, the function has already run by the time the call returns.
  void onTheGuiThreadTheFunctionRunsDirectly() {
    bool ran = false;
    hooks::Run_On_Gui_Thread([&] { ran = true; });
    QVERIFY(ran);
  }

  void errorEscapingATimerStopsThatTimer() {
    std::exception_ptr caught;
    hooks::TPeriodicSource* sender = nullptr;
    // The handler receives the timer's source and the escaped exception. Stopping the source is
    // left to the handler; the test later checks that the timer is no longer active.
    hooks::Set_Unhandled_Error_Handler([&](hooks::TPeriodicSource* s, std::exception_ptr e) {
      sender = s;
      caught = e;
      if (s) s->Stop_After_Error();
    });
    QTimer timer;
    timer.setInterval(1);
    connect(&timer, &QTimer::timeout, [] { throw std::runtime_error("arıza"); });
    timer.start();
    // Waits at most about 5 seconds, 1000 rounds of 5 ms, for the first throw.
    for (int i = 0; i < 1000 && !caught; ++i) QTest::qWait(5);
    // The handler is cleared before the checks, so a failing QVERIFY can not leave it set for
    // later tests.
    hooks::Set_Unhandled_Error_Handler({});
    QVERIFY(caught);
    QVERIFY(sender);
    // The source passed to the handler wraps the very timer whose slot threw.
    QCOMPARE(static_cast<TTimerSource*>(sender)->Timer(), &timer);
    QVERIFY(!timer.isActive());
  }

  // Each row pairs a message kind with the title, icon and buttons its box must show.
  void messageKinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::newRow("warning") << int(TMesajTuru::Uyari) << "Uyarı" << int(QMessageBox::Warning) << int(QMessageBox::Ok);
    QTest::newRow("notice") << int(TMesajTuru::Bildiri) << "Belora - Röle Kontrol Sistemi" << int(QMessageBox::NoIcon)
                            << int(QMessageBox::Ok);
    QTest::newRow("question") << int(TMesajTuru::Soru) << "Uyarı" << int(QMessageBox::Warning)
                              << int(QMessageBox::Yes | QMessageBox::No);
    QTest::newRow("module tool error") << int(TMesajTuru::Hata) << "Belora - Röle Kontrol Sistemi"
                                       << int(QMessageBox::Critical) << int(QMessageBox::Ok);
  }

  void messageKinds() {
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QString seen_caption, seen_text;
    int seen_icon = -1, seen_buttons = -1;
    // When_Modal reads the box as it opens and closes it with Esc, so every call below returns.
    test::When_Modal<QMessageBox>([&](QMessageBox* box) {
      seen_caption = box->windowTitle();
      seen_text = box->text();
      seen_icon = box->icon();
      seen_buttons = int(box->standardButtons());
      QTest::keyClick(box, Qt::Key_Escape);
    });
    // A carriage return in the text reaches the box as a newline.
    const QString text = QStringLiteral("Birinci satır\rİkinci satır");
    switch (TMesajTuru(kind)) {
      case TMesajTuru::Uyari:
        Uyari(nullptr, text);
        break;
      case TMesajTuru::Bildiri:
        Bildiri(text);
        break;
      case TMesajTuru::Soru:
        QVERIFY(!Soru(nullptr, text));
        break;  // Esc answers No
      case TMesajTuru::Hata:
        Mesaj_Goster(nullptr, text, 16);
        break;
    }
    QCOMPARE(seen_caption, caption);
    QCOMPARE(seen_icon, icon);
    QCOMPARE(seen_buttons, buttons);
    QCOMPARE(seen_text, QStringLiteral("Birinci satır\nİkinci satır"));
  }

  void noticeHookOfTheCoreShowsTheNotice() {
    TMesajKaydedici mesajlar;
    // The core's notice hook arrives at the recorder as exactly one Bildiri with its text
    // unchanged.
    hooks::Show_Notice("Öncelikle ara butonuna basarak cihazları bulun.");
    QCOMPARE(mesajlar.Mesajlar.size(), 1);
    QCOMPARE(mesajlar.Mesajlar.front().Tur, TMesajTuru::Bildiri);
    QCOMPARE(mesajlar.Mesajlar.front().Metin, QStringLiteral("Öncelikle ara butonuna basarak cihazları bulun."));
  }
};

}  // namespace
}  // namespace belora::app

using belora::app::HooksTest;
BELORA_QTEST(HooksTest)
#include "hooks_test.moc"
