// The bell grid: a table whose header row and row-number column are cells of the core's
// grid interface, with an editor per column kind (hh:mm, hh:mm:ss, relay 1..16).
#pragma once
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <map>

#include "support/grid.h"

namespace belora::widgets {

class TZilIzgarasi : public QTableWidget, public IGrid {
  Q_OBJECT
 public:
  enum TSutunTuru { stMetin, stSaatDakika, stSaatDakikaSaniye, stRole };
  static constexpr int kSatir_Yuksekligi = 23;

  explicit TZilIzgarasi(QWidget* parent = nullptr);

  // Col counts as in the grid interface: 0 is the row-number column.
  void Set_Sutun_Turu(int Col, TSutunTuru Tur);
  TSutunTuru Sutun_Turu(int Col) const;

  int ColCount() const override { return columnCount() + 1; }
  int RowCount() const override { return rowCount() + 1; }
  void SetColCount(int count) override;
  void SetRowCount(int count) override;
  std::string Cell(int col, int row) const override;
  void SetCell(int col, int row, const std::string& text) override;
  void FitColumns() override { resizeColumnsToContents(); }

 signals:
  // Ctrl+C, Ctrl+V and Ctrl+Delete are left to the window; the grid does not act on them.
  void Ctrl_Tusu(int Key);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::map<int, TSutunTuru> FTurler;
};

// Opens the editor that fits the column kind of a TZilIzgarasi.
class TZilHucreEditoru : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

}  // namespace belora::widgets
