// The login before any window: stored login, refusal, first start, close box and drag.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/login_window.h"
#include "app/common/messages.h"
#include "app/startup.h"
#include "tests/app/app_test.h"

namespace belora::app {
namespace {

// How each row ends the login form: one of its two buttons, or a key in the password box.
enum TAction { kClickTamam, kClickIptal, kEnter, kEscape };

class LoginTest : public QObject {
  Q_OBJECT

 private slots:
  void storedLogin_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QStringList>("notices");
    const QStringList none;
    const QStringList refused{QStringLiteral("Hatalı kullanıcı adı veya şifre!")};
    // Blanks around both the user name and the password are ignored.
    QTest::newRow("right, typed with blanks") << " ali "
                                              << "1234 " << int(kClickTamam) << true << none;
    QTest::newRow("Enter confirms") << "ali"
                                    << "1234" << int(kEnter) << true << none;
    QTest::newRow("wrong password") << "ali"
                                    << "12345" << int(kClickTamam) << false << refused;
    // The stored name is "ali", so "Ali" is refused.
    QTest::newRow("user name is case-sensitive") << "Ali"
                                                 << "1234" << int(kClickTamam) << false << refused;
    QTest::newRow("cancelled") << "ali"
                               << "1234" << int(kClickIptal) << false << none;
    QTest::newRow("Esc cancels") << "ali"
                                 << "1234" << int(kEscape) << false << none;
  }

  void storedLogin() {
    QFETCH(QString, user);
    QFETCH(QString, pass);
    QFETCH(int, action);
    QFETCH(bool, started);
    QFETCH(QStringList, notices);

    // Each row starts from a fresh settings folder holding one stored login, ali / 1234, made
    // through Yeni_Giris with a matching repeat.
    test::TSettingsDir dir;
    TSifre kayit;
    QCOMPARE(kayit.Yeni_Giris("ali", "1234", "1234"), TSifre::ygTamam);

    TMainClass main_class;
    TSifre sifre;
    sifre.Yukle();
    TMesajKaydedici mesajlar;
    // Starts true, so the check below fails if the form never opened or reported itself as a first
    // start.
    bool first_start_form = true;
    test::When_Modal<TFormSifreSor>([&](TFormSifreSor* f) {
      first_start_form = f->Ilk_Giris();
      test::Type(f->Edit_Kullanici_Adi, user);
      test::Type(f->Edit_Sifre, pass);
      switch (action) {
        case kClickTamam:
          QTest::mouseClick(f->Btn_Tamam, Qt::LeftButton);
          break;
        case kClickIptal:
          QTest::mouseClick(f->Btn_Iptal, Qt::LeftButton);
          break;
        case kEnter:
          QTest::keyClick(f->Edit_Sifre, Qt::Key_Return);
          break;
        case kEscape:
          QTest::keyClick(f->Edit_Sifre, Qt::Key_Escape);
          break;
      }
    });
    // The last three pointers start null; the checks below expect them set only when the login is
    // accepted.
    TProgram program{main_class, sifre, nullptr, nullptr, nullptr};
    QCOMPARE(Pencereleri_Olustur(program), started);
    QVERIFY(!first_start_form);
    // A refused login ends the start: no window is created.
    QCOMPARE(program.Ana_Pencere != nullptr, started);
    QCOMPARE(program.Timeout != nullptr, started);
    QCOMPARE(program.Device_Password != nullptr, started);
    // Only a refused login leaves a notice; cancelling, by button or by Esc, is silent.
    QCOMPARE(mesajlar.Metinler(), notices);
    for (const auto& m : mesajlar.Mesajlar) {
      QCOMPARE(m.Tur, TMesajTuru::Bildiri);
      QCOMPARE(m.Baslik, Uygulama_Basligi());
    }
    if (started) {
      // The accepted user is the first stored one, id 1.
      QCOMPARE(sifre.UserId, int64_t(1));
      QCOMPARE(program.Ana_Pencere->windowTitle(), QStringLiteral("Karvel®  Belora 8.2"));
    }
  }

  void firstStartCreatesALogin() {
    test::TSettingsDir dir;
    TMainClass main_class;
    TSifre sifre;
    sifre.Yukle();
    TMesajKaydedici mesajlar;
    QStringList after_mismatch;
    // first_start_form becomes true only when the form is in first-start mode and has the repeat
    // box; otherwise the handler types nothing.
    bool first_start_form = false, open_after_mismatch = false, emptied = false;
    test::When_Modal<TFormSifreSor>([&](TFormSifreSor* f) {
      first_start_form = f->Ilk_Giris() && f->Edit_Sifre_Tekrar;
      if (!first_start_form) return;
      test::Type(f->Edit_Kullanici_Adi, " yönetici ");
      test::Type(f->Edit_Sifre, "gizli");
      // The repeat differs from the password only by a trailing blank, and that is refused, though
      // blanks around the user name are not.
      test::Type(f->Edit_Sifre_Tekrar, "gizli ");
      QTest::mouseClick(f->Btn_Tamam, Qt::LeftButton);
      // Refused: still open, both password boxes emptied for another try.
      after_mismatch = mesajlar.Metinler();
      open_after_mismatch = f->isVisible();
      emptied = f->Edit_Sifre->text().isEmpty() && f->Edit_Sifre_Tekrar->text().isEmpty();
      test::Type(f->Edit_Sifre, "gizli");
      test::Type(f->Edit_Sifre_Tekrar, "gizli");
      QTest::mouseClick(f->Btn_Tamam, Qt::LeftButton);
    });
    TProgram program{main_class, sifre, nullptr, nullptr, nullptr};
    QVERIFY(Pencereleri_Olustur(program));
    QVERIFY(first_start_form);
    QVERIFY(open_after_mismatch);
    QVERIFY(emptied);
    QCOMPARE(after_mismatch, QStringList{QStringLiteral("Hatalı şifre!")});
    // The mismatch is shown under the title "Uyarı".
    QCOMPARE(mesajlar.Mesajlar.front().Baslik, QStringLiteral("Uyarı"));

    // Stored scrambled and trimmed; the next start asks the normal login and takes it.
    TSifre stored;
    stored.Yukle();
    QCOMPARE(QString::fromStdString(stored.UserName), QStringLiteral("yönetici"));
    QCOMPARE(QString::fromStdString(stored.Password), QStringLiteral("gizli"));
    // Starts true, so the check fails if the second form never opened.
    bool first_again = true;
    test::When_Modal<TFormSifreSor>([&](TFormSifreSor* f) {
      first_again = f->Ilk_Giris();
      test::Type(f->Edit_Kullanici_Adi, "yönetici");
      test::Type(f->Edit_Sifre, "gizli");
      QTest::keyClick(f->Edit_Sifre, Qt::Key_Return);
    });
    // The second start calls Sifre_Sor directly with the stored login, outside
    // Pencereleri_Olustur.
    QVERIFY(Sifre_Sor(stored));
    QVERIFY(!first_again);
  }

  void closeBoxCancels() {
    TSifre sifre;
    sifre.UserName = "ali";
    sifre.Password = "1234";
    TFormSifreSor f(sifre);
    // The form has a fixed 293 by 201 size and no window frame.
    QCOMPARE(f.size(), QSize(293, 201));
    QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Over (264, 14) the cursor is a pointing hand and over (150, 40) an arrow; a click at (264,
    // 14) rejects the dialog.
    QTest::mouseMove(&f, QPoint(264, 14));
    QCOMPARE(f.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(&f, QPoint(150, 40));
    QCOMPARE(f.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(264, 14));
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Rejected));
  }

  void pressOnThePictureDragsTheWindow() {
    TSifre sifre;
    sifre.UserName = "ali";
    sifre.Password = "1234";
    TFormSifreSor f(sifre);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QPoint start = f.pos();
    // On the "Kullanıcı Adı" label: labels drag like the picture.
    QTest::mousePress(&f, Qt::LeftButton, {}, QPoint(40, 70));
    QTest::mouseMove(&f, QPoint(90, 100));
    QTest::mouseRelease(&f, Qt::LeftButton, {}, QPoint(90, 100));
    // The press at (40, 70) and release at (90, 100) move the window by (50, 30), the distance the
    // mouse travelled.
    QCOMPARE(f.pos(), start + QPoint(50, 30));
    QVERIFY(f.isVisible());
  }
};

}  // namespace
}  // namespace belora::app

using belora::app::LoginTest;
BELORA_QTEST(LoginTest)
#include "login_test.moc"
