// The firmware panel against belora-modsim's bootloader, in the test program's own network
// namespace: the panel broadcasts through loopback, its only adapter, on ports 5000/5001.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "app/common/messages.h"
#include "app/firmware/firmware_form.h"
#include "firmware/firmware_file.h"
#include "platform/files.h"
#include "tests/appnet/appnet_test.h"
#include "tests/child_process.h"

namespace belora::test {
namespace {

using app::TFormFirmware;

// A fixed byte pattern that changes every 256 bytes: for i = 256, (1792 ^ 1) keeps the low byte
// 0x01.
TBytes Program(size_t n) {
  TBytes p(n);
  for (size_t i = 0; i < n; ++i) p[i] = uint8_t(i * 7 ^ (i >> 8));
  return p;
}

// One image for the simulated module: processor 1768 (code 8), board 3.
QString Firmware_File(const TempDir& dir, const TBytes& program) {
  const std::string path = dir.File("m.binfirmware");
  // One image record, for processor code 8 and board 3. On a failed write the empty string leaves
  // the panel without a file.
  if (!firmware::Write_Firmware_File(path, {{8, 3, 0x4000, program}}, firmware::TFileLayout::flNew)) return {};
  return QString::fromStdString(path);
}

// The panel as the program makes it when its only adapter is loopback (the demo setting),
// pointed at the simulated module.
std::unique_ptr<TFormFirmware> Panel_On_Loopback() {
  // The panel reads BELORA_DEMO_ADAPTER while it is being constructed, so the variable is set only
  // around the construction and then restored.
  const bool had = qEnvironmentVariableIsSet("BELORA_DEMO_ADAPTER");
  const QByteArray before = qgetenv("BELORA_DEMO_ADAPTER");
  qputenv("BELORA_DEMO_ADAPTER", "127.0.0.1");
  auto panel = std::make_unique<TFormFirmware>();
  if (had) qputenv("BELORA_DEMO_ADAPTER", before);
  else qunsetenv("BELORA_DEMO_ADAPTER");
  panel->Set_Ports(5000, 5001);
  panel->Set_Module(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"));
  return panel;
}

// belora-modsim as module 127.0.0.1 on every address at the pair 5000/5001, so it hears
// the panel's broadcasts; its events come on standard output.
class TSimulatedModule {
 public:
  // --boot-save makes the simulator write the image it receives to Saved. Listening is true only
  // when its first output line starts with "listening on".
  TSimulatedModule(const TempDir& dir, std::vector<std::string> extra) : Saved(dir.File("saved.img")) {
    std::vector<std::string> args = {"--ports", "5000", "--boot-ip", "127.0.0.1", "--boot-pcb", "3", "--boot-save", Saved};
    args.insert(args.end(), extra.begin(), extra.end());
    FSim = std::make_unique<TChildProcess>(BELORA_MODSIM_PATH, args);
    Listening = FSim->First_Line().rfind("listening on", 0) == 0;
  }
  // Reads events until one holds Text; false when the simulator went quiet first. Before
  // gets the events ahead of it.
  bool Wait_For(const std::string& Text, std::string* Before = nullptr) {
    // At most 200 lines are read, and an empty line means the simulator has nothing more to say.
    for (int i = 0; i < 200; ++i) {
      const std::string line = FSim->First_Line();
      if (line.find(Text) != std::string::npos) return true;
      if (line.empty()) return false;
      if (Before) *Before += line + "\n";
    }
    return false;
  }
  std::string Saved;
  bool Listening = false;

 private:
  std::unique_ptr<TChildProcess> FSim;
};

QColor Text_Color(const QLabel* l) { return l->palette().color(QPalette::WindowText); }

// Compares the shown pixmap with the 32×32 rendering of the standard icon; an empty pixmap never
// matches.
bool Shows_Picture(const TFormFirmware& panel, QStyle::StandardPixmap picture) {
  const QPixmap shown = panel.Image_Mesaj->pixmap();
  const QPixmap wanted = panel.style()->standardIcon(picture, nullptr, panel.Image_Mesaj).pixmap(32, 32);
  return !shown.isNull() && shown.toImage() == wanted.toImage();
}

class FirmwarePanelTest : public QObject {
  Q_OBJECT

 private slots:
  void updateWritesTheFilesImageWithRisingProgress() {
    if (!Own_Network()) QSKIP("broadcasts only inside a network namespace of our own");
    TempDir dir;
    // The module runs its application: only the panel's start command sends it into its
    // bootloader.
    TSimulatedModule sim(dir, {"--quiet"});
    QVERIFY(sim.Listening);
    const TBytes program = Program(5000);
    auto panel = Panel_On_Loopback();
    panel->Edit_Bin_File->setText(Firmware_File(dir, program));
    panel->show();
    // Starting at full height shows that the panel shrinks while it works and grows back
    // afterwards.
    panel->resize(TFormFirmware::kWidth, TFormFirmware::kMaxHeight);
    QCOMPARE(panel->height(), TFormFirmware::kMaxHeight);

    QList<int> values;
    bool busy_while_running = true;
    int height_while_running = 0;
    // Each progress step records its value, whether the panel looked busy, and its height at that
    // moment.
    QObject::connect(panel->Gosterge, &QProgressBar::valueChanged, panel.get(), [&](int v) {
      values << v;
      busy_while_running &= panel->Panel_Process->isVisible() && !panel->Panel_Main->isEnabled();
      height_while_running = panel->height();
    });
    app::TMesajKaydedici boxes;
    // The click returns only after the update has ended, so its results can be checked at once.
    panel->Btn_Start->click();

    QCOMPARE(panel->Label_Mesaj->text(), QStringLiteral("Yükleme işlemi başarıyla tamamlandı."));
    QCOMPARE(Text_Color(panel->Label_Mesaj), QColor(Qt::blue));
    QVERIFY(Shows_Picture(*panel, QStyle::SP_DialogApplyButton));
    QVERIFY(boxes.Mesajlar.isEmpty());
    QVERIFY(panel->Label_Device_Info->isVisible());
    QCOMPARE(panel->Label_Device_Info->text(), QStringLiteral("Boot Version: 3.1.2"));

    QVERIFY2(!values.isEmpty() && values.last() == 100, qPrintable(QString::number(values.value(values.size() - 1))));
    QVERIFY(std::any_of(values.begin(), values.end(), [](int v) { return v > 0 && v < 100; }));
    // Sorted values mean the bar never went backwards.
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QVERIFY(busy_while_running);
    QCOMPARE(height_while_running, TFormFirmware::kMinHeight);
    QVERIFY(!panel->Panel_Process->isVisible());
    QVERIFY(panel->Panel_Main->isEnabled());
    QCOMPARE(panel->height(), TFormFirmware::kMaxHeight);

    TBytes image;
    QVERIFY(files::Read_All(sim.Saved, image));
    QVERIFY(image.size() >= program.size());
    // The saved image starts with the program itself, and every byte after it is 0xFF.
    QVERIFY(TBytes(image.begin(), image.begin() + ptrdiff_t(program.size())) == program);
    QVERIFY(std::all_of(image.begin() + ptrdiff_t(program.size()), image.end(), [](uint8_t b) { return b == 0xFF; }));
  }

  // The result and boot version belong to the module updated; choosing it again keeps
  // them, another module (by name, or by address when unnamed) does not see them.
  void anotherModuleDoesNotShowThePreviousResult() {
    if (!Own_Network()) QSKIP("broadcasts only inside a network namespace of our own");
    TempDir dir;
    TSimulatedModule sim(dir, {"--quiet"});
    QVERIFY(sim.Listening);
    const struct {
      QString Device, Module;
      bool Kept;
    } cases[] = {
        {"127.0.0.1", "", true},
        {"127.0.0.1", "0A-42-4C-00-00-01", false},
        {"10.0.0.5", "", false},
    };
    // The same unnamed address keeps the result; a module name, or another address, clears the
    // message, the icon and the boot version.
    for (const auto& c : cases) {
      auto panel = Panel_On_Loopback();
      panel->Edit_Bin_File->setText(Firmware_File(dir, Program(300)));
      panel->show();
      panel->Btn_Start->click();
      QCOMPARE(panel->Label_Mesaj->text(), QStringLiteral("Yükleme işlemi başarıyla tamamlandı."));
      QVERIFY(panel->Label_Device_Info->isVisible());
      panel->Set_Module(c.Device, QStringLiteral("127.0.0.1"), c.Module);
      QCOMPARE(panel->Label_Mesaj->text().isEmpty(), !c.Kept);
      QCOMPARE(panel->Image_Mesaj->pixmap().isNull(), !c.Kept);
      QCOMPARE(panel->Label_Device_Info->isVisible(), c.Kept);
      QCOMPARE(panel->Edit_IP->text(), c.Device);
    }
  }

  void cancelDuringTheTransferStopsTheUpdate() {
    if (!Own_Network()) QSKIP("broadcasts only inside a network namespace of our own");
    TempDir dir;
    // Slow replies keep the transfer going long after the first blocks.
    TSimulatedModule sim(dir, {"--quiet", "--bootloader", "--boot-delay", "20"});
    QVERIFY(sim.Listening);
    auto panel = Panel_On_Loopback();
    panel->Edit_Bin_File->setText(Firmware_File(dir, Program(64 * 1024)));
    panel->show();

    // The operator presses İptal once the bar moved; the run pumps the GUI meanwhile.
    bool pressed = false;
    QTimer operator_hand;
    operator_hand.setInterval(10);
    QObject::connect(&operator_hand, &QTimer::timeout, [&] {
      // Waits until the Stop button is shown and the bar has moved, then clicks it once.
      if (pressed || !panel->Btn_Stop->isVisible() || panel->Gosterge->value() <= 0) return;
      pressed = true;
      QTest::mouseClick(panel->Btn_Stop, Qt::LeftButton);
    });
    operator_hand.start();
    panel->Btn_Start->click();
    operator_hand.stop();

    QVERIFY(pressed);
    QCOMPARE(panel->Label_Mesaj->text(), QStringLiteral("Yükleme iptal edildi!"));
    QCOMPARE(Text_Color(panel->Label_Mesaj), QColor(Qt::red));
    QVERIFY(panel->Gosterge->value() < 100);
    QVERIFY(!panel->Panel_Process->isVisible());
    QVERIFY(panel->Panel_Main->isEnabled());
    // After a cancel, the simulator has saved no image.
    QVERIFY(!files::Exists(sim.Saved));
  }

  // Inside another window's page, as the module window shows it.
  void refusedFilesSendNothing() {
    if (!Own_Network()) QSKIP("broadcasts only inside a network namespace of our own");
    TempDir dir;
    TSimulatedModule sim(dir, {"--bootloader"});
    QVERIFY(sim.Listening);
    auto panel = Panel_On_Loopback();
    QWidget page;
    (new QVBoxLayout(&page))->addWidget(panel->Content());
    page.show();

    const std::string junk = dir.File("junk.bin");
    // 300 bytes of 0x5A are not a firmware file for this module.
    QVERIFY(files::Write_Atomic(junk, TBytes(300, 0x5A)));
    const QString select = QStringLiteral("Lütfen, geçerli bir dosya seçin!");
    const struct {
      QString File, Message;
    } cases[] = {
        {QString(), select},
        {QString::fromStdString(dir.File("missing.bin")), select},
        {QString::fromStdString(junk), QStringLiteral("Bu cihaz için uygun güncelleme bulunamadı!")},
    };
    for (const auto& c : cases) {
      // Clearing the message first keeps a message left from the previous case from passing the
      // check.
      panel->Label_Mesaj->clear();
      panel->Edit_Bin_File->setText(c.File);
      panel->Btn_Start->click();
      // The message, then what was wrong with the file, when the job says.
      QCOMPARE(panel->Label_Mesaj->text().section(QLatin1Char('\n'), 0, 0), c.Message);
      QCOMPARE(Text_Color(panel->Label_Mesaj), QColor(Qt::red));
      QVERIFY(Shows_Picture(*panel, QStyle::SP_MessageBoxWarning));
      QVERIFY(!panel->Panel_Process->isVisible());
      QVERIFY(panel->Panel_Main->isEnabled());
    }
    // Datagrams from one socket pair arrive in order: if the address reaches the module
    // first, nothing went out before it.
    panel->Edit_IP->setText(QStringLiteral("10.1.2.3"));
    panel->Btn_SetIP->click();
    std::string before;
    QVERIFY(sim.Wait_For("address set to 10.1.2.3", &before));
    // No start command may appear among the events before the address change.
    QVERIFY2(before.find("start command") == std::string::npos, before.c_str());
    QCOMPARE(panel->Label_Mesaj->text(), QString());
  }

  void factorySettingsReachTheModuleAndResetTheAddress() {
    if (!Own_Network()) QSKIP("broadcasts only inside a network namespace of our own");
    TempDir dir;
    TSimulatedModule sim(dir, {"--bootloader"});
    QVERIFY(sim.Listening);
    auto panel = Panel_On_Loopback();
    panel->show();
    panel->Btn_Fabrika->click();
    QVERIFY(sim.Wait_For("factory settings: address 192.168.1.4"));
    QCOMPARE(panel->Edit_IP->text(), QStringLiteral("192.168.1.4"));
  }

  void moduleWindowChoosesOnlyListedAdapters() {
    auto panel = Panel_On_Loopback();
    // The adapter list has the default entry plus loopback, its only adapter.
    QCOMPARE(panel->Combo_Network->count(), 2);
    const struct {
      QString Device, Bound;
      int Index;
      QString Used;
    } cases[] = {
        {"10.0.0.5", "127.0.0.1", 1, "127.0.0.1"},
        {"10.0.0.6", "10.9.9.9", 0, ""},
        {"10.0.0.7", "", 0, ""},
    };
    // A bound address that is in the list selects it; an unlisted or empty one selects the default
    // entry, where Bound_IP is empty.
    for (const auto& c : cases) {
      panel->Set_Module(c.Device, c.Bound);
      QCOMPARE(panel->Edit_IP->text(), c.Device);
      QCOMPARE(panel->Combo_Network->currentIndex(), c.Index);
      QCOMPARE(panel->Bound_IP(), c.Used);
    }
    QCOMPARE(panel->Combo_Network->count(), 2);
    panel->Combo_Network->setCurrentIndex(1);
    QCOMPARE(panel->Bound_IP(), QStringLiteral("127.0.0.1"));
    panel->Set_PCB(QStringLiteral("0012"));
    QCOMPARE(panel->Label_PCB_Code->text(), QStringLiteral("PCB: 0012"));
    QVERIFY(panel->Label_PCB_Code->isVisibleTo(panel.get()));
  }

  void englishCaptionsAndMessages() {
    auto panel = Panel_On_Loopback();
    const QList<QPair<QAbstractButton*, QString>> buttons = {{panel->Btn_Start, "Send To Device"},
                                                               {panel->Btn_Fabrika, "Manufacturer Settings"},
                                                               {panel->Btn_SetIP, "Set IP"},
                                                               {panel->Btn_Stop, "Cancel"}};
    const QList<QPair<QLabel*, QString>> labels = {{panel->Label_IP, "Device IP"}, {panel->Label_File, "File Name"}};
    panel->Set_Lang(true);
    for (const auto& [button, text] : buttons) QCOMPARE(button->text(), text);
    for (const auto& [label, text] : labels) QCOMPARE(label->text(), text);
    QCOMPARE(panel->Combo_Network->itemText(0), QStringLiteral("Default"));
    QCOMPARE(panel->Combo_MAM_Set->itemText(0), QStringLiteral("Default"));
    // Switching the language keeps the adapter already chosen.
    QCOMPARE(panel->Combo_Network->currentIndex(), 1);

    panel->Edit_Bin_File->clear();
    panel->Btn_Start->click();
    QCOMPARE(panel->Label_Mesaj->text(), QStringLiteral("Please select a valid file!"));
    panel->Dlg_ShowMessage(4001, QStringLiteral("Installation failed!"));
    // Dlg_ShowMessage appends the code on a second line, with its label in the current language.
    QCOMPARE(panel->Label_Mesaj->text(), QStringLiteral("Installation failed!\nError Code: 4001"));
    QVERIFY(Shows_Picture(*panel, QStyle::SP_MessageBoxCritical));

    panel->Set_Lang(false);
    QCOMPARE(panel->Btn_Start->text(), QStringLiteral("Cihaza Gönder"));
    QCOMPARE(panel->Combo_Network->itemText(0), QStringLiteral("Varsayılan"));
    QCOMPARE(panel->Bound_IP(), QStringLiteral("127.0.0.1"));
    panel->Dlg_ShowMessage(4001, QStringLiteral("Yükleme yapılamadı!"));
    QCOMPARE(panel->Label_Mesaj->text(), QStringLiteral("Yükleme yapılamadı!\nHata Kodu: 4001"));
  }

  void escapeClosesOnlyAWindowOfItsOwn() {
    auto panel = Panel_On_Loopback();
    panel->show();
    // Shown on its own, the panel closes on Escape.
    QTest::keyClick(panel->Edit_IP, Qt::Key_Escape);
    QVERIFY(!panel->isVisible());

    QWidget page;
    (new QVBoxLayout(&page))->addWidget(panel->Content());
    page.show();
    panel->show();
    // Inside another window's page, Escape neither closes the page nor hides the panel.
    QTest::keyClick(panel->Edit_IP, Qt::Key_Escape);
    QVERIFY(page.isVisible());
    QVERIFY(panel->isVisible());
  }
};

}  // namespace
}  // namespace belora::test

using belora::test::FirmwarePanelTest;
BELORA_QTEST(FirmwarePanelTest)
#include "firmware_panel_test.moc"
