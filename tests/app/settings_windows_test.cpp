// The time-out, device password and password change windows.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <fstream>

#include "app/common/device_password_window.h"
#include "app/common/messages.h"
#include "app/password_window.h"
#include "app/common/messages.h"
#include "app/timeout_window.h"
#include "devicelib/device_lib.h"
#include "platform/inifile.h"
#include "tests/app/app_test.h"
#include "widgets/number_box.h"

namespace belora::app {
namespace {

// Falls back to -1 when the key is missing, so a value that was never written cannot match any
// expected time-out.
int64_t Stored_Timeout(const test::TSettingsDir& dir) {
  return TIniFile(dir.File("Settings.ini")).ReadInteger("Settings", "Timeout_Value", -1);
}

class SettingsWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // The device library's time-out is process-wide. Resetting it after every test keeps one test's
  // value from leaking into the next.
  void cleanup() { TADeviceLib::SetTimeOut(5000); }

  void timeoutBelowMinimumLoadsAs5000AndIsWrittenBack() {
    test::TSettingsDir dir;
    std::ofstream(dir.File("Settings.ini")) << "[Settings]\r\nServiceInfo=1\r\nTimeout_Value=100\r\n";
    TMainClass main_class;
    main_class.LoadSettings();
    QCOMPARE(main_class.Timeout_Value, 5000u);
    QCOMPARE(Stored_Timeout(dir), int64_t(5000));

    TFormTimeout form(main_class);
    form.show();
    QCOMPARE(form.Edit_Timeout->text(), QStringLiteral("5000"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Zamanı Aşımı Süresi"));
  }

  // typed is entered into the box, and confirm decides the final button. expected is the time-out
  // afterwards in memory, in the library and on disk. refused means a first OK must be rejected.
  // Letters are filtered out, so "1x5y000" gives 15000. Cancelled and refused rows keep the 7000
  // seeded below.
  void confirmedTimeoutIsAppliedAndSaved_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("refused");
    QTest::newRow("in range") << "12345" << true << 12345 << false;
    QTest::newRow("the limits") << "60000" << true << 60000 << false;
    QTest::newRow("letters are not taken") << "1x5y000" << true << 15000 << false;
    QTest::newRow("cancelled") << "12345" << false << 7000 << false;
    // Refused with a warning; the window stays until cancelled.
    QTest::newRow("above the window's limit") << "60001" << false << 7000 << true;
    QTest::newRow("below it") << "4999" << false << 7000 << true;
    QTest::newRow("empty") << "" << false << 7000 << true;
  }

  void confirmedTimeoutIsAppliedAndSaved() {
    QFETCH(QString, typed);
    QFETCH(bool, confirm);
    QFETCH(int, expected);
    QFETCH(bool, refused);
    test::TSettingsDir dir;
    TMainClass main_class;
    // 7000 is stored in memory, on disk and in the library, so rows that change nothing can prove
    // nothing was written.
    main_class.Timeout_Value = 7000;
    main_class.SaveSettings();
    TADeviceLib::SetTimeOut(7000);
    TFormTimeout form(main_class);
    QWidget main_window;
    bool main_disabled_meanwhile = false;
    TMesajKaydedici mesajlar;
    bool still_open = false;
    // The callback runs once the form is shown modally. Zaman_Asimi_Ayarla blocks until the form
    // closes, so all typing and clicking happens inside the callback.
    test::When_Modal<TFormTimeout>([&](TFormTimeout* f) {
      main_disabled_meanwhile = !main_window.isEnabled();
      f->Edit_Timeout->selectAll();
      // Typing nothing over a selection leaves it in place, so the empty row deletes the selection
      // explicitly.
      if (typed.isEmpty()) QTest::keyClick(f->Edit_Timeout, Qt::Key_Delete);
      test::Type(f->Edit_Timeout, typed);
      if (refused) {
        // A refused value gets one OK that must leave the window open. The final click is then
        // Cancel, because confirm is false in every refused row.
        QTest::mouseClick(f->Btn_Tamam, Qt::LeftButton);
        still_open = f->isVisible();
      }
      QTest::mouseClick(confirm ? f->Btn_Tamam : f->Btn_Iptal, Qt::LeftButton);
    });
    // The result is true only when the dialog was closed with OK.
    QCOMPARE(Zaman_Asimi_Ayarla(&main_window, form, main_class), confirm);
    if (refused) {
      QVERIFY(still_open);
      QCOMPARE(mesajlar.Metinler(), QStringList{"Zaman aşımı süresi 5000 ile 60000 ms arasında olmalıdır."});
    } else {
      QVERIFY(mesajlar.Metinler().isEmpty());
    }
    // The owner window must be disabled while the form is up and enabled again afterwards.
    QVERIFY(main_disabled_meanwhile);
    QVERIFY(main_window.isEnabled());
    QCOMPARE(int(main_class.Timeout_Value), expected);
    QCOMPARE(TADeviceLib::TimeOut(), expected);
    QCOMPARE(Stored_Timeout(dir), int64_t(expected));
  }

  // The box keeps only visible ASCII without space, at most 8 characters. So "şifreİ" loses ş and
  // İ and keeps "ifre", and the ninth digit of "123456789" is dropped.
  void devicePasswordTakesOnlyVisibleAscii_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("space refused") << "ab cd"
                                   << "abcd";
    QTest::newRow("punctuation and digits") << "A1!~{}#"
                                            << "A1!~{}#";
    QTest::newRow("Turkish letters refused") << "şifreİ"
                                             << "ifre";
    QTest::newRow("at most 8") << "123456789"
                               << "12345678";
  }

  void devicePasswordTakesOnlyVisibleAscii() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    TFormDevicePassword form;
    form.show();
    test::Type(form.Edit_Device_Password, typed);
    QCOMPARE(form.Edit_Device_Password->text(), kept);
    QCOMPARE(form.Edit_Device_Password->echoMode(), QLineEdit::Password);
  }

  void devicePasswordIsEmptiedWhenShownAgain() {
    TFormDevicePassword form;
    form.show();
    test::Type(form.Edit_Device_Password, "abc");
    // Backspace still works on the hidden text. The field is then emptied each time the window is
    // shown again.
    QTest::keyClick(form.Edit_Device_Password, Qt::Key_Backspace);
    QCOMPARE(form.Edit_Device_Password->text(), QStringLiteral("ab"));
    form.hide();
    form.show();
    QVERIFY(form.Edit_Device_Password->text().isEmpty());
  }

  // A trailing blank makes the two passwords differ. A blank-only password or user name is refused
  // with its own message. In the last row the user name is stored trimmed as "veli", and the
  // password " yeni" is checked against "yeni" on success. An empty message means the change must
  // succeed.
  void passwordChange_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored_user");
    QTest::newRow("differ by a trailing blank") << "ali"
                                                << "yeni"
                                                << "yeni "
                                                << "Hatalı şifre!"
                                                << "eski";
    QTest::newRow("blank password") << "ali"
                                    << "  "
                                    << "  "
                                    << "Hatalı şifre!"
                                    << "eski";
    QTest::newRow("blank user name") << "  "
                                     << "yeni"
                                     << "yeni"
                                     << "Hatalı kullanıcı adı veya şifre!"
                                     << "eski";
    QTest::newRow("stored trimmed") << " veli "
                                    << " yeni"
                                    << " yeni"
                                    << ""
                                    << "veli";
  }

  void passwordChange() {
    QFETCH(QString, user);
    QFETCH(QString, pass);
    QFETCH(QString, again);
    QFETCH(QString, message);
    QFETCH(QString, stored_user);
    test::TSettingsDir dir;
    TSifre old;
    // Stores the login "eski"/"sifre" that the form must open with and that every refused row must
    // leave unchanged.
    QCOMPARE(old.Yeni_Giris("eski", "sifre", "sifre"), TSifre::ygTamam);

    TMesajKaydedici mesajlar;
    TFormSifreIslemleri form;
    form.show();
    // The window must be active so the focus checked at the end is meaningful.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Opens with the stored login.
    QCOMPARE(form.Edit_Yeni_Kullanici_Adi->text(), QStringLiteral("eski"));
    QCOMPARE(form.Edit_Yeni_Sifre->text(), QStringLiteral("sifre"));
    QCOMPARE(form.Edit_Yeni_Sifre_Tekrar->text(), QStringLiteral("sifre"));

    form.Edit_Yeni_Kullanici_Adi->setText(user);
    form.Edit_Yeni_Sifre->setText(pass);
    form.Edit_Yeni_Sifre_Tekrar->setText(again);
    QTest::mouseClick(form.Btn_Tamam, Qt::LeftButton);

    TSifre stored;
    stored.Yukle();
    QCOMPARE(QString::fromStdString(stored.UserName), stored_user);
    if (message.isEmpty()) {
      QVERIFY(mesajlar.Mesajlar.isEmpty());
      QCOMPARE(form.result(), int(QDialog::Accepted));
      QCOMPARE(QString::fromStdString(stored.Password), QStringLiteral("yeni"));
      return;
    }
    QCOMPARE(mesajlar.Metinler(), QStringList{message});
    QCOMPARE(mesajlar.Mesajlar.front().Tur, TMesajTuru::Uyari);
    QVERIFY(form.isVisible());
    // A password error clears both password fields and puts focus on the first one. A user-name
    // error keeps the fields and focuses the user name instead.
    if (message == QStringLiteral("Hatalı şifre!")) {
      QVERIFY(form.Edit_Yeni_Sifre->text().isEmpty());
      QVERIFY(form.Edit_Yeni_Sifre_Tekrar->text().isEmpty());
      QCOMPARE(QApplication::focusWidget(), form.Edit_Yeni_Sifre);
    } else {
      QCOMPARE(QApplication::focusWidget(), form.Edit_Yeni_Kullanici_Adi);
    }
  }
};

}  // namespace
}  // namespace belora::app

using belora::app::SettingsWindowsTest;
BELORA_QTEST(SettingsWindowsTest)
#include "settings_windows_test.moc"
