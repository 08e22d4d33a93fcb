// The main window's controls, tool bar and menus, built once; what they do is in main_window.cpp.
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QSysInfo>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/common/messages.h"
#include "app/main_window.h"
#include "app/password_window.h"
#include "app/startup.h"
#include "app/timeout_window.h"
#include "support/istr.h"
#include "widgets/bell_grid.h"
#include "widgets/busy_indicator.h"
#include "widgets/device_list.h"
#include "widgets/pictures.h"

namespace belora::app {
namespace {
// The maker's web address, kept scrambled like the program's other own texts.
const char kWeb_Adresi[] = "1A171713D38BCECED7D7D78E92561EDE93528E561B525E131E56";

// Left, top, right and bottom edges in row coordinates, plus picture indices for the pressed and
// released looks; the clock uses the same picture for both.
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
// Entry i is the tool-tip of Label_Role[i], so the order has to follow "R1".."R4", "Tümü".
const char* const kBaslik_Ipuclari[5] = {"   1.Röleyi Tetikle   ", "   2.Röleyi Tetikle   ", "   3.Röleyi Tetikle   ",
                                         "   4.Röleyi Tetikle   ", "   Tüm Röleleri Tetikle   "};

// Converts through UTF-8, as QString::fromStdString does.
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The tool bar actions must exist before Menuleri_Kur, because the File menu adds these same
// QAction objects and tests the optional ones for null.
void TFormMain::Arayuzu_Kur() {
  setWindowTitle("Karvel®  Belora 8.2");
  const QVector<QPixmap> resimler = widgets::Dugme_Resimleri();

  auto* arac = addToolBar("Araçlar");
  arac->setMovable(false);
  arac->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FUi.Act_Cihaz_Ekle = arac->addAction(QIcon(resimler[widgets::rsEkle]), "Cihaz Ekle  ");
  FUi.Act_Cihaz_Ayarlari = arac->addAction(QIcon(resimler[widgets::rsAyarlar]), "Cihaz Ayarları");
  FUi.Act_Tum_Cihazlara_Yaz = arac->addAction(QIcon(resimler[widgets::rsZil]), "Tüm Cihazlara Yaz");
  FUi.Act_Saat_Durumu = arac->addAction(QIcon(resimler[widgets::rsSaat]), "Saat Durumu");
#ifdef BELORA_PLAN_UI
  FUi.Act_Yillik_Plan = arac->addAction(QIcon(resimler[widgets::rsAc]), "Yıllık Plan");
  FUi.Act_Yillik_Plan->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
  connect(FUi.Act_Yillik_Plan, &QAction::triggered, this, [this] { Yillik_Plan(); });
#endif
#ifdef BELORA_JOURNAL
  FUi.Act_Gecmis = arac->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), "Geçmiş");
  FUi.Act_Gecmis->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  connect(FUi.Act_Gecmis, &QAction::triggered, this, [this] { Gecmis(); });
#endif
  FUi.Mesgul = new widgets::TMesgulGostergesi(arac);
  FUi.Act_Mesgul = arac->addWidget(FUi.Mesgul);
  // Runs only once Mesgul and Act_Mesgul are both set.
  Layer_Gorunum(false);
  // The expanding spacer pushes the exit action to the far end of the tool bar.
  auto* bosluk = new QWidget(arac);
  bosluk->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  arac->addWidget(bosluk);
  QAction* cikis = arac->addAction(QIcon(resimler[widgets::rsCikis]), "Çıkış");
  connect(FUi.Act_Cihaz_Ekle, &QAction::triggered, this, [this] { Cihaz_Ekle(); });
  connect(FUi.Act_Cihaz_Ayarlari, &QAction::triggered, this, [this] { Cihaz_Ayarlari(); });
  connect(FUi.Act_Tum_Cihazlara_Yaz, &QAction::triggered, this, [this] { Tum_Cihazlara_Yaz(); });
  connect(FUi.Act_Saat_Durumu, &QAction::triggered, this, [this] { Saat_Durumu(); });
  connect(cikis, &QAction::triggered, this, &QWidget::close);

  // Istemci_Alani parents both panels, so that disabling it during a transfer disables them
  // together. The fixed-width left panel has stretch 0 and the right panel takes the rest.
  FUi.Istemci_Alani = new QWidget(this);
  auto* yatay = new QHBoxLayout(FUi.Istemci_Alani);
  yatay->setContentsMargins(6, 6, 6, 6);
  yatay->addWidget(Sol_Panel(resimler), 0);
  yatay->addWidget(Sag_Panel(), 1);
  setCentralWidget(FUi.Istemci_Alani);

  // The bell count and the status label keep their natural width, while the row-warning label
  // takes stretch 1 and the remaining space.
  FUi.Label_Zil_Sayisi = new QLabel(this);
  statusBar()->addWidget(FUi.Label_Zil_Sayisi, 0);
  FUi.Label_Durum = new QLabel(this);
  statusBar()->addWidget(FUi.Label_Durum, 0);
  FUi.Label_Alinmayan = new QLabel(this);
  // A long list of rows must not widen the fixed-size window; the tool-tip holds it whole.
  FUi.Label_Alinmayan->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  FUi.Label_Alinmayan->setStyleSheet("color: #b00000;");
  statusBar()->addWidget(FUi.Label_Alinmayan, 1);
  Menuleri_Kur();
}

// Header labels are placed absolutely from the kButonlar x positions: Saat at 138-3=135, R1 at
// 183+1=184, and Tümü at 320-6=314, so each sits over its column of row buttons.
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
    FUi.Label_Role[i] = new QLabel(adlar[i], baslik);
    FUi.Label_Role[i]->setToolTip(kBaslik_Ipuclari[i]);
    FUi.Label_Role[i]->move(kButonlar[i + 1].Sol + (i == 4 ? -6 : 1), 4);
    FUi.Label_Role[i]->setCursor(Qt::PointingHandCursor);
    FUi.Label_Role[i]->setStyleSheet("color: black; font-weight: bold;");
    // Clicks on these labels reach this window's eventFilter, since plain labels emit no click
    // signal.
    FUi.Label_Role[i]->installEventFilter(this);
  }
  dikey->addWidget(baslik);

  FUi.MainMenu_Device_List = new widgets::TCihazListesi(panel);
  FUi.MainMenu_Device_List->Set_Resimler(Resimler);
  // A row height of 50 gives room for the 20-pixel buttons placed at y 14..34.
  FUi.MainMenu_Device_List->Set_Satir_Yuksekligi(50);
  FUi.MainMenu_Device_List->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* duzelt = new QAction("Düzelt", FUi.MainMenu_Device_List);
  auto* sil = new QAction("Sil", FUi.MainMenu_Device_List);
  FUi.MainMenu_Device_List->addAction(duzelt);
  FUi.MainMenu_Device_List->addAction(sil);
  connect(duzelt, &QAction::triggered, this, [this] { Cihaz_Duzelt(); });
  connect(sil, &QAction::triggered, this, [this] { Cihaz_Sil(); });
  // The book learns of the new selection before Secim_Eylemi runs, so code that reads
  // FDefter.Secili() sees the row just clicked.
  connect(FUi.MainMenu_Device_List, &widgets::TCihazListesi::Selection_Changed, this, [this](int row) {
    FDefter.Sec(row);
    Secim_Eylemi();
  });
  connect(FUi.MainMenu_Device_List, &widgets::TCihazListesi::Button_Clicked, this,
          [this](int row, int button) { Satir_Dugmesi(row, button); });
  connect(FUi.MainMenu_Device_List, &widgets::TCihazListesi::Row_Double_Clicked, this, [this](int) { Cihaz_Duzelt(); });
  dikey->addWidget(FUi.MainMenu_Device_List, 1);
  return panel;
}

// The day list gets one row per day from 1 to kGun_Sayisi. Paste starts disabled until a day has
// been copied or cut.
QWidget* TFormMain::Sag_Panel() {
  auto* panel = new QWidget(this);
  auto* dikey = new QVBoxLayout(panel);
  dikey->setContentsMargins(0, 0, 0, 0);
  auto* baslik = new QLabel("Röle Çekme Saatleri", panel);
  baslik->setStyleSheet("font-weight: bold; font-size: 14px;");
  dikey->addWidget(baslik);
  FUi.Label_Selected_Device_Name = new QLabel(panel);
  FUi.Label_Selected_Device_Name->setStyleSheet("color: #1d4f91; font-weight: bold;");
  dikey->addWidget(FUi.Label_Selected_Device_Name);

  auto* orta = new QHBoxLayout();
  FUi.ListView_Gunler = new QTreeWidget(panel);
  FUi.ListView_Gunler->setHeaderLabels({"Haftanın Günleri"});
  FUi.ListView_Gunler->setRootIsDecorated(false);
  FUi.ListView_Gunler->setFixedWidth(150);
  for (int d = 1; d <= kGun_Sayisi; ++d) new QTreeWidgetItem(FUi.ListView_Gunler, {Q(std::string(Gun_Adi(d)))});
  FUi.ListView_Gunler->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* kes = new QAction("Kes           Ctrl+X", FUi.ListView_Gunler);
  auto* kopyala = new QAction("Kopyala    Ctrl+C", FUi.ListView_Gunler);
  auto* ayrac = new QAction(FUi.ListView_Gunler);
  ayrac->setSeparator(true);
  FUi.Act_Yapistir = new QAction("Yapıştır     Ctrl+V", FUi.ListView_Gunler);
  FUi.Act_Yapistir->setEnabled(false);
  FUi.ListView_Gunler->addActions({kes, kopyala, ayrac, FUi.Act_Yapistir});
  connect(kes, &QAction::triggered, this, [this] { Gun_Kes(); });
  connect(kopyala, &QAction::triggered, this, [this] { Gun_Kopyala(); });
  connect(FUi.Act_Yapistir, &QAction::triggered, this, [this] { Gun_Yapistir(); });
  FUi.ListView_Gunler->installEventFilter(this);
  // A change of day only starts Timer_Program_Oku, and Program_Oku does the loading when the timer
  // fires.
  connect(FUi.ListView_Gunler, &QTreeWidget::currentItemChanged, this, [this] { Timer_Program_Oku.start(); });
  orta->addWidget(FUi.ListView_Gunler);

  FUi.Grid_Ziller = new widgets::TZilIzgarasi(panel);
  Zil_Izgarasini_Hazirla(*FUi.Grid_Ziller);
  FUi.Grid_Ziller->horizontalHeader()->setStretchLastSection(true);
  // Column 1 takes hour:minute, column 2 hour:minute:second and column 3 relays; Zil_Girisi
  // reshapes what is typed in each of them.
  FUi.Grid_Ziller->Set_Sutun_Turu(1, widgets::TZilIzgarasi::stSaatDakika);
  FUi.Grid_Ziller->Set_Sutun_Turu(2, widgets::TZilIzgarasi::stSaatDakikaSaniye);
  FUi.Grid_Ziller->Set_Sutun_Turu(3, widgets::TZilIzgarasi::stRole);
  FUi.Grid_Ziller->Set_Giris_Duzeltici(Zil_Girisi);
  connect(FUi.Grid_Ziller, &widgets::TZilIzgarasi::Ctrl_Tusu, this, [this](int key) { Izgara_Tusu(key); });
  // Every cell change restarts Timer_Sayac rather than counting the bells at once.
  connect(FUi.Grid_Ziller, &QTableWidget::cellChanged, this, [this] { Timer_Sayac.start(); });
  orta->addWidget(FUi.Grid_Ziller, 1);
  dikey->addLayout(orta, 1);

  auto* dugmeler = new QHBoxLayout();
  FUi.Btn_Cihazdan_Yukle = new QPushButton("Cihazdan Yükle", panel);
  FUi.Btn_Cihaza_Yaz = new QPushButton("Cihaza Yaz       ", panel);
  FUi.Btn_Dosyaya_Sakla = new QPushButton("Dosyaya Sakla", panel);
  FUi.Btn_Dosyadan_Yukle = new QPushButton("Dosyadan Yükle", panel);
  for (QPushButton* b : {FUi.Btn_Cihazdan_Yukle, FUi.Btn_Cihaza_Yaz, FUi.Btn_Dosyaya_Sakla, FUi.Btn_Dosyadan_Yukle})
    dugmeler->addWidget(b);
  connect(FUi.Btn_Cihazdan_Yukle, &QPushButton::clicked, this, [this] { Cihazdan_Yukle(); });
  connect(FUi.Btn_Cihaza_Yaz, &QPushButton::clicked, this, [this] { Cihaza_Yaz(); });
  connect(FUi.Btn_Dosyaya_Sakla, &QPushButton::clicked, this, [this] { Dosyaya_Sakla(); });
  connect(FUi.Btn_Dosyadan_Yukle, &QPushButton::clicked, this, [this] { Dosyadan_Yukle(); });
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

// Settings actions check FProgram, which is null in tests; the timeout dialog also needs
// FProgram->Timeout. The checkable auto-sync action passes its new checked state to
// SetTimeSyncService.
void TFormMain::Menuleri_Kur() {
  QMenu* dosya = menuBar()->addMenu("Dosya");
  QAction* zaman = dosya->addAction("Zaman Aşımı Süresi");
  FUi.Act_Otomatik_Saat = dosya->addAction("Otomatik Saat Eşitle");
  FUi.Act_Otomatik_Saat->setCheckable(true);
  QAction* sifre = dosya->addAction("Şifre Değiştir");
  dosya->addSeparator();
  FUi.Act_Tum_Programlari_Sil = dosya->addAction("Tüm Programları Sil");
  // The tool bar's two actions, shared so both places stay in step.
  dosya->addAction(FUi.Act_Tum_Cihazlara_Yaz);
  dosya->addAction(FUi.Act_Saat_Durumu);
  if (FUi.Act_Yillik_Plan) dosya->addAction(FUi.Act_Yillik_Plan);
  if (FUi.Act_Gecmis) dosya->addAction(FUi.Act_Gecmis);
  dosya->addSeparator();
  FUi.Act_Yazdir = dosya->addAction("Yazdır…");
  FUi.Act_Yazdir->setShortcut(QKeySequence::Print);
  FUi.Act_Gunu_Yazdir = dosya->addAction("Seçili Günü Yazdır…");
  FUi.Act_Pdf = dosya->addAction("PDF Olarak Kaydet…");
  FUi.Act_Csv = dosya->addAction("CSV Olarak Kaydet…");
  dosya->addSeparator();
  // The same Yazdir serves the whole week (false) and the selected day only (true).
  connect(FUi.Act_Yazdir, &QAction::triggered, this, [this] { Yazdir(false); });
  connect(FUi.Act_Gunu_Yazdir, &QAction::triggered, this, [this] { Yazdir(true); });
  connect(FUi.Act_Pdf, &QAction::triggered, this, [this] { Pdf_Olarak_Kaydet(); });
  connect(FUi.Act_Csv, &QAction::triggered, this, [this] { Csv_Olarak_Kaydet(); });
  QAction* cikis = dosya->addAction("Çıkış");
  connect(zaman, &QAction::triggered, this, [this] {
    if (FProgram && FProgram->Timeout) Zaman_Asimi_Ayarla(this, *FProgram->Timeout, FProgram->Main_Class);
  });
  connect(FUi.Act_Otomatik_Saat, &QAction::triggered, this, [this](bool on) {
    if (FProgram) FProgram->Main_Class.SetTimeSyncService(on);
  });
  connect(sifre, &QAction::triggered, this, [this] {
    // Shown through Goster, so a test hook can answer it.
    TFormSifreIslemleri d(this);
    Goster(d);
  });
  connect(FUi.Act_Tum_Programlari_Sil, &QAction::triggered, this, [this] { Tum_Programlari_Sil(); });
  connect(cikis, &QAction::triggered, this, &QWidget::close);

  QMenu* yardim = menuBar()->addMenu("Yardım");
  // The decoded text is both the menu label and the URL opened; the lambda keeps its own copy of
  // adres.
  const QString adres = Q(iStr::Sifresini_Coz(kWeb_Adresi));
  QAction* web = yardim->addAction(adres);
  yardim->addSeparator();
  QAction* hakkinda = yardim->addAction("Karvel®  Belora Hakkında");
  connect(web, &QAction::triggered, this, [adres] { QDesktopServices::openUrl(QUrl(adres)); });
  connect(hakkinda, &QAction::triggered, this,
          [this] { Bildiri("Karvel®  Belora 8.2\n" + Uygulama_Basligi() + "\n\n" + QSysInfo::prettyProductName()); });
}

// A QRect built from two points includes both corners. Subtracting 1 from Sag and Alt therefore
// makes 138..158 a 20-pixel wide box covering 138..157.
void TFormMain::Cihaz_Satiri_Ekle(const QString& Ad) {
  const int row = FUi.MainMenu_Device_List->Add_Row(Ad);
  for (const auto& b : kButonlar)
    FUi.MainMenu_Device_List->Add_Button(row, QRect(QPoint(b.Sol, b.Ust), QPoint(b.Sag - 1, b.Alt - 1)), b.Basili,
                                         b.Birakili);
}

}  // namespace belora::app
