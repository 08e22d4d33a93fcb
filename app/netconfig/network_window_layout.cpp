// The widgets of "Cihaz Ayarları": the adapter bar, the list with its busy layer and
// not-found panel, the legend, the menus, and how the busy layer and progress show.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/common/messages.h"
#include "app/firmware/firmware_form.h"
#include "app/netconfig/network_window.h"
#include "app/netconfig/settings_pages.h"
#include "support/istr.h"
#include "support/izaman.h"
#include "widgets/busy_indicator.h"

namespace belora::app {

namespace {

// Shown as a help menu entry only after passing through iStr::Sifresini_Coz.
const char kWeb_Adresi[] = "1A171713D38BCECED7D7D78E92561EDE93528E561B525E131E56";

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Draws a 14×14 transparent pixmap with an antialiased filled circle inset by one pixel and
// outlined in a darker shade. The row icons and the legend both use it, so the legend dots match
// the rows.
QPixmap Nokta(const QColor& Renk) {
  QPixmap p(14, 14);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Renk.darker(150));
  g.setBrush(Renk);
  g.drawEllipse(1, 1, 12, 12);
  return p;
}

}  // namespace

// Only status 1 gets the green dot. Any other value, including 0, gives the grey one, matching the
// legend's "Bağlanmış" and "Bağlantı yok".
QIcon TFormNetworkMain::Baglanti_Resmi(uint32_t Durum) {
  return QIcon(Nokta(Durum == 1 ? QColor(0, 170, 0) : QColor(170, 170, 170)));
}

void TFormNetworkMain::Arayuzu_Kur() {
  // The flash timer ticks every 25 ms and Flash_Tick stops it after eight ticks, so the not-found
  // panel flashes for about 200 ms.
  Timer_Flash.setInterval(25);
  connect(&Timer_Flash, &QTimer::timeout, this, [this] { Flash_Tick(); });
  // Each tick adds one step until FProgress_Max, then the timer stops itself. Start_Progress sets
  // the interval, so an interval of 50 ms with a maximum of 40 fills the bar in about two seconds.
  connect(&Timer_Progress, &QTimer::timeout, this, [this] {
    if (Progress_Bar->value() < FProgress_Max) Progress_Bar->setValue(Progress_Bar->value() + 1);
    else Timer_Progress.stop();
  });
  auto* kok = new QVBoxLayout(this);
  kok->setContentsMargins(0, 0, 0, 0);
  kok->setSpacing(0);
  auto* govde = new QWidget(this);
  auto* yatay = new QHBoxLayout(govde);
  yatay->setContentsMargins(6, 6, 6, 0);

  auto* sol = new QWidget(govde);
  auto* sol_dikey = new QVBoxLayout(sol);
  sol_dikey->setContentsMargins(0, 0, 0, 0);
  sol_dikey->addWidget(Adaptor_Cubugu());
  sol_dikey->addWidget(Liste_Alani(), 1);
  sol_dikey->addWidget(Lejant());
  yatay->addWidget(sol, 1);

  // The pages keep a fixed 560 pixels on the right, and the left column, with stretch 1, takes all
  // extra width.
  Pages = new TSettingsPages(govde);
  Pages->setFixedWidth(560);
  yatay->addWidget(Pages, 0);
  // After the pages store the record, only the IP column of the selected row is refreshed from the
  // stored address. Nothing happens when no row is selected or the pages hold no device.
  connect(Pages, &TSettingsPages::Device_Stored, this, [this] {
    QTreeWidgetItem* row = Selected_Row();
    if (row && Pages->Device()) row->setText(0, Q(netconfig::IP_Text(Pages->Device()->Device_IP)));
  });
  // Focus returns to the list once a ping from the pages ends.
  connect(Pages, &TSettingsPages::Ping_Finished, this, [this] { Board_List->setFocus(); });

  Firmware = new TFormFirmware(this);
  Firmware->hide();

  auto* durum = new QStatusBar(this);
  Label_Status = new QLabel(durum);
  durum->addWidget(Label_Status, 1);
  durum->setSizeGripEnabled(false);

  kok->addWidget(govde, 1);
  kok->addWidget(durum);
  // Must run after kok is created on the window, because Menuleri_Kur attaches the menu bar
  // through layout().
  Menuleri_Kur();
}

QWidget* TFormNetworkMain::Adaptor_Cubugu() {
  // Bar is kept so that Enable_Controls can disable the bar's buttons and the adapter combo
  // together.
  Bar = new QWidget(this);
  auto* h = new QHBoxLayout(Bar);
  h->setContentsMargins(0, 0, 0, 0);
  // Creates a button on the bar, appends it to the row in creation order and sets its initial
  // visibility.
  auto dugme = [&](const QString& Baslik, bool Gorunur) {
    auto* b = new QPushButton(Baslik, Bar);
    b->setVisible(Gorunur);
    h->addWidget(b);
    return b;
  };
  Btn_Guvenlik_Duvari = dugme("Güvenlik Duvarı", true);
  Btn_Guvenlik_Duvari->setFlat(true);
  Btn_Guvenlik_Duvari->setToolTip("Güvenlik duvarı ayarlarını aç");
  Btn_Ag_Ayarlari = dugme("Ağ Ayarları", true);
  Btn_Ag_Ayarlari->setFlat(true);
  Btn_Ag_Ayarlari->setToolTip("Ağ bağlantıları ayarlarını aç");
  Combo_Network = new QComboBox(Bar);
  Combo_Network->setObjectName("Combo_Network");
  Combo_Network->setMinimumWidth(130);
  h->addWidget(Combo_Network, 1);
  Btn_Gonder = dugme("Cihaza Yaz", true);
  Btn_Ara_Adaptor = dugme("Ara", true);
  Btn_Sifre = dugme("Şifre Girişi", false);
  Btn_Ara_Biriktir = dugme("Ara-Biriktir", false);
  Btn_Fabrika = dugme("F", false);
  Btn_Fabrika->setStyleSheet("color: red; font-weight: bold;");
  Btn_Yapilandir = dugme("Y", false);
  Btn_Yapilandir->setStyleSheet("color: blue; font-weight: bold;");
  Btn_Id_Degistir = dugme("Id Değiştir", false);
  Btn_Cihazi_Sec = dugme("Cihazı Seç", false);
  // Holds one entry per module port pair, keyed by its local port. Picking an entry calls
  // Set_Ports with the pair looked up from that local port. The combo itself stays hidden.
  Combo_Broadcast_Port = new QComboBox(Bar);
  for (const netconfig::TPortPair& p : netconfig::kModule_Port_Pairs)
    Combo_Broadcast_Port->addItem(QString::number(p.Local), p.Local);
  Combo_Broadcast_Port->hide();
  h->addWidget(Combo_Broadcast_Port);

  connect(Btn_Guvenlik_Duvari, &QPushButton::clicked, this, [this] { Guvenlik_Duvari(); });
  connect(Btn_Ag_Ayarlari, &QPushButton::clicked, this, [this] { Ag_Ayarlari(); });
  connect(Btn_Gonder, &QPushButton::clicked, this, [this] { Cihaza_Yaz(); });
  connect(Btn_Ara_Adaptor, &QPushButton::clicked, this, [this] { Search(TArama::Ara); });
  connect(Btn_Sifre, &QPushButton::clicked, this, [this] { Sifre_Girisi(); });
  connect(Btn_Ara_Biriktir, &QPushButton::clicked, this, [this] { Search(TArama::Ekle); });
  connect(Btn_Fabrika, &QPushButton::clicked, this, [this] { Fabrika_Ayarlari(); });
  connect(Btn_Yapilandir, &QPushButton::clicked, this, [this] { Cihazi_Yapilandir(); });
  connect(Btn_Id_Degistir, &QPushButton::clicked, this, [this] { Id_Degistir(); });
  // Accepting the dialog is how "Cihazı Seç" and a double click on a row end the window with a
  // selection.
  connect(Btn_Cihazi_Sec, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(Combo_Broadcast_Port, &QComboBox::activated, this, [this](int i) {
    Set_Ports(netconfig::Port_Pair_Of(uint16_t(Combo_Broadcast_Port->itemData(i).toUInt())));
  });
  return Bar;
}

QWidget* TFormNetworkMain::Liste_Alani() {
  auto* alan = new QWidget(this);
  // One cell holds the list with the busy layer and the not-found panel over it.
  auto* g = new QGridLayout(alan);
  g->setContentsMargins(0, 0, 0, 0);
  Board_List = new QTreeWidget(alan);
  Board_List->setObjectName("Board_List");
  Board_List->setHeaderLabels({"IP Adresi", "MAC Adresi", "Version", "Model", "Cihaz Adı"});
  Board_List->setRootIsDecorated(false);
  Board_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Board_List->setSelectionMode(QAbstractItemView::SingleSelection);
  Board_List->setContextMenuPolicy(Qt::CustomContextMenu);
  Board_List->header()->resizeSection(0, 132);
  Board_List->header()->resizeSection(1, 126);
  Board_List->header()->resizeSection(2, 54);
  Board_List->header()->resizeSection(3, 96);
  // The window's eventFilter sees the list's events before the list does.
  Board_List->installEventFilter(this);
  g->addWidget(Board_List, 0, 0);
  // itemClicked fires only for mouse clicks, so a selection moved by keyboard does not reach
  // Show_Selected through this signal.
  connect(Board_List, &QTreeWidget::itemClicked, this, [this] { Show_Selected(); });
  connect(Board_List, &QTreeWidget::itemDoubleClicked, this, [this] { done(QDialog::Accepted); });
  // The requested position is in viewport coordinates, so it is mapped from the viewport rather
  // than from the tree widget to place the menu under the cursor.
  connect(Board_List, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { Popup_List->popup(Board_List->viewport()->mapToGlobal(p)); });

  Panel_Not_Found = new QLabel("Cihaz Bulunamadı", alan);
  Panel_Not_Found->setAlignment(Qt::AlignCenter);
  // The fixed size and centred placement keep the panel a small card over the list instead of
  // filling the whole cell.
  Panel_Not_Found->setFixedSize(260, 60);
  QFont f = Panel_Not_Found->font();
  f.setPointSize(f.pointSize() + 4);
  f.setBold(true);
  Panel_Not_Found->setFont(f);
  // autoFillBackground lets the background set by Flash_Tick's style sheet paint the panel's whole
  // area over the list.
  Panel_Not_Found->setAutoFillBackground(true);
  Panel_Not_Found->installEventFilter(this);
  Panel_Not_Found->hide();
  g->addWidget(Panel_Not_Found, 0, 0, Qt::AlignCenter);

  // Panel_Busy is declared as QWidget*, so a cast is needed to reach the frame setting. The object
  // created here is a QFrame.
  Panel_Busy = new QFrame(alan);
  static_cast<QFrame*>(Panel_Busy)->setFrameShape(QFrame::StyledPanel);
  Panel_Busy->setAutoFillBackground(true);
  Panel_Busy->setFixedWidth(300);
  auto* b = new QVBoxLayout(Panel_Busy);
  auto* ust = new QHBoxLayout;
  Animasyon = new widgets::TAnimasyon(Panel_Busy);
  ust->addWidget(Animasyon);
  ust->addWidget(new QLabel("Lütfen, bekleyiniz...", Panel_Busy), 1);
  b->addLayout(ust);
  Label_Busy = new QLabel(Panel_Busy);
  Label_Busy->setWordWrap(true);
  Label_Busy->hide();
  b->addWidget(Label_Busy);
  Progress_Bar = new QProgressBar(Panel_Busy);
  // 0–100 is only the starting range; Start_Progress replaces it with each run's maximum.
  Progress_Bar->setRange(0, 100);
  b->addWidget(Progress_Bar);
  Panel_Busy->hide();
  // Added after the not-found panel, so it stacks above it in the shared cell; Show_Busy also
  // raises it when shown.
  g->addWidget(Panel_Busy, 0, 0, Qt::AlignCenter);
  return alan;
}

// Builds two columns: connection dots and Label_Network on the left, and the meanings of the
// coloured texts on the right.
QWidget* TFormNetworkMain::Lejant() {
  auto* l = new QWidget(this);
  auto* g = new QGridLayout(l);
  g->setContentsMargins(2, 2, 2, 2);
  auto resimli = [&](const QPixmap& Resim, const QString& Metin, int Satir, int Sutun) {
    auto* h = new QHBoxLayout;
    auto* r = new QLabel(l);
    r->setPixmap(Resim);
    h->addWidget(r);
    h->addWidget(new QLabel(Metin, l), 1);
    g->addLayout(h, Satir, Sutun);
  };
  resimli(Nokta(QColor(0, 170, 0)), "Bağlanmış", 0, 0);
  resimli(Nokta(QColor(170, 170, 170)), "Bağlantı yok", 1, 0);
  Label_Network = new QLabel("Network (000.000.000.000)", l);
  g->addWidget(Label_Network, 2, 0);
  auto renkli = [&](const QString& Renk, const QString& Metin, int Satir) {
    auto* k = new QLabel(Metin, l);
    k->setStyleSheet("color: " + Renk + ";");
    g->addWidget(k, Satir, 1);
  };
  renkli("red", "MAC çakışması", 0);
  renkli("blue", "IP çakışması", 1);
  renkli("fuchsia", "Cihaz yapılandırılmamış", 2);
  return l;
}

void TFormNetworkMain::Menuleri_Kur() {
  auto* cubuk = new QMenuBar(this);
  // setMenuBar places the bar above all of the layout's items, outside its margins.
  layout()->setMenuBar(cubuk);
  QMenu* dosya = cubuk->addMenu("Dosya");
  QMenu* ayarlar = dosya->addMenu("Cihaz Ayarları");
  Act_Fabrika = ayarlar->addAction("Fabrika Ayarlarına Dön", this, [this] { Fabrika_Ayarlari(); });
  Act_Yapilandir = ayarlar->addAction("Cihazı Yapılandır", this, [this] { Cihazi_Yapilandir(); });
  Act_Ozel_Ara = ayarlar->addAction("Özel Ara", this, [this] { Ozel_Ara(); });
  Act_Sifre = dosya->addAction("Şifre Girişi", this, [this] { Sifre_Girisi(); });
  Act_Sifre->setVisible(false);
  Act_Ara = dosya->addAction("Ara", this, [this] { Search(TArama::Ara); });
  Act_Ekle = dosya->addAction("Ekle", this, [this] { Search(TArama::Ekle); });
  Act_IP_Ile_Ara = dosya->addAction("IP ile Doğrudan Ara", this, [this] { Search(TArama::IP_Ile); });
  Act_IP_Degistir = dosya->addAction("IP Değiştir", this, [this] { IP_Degistir(); });
  Act_IP_Degistir->setVisible(false);
  dosya->addAction("Firmware")->setVisible(false);
  Act_Saat_Esitle = dosya->addAction("Saat Eşitle", this, [this] { Saat_Esitle(); });
  Act_Reset_All = dosya->addAction("Tüm Cihazları Resetle", this, [this] { Reset_All(); });
  Act_Reset = dosya->addAction("Resetle", this, [this] { Reset_Selected(); });
  // Both reset actions start hidden and disabled, so neither runs from the menu until other code
  // turns on both flags.
  for (QAction* a : {Act_Reset_All, Act_Reset}) {
    a->setVisible(false);
    a->setEnabled(false);
  }
  dosya->addAction("Ağ Ayarları", this, [this] { Ag_Ayarlari(); })->setVisible(false);
  dosya->addAction("Güvenlik Duvarı", this, [this] { Guvenlik_Duvari(); })->setVisible(false);
  dosya->addSeparator();
  // Closes the window with the Rejected result, unlike the accept paths above.
  dosya->addAction("Çıkış", this, [this] { reject(); });
  QMenu* yardim = cubuk->addMenu("Yardım");
  // Hiding the menu's action hides the whole help menu, and with it the about entry.
  yardim->menuAction()->setVisible(false);
  yardim->addAction(Q(iStr::Sifresini_Coz(kWeb_Adresi)));
  yardim->addAction("Hakkında", this, [this] { Mesaj_Goster(this, Uygulama_Basligi(), 0); });

  Popup_List = new QMenu(this);
  Act_Kopyala = Popup_List->addAction("Kopyala", this, [this] { Kopyala(); });
  Act_Kopyala->setShortcut(QKeySequence("Ctrl+C"));
  Act_Yapistir = Popup_List->addAction("Yapıştır", this, [this] { Yapistir(false); });
  Act_Yapistir->setShortcut(QKeySequence("Ctrl+V"));
  Act_Yapistir_MAC = Popup_List->addAction("Yapıştır  (MAC Adresi Dahil)", this, [this] { Yapistir(true); });
  Act_Pop_Fabrika = Popup_List->addAction("Fabrika Ayarları", this, [this] { Fabrika_Ayarlari(); });
  Act_Pop_Yapilandir = Popup_List->addAction("Cihazı Yapılandır", this, [this] { Cihazi_Yapilandir(); });
  Popup_List->addAction("IP ile Doğrudan Ara", this, [this] { Search(TArama::IP_Ile); });
  Act_Pop_Saat_Esitle = Popup_List->addAction("Saat Eşitle", this, [this] { Saat_Esitle(); });
  // Of the popup's entries, only Kopyala and the IP search are visible at first.
  for (QAction* a : {Act_Yapistir, Act_Yapistir_MAC, Act_Pop_Fabrika, Act_Pop_Yapilandir, Act_Pop_Saat_Esitle})
    a->setVisible(false);
}

// ---- busy layer, progress, not-found panel ----

void TFormNetworkMain::Show_Busy(bool On, const QString& Text) {
  // The label text is replaced even when hiding. The label shows only while busy with non-empty
  // text, so Show_Busy(true) alone shows just the waiting line and the animation.
  Label_Busy->setText(Text);
  Label_Busy->setVisible(On && !Text.isEmpty());
  if (On) {
    Panel_Busy->show();
    // raise puts the layer above both the list and the not-found panel in the shared grid cell.
    Panel_Busy->raise();
    Animasyon->Baslat();
  } else {
    Animasyon->Durdur();
    Panel_Busy->hide();
  }
}

// Disables the list, the pages, the adapter bar, the menu bar and the popup's actions. The busy
// layer is not a child of any of these, so it stays enabled and its progress keeps drawing.
void TFormNetworkMain::Enable_Controls(bool On) {
  Board_List->setEnabled(On);
  Pages->setEnabled(On);
  Bar->setEnabled(On);
  layout()->menuBar()->setEnabled(On);
  // The popup actions are handled one by one because the popup menu is a child of the window, not
  // of any widget disabled above.
  for (QAction* a : Popup_List->actions()) a->setEnabled(On);
}

// Resets the bar to 0 of Maximum and starts the ticking timer. Each tick adds one, so a full run
// takes about Interval_Ms × Maximum milliseconds.
void TFormNetworkMain::Start_Progress(int Interval_Ms, int Maximum) {
  FProgress_Max = Maximum;
  Progress_Bar->setRange(0, Maximum);
  Progress_Bar->setValue(0);
  Progress_Bar->show();
  Timer_Progress.start(Interval_Ms);
}

void TFormNetworkMain::Stop_Progress() {
  Timer_Progress.stop();
  // The bar is shown full for half a second before it hides, so the operator sees it complete;
  // this call returns only after that wait.
  Progress_Bar->setValue(Progress_Bar->maximum());
  iZaman::Wait(500);
  Progress_Bar->hide();
}

// Each call restarts the flash from the first tick, and hiding also stops a flash that is still
// running.
void TFormNetworkMain::Show_Not_Found(bool On) {
  Timer_Flash.stop();
  FFlash_Sayac = 0;
  if (!On) {
    Panel_Not_Found->hide();
    return;
  }
  QApplication::beep();
  Panel_Not_Found->show();
  Panel_Not_Found->raise();
  // The first tick is painted at once, so the panel never appears unstyled while waiting for the
  // timer's first 25 ms tick.
  Flash_Tick();
  Timer_Flash.start();
}

void TFormNetworkMain::Flash_Tick() {
  // Even ticks paint red with white text and odd ticks white with grey. The eighth tick (counter
  // 7, odd) stops the timer, so the panel ends white with grey text.
  const bool cift = FFlash_Sayac % 2 == 0;
  Panel_Not_Found->setStyleSheet(cift ? "background: red; color: white;" : "background: white; color: gray;");
  if (++FFlash_Sayac >= 8) Timer_Flash.stop();
}

}  // namespace belora::app
