#include "schedule/week_editor.h"

#include <gtest/gtest.h>

namespace belora {
namespace {

struct TRow {
  const char *Start, *Finish, *Relay;
};

void Set_Row(IGrid& g, int row, const TRow& r) {
  g.SetCell(1, row, r.Start);
  g.SetCell(2, row, r.Finish);
  g.SetCell(3, row, r.Relay);
}

std::vector<std::string> Row(const IGrid& g, int row) { return {g.Cell(1, row), g.Cell(2, row), g.Cell(3, row)}; }

const std::vector<std::string> kBlank = {"", "", ""};

class WeekEditorTest : public ::testing::Test {
 protected:
  TMemoryGrid grid;
  TWeekEditor editor{grid};
};

TEST_F(WeekEditorTest, TheGridIsSizedForADayWithItsCaptions) {
  EXPECT_EQ(grid.RowCount(), 201);
  EXPECT_EQ(grid.ColCount(), 4);
  EXPECT_EQ(grid.Cell(3, 0), "Röle No");
  EXPECT_EQ(editor.Secili_Gun(), 1);
  EXPECT_FALSE(editor.Yapistirilabilir());
}

// The grid goes back into the day it showed before another day is shown, and a row that
// cannot be a bell is named with that day.
TEST_F(WeekEditorTest, ChangingTheDayTakesTheGridIntoTheDayItShowed) {
  Set_Row(grid, 1, {"08:00", "08:00:05", "1"});
  Set_Row(grid, 2, {"25:99", "08:00:05", "1"});
  Set_Row(grid, 3, {"09:00", "09:00:05", "2"});
  EXPECT_EQ(editor.Zil_Sayisi(), 2);

  editor.Gune_Gec(2);
  EXPECT_EQ(editor.Alinmayan(), "Pazartesi: 1 satır alınmadı: 2. satır: 25:99 geçersiz saat");
  EXPECT_EQ(editor.Secili_Gun(), 2);
  EXPECT_EQ(Row(grid, 1), kBlank);
  EXPECT_EQ(editor.Zil_Sayisi(), 0);
  EXPECT_EQ(editor.Hafta().Gun(1)->Count(), 2);

  editor.Gune_Gec(1);
  EXPECT_EQ(editor.Alinmayan(), "");
  EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"08:00", "08:00:05", "1"}));
  EXPECT_EQ(Row(grid, 2), (std::vector<std::string>{"09:00", "09:00:05", "2"}));
  EXPECT_EQ(Row(grid, 3), kBlank);
  EXPECT_EQ(editor.Zil_Sayisi(), 2);
}

TEST_F(WeekEditorTest, SelectingADayNeitherTakesNorShowsTheGrid) {
  Set_Row(grid, 1, {"12:00", "12:00:30", "2"});
  editor.Gun_Sec(3);
  EXPECT_EQ(editor.Secili_Gun(), 3);
  EXPECT_EQ(editor.Hafta().Gun(1)->Count(), 200);  // the new week's empty bells, untouched
  EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"12:00", "12:00:30", "2"}));
  editor.Gun_Sec(8);  // outside the week: ignored
  EXPECT_EQ(editor.Secili_Gun(), 3);
}

TEST_F(WeekEditorTest, DayCopyCutAndPaste) {
  EXPECT_FALSE(editor.Yapistir());  // nothing copied yet
  EXPECT_FALSE(editor.Kopyala());   // an empty day gives nothing to paste
  EXPECT_FALSE(editor.Yapistir());

  Set_Row(grid, 1, {"08:00", "08:00:05", "1"});
  Set_Row(grid, 2, {"09:00", "09:00:05", "2"});
  EXPECT_TRUE(editor.Kopyala());
  editor.Gune_Gec(5);
  EXPECT_TRUE(editor.Yapistir());
  EXPECT_EQ(Row(grid, 2), (std::vector<std::string>{"09:00", "09:00:05", "2"}));
  EXPECT_EQ(editor.Hafta().Gun(5)->Count(), 2);

  // Cut: Friday emptied in the week and on the grid; its bells go to Sunday.
  editor.Kes();
  EXPECT_EQ(editor.Hafta().Gun(5)->Count(), 0);
  EXPECT_EQ(Row(grid, 1), kBlank);
  editor.Gune_Gec(7);
  EXPECT_TRUE(editor.Yapistir());
  EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"08:00", "08:00:05", "1"}));
  EXPECT_EQ(editor.Hafta().Gun(1)->Count(), 2);  // Monday kept its own
}

TEST_F(WeekEditorTest, DeletingARowMovesTheRestUpAndKeepsTheRows) {
  Set_Row(grid, 1, {"08:00", "08:00:05", "1"});
  Set_Row(grid, 2, {"09:00", "09:00:05", "2"});
  Set_Row(grid, 3, {"10:00", "10:00:05", "3"});
  Set_Row(grid, 200, {"23:00", "23:00:05", "4"});
  editor.Satir_Sil(2);
  EXPECT_EQ(Row(grid, 2), (std::vector<std::string>{"10:00", "10:00:05", "3"}));
  EXPECT_EQ(Row(grid, 199), (std::vector<std::string>{"23:00", "23:00:05", "4"}));
  EXPECT_EQ(Row(grid, 200), kBlank);
  EXPECT_EQ(grid.RowCount(), 201);
  EXPECT_EQ(editor.Zil_Sayisi(), 3);
  EXPECT_EQ(editor.Hafta().Gun(1)->Count(), 3);  // taken into the day at once

  editor.Satir_Sil(200);
  EXPECT_EQ(Row(grid, 199), (std::vector<std::string>{"23:00", "23:00:05", "4"}));
  editor.Satir_Sil(0);  // the caption row is not a bell row
  EXPECT_EQ(grid.Cell(1, 0), "Başlama Saati");
}

TEST_F(WeekEditorTest, CellPasteGoesOnToTheNextRowAndFromTheLastToTheFirst) {
  Set_Row(grid, 1, {"08:00", "08:00:05", "7"});
  editor.Hucre_Kopyala(3, 1);
  EXPECT_EQ(editor.Hucre_Yapistir(3, 5), 6);
  EXPECT_EQ(grid.Cell(3, 5), "7");
  EXPECT_EQ(editor.Hucre_Yapistir(3, 200), 1);
  EXPECT_EQ(grid.Cell(3, 200), "7");
}

TEST_F(WeekEditorTest, ClearingEmptiesTheWeekAndTheGrid) {
  Set_Row(grid, 4, {"08:00", "08:00:05", "1"});
  editor.Gridi_Al();
  editor.Temizle();
  EXPECT_EQ(editor.Hafta().Count(), 0);
  EXPECT_EQ(Row(grid, 4), kBlank);
  EXPECT_EQ(grid.Cell(2, 0), "Bitiş Saati");
}

}  // namespace
}  // namespace belora
