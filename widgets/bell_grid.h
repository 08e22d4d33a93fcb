// The bell grid: a table whose header row and row-number column are cells of the core's
// grid interface, with an editor per column kind (hh:mm, hh:mm:ss, relay 1..16), and rows
// marked with the reason they can not be a bell.
#pragma once
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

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
  // What an editor typed becomes the cell's text through this (the time rules are the
  // week's); without it the text is kept as typed.
  using TGiris_Duzeltici = std::function<std::string(TSutunTuru Tur, const std::string& Metin)>;
  void Set_Giris_Duzeltici(TGiris_Duzeltici Duzeltici) { FDuzeltici = std::move(Duzeltici); }
  QString Giris(TSutunTuru Tur, const QString& Metin) const;

  int ColCount() const override { return columnCount() + 1; }
  int RowCount() const override { return rowCount() + 1; }
  void SetColCount(int count) override;
  void SetRowCount(int count) override;
  std::string Cell(int col, int row) const override;
  void SetCell(int col, int row, const std::string& text) override;
  void FitColumns() override { resizeColumnsToContents(); }

  // Exactly these rows (1..) coloured, their reason as the tool-tip; the others plain.
  // Marking changes no cell text and reports no cell change.
  void Satirlari_Isaretle(const std::vector<std::pair<int, std::string>>& Satirlar);
  // The reason row Row is marked with; empty when it is not marked.
  QString Isaret(int Row) const;
  static const QColor& Isaret_Rengi();

 signals:
  // Ctrl+C, Ctrl+V and Ctrl+Delete are left to the window; the grid does not act on them.
  void Ctrl_Tusu(int Key);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::map<int, TSutunTuru> FTurler;
  std::map<int, QString> FIsaretler;
  TGiris_Duzeltici FDuzeltici;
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
