#include "widgets/bell_grid.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "widgets/number_box.h"

namespace belora::widgets {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

bool Rakam_Var(const QString& s) {
  for (QChar c : s)
    if (c.isDigit()) return true;
  return false;
}

// "08:45:" (seconds left out) becomes "08:45:00", "08:45:5" becomes "08:45:05".
QString Saniyeyi_Tamamla(const QString& s) {
  if (s.size() < 6 || s[5] != QLatin1Char(':')) return s;
  const QString saniye = s.mid(6);
  if (saniye.size() >= 2) return s;
  return s.left(6) + saniye.rightJustified(2, QLatin1Char('0'));
}

}  // namespace

TZilIzgarasi::TZilIzgarasi(QWidget* parent) : QTableWidget(parent) {
  setItemDelegate(new TZilHucreEditoru(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  verticalHeader()->setDefaultSectionSize(kSatir_Yuksekligi);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void TZilIzgarasi::Set_Sutun_Turu(int Col, TSutunTuru Tur) { FTurler[Col] = Tur; }

TZilIzgarasi::TSutunTuru TZilIzgarasi::Sutun_Turu(int Col) const {
  const auto it = FTurler.find(Col);
  return it == FTurler.end() ? stMetin : it->second;
}

void TZilIzgarasi::SetColCount(int count) { setColumnCount(std::max(count - 1, 0)); }

void TZilIzgarasi::SetRowCount(int count) { setRowCount(std::max(count - 1, 0)); }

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
  const auto* izgara = qobject_cast<const TZilIzgarasi*>(this->parent());
  const auto tur = izgara ? izgara->Sutun_Turu(index.column() + 1) : TZilIzgarasi::stMetin;
  switch (tur) {
    case TZilIzgarasi::stSaatDakika:
    case TZilIzgarasi::stSaatDakikaSaniye: {
      auto* e = new QLineEdit(parent);
      // Seconds may be left out of an end time: "08:45" is taken as 08:45:00.
      e->setInputMask(tur == TZilIzgarasi::stSaatDakika ? QStringLiteral("99:99;_") : QStringLiteral("99:99:00;_"));
      e->setAlignment(Qt::AlignCenter);
      return e;
    }
    case TZilIzgarasi::stRole: {
      auto* e = new TSayiKutusu(parent);
      e->Set_Sinirlar(1, 16);
      e->setMaxLength(2);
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
    e->setText(index.data(Qt::EditRole).toString());
    e->selectAll();
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void TZilHucreEditoru::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* role = qobject_cast<TSayiKutusu*>(editor)) {
    // A box left empty leaves the cell empty rather than inventing relay 1.
    model->setData(index, role->text().isEmpty() ? QString() : QString::number(role->Value()));
    return;
  }
  if (auto* e = qobject_cast<QLineEdit*>(editor); e && !e->inputMask().isEmpty()) {
    model->setData(index, Rakam_Var(e->text()) ? Saniyeyi_Tamamla(e->text()) : QString());
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace belora::widgets
