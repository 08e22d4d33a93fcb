/*
 * Builds the controller clock dialog and runs its three buttons against the controller in DI
 * through the device steps. Every button goes through Calistir, which holds the busy frame only
 * while the device call runs, then shows the failing step's warning and moves focus to the box it
 * concerns. The two write buttons read the clock back after a successful write, so the boxes show
 * what the controller now holds, and then emit Yazildi with that text. DI must be set before a
 * button is pressed; while it is null, Calistir does nothing.
 */
#include "app/clock_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/busy_frame.h"
#include "app/core/device_steps.h"
#include "app/common/messages.h"
#include "support/izaman.h"
#include "widgets/date_time_box.h"

namespace belora::app {
namespace {

// Both converters take only the part of the decoded value their Qt type holds, so the date box
// never gets a time and the time box never gets a date.
QDate To_QDate(TDateTime t) {
  const auto p = iZaman::DecodeDateTime(t);
  return QDate(p.Year, p.Month, p.Day);
}

QTime To_QTime(TDateTime t) {
  const auto p = iZaman::DecodeDateTime(t);
  return QTime(p.Hour, p.Minute, p.Second);
}

// A box without a valid date becomes 0, which Zamani_Cihaza_Yaz refuses as czGecersizTarih before
// anything is sent.
TDateTime From_QDate(const QDate& d) {
  if (!d.isValid()) return 0;
  return iZaman::EncodeDateTime({d.year(), d.month(), d.day(), 0, 0, 0, 0});
}

}  // namespace

TFormCihazZamani::TFormCihazZamani(TADeviceLib& Lib, QWidget* parent) : QDialog(parent), FLib(Lib) {
  setWindowTitle(QStringLiteral("Cihaz Zamanı"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  Label_Cihaz = new QLabel(this);
  Edit_Tarih = new widgets::TTarihKutusu(this);
  Edit_Saat = new widgets::TSaatKutusu(this);
  // Both boxes get the width of a sample text plus 16 pixels of margin, so a full date or time
  // fits without scrolling.
  for (QLineEdit* e : {static_cast<QLineEdit*>(Edit_Tarih), static_cast<QLineEdit*>(Edit_Saat)})
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
  Btn_Oku = new QPushButton(QStringLiteral("Cihaz Zamanını Oku"), this);
  Btn_Yaz = new QPushButton(QStringLiteral("Zamanı Cihaza Yaz"), this);
  Btn_PC_Yaz = new QPushButton(QStringLiteral("PC Zamanını Cihaza Yaz"), this);
  Btn_Cikis = new QPushButton(QStringLiteral("Çıkış"), this);
  // With auto-default off, Enter in a box does not press the nearest button and start a device
  // operation.
  for (QPushButton* b : {Btn_Oku, Btn_Yaz, Btn_PC_Yaz, Btn_Cikis}) b->setAutoDefault(false);

  auto* grup = new QGroupBox(QStringLiteral("Cihaz Zamanı"), this);
  auto* g = new QGridLayout(grup);
  g->addWidget(new QLabel(QStringLiteral("Tarih:"), grup), 0, 0);
  g->addWidget(Edit_Tarih, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Saat:"), grup), 1, 0);
  g->addWidget(Edit_Saat, 1, 1);
  auto* dugmeler = new QVBoxLayout;
  dugmeler->setSpacing(6);
  dugmeler->addWidget(Btn_Oku);
  dugmeler->addWidget(Btn_Yaz);
  dugmeler->addWidget(Btn_PC_Yaz);
  // The button column starts at row 0, column 2 and spans three rows, so it stands beside both
  // boxes.
  g->addLayout(dugmeler, 0, 2, 3, 1);
  g->setColumnMinimumWidth(1, Edit_Tarih->width());
  g->setHorizontalSpacing(10);

  auto* alt = new QHBoxLayout;
  alt->addStretch();
  alt->addWidget(Btn_Cikis);
  auto* l = new QVBoxLayout(this);
  l->addWidget(Label_Cihaz);
  l->addWidget(grup);
  l->addLayout(alt);
  // The dialog takes the size its layout asks for, and the operator cannot resize it.
  l->setSizeConstraint(QLayout::SetFixedSize);

  connect(Btn_Oku, &QPushButton::clicked, this, &TFormCihazZamani::Cihaz_Zamanini_Oku);
  connect(Btn_Yaz, &QPushButton::clicked, this, &TFormCihazZamani::Zamani_Cihaza_Yaz);
  connect(Btn_PC_Yaz, &QPushButton::clicked, this, &TFormCihazZamani::PC_Zamanini_Cihaza_Yaz);
  connect(Btn_Cikis, &QPushButton::clicked, this, &QDialog::reject);
}

// The label is filled on every show because the caller may point DI at another controller between
// shows.
void TFormCihazZamani::showEvent(QShowEvent* e) {
  if (DI)
    Label_Cihaz->setText(QStringLiteral("Cihaz: %1 (%2)")
                             .arg(QString::fromStdString(DI->Device_Name), QString::fromStdString(DI->Socket.Source)));
  QDialog::showEvent(e);
  // The dialog is centred only after the base show, when its size is known; with no screen of its
  // own, the primary screen is used.
  if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - rect().center());
}

template <class F>
void TFormCihazZamani::Calistir(F&& Is) {
  // Without a controller there is nothing to address, so no frame, no call and no warning.
  if (!DI) return;
  TCihazZamaniSonucu sonuc = czTamam;
  {
    // The frame is closed by the end of this block, so the cursor and the window are back before
    // any warning box opens.
    TMesgulCerceve cerceve(this);
    sonuc = Is(DI->Socket.Source, uint32_t(DI->Socket.Port));
  }
  if (sonuc == czTamam) return;
  Uyari(this, QString::fromUtf8(Mesaj(sonuc)));
  // The next keystrokes belong to the box the warning is about.
  if (sonuc == czGecersizTarih)
    Edit_Tarih->setFocus();
  else if (sonuc == czGecersizSaat)
    Edit_Saat->setFocus();
}

void TFormCihazZamani::Yazildi_Bildir(const QString& Ne) {
  // Example: for Ne "Zaman cihaza yazıldı", controller name "K1" and no valid date in the box, the
  // signal carries "Zaman cihaza yazıldı (K1).".
  QString metin = Ne + " (" + QString::fromStdString(DI->Device_Name) + ")";
  if (Edit_Tarih->Tarih().isValid()) metin += ": " + Edit_Tarih->text() + " " + Edit_Saat->Saat_Metni();
  emit Yazildi(metin + ".");
}

void TFormCihazZamani::Cihaz_Zamanini_Oku() {
  // The boxes are filled from whatever was read, even when the result is a failure, and they keep
  // their old text for the part that was not read.
  Calistir([this](const std::string& src, uint32_t port) {
    // The date box takes the date even when the time then fails.
    TCihazZamani z;
    const auto sonuc = app::Cihaz_Zamanini_Oku(FLib, src, port, z);
    if (z.Tarih) Edit_Tarih->SetTarih(To_QDate(*z.Tarih));
    if (z.Saat) Edit_Saat->SetSaat(To_QTime(*z.Saat));
    return sonuc;
  });
}

void TFormCihazZamani::Zamani_Cihaza_Yaz() {
  bool yazildi = false;
  // The lambda captures by reference because it sets yazildi, which decides below whether the
  // read-back runs.
  Calistir([&](const std::string& src, uint32_t port) {
    const auto sonuc =
        app::Zamani_Cihaza_Yaz(FLib, src, port, From_QDate(Edit_Tarih->Tarih()), Edit_Saat->Saat_Metni().toStdString(),
                               DI->Device_Name);
    yazildi = sonuc == czTamam;
    return sonuc;
  });
  // Read back, so the boxes show what the controller now holds.
  if (!yazildi) return;
  // The read-back runs through Calistir again, so a failed read shows its own warning; the notice
  // still follows, since the write itself succeeded.
  Cihaz_Zamanini_Oku();
  Yazildi_Bildir(QStringLiteral("Zaman cihaza yazıldı"));
}

void TFormCihazZamani::PC_Zamanini_Cihaza_Yaz() {
  bool yazildi = false;
  Calistir([&](const std::string& src, uint32_t port) {
    const auto sonuc = app::PC_Zamanini_Cihaza_Yaz(FLib, src, port, DI->Device_Name);
    yazildi = sonuc == czTamam;
    return sonuc;
  });
  if (!yazildi) return;
  Cihaz_Zamanini_Oku();
  Yazildi_Bildir(QStringLiteral("PC zamanı cihaza yazıldı"));
}

}  // namespace belora::app
