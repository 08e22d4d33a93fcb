// "Cihaz Ayarları" against the module simulator process: searches, the list and its
// colours, writes, copy and paste, configuration, the service mode, and taking a module
// into the main window's controller list.
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "app/common/messages.h"
#include "app/core/controller_file.h"
#include "app/main_window.h"
#include "app/firmware/firmware_form.h"
#include "app/netconfig/network_window.h"
#include "app/netconfig/settings_pages.h"
#include "tests/appnet/appnet_test.h"
#include "tests/child_process.h"
#include "widgets/device_list.h"

namespace belora::app {
namespace {

using netconfig::TDeviceInfo;

// belora-modsim on 127.0.0.1, ports 5000/5001, keeping its modules in a state file.
class TModsim {
 public:
  // Puts the listen address, port and state file ahead of the caller's arguments, so the caller's
  // --module and option pairs come after them, then starts the simulator. Up is true only when the
  // process's first line of output begins with "listening on ". Each test checks sim.Up before it
  // relies on the simulator.
  TModsim(const std::string& State, std::vector<std::string> Args) : FState(State) {
    Args.insert(Args.begin(), {"--listen", "127.0.0.1", "--ports", "5000", "--state", State});
    FProcess = std::make_unique<test::TChildProcess>(BELORA_MODSIM_PATH, Args);
    Up = FProcess->First_Line().starts_with("listening on ");
  }
  // Reads the whole state file again on each call, so it shows what the simulator has written by
  // then. If the file cannot be opened, the result is an empty string.
  std::string State() const {
    std::ifstream in(FState);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Set once, by the constructor, from the simulator's first line of output.
  bool Up = false;

 private:
  // The state file's path is kept so that State() can read the file again after each write.
  std::string FState;
  std::unique_ptr<test::TChildProcess> FProcess;
};

std::string Module(const std::string& Mac, const std::string& Ip, const std::string& Extra = "") {
  return "generation=901,model=14,mac=" + Mac + ",ip=" + Ip + ",name=M" + Ip.substr(Ip.rfind('.') + 1) + Extra;
}

// A window whose searches listen briefly: the simulator answers at once.
std::unique_ptr<TFormNetworkMain> Window() {
  // Shortens both listening windows so that each search ends quickly: 400 ms for the first wait
  // and 200 ms for each later one.
  auto w = std::make_unique<TFormNetworkMain>();
  w->Conversation().Search_First_Ms = 400;
  w->Conversation().Search_Next_Ms = 200;
  return w;
}

// A window that has searched and lists Count modules; null when it lists another number.
std::unique_ptr<TFormNetworkMain> Searched(int Count) {
  // Runs a plain broadcast search, which fills Board_List before it returns.
  auto w = Window();
  w->Search(TFormNetworkMain::TArama::Ara);
  // A wrong count gives null, so the caller's QVERIFY(w) fails at once instead of indexing rows
  // that are not there.
  if (w->Board_List->topLevelItemCount() != Count) w.reset();
  return w;
}

// Returns column c of every top-level row, in the order the list shows them.
QStringList Column(const QTreeWidget* l, int c) {
  QStringList out;
  for (int r = 0; r < l->topLevelItemCount(); ++r) out << l->topLevelItem(r)->text(c);
  return out;
}

// Names the foreground colour of a row's first column. Fuchsia is compared as RGB 255,0,255, and
// any other colour reads as "default".
QString Colour(const QTreeWidget* l, int Row) {
  const QColor c = l->topLevelItem(Row)->foreground(0).color();
  if (c == QColor(Qt::red)) return "red";
  if (c == QColor(Qt::blue)) return "blue";
  if (c == QColor(255, 0, 255)) return "fuchsia";
  return "default";
}

// Makes the row current, then calls Show_Selected directly. The settings pages then show that
// row's record without the test depending on a selection signal.
void Select(TFormNetworkMain& w, int Row) {
  w.Board_List->setCurrentItem(w.Board_List->topLevelItem(Row));
  w.Show_Selected();
}

class NetworkWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Skips the whole class when main could not give the process a network namespace of its own.
  // Without one, adding addresses to lo and broadcasting would touch the host's network.
  void initTestCase() {
    if (!test::Own_Network()) QSKIP("needs a network namespace of its own (root)");
    // Three loopback adapters: the demo one the simulator listens on, and two that no
    // module answers through.
    QVERIFY(std::system("ip addr add 127.0.0.2/8 dev lo && ip addr add 127.0.0.3/8 dev lo") == 0);
    // The window searches through the adapters listed here. Tests that widen the list set it back
    // to this single address.
    qputenv("BELORA_DEMO_ADAPTER", "127.0.0.1");
  }
  // Resets the message handler before every test function, so a handler set by one test cannot
  // answer another test's messages.
  void init() { Set_Mesaj_Gosterici({}); }

  // The six modules are chosen so that each colour appears. The two "…:09" MACs are twins and show
  // red. The two .40 addresses are twins and show blue. The 02:4C:56 MAC shows fuchsia. The rest
  // show the default colour.
  void SearchListsModulesInAddressOrderWithTheirColours() {
    test::TempDir dir;
    // 192.168.1.9 sorts before .10; a twin MAC, a twin address and a factory MAC.
    TModsim sim(dir.File("state"), {"--module", Module("0A:42:4C:00:00:10", "192.168.1.10"), "--module",
                                    Module("0A:42:4C:00:00:09", "192.168.1.9"), "--module",
                                    Module("0A:42:4C:00:00:09", "192.168.1.30"), "--module",
                                    Module("0A:42:4C:00:00:40", "192.168.1.40"), "--module",
                                    Module("0A:42:4C:00:00:41", "192.168.1.40"), "--module",
                                    Module("02:4C:56:00:00:50", "192.168.1.50")});
    QVERIFY(sim.Up);
    auto w = Window();
    TMesajKaydedici mesajlar;
    w->Search(TFormNetworkMain::TArama::Ara);
    QCOMPARE(Column(w->Board_List, 0), QStringList({"192.168.1.9", "192.168.1.10", "192.168.1.30", "192.168.1.40",
                                                     "192.168.1.40", "192.168.1.50"}));
    QStringList colours;
    for (int r = 0; r < 6; ++r) colours << Colour(w->Board_List, r);
    QCOMPARE(colours, QStringList({"red", "default", "red", "blue", "blue", "fuchsia"}));
    QCOMPARE(w->Label_Status->text(), QString("Toplam 6 Cihaz"));
    QVERIFY(w->Panel_Not_Found->isHidden());
    // A search that finds modules raises no message at all.
    QVERIFY(mesajlar.Mesajlar.isEmpty());
    // The first row is selected and shown.
    QCOMPARE(w->Shown_IP(), QString("192.168.1.9"));
    // Row 4 is the second of the twin .40 rows. Choosing it checks that the pages get that exact
    // record, not the first row with the same address.
    Select(*w, 4);
    QCOMPARE(w->Pages->Device(), w->Selected_Device());
    QCOMPARE(w->Shown_IP(), QString("192.168.1.40"));
    // The pages' record carries the MAC that column 1 shows, in the same dash-separated text.
    QCOMPARE(QString::fromStdString(netconfig::MAC_Text(w->Pages->Device()->Device_MAC)),
             w->Board_List->topLevelItem(4)->text(1));
  }

  void AllNetworksStepsTheProgressPerAdapter() {
    qputenv("BELORA_DEMO_ADAPTER", "127.0.0.1,127.0.0.2,127.0.0.3");
    auto w = Window();
    QList<int> steps;
    // Records every value the bar takes during the search, including the resets to 0.
    connect(w->Progress_Bar, &QProgressBar::valueChanged, [&](int v) { steps << v; });
    w->Search(TFormNetworkMain::TArama::Ara);
    // Restored at once after the search, so a failing comparison below cannot leave three adapters
    // for later tests.
    qputenv("BELORA_DEMO_ADAPTER", "127.0.0.1");
    steps.removeAll(0);
    // One step per adapter: 100·1/3 ≈ 33, 100·2/3 ≈ 67 and 100·3/3 = 100. The zeros from resets
    // are removed first so that only the steps remain.
    QCOMPARE(steps.mid(0, 3), QList<int>({33, 67, 100}));
    // Nobody answered: the flashing panel, which ends white with gray text.
    QCOMPARE(w->Label_Status->text(), QString("Toplam 0 Cihaz"));
    QVERIFY(!w->Panel_Not_Found->isHidden());
    // Waits until the flashing has ended on its gray text. The 300 ms wait after it shows that the
    // panel stays that way rather than passing through gray mid-flash.
    QTRY_VERIFY(w->Panel_Not_Found->styleSheet().contains("gray"));
    QTest::qWait(300);
    QVERIFY(w->Panel_Not_Found->styleSheet().contains("gray"));
  }

  void APortThatCannotBeBoundIsNamedInsteadOfNotFound() {
    // Plain sockets, without the address reuse the program's sockets allow each other.
    const int blocker67 = ::socket(AF_INET, SOCK_DGRAM, 0), blocker5000 = ::socket(AF_INET, SOCK_DGRAM, 0);
    // Binds to the port on every local address, with no socket options set.
    auto bind_any = [](int fd, uint16_t port) {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(port);
      return ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    };
    // Port 67 and the simulator's port 5000 are held before the window's search, so the search
    // cannot bind them.
    const bool bound = bind_any(blocker67, 67) && bind_any(blocker5000, 5000);
    // The window is created only after the ports are held.
    auto w = Window();
    TMesajKaydedici mesajlar;
    w->Search(TFormNetworkMain::TArama::Ara);
    ::close(blocker67);
    ::close(blocker5000);
    // Checked only after both sockets are closed, so a failed check cannot leave the ports taken
    // for the tests that follow.
    QVERIFY(bound);
    QVERIFY(w->Panel_Not_Found->isHidden());
    // Exactly one message is expected, and it names port 67. The not-found panel is not used for
    // this case.
    QCOMPARE(mesajlar.Mesajlar.size(), 1);
    QVERIFY2(mesajlar.Mesajlar[0].Metin.contains("67"), qPrintable(mesajlar.Mesajlar[0].Metin));
  }

  void CancellingTheAddressBoxChangesNothing() {
    test::TempDir dir;
    TModsim sim(dir.File("state"), {"--module", Module("0A:42:4C:00:00:01", "192.168.1.20")});
    QVERIFY(sim.Up);
    auto w = Searched(1);
    QVERIFY(w);
    // Answers as a cancelled box would, by returning false. The comparisons on title, label and
    // prefilled text are part of the expression, but the trailing false decides the result.
    w->Girdi_Kutusu = [](const QString& Baslik, const QString& Etiket, QString& Metin) {
      return Baslik == "IP ile Ara" && Etiket == "IP Adresi" && Metin == "192.168.1." && false;
    };
    // After the cancel, the earlier search's single row, the status text and the enabled list must
    // all be unchanged.
    w->Search(TFormNetworkMain::TArama::IP_Ile);
    QCOMPARE(w->Board_List->topLevelItemCount(), 1);
    QCOMPARE(w->Label_Status->text(), QString("Toplam 1 Cihaz"));
    QVERIFY(w->Board_List->isEnabled());
  }

  void AnEditWrittenReachesTheModule() {
    test::TempDir dir;
    TModsim sim(dir.File("state"), {"--module", Module("0A:42:4C:00:00:01", "192.168.1.20")});
    QVERIFY(sim.Up);
    auto w = Searched(1);
    QVERIFY(w);
    // The port box on the settings pages, found by its object name.
    auto* port = w->Pages->findChild<QLineEdit*>("Dinleme_Portu");
    QVERIFY(port);
    port->setText("6123");
    // Typing into the box already updates the selected record, before anything is written to the
    // module.
    QCOMPARE(w->Selected_Device()->Listen_Port, 6123);
    TMesajKaydedici mesajlar;
    w->Cihaza_Yaz();
    QVERIFY2(mesajlar.Mesajlar.isEmpty(), qPrintable(mesajlar.Metinler().join("|")));
    // The simulator's state file shows that the new port actually reached the module.
    QVERIFY2(sim.State().find("listen_port = 6123") != std::string::npos, sim.State().c_str());
    QVERIFY(w->Board_List->isEnabled());
    // The success status names the module's name, its MAC in dashed form and its IP, all taken
    // from the record.
    QCOMPARE(w->Label_Status->text(), QString("Ayarlar cihaza yazıldı: M20, MAC 0A-42-4C-00-00-01, IP 192.168.1.20"));
  }

  // The module starts with protocol=2 and mode=1. The record reads these as an HTTP client.
  void AnUneditedWriteMakesTheModuleATcpServer() {
    test::TempDir dir;
    TModsim sim(dir.File("state"),
                {"--module", Module("0A:42:4C:00:00:01", "192.168.1.20", ",protocol=2,mode=1")});
    QVERIFY(sim.Up);
    auto w = Searched(1);
    QVERIFY(w);
    // Shown as a TCP server, the record still holds what the module said.
    QCOMPARE(int(w->Selected_Device()->Calisma_Protokolu), int(netconfig::cpHTTP));
    QCOMPARE(int(w->Selected_Device()->Calisma_Modu), int(netconfig::cmClient));
    TMesajKaydedici mesajlar;
    w->Cihaza_Yaz();
    QVERIFY2(mesajlar.Mesajlar.isEmpty(), qPrintable(mesajlar.Metinler().join("|")));
    const std::string state = sim.State();
    // Writing without any edit still stores the pages' forced settings: protocol 1 and mode 0, a
    // TCP server. The "\n" around mode keeps it from matching the end of another key.
    QVERIFY2(state.find("protocol = 1\n") != std::string::npos, state.c_str());
    QVERIFY2(state.find("\nmode = 0\n") != std::string::npos, state.c_str());
  }

  void AnUnacknowledgedWriteFails() {
    test::TempDir dir;
    // --never-ack makes the simulator hold back its acknowledgement, so the write has to fail.
    TModsim sim(dir.File("state"), {"--never-ack", "--module", Module("0A:42:4C:00:00:01", "192.168.1.20")});
    QVERIFY(sim.Up);
    auto w = Searched(1);
    QVERIFY(w);
    TMesajKaydedici mesajlar;
    w->Cihaza_Yaz();
    // A single error message. After it, the status falls back to the device count and the list is
    // usable again.
    QCOMPARE(mesajlar.Metinler(), QStringList({"İşlem başarısız!"}));
    QCOMPARE(mesajlar.Mesajlar[0].Tur, TMesajTuru::Hata);
    QCOMPARE(w->Label_Status->text(), QString("Toplam 1 Cihaz"));
    QVERIFY(w->Board_List->isEnabled());
  }

  // Two modules with different listen ports, so that it shows which record's settings were pasted.
  void CopyAndBothPastes() {
    test::TempDir dir;
    TModsim sim(dir.File("state"), {"--module", Module("0A:42:4C:00:00:01", "192.168.1.20", ",listen_port=7001"),
                                    "--module", Module("0A:42:4C:00:00:02", "192.168.1.21", ",listen_port=7002")});
    QVERIFY(sim.Up);
    auto w = Searched(2);
    QVERIFY(w);
    // There is nothing to paste until something has been copied.
    QVERIFY(w->Act_Yapistir->isVisible() == false);
    Select(*w, 0);
    w->Kopyala();
    QVERIFY(w->Act_Yapistir->isVisible() && w->Act_Yapistir_MAC->isVisible());
    Select(*w, 1);
    // A paste without the MAC takes the copied settings and address but keeps the record's own
    // MAC. Row 1 then shows .20 beside MAC …:02, and it turns blue as the twin of row 0's address.
    w->Yapistir(false);
    TDeviceInfo* b = w->Selected_Device();
    QCOMPARE(b->Listen_Port, 7001);
    QCOMPARE(w->Board_List->topLevelItem(1)->text(0), QString("192.168.1.20"));
    QCOMPARE(w->Board_List->topLevelItem(1)->text(1), QString("0A-42-4C-00-00-02"));
    QCOMPARE(Colour(w->Board_List, 1), QString("blue"));
    // A paste with the MAC also copies the MAC. Both rows now share a MAC, so both turn red.
    w->Yapistir(true);
    QCOMPARE(w->Board_List->topLevelItem(1)->text(1), QString("0A-42-4C-00-00-01"));
    QCOMPARE(Colour(w->Board_List, 0), QString("red"));
    QCOMPARE(Colour(w->Board_List, 1), QString("red"));
    // Nothing reached the modules.
    QVERIFY(sim.State().find("listen_port = 7002") != std::string::npos);
  }

  // The 02:4C:56 MAC is the factory MAC, which the list shows in fuchsia.
  void ConfigureGivesTheDefaultProfileAndANewMac() {
    test::TempDir dir;
    TModsim sim(dir.File("state"), {"--module", Module("02:4C:56:00:00:07", "10.0.0.7")});
    QVERIFY(sim.Up);
    auto w = Searched(1);
    QVERIFY(w);
    QCOMPARE(Colour(w->Board_List, 0), QString("fuchsia"));
    TMesajKaydedici mesajlar;
    // Configuring writes the default profile and a newly made MAC to the module. The record's MAC
    // and its MAC id must then be equal.
    w->Cihazi_Yapilandir();
    QVERIFY2(mesajlar.Mesajlar.isEmpty(), qPrintable(mesajlar.Metinler().join("|")));
    const TDeviceInfo* d = w->Selected_Device();
    QCOMPARE(d->Device_MAC[0], 0x0A);
    QCOMPARE(d->Device_MAC_Id, d->Device_MAC);
    QCOMPARE(w->Board_List->topLevelItem(0)->text(0), QString("192.168.1.14"));
    QString mac = w->Board_List->topLevelItem(0)->text(1);
    QCOMPARE(Colour(w->Board_List, 0), QString("default"));
    const std::string state = sim.State();
    QVERIFY2(state.find("ip = 192.168.1.14") != std::string::npos, state.c_str());
    // The list shows the MAC with dashes and the state file writes it with colons, so the text is
    // converted before the search. replace changes mac itself.
    QVERIFY2(state.find("mac = " + mac.replace('-', ':').toStdString()) != std::string::npos, state.c_str());
  }

  // The demo's path: the module found through the loopback adapter, its firmware page
  // sends the update to the module's LAN address, which stays on loopback.
  void TheFirmwarePageUpdatesTheSelectedModule() {
    // --boot-save makes the simulator store the firmware image it receives in this file, which is
    // checked further down.
    test::TempDir dir;
    TModsim sim(dir.File("state"), {"--boot-save", dir.File("image"), "--module",
                                    Module("0A:42:4C:00:00:01", "192.168.1.201")});
    QVERIFY(sim.Up);
    auto w = Window();
    // Showing the window starts its own search. The wait allows up to 15 s for the single row and
    // for the list to be enabled again.
    w->show();
    QTRY_VERIFY_WITH_TIMEOUT(w->Board_List->topLevelItemCount() == 1 && w->Board_List->isEnabled(), 15000);
    // The firmware page aims at the module's own LAN address, while its socket is bound to the
    // loopback adapter the module was found through.
    QCOMPARE(w->Firmware->Edit_IP->text(), QString("192.168.1.201"));
    QCOMPARE(w->Firmware->Bound_IP(), QString("127.0.0.1"));
    // The firmware form's content is placed inside the settings pages' firmware page.
    QVERIFY(w->Pages->Firmware_Page()->isAncestorOf(w->Firmware->Content()));
    w->Firmware->Edit_Bin_File->setText(BELORA_SOURCE_DIR "/examples/demo-firmware.bin");
    QTest::mouseClick(w->Firmware->Btn_Start, Qt::LeftButton);
    // The update gets up to 30 s and fails with the page's message text shown.
    QTRY_VERIFY2_WITH_TIMEOUT(w->Firmware->Label_Mesaj->text().contains("Yükleme işlemi başarıyla tamamlandı."),
                              qPrintable(w->Firmware->Label_Mesaj->text()), 30000);
    // The saved image must exceed 6000 bytes, so more than a fragment of the file reached the
    // module.
    QVERIFY(QFileInfo(QString::fromStdString(dir.File("image"))).size() > 6000);
    // Choosing the same module again keeps its result.
    w->Show_Selected();
    QVERIFY(w->Firmware->Label_Mesaj->text().contains("Yükleme işlemi başarıyla tamamlandı."));
    w->hide();
  }

  // The packed records of access devices are scrambled with the device password: only
  // the right one, typed through "Şifre Girişi", shows the module.
  void TheDevicePasswordDecidesWhetherThePackedModuleIsSeen() {
    // The second module is a packed record with password gizli1. Without that password the window
    // cannot read it.
    test::TempDir dir;
    TModsim sim(dir.File("state"), {"--module", Module("0A:42:4C:00:00:01", "192.168.1.20"), "--module",
                                    "generation=packed,password=gizli1,mac=0A:42:4C:00:00:03,ip=192.168.1.9"});
    QVERIFY(sim.Up);
    auto w = Searched(1);
    QVERIFY(w);
    // The wrong password first: after that search only one row is expected to remain. The right
    // one comes second, and the module then appears.
    for (const char* typed : {"yanlis", "gizli1"}) {
      // Uses the comma operator to store the typed text and then return true. The lambda captures
      // typed by reference, so it is used only within this loop pass.
      w->Sifre_Sor = [&](QString& Sifre) { return Sifre = typed, true; };
      w->Sifre_Girisi();
      w->Search(TFormNetworkMain::TArama::Ara);
    }
    // The packed module at .9 sorts ahead of .20.
    QCOMPARE(Column(w->Board_List, 0), QStringList({"192.168.1.9", "192.168.1.20"}));
    // Cancelled, the password stays.
    w->Sifre_Sor = [](QString& Sifre) { return Sifre = "baska", false; };
    w->Sifre_Girisi();
    w->Search(TFormNetworkMain::TArama::Ara);
    QCOMPARE(w->Board_List->topLevelItemCount(), 2);
  }

  // A module found by address joins those listed and is written at that address.
  void ASearchByAddressAddsTheModuleItFinds() {
    // Each simulator object below gets its own state file.
    test::TempDir dir;
    auto w = Window();
    {
      // Kept in a block so that the first simulator object is destroyed before the second one is
      // created on the same ports.
      TModsim sim(dir.File("a"), {"--module", Module("0A:42:4C:00:00:01", "192.168.1.20")});
      QVERIFY(sim.Up);
      w->Search(TFormNetworkMain::TArama::Ara);
    }
    QCOMPARE(w->Board_List->topLevelItemCount(), 1);
    // A module found by broadcast is not marked as added by address.
    QVERIFY(!w->Selected_Device()->Added_With_IP);
    TModsim sim(dir.File("b"), {"--module", Module("0A:42:4C:00:00:02", "192.168.1.21")});
    QVERIFY(sim.Up);
    // The address box is answered with the loopback address the second simulator listens on.
    w->Girdi_Kutusu = [](const QString&, const QString&, QString& Metin) { return Metin = "127.0.0.1", true; };
    w->Search(TFormNetworkMain::TArama::IP_Ile);
    // The module found by address joins the row that was already listed; it does not replace it.
    QCOMPARE(Column(w->Board_List, 0), QStringList({"192.168.1.20", "192.168.1.21"}));
    const TDeviceInfo* found = w->Device_List().Liste(1);
    QVERIFY(found->Added_With_IP);
    // Writes to a module found by address go to the address it reports in its record.
    QCOMPARE(netconfig::Address_Of(*found).Target_IP, netconfig::IP_Text(found->Device_IP_Id));
  }

  // Runs the test below twice: once as if a tool were installed and once as if none were.
  void TheDesktopToolsOrWhichPortsToAllow_data() {
    QTest::addColumn<bool>("installed");
    QTest::newRow("a tool is installed") << true;
    QTest::newRow("none is") << false;
  }
  void TheDesktopToolsOrWhichPortsToAllow() {
    QFETCH(bool, installed);
    auto w = Window();
    QStringList tried;
    // Nothing is launched: the stub records each program name tried and reports it as started only
    // when a tool counts as installed.
    w->Program_Baslat = [&](const QString& Program, const QStringList&) {
      tried << Program;
      return installed;
    };
    TMesajKaydedici mesajlar;
    w->Ag_Ayarlari();
    w->Guvenlik_Duvari();
    if (installed) {
      // When the first choice starts, no fallback is tried and nothing is said.
      QCOMPARE(tried, QStringList({"nm-connection-editor", "gufw"}));
      QVERIFY(mesajlar.Mesajlar.isEmpty());
    } else {
      // When nothing starts, the fallbacks are tried too. One message follows per action, and the
      // first names the UDP ports to allow.
      QVERIFY(tried.contains("gnome-control-center") && tried.contains("firewall-config"));
      QCOMPARE(mesajlar.Mesajlar.size(), 2);
      QVERIFY2(mesajlar.Mesajlar[0].Metin.contains("UDP 67 ve 68"), qPrintable(mesajlar.Mesajlar[0].Metin));
    }
  }

  // Only the exact upper-case code turns service mode on. Lower case, a letter typed before the
  // code, and a different code all leave it off.
  void ServiceMode_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("on");
    QTest::newRow("the code") << "7B4E" << true;
    QTest::newRow("lower case") << "7b4e" << false;
    QTest::newRow("after another letter") << "X7B4E" << false;
    QTest::newRow("another code") << "7B4F" << false;
  }
  void ServiceMode() {
    QFETCH(QString, typed);
    QFETCH(bool, on);
    auto w = Window();
    // The code is typed into the device list and confirmed with Return.
    test::Type(w->Board_List, typed);
    QTest::keyClick(w->Board_List, Qt::Key_Return);
    QCOMPARE(w->Service_Mode(), on);
    // isVisibleTo is used because the window is never shown. It tells whether the button would be
    // visible once the window is.
    QCOMPARE(w->Btn_Id_Degistir->isVisibleTo(w.get()), on);
    QCOMPARE(w->Act_Pop_Fabrika->isVisible(), on);
  }

  void TheConfigureItemAndTheAddressQuestionReadRight() {
    auto w = Window();
    // The popup item and the menu item share one caption.
    QCOMPARE(w->Act_Pop_Yapilandir->text(), QString("Cihazı Yapılandır"));
    QCOMPARE(w->Act_Pop_Yapilandir->text(), w->Act_Yapilandir->text());
    w->Girdi_Kutusu = [](const QString&, const QString&, QString& Metin) { return Metin = "127.0.0.9", true; };
    // Answered No: only the question, nothing sent.
    TMesajKaydedici mesajlar(false);
    w->IP_Degistir();
    QCOMPARE(mesajlar.Metinler(),
             QStringList({"Tüm cihazların IP adresleri değiştirilecek.\rBu işlemi yapmak istediğinizden emin misiniz?"}));
    // The message is a question. No input box is used and nothing is sent, because it is answered
    // No.
    QCOMPARE(mesajlar.Mesajlar[0].Tur, TMesajTuru::Soru);
  }

  // The module listens on port 5000. That port, with its address, becomes the new controller's
  // socket.
  void APickedModuleJoinsTheControllerList() {
    test::TempDir dir;
    TModsim sim(dir.File("state"), {"--module", Module("0A:42:4C:00:00:01", "192.168.1.30", ",listen_port=5000")});
    QVERIFY(sim.Up);
    // Points the program's settings at a temporary folder, so the saved controller list can be
    // read back from there.
    test::TSettingsDir settings;
    TFormMain main(nullptr);
    // The window searches by itself on showing; the operator double-clicks the row.
    main.Set_Dialog_Goster([](QDialog& d) {
      // The dialog shown by the main window is the module window.
      auto& w = static_cast<TFormNetworkMain&>(d);
      w.Conversation().Search_First_Ms = 400;
      w.show();
      // Waits up to 15 s for the window's own search to list the one module. Returns Rejected if
      // it does not.
      if (!QTest::qWaitFor([&] { return w.Board_List->topLevelItemCount() == 1 && w.Board_List->isEnabled(); }, 15000))
        return int(QDialog::Rejected);
      QTreeWidgetItem* row = w.Board_List->topLevelItem(0);
      // A double-click picks the row. The dialog's result then tells the main window whether a
      // module was picked.
      emit w.Board_List->itemDoubleClicked(row, 0);
      return w.result();
    });
    main.Cihaz_Ayarlari();
    // The picked module is added once. Its IP becomes both the socket source and the controller's
    // name.
    QCOMPARE(main.Cihaz_Defteri().Liste().Count(), 1);
    QCOMPARE(main.Cihaz_Defteri().Liste().Get_Item(0)->Socket.Source, std::string("192.168.1.30"));
    QCOMPARE(main.Cihaz_Defteri().Liste().Get_Item(0)->Socket.Port, 5000);
    QCOMPARE(main.Cihaz_Defteri().Liste().Get_Item(0)->Device_Name, std::string("192.168.1.30"));
    TCihaz_Listesi saved;
    // The list is also saved to Cihazlar.ini in the settings folder, and read back from there.
    QVERIFY(Cihazlari_Dosyadan_Yukle(settings.File("Cihazlar.ini"), saved));
    QCOMPARE(saved.Count(), 1);
    QCOMPARE(saved.Get_Item(0)->Socket.Source, std::string("192.168.1.30"));
    QCOMPARE(saved.Get_Item(0)->Socket.Port, 5000);
    // Picked again: the row is selected, nothing is added.
    main.Cihaz_Ayarlari();
    QCOMPARE(main.Cihaz_Defteri().Liste().Count(), 1);
    // Picking a module that is already listed selects its existing row, row 0.
    QCOMPARE(main.Ui().MainMenu_Device_List->Selected(), 0);
    // Closed without a pick: the list stays as it was.
    main.Set_Dialog_Goster([](QDialog&) { return int(QDialog::Rejected); });
    main.Cihaz_Ayarlari();
    QCOMPARE(main.Cihaz_Defteri().Liste().Count(), 1);
  }
};

BELORA_QTEST(NetworkWindowTest)

}  // namespace
}  // namespace belora::app

#include "network_window_test.moc"
