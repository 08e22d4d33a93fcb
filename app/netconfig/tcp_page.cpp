/*
 * Builds the TCP preferences page: automatic sending options, the idle-close group and the
 * connection check boxes. Show copies the record's fields into these widgets, Store writes them
 * back and Clear resets them. Every text change or click emits Changed. The widgets are public
 * members because TSettingsPages enables and disables many of them according to protocol and
 * working mode.
 */
#include "app/netconfig/tcp_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/netconfig/page_tools.h"

namespace belora::app {

using namespace pages;

namespace {

// Gives a word-wrapped label for the notes, so long sentences break inside the group width.
QLabel* Note(QWidget* parent, const QString& Text) {
  auto* label = new QLabel(Text, parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace

TTcpPage::TTcpPage(QWidget* parent) : QWidget(parent) {
  auto* sending = new QGroupBox(QStringLiteral("Otomatik İletim Seçenekleri"), this);
  Bekleme_Suresi = Number(sending, "Bekleme_Suresi", "send-wait-ms");
  Miktar = Number(sending, "Miktar", "send-amount");
  // Two hex digits, matching Show's two-digit text and the uint8_t that Store writes.
  Gonderme_Isareti = Hex_Box(sending, "Gonderme_Isareti", 2);
  auto* send_grid = new QGridLayout(sending);
  // Each tuple fills one grid row: caption, box and unit note. r advances only after the third
  // widget.
  const std::tuple<const char*, QWidget*, const char*> send_rows[] = {
      {"Süre", Bekleme_Suresi, "(milisaniye)"}, {"Miktar", Miktar, "(1~1024)"}, {"İşaret", Gonderme_Isareti, "(Hex)"}};
  int r = 0;
  for (auto [caption, box, note] : send_rows) {
    send_grid->addWidget(new QLabel(QString::fromUtf8(caption), sending), r, 0);
    send_grid->addWidget(box, r, 1);
    send_grid->addWidget(new QLabel(QString::fromUtf8(note), sending), r++, 2);
  }
  // Column 2 takes the spare width, so the boxes stay next to their captions.
  send_grid->setColumnStretch(2, 1);

  auto* closing = new QGroupBox(QStringLiteral("TCP Kapanma Durumu"), this);
  Label_Bos_Zaman = new QLabel(QStringLiteral("Hareketsiz Süre"), closing);
  Bos_Zaman = Number(closing, "Bos_Zaman", "idle-close-s");
  Kapanis_Kodu = Hex_Box(closing, "Kapanis_Kodu", 8);
  auto* close_code_label = new QLabel(QStringLiteral("Kapanış Kodu"), closing);
  auto* close_code_note = new QLabel(QStringLiteral("(Hex)"), closing);
  auto* close_grid = new QGridLayout(closing);
  close_grid->addWidget(Label_Bos_Zaman, 0, 0);
  close_grid->addWidget(Bos_Zaman, 0, 1);
  close_grid->addWidget(new QLabel(QStringLiteral("(0~65535 sn)"), closing), 0, 2);
  // The note spans all three columns of row 1, between the idle time and the close code.
  close_grid->addWidget(
      Note(closing, QStringLiteral("* Buradaki süre boyunca iletim olmazsa bağlantı otomatik olarak kapatılır.")), 1, 0,
      1, 3);
  close_grid->addWidget(close_code_label, 2, 0);
  close_grid->addWidget(Kapanis_Kodu, 2, 1);
  close_grid->addWidget(close_code_note, 2, 2);
  close_grid->setColumnStretch(2, 1);
  // The close-code row stays hidden, but Show and Store still carry Kapanis_Kodu, so its value
  // passes through unchanged.
  for (QWidget* w : {static_cast<QWidget*>(close_code_label), static_cast<QWidget*>(Kapanis_Kodu),
                     static_cast<QWidget*>(close_code_note)})
    w->hide();

  // Show replaces this caption according to whether the record supports strict TCP.
  Check_Tam_Denetim = Make<QCheckBox>(this, "Check_Tam_Denetim", QStringLiteral(" Tam denetim"));
  Check_Veri_Yoksa_Kapat =
      Make<QCheckBox>(this, "Check_Veri_Yoksa_Kapat", QStringLiteral(" Veri yoksa bağlantıyı kapat"));
  Check_Veri_Yoksa_Kapat->setToolTip(
      QStringLiteral("   Sunucuya sürekli olarak bağlı kalınmasını engellemek için kullanılır.   \n"
                     "   Seri kanaldan veri gelince sunucuya bağlanıp verileri yollar.   \n"
                     "   Yollama işleminden sonra bağlantıyı kapatır.   "));
  Kapat_Suresi = Number(this, "Kapat_Suresi", "close-when-idle-s");
  auto* close_row = new QHBoxLayout;
  close_row->addWidget(Check_Veri_Yoksa_Kapat);
  close_row->addWidget(Kapat_Suresi);
  close_row->addWidget(new QLabel(QStringLiteral("saniye"), this));
  close_row->addStretch();
  Check_Olumlu_Yanit =
      Make<QCheckBox>(this, "Check_Olumlu_Yanit", QStringLiteral(" Her bağlantı isteğine olumlu yanıt ver"));
  Olumlu_Yanit_Notu = Note(this, QStringLiteral("* Bağlantı kurulmadan önce mevcut bağlantı kapatılır."));
  Olumlu_Yanit_Notu->setObjectName(QStringLiteral("Olumlu_Yanit_Notu"));

  auto* page = new QVBoxLayout(this);
  page->addWidget(sending);
  page->addWidget(closing);
  page->addWidget(Check_Tam_Denetim);
  page->addLayout(close_row);
  page->addWidget(Check_Olumlu_Yanit);
  page->addWidget(Olumlu_Yanit_Notu);
  page->addStretch();

  // textChanged also fires when Show or Clear set text from code, not only on typing. Those
  // emissions reach TSettingsPages, which ignores them while FFilling is set.
  for (QLineEdit* edit :
       std::initializer_list<QLineEdit*>{Bekleme_Suresi, Miktar, Gonderme_Isareti, Bos_Zaman, Kapanis_Kodu, Kapat_Suresi})
    connect(edit, &QLineEdit::textChanged, this, &TTcpPage::Changed);
  // clicked fires only on user action, not on setChecked, so Show and Clear emit nothing through
  // these boxes.
  for (auto* check : {Check_Tam_Denetim, Check_Veri_Yoksa_Kapat, Check_Olumlu_Yanit})
    connect(check, &QCheckBox::clicked, this, &TTcpPage::Changed);
}

void TTcpPage::Show(const netconfig::TDeviceInfo& D) {
  Bekleme_Suresi->SetValue(D.Opsiyonlar.Bekleme_Suresi);
  Miktar->SetValue(D.Opsiyonlar.Miktar);
  Gonderme_Isareti->setText(Hex_Text(D.Opsiyonlar.Gonderme_Isareti, 2));
  Bos_Zaman->SetValue(D.Kapanma_Durumu.Bos_Zaman);
  Kapanis_Kodu->setText(Hex_Text(D.Kapanma_Durumu.Kapanis_Kodu, 8));

  const bool strict_supported = netconfig::Has_Strict_TCP(D);
  Check_Tam_Denetim->setText(strict_supported ? QStringLiteral(" Tam denetim")
                                              : QStringLiteral(" Tam denetim (Bu özellik desteklenmiyor)"));
  // When strict TCP is unsupported the box is disabled and unchecked whatever the record says, so
  // a later Store writes false into Kati_TCP_Kurallari.
  Check_Tam_Denetim->setEnabled(strict_supported);
  Check_Tam_Denetim->setChecked(strict_supported && D.Kati_TCP_Kurallari);

  // All three must hold. Example: a record whose flag is true but whose mode is not client shows
  // unchecked, and Store then writes false.
  Check_Veri_Yoksa_Kapat->setChecked(netconfig::Has_Close_When_Idle(D) && D.Calisma_Modu == netconfig::cmClient &&
                                     D.TCP_Client_Veriler_Bitince_Baglantiyi_Kapat);
  // The close delay is shown even when the box is unchecked, so the value survives a store.
  Kapat_Suresi->SetValue(D.TCP_Client_Veri_Bitti_Kapat_Suresi);
  // This box is always checked and Store never reads it, so it has no effect on the record.
  Check_Olumlu_Yanit->setChecked(true);
}

void TTcpPage::Store(netconfig::TDeviceInfo& D) {
  // Each cast keeps the low bits of the box value. Example: 70000 becomes 4464 in a uint16_t
  // field.
  D.Opsiyonlar.Bekleme_Suresi = uint16_t(Bekleme_Suresi->Value());
  D.Opsiyonlar.Miktar = uint16_t(Miktar->Value());
  D.Opsiyonlar.Gonderme_Isareti = uint8_t(Hex_Value(Gonderme_Isareti));
  D.Kapanma_Durumu.Bos_Zaman = uint16_t(Bos_Zaman->Value());
  D.Kapanma_Durumu.Kapanis_Kodu = Hex_Value(Kapanis_Kodu);
  D.Kati_TCP_Kurallari = Check_Tam_Denetim->isChecked();
  D.TCP_Client_Veriler_Bitince_Baglantiyi_Kapat = Check_Veri_Yoksa_Kapat->isChecked();
  D.TCP_Client_Veri_Bitti_Kapat_Suresi = int(Kapat_Suresi->Value());
}

void TTcpPage::Clear() {
  Bekleme_Suresi->SetValue(0);
  Miktar->SetValue(0);
  Gonderme_Isareti->setText(QStringLiteral("00"));
  Bos_Zaman->SetValue(0);
  Kapanis_Kodu->setText(QStringLiteral("00"));
  // Clear leaves the strict-TCP caption, its enabled state and the always-checked answer box as
  // Show last left them.
  Check_Tam_Denetim->setChecked(false);
  Check_Veri_Yoksa_Kapat->setChecked(false);
  Kapat_Suresi->SetValue(0);
}

}  // namespace belora::app
