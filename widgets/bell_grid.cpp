/*
 * Adapts a QTableWidget to a grid interface in which row 0 is the horizontal header and column 0
 * the vertical header, so every interface cell (col, row) maps to table cell (col-1, row-1). A
 * column kind recorded per interface column decides which editor the delegate opens. When an edit
 * is committed in a non-text column, the typed text passes through the grid's correction function
 * before it is stored. Row marking keeps a map of marked rows and their reasons; it clears rows
 * that drop out of the set and paints every marked row, with signals blocked. Ctrl+C, Ctrl+V and
 * Ctrl+Delete are sent out as a signal and not handled here.
 */
#include "widgets/bell_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace belora::widgets {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The delegate is parented to the grid so that createEditor and setModelData can reach it through
// parent() and read column kinds. AnyKeyPressed lets typing start an edit directly.
TZilIzgarasi::TZilIzgarasi(QWidget* parent) : QTableWidget(parent) {
  setItemDelegate(new TZilHucreEditoru(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  verticalHeader()->setDefaultSectionSize(kSatir_Yuksekligi);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

// Col is an interface column, so interface column 1 is table column 0. Columns never set read as
// plain text.
void TZilIzgarasi::Set_Sutun_Turu(int Col, TSutunTuru Tur) { FTurler[Col] = Tur; }

TZilIzgarasi::TSutunTuru TZilIzgarasi::Sutun_Turu(int Col) const {
  const auto it = FTurler.find(Col);
  return it == FTurler.end() ? stMetin : it->second;
}

// Interface counts include the header column or row. A count of 5 gives 4 table columns, and a
// count of 0 or 1 gives none.
void TZilIzgarasi::SetColCount(int count) { setColumnCount(std::max(count - 1, 0)); }

void TZilIzgarasi::SetRowCount(int count) { setRowCount(std::max(count - 1, 0)); }

// For example, Cell(2,0) reads horizontal header item 1, Cell(0,3) reads the vertical header of
// table row 2, and the corner (0,0) is always empty. A cell out of range or without an item also
// reads empty.
std::string TZilIzgarasi::Cell(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return {};
  const QTableWidgetItem* it = nullptr;
  if (col == 0 && row == 0)
    return {};
  else if (row == 0)
    it = horizontalHeaderItem(col - 1);
  else if (col == 0)
    it = verticalHeaderItem(row - 1);
  else
    it = item(row - 1, col - 1);
  return it ? it->text().toStdString() : std::string();
}

// Header cells get a new item on every write. Body cells reuse an existing item, which keeps any
// marking background and tool-tip. New body items are centred.
void TZilIzgarasi::SetCell(int col, int row, const std::string& text) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount() || (col == 0 && row == 0)) return;
  if (row == 0) {
    setHorizontalHeaderItem(col - 1, new QTableWidgetItem(Q(text)));
  } else if (col == 0) {
    setVerticalHeaderItem(row - 1, new QTableWidgetItem(Q(text)));
  } else if (QTableWidgetItem* it = item(row - 1, col - 1)) {
    it->setText(Q(text));
  } else {
    auto* yeni = new QTableWidgetItem(Q(text));
    yeni->setTextAlignment(Qt::AlignCenter);
    setItem(row - 1, col - 1, yeni);
  }
}

// The text is trimmed first, so the correction function never sees surrounding spaces. Without a
// correction function, the trimmed text itself is stored.
QString TZilIzgarasi::Giris(TSutunTuru Tur, const QString& Metin) const {
  const QString metin = Metin.trimmed();
  return FDuzeltici ? Q(FDuzeltici(Tur, metin.toStdString())) : metin;
}

const QColor& TZilIzgarasi::Isaret_Rengi() {
  static const QColor renk(255, 200, 200);
  return renk;
}

// Rows outside 1..RowCount()-1 are dropped. An unchanged set returns early with no repaint. The
// blocker keeps the background, tool-tip and empty-cell writes below from emitting the table's
// change signals.
void TZilIzgarasi::Satirlari_Isaretle(const std::vector<std::pair<int, std::string>>& Satirlar) {
  std::map<int, QString> yeni;
  for (const auto& [satir, neden] : Satirlar)
    if (satir >= 1 && satir < RowCount()) yeni[satir] = Q(neden);
  if (yeni == FIsaretler) return;
  const QSignalBlocker sessiz(this);
  // The first pass touches only rows that leave the set and resets them to the default brush.
  for (const auto& [satir, neden] : FIsaretler)
    if (!yeni.count(satir))
      for (int c = 0; c < columnCount(); ++c)
        if (QTableWidgetItem* it = item(satir - 1, c)) {
          it->setBackground(QBrush());
          it->setToolTip({});
        }
  for (const auto& [satir, neden] : yeni)
    for (int c = 0; c < columnCount(); ++c) {
      QTableWidgetItem* it = item(satir - 1, c);
      // An empty cell has no item to colour, so SetCell with interface column c+1 creates an
      // empty, centred one.
      if (!it) {
        SetCell(c + 1, satir, "");
        it = item(satir - 1, c);
      }
      it->setBackground(Isaret_Rengi());
      it->setToolTip(neden);
    }
  FIsaretler = std::move(yeni);
  viewport()->update();
}

QString TZilIzgarasi::Isaret(int Row) const {
  const auto it = FIsaretler.find(Row);
  return it == FIsaretler.end() ? QString() : it->second;
}

// Plain Delete and every other key go to the table's default handling.
void TZilIzgarasi::keyPressEvent(QKeyEvent* e) {
  if (e->modifiers() & Qt::ControlModifier) {
    const int key = e->key();
    if (key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_Delete) {
      emit Ctrl_Tusu(key);
      return;
    }
  }
  QTableWidget::keyPressEvent(e);
}

QWidget* TZilHucreEditoru::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  // Column kinds are stored by interface column, hence the +1. A delegate that is not parented to
  // a grid falls back to plain text.
  const auto* izgara = qobject_cast<const TZilIzgarasi*>(this->parent());
  const auto tur = izgara ? izgara->Sutun_Turu(index.column() + 1) : TZilIzgarasi::stMetin;
  switch (tur) {
    case TZilIzgarasi::stSaatDakika:
    case TZilIzgarasi::stSaatDakikaSaniye: {
      // Digits with or without ":", taken the grid's way when the cell is left.
      auto* e = new QLineEdit(parent);
      // Up to 8 characters of digits, colons and spaces fit hh:mm:ss. The validator does not check
      // values such as 25:99.
      e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9: ]{0,8}")), e));
      e->setAlignment(Qt::AlignCenter);
      return e;
    }
    case TZilIzgarasi::stRole: {
      // Kept as typed: a relay outside 1..16 is refused by marking the row, never bent into range.
      auto* e = new QLineEdit(parent);
      // Up to two digits, so 0 and 17..99 can still be typed.
      e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), e));
      e->setAlignment(Qt::AlignCenter);
      return e;
    }
    case TZilIzgarasi::stMetin:
      break;
  }
  return QStyledItemDelegate::createEditor(parent, option, index);
}

void TZilHucreEditoru::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* e = qobject_cast<QLineEdit*>(editor)) {
    // The editor opens with the current text fully selected, so typing replaces it.
    e->setText(index.data(Qt::EditRole).toString());
    e->selectAll();
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void TZilHucreEditoru::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  const auto* izgara = qobject_cast<const TZilIzgarasi*>(this->parent());
  const auto tur = izgara ? izgara->Sutun_Turu(index.column() + 1) : TZilIzgarasi::stMetin;
  // Only time and relay columns go through Giris. Text columns, and editors that are not line
  // edits, use the default commit.
  if (auto* e = qobject_cast<QLineEdit*>(editor); e && izgara && tur != TZilIzgarasi::stMetin) {
    model->setData(index, izgara->Giris(tur, e->text()));
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace belora::widgets
