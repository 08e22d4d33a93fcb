/*
 * Shows each controller's clock next to the PC's and marks the rows to act on: those in state
 * stClockOff or stFailed appear red and bold. Yenile reads every clock, and Tumunu_Esitle sets the
 * marked ones to a single PC reading and then reads again. Both go through Calistir, which holds
 * FRun for the length of the run. While FRun is set, every button is off and reject cancels the
 * run instead of closing. FSonuc, FCihazlar and the list rows share one index, and Goster is the
 * only place that stores a finished result into FSonuc.
 */
#include "app/fleet/clock_status_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/fleet/fleet_rows.h"
#include "support/izaman.h"

namespace belora::app {
namespace {

using fleet::TState;

// Each field is zero-padded, two digits for everything but the four-digit year, so day 5 and hour
// 9 read "05" and "09".
QString Tarih_Saat(TDateTime t) {
  const auto p = iZaman::DecodeDateTime(t);
  return QStringLiteral("%1.%2.%3 %4:%5:%6")
      .arg(p.Day, 2, 10, QChar('0'))
      .arg(p.Month, 2, 10, QChar('0'))
      .arg(p.Year, 4, 10, QChar('0'))
      .arg(p.Hour, 2, 10, QChar('0'))
      .arg(p.Minute, 2, 10, QChar('0'))
      .arg(p.Second, 2, 10, QChar('0'));
}

// "+42 sn", "-7 sn", "0 sn".
QString Fark_Metni(double Saniye) {
  // llround rounds halves away from zero, so 41.5 becomes "+42 sn" and -7.4 becomes "-7 sn". Only
  // positive values get a plus sign, because negatives carry their own minus.
  const long long s = std::llround(Saniye);
  return (s > 0 ? QStringLiteral("+") : QString()) + QString::number(s) + QStringLiteral(" sn");
}

// Only these two states carry a device time. Every other state counts as silent in the summary.
bool Cevap_Verdi(TState s) { return s == TState::stOk || s == TState::stClockOff; }

}  // namespace

// FSonuc is sized like FCihazlar, so row i, FCihazlar[i] and FSonuc[i] always refer to the same
// controller.
TFormSaatDurumu::TFormSaatDurumu(std::vector<fleet::TController> Cihazlar, QWidget* parent)
    : QDialog(parent), FCihazlar(std::move(Cihazlar)), FSonuc(FCihazlar.size()) {
  // The default reads the real clock; a replacement must be set before the first check runs.
  Simdi = [] { return iZaman::Now(); };
  setWindowTitle(QStringLiteral("Saat Durumu"));
  setMinimumSize(700, 360);

  auto* dikey = new QVBoxLayout(this);
  auto* aciklama = new QLabel(QStringLiteral("Saati bilgisayarınkinden %1 saniyeden fazla farklı olan ya da cevap "
                                             "vermeyen cihazlar kırmızı gösterilir.")
                                  .arg(fleet::kClock_Limit_S),
                              this);
  aciklama->setWordWrap(true);
  dikey->addWidget(aciklama);

  Liste = new QTreeWidget(this);
  Liste->setHeaderLabels(
      {QStringLiteral("Cihaz"), QStringLiteral("Adres"), QStringLiteral("Cihazın Saati"), QStringLiteral("Fark")});
  Liste->setRootIsDecorated(false);
  Liste->setUniformRowHeights(true);
  Liste->setColumnWidth(sAd, 190);
  Liste->setColumnWidth(sAdres, 160);
  Liste->setColumnWidth(sSaat, 190);
  Liste->headerItem()->setTextAlignment(sFark, Qt::AlignRight | Qt::AlignVCenter);
  // Each stored result gets its row and controller up front, so Sonuc(i) is filled in before any
  // check.
  for (size_t i = 0; i < FCihazlar.size(); ++i) {
    FSonuc[i].Index = int(i);
    FSonuc[i].Controller = FCihazlar[i];
    auto* satir = new QTreeWidgetItem(Liste, {filo::Q(FCihazlar[i].Name), filo::Adres_Metni(FCihazlar[i]), {}, {}});
    satir->setTextAlignment(sFark, Qt::AlignRight | Qt::AlignVCenter);
  }
  dikey->addWidget(Liste, 1);

  Label_Ozet = new QLabel(this);
  Label_Ozet->setWordWrap(true);
  dikey->addWidget(Label_Ozet);

  auto* dugmeler = new QHBoxLayout();
  Btn_Yenile = new QPushButton(QStringLiteral("Yenile"), this);
  Btn_Esitle = new QPushButton(QStringLiteral("Tümünü Eşitle"), this);
  Btn_Kapat = new QPushButton(QStringLiteral("Kapat"), this);
  dugmeler->addWidget(Btn_Yenile);
  dugmeler->addWidget(Btn_Esitle);
  dugmeler->addStretch(1);
  dugmeler->addWidget(Btn_Kapat);
  dikey->addLayout(dugmeler);
  connect(Btn_Yenile, &QPushButton::clicked, this, [this] { Yenile(); });
  connect(Btn_Esitle, &QPushButton::clicked, this, [this] { Tumunu_Esitle(); });
  connect(Btn_Kapat, &QPushButton::clicked, this, [this] { reject(); });
  Dugmeleri_Ayarla();
}

TFormSaatDurumu::~TFormSaatDurumu() = default;

// The first look is checked as soon as the window is up, without a click.
void TFormSaatDurumu::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only the first show starts a check; showing the window again later does not reread the clocks.
  if (!FIlk_Gosterim) return;
  FIlk_Gosterim = false;
  // A zero-delay timer defers the blocking check until the event loop runs, so the window is on
  // screen first.
  QTimer::singleShot(0, this, [this] { Yenile(); });
}

bool TFormSaatDurumu::Isaretli(int Satir) const {
  const TState s = FSonuc[size_t(Satir)].State;
  return s == TState::stClockOff || s == TState::stFailed;
}

template <class F>
std::vector<fleet::TResult> TFormSaatDurumu::Calistir(F&& Is) {
  // FRun stays non-null while Is runs, which keeps the buttons off and lets reject cancel the run.
  // It is reset before the buttons come back on.
  FRun = std::make_unique<fleet::TFleetRun>();
  FRun->Parallel = Paralel;
  FRun->Now = Simdi;
  Dugmeleri_Ayarla();
  if (Calisiyor) Calisiyor(true);
  std::vector<fleet::TResult> sonuclar = Is(*FRun);
  FRun.reset();
  Dugmeleri_Ayarla();
  if (Calisiyor) Calisiyor(false);
  return sonuclar;
}

void TFormSaatDurumu::Yenile() {
  // A second click, or a call from Tumunu_Esitle during a run, does nothing.
  if (FRun) return;
  Label_Ozet->setText(QStringLiteral("Saatler okunuyor…"));
  const auto sonuclar = Calistir([this](fleet::TFleetRun& r) {
    // Every controller is passed in order, so the run's Index equals the list row.
    r.On_Result = [this](const fleet::TResult& s) { Goster(s.Index, s); };
    return r.Check_Clocks(FCihazlar);
  });
  int farkli = 0, sessiz = 0;
  for (const auto& s : sonuclar) {
    // The returned outcomes are shown again, so each row ends on its final result even if the
    // callback missed one.
    Goster(s.Index, s);
    farkli += s.State == TState::stClockOff;
    sessiz += !Cevap_Verdi(s.State);
  }
  // The correct count is the total minus the off and silent ones: 10 results with 2 off and 1
  // silent give "8 cihazın saati doğru" for... rather, "7 cihazın saati doğru, 2 … farklı, 1 …
  // cevap vermedi".
  QString ozet = QStringLiteral("%1 cihazın saati doğru").arg(int(sonuclar.size()) - farkli - sessiz);
  if (farkli) ozet += QStringLiteral(", %1 cihazın saati farklı").arg(farkli);
  if (sessiz) ozet += QStringLiteral(", %1 cihaz cevap vermedi").arg(sessiz);
  Label_Ozet->setText(ozet + QStringLiteral("."));
  Dugmeleri_Ayarla();
  // Emitted after every refresh, including the one that follows a sync.
  emit Bitti();
}

void TFormSaatDurumu::Tumunu_Esitle() {
  if (FRun) return;
  std::vector<fleet::TController> isaretli;
  std::vector<int> satirlar;
  // satirlar maps a run index back to its list row: with rows 1 and 4 marked, run index 1 is row
  // 4.
  for (size_t i = 0; i < FSonuc.size(); ++i)
    if (Isaretli(int(i))) {
      isaretli.push_back(FCihazlar[i]);
      satirlar.push_back(int(i));
    }
  // When no row is marked, no run starts.
  if (isaretli.empty()) return;
  // One reading of the PC's clock for every controller, so they agree with each other.
  const TDateTime an = Simdi();
  Label_Ozet->setText(QStringLiteral("Saatler eşitleniyor…"));
  Calistir([&](fleet::TFleetRun& r) {
    // This callback only labels rows as syncing. The written state appears when Yenile rereads the
    // clocks below.
    r.On_Result = [this, satirlar](const fleet::TResult& s) {
      if (s.State == TState::stRunning && s.Index >= 0 && size_t(s.Index) < satirlar.size())
        if (QTreeWidgetItem* satir = Liste->topLevelItem(satirlar[size_t(s.Index)]))
          satir->setText(sFark, QStringLiteral("eşitleniyor…"));
    };
    return r.Set_Clocks(isaretli, an);
  });
  // FRun has already been reset by Calistir, so this refresh passes its guard.
  Yenile();
}

void TFormSaatDurumu::Goster(int Satir, const fleet::TResult& Sonuc) {
  QTreeWidgetItem* satir = Liste->topLevelItem(Satir);
  // A running result only shows a placeholder and leaves FSonuc alone, so Isaretli keeps the row's
  // previous mark until its outcome arrives.
  if (!satir || Sonuc.State == TState::stWaiting) return;
  if (Sonuc.State == TState::stRunning) {
    satir->setText(sSaat, QStringLiteral("okunuyor…"));
    satir->setText(sFark, {});
    filo::Satiri_Boya(*satir, palette().color(QPalette::Text));
    return;
  }
  FSonuc[size_t(Satir)] = Sonuc;
  // The stored Index is overwritten with the list row, so it matches the row rather than the run's
  // index.
  FSonuc[size_t(Satir)].Index = Satir;
  if (Cevap_Verdi(Sonuc.State)) {
    satir->setText(sSaat, Tarih_Saat(Sonuc.Device_Time));
    satir->setText(sFark, Fark_Metni(Sonuc.Difference_S));
  } else {
    satir->setText(sSaat, Sonuc.State == TState::stCancelled ? QStringLiteral("İptal edildi") : QStringLiteral("Cevap yok"));
    satir->setText(sFark, {});
  }
  satir->setToolTip(sSaat, filo::Q(Sonuc.Text));
  // Marked rows are red and bold, and all other finished rows are green.
  filo::Satiri_Boya(*satir, Isaretli(Satir) ? filo::kRenk_Hata : filo::kRenk_Tamam, Isaretli(Satir));
}

void TFormSaatDurumu::Dugmeleri_Ayarla() {
  bool isaretli = false;
  for (size_t i = 0; i < FSonuc.size(); ++i) isaretli |= Isaretli(int(i));
  // Refresh needs at least one controller, and sync needs at least one marked row.
  Btn_Yenile->setEnabled(!FRun && !FCihazlar.empty());
  Btn_Esitle->setEnabled(!FRun && isaretli);
  Btn_Kapat->setEnabled(!FRun);
}

// Esc or the close button stop a running check; the window closes once it has ended.
void TFormSaatDurumu::reject() {
  // Cancelling leaves the window open. Once the run has ended, a further Esc closes it.
  if (FRun) {
    FRun->Cancel();
    return;
  }
  QDialog::reject();
}

}  // namespace belora::app
