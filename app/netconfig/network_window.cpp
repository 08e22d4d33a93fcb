/*
 * Runs the device settings dialog: it searches the network for modules over the chosen adapter,
 * lists them in Board_List, shows the selected module on the settings pages, and sends write,
 * factory, configure, reset, clock and IP commands through FConv. Each row keeps its module's
 * device-list index under kRol_Indeks, and Selected_Device turns the selection back into a record,
 * choosing a row when none is selected. Long commands disable the controls and show a busy state
 * and a wait cursor until they return. The adapter and port pair of the last search pass stay in
 * FBoundIP and FPorts for the commands that follow. A service mode, unlocked by keys typed into
 * the list and then Enter, reveals extra commands.
 */
#include "app/netconfig/network_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/common/messages.h"
#include "app/firmware/firmware_form.h"
#include "app/netconfig/settings_pages.h"
#include "netconfig/settings_schema.h"
#include "support/izaman.h"
#include "support/network_adaptors.h"

namespace belora::app {

using netconfig::TDeviceInfo;
using netconfig::TDeviceList;

namespace {

// The role under which column 1 of each row stores its device-list index.
constexpr int kRol_Indeks = Qt::UserRole;

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// While it lives: hourglass cursor.
struct TKumSaati {
  // Scoped: the cursor is restored on every return path of the command that created it.
  TKumSaati() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TKumSaati() { QApplication::restoreOverrideCursor(); }
};

// The adapter chosen in the bar, or "" for every adapter: the messages to all modules
// go where the user looks, not only through the adapter of the last pass.
std::string Yayin_Adaptoru(const QComboBox* Combo) { return Combo->currentIndex() > 0 ? S(Combo->currentText()) : ""; }

// A message to every module that did not go out everywhere says where it failed.
void Yayin_Durumu(QLabel* Status, const netconfig::TUdpStatus& s, const char* What) {
  // On success the label is left as it was; an empty What shows only the status text.
  if (!s.Ok()) Status->setText(QString(What) + Q(s.Text()));
}

}  // namespace

// FDI is the clipboard record that Kopyala fills and Yapistir copies from.
TFormNetworkMain::TFormNetworkMain(QWidget* parent) : QDialog(parent), FDI(TDeviceList::Add_Device()) {
  setWindowTitle("Cihaz Ayarları");
  setFixedSize(kGenislik, kYukseklik);
  Arayuzu_Kur();
  Reset_Device_List();
  Load_Adapters();
  // Called for each device found; during Ozel_Ara (FYapilandir_Etkin true) only the count is
  // updated and the rows are not rebuilt.
  FConv.On_Device = [this](TDeviceInfo&) {
    if (!FYapilandir_Etkin) Refresh_Device_List();
    Status_Text();
  };
  // Kept as a replaceable function; by default it starts the program detached and returns whether
  // it started.
  Program_Baslat = [](const QString& Program, const QStringList& Args) {
    return QProcess::startDetached(Program, Args);
  };
}

TFormNetworkMain::~TFormNetworkMain() = default;

void TFormNetworkMain::Load_Adapters() {
  TUlbNetworkAdaptors adaptors;
  adaptors.LoadAdaptors(false);
  TUlbNetworkAdaptors::TStringList items;
  adaptors.ToList(items, "Tüm Ağlar");
  Combo_Network->clear();
  for (const auto& [text, _] : items) Combo_Network->addItem(Q(text));
  Combo_Network->setCurrentIndex(0);
}

// ---- life cycle ----

void TFormNetworkMain::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The firmware content is moved into the pages' firmware page only on the first show; later
  // shows reuse it.
  if (!FGosterildi) {
    FGosterildi = true;
    QWidget* icerik = Firmware->Content();
    auto* yer = Pages->Firmware_Page();
    if (!yer->layout()) new QVBoxLayout(yer);
    yer->layout()->addWidget(icerik);
  }
  Firmware->Set_Ports(FPorts.Local, FPorts.Remote);
  Btn_Ara_Adaptor->setFocus();
  // The search starts from the event loop after 100 ms, and only if the dialog is still visible by
  // then.
  QTimer::singleShot(100, this, [this] {
    if (isVisible()) Search(TArama::Ara);
  });
}

void TFormNetworkMain::done(int r) {
  // The one-second wait blocks after every close, whatever the result code.
  QDialog::done(r);
  // Late answers of the search just ended are let through before the next showing.
  iZaman::Wait(1000);
}

void TFormNetworkMain::keyReleaseEvent(QKeyEvent* e) {
  // Service mode only: F1 runs a fresh search and F2 an adding search.
  if (Service_Mode() && e->key() == Qt::Key_F1) Search(TArama::Ara);
  else if (Service_Mode() && e->key() == Qt::Key_F2) Search(TArama::Ekle);
  else QDialog::keyReleaseEvent(e);
}

bool TFormNetworkMain::eventFilter(QObject* o, QEvent* e) {
  // A double-click on the not-found panel closes the dialog as accepted.
  if (o == Panel_Not_Found && e->type() == QEvent::MouseButtonDblClick) {
    done(QDialog::Accepted);
    return true;
  }
  if (o == Board_List && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->modifiers() & Qt::ControlModifier) {
      // The comma operator runs the command and then reports the key as handled.
      if (k->key() == Qt::Key_C) return Kopyala(), true;
      if (k->key() == Qt::Key_V) return Yapistir(false), true;
    }
    bool yutuldu = false;
    // In service mode, typed characters and Enter may be swallowed before the list sees them.
    Service_Key(k, yutuldu);
    if (yutuldu) return true;
  }
  // Every key release in the list reshows the selection, so moving with the arrow keys updates the
  // pages.
  if (o == Board_List && e->type() == QEvent::KeyRelease) Show_Selected();
  return QDialog::eventFilter(o, e);
}

void TFormNetworkMain::Service_Key(QKeyEvent* e, bool& Yutuldu) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    Yutuldu = true;
    // Enter always swallows the key; only when FServis.Enter accepts does it reveal the id button,
    // the service page mode and three popup actions. Nothing in this code hides them again.
    if (FServis.Enter()) {
      Btn_Id_Degistir->show();
      Pages->Set_Service_Mode(true);
      for (QAction* a : {Act_Pop_Fabrika, Act_Pop_Yapilandir, Act_Pop_Saat_Esitle}) a->setVisible(true);
    }
    return;
  }
  const QString t = e->text();
  // Only single characters without Ctrl or Alt are fed to FServis; Shift is allowed.
  if (t.size() != 1 || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return;
  Yutuldu = FServis.Type(t[0].unicode());
}

// ---- list ----

QTreeWidgetItem* TFormNetworkMain::Selected_Row() const {
  const QList<QTreeWidgetItem*> s = Board_List->selectedItems();
  return s.isEmpty() ? nullptr : s.front();
}

TDeviceInfo* TFormNetworkMain::Selected_Device() {
  const int n = Board_List->topLevelItemCount();
  if (n == 0) {
    FSonSecilen = -1;
    return nullptr;
  }
  QTreeWidgetItem* row = Selected_Row();
  if (!row) {
    // With nothing selected, it falls back to the remembered index if that is still in range,
    // otherwise to row 0, and selects that row; so while the list has rows, a record is always
    // returned.
    row = Board_List->topLevelItem(FSonSecilen >= 0 && FSonSecilen < n ? FSonSecilen : 0);
    Board_List->setCurrentItem(row);
    row->setSelected(true);
  }
  FSonSecilen = Board_List->indexOfTopLevelItem(row);
  // The stored index is used, not the row position, because Display_Order can list modules in a
  // different order from the device list.
  return Device_List().Liste(row->data(1, kRol_Indeks).toInt());
}

void TFormNetworkMain::Show_Selected() {
  TDeviceInfo* d = Selected_Device();
  Pages->Show_Device(d);
  // A null record still reaches Show_Device, which clears the pages.
  if (!d) return;
  Label_Network->setText("Network  (" + Q(d->Bound_IP) + ")");
  Firmware->Set_Module(Q(netconfig::IP_Text(d->Device_IP)), Q(d->Bound_IP), Q(netconfig::MAC_Text(d->Device_MAC)));
  Firmware->Set_PCB(Q(d->Device_PCB_Model));
}

void TFormNetworkMain::Refresh_Device_List() {
  Board_List->clear();
  TDeviceList& list = Device_List();
  // Display_Order yields device-list indexes; each row stores its own index for later lookups.
  for (int i : list.Display_Order()) {
    const TDeviceInfo* d = list.Liste(i);
    auto* row = new QTreeWidgetItem(Board_List);
    row->setText(0, Q(netconfig::IP_Text(d->Device_IP)));
    row->setText(1, Q(netconfig::MAC_Text(d->Device_MAC)));
    row->setData(1, kRol_Indeks, i);
    row->setText(2, Q(TDeviceList::Version_Text(*d)));
    row->setText(3, Q(TDeviceList::Model_Text(*d)));
    row->setText(4, Q(d->Cihaz_Adi));
    row->setIcon(0, Baglanti_Resmi(d->Firmware_Info.Connection));
  }
  // With no rows, nothing is colored or selected and the pages keep what they showed.
  if (Board_List->topLevelItemCount() == 0) return;
  // The duplicate flags are recomputed before Color_Rows reads them.
  list.Mukerrer_MAC_Ayarla();
  Color_Rows();
  Board_List->setCurrentItem(Board_List->topLevelItem(0));
  Show_Selected();
}

void TFormNetworkMain::Show_Row_Address(const TDeviceInfo& D) {
  if (QTreeWidgetItem* row = Selected_Row()) {
    row->setText(0, Q(netconfig::IP_Text(D.Device_IP)));
    row->setText(1, Q(netconfig::MAC_Text(D.Device_MAC)));
  }
}

void TFormNetworkMain::Color_Rows() {
  for (int r = 0; r < Board_List->topLevelItemCount(); ++r) {
    QTreeWidgetItem* row = Board_List->topLevelItem(r);
    const TDeviceInfo* d = Device_List().Liste(row->data(1, kRol_Indeks).toInt());
    if (!d) continue;
    // Priority order: duplicate MAC shows red, then duplicate IP blue, then an uninitialised MAC
    // magenta; a module with both a duplicate MAC and a duplicate IP shows red.
    const QBrush renk = d->Mukerrer_MAC   ? QBrush(Qt::red)
                        : d->Mukerrer_IP  ? QBrush(Qt::blue)
                        : d->No_Init_MAC  ? QBrush(QColor(255, 0, 255))
                                          : Board_List->palette().text();
    for (int c = 0; c < Board_List->columnCount(); ++c) row->setForeground(c, renk);
  }
}

void TFormNetworkMain::Reset_Device_List() {
  // After an adding search the records are kept, but the rows are still cleared.
  if (!FEnableAdd) Device_List().Clear();
  Board_List->clear();
  Pages->Show_Device(nullptr);
  FSonSecilen = -1;
}

void TFormNetworkMain::Status_Text() {
  const std::string sinir = Device_List().Not_Listed_Text();
  // For example "Toplam 3 Cihaz", followed by the device list's not-listed note when there is one.
  Label_Status->setText("Toplam " + QString::number(Device_List().Count()) + " Cihaz" +
                        (sinir.empty() ? QString() : "   " + Q(sinir)));
}

void TFormNetworkMain::Set_Ports(netconfig::TPortPair Ports) {
  FPorts = Ports;
  // findData gives -1 for a port that is not in the combo, which leaves the combo with no
  // selection.
  Combo_Broadcast_Port->setCurrentIndex(Combo_Broadcast_Port->findData(Ports.Local));
  Firmware->Set_Ports(Ports.Local, Ports.Remote);
}

// ---- search commands ----

void TFormNetworkMain::Search(TArama Komut) {
  // With "Tüm Ağlar" (index 0) or no choice, the adapter list is reloaded first, so adapters added
  // since the last load are searched.
  if (Combo_Network->currentIndex() <= 0) Load_Adapters();
  // Set from the command here, then replaced by the options' Add_Enabled.
  FEnableAdd = Komut == TArama::Ekle;
  FIPNo.clear();
  QString ip = "192.168.1.";
  // Offered prefilled with "192.168.1."; cancelling aborts the search before anything changes.
  if (Komut == TArama::IP_Ile && !Girdi("IP ile Ara", "IP Adresi", ip)) return;
  if (Komut == TArama::IP_Ile) FIPNo = S(ip);
  const auto command = Komut == TArama::Ara    ? netconfig::TSearchCommand::scNew
                       : Komut == TArama::Ekle ? netconfig::TSearchCommand::scAdd
                                               : netconfig::TSearchCommand::scByAddress;
  netconfig::TSearchOptions o = netconfig::Search_Options(
      command, Combo_Network->currentIndex() > 0 ? S(Combo_Network->currentText()) : "", FIPNo, FPorts);
  FEnableAdd = o.Add_Enabled;
  // Percentage after pass i of n: with n = 4, pass 0 shows 25 and pass 3 shows 100.
  o.On_Adapter = [this](size_t i, size_t n) { Progress_Bar->setValue(int(std::lround((i + 1) * 100.0 / n))); };
  // Only a fresh search empties the list; adding and address searches keep the existing records.
  if (Komut == TArama::Ara) Reset_Device_List();
  Pages->Hide_LCD_Swap();
  Label_Status->clear();
  Show_Not_Found(false);
  Enable_Controls(false);
  Progress_Bar->setRange(0, 100);
  Progress_Bar->setValue(0);
  Progress_Bar->show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Show_Busy(true);
  // Set false so On_Device rebuilds the rows while the search runs.
  FYapilandir_Etkin = false;
  std::vector<netconfig::TPassReport> passes;
  // A pass that could not even send is told, unlike a pass nobody answered.
  const netconfig::TUdpStatus hata = FConv.Search(o, &passes);
  // The last pass's adapter and pair stay in force for the commands that follow.
  if (!passes.empty()) {
    FBoundIP = passes.back().Adapter;
    Set_Ports(passes.back().Ports);
  }
  Stop_Progress();
  Show_Busy(false);
  Enable_Controls(true);
  QApplication::restoreOverrideCursor();
  Status_Text();
  // The millisecond limit is rounded up to whole seconds: 2500 ms reads as 3.
  if (FConv.Search_Cut())
    Label_Status->setText(Label_Status->text() + " (arama " + QString::number((FConv.Search_Limit_Ms + 999) / 1000) +
                          " saniyelik üst sınırda kesildi)");
  // With no modules found, the not-found panel appears if sending worked; otherwise an error box
  // names the failure.
  if (Device_List().Count() == 0) {
    if (hata.Ok()) Show_Not_Found(true);
    else Mesaj_Goster(this, Q(hata.Text()), 48);
  } else {
    Refresh_Device_List();
  }
  if (Board_List->isEnabled()) Board_List->setFocus();
}

void TFormNetworkMain::Ozel_Ara() {
  FYapilandir_Etkin = true;
  // Repeats a single pass with the last adapter, IP, ports and add flag, updating the count
  // without rebuilding the rows.
  FConv.Search_Pass(FBoundIP, FIPNo, FPorts, FEnableAdd);
  Status_Text();
}

// ---- module commands ----

bool TFormNetworkMain::Checks() {
  // Needs both rows and an explicit selection, although Selected_Device would choose a row by
  // itself.
  if (Board_List->topLevelItemCount() == 0) {
    Mesaj_Goster(this, "Öncelikle \"Ara\" butonunu kullanarak cihazları bulunuz.", 0);
    return false;
  }
  if (!Selected_Row()) {
    Mesaj_Goster(this, "Lütfen, bir cihaz seçiniz.", 0);
    return false;
  }
  return true;
}

void TFormNetworkMain::Restore() {
  // A short pause before the controls come back and the duplicate colors are redrawn.
  iZaman::Wait(250);
  Show_Busy(false);
  Enable_Controls(true);
  Device_List().Mukerrer_MAC_Ayarla();
  Color_Rows();
  QApplication::restoreOverrideCursor();
  Board_List->setFocus();
}

void TFormNetworkMain::Cihaza_Yaz() {
  if (!Checks()) return;
  TDeviceInfo* d = Selected_Device();
  Show_Busy(true, d ? "\"" + Q(netconfig::MAC_Text(d->Device_MAC)) + "\"   Adresli cihaza yazılıyor..."
                    : QString("Cihaza yazılıyor..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Enable_Controls(false);
  if (d) {
    // The pages show every module as a TCP server; that is what it becomes.
    netconfig::Force_Working_Mode(*d);
    // Sent to the module's own address, not broadcast through the chosen adapter.
    const netconfig::TUdpStatus s = FConv.Write_Settings(*d, netconfig::Address_Of(*d));
    // Success has no box: the status line names the module written. A failure puts
    // the count back, so no earlier success line stays to mislead.
    if (s.Ok()) Label_Status->setText(Q(netconfig::Written_Text(*d)));
    else Status_Text();
    // Bind and send failures show the socket's own text; any other failure gets a generic box.
    if (s.Socket.Kind == TUdpFailure::ufBind || s.Socket.Kind == TUdpFailure::ufSend)
      Mesaj_Goster(this, Q(s.Text()), 16);
    else if (!s.Ok())
      Mesaj_Goster(this, "İşlem başarısız!", 16);
  }
  // Clears the IP remembered from an address search.
  FIPNo.clear();
  Restore();
}

void TFormNetworkMain::Id_Degistir() {
  // Sets the id on the pages first, so the write carries the new id.
  Pages->Set_Id_Now();
  Cihaza_Yaz();
}

void TFormNetworkMain::Fabrika_Ayarlari() {
  if (!Checks()) return;
  Show_Busy(true, "Cihaz fabrika ayarlarına döndürülüyor...");
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Enable_Controls(false);
  // As "Saat Eşitle": an unsent time does not stop the command.
  const std::string adapter = Yayin_Adaptoru(Combo_Network);
  if (TDeviceInfo* d = Selected_Device()) {
    // Uses the fixed kPorts5000 pair, not the pair found by the last search.
    const netconfig::TClockedStatus s = FConv.Factory(*d, {adapter, netconfig::kPorts5000});
    Yayin_Durumu(Label_Status, s.Clock, "Saat eşitlenemedi: ");
    Yayin_Durumu(Label_Status, s.Command, "");
  } else {
    // With no record, only the clock is sent.
    Yayin_Durumu(Label_Status, FConv.Time_Sync(adapter), "Saat eşitlenemedi: ");
  }
  QApplication::restoreOverrideCursor();
  Enable_Controls(true);
  Stop_Progress();
  Show_Busy(false);
  Board_List->setFocus();
}

void TFormNetworkMain::Cihazi_Yapilandir() {
  if (!Checks()) return;
  Show_Busy(true, "Cihaz yapılandırılıyor...");
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Enable_Controls(false);
  const std::string adapter = Yayin_Adaptoru(Combo_Network);
  if (TDeviceInfo* d = Selected_Device()) {
    const netconfig::TClockedStatus s =
        FConv.Configure(*d, S(Pages->Device_Name()), {adapter, netconfig::kPorts5000}, [this](TDeviceInfo& m) {
          Show_Row_Address(m);
          Show_Selected();
        });
    Yayin_Durumu(Label_Status, s.Clock, "Saat eşitlenemedi: ");
    if (!s.Command.Ok()) Mesaj_Goster(this, "Cihaz yapılandırılamadı!", 0);
  } else {
    Yayin_Durumu(Label_Status, FConv.Time_Sync(adapter), "Saat eşitlenemedi: ");
  }
  Restore();
}

void TFormNetworkMain::Reset_Selected() {
  if (!Checks()) return;
  Reset_Run([this] {
    if (TDeviceInfo* d = Selected_Device()) FConv.Reset_Module(*d, netconfig::Address_Of(*d));
  });
}

void TFormNetworkMain::Reset_All() {
  Reset_Run([this] { Yayin_Durumu(Label_Status, FConv.Reset_All(Yayin_Adaptoru(Combo_Network)), ""); });
}

void TFormNetworkMain::Reset_Run(const std::function<void()>& Send) {
  TKumSaati kum;
  Show_Busy(true);
  Start_Progress(1, 10);
  Enable_Controls(false);
  // After sending, it waits in 10 ms steps until Timer_Progress stops, so the controls come back
  // only after the progress run.
  Send();
  while (Timer_Progress.isActive()) iZaman::Wait(10);
  Enable_Controls(true);
  Stop_Progress();
  Show_Busy(false);
}

void TFormNetworkMain::Saat_Esitle() {
  TKumSaati kum;
  Yayin_Durumu(Label_Status, FConv.Time_Sync(Yayin_Adaptoru(Combo_Network)), "Saat eşitlenemedi: ");
}

void TFormNetworkMain::IP_Degistir() {
  QString ip = "192.168.1.";
  if (!Girdi("IP Değiştir", "IP Adresi", ip)) return;
  // Every module's address changes, so a confirmation is asked after the address is entered.
  if (!Soru(this, "Tüm cihazların IP adresleri değiştirilecek.\rBu işlemi yapmak istediğinizden emin misiniz?")) return;
  Yayin_Durumu(Label_Status, FConv.Change_IP(S(ip), Yayin_Adaptoru(Combo_Network)), "");
}

void TFormNetworkMain::Kopyala() {
  if (!Checks()) return;
  // Making the paste actions visible only after a copy means FDI is never pasted before it holds a
  // module.
  FDI->Assign(Selected_Device(), true);
  Act_Yapistir->setVisible(true);
  Act_Yapistir_MAC->setVisible(true);
}

void TFormNetworkMain::Yapistir(bool MAC_Dahil) {
  if (!Checks()) return;
  TDeviceInfo* d = Selected_Device();
  if (!d) return;
  // After the paste, the pages, the row's address text and the duplicate colors are all refreshed,
  // since a copied record can duplicate another's MAC or IP.
  d->Assign(FDI.get(), MAC_Dahil);
  Show_Selected();
  Show_Row_Address(*d);
  Device_List().Mukerrer_MAC_Ayarla();
  Color_Rows();
}

QString TFormNetworkMain::Shown_IP() const { return Pages->Shown_IP(); }
uint16_t TFormNetworkMain::Shown_Port() const { return Pages->Shown_Port(); }

}  // namespace belora::app
