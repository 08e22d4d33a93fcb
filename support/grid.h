// A table of text cells that the core fills and a window shows: the interface the
// core writes to, and a plain in-memory table for code without a window.
#pragma once
#include <string>
#include <vector>

namespace belora {

class IGrid {
 public:
  virtual ~IGrid() = default;
  virtual int ColCount() const = 0;
  virtual int RowCount() const = 0;
  virtual void SetColCount(int count) = 0;
  virtual void SetRowCount(int count) = 0;
  // Cells outside the table read as empty; writes to them are ignored.
  virtual std::string Cell(int col, int row) const = 0;
  virtual void SetCell(int col, int row, const std::string& text) = 0;
  // Sizes the columns to their content where there is something to size.
  virtual void FitColumns() {}
};

class TMemoryGrid : public IGrid {
 public:
  int ColCount() const override { return cols_; }
  int RowCount() const override { return static_cast<int>(cells_.size()); }
  void SetColCount(int count) override {
    cols_ = count > 0 ? count : 0;
    for (auto& row : cells_) row.resize(static_cast<size_t>(cols_));
  }
  void SetRowCount(int count) override {
    cells_.resize(static_cast<size_t>(count > 0 ? count : 0), std::vector<std::string>(static_cast<size_t>(cols_)));
  }
  std::string Cell(int col, int row) const override {
    return Inside(col, row) ? cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] : std::string();
  }
  void SetCell(int col, int row, const std::string& text) override {
    if (Inside(col, row)) cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
  }

 private:
  bool Inside(int col, int row) const { return col >= 0 && row >= 0 && col < cols_ && row < RowCount(); }
  int cols_ = 0;
  std::vector<std::vector<std::string>> cells_;
};

}  // namespace belora
