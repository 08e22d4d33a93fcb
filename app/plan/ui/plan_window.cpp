/*
 * The "Yıllık Plan" dialog places a year calendar (TYilTakvimi) beside five tabs (rules, weeks,
 * controllers, holidays, apply), with the selected date's bells under the tabs and the plan's
 * problems along the bottom. Every edit goes through FModel and is followed by Yenile. Yenile
 * rebuilds all lists from the model with FDolduruluyor set, so the widgets' change signals do not
 * write back. Rule rows keep their kind and index in item data, which is how selection, problems
 * and moves find them after a rebuild. Dialogs and file pickers go through Goster and Dosya_Iste,
 * so Dialog_Goster and Dosya_Sor can replace them.
 */
#include "app/plan/ui/plan_window.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/common/messages.h"
#include "app/fleet/fleet_rows.h"
#include "app/plan/plan_apply.h"
#include "app/plan/ui/plan_print.h"
#include "app/plan/ui/year_calendar.h"
#include "journal/journal.h"

namespace belora::app::yillik {
namespace {

using plan::TTarih;

QString Q(const std::string& s) { return QString::fromStdString(s); }
// Trimmed, so a name or path typed with stray spaces is stored and compared without them.
std::string S(const QString& s) { return s.trimmed().toStdString(); }
QDate Qt_Tarihi(TTarih t) { return QDate(t.Yil, t.Ay, t.Gun); }
TTarih Tarih(const QDate& d) { return {d.year(), d.month(), d.day()}; }

constexpr const char* kGun_Adlari[] = {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"};
constexpr const char* kAylar[] = {"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                                  "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};

// Month and weekday are 1-based indexes into the tables, with weekday 1 meaning Pazartesi. A date
// with Hafta_Gunu 1, for example, reads "9 Kasım 2026 Pazartesi".
QString Uzun_Tarih(TTarih t) {
  return QStringLiteral("%1 %2 %3 %4")
      .arg(t.Gun)
      .arg(QString::fromUtf8(kAylar[t.Ay - 1]))
      .arg(t.Yil)
      .arg(QString::fromUtf8(kGun_Adlari[t.Hafta_Gunu() - 1]));
}

// A rule's row remembers where the rule is.
constexpr int kRol_Tur = Qt::UserRole, kRol_Sira = Qt::UserRole + 1;

}  // namespace

// The model gets the list's names before anything is opened, so controller names are checked from
// the first plan on.
TFormYillikPlan::TFormYillikPlan(std::vector<fleet::TController> Cihazlar, QWidget* parent)
    : QDialog(parent), FCihazlar(std::move(Cihazlar)) {
  std::vector<std::string> adlar;
  for (const auto& c : FCihazlar) adlar.push_back(c.Name);
  FModel.Cihaz_Adlari_Ver(adlar);
  Kur();
}

TFormYillikPlan::~TFormYillikPlan() = default;

void TFormYillikPlan::Kur() {
  setWindowTitle(QStringLiteral("Yıllık Plan"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  resize(1240, 740);
  auto* dikey = new QVBoxLayout(this);

  auto* ust = new QHBoxLayout();
  auto* onceki = new QPushButton(QStringLiteral("◀ Önceki Yıl"), this);
  auto* sonraki = new QPushButton(QStringLiteral("Sonraki Yıl ▶"), this);
  auto* bugun = new QPushButton(QStringLiteral("Bugün"), this);
  onceki->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
  sonraki->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
  bugun->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  Label_Yil = new QLabel(this);
  QFont kalin = Label_Yil->font();
  kalin.setBold(true);
  kalin.setPointSizeF(kalin.pointSizeF() * 1.2);
  Label_Yil->setFont(kalin);
  Edit_Secim = new QLineEdit(this);
  Edit_Secim->setPlaceholderText(QStringLiteral("YYYY-AA-GG ya da YYYY-AA-GG YYYY-AA-GG"));
  Edit_Secim->setObjectName(QStringLiteral("Secim"));
  Edit_Secim->setMaximumWidth(260);
  auto* secim_etiketi = new QLabel(QStringLiteral("&Seçim:"), this);
  secim_etiketi->setBuddy(Edit_Secim);
  ust->addWidget(onceki);
  ust->addWidget(Label_Yil, 1, Qt::AlignCenter);
  ust->addWidget(sonraki);
  ust->addSpacing(16);
  ust->addWidget(bugun);
  ust->addWidget(secim_etiketi);
  ust->addWidget(Edit_Secim);
  dikey->addLayout(ust);
  connect(onceki, &QPushButton::clicked, this, [this] { Yil_Degistir(-1); });
  connect(sonraki, &QPushButton::clicked, this, [this] { Yil_Degistir(1); });
  // Today is selected, and the calendar moves to today's school year; a date in March 2027, for
  // example, shows year 2026. Yil_Degistir(0) then only rewrites the year label.
  connect(bugun, &QPushButton::clicked, this, [this] {
    const TTarih b = plan::Bugun();
    Takvim->Sec(b, b);
    Takvim->Yil_Ayarla(Okul_Yili(b));
    Yil_Degistir(0);
  });
  // Focus moves to the calendar only when the text parsed, so a mistyped selection stays in the
  // box to be corrected.
  connect(Edit_Secim, &QLineEdit::returnPressed, this, [this] {
    if (Secimi_Yaz(Edit_Secim->text())) Takvim->setFocus();
  });

  auto* orta = new QHBoxLayout();
  Takvim = new TYilTakvimi(FModel, this);
  orta->addWidget(Takvim, 1);
  connect(Takvim, &TYilTakvimi::Secim_Degisti, this, [this] { Secileni_Goster(); });
  connect(Takvim, &TYilTakvimi::Kural_Istendi, this, [this] { Kural_Ekle(); });

  auto* sag = new QVBoxLayout();
  Sekmeler = new QTabWidget(this);
  Sekmeler->setFixedWidth(470);
  Sekmeler->addTab(Kurallar_Sekmesi(), QStringLiteral("&Kurallar"));
  Sekmeler->addTab(Haftalar_Sekmesi(), QStringLiteral("&Haftalar"));
  Sekmeler->addTab(Cihazlar_Sekmesi(), QStringLiteral("C&ihazlar"));
  Sekmeler->addTab(Tatiller_Sekmesi(), QStringLiteral("&Tatiller"));
  Sekmeler->addTab(Uygulama_Sekmesi(), QStringLiteral("&Uygulama"));
  sag->addWidget(Sekmeler, 3);
  auto* zil_kutusu = new QGroupBox(QStringLiteral("Seçili tarihin zilleri"), this);
  zil_kutusu->setFixedWidth(470);
  auto* zil_dikey = new QVBoxLayout(zil_kutusu);
  Label_Tarih = new QLabel(zil_kutusu);
  Label_Tarih->setWordWrap(true);
  Ziller = new QTreeWidget(zil_kutusu);
  Ziller->setHeaderLabels({QStringLiteral("Başlama"), QStringLiteral("Bitiş"), QStringLiteral("Röle")});
  Ziller->setRootIsDecorated(false);
  Ziller->setUniformRowHeights(true);
  zil_dikey->addWidget(Label_Tarih);
  zil_dikey->addWidget(Ziller);
  sag->addWidget(zil_kutusu, 2);
  orta->addLayout(sag);
  dikey->addLayout(orta, 1);

  Sorun_Listesi = new QListWidget(this);
  Sorun_Listesi->setMaximumHeight(80);
  Sorun_Listesi->setVisible(false);
  // A problem about a named week switches to the weeks tab (index 1) and selects that row, since
  // rows follow the plan's week order. Kurali_Sec then switches to the rules tab only if the
  // problem names a rule.
  connect(Sorun_Listesi, &QListWidget::currentRowChanged, this, [this](int satir) {
    if (satir < 0) return;
    if (const int h = FModel.Sorunun_Haftasi(size_t(satir)); h >= 0) {
      Sekmeler->setCurrentIndex(1);
      Hafta_Listesi->setCurrentRow(h);
    }
    Kurali_Sec(FModel.Sorunun_Kurali(size_t(satir)));
  });
  dikey->addWidget(Sorun_Listesi);

  auto* alt = new QHBoxLayout();
  Btn_Kaydet = new QPushButton(QStringLiteral("Kaydet"), this);
  Btn_Kaydet->setShortcut(QKeySequence::Save);
  Btn_Uygula = new QPushButton(QStringLiteral("Şimdi Uygula"), this);
  Btn_Uygula->setShortcut(QKeySequence(Qt::Key_F5));
  auto* yazdir = new QPushButton(QStringLiteral("Yazdır…"), this);
  yazdir->setShortcut(QKeySequence::Print);
  auto* pdf = new QPushButton(QStringLiteral("PDF Olarak Kaydet…"), this);
  auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
  for (QPushButton* b : {Btn_Kaydet, Btn_Uygula, yazdir, pdf, kapat}) b->setAutoDefault(false);
  alt->addWidget(Btn_Kaydet);
  alt->addWidget(Btn_Uygula);
  alt->addStretch(1);
  alt->addWidget(yazdir);
  alt->addWidget(pdf);
  alt->addWidget(kapat);
  dikey->addLayout(alt);
  connect(Btn_Kaydet, &QPushButton::clicked, this, [this] { Kaydet(); });
  connect(Btn_Uygula, &QPushButton::clicked, this, [this] { Simdi_Uygula(); });
  connect(yazdir, &QPushButton::clicked, this, [this] { Yazdir(); });
  connect(pdf, &QPushButton::clicked, this, [this] { Pdf_Olarak_Kaydet(); });
  connect(kapat, &QPushButton::clicked, this, [this] { reject(); });
  // Enter belongs to the calendar and the selection box, never to a button of the window.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
  // Sets the year label for the year the calendar starts on.
  Yil_Degistir(0);
}

QWidget* TFormYillikPlan::Kurallar_Sekmesi() {
  auto* w = new QWidget(this);
  auto* d = new QVBoxLayout(w);
  auto* aciklama = new QLabel(
      QStringLiteral("Gün kuralı dönemden, dönem tatilden önce gelir; aynı türden kurallarda listede sonra gelen geçerlidir."),
      w);
  aciklama->setWordWrap(true);
  d->addWidget(aciklama);
  Kurallar = new QTreeWidget(w);
  Kurallar->setHeaderLabels({QStringLiteral("Kural"), QStringLiteral("Tarih"), QStringLiteral("Hafta")});
  Kurallar->setRootIsDecorated(false);
  Kurallar->setUniformRowHeights(true);
  Kurallar->header()->setStretchLastSection(true);
  Kurallar->setColumnWidth(0, 160);
  Kurallar->setColumnWidth(1, 180);
  d->addWidget(Kurallar, 1);
  connect(Kurallar, &QTreeWidget::itemDoubleClicked, this, [this] { Kural_Duzelt(); });
  // Picking a row selects the rule's dates in the calendar; this is skipped while lists are
  // refilled, so a rebuild never moves the selection. Yil_Degistir(0) reads the calendar's year
  // back, so the label follows whatever year it now shows.
  connect(Kurallar, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* s) {
    if (!s || FDolduruluyor) return;
    const TKural_Yeri y = Secili_Kural();
    // The kGun test comes first. An empty selection gives {kDonem, -1}, which Gecerli rejects, and
    // a day row always carries a valid index.
    if (y.Tur == TKural_Yeri::kGun) {
      const TTarih t = FModel.Plan().Gunler[size_t(y.Sira)].Tarih;
      Takvim->Sec(t, t);
    } else if (y.Gecerli()) {
      const auto& k = FModel.Plan().Donemler[size_t(y.Sira)];
      Takvim->Sec(k.Baslangic, k.Bitis);
    }
    Yil_Degistir(0);
  });
  auto* dugmeler = new QHBoxLayout();
  auto* ekle = new QPushButton(QStringLiteral("Ekle…"), w);
  auto* duzelt = new QPushButton(QStringLiteral("Düzelt…"), w);
  auto* yukari = new QPushButton(QStringLiteral("Yukarı"), w);
  auto* asagi = new QPushButton(QStringLiteral("Aşağı"), w);
  auto* sil = new QPushButton(QStringLiteral("Sil"), w);
  ekle->setToolTip(QStringLiteral("Takvimde seçili tarihler için kural (Ctrl+N ya da Enter)"));
  yukari->setToolTip(QStringLiteral("Ctrl+Yukarı"));
  asagi->setToolTip(QStringLiteral("Ctrl+Aşağı"));
  sil->setToolTip(QStringLiteral("Delete"));
  for (QPushButton* b : {ekle, duzelt, yukari, asagi, sil}) {
    b->setAutoDefault(false);
    dugmeler->addWidget(b);
  }
  d->addLayout(dugmeler);
  connect(ekle, &QPushButton::clicked, this, [this] { Kural_Ekle(); });
  connect(duzelt, &QPushButton::clicked, this, [this] { Kural_Duzelt(); });
  connect(yukari, &QPushButton::clicked, this, [this] { Kural_Tasi(-1); });
  connect(asagi, &QPushButton::clicked, this, [this] { Kural_Tasi(1); });
  connect(sil, &QPushButton::clicked, this, [this] { Kural_Sil(); });
  new QShortcut(QKeySequence::New, this, [this] { Kural_Ekle(); });
  new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), Kurallar, [this] { Kural_Tasi(-1); });
  new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down), Kurallar, [this] { Kural_Tasi(1); });
  new QShortcut(QKeySequence::Delete, Kurallar, [this] { Kural_Sil(); });
  return w;
}

QWidget* TFormYillikPlan::Haftalar_Sekmesi() {
  auto* w = new QWidget(this);
  auto* d = new QVBoxLayout(w);
  auto* plan_haftasi = new QHBoxLayout();
  Cmb_Plan_Haftasi = new QComboBox(w);
  auto* etiket = new QLabel(QStringLiteral("&Planın haftası:"), w);
  etiket->setBuddy(Cmb_Plan_Haftasi);
  plan_haftasi->addWidget(etiket);
  plan_haftasi->addWidget(Cmb_Plan_Haftasi, 1);
  d->addLayout(plan_haftasi);
  // The text is parsed as a week choice and handed to the model. Yenile runs even on refusal, and
  // it resets the combo to the model's week, so a refused choice snaps back.
  connect(Cmb_Plan_Haftasi, &QComboBox::currentTextChanged, this, [this](const QString& metin) {
    if (FDolduruluyor) return;
    const auto secim = plan::Secim_Coz(S(metin));
    std::string neden;
    if (!secim || !FModel.Plan_Haftasi(*secim, neden)) Uyari(this, Q(neden));
    Yenile();
  });
  Hafta_Listesi = new QListWidget(w);
  d->addWidget(Hafta_Listesi, 1);
  auto* dugmeler = new QHBoxLayout();
  auto* ekle = new QPushButton(QStringLiteral("Ekle…"), w);
  auto* adlandir = new QPushButton(QStringLiteral("Yeniden Adlandır…"), w);
  auto* sil = new QPushButton(QStringLiteral("Sil"), w);
  for (QPushButton* b : {ekle, adlandir, sil}) {
    b->setAutoDefault(false);
    dugmeler->addWidget(b);
  }
  d->addLayout(dugmeler);
  // Returns the selected week's name, or empty when nothing valid is selected; the buttons below
  // do nothing on empty.
  auto secili = [this]() -> std::string {
    const int i = Hafta_Listesi->currentRow();
    return i >= 0 && size_t(i) < FModel.Plan().Haftalar.size() ? FModel.Plan().Haftalar[size_t(i)].Ad : std::string();
  };
  connect(ekle, &QPushButton::clicked, this, [this] {
    bool tamam = false;
    const QString ad = QInputDialog::getText(this, QStringLiteral("Hafta Ekle"), QStringLiteral("Haftanın adı:"),
                                             QLineEdit::Normal, {}, &tamam);
    if (!tamam || ad.trimmed().isEmpty()) return;
    const QString dosya = Dosya_Iste(QStringLiteral("Haftanın Zil Programı"), QStringLiteral("Zil programları (*.zil);;Tüm dosyalar (*)"), false);
    if (dosya.isEmpty()) return;
    // Beside the plan, the file is written as its name alone, as in the example plans.
    const QDir klasor = QFileInfo(Q(FModel.Dosya())).absoluteDir();
    std::string neden;
    // relativeFilePath works against the plan's folder. With the plan at /srv/okul/plan.toml, the
    // file /srv/okul/normal.zil is stored as "normal.zil", and one outside the folder gets a "../"
    // path.
    if (!FModel.Hafta_Ekle(S(ad), S(klasor.relativeFilePath(dosya)), neden)) return Uyari(this, Q(neden));
    Yenile();
  });
  connect(adlandir, &QPushButton::clicked, this, [this, secili] {
    const std::string eski = secili();
    if (eski.empty()) return;
    bool tamam = false;
    const QString yeni = QInputDialog::getText(this, QStringLiteral("Haftayı Yeniden Adlandır"), QStringLiteral("Yeni adı:"),
                                               QLineEdit::Normal, Q(eski), &tamam);
    if (!tamam) return;
    std::string neden;
    if (!FModel.Hafta_Adlandir(eski, S(yeni), neden)) return Uyari(this, Q(neden));
    Yenile();
  });
  connect(sil, &QPushButton::clicked, this, [this, secili] {
    const std::string ad = secili();
    if (ad.empty()) return;
    std::string neden;
    if (!FModel.Hafta_Sil(ad, neden)) return Uyari(this, Q(neden));
    Yenile();
  });
  return w;
}

QWidget* TFormYillikPlan::Cihazlar_Sekmesi() {
  auto* w = new QWidget(this);
  auto* d = new QVBoxLayout(w);
  Chk_Tum_Cihazlar = new QCheckBox(QStringLiteral("Listedeki tüm cihazlar"), w);
  d->addWidget(Chk_Tum_Cihazlar);
  Cihaz_Listesi = new QListWidget(w);
  d->addWidget(Cihaz_Listesi, 1);
  // Collects the ticked names and the "all" box into one model call. The FDolduruluyor guard
  // matters because Yenile's setChecked and new items fire toggled and itemChanged.
  auto degisti = [this] {
    if (FDolduruluyor) return;
    std::vector<std::string> adlar;
    for (int i = 0; i < Cihaz_Listesi->count(); ++i)
      if (Cihaz_Listesi->item(i)->checkState() == Qt::Checked) adlar.push_back(S(Cihaz_Listesi->item(i)->text()));
    FModel.Cihazlari_Ayarla(adlar, Chk_Tum_Cihazlar->isChecked());
    Yenile();
  };
  connect(Chk_Tum_Cihazlar, &QCheckBox::toggled, this, degisti);
  connect(Cihaz_Listesi, &QListWidget::itemChanged, this, degisti);
  return w;
}

QWidget* TFormYillikPlan::Tatiller_Sekmesi() {
  auto* w = new QWidget(this);
  auto* d = new QVBoxLayout(w);
  Chk_Milli = new QCheckBox(QStringLiteral("Resmî tatiller (1 Ocak, 23 Nisan, 1 Mayıs, 19 Mayıs, 15 Temmuz, 30 Ağustos, 29 Ekim)"), w);
  Chk_Milli->setStyleSheet(QStringLiteral("QCheckBox { }"));
  d->addWidget(Chk_Milli);
  d->addWidget(new QLabel(QStringLiteral("Takvim dosyaları (iCalendar):"), w));
  Ical_Listesi = new QListWidget(w);
  d->addWidget(Ical_Listesi, 1);
  auto* dugmeler = new QHBoxLayout();
  auto* ekle = new QPushButton(QStringLiteral("Ekle…"), w);
  auto* kaldir = new QPushButton(QStringLiteral("Kaldır"), w);
  for (QPushButton* b : {ekle, kaldir}) {
    b->setAutoDefault(false);
    dugmeler->addWidget(b);
  }
  dugmeler->addStretch(1);
  d->addLayout(dugmeler);
  connect(Chk_Milli, &QCheckBox::toggled, this, [this](bool acik) {
    if (FDolduruluyor) return;
    FModel.Milli_Tatiller(acik);
    Yenile();
  });
  connect(ekle, &QPushButton::clicked, this, [this] {
    const QString dosya = Dosya_Iste(QStringLiteral("Takvim Dosyası"), QStringLiteral("iCalendar dosyaları (*.ics);;Tüm dosyalar (*)"), false);
    if (dosya.isEmpty()) return;
    // Stored relative to the plan's folder, like week files added on the weeks tab.
    FModel.Ical_Ekle(S(QFileInfo(Q(FModel.Dosya())).absoluteDir().relativeFilePath(dosya)));
    Yenile();
  });
  connect(kaldir, &QPushButton::clicked, this, [this] {
    const int i = Ical_Listesi->currentRow();
    // The lists are rebuilt only when the model removed an entry.
    if (i >= 0 && FModel.Ical_Sil(size_t(i))) Yenile();
  });
  return w;
}

QWidget* TFormYillikPlan::Uygulama_Sekmesi() {
  auto* w = new QWidget(this);
  auto* d = new QVBoxLayout(w);
  auto* aciklama = new QLabel(
      QStringLiteral("Şimdi Uygula: bugünden başlayan yedi günün programı planın cihazlarına yazılır; yalnız farklı günler "
                     "yazılır ve geri okunarak doğrulanır."),
      w);
  aciklama->setWordWrap(true);
  d->addWidget(aciklama);
  Uygulama_Listesi = new QTreeWidget(w);
  Uygulama_Listesi->setHeaderLabels({QStringLiteral("Cihaz"), QStringLiteral("Adres"), QStringLiteral("Sonuç")});
  Uygulama_Listesi->setRootIsDecorated(false);
  Uygulama_Listesi->setColumnWidth(0, 100);
  Uygulama_Listesi->setColumnWidth(1, 120);
  // The outcome names the days written: it wraps rather than hides.
  Uygulama_Listesi->setWordWrap(true);
  Uygulama_Listesi->setTextElideMode(Qt::ElideNone);
  d->addWidget(Uygulama_Listesi, 1);
  Label_Uygulama = new QLabel(w);
  Label_Uygulama->setWordWrap(true);
  d->addWidget(Label_Uygulama);
  auto* servis = new QGroupBox(QStringLiteral("Otomatik Uygulama"), w);
  auto* sd = new QVBoxLayout(servis);
  Label_Servis = new QLabel(servis);
  Label_Servis->setWordWrap(true);
  Label_Servis->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Btn_Servis = new QPushButton(QStringLiteral("Otomatik Uygulamayı Aç"), servis);
  Btn_Servis->setAutoDefault(false);
  auto* yenile = new QPushButton(QStringLiteral("Yenile"), servis);
  yenile->setAutoDefault(false);
  sd->addWidget(Label_Servis);
  auto* sdd = new QHBoxLayout();
  sdd->addWidget(Btn_Servis);
  sdd->addWidget(yenile);
  sdd->addStretch(1);
  sd->addLayout(sdd);
  d->addWidget(servis);
  connect(yenile, &QPushButton::clicked, this, [this] { Servisi_Yenile(); });
  // Any non-zero result, including -1 when the command could not run, shows the manual command.
  // The status is refreshed either way, so a success hides the button.
  connect(Btn_Servis, &QPushButton::clicked, this, [this] {
    std::string cikti;
    if (Komut(Etkinlestirme_Komutu(Yonetici()), cikti) != 0)
      Uyari(this, QStringLiteral("Otomatik uygulama açılamadı. Şu komutla açılabilir:\n%1").arg(kElle_Komut));
    Servisi_Yenile();
  });
  // The service status is read each time this tab becomes current, not when the tab is built.
  connect(Sekmeler, &QTabWidget::currentChanged, this, [this, w](int) {
    if (Sekmeler->currentWidget() == w) Servisi_Yenile();
  });
  return w;
}

// The journal is opened anew on each refresh and released on return. The button shows only when
// the timer is installed, off and can be enabled here; the opposite case gets the manual command
// in the label text.
void TFormYillikPlan::Servisi_Yenile() {
  const std::unique_ptr<journal::TJournal> j = Servis_Gunlugu_Ac();
  const TServis_Durumu d = Servis_Durumu(Komut, j.get(), Yonetici());
  Label_Servis->setText(Q(d.Metin()));
  Btn_Servis->setVisible(d.Kurulu && !d.Etkin && d.Etkinlestirilebilir);
}

// Returns true when a plan was opened or started. An existing file is opened directly; otherwise
// the operator chooses between a new plan, opening another file, or giving up.
bool TFormYillikPlan::Plan_Bul(const QString& Dosya) {
  if (QFileInfo::exists(Dosya)) {
    Ac(Dosya);
    return true;
  }
  QMessageBox soru(QMessageBox::Question, QStringLiteral("Yıllık Plan"),
                   QStringLiteral("Bu bilgisayarda henüz yıllık plan yok:\n%1\n\nYeni bir plan başlatılsın mı, yoksa "
                                  "var olan bir plan dosyası mı açılsın?")
                       .arg(Dosya),
                   QMessageBox::NoButton, parentWidget());
  QPushButton* yeni = soru.addButton(QStringLiteral("Yeni Plan…"), QMessageBox::AcceptRole);
  QPushButton* ac = soru.addButton(QStringLiteral("Aç…"), QMessageBox::AcceptRole);
  QPushButton* vazgec = soru.addButton(QStringLiteral("Vazgeç"), QMessageBox::RejectRole);
  soru.setDefaultButton(yeni);
  soru.setEscapeButton(vazgec);
  // Goster, not exec, so a caller-set Dialog_Goster can answer the question.
  Goster(soru);
  if (soru.clickedButton() == ac) {
    const QString d = Dosya_Iste(QStringLiteral("Plan Dosyası Aç"), QStringLiteral("Yıllık planlar (*.toml);;Tüm dosyalar (*)"), false);
    if (d.isEmpty()) return false;
    Ac(d);
    return true;
  }
  if (soru.clickedButton() != yeni) return false;
  const QString hafta = Dosya_Iste(QStringLiteral("Normal Haftanın Zil Programı"),
                                   QStringLiteral("Zil programları (*.zil);;Tüm dosyalar (*)"), false);
  if (hafta.isEmpty()) return false;
  // The new plan keeps Dosya as its file to write later. The normal week's file is stored as an
  // absolute path, unlike weeks added later, which are stored relative to the plan.
  FModel.Yeni(S(Dosya), S(QFileInfo(hafta).absoluteFilePath()));
  Yenile();
  return true;
}

void TFormYillikPlan::Ac(const QString& Dosya) {
  // The model's result is not checked here; a plan that failed to read still shows its problems
  // through Yenile's problem list.
  FModel.Ac(S(Dosya));
  const TTarih b = plan::Bugun();
  Takvim->Sec(b, b);
  Yenile();
}

// Fark 0 only refreshes the label; 2026, for example, reads "2026–2027 Eğitim Yılı".
void TFormYillikPlan::Yil_Degistir(int Fark) {
  const int yil = Takvim->Gorunum().Yil + Fark;
  Takvim->Yil_Ayarla(yil);
  Label_Yil->setText(QStringLiteral("%1–%2 Eğitim Yılı").arg(yil).arg(yil + 1));
}

bool TFormYillikPlan::Secimi_Yaz(const QString& Metin) {
  // Splits on whitespace and en dashes, so both "2026-11-09 2026-11-13" and the rules table's
  // "2026-11-09 – 2026-11-13" read as a range. One part selects one day. No parts, more than two,
  // or an unparsable date returns false without changing the selection.
  const QStringList parcalar = Metin.split(QRegularExpression(QStringLiteral("[\\s–]+")), Qt::SkipEmptyParts);
  if (parcalar.isEmpty() || parcalar.size() > 2) return false;
  const auto ilk = plan::Tarih_Coz(S(parcalar[0]));
  const auto son = parcalar.size() == 2 ? plan::Tarih_Coz(S(parcalar[1])) : ilk;
  if (!ilk || !son) return false;
  Takvim->Sec(*ilk, *son);
  Yil_Degistir(0);
  return true;
}

// The flag stays set while widgets are refilled. It is cleared before Sorunlari_Yaz, which sets it
// itself, and before Secileni_Goster, so the selection box gets rewritten. Problems are painted
// last because they colour rows of the rule and week lists just rebuilt.
void TFormYillikPlan::Yenile() {
  FDolduruluyor = true;
  const plan::TPlan& p = FModel.Plan();
  // A trailing " *" marks unsaved edits; without a plan name, the file name is used.
  setWindowTitle(QStringLiteral("Yıllık Plan — %1%2")
                     .arg(p.Ad.empty() ? QFileInfo(Q(p.Dosya)).fileName() : Q(p.Ad))
                     .arg(FModel.Kaydedilmemis() ? QStringLiteral(" *") : QString()));
  Kurallari_Yaz();
  Hafta_Listesi->clear();
  for (const auto& h : p.Haftalar) {
    auto* s = new QListWidgetItem(Q(h.Ad + " — " + h.Dosya + (p.Hafta.Hafta == h.Ad ? " (planın haftası)" : "")), Hafta_Listesi);
    // The tool-tip shows the path the year plan resolves for the week's file.
    s->setToolTip(Q(FModel.Yil_Plani().Hafta_Yolu(h)));
  }
  Cmb_Plan_Haftasi->clear();
  for (const auto& h : p.Haftalar) Cmb_Plan_Haftasi->addItem(Q(h.Ad));
  // When no item has exactly the plan's week text, that text is added as an extra item so the
  // combo can still show it.
  if (Cmb_Plan_Haftasi->findText(Q(p.Hafta.Metin())) < 0) Cmb_Plan_Haftasi->addItem(Q(p.Hafta.Metin()));
  Cmb_Plan_Haftasi->setCurrentText(Q(p.Hafta.Metin()));
  // A plan naming no controllers means every controller: the "all" box is ticked, every row is
  // ticked, and the list is disabled.
  Chk_Tum_Cihazlar->setChecked(!p.Cihazlar_Verildi);
  Cihaz_Listesi->clear();
  std::vector<std::string> adlar;
  for (const auto& c : FCihazlar) adlar.push_back(c.Name);
  // A name the plan keeps but the list lacks stays visible, so it can be unticked.
  for (const auto& ad : p.Cihazlar)
    if (std::find(adlar.begin(), adlar.end(), ad) == adlar.end()) adlar.push_back(ad);
  // The plan's names follow the list's own names, each as a checkable row.
  for (const auto& ad : adlar) {
    auto* s = new QListWidgetItem(Q(ad), Cihaz_Listesi);
    s->setFlags(s->flags() | Qt::ItemIsUserCheckable);
    const bool secili = !p.Cihazlar_Verildi || std::find(p.Cihazlar.begin(), p.Cihazlar.end(), ad) != p.Cihazlar.end();
    s->setCheckState(secili ? Qt::Checked : Qt::Unchecked);
  }
  Cihaz_Listesi->setEnabled(p.Cihazlar_Verildi);
  Chk_Milli->setChecked(p.Milli_Tatiller);
  Ical_Listesi->clear();
  for (const auto& i : p.Ical_Dosyalari) Ical_Listesi->addItem(Q(i));
  FDolduruluyor = false;
  Sorunlari_Yaz();
  Secileni_Goster();
  Takvim->update();
}

void TFormYillikPlan::Kurallari_Yaz() {
  // The selected place is read before clearing and reselected by kind and index. After a delete,
  // that place now holds the following rule, which becomes selected. The flag is restored rather
  // than cleared, because Yenile calls this with it already set.
  const TKural_Yeri secili = Secili_Kural();
  const bool onceki = FDolduruluyor;
  FDolduruluyor = true;
  Kurallar->clear();
  const plan::TPlan& p = FModel.Plan();
  auto ekle = [&](TKural_Yeri y, const std::string& ad, const QString& tarih, const plan::THafta_Secimi& s) {
    auto* satir = new QTreeWidgetItem(Kurallar, {Q(ad), tarih, Q(s.Metin())});
    satir->setData(0, kRol_Tur, int(y.Tur));
    satir->setData(0, kRol_Sira, y.Sira);
    satir->setToolTip(0, Q(FModel.Kural_Metni(y)));
    if (y == secili) Kurallar->setCurrentItem(satir);
  };
  // Periods are listed before days, each in vector order, which is the order Plan_Metni writes
  // them in.
  for (size_t i = 0; i < p.Donemler.size(); ++i) {
    const auto& k = p.Donemler[i];
    ekle({TKural_Yeri::kDonem, int(i)}, k.Ad.empty() ? "Dönem" : k.Ad, Q(k.Baslangic.Metin() + " – " + k.Bitis.Metin()),
         k.Secim);
  }
  for (size_t i = 0; i < p.Gunler.size(); ++i) {
    const auto& k = p.Gunler[i];
    ekle({TKural_Yeri::kGun, int(i)}, k.Ad.empty() ? "Gün kuralı" : k.Ad, Q(k.Tarih.Metin()), k.Secim);
  }
  FDolduruluyor = onceki;
}

void TFormYillikPlan::Sorunlari_Yaz() {
  const bool onceki = FDolduruluyor;
  FDolduruluyor = true;
  Sorun_Listesi->clear();
  const auto& sorunlar = FModel.Sorunlar();
  // Each problem colours its week row and its rule row red and sets their tool-tip to the reason;
  // when several problems hit one row, the last one's reason stays. Old colours go away only
  // because Yenile rebuilds the rows first.
  for (size_t i = 0; i < sorunlar.size(); ++i) {
    auto* s = new QListWidgetItem(Q(sorunlar[i].Metin()), Sorun_Listesi);
    s->setForeground(filo::kRenk_Hata);
    // The rule at fault says it too.
    if (const int h = FModel.Sorunun_Haftasi(i); h >= 0 && h < Hafta_Listesi->count()) {
      Hafta_Listesi->item(h)->setForeground(filo::kRenk_Hata);
      Hafta_Listesi->item(h)->setToolTip(Q(sorunlar[i].Neden));
    }
    // An invalid place skips the scan; otherwise every row with the same kind and index is
    // painted.
    const TKural_Yeri y = FModel.Sorunun_Kurali(i);
    for (int r = 0; y.Gecerli() && r < Kurallar->topLevelItemCount(); ++r) {
      QTreeWidgetItem* satir = Kurallar->topLevelItem(r);
      if (satir->data(0, kRol_Tur).toInt() == int(y.Tur) && satir->data(0, kRol_Sira).toInt() == y.Sira) {
        filo::Satiri_Boya(*satir, filo::kRenk_Hata, true);
        satir->setToolTip(0, Q(sorunlar[i].Neden));
      }
    }
  }
  Sorun_Listesi->setVisible(!sorunlar.empty());
  FDolduruluyor = onceki;
}

// Bells are shown for the first selected date only. A range adds its length from Sira, so
// 2026-11-09 to 2026-11-13 reads "(seçim 5 gün)". Until the year plan can be built, no bells are
// shown.
void TFormYillikPlan::Secileni_Goster() {
  const TTakvim_Gorunumu& g = Takvim->Gorunum();
  Ziller->clear();
  if (!g.Secim_Var) {
    Label_Tarih->setText(QStringLiteral("Zillerini görmek için takvimde bir tarih seçin."));
    return;
  }
  const TTarih t = g.Secim_Ilk;
  QString metin = Uzun_Tarih(t);
  if (!(g.Secim_Son == t)) metin += QStringLiteral(" (seçim %1 gün)").arg(g.Secim_Son.Sira() - t.Sira() + 1);
  if (!FModel.Kurulu()) {
    Label_Tarih->setText(metin + QStringLiteral("\nPlandaki sorunlar giderilince tarihlerin zilleri görünür."));
    return;
  }
  const plan::TKarar k = FModel.Yil_Plani().Karar(t);
  const auto ziller = FModel.Ziller(t);
  metin += "\n" + Q(FModel.Karar_Metni(k));
  metin += ziller.empty() ? QStringLiteral(" — zil yok") : QStringLiteral(" — %1 zil").arg(ziller.size());
  Label_Tarih->setText(metin);
  for (const auto& z : ziller) new QTreeWidgetItem(Ziller, {Q(z.Baslangic), Q(z.Bitis), QString::number(z.Role)});
  // Written with a space between the dates, a form Secimi_Yaz reads back. It is skipped while
  // lists are being refilled.
  if (!FDolduruluyor) Edit_Secim->setText(Q(g.Secim_Ilk.Metin() + (g.Secim_Son == t ? "" : " " + g.Secim_Son.Metin())));
}

// No current row gives the default {kDonem, -1}, which Gecerli rejects.
TKural_Yeri TFormYillikPlan::Secili_Kural() const {
  const QTreeWidgetItem* s = Kurallar->currentItem();
  if (!s) return {};
  return {TKural_Yeri::TTur(s->data(0, kRol_Tur).toInt()), s->data(0, kRol_Sira).toInt()};
}

// Switches to the rules tab only when a row matches. An invalid place matches nothing, because no
// row stores index -1.
void TFormYillikPlan::Kurali_Sec(TKural_Yeri Yer) {
  for (int r = 0; r < Kurallar->topLevelItemCount(); ++r) {
    QTreeWidgetItem* satir = Kurallar->topLevelItem(r);
    if (satir->data(0, kRol_Tur).toInt() == int(Yer.Tur) && satir->data(0, kRol_Sira).toInt() == Yer.Sira) {
      Sekmeler->setCurrentIndex(0);
      Kurallar->setCurrentItem(satir);
      return;
    }
  }
}

// The rule's dates, its week or one day of a week, and its name.
bool TFormYillikPlan::Kural_Penceresi(TKural_Yeri Yer, TTarih Ilk, TTarih Son) {
  // Editing takes the rule's own dates, week and name, ignoring Ilk and Son. A new rule starts
  // from the calendar's selection, with "sessiz" and day index 0.
  const plan::TPlan& p = FModel.Plan();
  plan::THafta_Secimi secim{std::string(plan::kSessiz), 0};
  std::string ad;
  if (Yer.Gecerli() && Yer.Tur == TKural_Yeri::kGun) {
    const auto& k = p.Gunler[size_t(Yer.Sira)];
    Ilk = Son = k.Tarih, secim = k.Secim, ad = k.Ad;
  } else if (Yer.Gecerli()) {
    const auto& k = p.Donemler[size_t(Yer.Sira)];
    Ilk = k.Baslangic, Son = k.Bitis, secim = k.Secim, ad = k.Ad;
  }
  QDialog d(this);
  d.setObjectName(QStringLiteral("KuralPenceresi"));
  d.setWindowTitle(Yer.Gecerli() ? QStringLiteral("Kuralı Düzelt") : QStringLiteral("Yeni Kural"));
  auto* form = new QFormLayout(&d);
  auto* edit_ad = new QLineEdit(Q(ad), &d);
  edit_ad->setObjectName(QStringLiteral("Ad"));
  edit_ad->setPlaceholderText(QStringLiteral("ör. Yarıyıl tatili"));
  auto* ilk = new QDateEdit(Qt_Tarihi(Ilk), &d);
  auto* son = new QDateEdit(Qt_Tarihi(Son), &d);
  for (QDateEdit* e : {ilk, son}) {
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
  }
  ilk->setObjectName(QStringLiteral("Ilk"));
  son->setObjectName(QStringLiteral("Son"));
  // A day rule is one date; a period may be edited to any range.
  son->setEnabled(!(Yer.Gecerli() && Yer.Tur == TKural_Yeri::kGun));
  auto* hafta = new QComboBox(&d);
  hafta->setObjectName(QStringLiteral("Hafta"));
  for (const auto& h : p.Haftalar) hafta->addItem(Q(h.Ad));
  hafta->addItem(Q(std::string(plan::kSessiz)));
  hafta->setCurrentText(Q(secim.Hafta));
  auto* gun = new QComboBox(&d);
  gun->setObjectName(QStringLiteral("Gun"));
  gun->addItem(QStringLiteral("tarihin kendi günü"));
  // Index 0 means the date's own day, and 1 to 7 run from Pazartesi to Pazar in table order;
  // secim.Gun is used as that index directly.
  for (const char* g : kGun_Adlari) gun->addItem(QStringLiteral("%1 programı").arg(QString::fromUtf8(g)));
  gun->setCurrentIndex(secim.Gun);
  // With "sessiz" there is no day to choose, so the box is disabled and 0 is stored.
  auto gun_ayarla = [hafta, gun] { gun->setEnabled(hafta->currentText() != Q(std::string(plan::kSessiz))); };
  connect(hafta, &QComboBox::currentTextChanged, &d, gun_ayarla);
  gun_ayarla();
  form->addRow(QStringLiteral("&Ad:"), edit_ad);
  form->addRow(QStringLiteral("&Başlangıç:"), ilk);
  form->addRow(QStringLiteral("Bi&tiş:"), son);
  form->addRow(QStringLiteral("&Hafta:"), hafta);
  form->addRow(QStringLiteral("&Gün:"), gun);
  auto* dugmeler = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  dugmeler->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
  dugmeler->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Vazgeç"));
  connect(dugmeler, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  connect(dugmeler, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  form->addRow(dugmeler);
  if (Goster(d) != QDialog::Accepted) return false;
  plan::THafta_Secimi yeni{S(hafta->currentText()), gun->isEnabled() ? gun->currentIndex() : 0};
  // With the end box disabled (a day rule), the end date equals the start. For a new rule,
  // Kural_Ekle decides between a day rule and a period from the two dates.
  TTarih a = Tarih(ilk->date()), b = son->isEnabled() ? Tarih(son->date()) : a;
  // A new rule's place comes from Kural_Ekle. An edited rule keeps its place, and Kural_Duzelt's
  // result is not checked here.
  TKural_Yeri yer = Yer;
  if (Yer.Gecerli())
    FModel.Kural_Duzelt(Yer, a, b, yeni, S(edit_ad->text()));
  else
    yer = FModel.Kural_Ekle(a, b, yeni, S(edit_ad->text()));
  Yenile();
  // Reselecting after Yenile puts the row on the rule just added or edited, not on whatever sits
  // at the old selection's place.
  Kurali_Sec(yer);
  return true;
}

// A rule needs dates, so nothing opens without a calendar selection.
void TFormYillikPlan::Kural_Ekle() {
  const TTakvim_Gorunumu& g = Takvim->Gorunum();
  if (!g.Secim_Var) return Uyari(this, QStringLiteral("Önce takvimde bir tarih ya da tarih aralığı seçin."));
  Kural_Penceresi({}, g.Secim_Ilk, g.Secim_Son);
}

void TFormYillikPlan::Kural_Duzelt() {
  const TKural_Yeri y = Secili_Kural();
  if (y.Gecerli()) Kural_Penceresi(y, {}, {});
}

// The model returns the new place, or the same one when the rule cannot move, and the row follows
// it after the rebuild.
void TFormYillikPlan::Kural_Tasi(int Yon) {
  const TKural_Yeri y = Secili_Kural();
  if (!y.Gecerli()) return;
  const TKural_Yeri yeni = FModel.Kural_Tasi(y, Yon);
  Yenile();
  Kurali_Sec(yeni);
}

void TFormYillikPlan::Kural_Sil() {
  const TKural_Yeri y = Secili_Kural();
  // The question quotes the rule's full text, so the operator sees which rule goes.
  if (!y.Gecerli() || !Soru(this, Q("\"" + FModel.Kural_Metni(y) + "\" kuralı silinsin mi?"))) return;
  FModel.Kural_Sil(y);
  Yenile();
}

// When parts of the file could not be read, the save runs only after the operator agrees to drop
// them. Yenile runs after either outcome, so the title's mark and the problem list reflect the
// save. On failure, the first problem is selected, which jumps to its rule or week.
bool TFormYillikPlan::Kaydet() {
  bool at = false;
  if (FModel.Okunamayan_Var()) {
    if (!Soru(this, QStringLiteral("Plan dosyasında okunamayan yerler var (pencerenin altında listeli). Kaydedilirse "
                                   "bunlar dosyadan çıkar.\nYine de kaydedilsin mi?")))
      return false;
    at = true;
  }
  const bool tamam = FModel.Kaydet(at);
  Yenile();
  if (!tamam) {
    Uyari(this, QStringLiteral("Plan kaydedilmedi: %1 sorun var. Sorunlar pencerenin altında, sorunlu kural kırmızıyla "
                               "gösteriliyor.")
                    .arg(FModel.Sorunlar().size()));
    if (!FModel.Sorunlar().empty()) Sorun_Listesi->setCurrentRow(0);
  }
  return tamam;
}

void TFormYillikPlan::Simdi_Uygula() {
  // A non-null FRun means a run is in progress, so a second press is ignored.
  if (FRun) return;
  // Unsaved edits must be saved first, because the automatic service applies the saved file.
  // Declining, or a failed save, stops here.
  if (FModel.Kaydedilmemis()) {
    if (!Soru(this, QStringLiteral("Plan uygulanmadan önce kaydedilmeli: otomatik uygulama da kayıtlı planı kullanır.\n"
                                   "Kaydedilsin mi?")) ||
        !Kaydet())
      return;
  }
  if (!FModel.Kurulu()) return Uyari(this, QStringLiteral("Plandaki sorunlar giderilmeden uygulanamaz."));
  TUygulama u;
  // The run is prepared from the year plan, the controller list and today's date; no controllers
  // means nothing to do.
  Uygulamayi_Hazirla(FModel.Yil_Plani(), FCihazlar, plan::Bugun(), false, u);
  if (u.Cihazlar.empty()) return Uyari(this, QStringLiteral("Planın uygulanacağı cihaz yok."));
  Sekmeler->setCurrentWidget(Uygulama_Listesi->parentWidget());
  Uygulama_Listesi->clear();
  // Rows are created in u.Cihazlar order, and On_Result finds a controller's row by r.Index; an
  // index with no row is ignored.
  for (const auto& c : u.Cihazlar)
    new QTreeWidgetItem(Uygulama_Listesi, {filo::Q(c.Name), filo::Adres_Metni(c), QStringLiteral("Bekliyor")});
  Label_Uygulama->setText(QStringLiteral("Uygulanıyor…"));
  FRun = std::make_unique<fleet::TFleetRun>();
  // Success paints the row green, a running or waiting row keeps its colour, and any other state
  // paints it red.
  FRun->On_Result = [this](const fleet::TResult& r) {
    QTreeWidgetItem* s = Uygulama_Listesi->topLevelItem(r.Index);
    if (!s) return;
    s->setText(2, r.State == fleet::TState::stRunning ? QStringLiteral("Uygulanıyor…") : filo::Q(r.Text));
    s->setToolTip(2, s->text(2));
    if (r.State == fleet::TState::stOk)
      filo::Satiri_Boya(*s, filo::kRenk_Tamam);
    else if (r.State != fleet::TState::stRunning && r.State != fleet::TState::stWaiting)
      filo::Satiri_Boya(*s, filo::kRenk_Hata);
    // A longer outcome (the days written) takes more lines rather than being cut.
    const int en = Uygulama_Listesi->header()->sectionSize(2) - 8;
    // The row height comes from the result text wrapped to the column width minus 8; a 208-pixel
    // column, for example, wraps at 200.
    const QRect alan = Uygulama_Listesi->fontMetrics().boundingRect(QRect(0, 0, en, 1000), Qt::TextWordWrap, s->text(2));
    s->setSizeHint(2, QSize(en, alan.height() + 4));
  };
  // The button is disabled and Calisiyor is told for as long as Uygula runs. Each final result is
  // then replayed through On_Result, so every row ends with its final text and colour.
  Btn_Uygula->setEnabled(false);
  if (Calisiyor) Calisiyor(true);
  const std::vector<fleet::TResult> sonuclar = Uygula(*FRun, u);
  for (const auto& r : sonuclar) FRun->On_Result(r);
  // Clearing FRun ends the run; only then can the window close or apply again.
  FRun.reset();
  if (Calisiyor) Calisiyor(false);
  Btn_Uygula->setEnabled(true);
  int tamam = 0;
  // Ok() is added as 0 or 1; with 3 results and 2 good, the label reads "2 cihaz tamam, 1 cihaz
  // başarısız".
  for (const auto& r : sonuclar) tamam += r.Ok();
  Label_Uygulama->setText(tamam == int(sonuclar.size())
                              ? QStringLiteral("Bitti: %1 cihazın hepsi yedi günlük programı tutuyor.").arg(tamam)
                              : QStringLiteral("Bitti: %1 cihaz tamam, %2 cihaz başarısız.").arg(tamam).arg(int(sonuclar.size()) - tamam));
  // Emitted after every run that started, whatever its outcome.
  emit Uygulama_Bitti();
}

// Prints the school year the calendar currently shows.
void TFormYillikPlan::Yazdir() { Plani_Onizle(this, FModel, Takvim->Gorunum().Yil, [this](QDialog& d) { return Goster(d); }); }

void TFormYillikPlan::Pdf_Olarak_Kaydet(const QString& Dosya) {
  QString ad = Dosya.isEmpty() ? Dosya_Iste(QStringLiteral("PDF Olarak Kaydet"), QStringLiteral("PDF dosyaları (*.pdf)"), true) : Dosya;
  if (ad.isEmpty()) return;
  // ".pdf" is added only when the name has no suffix: "plan" becomes "plan.pdf", while "plan.v2"
  // keeps suffix "v2" and is used as given.
  if (QFileInfo(ad).suffix().isEmpty()) ad += QStringLiteral(".pdf");
  const TDosya_Sonucu r = Plani_Pdf_Kaydet(ad, FModel, Takvim->Gorunum().Yil);
  if (!r) Uyari(this, Q(r.Neden) + "\n" + Q(r.Dosya));
}

// No closing during a run. With unsaved edits there are three choices, and Vazgeç is both the
// default and the Escape answer. Choosing Kaydet closes only when the save succeeds.
bool TFormYillikPlan::Kapatilabilir() {
  if (FRun) return false;  // the run ends within its time-outs
  if (!FModel.Kaydedilmemis()) return true;
  QMessageBox soru(QMessageBox::Warning, Uygulama_Basligi(),
                   QStringLiteral("Yıllık planda kaydedilmemiş değişiklikler var.\nKapatmadan önce ne yapılsın?"),
                   QMessageBox::NoButton, this);
  QPushButton* kaydet = soru.addButton(QStringLiteral("Kaydet"), QMessageBox::AcceptRole);
  QPushButton* at = soru.addButton(QStringLiteral("Kaydetmeden Kapat"), QMessageBox::DestructiveRole);
  QPushButton* vazgec = soru.addButton(QStringLiteral("Vazgeç"), QMessageBox::RejectRole);
  soru.setDefaultButton(vazgec);
  soru.setEscapeButton(vazgec);
  Goster(soru);
  if (soru.clickedButton() == at) return true;
  if (soru.clickedButton() == kaydet) return Kaydet();
  return false;
}

// The Kapat button and Escape both end here, so both ask before closing.
void TFormYillikPlan::reject() {
  if (Kapatilabilir()) QDialog::reject();
}

// Dialog_Goster, when set, replaces exec for every modal dialog this window shows.
int TFormYillikPlan::Goster(QDialog& d) { return Dialog_Goster ? Dialog_Goster(d) : d.exec(); }

// Dosya_Sor, when set, replaces the file dialogs. Otherwise they open in the plan's folder, and
// Kayit chooses a save dialog over an open dialog.
QString TFormYillikPlan::Dosya_Iste(const QString& Baslik, const QString& Suzgec, bool Kayit) {
  if (Dosya_Sor) return Dosya_Sor(Baslik, Suzgec, Kayit);
  const QString klasor = QFileInfo(Q(FModel.Dosya())).absolutePath();
  return Kayit ? QFileDialog::getSaveFileName(this, Baslik, klasor, Suzgec)
               : QFileDialog::getOpenFileName(this, Baslik, klasor, Suzgec);
}

}  // namespace belora::app::yillik
