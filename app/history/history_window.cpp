/*
 * Qt side of the history view. TGecmisTablosu adapts a TGecmisModeli to QAbstractTableModel: it
 * asks for a row only when the view reads it, and it wraps the model's filter and refresh calls in
 * reset or insert notifications. TFormGecmis builds the filter bar, table and buttons and opens
 * the journal in Ac. On every filter change it rebuilds a TSuzgec and passes it through
 * TGecmisTablosu::Suz, and while the window is shown a timer calls Yenile every kTakip_Ms. Read
 * errors that happen while the view paints are held by the table model and shown by Durumu_Yaz at
 * the next status update.
 */
#include "app/history/history_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "app/common/messages.h"
#include "app/fleet/fleet_rows.h"
#include "widgets/date_time_box.h"

namespace belora::app {
namespace {

// Both conversions go through UTF-8, the encoding the model's strings and kBasliklar use.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Starting pixel widths in TSutun order; the last column also stretches to fill the table.
constexpr int kGenislikler[gecmis::kSutun_Sayisi] = {135, 90, 60, 140, 135, 120, 80, 330, 100};

// Empty, or a whole calendar date: anything else is still being typed.
bool Tamam_Mi(const widgets::TTarihKutusu* k) {
  // A text of only dots and spaces counts as empty, so a box showing just its separators clears
  // that day's bound.
  return k->Tarih().isValid() || QString(k->text()).remove(QLatin1Char('.')).trimmed().isEmpty();
}

}  // namespace

// The reset around the swap makes views drop indexes into the old model; with null, rowCount is 0
// and data returns nothing.
void TGecmisTablosu::Set_Model(gecmis::TGecmisModeli* Model) {
  beginResetModel();
  FModel = Model;
  endResetModel();
}

// The reset spans the whole call because the model's Suz clears its pages and count, so no view
// may read rows in between. FModel must be set.
bool TGecmisTablosu::Suz(const gecmis::TSuzgec& Suzgec, std::string& Hata) {
  beginResetModel();
  const bool tamam = FModel->Suz(Suzgec, Hata);
  endResetModel();
  return tamam;
}

// The begin call is issued from Oncesi while the model still has its old count, and the matching
// end call comes after the model has taken its new count. basladi records which begin ran, so
// exactly one matching end follows, or none if Yenile failed before Oncesi. Inserting at 0 moves
// existing selections and indexes down by the inserted count.
bool TGecmisTablosu::Yenile(gecmis::TGecmisModeli::TYenileme& Sonuc, std::string& Hata) {
  using Y = gecmis::TGecmisModeli::TYenileme;
  Y::TTur basladi = Y::Ayni;
  const bool tamam = FModel->Yenile(Sonuc, Hata, [&](const Y& y) {
    basladi = y.Tur;
    if (y.Tur == Y::Ustte_Yeni)
      beginInsertRows({}, 0, int(std::min<int64_t>(y.Yeni, INT_MAX) - 1));
    else if (y.Tur == Y::Bastan)
      beginResetModel();
  });
  if (basladi == Y::Ustte_Yeni)
    endInsertRows();
  else if (basladi == Y::Bastan)
    endResetModel();
  return tamam;
}

int TGecmisTablosu::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !FModel) return 0;
  // Qt rows are int, so a count above INT_MAX is cut there.
  return int(std::min<int64_t>(FModel->Sayi(), INT_MAX));
}

int TGecmisTablosu::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : gecmis::kSutun_Sayisi;
}

// Only three roles read the model; every other role returns before Satir, so it never causes a
// page read. FHata is mutable because data is const, and a failed read leaves its text there for
// Okuma_Hatasi.
QVariant TGecmisTablosu::data(const QModelIndex& index, int role) const {
  if (!FModel || !index.isValid() || (role != Qt::DisplayRole && role != Qt::ForegroundRole && role != Qt::ToolTipRole))
    return {};
  const journal::TKayit* k = FModel->Satir(index.row(), &FHata);
  if (!k) return {};
  if (role == Qt::ForegroundRole) {
    // Only the Durum and Sonuc columns are coloured by outcome.
    if (index.column() != gecmis::skDurum && index.column() != gecmis::skSonuc) return {};
    return k->Basarili ? filo::kRenk_Tamam : filo::kRenk_Hata;
  }
  // A long result is cut in its cell; the tip holds it whole.
  if (role == Qt::ToolTipRole && index.column() != gecmis::skSonuc && index.column() != gecmis::skAyrinti) return {};
  return Q(gecmis::Hucre(*k, index.column()));
}

QVariant TGecmisTablosu::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= gecmis::kSutun_Sayisi)
    return {};
  return QString::fromUtf8(gecmis::kBasliklar[section]);
}

// Qt::Window makes this a top-level window even with a parent. Ac runs last because it fills the
// combos, applies the filter and may write to Label_Durum, so every widget must exist first.
TFormGecmis::TFormGecmis(QWidget* parent, std::string Yol) : QWidget(parent, Qt::Window), FYol(std::move(Yol)) {
  setWindowTitle(QStringLiteral("Geçmiş"));
  resize(1220, 640);

  auto* dikey = new QVBoxLayout(this);
  auto* suzgec = new QHBoxLayout();
  // The label's buddy lets the & mnemonic in its text move focus to the control.
  auto etiket = [&](const char* metin, QWidget* w) {
    auto* l = new QLabel(QString::fromUtf8(metin), this);
    l->setBuddy(w);
    suzgec->addWidget(l);
    suzgec->addWidget(w);
    suzgec->addSpacing(10);
  };
  Combo_Cihaz = new QComboBox(this);
  Combo_Cihaz->setMinimumContentsLength(18);
  Combo_Cihaz->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  etiket("&Cihaz:", Combo_Cihaz);
  Combo_Islem = new QComboBox(this);
  Combo_Islem->setMinimumContentsLength(16);
  Combo_Islem->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  etiket("İş&lem:", Combo_Islem);
  Combo_Durum = new QComboBox(this);
  // Suzgeci_Uygula relies on this order: index 0 is any outcome, 1 is Basarili true, 2 is false.
  Combo_Durum->addItems({QStringLiteral("Tümü"), QStringLiteral("Başarılı"), QStringLiteral("Başarısız")});
  etiket("&Durum:", Combo_Durum);
  Kutu_Ilk_Gun = new widgets::TTarihKutusu(this);
  Kutu_Ilk_Gun->setFixedWidth(95);
  etiket("&Başlangıç:", Kutu_Ilk_Gun);
  Kutu_Son_Gun = new widgets::TTarihKutusu(this);
  Kutu_Son_Gun->setFixedWidth(95);
  etiket("B&itiş:", Kutu_Son_Gun);
  suzgec->addStretch(1);
  dikey->addLayout(suzgec);

  Tablo = new QTableView(this);
  Tablo->setModel(&FTablo);
  Tablo->setSelectionBehavior(QAbstractItemView::SelectRows);
  Tablo->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Tablo->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  Tablo->setWordWrap(false);
  Tablo->setAlternatingRowColors(true);
  // Fixed sizes: measuring rows to fit them would read pages nobody looks at.
  Tablo->verticalHeader()->hide();
  Tablo->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Font height plus 6 pixels per row, the same for every row.
  Tablo->verticalHeader()->setDefaultSectionSize(Tablo->fontMetrics().height() + 6);
  Tablo->horizontalHeader()->setStretchLastSection(true);
  Tablo->horizontalHeader()->setHighlightSections(false);
  for (int s = 0; s < gecmis::kSutun_Sayisi; ++s) Tablo->setColumnWidth(s, kGenislikler[s]);
  auto* kopyala = new QAction(QStringLiteral("Kopyala"), Tablo);
  kopyala->setShortcut(QKeySequence::Copy);
  // Ctrl+C copies only while the table or a child of it has focus.
  kopyala->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  Tablo->addAction(kopyala);
  // Right-clicking shows the table's own actions, here Kopyala.
  Tablo->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(kopyala, &QAction::triggered, this, [this] { Kopyala(); });
  dikey->addWidget(Tablo, 1);

  auto* alt = new QHBoxLayout();
  Label_Durum = new QLabel(this);
  Label_Durum->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Label_Durum->setWordWrap(true);
  alt->addWidget(Label_Durum, 1);
  Btn_Csv = new QPushButton(QStringLiteral("CSV Olarak Kaydet…"), this);
  Btn_Kapat = new QPushButton(QStringLiteral("Kapat"), this);
  alt->addWidget(Btn_Csv);
  alt->addWidget(Btn_Kapat);
  dikey->addLayout(alt);

  connect(Btn_Csv, &QPushButton::clicked, this, [this] { Csv_Olarak_Kaydet(); });
  connect(Btn_Kapat, &QPushButton::clicked, this, &QWidget::close);
  // currentIndexChanged also fires while Secenekleri_Doldur clears and refills a combo;
  // FDolduruluyor keeps those changes from applying a filter.
  for (QComboBox* c : {Combo_Cihaz, Combo_Islem, Combo_Durum})
    connect(c, &QComboBox::currentIndexChanged, this, [this] {
      if (!FDolduruluyor) Suzgeci_Uygula();
    });
  for (widgets::TTarihKutusu* k : {Kutu_Ilk_Gun, Kutu_Son_Gun})
    connect(k, &QLineEdit::textChanged, this, [this, k] {
      // A date half typed leaves the filter as it was.
      k->setStyleSheet(Tamam_Mi(k) ? QString() : QStringLiteral("color: #b00000;"));
      // Suzgeci_Uygula also skips each box that is not complete, so the other box's change still
      // applies.
      if (Tamam_Mi(k)) Suzgeci_Uygula();
    });

  // The timer is started only by Ac when the window is already visible, and otherwise by
  // showEvent.
  FTakip.setInterval(kTakip_Ms);
  connect(&FTakip, &QTimer::timeout, this, [this] { Yenile(); });
  Ac();
}

// Clears the table model's pointer first, so it no longer points at FModel while the window's
// members are destroyed.
TFormGecmis::~TFormGecmis() { FTablo.Set_Model(nullptr); }

bool TFormGecmis::Ac() {
  // Once a journal is open, later calls do nothing.
  if (FModel) return true;
  std::string hata, uyari;
  // On failure, Hata_Goster both shows the error and disables the controls, because FModel is
  // still null.
  if (!FGunluk.Ac(FYol, hata, &uyari)) {
    Hata_Goster(Q(hata));
    return false;
  }
  FUyari = Q(uyari);
  // Order matters: the table needs the model before the controls are enabled, the combos are
  // filled under the FDolduruluyor guard, and the first filter sets the count before the timer
  // starts refreshing.
  FModel = std::make_unique<gecmis::TGecmisModeli>(FGunluk);
  FTablo.Set_Model(FModel.get());
  Kullanilir(true);
  Secenekleri_Doldur();
  Suzgeci_Uygula();
  if (isVisible()) FTakip.start();
  return true;
}

// If the timer was stopped (first show or after a hide), the window refreshes at once; start then
// restarts the interval.
void TFormGecmis::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!FModel) return;
  // Shown again after a while: what was written meanwhile comes in at once.
  if (!FTakip.isActive()) Yenile();
  FTakip.start();
}

void TFormGecmis::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  FTakip.stop();
}

// With a journal open, the error is only shown and the controls stay usable.
void TFormGecmis::Hata_Goster(const QString& Metin) {
  Label_Durum->setStyleSheet(QStringLiteral("color: #b00000;"));
  Label_Durum->setText(Metin);
  if (!FModel) Kullanilir(false);
}

void TFormGecmis::Kullanilir(bool Evet) {
  for (QWidget* w : std::initializer_list<QWidget*>{Combo_Cihaz, Combo_Islem, Combo_Durum, Kutu_Ilk_Gun, Kutu_Son_Gun,
                                                    Tablo, Btn_Csv})
    w->setEnabled(Evet);
}

void TFormGecmis::Durumu_Yaz() {
  if (!FModel) return;
  // A pending page-read error takes precedence over the count and is consumed by Okuma_Hatasi, so
  // it is shown once.
  if (const std::string h = FTablo.Okuma_Hatasi(); !h.empty()) return Hata_Goster(Q(h));
  Label_Durum->setStyleSheet({});
  // The count is formatted with Turkish digit grouping.
  QString metin = QLocale(QLocale::Turkish).toString(qlonglong(FModel->Sayi())) + QStringLiteral(" kayıt");
  if (!FUyari.isEmpty()) metin += QStringLiteral("  ") + FUyari;
  Label_Durum->setText(metin);
}

// A combo is rebuilt only when its item list differs, so an unchanged list keeps its selection and
// emits nothing. The old choice is picked again by text; if it is gone, indexOf gives -1 and max
// turns that into 0, "Tümü". On error the function returns before the guard flag is set.
void TFormGecmis::Secenekleri_Doldur() {
  std::vector<std::string> cihazlar, islemler;
  std::string hata;
  if (!FModel->Secenekler(cihazlar, islemler, hata)) return Hata_Goster(Q(hata));
  FDolduruluyor = true;
  for (auto [combo, degerler] : {std::pair{Combo_Cihaz, &cihazlar}, std::pair{Combo_Islem, &islemler}}) {
    QStringList yeni{QStringLiteral("Tümü")};
    for (const auto& d : *degerler) yeni << Q(d);
    QStringList eski;
    for (int i = 0; i < combo->count(); ++i) eski << combo->itemText(i);
    if (yeni == eski) continue;
    const QString secili = combo->currentIndex() > 0 ? combo->currentText() : QString();
    combo->clear();
    combo->addItems(yeni);
    combo->setCurrentIndex(secili.isEmpty() ? 0 : std::max(0, int(yeni.indexOf(secili))));
  }
  FDolduruluyor = false;
}

// Starts from the current filter, so a date box still being typed keeps its previous day. A valid
// date sets a bound, and an empty box removes it. Index 0 in the device and action combos means
// "Tümü", sent as an empty text.
void TFormGecmis::Suzgeci_Uygula() {
  if (!FModel) return;
  gecmis::TSuzgec s = FModel->Suzgec();
  s.Cihaz = Combo_Cihaz->currentIndex() > 0 ? S(Combo_Cihaz->currentText()) : std::string();
  s.Islem = Combo_Islem->currentIndex() > 0 ? S(Combo_Islem->currentText()) : std::string();
  s.Basarili = Combo_Durum->currentIndex() == 0 ? std::nullopt : std::optional<bool>(Combo_Durum->currentIndex() == 1);
  for (auto [kutu, gun] : {std::pair{Kutu_Ilk_Gun, &s.Ilk_Gun}, std::pair{Kutu_Son_Gun, &s.Son_Gun}}) {
    if (!Tamam_Mi(kutu)) continue;
    const QDate d = kutu->Tarih();
    *gun = d.isValid() ? std::optional<plan::TTarih>(plan::TTarih{d.year(), d.month(), d.day()}) : std::nullopt;
  }
  std::string hata;
  if (!FTablo.Suz(s, hata)) return Hata_Goster(Q(hata));
  Durumu_Yaz();
}

// The scroll position and newest id are taken before the refresh, to compare against afterwards.
void TFormGecmis::Yenile() {
  if (!FModel) return;
  QScrollBar* kaydirma = Tablo->verticalScrollBar();
  const int once = kaydirma->value();
  const int64_t once_id = FModel->Son_Id();
  gecmis::TGecmisModeli::TYenileme y;
  std::string hata;
  if (!FTablo.Yenile(y, hata)) return Hata_Goster(Q(hata));
  // The choices change only with the journal, not with every tick of the timer.
  if (FModel->Son_Id() != once_id) Secenekleri_Doldur();
  // Someone reading further down keeps the same rows in view; at the top the new ones show.
  if (y.Tur == gecmis::TGecmisModeli::TYenileme::Ustte_Yeni && once > 0)
    kaydirma->setValue(once + int(std::min<int64_t>(y.Yeni, INT_MAX - once)));
  Durumu_Yaz();
}

// Selection ranges can come in any order and can overlap; sorting by top and starting each range
// after the last copied row copies a row selected twice only once. A range wholly inside earlier
// ones is skipped. If a read fails, the error is shown and nothing is copied.
QString TFormGecmis::Secili_Metin() {
  if (!FModel) return {};
  std::vector<std::pair<int, int>> araliklar;
  for (const QItemSelectionRange& r : Tablo->selectionModel()->selection()) araliklar.emplace_back(r.top(), r.bottom());
  std::sort(araliklar.begin(), araliklar.end());
  std::vector<journal::TKayit> hepsi, parca;
  int son = -1;
  std::string hata;
  for (auto [ust, alt] : araliklar) {
    ust = std::max(ust, son + 1);
    if (ust > alt) continue;
    if (!FModel->Satirlar(ust, alt, parca, hata)) {
      Hata_Goster(Q(hata));
      return {};
    }
    hepsi.insert(hepsi.end(), parca.begin(), parca.end());
    son = alt;
  }
  if (hepsi.empty()) return {};
  return Q(gecmis::Kopya_Metni(hepsi));
}

void TFormGecmis::Kopyala() {
  const QString metin = Secili_Metin();
  // An empty selection leaves the clipboard unchanged.
  if (!metin.isEmpty()) QApplication::clipboard()->setText(metin);
}

// A given Dosya is used exactly as passed. Only a name obtained by asking gets ".csv" when it has
// no suffix, and an empty answer means the user cancelled.
void TFormGecmis::Csv_Olarak_Kaydet(const QString& Dosya) {
  if (!FModel) return;
  QString ad = Dosya;
  if (ad.isEmpty()) {
    ad = FKayit_Yeri_Sor ? FKayit_Yeri_Sor()
                         : QFileDialog::getSaveFileName(this, QStringLiteral("CSV Olarak Kaydet"), {},
                                                        QStringLiteral("CSV dosyaları (*.csv)"));
    if (!ad.isEmpty() && QFileInfo(ad).suffix().isEmpty()) ad += QStringLiteral(".csv");
  }
  if (ad.isEmpty()) return;
  const TDosya_Sonucu r = FModel->Csv_Kaydet(S(ad));
  // A failure is shown in a message with its reason and path; the status line keeps its old text.
  if (!r) {
    Uyari(this, Q(r.Neden) + "\n" + Q(r.Dosya));
    return;
  }
  Label_Durum->setStyleSheet({});
  // FSayi matches the file because both are capped at the same newest id.
  Label_Durum->setText(QStringLiteral("CSV olarak kaydedildi: ") +
                       QLocale(QLocale::Turkish).toString(qlonglong(FModel->Sayi())) + QStringLiteral(" kayıt, ") + ad);
}

}  // namespace belora::app
