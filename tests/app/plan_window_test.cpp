// "Yıllık Plan" offscreen, on a copy of the example plan: a selection made a rule through
// its dialog, saved, the close question, a refused save shown on its rule, the PDF.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>

#include "app/common/messages.h"
#include "app/fleet/fleet_rows.h"
#include "app/plan/ui/plan_window.h"
#include "plan/plan_text.h"
#include "plan/year_plan.h"
#include "tests/app/app_test.h"

namespace belora::app::yillik {
namespace {

// The example plan copied into Dir; its plan file.
QString Ornek_Plan(const test::TempDir& Dir) {
  // Each test copies the example into its own temp directory, so saving never touches the shared
  // example files. The returned path is the copy's plan.toml.
  std::filesystem::copy(BELORA_EXAMPLES_DIR "/yillik-plan", Dir.Path(), std::filesystem::copy_options::recursive);
  return QString::fromStdString(Dir.File("plan.toml"));
}

// Answers the rule dialog: its name and week, then OK.
int Kural_Yanitla(QDialog& d, const QString& Ad, const QString& Hafta) {
  // Any dialog other than the rule dialog is rejected, so only the rule dialog gets a name and
  // week filled in and accepted.
  if (d.objectName() != "KuralPenceresi") return QDialog::Rejected;
  d.findChild<QLineEdit*>("Ad")->setText(Ad);
  d.findChild<QComboBox*>("Hafta")->setCurrentText(Hafta);
  return QDialog::Accepted;
}

// Reads the whole file as UTF-8. If the file cannot be opened, readAll yields nothing and the
// result is an empty string.
QString Dosya(const QString& Ad) {
  QFile f(Ad);
  f.open(QIODevice::ReadOnly);
  return QString::fromUtf8(f.readAll());
}

}  // namespace

class PlanWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void aSelectionBecomesASilentRuleThatIsSavedAndClosingAsksUntilThen() {
    test::TempDir dir;
    const QString plan = Ornek_Plan(dir);
    TFormYillikPlan w({{"Ana Bina", "127.0.0.1", 1}});
    QStringList sorulan;
    QString cevap = "Vazgeç";
    // Message boxes are recorded and answered by clicking the button whose text equals cevap.
    // Every other dialog is handled as the rule dialog, naming the rule "Kar tatili" with week
    // "sessiz".
    w.Dialog_Goster = [&](QDialog& d) {
      if (auto* kutu = qobject_cast<QMessageBox*>(&d)) {
        sorulan << kutu->text();
        for (QAbstractButton* b : kutu->buttons())
          if (b->text() == cevap) b->click();
        return 0;
      }
      return Kural_Yanitla(d, "Kar tatili", "sessiz");
    };
    w.Ac(plan);
    w.show();
    QVERIFY(w.Model().Kurulu());
    const int kurallar = w.Kurallar->topLevelItemCount();
    // The two dates are given later-first, yet the rule shows 2026-12-07 – 2026-12-09, so the
    // selection is ordered from start to end.
    QVERIFY(w.Secimi_Yaz("2026-12-09 2026-12-07"));
    w.Kural_Ekle();
    QCOMPARE(w.Kurallar->topLevelItemCount(), kurallar + 1);
    QCOMPARE(w.Kurallar->currentItem()->text(0), QStringLiteral("Kar tatili"));
    QCOMPARE(w.Kurallar->currentItem()->text(1), QStringLiteral("2026-12-07 – 2026-12-09"));
    QVERIFY(w.Label_Tarih->text().contains("Kar tatili: sessiz"));
    // The "sessiz" week gives the selected day no bells, so the bell list is empty.
    QCOMPARE(w.Ziller->topLevelItemCount(), 0);

    // An unsaved rule makes close ask once. Answering "Vazgeç" cancels the close.
    w.close();  // "Vazgeç": the window stays
    QCOMPARE(sorulan.size(), 1);
    QVERIFY(sorulan[0].contains("kaydedilmemiş"));
    QVERIFY(w.isVisible());

    QVERIFY(w.Kaydet());
    QVERIFY(Dosya(plan).contains("Kar tatili"));
    // Saving writes the new rule into the existing text and keeps the file's comments.
    QVERIFY(Dosya(plan).contains("# hazır hafta: hiç zil yok"));  // the file's comments stay
    plan::TYil_Plani okunan;
    std::vector<plan::TPlan_Sorunu> sorunlar;
    QVERIFY(okunan.Yukle(plan.toStdString(), nullptr, sorunlar));
    // 2026-12-08 lies inside 07–09, so the reloaded plan decides that day by the new rule.
    QCOMPARE(okunan.Karar({2026, 12, 8}).Kural, std::string("Kar tatili"));
    w.close();
    // After the save nothing is unsaved, so close asks nothing and the window hides.
    QCOMPARE(sorulan.size(), 1);
    QVERIFY(!w.isVisible());
  }

  void aRefusedSaveMarksTheRuleAtFault() {
    test::TempDir dir;
    const QString plan = Ornek_Plan(dir);
    const QString once = Dosya(plan);
    TFormYillikPlan w({{"Ana Bina", "127.0.0.1", 1}});
    w.Dialog_Goster = [](QDialog& d) { return Kural_Yanitla(d, "Eksik", "kayip"); };
    w.Ac(plan);
    std::string neden;
    // Adds a week "kayip" pointing at a week file the copy does not contain. The new rule uses
    // this week, so the save is refused.
    QVERIFY(w.Model().Hafta_Ekle("kayip", "haftalar/yok.zil", neden));
    QVERIFY(w.Secimi_Yaz("2026-12-14 2026-12-15"));
    w.Kural_Ekle();
    TMesajKaydedici mesajlar;
    // The refusal produces exactly one recorded message and leaves the plan file byte-for-byte as
    // before.
    QVERIFY(!w.Kaydet());
    QCOMPARE(mesajlar.Mesajlar.size(), 1);
    QCOMPARE(Dosya(plan), once);
    mesajlar.Temizle();
    QVERIFY(!w.Sorun_Listesi->isHidden());
    // The week whose file is missing is at fault, on its own tab.
    QCOMPARE(w.Hafta_Listesi->currentRow(), 3);
    QCOMPARE(w.Hafta_Listesi->item(3)->foreground().color(), filo::kRenk_Hata);
    // A problem on a rule's line marks that rule.
    w.Model().Yazici_Ver([](const std::string& Dosya, const plan::TPlan& Yeni, std::string_view Eski,
                            const std::vector<std::string>*, std::vector<plan::TPlan_Sorunu>& Sorunlar, std::string*) {
      const plan::TPlan yerler = plan::Metindeki_Yerleri(Yeni, plan::Plan_Metni(Yeni, Eski));
      Sorunlar.push_back({Dosya, yerler.Donemler.back().Satir + 1, "olmadı"});
      return false;
    });
    QVERIFY(!w.Kaydet());
    QTreeWidgetItem* satir = w.Kurallar->currentItem();
    QVERIFY(satir);
    QCOMPARE(satir->text(0), QStringLiteral("Eksik"));
    // The rule the problem points at becomes current, is coloured with the error colour and
    // carries the problem text as its tooltip.
    QCOMPARE(satir->foreground(0).color(), filo::kRenk_Hata);
    QCOMPARE(satir->toolTip(0), QStringLiteral("olmadı"));
  }

  void withoutAPlanANewOneIsStartedFromAWeekFile() {
    test::TempDir dir;
    const QString plan = QString::fromStdString(dir.File("plan.toml"));
    TFormYillikPlan w({});
    QStringList sorulan;
    w.Dialog_Goster = [&](QDialog& d) {
      auto* kutu = qobject_cast<QMessageBox*>(&d);
      if (!kutu) return int(QDialog::Rejected);
      sorulan << kutu->text();
      for (QAbstractButton* b : kutu->buttons())
        if (b->text() == "Yeni Plan…") b->click();
      return 0;
    };
    // The file chooser is stubbed to always return the example's normal.zil week file.
    w.Dosya_Sor = [](const QString&, const QString&, bool) {
      return QStringLiteral(BELORA_EXAMPLES_DIR "/yillik-plan/haftalar/normal.zil");
    };
    // With no plan file, Plan_Bul asks one question. The answer "Yeni Plan…" starts a plan from
    // the chosen week, which stays unsaved until Kaydet.
    QVERIFY(w.Plan_Bul(plan));
    QCOMPARE(sorulan.size(), 1);
    QVERIFY(w.Model().Kurulu());
    QVERIFY(w.Model().Kaydedilmemis());
    QVERIFY(w.Kaydet());
    plan::TYil_Plani okunan;
    std::vector<plan::TPlan_Sorunu> sorunlar;
    QVERIFY(okunan.Yukle(plan.toStdString(), nullptr, sorunlar));
    // The saved plan puts 2026-10-27 on the "normal" week.
    QCOMPARE(okunan.Karar({2026, 10, 27}).Secim.Hafta, std::string("normal"));
    // Given up: no plan, no window.
    TFormYillikPlan vazgecen({});
    // Returning 0 without clicking any button counts as giving up, so Plan_Bul returns false.
    vazgecen.Dialog_Goster = [](QDialog&) { return 0; };
    QVERIFY(!vazgecen.Plan_Bul(QString::fromStdString(dir.File("yok.toml"))));
  }

  void theYearPrintsToAPdfOfTwoPages() {
    test::TempDir dir;
    TFormYillikPlan w({});
    w.Ac(Ornek_Plan(dir));
    const QString pdf = QString::fromStdString(dir.File("yil.pdf"));
    TMesajKaydedici mesajlar;
    // No message may be recorded while printing.
    w.Pdf_Olarak_Kaydet(pdf);
    QVERIFY(mesajlar.Mesajlar.isEmpty());
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray veri = f.readAll();
    QVERIFY(veri.startsWith("%PDF"));
    // "/Count 2" in the PDF's page tree means the year printed on two pages.
    QVERIFY(veri.contains("/Count 2"));
  }
};

}  // namespace belora::app::yillik

using belora::app::yillik::PlanWindowTest;
BELORA_QTEST(PlanWindowTest)
#include "plan_window_test.moc"
