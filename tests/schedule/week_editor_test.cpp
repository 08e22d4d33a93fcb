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

// The grid goes back into the day it showed before another day is shown; a row that can
// not be a bell stays with its day, in its place, and is named with that day until mended.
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
  EXPECT_EQ(editor.Alinmayan(), "Pazartesi: 1 satır alınmadı: 2. satır: 25:99 geçersiz saat");
  EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"08:00", "08:00:05", "1"}));
  EXPECT_EQ(Row(grid, 2), (std::vector<std::string>{"25:99", "08:00:05", "1"}));
  EXPECT_EQ(Row(grid, 3), (std::vector<std::string>{"09:00", "09:00:05", "2"}));
  EXPECT_EQ(Row(grid, 4), kBlank);
  EXPECT_EQ(editor.Zil_Sayisi(), 2);
  EXPECT_EQ(editor.Hatali_Satirlar(), (std::vector<std::pair<int, std::string>>{{2, "25:99 geçersiz saat"}}));

  // Mended: taken at the next change of day, and no longer named.
  grid.SetCell(1, 2, "07:59");
  EXPECT_TRUE(editor.Hatali_Satirlar().empty());
  editor.Gune_Gec(3);
  EXPECT_EQ(editor.Alinmayan(), "");
  EXPECT_EQ(editor.Hafta().Gun(1)->Count(), 3);
}

// Every kind of row the week can not take survives a change of day, in grid order, and the
// status names the rows of every day holding one, where they show.
TEST_F(WeekEditorTest, RowsNotTakenOfSeveralDaysAreKeptAndNamed) {
  Set_Row(grid, 2, {"12:00", "11:00", "1"});
  Set_Row(grid, 4, {"08:00", "08:00:05", "3"});
  Set_Row(grid, 6, {"12:00", "12:00", "1"});
  Set_Row(grid, 7, {"12:00", "12:00:05", "20"});
  editor.Gune_Gec(4);
  Set_Row(grid, 1, {"", "07:00", "1"});
  editor.Gune_Gec(1);
  EXPECT_EQ(editor.Alinmayan(),
            "Pazartesi: 3 satır alınmadı: 1. satır: 12:00 - 11:00: bitiş saati başlamadan sonra değil, "
            "3. satır: 12:00 - 12:00: bitiş saati başlamadan sonra değil, 4. satır: 20 geçersiz röle; "
            "Perşembe: 1 satır alınmadı: 1. satır: başlama saati yok");
  EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"12:00", "11:00", "1"}));
  EXPECT_EQ(Row(grid, 2), (std::vector<std::string>{"08:00", "08:00:05", "3"}));
  EXPECT_EQ(Row(grid, 3), (std::vector<std::string>{"12:00", "12:00", "1"}));
  EXPECT_EQ(Row(grid, 4), (std::vector<std::string>{"12:00", "12:00:05", "20"}));
  EXPECT_EQ(editor.Hafta().Gun(1)->Count(), 1);

  // Copying says what it left behind; the paste carries the bells only.
  EXPECT_TRUE(editor.Kopyala());
  EXPECT_NE(editor.Alinmayan().find("Pazartesi: 3 satır alınmadı"), std::string::npos);
  editor.Gune_Gec(2);
  EXPECT_TRUE(editor.Yapistir());
  EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"08:00", "08:00:05", "3"}));
  EXPECT_EQ(Row(grid, 2), kBlank);

  // Deleting the rows ends them.
  editor.Gune_Gec(1);
  editor.Satir_Sil(4);
  editor.Satir_Sil(3);
  editor.Satir_Sil(1);
  EXPECT_EQ(editor.Alinmayan(), "Perşembe: 1 satır alınmadı: 1. satır: başlama saati yok");
  // So does a paste, which replaces the day whole.
  editor.Gune_Gec(4);
  EXPECT_TRUE(editor.Yapistir());
  EXPECT_EQ(editor.Alinmayan(), "");
  EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"08:00", "08:00:05", "3"}));
  EXPECT_EQ(Row(grid, 2), kBlank);
  Set_Row(grid, 3, {"25:99", "", ""});
  editor.Gune_Gec(5);
  EXPECT_NE(editor.Alinmayan(), "");
  editor.Alinmayanlari_Unut();  // a week from a file replaces them
  EXPECT_EQ(editor.Alinmayan(), "");
  editor.Gune_Gec(4);
  EXPECT_EQ(Row(grid, 3), kBlank);
}

TEST_F(WeekEditorTest, UnsavedChangesFollowTheGridAgainstTheLastWriteOrSave) {
  EXPECT_FALSE(editor.Kaydedilmemis());  // a new week of empty bells
  Set_Row(grid, 1, {"08:00", "08:00:05", "1"});
  EXPECT_TRUE(editor.Kaydedilmemis());
  editor.Kaydedildi();
  EXPECT_FALSE(editor.Kaydedilmemis());

  // Shown again and taken again, or moved between days and back: nothing new.
  editor.Gune_Gec(3);
  editor.Gune_Gec(1);
  EXPECT_FALSE(editor.Kaydedilmemis());

  const std::vector<TRow> edits = {{"08:00", "08:00:06", "1"}, {"08:01", "08:01:05", "1"}, {"08:00", "08:00:05", "2"},
                                   {"25:99", "08:00:05", "1"}};
  for (const TRow& r : edits) {
    Set_Row(grid, 1, r);
    EXPECT_TRUE(editor.Kaydedilmemis()) << r.Start << " " << r.Finish << " " << r.Relay;
    Set_Row(grid, 1, {"08:00", "08:00:05", "1"});
    EXPECT_FALSE(editor.Kaydedilmemis()) << r.Start << " " << r.Finish << " " << r.Relay;
  }

  // A bell on another day, even one left behind a day change.
  editor.Gune_Gec(6);
  Set_Row(grid, 3, {"10:00", "10:00:05", "4"});
  editor.Gune_Gec(1);
  EXPECT_TRUE(editor.Kaydedilmemis());
  editor.Kaydedildi();
  // A day full of a controller's empty bells is the same week as one without them.
  editor.Hafta().Gun(2)->FillTime();
  EXPECT_FALSE(editor.Kaydedilmemis());
  editor.Temizle();
  EXPECT_TRUE(editor.Kaydedilmemis());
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
