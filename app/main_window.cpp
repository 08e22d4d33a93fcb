#include "app/main_window.h"

#include "app/netconfig/network_window.h"
#include "app/fleet/clock_status_window.h"
#include "app/fleet/write_all_window.h"
#include "app/printing/week_print.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QSysInfo>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/busy_frame.h"
#include "app/clock_dialog.h"
#include "app/core/controller_file.h"
#include "app/core/program_folders.h"
#include "app/device_dialog.h"
#include "app/common/messages.h"
#include "app/password_window.h"
#include "app/startup.h"
#include "app/timeout_window.h"
#include "platform/hooks.h"
#include "schedule/schedule_file.h"
#include "schedule/week_csv.h"
#include "support/istr.h"
#include "support/izaman.h"
#include "widgets/bell_grid.h"
#include "widgets/busy_indicator.h"
#include "widgets/device_list.h"
#include "widgets/number_box.h"
#include "widgets/pictures.h"

namespace belora::app {
namespace {

// The maker's web address, kept scrambled like the program's other own texts.
const char kWeb_Adresi[] = "1A171713D38BCECED7D7D78E92561EDE93528E561B525E131E56";
const char kDosya_Suzgeci[] = "Belora Dosyaları (*.belora *.zil);;Tüm dosyalar (*)";

struct TButon_Yeri {
  int Sol, Ust, Sag, Alt, Basili, Birakili;
};
// Clock, relays 1..4, all relays: rectangles in row coordinates and their pictures.
constexpr TButon_Yeri kButonlar[TFormMain::kDugme_Sayisi] = {
    {138, 14, 158, 34, widgets::rsSaat, widgets::rsSaat},
    {183, 14, 203, 34, widgets::rsRoleBasili, widgets::rsRoleBirakili},
    {213, 14, 233, 34, widgets::rsRoleBasili, widgets::rsRoleBirakili},
    {243, 14, 263, 34, widgets::rsRoleBasili, widgets::rsRoleBirakili},
    {273, 14, 293, 34, widgets::rsRoleBasili, widgets::rsRoleBirakili},
    {320, 14, 340, 34, widgets::rsRoleBasili, widgets::rsRoleBirakili},
};
const char* const kBaslik_Ipuclari[5] = {"   1.Röleyi Tetikle   ", "   2.Röleyi Tetikle   ", "   3.Röleyi Tetikle   ",
                                         "   4.Röleyi Tetikle   ", "   Tüm Röleleri Tetikle   "};

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// A schedule file name typed without extension gets ".zil".
QString Uzanti_Ekle(const QString& Dosya) { return QFileInfo(Dosya).suffix().isEmpty() ? Dosya + ".zil" : Dosya; }

}  // namespace

TFormMain::TFormMain(TProgram* Program, QWidget* parent) : QMainWindow(parent), FProgram(Program) {
  // 1. Workers report back through the window's two handlers.
  FDeviceThreads.Set_OnJopCompleted([](TDeviceThread*, int64_t, const TDevicesLib::TDeviceInfo&,
                                       TDeviceCommandProccess::TDeviceStatus, bool& Terminate) { Terminate = true; });
  FDeviceThreads.Set_OnTerminated([](TDeviceThread*, int64_t, const TDevicesLib::TDeviceInfo&) {});
  // 2. and 3. The grid, the week of seven days of 200 empty bells, the day copy buffer.
  // (The grid is prepared as it is built; a new week already holds 200 empty bells a day.)
  Arayuzu_Kur();
  FGun_Programlari.Clear();
  FZil_Gunleri.Devices = &Devices;
  FSeciliGun = 1;
  // 4. Settings, companion and the command time-out.
  if (FProgram) {
    FProgram->Main_Class.Init();
    Act_Otomatik_Saat->setChecked(FProgram->Main_Class.TimeSyncService == TMainClass::tssStarted);
  }
  // 5. The fixed size.
  setFixedSize(kGenislik, kYukseklik);

  Timer_Program_Oku.setSingleShot(true);
  Timer_Program_Oku.setInterval(10);
  connect(&Timer_Program_Oku, &QTimer::timeout, this, [this] { Program_Oku(); });
  Timer_Sayac.setSingleShot(true);
  Timer_Sayac.setInterval(0);
  connect(&Timer_Sayac, &QTimer::timeout, this, [this] { Program_Sayisini_Oku(); });
}

TFormMain::~TFormMain() = default;

void TFormMain::Arayuzu_Kur() {
  setWindowTitle("Karvel®  Belora 8.2");
  const QVector<QPixmap> resimler = widgets::Dugme_Resimleri();

  auto* arac = addToolBar("Araçlar");
  arac->setMovable(false);
  arac->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  Act_Cihaz_Ekle = arac->addAction(QIcon(resimler[widgets::rsEkle]), "Cihaz Ekle  ");
  Act_Cihaz_Ayarlari = arac->addAction(QIcon(resimler[widgets::rsAyarlar]), "Cihaz Ayarları");
  Act_Tum_Cihazlara_Yaz = arac->addAction(QIcon(resimler[widgets::rsZil]), "Tüm Cihazlara Yaz");
  Act_Saat_Durumu = arac->addAction(QIcon(resimler[widgets::rsSaat]), "Saat Durumu");
  Mesgul = new widgets::TMesgulGostergesi(arac);
  Act_Mesgul = arac->addWidget(Mesgul);
  Layer_Gorunum(false);
  auto* bosluk = new QWidget(arac);
  bosluk->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  arac->addWidget(bosluk);
  QAction* cikis = arac->addAction(QIcon(resimler[widgets::rsCikis]), "Çıkış");
  connect(Act_Cihaz_Ekle, &QAction::triggered, this, [this] { Cihaz_Ekle(); });
  connect(Act_Cihaz_Ayarlari, &QAction::triggered, this, [this] { Cihaz_Ayarlari(); });
  connect(Act_Tum_Cihazlara_Yaz, &QAction::triggered, this, [this] { Tum_Cihazlara_Yaz(); });
  connect(Act_Saat_Durumu, &QAction::triggered, this, [this] { Saat_Durumu(); });
  connect(cikis, &QAction::triggered, this, &QWidget::close);

  Istemci_Alani = new QWidget(this);
  auto* yatay = new QHBoxLayout(Istemci_Alani);
  yatay->setContentsMargins(6, 6, 6, 6);
  yatay->addWidget(Sol_Panel(resimler), 0);
  yatay->addWidget(Sag_Panel(), 1);
  setCentralWidget(Istemci_Alani);

  Label_Zil_Sayisi = new QLabel(this);
  statusBar()->addWidget(Label_Zil_Sayisi, 0);
  Label_Alinmayan = new QLabel(this);
  statusBar()->addWidget(Label_Alinmayan, 1);
  Menuleri_Kur();
}

QWidget* TFormMain::Sol_Panel(const QVector<QPixmap>& Resimler) {
  auto* panel = new QWidget(this);
  panel->setFixedWidth(360);
  auto* dikey = new QVBoxLayout(panel);
  dikey->setContentsMargins(0, 0, 0, 0);

  // Header labels sit over the row buttons they belong to.
  auto* baslik = new QWidget(panel);
  baslik->setFixedHeight(24);
  auto* ad = new QLabel("Cihaz Adı", baslik);
  ad->move(8, 4);
  auto* saat = new QLabel("Saat", baslik);
  saat->move(kButonlar[0].Sol - 3, 4);
  const char* const adlar[5] = {"R1", "R2", "R3", "R4", "Tümü"};
  for (int i = 0; i < 5; ++i) {
    Label_Role[i] = new QLabel(adlar[i], baslik);
    Label_Role[i]->setToolTip(kBaslik_Ipuclari[i]);
    Label_Role[i]->move(kButonlar[i + 1].Sol + (i == 4 ? -6 : 1), 4);
    Label_Role[i]->setCursor(Qt::PointingHandCursor);
    Label_Role[i]->setStyleSheet("color: black; font-weight: bold;");
    Label_Role[i]->installEventFilter(this);
  }
  dikey->addWidget(baslik);

  MainMenu_Device_List = new widgets::TCihazListesi(panel);
  MainMenu_Device_List->Set_Resimler(Resimler);
  MainMenu_Device_List->Set_Satir_Yuksekligi(50);
  MainMenu_Device_List->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* duzelt = new QAction("Düzelt", MainMenu_Device_List);
  auto* sil = new QAction("Sil", MainMenu_Device_List);
  MainMenu_Device_List->addAction(duzelt);
  MainMenu_Device_List->addAction(sil);
  connect(duzelt, &QAction::triggered, this, [this] { Cihaz_Duzelt(); });
  connect(sil, &QAction::triggered, this, [this] { Cihaz_Sil(); });
  connect(MainMenu_Device_List, &widgets::TCihazListesi::Selection_Changed, this, [this](int) { Secim_Eylemi(); });
  connect(MainMenu_Device_List, &widgets::TCihazListesi::Button_Clicked, this,
          [this](int row, int button) { Satir_Dugmesi(row, button); });
  connect(MainMenu_Device_List, &widgets::TCihazListesi::Row_Double_Clicked, this, [this](int) { Cihaz_Duzelt(); });
  dikey->addWidget(MainMenu_Device_List, 1);
  return panel;
}

QWidget* TFormMain::Sag_Panel() {
  auto* panel = new QWidget(this);
  auto* dikey = new QVBoxLayout(panel);
  dikey->setContentsMargins(0, 0, 0, 0);
  auto* baslik = new QLabel("Röle Çekme Saatleri", panel);
  baslik->setStyleSheet("font-weight: bold; font-size: 14px;");
  dikey->addWidget(baslik);
  Label_Selected_Device_Name = new QLabel(panel);
  Label_Selected_Device_Name->setStyleSheet("color: #1d4f91; font-weight: bold;");
  dikey->addWidget(Label_Selected_Device_Name);

  auto* orta = new QHBoxLayout();
  ListView_Gunler = new QTreeWidget(panel);
  ListView_Gunler->setHeaderLabels({"Haftanın Günleri"});
  ListView_Gunler->setRootIsDecorated(false);
  ListView_Gunler->setFixedWidth(150);
  for (int d = 1; d <= kGun_Sayisi; ++d) new QTreeWidgetItem(ListView_Gunler, {Q(std::string(Gun_Adi(d)))});
  ListView_Gunler->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* kes = new QAction("Kes           Ctrl+X", ListView_Gunler);
  auto* kopyala = new QAction("Kopyala    Ctrl+C", ListView_Gunler);
  auto* ayrac = new QAction(ListView_Gunler);
  ayrac->setSeparator(true);
  Act_Yapistir = new QAction("Yapıştır     Ctrl+V", ListView_Gunler);
  Act_Yapistir->setEnabled(false);
  ListView_Gunler->addActions({kes, kopyala, ayrac, Act_Yapistir});
  connect(kes, &QAction::triggered, this, [this] { Gun_Kes(); });
  connect(kopyala, &QAction::triggered, this, [this] { Gun_Kopyala(); });
  connect(Act_Yapistir, &QAction::triggered, this, [this] { Gun_Yapistir(); });
  ListView_Gunler->installEventFilter(this);
  connect(ListView_Gunler, &QTreeWidget::currentItemChanged, this, [this] { Timer_Program_Oku.start(); });
  orta->addWidget(ListView_Gunler);

  Grid_Ziller = new widgets::TZilIzgarasi(panel);
  Zil_Izgarasini_Hazirla(*Grid_Ziller);
  Grid_Ziller->horizontalHeader()->setStretchLastSection(true);
  Grid_Ziller->Set_Sutun_Turu(1, widgets::TZilIzgarasi::stSaatDakika);
  Grid_Ziller->Set_Sutun_Turu(2, widgets::TZilIzgarasi::stSaatDakikaSaniye);
  Grid_Ziller->Set_Sutun_Turu(3, widgets::TZilIzgarasi::stRole);
  connect(Grid_Ziller, &widgets::TZilIzgarasi::Ctrl_Tusu, this, [this](int key) { Izgara_Tusu(key); });
  connect(Grid_Ziller, &QTableWidget::cellChanged, this, [this] { Timer_Sayac.start(); });
  orta->addWidget(Grid_Ziller, 1);
  dikey->addLayout(orta, 1);

  auto* dugmeler = new QHBoxLayout();
  Btn_Cihazdan_Yukle = new QPushButton("Cihazdan Yükle", panel);
  Btn_Cihaza_Yaz = new QPushButton("Cihaza Yaz       ", panel);
  Btn_Dosyaya_Sakla = new QPushButton("Dosyaya Sakla", panel);
  Btn_Dosyadan_Yukle = new QPushButton("Dosyadan Yükle", panel);
  for (QPushButton* b : {Btn_Cihazdan_Yukle, Btn_Cihaza_Yaz, Btn_Dosyaya_Sakla, Btn_Dosyadan_Yukle})
    dugmeler->addWidget(b);
  connect(Btn_Cihazdan_Yukle, &QPushButton::clicked, this, [this] { Cihazdan_Yukle(); });
  connect(Btn_Cihaza_Yaz, &QPushButton::clicked, this, [this] { Cihaza_Yaz(); });
  connect(Btn_Dosyaya_Sakla, &QPushButton::clicked, this, [this] { Dosyaya_Sakla(); });
  connect(Btn_Dosyadan_Yukle, &QPushButton::clicked, this, [this] { Dosyadan_Yukle(); });
  dikey->addLayout(dugmeler);

  for (const char* ipucu :
       {"* Ctrl+C ve Ctrl+V tuşları ile bir günü kopyalayıp başka bir güne yapıştırabilirsiniz.",
        "* Listedeki bir hücreyi kopyalayıp başka bir hücreye yapıştırmak için hücre üzerinde Ctrl+C ve Ctrl+V "
        "tuşlarını kullanabilirsiniz.",
        "* Listedeki bir satırı silmek için Ctrl+Del tuşlarına basınız."}) {
    auto* l = new QLabel(ipucu, panel);
    l->setStyleSheet("color: #555;");
    l->setWordWrap(true);
    dikey->addWidget(l);
  }
  return panel;
}

void TFormMain::Menuleri_Kur() {
  QMenu* dosya = menuBar()->addMenu("Dosya");
  QAction* zaman = dosya->addAction("Zaman Aşımı Süresi");
  Act_Otomatik_Saat = dosya->addAction("Otomatik Saat Eşitle");
  Act_Otomatik_Saat->setCheckable(true);
  QAction* sifre = dosya->addAction("Şifre Değiştir");
  dosya->addSeparator();
  Act_Tum_Programlari_Sil = dosya->addAction("Tüm Programları Sil");
  // The tool bar's two actions, shared so both places stay in step.
  dosya->addAction(Act_Tum_Cihazlara_Yaz);
  dosya->addAction(Act_Saat_Durumu);
  dosya->addSeparator();
  Act_Yazdir = dosya->addAction("Yazdır…");
  Act_Yazdir->setShortcut(QKeySequence::Print);
  Act_Gunu_Yazdir = dosya->addAction("Seçili Günü Yazdır…");
  Act_Pdf = dosya->addAction("PDF Olarak Kaydet…");
  Act_Csv = dosya->addAction("CSV Olarak Kaydet…");
  dosya->addSeparator();
  connect(Act_Yazdir, &QAction::triggered, this, [this] { Yazdir(false); });
  connect(Act_Gunu_Yazdir, &QAction::triggered, this, [this] { Yazdir(true); });
  connect(Act_Pdf, &QAction::triggered, this, [this] { Pdf_Olarak_Kaydet(); });
  connect(Act_Csv, &QAction::triggered, this, [this] { Csv_Olarak_Kaydet(); });
  QAction* cikis = dosya->addAction("Çıkış");
  connect(zaman, &QAction::triggered, this, [this] {
    if (FProgram && FProgram->Timeout) Zaman_Asimi_Ayarla(this, *FProgram->Timeout, FProgram->Main_Class);
  });
  connect(Act_Otomatik_Saat, &QAction::triggered, this, [this](bool on) {
    if (FProgram) FProgram->Main_Class.SetTimeSyncService(on);
  });
  connect(sifre, &QAction::triggered, this, [this] {
    TFormSifreIslemleri d(this);
    Goster(d);
  });
  connect(Act_Tum_Programlari_Sil, &QAction::triggered, this, [this] { Tum_Programlari_Sil(); });
  connect(cikis, &QAction::triggered, this, &QWidget::close);

  QMenu* yardim = menuBar()->addMenu("Yardım");
  const QString adres = Q(iStr::Sifresini_Coz(kWeb_Adresi));
  QAction* web = yardim->addAction(adres);
  yardim->addSeparator();
  QAction* hakkinda = yardim->addAction("Karvel®  Belora Hakkında");
  connect(web, &QAction::triggered, this, [adres] { QDesktopServices::openUrl(QUrl(adres)); });
  connect(hakkinda, &QAction::triggered, this,
          [this] { Bildiri("Karvel®  Belora 8.2\n" + Uygulama_Basligi() + "\n\n" + QSysInfo::prettyProductName()); });
}

int TFormMain::Goster(QDialog& Dialog) { return Dialog_Goster ? Dialog_Goster(Dialog) : Dialog.exec(); }

void TFormMain::Baglantiyi_Kapat() { Devices.ADeviceLib().Haberlesme().Network().Disconnect(); }

std::string TFormMain::Cihazlar_Dosyasi() const { return Settings_Folder() + "Cihazlar.ini"; }

void TFormMain::Cihazlari_Dosyadan_Yukle() {
  const TDosya_Sonucu r = app::Cihazlari_Dosyadan_Yukle(Cihazlar_Dosyasi(), Devices.DeviceList());
  FCihazlar_Okunamadi = !r;
  if (FCihazlar_Okunamadi)
    Uyari(this, "Cihaz listesi okunamadı:\n" + Q(r.Dosya) + "\n" + Q(r.Neden) +
                    "\n\nDosya korunuyor; liste bu oturumda değiştirilemez.");
}

bool TFormMain::Dosyaya_Kaydet() {
  const TDosya_Sonucu r = app::Dosyaya_Kaydet(Cihazlar_Dosyasi(), Devices.DeviceList());
  if (r) return true;
  Uyari(this, "Cihaz listesi kaydedilemedi:\n" + Q(r.Dosya) + "\n" + Q(r.Neden));
  return false;
}

bool TFormMain::Liste_Degisebilir() {
  if (!FCihazlar_Okunamadi) return true;
  Uyari(this, "Cihaz listesi dosyası okunamadığı için liste değiştirilemez:\n" + Q(Cihazlar_Dosyasi()));
  return false;
}

void TFormMain::Cihazlari_Listeye_Yaz() {
  MainMenu_Device_List->Clear();
  for (const auto& c : Devices.DeviceList()) {
    const int row = MainMenu_Device_List->Add_Row(Q(c->Device_Name));
    for (const auto& b : kButonlar)
      MainMenu_Device_List->Add_Button(row, QRect(QPoint(b.Sol, b.Ust), QPoint(b.Sag - 1, b.Alt - 1)), b.Basili,
                                       b.Birakili);
  }
  if (Devices.DeviceList().Count() == 0) {
    Label_Selected_Device_Name->clear();
  } else {
    MainMenu_Device_List->Set_Selected(0);
    Secim_Eylemi();
  }
  MainMenu_Device_List->viewport()->update();
  hooks::Process_Messages();
  // Day 1 becomes current: the grid goes back into the day it showed first, then day 1 is
  // shown, so no day's bells are ever stored into another day.
  Gridi_Al();
  Gun_Sec(0);
  Zil_Saatlerini_Listeye_Yaz();
}

void TFormMain::Secim_Eylemi() {
  hooks::Process_Messages();
  const int row = MainMenu_Device_List->Selected();
  if (row >= 0) Label_Selected_Device_Name->setText(MainMenu_Device_List->Caption(row));
  MainMenu_Device_List->setFocus();
}

TDevicesLib::TDeviceInfo* TFormMain::Get_Selected_Device() {
  return Devices.DeviceList().Get_Item(MainMenu_Device_List->Selected());
}

int TFormMain::Get_Selected_Day() const {
  const QModelIndex i = ListView_Gunler->currentIndex();
  return i.isValid() ? i.row() + 1 : 1;
}

void TFormMain::Gun_Sec(int Index) {
  const QSignalBlocker block(ListView_Gunler);
  ListView_Gunler->setCurrentItem(ListView_Gunler->topLevelItem(Index));
  FSeciliGun = uint8_t(Index + 1);
}

void TFormMain::Dinamik_Listeyi_Temizle() {
  FZil_Gunleri.Clear();
  Zil_Izgarasini_Hazirla(*Grid_Ziller);
  for (int r = 1; r < Grid_Ziller->RowCount(); ++r)
    for (int c = 1; c < Grid_Ziller->ColCount(); ++c) Grid_Ziller->SetCell(c, r, "");
}

void TFormMain::Zil_Saatlerini_Listeye_Yaz() {
  FZil_Gunleri.Listeye_Yaz(FSeciliGun, *Grid_Ziller);
  Program_Sayisini_Oku();
  Grid_Ziller->scrollToTop();
  Grid_Ziller->setCurrentCell(0, 0);
}

// Counts what the grid shows, so the number follows every edit and never includes the
// empty bells a read from a controller fills the day with.
void TFormMain::Program_Sayisini_Oku() {
  Timer_Sayac.stop();
  TZilGunleri ekrandaki;
  ekrandaki.Listeden_Al(1, *Grid_Ziller);
  int sayi = 0;
  for (const auto& zil : *ekrandaki.Gun(1)) sayi += zil->Bos() ? 0 : 1;
  Label_Zil_Sayisi->setText("Zil Sayısı: " + QString::number(sayi));
}

void TFormMain::Gridi_Al() {
  const std::string metin = Alinmayan_Satirlar_Metni(FZil_Gunleri.Listeden_Al(FSeciliGun, *Grid_Ziller));
  Label_Alinmayan->setText(metin.empty() ? QString() : Q(std::string(Gun_Adi(FSeciliGun)) + ": " + metin));
}

void TFormMain::Layer_Gorunum(bool Gorunum) {
  // A tool bar shows and hides its widgets through their actions.
  Act_Mesgul->setVisible(Gorunum);
  Mesgul->Goster(Gorunum);
}

void TFormMain::Enable_Form(bool Gorunum) {
  Mesgul->Sifirla();
  Istemci_Alani->setEnabled(Gorunum);
}

void TFormMain::Program_Oku() {
  Timer_Program_Oku.stop();
  Gridi_Al();
  FSeciliGun = uint8_t(Get_Selected_Day());
  Zil_Saatlerini_Listeye_Yaz();
}

template <class F>
void TFormMain::Aktarim(int W, F&& Is) {
  if (FAktarimda) return;
  Baglantiyi_Kapat();
  if (!Get_Selected_Device()) return;
  FAktarimda = true;
  Layer_Gorunum(true);
  Enable_Form(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct Son {
    TFormMain* w;
    int bekle;
    ~Son() {
      w->Baglantiyi_Kapat();
      iZaman::Wait(bekle);
      w->Enable_Form(true);
      w->Layer_Gorunum(false);
      QApplication::restoreOverrideCursor();
      w->FAktarimda = false;
    }
  } son{this, W};
  try {
    Is(*Get_Selected_Device());
  } catch (...) {
    hooks::Handle_Unhandled_Error(nullptr, std::current_exception());
  }
}

void TFormMain::Cihaza_Yaz() {
  Gridi_Al();
  if (FZil_Gunleri.Count() == 0 || FAktarimda || !Get_Selected_Device()) return;
  // A controller keeps 200 bells a day; the rest would be lost without a word.
  if (const std::string fazla = Fazla_Zil_Hatasi(FZil_Gunleri); !fazla.empty()) {
    Uyari(this, Q(fazla));
    return;
  }
  Aktarim(500, [this](TDevicesLib::TDeviceInfo& c) {
    if (!FZil_Gunleri.Tum_Gunlerin_Programlarini_Cihaza_Yaz(c, *Mesgul))
      Uyari(this, "Zil programları cihaza yazılamadı!");
  });
}

void TFormMain::Cihazdan_Yukle() {
  Aktarim(250, [this](TDevicesLib::TDeviceInfo& c) {
    // Read aside: a controller that fails to answer must not cost the operator the week.
    TZilGunleri okunan;
    okunan.Devices = &Devices;
    if (okunan.Tum_Gunlerin_Programlarini_Cihazdan_Yukle(c, *Mesgul)) {
      Dinamik_Listeyi_Temizle();
      FZil_Gunleri.Gunleri_Takas(okunan);
      Zil_Saatlerini_Listeye_Yaz();
      Timer_Program_Oku.start();
    } else {
      Uyari(this, "Zil programları cihazdan yüklenemedi!");
    }
  });
}

void TFormMain::Tum_Programlari_Sil() {
  if (FAktarimda || !Get_Selected_Device() ||
      !Soru(this, "Cihazdaki ve ekrandaki tüm zil programları silinecek. Emin misiniz?"))
    return;
  Aktarim(500, [this](TDevicesLib::TDeviceInfo& c) {
    Dinamik_Listeyi_Temizle();
    if (!FZil_Gunleri.Tum_Gunlerin_Programlarini_Cihaza_Yaz(c, *Mesgul))
      Uyari(this, "Cihazdaki programlar silinemedi!");
  });
}

void TFormMain::Dosyaya_Sakla(const QString& Dosya) {
  Gridi_Al();
  QString ad = Dosya;
  if (ad.isEmpty()) {
    ad = QFileDialog::getSaveFileName(this, "Dosyaya Sakla", {}, kDosya_Suzgeci, nullptr,
                                      QFileDialog::DontConfirmOverwrite);
    if (ad.isEmpty()) return;
    ad = Uzanti_Ekle(ad);
  }
  const TDosya_Sonucu r = SaveToFile(FZil_Gunleri, S(ad));
  if (!r) Uyari(this, Q(r.Neden) + "\n" + Q(r.Dosya));
}

void TFormMain::Dosyadan_Yukle(const QString& Dosya) {
  QString ad = Dosya;
  if (ad.isEmpty()) {
    ad = QFileDialog::getOpenFileName(this, "Dosyadan Yükle", {}, kDosya_Suzgeci);
    if (ad.isEmpty()) return;
  }
  // The file goes into the week only when it was read whole; otherwise nothing changes.
  const TDosya_Sonucu r = LoadFromFile(FZil_Gunleri, S(ad));
  if (!r) {
    Uyari(this, Q(r.Neden) + "\n" + Q(r.Dosya));
    return;
  }
  Zil_Saatlerini_Listeye_Yaz();
  Timer_Program_Oku.start();
}

void TFormMain::Gun_Kopyala() {
  Gridi_Al();
  FGun_Programlari.Assign(*FZil_Gunleri.Gun(FSeciliGun));
  Act_Yapistir->setEnabled(FGun_Programlari.Count() > 0);
}

void TFormMain::Gun_Kes() {
  Gun_Kopyala();
  FZil_Gunleri.Gun(FSeciliGun)->Clear();
  FZil_Gunleri.Listeye_Yaz(FSeciliGun, *Grid_Ziller);
}

void TFormMain::Gun_Yapistir() {
  if (!Act_Yapistir->isEnabled()) return;
  FZil_Gunleri.Gun(FSeciliGun)->Assign(FGun_Programlari);
  Zil_Saatlerini_Listeye_Yaz();
  Timer_Program_Oku.start();
  Grid_Ziller->setFocus();
}

void TFormMain::Izgara_Tusu(int Key) {
  const int row = Grid_Ziller->currentRow(), col = Grid_Ziller->currentColumn();
  if (row < 0) return;
  if (Key == Qt::Key_Delete) {
    // The rows below move up and a blank row comes in at the end: the grid keeps 200 rows.
    const int last = Grid_Ziller->RowCount() - 1;
    for (int r = row + 1; r < last; ++r)
      for (int c = 1; c < Grid_Ziller->ColCount(); ++c) Grid_Ziller->SetCell(c, r, Grid_Ziller->Cell(c, r + 1));
    for (int c = 1; c < Grid_Ziller->ColCount(); ++c) Grid_Ziller->SetCell(c, last, "");
    Gridi_Al();
    Program_Sayisini_Oku();
  } else if (Key == Qt::Key_C && col >= 0) {
    FCellValue = Q(Grid_Ziller->Cell(col + 1, row + 1));
  } else if (Key == Qt::Key_V && col >= 0) {
    Grid_Ziller->SetCell(col + 1, row + 1, S(FCellValue));
    Grid_Ziller->setCurrentCell(row + 1 < Grid_Ziller->rowCount() ? row + 1 : 0, col);
  }
}

void TFormMain::Cihaz_Ekle() {
  if (FAktarimda || !Liste_Degisebilir()) return;
  const int onceki = MainMenu_Device_List->Selected();
  Baglantiyi_Kapat();
  TFormCihazBilgisi d(Devices.ADeviceLib(), this);
  d.Init();
  if (Goster(d) == QDialog::Accepted) {
    TDevicesLib::TDeviceInfo* c = Devices.DeviceList().Add();
    c->Socket.Source = d.Source;
    c->Socket.Port = d.Port;
    c->Device_Name = d.Cihaz_Adi;
    Dosyaya_Kaydet();
    Cihazlari_Listeye_Yaz();
    MainMenu_Device_List->Set_Selected(MainMenu_Device_List->Count() - 1);
    Secim_Eylemi();
  } else if (onceki >= 0 && onceki < MainMenu_Device_List->Count()) {
    MainMenu_Device_List->Set_Selected(onceki);
    Secim_Eylemi();
  }
  Baglantiyi_Kapat();
}

void TFormMain::Cihaz_Ayarlari() {
  if (FAktarimda) return;
  // Made once and kept, so its list and modes live on between showings.
  if (!Ag_Penceresi) Ag_Penceresi = std::make_unique<TFormNetworkMain>(this);
  TFormNetworkMain& ag = *Ag_Penceresi;
  if (Goster(ag) == QDialog::Accepted) {
    if (ag.Board_List->topLevelItemCount() == 0) {
      Bildiri("Öncelikle ara butonuna basarak cihazları bulun.\rDaha sonra seçim yapın.");
    } else {
      const std::string adres = S(ag.Shown_IP());
      auto& liste = Devices.DeviceList();
      int bulunan = -1;
      for (int i = 0; i < liste.Count() && bulunan < 0; ++i) {
        std::string kaynak = liste.Get_Item(i)->Socket.Source;
        std::erase_if(kaynak, [](char c) { return static_cast<unsigned char>(c) <= 32; });
        if (kaynak == adres) bulunan = i;
      }
      if (bulunan >= 0) {
        MainMenu_Device_List->Set_Selected(bulunan);
        Secim_Eylemi();
      } else if (Liste_Degisebilir()) {
        TDevicesLib::TDeviceInfo* c = liste.Add();
        c->Socket.Source = adres;
        c->Socket.Port = ag.Shown_Port();
        c->Device_Name = adres;
        Dosyaya_Kaydet();
        Cihazlari_Listeye_Yaz();
        MainMenu_Device_List->Set_Selected(MainMenu_Device_List->Count() - 1);
        Secim_Eylemi();
      }
    }
  }
  iZaman::Wait(100);
}

void TFormMain::Cihaz_Duzelt() {
  Baglantiyi_Kapat();
  TDevicesLib::TDeviceInfo* c = Get_Selected_Device();
  if (!c) return;
  const int row = MainMenu_Device_List->Selected();
  TFormCihazBilgisi d(Devices.ADeviceLib(), this);
  d.IP_Ver(c->Socket.Source);
  d.Edit_Port->setText(QString::number(c->Socket.Port));
  d.Edit_Cihaz_Adi->setText(Q(c->Device_Name));
  if (Goster(d) == QDialog::Accepted) {
    c->Socket.Source = d.Source;
    c->Socket.Port = d.Port;
    c->Device_Name = d.Cihaz_Adi;
    Dosyaya_Kaydet();
    MainMenu_Device_List->Set_Caption(row, Q(d.Cihaz_Adi));
  }
  Baglantiyi_Kapat();
  if (row < MainMenu_Device_List->Count()) MainMenu_Device_List->Set_Selected(row);
}

void TFormMain::Cihaz_Sil() {
  const int row = MainMenu_Device_List->Selected();
  if (row < 0 || !Soru(this, "Bu cihazı gerçekten silmek istiyormusunuz?")) return;
  Devices.DeviceList().Delete(row);
  Dosyaya_Kaydet();
  Cihazlari_Listeye_Yaz();
}

void TFormMain::Baslik_Tiklandi(int Button_Index) {
  QLabel* l = Label_Role[Button_Index - 1];
  const bool basili = !l->styleSheet().contains("red");
  const QString renk = QString("color: %1; font-weight: bold;").arg(basili ? "red" : "black");
  l->setStyleSheet(renk);
  if (Button_Index == 5)
    for (QLabel* r : Label_Role) r->setStyleSheet(renk);
  MainMenu_Device_List->setUpdatesEnabled(false);
  for (int row = 0; row < MainMenu_Device_List->Count(); ++row) Relay_Trigger(row, Button_Index, Button_Index, basili);
  MainMenu_Device_List->setUpdatesEnabled(true);
}

void TFormMain::Satir_Dugmesi(int Row, int Button) {
  if (Button == 0) {
    Saat_Penceresi();
    return;
  }
  const bool basili = MainMenu_Device_List->Button_State(Row, Button) == widgets::TCihazListesi::ddBasildi;
  Relay_Trigger(Row, Button, Button, basili);
}

void TFormMain::Relay_Trigger(int Menu_Index, int Button_Index, int Relay_Num, bool Basili) {
  const TDevicesLib::TDeviceInfo* c = Devices.DeviceList().Get_Item(Menu_Index);
  if (!c || Button_Index < 1 || Button_Index > 5) return;
  TDeviceCommandProccess& is = FDeviceThreads.AddThread(Menu_Index, *c)->CommandProccess();
  const bool kabul = Button_Index == 5 ? is.Trigger_Relays(Basili) : is.Trigger_Relay(Basili, Relay_Num);
  using L = widgets::TCihazListesi;
  if (!kabul) {
    // A worker still busy with its previous job refuses: nothing switched, the button springs back.
    MainMenu_Device_List->Set_Button_State(Menu_Index, Button_Index, Basili ? L::ddBirakildi : L::ddBasildi);
    return;
  }
  const int ilk = Button_Index == 5 ? 1 : Button_Index;
  for (int b = ilk; b <= Button_Index; ++b)
    MainMenu_Device_List->Set_Button_State(Menu_Index, b, Basili ? L::ddBasildi : L::ddBirakildi);
}

void TFormMain::Saat_Penceresi() {
  TDevicesLib::TDeviceInfo* c = Get_Selected_Device();
  if (!c) return;
  Baglantiyi_Kapat();
  TFormCihazZamani d(Devices.ADeviceLib(), this);
  d.DI = c;
  Goster(d);
  Baglantiyi_Kapat();
}

void TFormMain::Aktarimi_Tut(bool Tut) {
  FAktarimda = Tut;
  Istemci_Alani->setEnabled(!Tut);
}

void TFormMain::Tum_Cihazlara_Yaz() {
  Gridi_Al();
  if (FZil_Gunleri.Count() == 0 || FAktarimda) return;
  if (Devices.DeviceList().Count() == 0) {
    Uyari(this, "Listede cihaz yok.");
    return;
  }
  if (const std::string fazla = Fazla_Zil_Hatasi(FZil_Gunleri); !fazla.empty()) {
    Uyari(this, Q(fazla));
    return;
  }
  Baglantiyi_Kapat();
  TFormTumCihazlaraYaz d(fleet::From_List(Devices.DeviceList()), FZil_Gunleri, this);
  d.Calisiyor = [this](bool c) { Aktarimi_Tut(c); };
  Goster(d);
  Aktarimi_Tut(false);
}

void TFormMain::Saat_Durumu() {
  if (FAktarimda) return;
  if (Devices.DeviceList().Count() == 0) {
    Uyari(this, "Listede cihaz yok.");
    return;
  }
  Baglantiyi_Kapat();
  TFormSaatDurumu d(fleet::From_List(Devices.DeviceList()), this);
  d.Calisiyor = [this](bool c) { Aktarimi_Tut(c); };
  Goster(d);
  Aktarimi_Tut(false);
}

namespace {
TBaski Baski_Bilgisi(TDevicesLib::TDeviceInfo* Cihaz, int Gun) {
  TBaski b;
  if (Cihaz) b.Cihaz_Adi = Q(Cihaz->Device_Name);
  b.Tarih = QDate::currentDate();
  b.Gun = Gun;
  return b;
}
}  // namespace

void TFormMain::Yazdir(bool Yalniz_Secili_Gun) {
  Gridi_Al();
  Baski_Onizleme(this, FZil_Gunleri, Baski_Bilgisi(Get_Selected_Device(), Yalniz_Secili_Gun ? FSeciliGun : 0),
                 [this](QDialog& d) { return Goster(d); });
}

QString TFormMain::Kayit_Yeri(const QString& Baslik, const QString& Suzgec, const QString& Uzanti) {
  QString ad = Kayit_Yeri_Sor ? Kayit_Yeri_Sor(Baslik, Suzgec) : QFileDialog::getSaveFileName(this, Baslik, {}, Suzgec);
  if (!ad.isEmpty() && QFileInfo(ad).suffix().isEmpty()) ad += Uzanti;
  return ad;
}

void TFormMain::Pdf_Olarak_Kaydet(const QString& Dosya) {
  Gridi_Al();
  const QString ad = Dosya.isEmpty() ? Kayit_Yeri("PDF Olarak Kaydet", "PDF dosyaları (*.pdf)", ".pdf") : Dosya;
  if (ad.isEmpty()) return;
  const TDosya_Sonucu r = Pdf_Kaydet(ad, FZil_Gunleri, Baski_Bilgisi(Get_Selected_Device(), 0));
  if (!r) Uyari(this, Q(r.Neden) + "\n" + Q(r.Dosya));
}

void TFormMain::Csv_Olarak_Kaydet(const QString& Dosya) {
  Gridi_Al();
  const QString ad = Dosya.isEmpty() ? Kayit_Yeri("CSV Olarak Kaydet", "CSV dosyaları (*.csv)", ".csv") : Dosya;
  if (ad.isEmpty()) return;
  const TDosya_Sonucu r = Save_Week_Csv(S(ad), FZil_Gunleri);
  if (!r) Uyari(this, Q(r.Neden) + "\n" + Q(r.Dosya));
}

void TFormMain::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!FIlk_Gosterim) return;
  FIlk_Gosterim = false;
  Cihazlari_Dosyadan_Yukle();
  Cihazlari_Listeye_Yaz();
}

void TFormMain::closeEvent(QCloseEvent* e) {
  if (FAktarimda) {  // the transfer still runs on this window; it ends within its time-out
    e->ignore();
    return;
  }
  {
    TMesgulCerceve cerceve(this);
    FDeviceThreads.Terminate_Threads();
  }
  e->accept();
}

bool TFormMain::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonRelease) {
    for (int i = 0; i < 5; ++i)
      if (o == Label_Role[i]) {
        Baslik_Tiklandi(i + 1);
        return true;
      }
  }
  if (o == ListView_Gunler && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->modifiers() & Qt::ControlModifier) {
      if (k->key() == Qt::Key_X)
        Gun_Kes();
      else if (k->key() == Qt::Key_C)
        Gun_Kopyala();
      else if (k->key() == Qt::Key_V)
        Gun_Yapistir();
      else
        return QMainWindow::eventFilter(o, e);
      return true;
    }
  }
  return QMainWindow::eventFilter(o, e);
}

}  // namespace belora::app

namespace belora::app {

std::unique_ptr<QWidget> Ana_Pencere_Olustur(TProgram& Program) { return std::make_unique<TFormMain>(&Program); }

}  // namespace belora::app
