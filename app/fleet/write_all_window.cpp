/*
 * Writes the copied week's bell program to the ticked controllers through TFleetRun::Write_Week
 * and shows each row's state, a progress bar and a closing summary. FDurum, FCihazlar and the list
 * rows share one index. Yaz and Basarisizlari_Tekrar_Dene choose rows and pass them to Calistir,
 * which maps the run's indexes back to rows. Sonucu_Goster is the single place that changes a
 * row's text, colour and FDurum, advances the progress count and emits Sonuc_Geldi. Iptal, Esc and
 * the close button cancel a running write rather than closing the window.
 */
#include "app/fleet/write_all_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/fleet/fleet_rows.h"

namespace belora::app {
namespace {

using fleet::TState;

// Every state except waiting and running counts as finished, including cancelled and stClockOff.
bool Bitti_Mi(TState s) { return s != TState::stWaiting && s != TState::stRunning; }
// stClockOff rows are shown red but are not picked up for a retry.
bool Tekrar_Edilir(TState s) { return s == TState::stFailed || s == TState::stCancelled; }

// For cancelled, failed and clock-off states, the run's own text is shown when it has one,
// otherwise a fixed default.
QString Durum_Metni(const fleet::TResult& s) {
  switch (s.State) {
    case TState::stWaiting:
      return QStringLiteral("Bekliyor");
    case TState::stRunning:
      return QStringLiteral("Yazılıyor…");
    case TState::stOk:
      return QStringLiteral("Yazıldı ve doğrulandı");
    case TState::stCancelled:
      return s.Text.empty() ? QStringLiteral("İptal edildi") : filo::Q(s.Text);
    case TState::stFailed:
    case TState::stClockOff:
      break;
  }
  return s.Text.empty() ? QStringLiteral("Yazılamadı") : filo::Q(s.Text);
}

}  // namespace

TFormTumCihazlaraYaz::TFormTumCihazlaraYaz(std::vector<fleet::TController> Cihazlar, const TZilGunleri& Hafta,
                                           QWidget* parent)
    : QDialog(parent), FCihazlar(std::move(Cihazlar)), FDurum(FCihazlar.size(), TState::stWaiting) {
  // Each day is copied with Assign, so edits to the caller's week do not reach FHafta.
  for (int d = 1; d <= kGun_Sayisi; ++d) FHafta.Gun(d)->Assign(*Hafta.Gun(d));
  setWindowTitle(QStringLiteral("Tüm Cihazlara Yaz"));
  setMinimumSize(940, 380);

  auto* dikey = new QVBoxLayout(this);
  auto* aciklama = new QLabel(
      QStringLiteral("Haftanın zil programı işaretli cihazlara yazılır ve her cihazdan geri okunarak doğrulanır."),
      this);
  aciklama->setWordWrap(true);
  dikey->addWidget(aciklama);

  Liste = new QTreeWidget(this);
  Liste->setHeaderLabels({QStringLiteral("Cihaz"), QStringLiteral("Adres"), QStringLiteral("Durum")});
  Liste->setRootIsDecorated(false);
  Liste->setUniformRowHeights(true);
  Liste->header()->setStretchLastSection(true);
  Liste->setColumnWidth(sAd, 170);
  Liste->setColumnWidth(sAdres, 150);
  for (const auto& c : FCihazlar) {
    auto* satir = new QTreeWidgetItem(Liste, {filo::Q(c.Name), filo::Adres_Metni(c), QString()});
    // Every row starts ticked, so Yaz is enabled as soon as there is at least one controller.
    satir->setFlags(satir->flags() | Qt::ItemIsUserCheckable);
    satir->setCheckState(sAd, Qt::Checked);
  }
  // itemChanged also fires when Sonucu_Goster changes a row's text, so the buttons are rechecked
  // then as well.
  connect(Liste, &QTreeWidget::itemChanged, this, [this] { Dugmeleri_Ayarla(); });
  dikey->addWidget(Liste, 1);

  auto* ilerleme = new QHBoxLayout();
  Label_Ilerleme = new QLabel(this);
  Cubuk = new QProgressBar(this);
  Cubuk->setTextVisible(false);
  // A range of 0..1 at value 0 shows an empty bar; a 0..0 range would make Qt show a busy
  // indicator.
  Cubuk->setRange(0, 1);
  Cubuk->setValue(0);
  ilerleme->addWidget(Label_Ilerleme, 1);
  ilerleme->addWidget(Cubuk, 1);
  dikey->addLayout(ilerleme);

  auto* dugmeler = new QHBoxLayout();
  Btn_Yaz = new QPushButton(QStringLiteral("Yaz"), this);
  Btn_Iptal = new QPushButton(QStringLiteral("İptal"), this);
  Btn_Tekrar = new QPushButton(QStringLiteral("Başarısızları Tekrar Dene"), this);
  Btn_Kapat = new QPushButton(QStringLiteral("Kapat"), this);
  Btn_Yaz->setDefault(true);
  dugmeler->addWidget(Btn_Yaz);
  dugmeler->addWidget(Btn_Iptal);
  dugmeler->addWidget(Btn_Tekrar);
  dugmeler->addStretch(1);
  dugmeler->addWidget(Btn_Kapat);
  dikey->addLayout(dugmeler);
  connect(Btn_Yaz, &QPushButton::clicked, this, [this] { Yaz(); });
  connect(Btn_Iptal, &QPushButton::clicked, this, [this] { Iptal(); });
  connect(Btn_Tekrar, &QPushButton::clicked, this, [this] { Basarisizlari_Tekrar_Dene(); });
  connect(Btn_Kapat, &QPushButton::clicked, this, [this] { reject(); });
  Label_Ilerleme->setText(QStringLiteral("%1 cihaz").arg(FCihazlar.size()));
  Dugmeleri_Ayarla();
}

TFormTumCihazlaraYaz::~TFormTumCihazlaraYaz() = default;

void TFormTumCihazlaraYaz::Yaz() {
  std::vector<int> satirlar;
  for (int i = 0; i < Liste->topLevelItemCount(); ++i)
    if (Liste->topLevelItem(i)->checkState(sAd) == Qt::Checked) satirlar.push_back(i);
  Calistir(satirlar);
}

void TFormTumCihazlaraYaz::Basarisizlari_Tekrar_Dene() {
  std::vector<int> satirlar;
  for (size_t i = 0; i < FDurum.size(); ++i)
    if (Tekrar_Edilir(FDurum[i])) satirlar.push_back(int(i));
  Calistir(satirlar);
}

void TFormTumCihazlaraYaz::Iptal() {
  // It does nothing without a run. Iptal is disabled at once so the cancel request is sent only
  // once per run.
  if (!FRun) return;
  FRun->Cancel();
  Btn_Iptal->setEnabled(false);
  Label_Ilerleme->setText(QStringLiteral("İptal ediliyor; çalışan cihazlar işlerini bitiriyor…"));
}

void TFormTumCihazlaraYaz::Calistir(const std::vector<int>& Satirlar) {
  // Nothing starts during a run or with no rows.
  if (FRun || Satirlar.empty()) return;
  std::vector<fleet::TController> secilen;
  for (int s : Satirlar) {
    secilen.push_back(FCihazlar[size_t(s)]);
    fleet::TResult bekliyor;
    // Each chosen row is reset to a default result to clear its old outcome. FRun is still null
    // here, so the progress count is untouched.
    Sonucu_Goster(s, bekliyor);
  }
  FBiten = 0;
  FToplam = int(Satirlar.size());
  Cubuk->setRange(0, FToplam);
  Cubuk->setValue(0);
  FRun = std::make_unique<fleet::TFleetRun>();
  FRun->Parallel = Paralel;
  // The run's Index is the position in secilen: with Satirlar {0,3,5}, index 2 is row 5.
  // Out-of-range indexes are dropped.
  FRun->On_Result = [this, Satirlar](const fleet::TResult& s) {
    if (s.Index >= 0 && size_t(s.Index) < Satirlar.size()) Sonucu_Goster(Satirlar[size_t(s.Index)], s);
  };
  Dugmeleri_Ayarla();
  if (Calisiyor) Calisiyor(true);
  // The call returns only when the run has ended.
  const std::vector<fleet::TResult> sonuclar = FRun->Write_Week(secilen, FHafta);
  // The returned outcomes are final; one that was not delivered yet shows now.
  for (const auto& s : sonuclar)
    if (s.Index >= 0 && size_t(s.Index) < Satirlar.size() && FDurum[size_t(Satirlar[size_t(s.Index)])] != s.State)
      Sonucu_Goster(Satirlar[size_t(s.Index)], s);
  // Once FRun is reset, any further Sonucu_Goster call no longer counts toward progress.
  FRun.reset();
  int tamam = 0, hata = 0;
  // Any state other than stOk, including cancelled, counts as not written. With 5 rows, 4 ok and 1
  // failed, the label reads "Bitti: 4 cihaza yazıldı, 1 cihaza yazılamadı."
  for (int s : Satirlar) (FDurum[size_t(s)] == TState::stOk ? tamam : hata) += 1;
  Label_Ilerleme->setText(hata == 0 ? QStringLiteral("Bitti: %1 cihazın hepsine yazıldı.").arg(tamam)
                                    : QStringLiteral("Bitti: %1 cihaza yazıldı, %2 cihaza yazılamadı.").arg(tamam).arg(hata));
  Dugmeleri_Ayarla();
  if (Calisiyor) Calisiyor(false);
  emit Bitti();
}

void TFormTumCihazlaraYaz::Sonucu_Goster(int Satir, const fleet::TResult& Sonuc) {
  QTreeWidgetItem* satir = Liste->topLevelItem(Satir);
  if (!satir) return;
  // The old state is read before it is overwritten, so a row adds to the progress only on its
  // first move into a finished state; a repeated final outcome does not count again.
  const bool onceden_bitti = Bitti_Mi(FDurum[size_t(Satir)]);
  FDurum[size_t(Satir)] = Sonuc.State;
  satir->setText(sDurum, Durum_Metni(Sonuc));
  satir->setToolTip(sDurum, satir->text(sDurum));
  switch (Sonuc.State) {
    case TState::stOk:
      filo::Satiri_Boya(*satir, filo::kRenk_Tamam);
      break;
    case TState::stFailed:
    case TState::stClockOff:
    case TState::stCancelled:
      filo::Satiri_Boya(*satir, filo::kRenk_Hata);
      break;
    case TState::stRunning:
      // A running row is bold in the default colour, so it stands out from the waiting rows.
      filo::Satiri_Boya(*satir, palette().color(QPalette::Text), true);
      break;
    case TState::stWaiting:
      filo::Satiri_Boya(*satir, palette().color(QPalette::Text));
      break;
  }
  if (FRun && Bitti_Mi(Sonuc.State) && !onceden_bitti) {
    ++FBiten;
    Cubuk->setValue(FBiten);
    // After a cancel the progress text is no longer updated, so Iptal's message stays visible.
    if (!FRun->Cancelled())
      Label_Ilerleme->setText(QStringLiteral("%1 / %2 cihaz tamamlandı").arg(FBiten).arg(FToplam));
  }
  emit Sonuc_Geldi(Satir, Sonuc.State);
}

void TFormTumCihazlaraYaz::Dugmeleri_Ayarla() {
  const bool calisiyor = FRun != nullptr;
  bool isaretli = false;
  for (int i = 0; i < Liste->topLevelItemCount(); ++i) isaretli |= Liste->topLevelItem(i)->checkState(sAd) == Qt::Checked;
  bool tekrar = false;
  for (TState s : FDurum) tekrar |= Tekrar_Edilir(s);
  Btn_Yaz->setEnabled(!calisiyor && isaretli);
  // Iptal is only available during a run that has not yet been cancelled.
  Btn_Iptal->setEnabled(calisiyor && !FRun->Cancelled());
  Btn_Tekrar->setEnabled(!calisiyor && tekrar);
  Btn_Kapat->setEnabled(!calisiyor);
}

// Esc and the window's close button cancel a running write; the window closes only after.
void TFormTumCihazlaraYaz::reject() {
  // A running write is cancelled instead of the window closing; once the write has ended, the
  // window closes normally.
  if (FRun) {
    Iptal();
    return;
  }
  QDialog::reject();
}

void TFormTumCihazlaraYaz::closeEvent(QCloseEvent* e) {
  // The close is refused while writing. Only the cancel request goes out.
  if (FRun) {
    Iptal();
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

}  // namespace belora::app
