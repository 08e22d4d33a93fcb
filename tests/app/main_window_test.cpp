// The bell program end to end: login, controller list, the week in the grid, transfers to
// and from a simulator process, files, relays by hand.
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "app/core/controller_file.h"
#include "app/core/sifre.h"
#include "app/device_dialog.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/common/messages.h"
#include "app/startup.h"
#include "platform/files.h"
#include "schedule/schedule_file.h"
#include "platform/tcp_listener.h"
#include "support/ibytes.h"
#include "tests/app/app_test.h"
#include "tests/child_process.h"
#include "widgets/bell_grid.h"
#include "widgets/busy_indicator.h"
#include "widgets/device_list.h"
#include "widgets/number_box.h"

namespace belora::app {
namespace {

// belora-sim as a process; its days are read back from its state file, which it keeps current.
class TSimProcess {
 public:
  // Starts the simulator on port 0 of the loopback address and reads its first output line,
  // expected as "listening on host:port". The port is the number after the last colon; it stays 0
  // when the line does not match, which callers check with Port() > 0.
  explicit TSimProcess(const std::string& state) : FState(state) {
    FProcess = std::make_unique<test::TChildProcess>(BELORA_SIM_PATH,
                                                     std::vector<std::string>{"--listen", "127.0.0.1:0", "--state", state});
    const std::string line = FProcess->First_Line();
    const auto colon = line.rfind(':');
    if (line.starts_with("listening on ") && colon != std::string::npos) FPort = std::stoi(line.substr(colon + 1));
  }
  int Port() const { return FPort; }
  // Destroys the child process object, after which the tests expect the controller to stop
  // answering.
  void Stop() { FProcess.reset(); }
  // Scans the state file for the line starting "dayN=" and turns the rest of it from hex into
  // bytes. A day missing from the file gives empty bytes.
  TBytes Day(int day) const {
    std::ifstream in(FState);
    const std::string key = "day" + std::to_string(day) + "=";
    for (std::string line; std::getline(in, line);)
      if (line.starts_with(key)) return iBytes::HexToBytes(line.substr(key.size()));
    return {};
  }

 private:
  std::string FState;
  std::unique_ptr<test::TChildProcess> FProcess;
  int FPort = 0;
};

// A long-layout ring record: start and finish seconds, relay.
TBytes Record(int start, int finish, int relay) {
  // Four bytes of start, four of finish and one of relay make nine bytes a record. For example,
  // Record(30600, 30610, 1) is 08:30:00 to 08:30:10 on relay 1.
  TBytes r = iBytes::Sayisal_Veri(start, 4);
  iBytes::AddBytes(r, iBytes::Sayisal_Veri(finish, 4));
  r.push_back(uint8_t(relay));
  return r;
}

// Every record after the first `real` ones is padding: no ring (start equals finish), relay 1.
bool Padding_From(const TBytes& day, int real) {
  // A day is 200 records of 9 bytes, 1800 bytes in all. Any other size fails, so an empty day from
  // Day fails too.
  if (day.size() != 200 * 9) return false;
  for (int i = real; i < 200; ++i) {
    const TBytes r = iBytes::GetBytes(day, i * 9, 9);
    if (iBytes::GetBytes(r, 0, 4) != iBytes::GetBytes(r, 4, 4) || r[8] != 1) return false;
  }
  return true;
}

// Grid cells are addressed by 1-based column and row: column 1 is the start, 2 the finish and 3
// the relay.
void Set_Row(TFormMain& w, int row, const char* start, const char* finish, const char* relay) {
  w.Ui().Grid_Ziller->SetCell(1, row, start);
  w.Ui().Grid_Ziller->SetCell(2, row, finish);
  w.Ui().Grid_Ziller->SetCell(3, row, relay);
}

QStringList Row(TFormMain& w, int row) {
  return {QString::fromStdString(w.Ui().Grid_Ziller->Cell(1, row)), QString::fromStdString(w.Ui().Grid_Ziller->Cell(2, row)),
          QString::fromStdString(w.Ui().Grid_Ziller->Cell(3, row))};
}

// The exact wipe question for a controller name, as the message recorder sees it.
QString Silme_Sorusu(const QString& Cihaz) {
  return "\"" + Cihaz + "\" cihazındaki ve ekrandaki tüm zil programları silinecek. Emin misiniz?";
}

std::string Hex_Text(const std::string& s) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // Each byte becomes two upper-case hex digits, high half first; "8", byte 0x38, gives "38".
  for (unsigned char c : s) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

void Select_Day(TFormMain& w, int day) {
  // Days count from 1 while list items count from 0. QTRY_COMPARE waits until the week editor
  // reports the chosen day.
  w.Ui().ListView_Gunler->setCurrentItem(w.Ui().ListView_Gunler->topLevelItem(day - 1));
  QTRY_COMPARE(int(w.Hafta_Editoru().Secili_Gun()), day);
}

// Cihazlar.ini in the settings folder: one controller per address, all at the port, named
// after their address.
bool Save_Controllers(const test::TSettingsDir& dir, int port, std::initializer_list<const char*> sources) {
  // Each controller is named after its source address. The result says whether the file was
  // written.
  TCihaz_Listesi list;
  for (const char* ip : sources) {
    auto* c = list.Add();
    c->Device_Name = ip;
    c->Socket.Source = ip;
    c->Socket.Port = port;
  }
  return bool(Dosyaya_Kaydet(dir.File("Cihazlar.ini"), list));
}

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test starts with a 2000 ms device time-out, and 5000 ms is put back after it, whatever
  // the test set in between.
  void init() { TADeviceLib::SetTimeOut(2000); }
  void cleanup() { TADeviceLib::SetTimeOut(5000); }

  void theBellProgramFromEndToEnd() {
    test::TSettingsDir dir;
    // A stored login exists, so the start shows the normal login, not first start.
    TSifre kayit;
    QCOMPARE(kayit.Yeni_Giris("ali", "1234", "1234"), TSifre::ygTamam);
    TSimProcess sim(dir.File("sim.state"));
    QVERIFY(sim.Port() > 0);

    // Log in.
    TMainClass main_class;
    TSifre sifre;
    sifre.Yukle();
    TMesajKaydedici mesajlar;
    test::When_Modal<TFormSifreSor>([](TFormSifreSor* f) {
      test::Type(f->Edit_Kullanici_Adi, "ali");
      test::Type(f->Edit_Sifre, "1234");
      QTest::mouseClick(f->Btn_Tamam, Qt::LeftButton);
    });
    TProgram program{main_class, sifre, nullptr, nullptr, nullptr};
    QVERIFY(Pencereleri_Olustur(program));
    auto* w = dynamic_cast<TFormMain*>(program.Ana_Pencere.get());
    QVERIFY(w);
    w->show();
    // The main window opens at its fixed size with no controllers and no selected name.
    QCOMPARE(w->size(), QSize(TFormMain::kGenislik, TFormMain::kYukseklik));
    QCOMPARE(w->Ui().MainMenu_Device_List->Count(), 0);
    QVERIFY(w->Ui().Label_Selected_Device_Name->text().isEmpty());

    // Add the controller through the controller dialog.
    test::When_Modal<TFormCihazBilgisi>([&](TFormCihazBilgisi* d) {
      d->IP_Ver("127.0.0.1");
      d->Edit_Port->SetValue(sim.Port());
      d->Edit_Cihaz_Adi->setText("Ana Bina");
      QTest::mouseClick(d->Btn_Tamam, Qt::LeftButton);
    });
    // Act_Cihaz_Ekle opens the controller dialog. The handler above fills in the address, the
    // simulator's port and the name, then accepts.
    w->Ui().Act_Cihaz_Ekle->trigger();
    QCOMPARE(w->Ui().MainMenu_Device_List->Count(), 1);
    QCOMPARE(w->Ui().Label_Selected_Device_Name->text(), QStringLiteral("Ana Bina"));
    TCihaz_Listesi kayitli;
    Cihazlari_Dosyadan_Yukle(dir.File("Cihazlar.ini"), kayitli);
    // The new controller is already saved in Cihazlar.ini with the simulator's port.
    QCOMPARE(kayitli.Count(), 1);
    QCOMPARE(kayitli[0]->Socket.Port, int64_t(sim.Port()));

    // Monday: a bell, a bell on relay "R3", and a row with only a start time.
    Set_Row(*w, 1, "09:10", "09:10:05", "R3");
    // Monday's rows are typed out of time order. After Wednesday, day 3, gets one bell and Monday
    // is shown again, the grid keeps the typed order, and relay "R3" comes back as "3".
    Set_Row(*w, 2, "08:30", "08:30:10", "1");
    Set_Row(*w, 3, "10:00", "", "");
    Select_Day(*w, 3);
    Set_Row(*w, 1, "12:00", "12:00:30", "2");
    Select_Day(*w, 1);
    QCOMPARE(Row(*w, 1), (QStringList{"09:10", "09:10:05", "3"}));
    QCOMPARE(Row(*w, 2), (QStringList{"08:30", "08:30:10", "1"}));
    // The row with only a start time is not a bell: it stays, marked with the reason.
    QCOMPARE(Row(*w, 3), (QStringList{"10:00", "", ""}));
    QCOMPARE(w->Ui().Grid_Ziller->Isaret(3), QStringLiteral("bitiş saati yok"));
    // Grid items count from 0, so item(2, 0) is the row that Cell and Isaret call 3. The marked
    // row gets the mark colour and its reason as a tooltip.
    QCOMPARE(w->Ui().Grid_Ziller->item(2, 0)->background().color(), widgets::TZilIzgarasi::Isaret_Rengi());
    QCOMPARE(w->Ui().Grid_Ziller->item(2, 0)->toolTip(), QStringLiteral("bitiş saati yok"));
    QCOMPARE(w->Ui().Grid_Ziller->Isaret(2), QString());
    // Only the two complete rows count as bells.
    QCOMPARE(w->Ui().Label_Zil_Sayisi->text(), QStringLiteral("Zil Sayısı: 2"));

    // Write the week: the controller holds it sorted, byte for byte.
    QTest::mouseClick(w->Ui().Btn_Cihaza_Yaz, Qt::LeftButton);
    QVERIFY2(mesajlar.Metinler().isEmpty(), qPrintable(mesajlar.Metinler().join("|")));
    // On the controller Monday is sorted. 08:30 (30600 to 30610, relay 1) comes before 09:10
    // (33000 to 33005, relay 3), and the rest of the day is padding.
    TBytes monday = Record(30600, 30610, 1);
    iBytes::AddBytes(monday, Record(33000, 33005, 3));
    QCOMPARE(iBytes::GetBytes(sim.Day(1), 0, 18), monday);
    QVERIFY(Padding_From(sim.Day(1), 2));
    // Two days carry bells, Monday with two and Wednesday with one, giving 2 days and 3 bells. The
    // second label names the start-only row that was left out.
    QCOMPARE(w->Ui().Label_Durum->text(), QStringLiteral("Cihaza yazıldı (Ana Bina): 2 gün, 3 zil."));
    QCOMPARE(w->Ui().Label_Alinmayan->text(), QStringLiteral("Pazartesi: 1 satır alınmadı: 3. satır: bitiş saati yok"));
    // Wednesday's 12:00 to 12:00:30 is 43200 to 43230 seconds on relay 2.
    QCOMPARE(iBytes::GetBytes(sim.Day(3), 0, 9), Record(43200, 43230, 2));
    QVERIFY(Padding_From(sim.Day(3), 1));
    for (int d : {2, 4, 5, 6, 7}) QVERIFY2(Padding_From(sim.Day(d), 0), qPrintable(QString::number(d)));
    // After the write the client area is enabled again and the busy indicator hidden.
    QVERIFY(w->Ui().Istemci_Alani->isEnabled());
    QVERIFY(!w->Ui().Mesgul->isVisible());

    // Read it back into an emptied grid.
    w->Dinamik_Listeyi_Temizle();
    QCOMPARE(Row(*w, 1), (QStringList{"", "", ""}));
    // Reading back fills the emptied grid in the controller's order, so 08:30 now comes before
    // 09:10.
    QTest::mouseClick(w->Ui().Btn_Cihazdan_Yukle, Qt::LeftButton);
    QVERIFY(mesajlar.Metinler().isEmpty());
    QCOMPARE(Row(*w, 1), (QStringList{"08:30", "08:30:10", "1"}));
    QCOMPARE(Row(*w, 2), (QStringList{"09:10", "09:10:05", "3"}));
    QCOMPARE(w->Ui().Label_Durum->text(), QStringLiteral("Cihazdan yüklendi (Ana Bina): 2 gün, 3 zil."));
    Select_Day(*w, 3);
    QCOMPARE(Row(*w, 1), (QStringList{"12:00", "12:00:30", "2"}));

    // Save to a file and load it back.
    const QString file = QString::fromStdString(dir.File("hafta.zil"));
    // Called with a path, saving and loading need no file dialog. The status line gives the counts
    // and the file.
    w->Dosyaya_Sakla(file);
    QCOMPARE(w->Ui().Label_Durum->text(), "Dosyaya saklandı: 2 gün, 3 zil, " + file);
    w->Dinamik_Listeyi_Temizle();
    w->Dosyadan_Yukle(file);
    QCOMPARE(w->Ui().Label_Durum->text(), "Dosyadan yüklendi: 2 gün, 3 zil, " + file);
    QCOMPARE(Row(*w, 1), (QStringList{"12:00", "12:00:30", "2"}));
    Select_Day(*w, 1);
    QCOMPARE(Row(*w, 2), (QStringList{"09:10", "09:10:05", "3"}));

    // A file that cannot be read leaves the week as it was and says which file.
    w->Dosyadan_Yukle(QString::fromStdString(dir.File("yok.zil")));
    // A missing file gives one message that names it.
    QCOMPARE(mesajlar.Metinler().size(), 1);
    QVERIFY(mesajlar.Metinler()[0].contains("yok.zil"));
    QCOMPARE(Row(*w, 2), (QStringList{"09:10", "09:10:05", "3"}));
    mesajlar.Temizle();

    // Clear every programme on the controller.
    w->Ui().Act_Tum_Programlari_Sil->trigger();
    // The wipe asks first, and the default recorder lets it go ahead. Afterwards every simulator
    // day is padding and the grid is empty.
    QCOMPARE(mesajlar.Metinler(), QStringList{Silme_Sorusu("Ana Bina")});
    QCOMPARE(w->Ui().Label_Durum->text(), QStringLiteral("Tüm zil programları silindi (Ana Bina)."));
    for (int d = 1; d <= 7; ++d) QVERIFY(Padding_From(sim.Day(d), 0));
    mesajlar.Temizle();
    QCOMPARE(Row(*w, 1), (QStringList{"", "", ""}));

    // A controller that is gone: the write fails with its warning.
    Set_Row(*w, 1, "07:00", "07:00:03", "1");
    // With the simulator stopped and a 500 ms time-out, the write fails quickly with its warning,
    // and the client area is enabled again.
    sim.Stop();
    TADeviceLib::SetTimeOut(500);
    QTest::mouseClick(w->Ui().Btn_Cihaza_Yaz, Qt::LeftButton);
    QCOMPARE(mesajlar.Metinler(), QStringList{"Zil programları cihaza yazılamadı!"});
    QCOMPARE(mesajlar.Mesajlar[0].Baslik, QStringLiteral("Uyarı"));
    QVERIFY(w->Ui().Istemci_Alani->isEnabled());

    // Reading from it fails too, and the week being edited is still there.
    mesajlar.Temizle();
    QTest::mouseClick(w->Ui().Btn_Cihazdan_Yukle, Qt::LeftButton);
    QCOMPARE(mesajlar.Metinler(), QStringList{"Zil programları cihazdan yüklenemedi!"});
    QCOMPARE(Row(*w, 1), (QStringList{"07:00", "07:00:03", "1"}));
    // The failed read leaves the edited bell in both the grid and the week model.
    QCOMPARE(w->Hafta_Editoru().Hafta().Gun(1)->Count(), 1);

    // That bell reached no controller and no file: closing asks first.
    QStringList sorulan;
    // Set_Dialog_Goster takes over showing the close question. The handler records its text and
    // clicks "Kaydetmeden Çık", so the window closes without saving.
    w->Set_Dialog_Goster([&](QDialog& d) {
      auto& kutu = dynamic_cast<QMessageBox&>(d);
      sorulan << kutu.text();
      for (QAbstractButton* b : kutu.buttons())
        if (b->text() == "Kaydetmeden Çık") b->click();
      return 0;
    });
    w->close();
    QCOMPARE(sorulan.size(), 1);
    QVERIFY(!w->isVisible());
  }

  void relayHeaderStartsOneWorkerPerControllerAndPressesItsButtonInEveryRow() {
    test::TSettingsDir dir;
    TSimProcess sim(dir.File("sim.state"));
    // Three spellings of the loopback address: three controllers, three workers.
    QVERIFY(Save_Controllers(dir, sim.Port(), {"127.0.0.1", "127.0.1", "127.1"}));
    TFormMain w(nullptr);
    w.show();
    // The three spellings are kept as three separate controllers, though all reach the same
    // simulator.
    QCOMPARE(w.Ui().MainMenu_Device_List->Count(), 3);

    // Clicking the relay header starts one worker per controller, turns the header red and presses
    // column 2 in every row.
    QTest::mouseClick(w.Ui().Label_Role[1], Qt::LeftButton);
    QCOMPARE(w.Role_Isleri().Count(), 3);
    QVERIFY(w.Ui().Label_Role[1]->styleSheet().contains("red"));
    for (int row = 0; row < 3; ++row)
      QCOMPARE(w.Ui().MainMenu_Device_List->Button_State(row, 2), widgets::TCihazListesi::ddBasildi);
    QTRY_COMPARE(w.Role_Isleri().Count(), 0);  // every worker ends after its job

    // A second click releases that column in every row and removes the red.
    QTest::mouseClick(w.Ui().Label_Role[1], Qt::LeftButton);
    QVERIFY(!w.Ui().Label_Role[1]->styleSheet().contains("red"));
    for (int row = 0; row < 3; ++row)
      QCOMPARE(w.Ui().MainMenu_Device_List->Button_State(row, 2), widgets::TCihazListesi::ddBirakildi);
    w.close();
    QCOMPARE(w.Role_Isleri().Count(), 0);
  }

  void whileATransferRunsNothingElseTouchesTheWeekOrTheControllers() {
    test::TSettingsDir dir;
    TSimProcess sim(dir.File("sim.state"));
    QVERIFY(Save_Controllers(dir, sim.Port(), {"127.0.0.1"}));
    TMesajKaydedici mesajlar;
    TFormMain w(nullptr);
    int dialogs = 0;
    // Every dialog is counted and rejected, so a dialog opened during the write would show in the
    // count.
    w.Set_Dialog_Goster([&](QDialog&) { return ++dialogs, int(QDialog::Rejected); });
    w.show();
    Set_Row(w, 1, "08:00", "08:00:05", "2");

    // Fires from the first message round inside the write, as a click would.
    bool tried = false;
    // Posted with zero delay, this runs during the write's first message round. The wipe, the add
    // and the close must all be refused while the transfer is busy.
    QTimer::singleShot(0, &w, [&] {
      w.Ui().Act_Tum_Programlari_Sil->trigger();
      w.Ui().Act_Cihaz_Ekle->trigger();
      w.close();
      tried = true;
    });
    QTest::mouseClick(w.Ui().Btn_Cihaza_Yaz, Qt::LeftButton);
    // None of the three took effect: no message, no dialog, the window still open and the grid
    // unchanged. The write itself reached the simulator: 08:00 to 08:00:05 is 28800 to 28805 on
    // relay 2.
    QVERIFY(tried);
    QVERIFY2(mesajlar.Metinler().isEmpty(), qPrintable(mesajlar.Metinler().join("|")));
    QCOMPARE(dialogs, 0);
    QVERIFY(w.isVisible());
    QCOMPARE(Row(w, 1), (QStringList{"08:00", "08:00:05", "2"}));
    QCOMPARE(iBytes::GetBytes(sim.Day(1), 0, 9), Record(28800, 28805, 2));
    QVERIFY(!w.Aktarim_Durumu().Mesgul());
    // Once the transfer is idle, closing works.
    w.close();
    QVERIFY(!w.isVisible());
  }

  void aPressTheBusyWorkerRefusesLeavesTheButtonsAsTheyWere() {
    test::TSettingsDir dir;
    TADeviceLib::SetTimeOut(1000);
    TTcpListener silent;  // takes the connection, never answers: the job runs its time-out
    QVERIFY(silent.Listen("127.0.0.1", 0));
    QVERIFY(Save_Controllers(dir, silent.Port(), {"127.0.0.1"}));
    TFormMain w(nullptr);
    w.show();
    using L = widgets::TCihazListesi;
    // Clicks the centre of one button's rectangle in row 0 of the controller list.
    auto press = [&](int button) {
      QTest::mouseClick(w.Ui().MainMenu_Device_List->viewport(), Qt::LeftButton, {},
                        w.Ui().MainMenu_Device_List->Button_Rect(0, button).center());
    };

    press(5);  // all relays on
    for (int b = 1; b <= 5; ++b) QCOMPARE(w.Ui().MainMenu_Device_List->Button_State(0, b), L::ddBasildi);
    // Waits until the first worker's command is in flight, so the next presses meet a busy worker.
    QTRY_COMPARE(w.Role_Isleri().Get_Item(0)->CommandProccess().Status(), TDeviceCommandProccess::dtsBusy);
    press(5);  // refused while the first job runs
    press(3);
    // The refused presses change no button.
    for (int b = 1; b <= 5; ++b) QCOMPARE(w.Ui().MainMenu_Device_List->Button_State(0, b), L::ddBasildi);

    // The 1000 ms time-out ends the job well inside the 5 second wait.
    QTRY_COMPARE_WITH_TIMEOUT(w.Role_Isleri().Count(), 0, 5000);
    // The controller never answered: the dots go back, the row and the status bar say why.
    for (int b = 1; b <= 5; ++b) QCOMPARE(w.Ui().MainMenu_Device_List->Button_State(0, b), L::ddBirakildi);
    QVERIFY2(w.Ui().MainMenu_Device_List->Hata(0).startsWith("Cihaz cevap vermedi"),
             qPrintable(w.Ui().MainMenu_Device_List->Hata(0)));
    QVERIFY(w.Ui().Label_Durum->text().startsWith("Röle komutu uygulanamadı (127.0.0.1): Cihaz cevap vermedi"));
    press(3);  // the worker is gone: a new one takes the press
    QCOMPARE(w.Ui().MainMenu_Device_List->Button_State(0, 3), L::ddBasildi);
    w.close();
  }

  void closingWhileARelayCommandWaitsSaysSoAndDoesNotWaitItOut() {
    test::TSettingsDir dir;
    // A 60 second time-out: closing must not wait it out, or this test would take a minute.
    TADeviceLib::SetTimeOut(60000);
    TTcpListener silent;
    QVERIFY(silent.Listen("127.0.0.1", 0));
    QVERIFY(Save_Controllers(dir, silent.Port(), {"127.0.0.1"}));
    TFormMain w(nullptr);
    w.show();
    QTest::mouseClick(w.Ui().MainMenu_Device_List->viewport(), Qt::LeftButton, {},
                      w.Ui().MainMenu_Device_List->Button_Rect(0, 5).center());
    // Waits until the relay command is under way for that controller.
    QTRY_COMPARE(w.Role_Isleri().Busy_Devices(), std::vector<std::string>{"127.0.0.1"});
    w.close();
    QVERIFY(!w.isVisible());
    // The close removed the worker, and the status line names the controller whose answer is still
    // awaited.
    QCOMPARE(w.Role_Isleri().Count(), 0);
    QCOMPARE(w.Ui().Label_Durum->text(),
             QStringLiteral("Program kapanıyor; röle komutunun cevabı bekleniyor: 127.0.0.1"));
  }

  void rebuildingTheControllerListNeverStoresADayIntoAnother() {
    test::TSettingsDir dir;
    TFormMain w(nullptr);
    // The handler answers only the controller dialog, filling source, port and name and accepting;
    // any other dialog is rejected.
    w.Set_Dialog_Goster([](QDialog& d) {
      auto* c = dynamic_cast<TFormCihazBilgisi*>(&d);
      if (!c) return int(QDialog::Rejected);
      c->Source = "127.0.0.1";
      c->Port = 5000;
      c->Cihaz_Adi = "Yeni";
      return int(QDialog::Accepted);
    });
    w.show();
    Select_Day(w, 3);
    Set_Row(w, 1, "12:00", "12:00:30", "2");
    w.Cihaz_Ekle();  // rebuilds the rows and makes day 1 current
    QCOMPARE(int(w.Hafta_Editoru().Secili_Gun()), 1);
    QCOMPARE(Row(w, 1), (QStringList{"", "", ""}));  // day 1 is shown, not Wednesday's bells
    // Wednesday's bell stays in day 3 and day 1 has none.
    QCOMPARE(w.Hafta_Editoru().Hafta().Gun(3)->Count(), 1);
    QCOMPARE(w.Hafta_Editoru().Hafta().Gun(1)->Count(), 0);
    Select_Day(w, 3);
    QCOMPARE(Row(w, 1), (QStringList{"12:00", "12:00:30", "2"}));
  }

  void gridKeysAndDayCopyPaste() {
    test::TSettingsDir dir;
    TFormMain w(nullptr);
    w.show();
    Set_Row(w, 1, "08:00", "08:00:05", "1");
    Set_Row(w, 2, "09:00", "09:00:05", "2");
    Set_Row(w, 3, "10:00", "10:00:05", "3");

    // Ctrl+Del removes the current row; the rows below move up.
    w.Ui().Grid_Ziller->setCurrentCell(1, 0);
    // setCurrentCell counts rows and columns from 0, so (1, 0) is grid row 2, the 09:00 bell. The
    // 10:00 bell moves up into row 2, and the grid keeps its 200 rows.
    QTest::keyClick(w.Ui().Grid_Ziller, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(Row(w, 2), (QStringList{"10:00", "10:00:05", "3"}));
    QCOMPARE(w.Ui().Grid_Ziller->rowCount(), 200);
    QCOMPARE(w.Ui().Label_Zil_Sayisi->text(), QStringLiteral("Zil Sayısı: 2"));

    // Ctrl+C / Ctrl+V copy a cell; pasting in the last row goes on to row 1.
    w.Ui().Grid_Ziller->setCurrentCell(0, 2);
    // Cell (0, 2) is the relay of row 1, "1"; cell (199, 2) is the relay of row 200, which Cell
    // calls (3, 200).
    QTest::keyClick(w.Ui().Grid_Ziller, Qt::Key_C, Qt::ControlModifier);
    w.Ui().Grid_Ziller->setCurrentCell(199, 2);
    QTest::keyClick(w.Ui().Grid_Ziller, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(QString::fromStdString(w.Ui().Grid_Ziller->Cell(3, 200)), QStringLiteral("1"));
    QCOMPARE(w.Ui().Grid_Ziller->currentRow(), 0);

    // Copy Monday, paste into Friday.
    QVERIFY(!w.Ui().Act_Yapistir->isEnabled());
    // Paste stays disabled until a day has been copied.
    w.Ui().ListView_Gunler->setFocus();
    QTest::keyClick(w.Ui().ListView_Gunler, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(w.Ui().Act_Yapistir->isEnabled());
    Select_Day(w, 5);
    // Friday now shows Monday's first bell and holds both of Monday's remaining two bells.
    QTest::keyClick(w.Ui().ListView_Gunler, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Row(w, 1), (QStringList{"08:00", "08:00:05", "1"}));
    QTRY_COMPARE(w.Hafta_Editoru().Hafta().Gun(5)->Count(), 2);
  }

  void statusBarCountsTheDayOnScreenAndNamesRowsNotTaken() {
    test::TSettingsDir dir;
    TFormMain w(nullptr);
    w.show();
    Set_Row(w, 1, "08:00", "08:00:05", "1");
    QTRY_COMPARE(w.Ui().Label_Zil_Sayisi->text(), QStringLiteral("Zil Sayısı: 1"));
    // "25:99" is not a valid time, so row 2 is not taken, while rows 1 and 3 count.
    Set_Row(w, 2, "25:99", "08:00:05", "1");
    Set_Row(w, 3, "09:00", "09:00:05", "2");
    QTRY_COMPARE(w.Ui().Label_Zil_Sayisi->text(), QStringLiteral("Zil Sayısı: 2"));
    Select_Day(w, 2);
    // On Tuesday the label still names Monday's row left out, while the count is for Tuesday's
    // empty day.
    QCOMPARE(w.Ui().Label_Alinmayan->text(), QStringLiteral("Pazartesi: 1 satır alınmadı: 2. satır: 25:99 geçersiz saat"));
    QCOMPARE(w.Ui().Label_Zil_Sayisi->text(), QStringLiteral("Zil Sayısı: 0"));
    // Back on Monday the row is there again, marked, and still named until it is mended.
    Select_Day(w, 1);
    QCOMPARE(Row(w, 2), (QStringList{"25:99", "08:00:05", "1"}));
    QCOMPARE(w.Ui().Grid_Ziller->Isaret(2), QStringLiteral("25:99 geçersiz saat"));
    QCOMPARE(w.Ui().Label_Alinmayan->text(), QStringLiteral("Pazartesi: 1 satır alınmadı: 2. satır: 25:99 geçersiz saat"));
    QCOMPARE(w.Ui().Label_Zil_Sayisi->text(), QStringLiteral("Zil Sayısı: 2"));
    // With a valid start the mark goes away, and item(1, 0), grid row 2, loses its background.
    Set_Row(w, 2, "07:00", "08:00:05", "1");
    QTRY_COMPARE(w.Ui().Grid_Ziller->Isaret(2), QString());
    QCOMPARE(w.Ui().Grid_Ziller->item(1, 0)->background().style(), Qt::NoBrush);
    Select_Day(w, 4);
    // Once every row is taken, the label is empty on any day.
    QCOMPARE(w.Ui().Label_Alinmayan->text(), QString());
  }

  void withoutAControllerTransfersDoNothing() {
    // No Cihazlar.ini is written, so there is no controller. The three transfers return with no
    // message and leave the grid as it is.
    test::TSettingsDir dir;
    TMesajKaydedici mesajlar;
    TFormMain w(nullptr);
    w.show();
    Set_Row(w, 1, "08:00", "08:00:05", "1");
    w.Cihaza_Yaz();
    w.Cihazdan_Yukle();
    w.Tum_Programlari_Sil();
    QVERIFY(mesajlar.Metinler().isEmpty());
    QCOMPARE(Row(w, 1), (QStringList{"08:00", "08:00:05", "1"}));
  }

  // A damaged file, an over-long day and the wipe each stop at a message before anything
  // reaches the controller (nothing listens on its port: a started write would warn too).
  void badInputStopsBeforeTheController() {
    test::TSettingsDir dir;
    // Nothing listens on port 1, and this recorder answers No to questions.
    QVERIFY(Save_Controllers(dir, 1, {"127.0.0.1"}));
    TFormMain w(nullptr);
    w.show();
    Set_Row(w, 1, "08:00", "08:00:05", "2");
    TMesajKaydedici mesajlar(false);

    // A cleared week is packed and its last byte dropped. Loading that file names the short Pazar
    // record and the file, and leaves the grid unchanged.
    TZilGunleri bos;
    bos.Clear();
    TBytes kesik = Program_Paketle(bos);
    kesik.pop_back();
    const std::string kesik_dosya = dir.File("kesik.zil");
    QVERIFY(files::Write_Atomic(kesik_dosya, kesik));
    w.Dosyadan_Yukle(QString::fromStdString(kesik_dosya));
    QCOMPARE(mesajlar.Metinler().size(), 1);
    QVERIFY2(mesajlar.Metinler()[0].contains("Pazar kaydının uzunluğu eksik") &&
                 mesajlar.Metinler()[0].contains(QString::fromStdString(kesik_dosya)),
             qPrintable(mesajlar.Metinler()[0]));
    QCOMPARE(Row(w, 1), (QStringList{"08:00", "08:00:05", "2"}));

    mesajlar.Temizle();
    w.Ui().Act_Tum_Programlari_Sil->trigger();  // answered No
    QCOMPARE(mesajlar.Metinler(), QStringList{Silme_Sorusu("127.0.0.1")});
    // The wipe is asked as a question, and No leaves the grid unchanged.
    QCOMPARE(mesajlar.Mesajlar[0].Tur, TMesajTuru::Soru);
    QCOMPARE(Row(w, 1), (QStringList{"08:00", "08:00:05", "2"}));

    // An older file may hold more bells a day than a controller keeps.
    std::string eski = Hex_Text("-->2") + "\r\n";
    // A header line is followed by 201 records, each a hex-encoded block of hour, minute and two
    // more fields. The hour starts at 8 and rises as the minute runs from 0 to 59; for example, i
    // = 61 gives "9" and "1".
    for (int i = 0; i < 201; ++i)
      eski += Hex_Text(Hex_Text(std::to_string(8 + i / 60)) + "\r\n" + Hex_Text(std::to_string(i % 60)) + "\r\n" +
                       Hex_Text("1") + "\r\n" + Hex_Text("5")) +
              "\r\n";
    const std::string eski_dosya = dir.File("uzun.belora");
    QVERIFY(files::Write_Atomic(eski_dosya, TBytes(eski.begin(), eski.end())));
    mesajlar.Temizle();
    w.Dosyadan_Yukle(QString::fromStdString(eski_dosya));
    QVERIFY(mesajlar.Metinler().isEmpty());
    // Loading keeps all 201 bells on Tuesday without a message.
    QCOMPARE(w.Hafta_Editoru().Hafta().Gun(2)->Count(), 201);
    // A controller day holds 200 records, so the write is refused with one message before anything
    // is sent, and the week keeps its 201 bells.
    QTest::mouseClick(w.Ui().Btn_Cihaza_Yaz, Qt::LeftButton);
    QCOMPARE(mesajlar.Metinler().size(), 1);
    QVERIFY2(mesajlar.Metinler()[0].startsWith("Salı günü 201 zil var"), qPrintable(mesajlar.Metinler()[0]));
    QCOMPARE(w.Hafta_Editoru().Hafta().Gun(2)->Count(), 201);
  }

  void fileDialogsOfferBothExtensions() {
    test::TSettingsDir dir;
    TFormMain w(nullptr);
    w.show();
    for (bool sakla : {false, true}) {
      QStringList filtreler;
      // When_Modal reads the dialog's filters as it opens. Both the load and the save dialog must
      // offer both extensions in their first filter.
      test::When_Modal<QFileDialog>([&](QFileDialog* d) { filtreler = d->nameFilters(); });
      if (sakla)
        w.Dosyaya_Sakla();
      else
        w.Dosyadan_Yukle();
      QVERIFY(!filtreler.isEmpty());
      QVERIFY2(filtreler[0].contains("*.belora") && filtreler[0].contains("*.zil"), qPrintable(filtreler.join("|")));
    }
  }

  // The list shows the controller book and picks its selected controller; the label follows.
  void theListShowsTheBookAndSelectsInIt() {
    test::TSettingsDir dir;
    QVERIFY(Save_Controllers(dir, 5000, {"10.0.0.5", "10.0.0.6"}));
    TFormMain w(nullptr);
    w.show();
    auto* list = w.Ui().MainMenu_Device_List;
    QCOMPARE(list->Count(), w.Cihaz_Defteri().Count());
    // The first controller is selected at start. Set_Selected moves both the book's selection and
    // the name label.
    QCOMPARE(w.Cihaz_Defteri().Secili(), 0);
    list->Set_Selected(1);
    QCOMPARE(w.Cihaz_Defteri().Secili(), 1);
    QCOMPARE(w.Ui().Label_Selected_Device_Name->text(), QStringLiteral("10.0.0.6"));
    TMesajKaydedici evet(true);
    w.Cihaz_Sil();
    QCOMPARE(w.Cihaz_Defteri().Count(), 1);
    QCOMPARE(w.Cihaz_Defteri().Cihaz(0)->Device_Name, std::string("10.0.0.5"));
    QCOMPARE(list->Count(), 1);
    QCOMPARE(w.Cihaz_Defteri().Secili(), 0);
  }

  // Closing with work that reached neither a controller nor a file: the answer decides.
  void closingWithWorkNotWrittenNorSavedAsksFirst() {
    test::TSettingsDir dir;
    TFormMain w(nullptr);
    QString cevap;
    QStringList sorulan;
    bool yaz_acik = true;
    // The handler records each question, notes whether "Cihaza Yaz" is enabled, and clicks the
    // button whose text equals cevap.
    w.Set_Dialog_Goster([&](QDialog& d) {
      auto& kutu = dynamic_cast<QMessageBox&>(d);
      sorulan << kutu.text();
      for (QAbstractButton* b : kutu.buttons()) {
        if (b->text() == "Cihaza Yaz") yaz_acik = b->isEnabled();
        if (b->text() == cevap) b->click();
      }
      return 0;
    });
    const QString file = QString::fromStdString(dir.File("cikis.zil"));
    // Saving takes its location from this callback, so "Dosyaya Sakla" writes cikis.zil.
    w.Set_Kayit_Yeri_Sor([&](const QString&, const QString&) { return file; });
    w.show();

    w.close();  // nothing typed: no question
    QVERIFY(sorulan.isEmpty());
    QVERIFY(!w.isVisible());

    w.show();
    Set_Row(w, 1, "08:00", "08:00:05", "1");
    // "Vazgeç" keeps the window open, and "Cihaza Yaz" is disabled because there is no controller.
    cevap = "Vazgeç";
    w.close();
    QCOMPARE(sorulan, QStringList{"Zil programında cihaza yazılmamış ve dosyaya saklanmamış değişiklikler var.\n"
                                  "Çıkmadan önce ne yapılsın?"});
    QVERIFY(!yaz_acik);  // no controller to write to
    QVERIFY(w.isVisible());

    // "Dosyaya Sakla" saves and then closes; the file holds Monday's bell on relay 1.
    cevap = "Dosyaya Sakla";
    w.close();
    QVERIFY(!w.isVisible());
    TZilGunleri okunan;
    QVERIFY(LoadFromFile(okunan, file.toStdString()));
    QCOMPARE(okunan.Gun(1)->Get_Item(0)->RelayNum, 1u);

    // Saved work closes at once; a new edit, thrown away on purpose, too.
    w.show();
    sorulan.clear();
    // After a save, the same work closes without a question.
    w.close();
    QVERIFY(sorulan.isEmpty());
    w.show();
    Set_Row(w, 2, "09:00", "09:00:05", "2");
    // A new edit asks again, and "Kaydetmeden Çık" closes without saving.
    cevap = "Kaydetmeden Çık";
    w.close();
    QCOMPARE(sorulan.size(), 1);
    QVERIFY(!w.isVisible());
  }

  void deletingAControllerAsksFirst() {
    test::TSettingsDir dir;
    TCihaz_Listesi list;
    list.Add()->Device_Name = "A";
    list.Add()->Device_Name = "B";
    QVERIFY(Dosyaya_Kaydet(dir.File("Cihazlar.ini"), list));
    TFormMain w(nullptr);
    w.show();
    {
      // The braces end this No recorder before the Yes recorder is made. The question names "A",
      // the controller selected at start.
      TMesajKaydedici hayir(false);
      w.Cihaz_Sil();
      QCOMPARE(hayir.Metinler(), QStringList{"\"A\" cihazını gerçekten silmek istiyor musunuz?"});
      QCOMPARE(w.Ui().MainMenu_Device_List->Count(), 2);
    }
    TMesajKaydedici evet(true);
    w.Cihaz_Sil();
    QCOMPARE(w.Ui().MainMenu_Device_List->Count(), 1);
    TCihaz_Listesi back;
    Cihazlari_Dosyadan_Yukle(dir.File("Cihazlar.ini"), back);
    QCOMPARE(back.Count(), 1);
    QCOMPARE(back[0]->Device_Name, std::string("B"));
  }

  // A list that is there but cannot be read (here: a folder in its place) is reported once
  // and never saved over: adding a controller is refused before the dialog opens.
  void anUnreadableControllerListIsReportedOnceAndNeverReplaced() {
    test::TSettingsDir dir;
    const std::string ini = dir.File("Cihazlar.ini");
    // A folder stands where Cihazlar.ini should be.
    std::filesystem::create_directory(ini);
    TMesajKaydedici mesajlar;
    TFormMain w(nullptr);
    int dialogs = 0;
    w.Set_Dialog_Goster([&](QDialog&) { return ++dialogs, int(QDialog::Accepted); });
    w.show();
    // Showing the window gives exactly one warning, starting with the list's path.
    QCOMPARE(mesajlar.Mesajlar.size(), 1);
    QCOMPARE(mesajlar.Mesajlar[0].Tur, TMesajTuru::Uyari);
    QVERIFY2(mesajlar.Mesajlar[0].Metin.startsWith("Cihaz listesi okunamadı:\n" + QString::fromStdString(ini)),
             qPrintable(mesajlar.Mesajlar[0].Metin));
    QCOMPARE(w.Ui().MainMenu_Device_List->Count(), 0);

    mesajlar.Temizle();
    // Adding is refused before any dialog opens. The list stays empty and the folder is left in
    // place.
    w.Cihaz_Ekle();
    QCOMPARE(dialogs, 0);
    QCOMPARE(mesajlar.Metinler().size(), 1);
    QVERIFY(mesajlar.Metinler()[0].contains("değiştirilemez"));
    QCOMPARE(w.Cihaz_Defteri().Liste().Count(), 0);
    QVERIFY(std::filesystem::is_directory(ini));

    // Showing the window again does not repeat the warning.
    w.hide();
    w.show();
    QCOMPARE(mesajlar.Metinler().size(), 1);
  }

  // A save the file refuses is not silent.
  void aControllerListThatCannotBeSavedIsReported() {
    test::TSettingsDir dir;
    QVERIFY(Save_Controllers(dir, 5000, {"10.0.0.5", "10.0.0.6"}));
    // The list file is made read-only. The deletion is asked and answered yes, and a second
    // message reports the failed save. Reading the file back still finds both controllers.
    std::filesystem::permissions(dir.File("Cihazlar.ini"), std::filesystem::perms(0444));
    TFormMain w(nullptr);
    w.show();
    TMesajKaydedici evet(true);
    w.Cihaz_Sil();
    QCOMPARE(evet.Metinler().size(), 2);
    QVERIFY2(evet.Metinler()[1].startsWith("Cihaz listesi kaydedilemedi:"), qPrintable(evet.Metinler()[1]));
    TCihaz_Listesi back;
    QVERIFY(Cihazlari_Dosyadan_Yukle(dir.File("Cihazlar.ini"), back));
    QCOMPARE(back.Count(), 2);
  }
};

BELORA_QTEST(MainWindowTest)

}  // namespace
}  // namespace belora::app

#include "main_window_test.moc"
