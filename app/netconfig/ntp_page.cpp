/*
 * Builds and drives the NTP settings page: server name, address and port, regional offset, update
 * period and a two-row daylight saving table. Show fills the controls from a device record, Store
 * copies the editable values back, and Clear empties them. The daylight table works differently:
 * Grid_Edited writes each cell edit straight into FDevice's record and reports it with
 * Daylight_Written. FFilling marks the cell writes made by Show_Daylight_Row so they are not taken
 * as edits. Show_Period may append one extra period entry, which Show_Period and Clear remove
 * again.
 */
#include "app/netconfig/ntp_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

#include "app/common/messages.h"
#include "app/netconfig/address_row.h"
#include "app/netconfig/page_tools.h"
#include "netconfig/regional.h"
#include "support/izaman.h"

namespace belora::app {

using namespace pages;
using namespace netconfig;

namespace {

// Indexed by month minus one, so index 0 is month 1.
const char* const kMonths[] = {"Ocak",   "Şubat", "Mart",  "Nisan", "Mayıs",  "Haziran",
                               "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};

// The number of standard periods. Any entry at or past this index is the single extra one appended
// by Show_Period.
const int kPeriodCount = int(NTP_Periods().size());

// Whole hours from 60 up are shown in hours and anything else in minutes: 120 gives "2 saat", 90
// gives "90 dakika" and 45 gives "45 dakika".
QString Period_Text(uint32_t Minutes) {
  return Minutes < 60 || Minutes % 60 ? QStringLiteral("%1 dakika").arg(Minutes) : QStringLiteral("%1 saat").arg(Minutes / 60);
}

enum { kColMonth, kColDay, kColTime };

// Monday first, Sunday last, as a week is read here.
std::vector<uint8_t> Day_Codes() {
  // Each code is weekday × 10 + ordinal, with ordinals 1 to 4. Monday's codes are 11–14 and
  // Sunday's 1–4, 28 codes in all; Day_Code_Text supplies the shown text.
  std::vector<uint8_t> codes;
  for (int day : {1, 2, 3, 4, 5, 6, 0})
    for (int ordinal = 1; ordinal <= 4; ++ordinal) codes.push_back(uint8_t(day * 10 + ordinal));
  return codes;
}

// A cell edited by picking from a fixed list.
class TListDelegate : public QStyledItemDelegate {
 public:
  // The editor offers exactly FItems. setEditorData selects the cell's current text, or nothing if
  // it is not in the list, and setModelData writes only when an item is chosen, so an empty pick
  // leaves the cell unchanged.
  TListDelegate(QStringList Items, QObject* parent) : QStyledItemDelegate(parent), FItems(std::move(Items)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* combo = new QComboBox(parent);
    combo->addItems(FItems);
    return combo;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* combo = static_cast<QComboBox*>(editor);
    combo->setCurrentIndex(combo->findText(index.data().toString()));
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* combo = static_cast<QComboBox*>(editor);
    if (combo->currentIndex() >= 0) model->setData(index, combo->currentText());
  }

 private:
  QStringList FItems;
};

}  // namespace

// Months outside 1–12, including 0 from an empty record, give an empty string, which
// Show_Daylight_Row treats as an unknown month.
QString TNtpPage::Month_Text(int Month) {
  return Month >= 1 && Month <= 12 ? QString::fromUtf8(kMonths[Month - 1]) : QString();
}

TNtpPage::TNtpPage(QWidget* parent) : QWidget(parent) {
  auto* group = new QGroupBox(QStringLiteral("NTP Ayarları"), this);
  Combo_NTP_Sunucu = List(group, "Combo_NTP_Sunucu",
                          {QStringLiteral("time.google.com"), QStringLiteral("pool.ntp.org"),
                           QStringLiteral("time.cloudflare.com")});
  // Editable so that any server name can be typed; NoInsert keeps typed names out of the list.
  Combo_NTP_Sunucu->setEditable(true);
  Combo_NTP_Sunucu->setInsertPolicy(QComboBox::NoInsert);
  NTP_IP_Adr = new TAdresSatiri(QStringLiteral("NTP_IP_Adr"), group);
  NTP_MAC = Make<QLineEdit>(group, "NTP_MAC");
  // Shown for reading only; Store does not write the MAC back.
  NTP_MAC->setEnabled(false);
  NTP_Portu = Number(group, "NTP_Portu", "ntp-port");

  QStringList offsets;
  for (const auto& entry : Regional_Offsets()) offsets << QString::fromStdString(entry.Text);
  Combo_Bolgesel = List(group, "Combo_Bolgesel", offsets);
  Bolgesel_Fark = Make<QLabel>(group, "Bolgesel_Fark", QString());
  Bolgesel_Fark->hide();

  Combo_Periyot = Make<QComboBox>(group, "Combo_Periyot");
  // Each item carries its minutes as item data, which Show_Period searches for and Store reads
  // back.
  for (uint32_t minutes : NTP_Periods()) Combo_Periyot->addItem(Period_Text(minutes), minutes);

  Check_Gun_Isigi = Make<QCheckBox>(group, "Check_Gun_Isigi", QStringLiteral(" Gün ışığından yararlanma süresi"));
  Grid_Gun_Isigi = Make<QTableWidget>(group, "Grid_Gun_Isigi", 2, 3);
  Grid_Gun_Isigi->setHorizontalHeaderLabels({QStringLiteral("Ay"), QStringLiteral("Gün"), QStringLiteral("Saat")});
  Grid_Gun_Isigi->setVerticalHeaderLabels({QStringLiteral("İleri Alma Zamanı"), QStringLiteral("Geri Alma Zamanı")});
  Grid_Gun_Isigi->setSelectionMode(QAbstractItemView::SingleSelection);
  // AllEditTriggers opens the picker on any click or key, so a single click is enough to change a
  // cell.
  Grid_Gun_Isigi->setEditTriggers(QAbstractItemView::AllEditTriggers);
  Grid_Gun_Isigi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid_Gun_Isigi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QStringList months, days;
  for (int m = 1; m <= 12; ++m) months << Month_Text(m);
  for (uint8_t code : Day_Codes()) days << QString::fromStdString(Day_Code_Text(code));
  Grid_Gun_Isigi->setItemDelegateForColumn(kColMonth, new TListDelegate(months, Grid_Gun_Isigi));
  Grid_Gun_Isigi->setItemDelegateForColumn(kColDay, new TListDelegate(days, Grid_Gun_Isigi));
  const QFontMetrics fm = Grid_Gun_Isigi->fontMetrics();
  Grid_Gun_Isigi->setColumnWidth(kColMonth, fm.horizontalAdvance(QStringLiteral("Ağustos")) + 40);
  Grid_Gun_Isigi->setColumnWidth(kColDay, fm.horizontalAdvance(QStringLiteral("Son Cumartesi")) + 40);
  Grid_Gun_Isigi->setColumnWidth(kColTime, fm.horizontalAdvance(QStringLiteral("00:00")) + 30);
  Grid_Gun_Isigi->horizontalHeader()->setStretchLastSection(true);
  // Every cell gets an item up front because Show_Daylight_Row calls item(...)->setText without
  // checking for null.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) Grid_Gun_Isigi->setItem(r, c, new QTableWidgetItem);
  Grid_Gun_Isigi->resizeRowsToContents();
  // The height and width are fixed to exactly the header, the two rows, the three columns and the
  // frame, so the table shows no empty area and needs no scroll bars, which are turned off.
  Grid_Gun_Isigi->setFixedHeight(Grid_Gun_Isigi->horizontalHeader()->sizeHint().height() +
                                 Grid_Gun_Isigi->rowHeight(0) + Grid_Gun_Isigi->rowHeight(1) +
                                 2 * Grid_Gun_Isigi->frameWidth() + 2);
  Grid_Gun_Isigi->setFixedWidth(Grid_Gun_Isigi->verticalHeader()->sizeHint().width() +
                                Grid_Gun_Isigi->columnWidth(kColMonth) + Grid_Gun_Isigi->columnWidth(kColDay) +
                                Grid_Gun_Isigi->columnWidth(kColTime) + 2 * Grid_Gun_Isigi->frameWidth() + 2);
  // Stays disabled until the daylight box is checked; the toggled connection below keeps the two
  // in step.
  Grid_Gun_Isigi->setEnabled(false);

  auto* grid = new QGridLayout(group);
  grid->setHorizontalSpacing(12);
  int r = 0;
  // Each call fills one grid row: the caption in column 0, the control left-aligned in column 1
  // and an optional companion in column 2. It then moves on to the next row.
  auto add = [&](const char* caption, QWidget* w, QWidget* beside = nullptr) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption), group), r, 0);
    grid->addWidget(w, r, 1, Qt::AlignLeft);
    if (beside) grid->addWidget(beside, r, 2);
    ++r;
  };
  Combo_NTP_Sunucu->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("time.cloudflare.com")) + 60);
  NTP_MAC->setFixedWidth(fm.horizontalAdvance(QStringLiteral("00-00-00-00-00-00")) + 20);
  add("NTP Sunucu Adı", Combo_NTP_Sunucu);
  add("NTP Sunucu IP", NTP_IP_Adr);
  add("NTP Sunucu MAC", NTP_MAC);
  add("NTP Sunucu Portu", NTP_Portu);
  add("Bölgesel Saat Farkı", Combo_Bolgesel, Bolgesel_Fark);
  add("Güncelleme Periyodu", Combo_Periyot);
  grid->addWidget(Check_Gun_Isigi, r++, 0, 1, 3);
  grid->addWidget(Grid_Gun_Isigi, r++, 0, 1, 3, Qt::AlignLeft);
  grid->setColumnStretch(2, 1);

  auto* page = new QVBoxLayout(this);
  page->addWidget(group);
  page->addStretch();

  connect(Combo_NTP_Sunucu, &QComboBox::editTextChanged, this, &TNtpPage::Changed);
  connect(NTP_IP_Adr, &TAdresSatiri::Changed, this, &TNtpPage::Changed);
  connect(NTP_Portu, &QLineEdit::textChanged, this, &TNtpPage::Changed);
  // Picking an offset puts its UTC display in the label beside it, while Show decides whether that
  // label is visible. Index -1, which Clear sets, skips the text but still emits Changed.
  connect(Combo_Bolgesel, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0)
      Bolgesel_Fark->setText(QStringLiteral("(%1)").arg(
          QString::fromStdString(TNTPRegionalInfo::ToUTCDisplay(Regional_Offsets()[size_t(index)].Regional_Time_Difference))));
    emit Changed();
  });
  connect(Combo_Periyot, &QComboBox::currentIndexChanged, this, &TNtpPage::Changed);
  // toggled also fires for changes made in code, so Show's setChecked enables the table. clicked
  // fires only for the operator, so only an operator click counts as a change.
  connect(Check_Gun_Isigi, &QCheckBox::toggled, Grid_Gun_Isigi, &QWidget::setEnabled);
  connect(Check_Gun_Isigi, &QCheckBox::clicked, this, &TNtpPage::Changed);
  // itemChanged fires for every text change, including the writes made by Show_Daylight_Row;
  // Grid_Edited drops those through FFilling.
  connect(Grid_Gun_Isigi, &QTableWidget::itemChanged, this, &TNtpPage::Grid_Edited);
}

void TNtpPage::Show_Period(uint32_t Minutes) {
  while (Combo_Periyot->count() > kPeriodCount) Combo_Periyot->removeItem(kPeriodCount);
  int at = Combo_Periyot->findData(Minutes);
  // A period set elsewhere is kept rather than silently changed to one of the list's.
  if (at < 0) {
    // Formats the unlisted value as the ntp-period-min setting shows it. When that text is just
    // the bare number, "N dakika" is shown instead, so 7 gives "7 dakika".
    TDeviceInfo sent;
    sent.NTP.RequestTime = Minutes;
    const std::string text = Setting("ntp-period-min").Text(sent);
    Combo_Periyot->addItem(text == std::to_string(Minutes) ? QStringLiteral("%1 dakika").arg(Minutes)
                                                           : QString::fromStdString(text),
                           Minutes);
    // The new item sits at kPeriodCount because every earlier extra entry was removed above.
    at = kPeriodCount;
  }
  Combo_Periyot->setCurrentIndex(at);
}

void TNtpPage::Show_Daylight_Row(int Row, const TDaylightSavingTimeRec* R) {
  // std::exchange saves the outer FFilling value and it is restored at the end, so nested calls
  // keep the guard on until the outermost call finishes.
  const bool filling = std::exchange(FFilling, true);
  QString month, day, time;
  if (R) {
    month = Month_Text(R->MonthOfYear);
    day = QString::fromStdString(Day_Code_Text(R->DayOfTheMonth));
    // When the month or day is unknown, the time cell stays empty even if the record holds a time.
    if (!month.isEmpty() && !day.isEmpty()) time = QString::fromStdString(Daylight_Time_Text(*R));
  }
  Grid_Gun_Isigi->item(Row, kColMonth)->setText(month);
  Grid_Gun_Isigi->item(Row, kColDay)->setText(day);
  Grid_Gun_Isigi->item(Row, kColTime)->setText(time);
  FFilling = filling;
}

void TNtpPage::Grid_Edited(QTableWidgetItem* Item) {
  if (FFilling) return;
  const int row = Item->row();
  // With no device the edit has nowhere to go, so the row is blanked after the operator is told.
  if (!FDevice) {
    Mesaj_Goster(this, QStringLiteral("Lütfen, bir cihaz seçiniz."), 0);
    Show_Daylight_Row(row, nullptr);
    return;
  }
  auto& dst = FDevice->NTP.Daylight_Saving_Time;
  // Row 0 edits Begin_Time and row 1 edits End_Time. The edit goes straight into FDevice's record,
  // not through Store.
  TDaylightSavingTimeRec& rec = row == 0 ? dst.Begin_Time : dst.End_Time;
  const QString text = Item->text().trimmed();
  switch (Item->column()) {
    case kColMonth:
      // Text that matches no month leaves MonthOfYear unchanged; redrawing the row from the record
      // afterwards makes the cell revert.
      for (int m = 1; m <= 12; ++m)
        if (Month_Text(m) == text) rec.MonthOfYear = uint8_t(m);
      break;
    case kColDay:
      for (uint8_t code : Day_Codes())
        if (QString::fromStdString(Day_Code_Text(code)) == text) rec.DayOfTheMonth = code;
      break;
    case kColTime: {
      // Accepts H:M or H:M:S with ':' or '.' as separators and one or two digits per group. An
      // empty cell sets the time to 0, and a missing seconds group reads as 0. A value that
      // TryEncodeTime rejects leaves rec.Time unchanged. For example, "2.30" is stored as
      // 02:30:00.
      const auto match =
          QRegularExpression(QStringLiteral("^(\\d{1,2})[:.](\\d{1,2})(?:[:.](\\d{1,2}))?$")).match(text);
      TDateTime t = 0;
      if (text.isEmpty() || (match.hasMatch() && iZaman::TryEncodeTime(match.captured(1).toInt(),
                                                                         match.captured(2).toInt(),
                                                                         match.captured(3).toInt(), 0, t)))
        rec.Time = t;
      break;
    }
  }
  // Redrawing from the record shows the stored, normalised values rather than the text as it was
  // typed.
  Show_Daylight_Row(row, &rec);
  emit Daylight_Written();
}

void TNtpPage::Show(const TDeviceInfo& D) {
  Combo_NTP_Sunucu->setEditText(QString::fromStdString(D.NTP.Server_Name));
  NTP_IP_Adr->Set_Bytes(D.NTP.Server_IP);
  NTP_MAC->setText(QString::fromStdString(MAC_Text(D.NTP.Sunucu_MAC)));
  NTP_Portu->SetValue(D.NTP.Server_Port);
  Combo_Bolgesel->setCurrentIndex(TNTPRegionalInfo::SetItemIndex(Regional_Offsets(), D.NTP.Regional_Time_Difference));
  // An offset no module can have selects nothing; the label beside says why.
  const std::string offset = Setting("ntp-offset").Text(D);
  // The offset counts as valid when the setting's text differs from the invalid-value text for the
  // raw offset. Only a valid offset gets the UTC display, and the label is visible only for an
  // invalid one, where it shows the setting's own text.
  const bool offset_valid = offset != Invalid_Text(uint32_t(D.NTP.Regional_Time_Difference));
  Bolgesel_Fark->setText(offset_valid ? QStringLiteral("(%1)").arg(QString::fromStdString(
                                            TNTPRegionalInfo::ToUTCDisplay(D.NTP.Regional_Time_Difference)))
                                      : QString::fromStdString(offset));
  Bolgesel_Fark->setVisible(!offset_valid);
  Show_Period(D.NTP.RequestTime);
  // setChecked emits toggled, which enables or disables the table to match, but not clicked, so
  // showing a record does not count as a change.
  Check_Gun_Isigi->setChecked(D.NTP.Daylight_Saving_Time.Enabled);
  Show_Daylight_Row(0, &D.NTP.Daylight_Saving_Time.Begin_Time);
  Show_Daylight_Row(1, &D.NTP.Daylight_Saving_Time.End_Time);
}

void TNtpPage::Store(TDeviceInfo& D) {
  D.NTP.Server_Name = Combo_NTP_Sunucu->currentText().trimmed().toStdString();
  D.NTP.Server_IP = NTP_IP_Adr->Bytes();
  D.NTP.Server_Port = uint16_t(NTP_Portu->Value());
  // With no offset selected, for example after an invalid offset was shown, the record keeps its
  // existing offset.
  if (const int at = Combo_Bolgesel->currentIndex(); at >= 0)
    D.NTP.Regional_Time_Difference = Regional_Offsets()[size_t(at)].Regional_Time_Difference;
  // When no period is selected, the stored period falls back to 60 minutes.
  D.NTP.RequestTime = Combo_Periyot->currentIndex() >= 0 ? Combo_Periyot->currentData().toUInt() : 60;
  // Only the enable flag is copied here; the begin and end times are not, because Grid_Edited
  // writes them into FDevice directly.
  D.NTP.Daylight_Saving_Time.Enabled = Check_Gun_Isigi->isChecked();
}

void TNtpPage::Clear() {
  Combo_NTP_Sunucu->setEditText(QString());
  NTP_IP_Adr->Set_Bytes({});
  NTP_MAC->clear();
  NTP_Portu->SetValue(0);
  Combo_Bolgesel->setCurrentIndex(-1);
  Bolgesel_Fark->clear();
  Bolgesel_Fark->hide();
  while (Combo_Periyot->count() > kPeriodCount) Combo_Periyot->removeItem(kPeriodCount);
  Combo_Periyot->setCurrentIndex(-1);
  Check_Gun_Isigi->setChecked(false);
  Show_Daylight_Row(0, nullptr);
  Show_Daylight_Row(1, nullptr);
}

}  // namespace belora::app
