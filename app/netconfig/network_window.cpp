#include "app/netconfig/network_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/common/device_password_window.h"
#include "app/common/messages.h"
#include "app/firmware/firmware_form.h"
#include "app/netconfig/settings_pages.h"
#include "netconfig/scrambling.h"
#include "netconfig/settings_schema.h"
#include "support/istr.h"
#include "support/izaman.h"
#include "support/network_adaptors.h"
#include "widgets/busy_indicator.h"

namespace belora::app {

using netconfig::TDeviceInfo;
using netconfig::TDeviceList;

namespace {

// The scrambled form of the four-character service code.
const char kServis_Kodu[] = "C7900754";
const char kWeb_Adresi[] = "1A171713D38BCECED7D7D78E92561EDE93528E561B525E131E56";
constexpr int kRol_Indeks = Qt::UserRole;

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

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

QIcon Baglanti_Resmi(uint32_t Durum) {
  return QIcon(Nokta(Durum == 1 ? QColor(0, 170, 0) : QColor(170, 170, 170)));
}

// While it lives: hourglass cursor.
struct TKumSaati {
  TKumSaati() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TKumSaati() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TFormNetworkMain::TFormNetworkMain(QWidget* parent) : QDialog(parent), FDI(TDeviceList::Add_Device()) {
  setWindowTitle("Cihaz Ayarları");
  setFixedSize(kGenislik, kYukseklik);
  Arayuzu_Kur();
  Reset_Device_List();
  Load_Adapters();
  FConv.On_Device = [this](TDeviceInfo&) {
    if (!FYapilandir_Etkin) Refresh_Device_List();
    Status_Text();
  };
  Timer_Flash.setInterval(25);
  connect(&Timer_Flash, &QTimer::timeout, this, [this] { Flash_Tick(); });
  connect(&Timer_Progress, &QTimer::timeout, this, [this] {
    if (Progress_Bar->value() < FProgress_Max) Progress_Bar->setValue(Progress_Bar->value() + 1);
    else Timer_Progress.stop();
  });
  Program_Baslat = [](const QString& Program, const QStringList& Args) {
    return QProcess::startDetached(Program, Args);
  };
}

TFormNetworkMain::~TFormNetworkMain() = default;

void TFormNetworkMain::Arayuzu_Kur() {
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

  Pages = new TSettingsPages(govde);
  Pages->setFixedWidth(560);
  yatay->addWidget(Pages, 0);
  connect(Pages, &TSettingsPages::Device_Stored, this, [this] {
    QTreeWidgetItem* row = Selected_Row();
    if (row && Pages->Device()) row->setText(0, Q(netconfig::IP_Text(Pages->Device()->Device_IP)));
  });
  connect(Pages, &TSettingsPages::Ping_Finished, this, [this] { Board_List->setFocus(); });

  Firmware = new TFormFirmware(this);
  Firmware->hide();

  auto* durum = new QStatusBar(this);
  Label_Status = new QLabel(durum);
  durum->addWidget(Label_Status, 1);
  durum->setSizeGripEnabled(false);

  kok->addWidget(govde, 1);
  kok->addWidget(durum);
  Menuleri_Kur();
}

QWidget* TFormNetworkMain::Adaptor_Cubugu() {
  Bar = new QWidget(this);
  auto* h = new QHBoxLayout(Bar);
  h->setContentsMargins(0, 0, 0, 0);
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
  Board_List->installEventFilter(this);
  g->addWidget(Board_List, 0, 0);
  connect(Board_List, &QTreeWidget::itemClicked, this, [this] { Show_Selected(); });
  connect(Board_List, &QTreeWidget::itemDoubleClicked, this, [this] { done(QDialog::Accepted); });
  connect(Board_List, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { Popup_List->popup(Board_List->viewport()->mapToGlobal(p)); });

  Panel_Not_Found = new QLabel("Cihaz Bulunamadı", alan);
  Panel_Not_Found->setAlignment(Qt::AlignCenter);
  Panel_Not_Found->setFixedSize(260, 60);
  QFont f = Panel_Not_Found->font();
  f.setPointSize(f.pointSize() + 4);
  f.setBold(true);
  Panel_Not_Found->setFont(f);
  Panel_Not_Found->setAutoFillBackground(true);
  Panel_Not_Found->installEventFilter(this);
  Panel_Not_Found->hide();
  g->addWidget(Panel_Not_Found, 0, 0, Qt::AlignCenter);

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
  Progress_Bar->setRange(0, 100);
  b->addWidget(Progress_Bar);
  Panel_Busy->hide();
  g->addWidget(Panel_Busy, 0, 0, Qt::AlignCenter);
  return alan;
}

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
  for (QAction* a : {Act_Reset_All, Act_Reset}) {
    a->setVisible(false);
    a->setEnabled(false);
  }
  dosya->addAction("Ağ Ayarları", this, [this] { Ag_Ayarlari(); })->setVisible(false);
  dosya->addAction("Güvenlik Duvarı", this, [this] { Guvenlik_Duvari(); })->setVisible(false);
  dosya->addSeparator();
  dosya->addAction("Çıkış", this, [this] { reject(); });
  QMenu* yardim = cubuk->addMenu("Yardım");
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
  Act_Pop_Yapilandir = Popup_List->addAction("Cihazı Yapıladır", this, [this] { Cihazi_Yapilandir(); });
  Popup_List->addAction("IP ile Doğrudan Ara", this, [this] { Search(TArama::IP_Ile); });
  Act_Pop_Saat_Esitle = Popup_List->addAction("Saat Eşitle", this, [this] { Saat_Esitle(); });
  for (QAction* a : {Act_Yapistir, Act_Yapistir_MAC, Act_Pop_Fabrika, Act_Pop_Yapilandir, Act_Pop_Saat_Esitle})
    a->setVisible(false);
}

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
  if (!FGosterildi) {
    FGosterildi = true;
    QWidget* icerik = Firmware->Content();
    auto* yer = Pages->Firmware_Page();
    if (!yer->layout()) new QVBoxLayout(yer);
    yer->layout()->addWidget(icerik);
  }
  Firmware->Set_Ports(FPorts.Local, FPorts.Remote);
  Btn_Ara_Adaptor->setFocus();
  QTimer::singleShot(100, this, [this] {
    if (isVisible()) Search(TArama::Ara);
  });
}

void TFormNetworkMain::done(int r) {
  QDialog::done(r);
  // Late answers of the search just ended are let through before the next showing.
  iZaman::Wait(1000);
}

void TFormNetworkMain::keyReleaseEvent(QKeyEvent* e) {
  if (FServis && e->key() == Qt::Key_F1) Search(TArama::Ara);
  else if (FServis && e->key() == Qt::Key_F2) Search(TArama::Ekle);
  else QDialog::keyReleaseEvent(e);
}

bool TFormNetworkMain::eventFilter(QObject* o, QEvent* e) {
  if (o == Panel_Not_Found && e->type() == QEvent::MouseButtonDblClick) {
    done(QDialog::Accepted);
    return true;
  }
  if (o == Board_List && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->modifiers() & Qt::ControlModifier) {
      if (k->key() == Qt::Key_C) return Kopyala(), true;
      if (k->key() == Qt::Key_V) return Yapistir(false), true;
    }
    bool yutuldu = false;
    Service_Key(k, yutuldu);
    if (yutuldu) return true;
  }
  if (o == Board_List && e->type() == QEvent::KeyRelease) Show_Selected();
  return QDialog::eventFilter(o, e);
}

void TFormNetworkMain::Service_Key(QKeyEvent* e, bool& Yutuldu) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    Yutuldu = true;
    if (!FServis && iStr::Sifreli_Yazi(S(FPassword)) == kServis_Kodu) {
      FServis = true;
      Btn_Id_Degistir->show();
      Pages->Set_Service_Mode(true);
      for (QAction* a : {Act_Pop_Fabrika, Act_Pop_Yapilandir, Act_Pop_Saat_Esitle}) a->setVisible(true);
    }
    return;
  }
  const QString t = e->text();
  if (t.size() != 1 || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return;
  const ushort c = t[0].unicode();
  // Upper-cased by the English rules: a dotless or dotted i is no letter of the code.
  const ushort u = c >= 'a' && c <= 'z' ? ushort(c - 32) : c;
  if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')) {
    FPassword += t;
    Yutuldu = true;
  }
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
    row = Board_List->topLevelItem(FSonSecilen >= 0 && FSonSecilen < n ? FSonSecilen : 0);
    Board_List->setCurrentItem(row);
    row->setSelected(true);
  }
  FSonSecilen = Board_List->indexOfTopLevelItem(row);
  return Device_List().Liste(row->data(1, kRol_Indeks).toInt());
}

void TFormNetworkMain::Show_Selected() {
  TDeviceInfo* d = Selected_Device();
  Pages->Show_Device(d);
  if (!d) return;
  Label_Network->setText("Network  (" + Q(d->Bound_IP) + ")");
  Firmware->Set_Module(Q(netconfig::IP_Text(d->Device_IP)), Q(d->Bound_IP));
  Firmware->Set_PCB(Q(d->Device_PCB_Model));
}

void TFormNetworkMain::Refresh_Device_List() {
  Board_List->clear();
  TDeviceList& list = Device_List();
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
  if (Board_List->topLevelItemCount() == 0) return;
  list.Mukerrer_MAC_Ayarla();
  Color_Rows();
  Board_List->setCurrentItem(Board_List->topLevelItem(0));
  Show_Selected();
}

void TFormNetworkMain::Color_Rows() {
  for (int r = 0; r < Board_List->topLevelItemCount(); ++r) {
    QTreeWidgetItem* row = Board_List->topLevelItem(r);
    const TDeviceInfo* d = Device_List().Liste(row->data(1, kRol_Indeks).toInt());
    if (!d) continue;
    const QBrush renk = d->Mukerrer_MAC   ? QBrush(Qt::red)
                        : d->Mukerrer_IP  ? QBrush(Qt::blue)
                        : d->No_Init_MAC  ? QBrush(QColor(255, 0, 255))
                                          : Board_List->palette().text();
    for (int c = 0; c < Board_List->columnCount(); ++c) row->setForeground(c, renk);
  }
}

void TFormNetworkMain::Reset_Device_List() {
  if (!FEnableAdd) Device_List().Clear();
  Board_List->clear();
  Pages->Show_Device(nullptr);
  FSonSecilen = -1;
}

void TFormNetworkMain::Status_Text() {
  Label_Status->setText("Toplam " + QString::number(Device_List().Count()) + " Cihaz");
}

// ---- busy layer, progress, not-found panel ----

void TFormNetworkMain::Show_Busy(bool On, const QString& Text) {
  Label_Busy->setText(Text);
  Label_Busy->setVisible(On && !Text.isEmpty());
  if (On) {
    Panel_Busy->show();
    Panel_Busy->raise();
    Animasyon->Baslat();
  } else {
    Animasyon->Durdur();
    Panel_Busy->hide();
  }
}

void TFormNetworkMain::Enable_Controls(bool On) {
  Board_List->setEnabled(On);
  Pages->setEnabled(On);
  Bar->setEnabled(On);
  layout()->menuBar()->setEnabled(On);
  for (QAction* a : Popup_List->actions()) a->setEnabled(On);
}

void TFormNetworkMain::Start_Progress(int Interval_Ms, int Maximum) {
  FProgress_Max = Maximum;
  Progress_Bar->setRange(0, Maximum);
  Progress_Bar->setValue(0);
  Progress_Bar->show();
  Timer_Progress.start(Interval_Ms);
}

void TFormNetworkMain::Stop_Progress() {
  Timer_Progress.stop();
  Progress_Bar->setValue(Progress_Bar->maximum());
  iZaman::Wait(500);
  Progress_Bar->hide();
}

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
  Flash_Tick();
  Timer_Flash.start();
}

void TFormNetworkMain::Flash_Tick() {
  const bool cift = FFlash_Sayac % 2 == 0;
  Panel_Not_Found->setStyleSheet(cift ? "background: red; color: white;" : "background: white; color: gray;");
  if (++FFlash_Sayac >= 8) Timer_Flash.stop();
}

void TFormNetworkMain::Set_Ports(netconfig::TPortPair Ports) {
  FPorts = Ports;
  Combo_Broadcast_Port->setCurrentIndex(Combo_Broadcast_Port->findData(Ports.Local));
  Firmware->Set_Ports(Ports.Local, Ports.Remote);
}

// ---- search commands ----

bool TFormNetworkMain::Girdi(const QString& Baslik, const QString& Etiket, QString& Metin) {
  if (Girdi_Kutusu) return Girdi_Kutusu(Baslik, Etiket, Metin);
  bool ok = false;
  const QString t = QInputDialog::getText(this, Baslik, Etiket, QLineEdit::Normal, Metin, &ok);
  if (ok) Metin = t;
  return ok;
}

void TFormNetworkMain::Search(TArama Komut) {
  if (Combo_Network->currentIndex() <= 0) Load_Adapters();
  FEnableAdd = Komut == TArama::Ekle;
  netconfig::TSearchOptions o;
  if (Komut == TArama::IP_Ile) {
    QString ip = "192.168.1.";
    if (!Girdi("IP ile Ara", "IP Adresi", ip)) {
      FIPNo.clear();
      return;
    }
    FIPNo = S(ip);
    FEnableAdd = true;
    // By address through whatever adapter routing picks, on the pair in force only.
    o.Adapters = {""};
    o.Port_Pairs = {FPorts};
  } else {
    FIPNo.clear();
    if (Combo_Network->currentIndex() > 0) o.Adapters = {S(Combo_Network->currentText())};
  }
  o.IP = FIPNo;
  o.Add_Enabled = FEnableAdd;
  o.New_List = Komut == TArama::Ara;
  o.On_Adapter = [this](size_t i, size_t n) { Progress_Bar->setValue(int(std::lround((i + 1) * 100.0 / n))); };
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
  FConv.Search_Pass(FBoundIP, FIPNo, FPorts, FEnableAdd);
  Status_Text();
}

// ---- module commands ----

bool TFormNetworkMain::Checks() {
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
    const netconfig::TUdpStatus s = FConv.Write_Settings(*d, netconfig::Address_Of(*d));
    if (s.Socket.Kind == TUdpFailure::ufBind || s.Socket.Kind == TUdpFailure::ufSend)
      Mesaj_Goster(this, Q(s.Text()), 16);
    else if (!s.Ok())
      Mesaj_Goster(this, "İşlem başarısız!", 16);
  }
  FIPNo.clear();
  Restore();
}

void TFormNetworkMain::Id_Degistir() {
  Pages->Set_Id_Now();
  Cihaza_Yaz();
}

void TFormNetworkMain::Fabrika_Ayarlari() {
  if (!Checks()) return;
  Show_Busy(true, "Cihaz fabrika ayarlarına döndürülüyor...");
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Enable_Controls(false);
  // As "Saat Eşitle": an unsent time does not stop the command.
  if (TDeviceInfo* d = Selected_Device()) FConv.Factory(*d, {FBoundIP, netconfig::kPorts5000, false});
  else FConv.Time_Sync(FBoundIP);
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
  if (TDeviceInfo* d = Selected_Device()) {
    const netconfig::TClockedStatus s =
        FConv.Configure(*d, S(Pages->Device_Name()), {FBoundIP, netconfig::kPorts5000, false}, [this](TDeviceInfo& m) {
          if (QTreeWidgetItem* row = Selected_Row()) {
            row->setText(0, Q(netconfig::IP_Text(m.Device_IP)));
            row->setText(1, Q(netconfig::MAC_Text(m.Device_MAC)));
          }
          Show_Selected();
        });
    if (!s.Command.Ok()) Mesaj_Goster(this, "Cihaz yapılandırılamadı!", 0);
  } else {
    FConv.Time_Sync(FBoundIP);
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
  Reset_Run([this] { FConv.Reset_All(FBoundIP); });
}

void TFormNetworkMain::Reset_Run(const std::function<void()>& Send) {
  TKumSaati kum;
  Show_Busy(true);
  Start_Progress(1, 10);
  Enable_Controls(false);
  Send();
  while (Timer_Progress.isActive()) iZaman::Wait(10);
  Enable_Controls(true);
  Stop_Progress();
  Show_Busy(false);
}

void TFormNetworkMain::Saat_Esitle() {
  TKumSaati kum;
  FConv.Time_Sync(FBoundIP);
}

void TFormNetworkMain::IP_Degistir() {
  QString ip = "192.168.1.";
  if (!Girdi("IP Değiştir", "IP Adresi", ip)) return;
  if (!Soru(this, "Tüm cihazların IP adresleri değiştirilecek.\rBu işlemi yapmak istediğinizdem emin misiniz?")) return;
  FConv.Change_IP(S(ip), FBoundIP);
}

void TFormNetworkMain::Kopyala() {
  if (!Checks()) return;
  FDI->Assign(Selected_Device(), true);
  Act_Yapistir->setVisible(true);
  Act_Yapistir_MAC->setVisible(true);
}

void TFormNetworkMain::Yapistir(bool MAC_Dahil) {
  if (!Checks()) return;
  TDeviceInfo* d = Selected_Device();
  if (!d) return;
  d->Assign(FDI.get(), MAC_Dahil);
  Show_Selected();
  if (QTreeWidgetItem* row = Selected_Row()) {
    row->setText(0, Q(netconfig::IP_Text(d->Device_IP)));
    row->setText(1, Q(netconfig::MAC_Text(d->Device_MAC)));
  }
  Device_List().Mukerrer_MAC_Ayarla();
  Color_Rows();
}

void TFormNetworkMain::Sifre_Girisi() {
  QString sifre;
  bool ok;
  if (Sifre_Sor) {
    ok = Sifre_Sor(sifre);
  } else {
    TFormDevicePassword d(this);
    ok = d.exec() == QDialog::Accepted;
    sifre = d.Edit_Device_Password->text();
  }
  if (!ok) return;
  const uint64_t key = netconfig::Device_Password_Key(S(sifre));
  FDevice_Password = std::to_string(key);
  FConv.Set_Device_Password(key);
}

// ---- desktop tools ----

void TFormNetworkMain::Masaustu_Araci(const QList<QPair<QString, QStringList>>& Adaylar) {
  TKumSaati kum;
  bool acildi = false;
  for (const auto& [program, args] : Adaylar)
    if ((acildi = Program_Baslat(program, args))) break;
  iZaman::Wait(500);
  if (acildi) return;
  const QString portlar = QString::number(FPorts.Local) + " ve " + QString::number(FPorts.Remote);
  Mesaj_Goster(this,
               "Bu bilgisayarda ağ ve güvenlik duvarı ayarları için bir araç bulunamadı.\r"
               "Modüllerin bulunabilmesi için güvenlik duvarı gelen UDP " +
                   portlar + " portlarına izin vermelidir.",
               48);
}

void TFormNetworkMain::Ag_Ayarlari() {
  Masaustu_Araci({{"nm-connection-editor", {}},
                  {"gnome-control-center", {"network"}},
                  {"systemsettings", {"kcm_networkmanagement"}},
                  {"cinnamon-settings", {"network"}}});
}

void TFormNetworkMain::Guvenlik_Duvari() {
  Masaustu_Araci({{"gufw", {}}, {"firewall-config", {}}, {"plasma-firewall-config", {}}});
}

QString TFormNetworkMain::Shown_IP() const { return Pages->Shown_IP(); }
uint16_t TFormNetworkMain::Shown_Port() const { return Pages->Shown_Port(); }

}  // namespace belora::app
