/*
 * Tests for TControllerBook, which edits a TCihaz_Listesi and writes the list file again after
 * each change. The fixture gives each test a fresh temporary folder, an empty list and a book
 * built over that list and the file path. On_Disk reloads the file with the free loader, separate
 * from the book, and turns it into plain name/address/port entries, so every check compares what
 * really reached the disk. The tests cover saving in list order, refused out-of-range indexes, a
 * selection that follows deletes, lookup by address, and a list file that exists but cannot be
 * read.
 */
#include "app/core/controller_book.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/test_util.h"

namespace belora::app {
namespace {

struct TEntry {
  std::string Name, Source;
  int64_t Port;
};

// Loads with the free loader, not through the book, so the check sees only what was written. A
// failed load fails the test but still returns whatever the list holds.
std::vector<TEntry> On_Disk(const std::string& path) {
  TCihaz_Listesi list;
  EXPECT_TRUE(Cihazlari_Dosyadan_Yukle(path, list));
  std::vector<TEntry> out;
  for (const auto& c : list) out.push_back({c->Device_Name, c->Socket.Source, c->Socket.Port});
  return out;
}

// Needed for EXPECT_EQ on vectors of TEntry. All three fields must match.
bool operator==(const TEntry& a, const TEntry& b) {
  return a.Name == b.Name && a.Source == b.Source && a.Port == b.Port;
}

class ControllerBookTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string path = dir.File("Cihazlar.ini");
  TCihaz_Listesi list;
  // Members initialise in declaration order, so list and path exist before book is built from
  // them.
  TControllerBook book{list, path};
};

// Every change reaches the file at once, in list order.
TEST_F(ControllerBookTest, AddEditAndDeleteAreSavedAtOnce) {
  ASSERT_TRUE(book.Cihazlari_Dosyadan_Yukle());  // no file yet: an empty list
  EXPECT_EQ(book.Count(), 0);
  ASSERT_TRUE(book.Ekle("10.0.0.5", 5000, "Ana Bina"));
  ASSERT_TRUE(book.Ekle("10.0.0.6", 5001, "Spor Salonu"));
  // The file holds both entries in the order they were added.
  EXPECT_EQ(On_Disk(path), (std::vector<TEntry>{{"Ana Bina", "10.0.0.5", 5000}, {"Spor Salonu", "10.0.0.6", 5001}}));

  ASSERT_TRUE(book.Duzelt(1, "10.0.0.7", 5002, "Atölye"));
  EXPECT_EQ(On_Disk(path), (std::vector<TEntry>{{"Ana Bina", "10.0.0.5", 5000}, {"Atölye", "10.0.0.7", 5002}}));

  ASSERT_TRUE(book.Sil(0));
  EXPECT_EQ(On_Disk(path), (std::vector<TEntry>{{"Atölye", "10.0.0.7", 5002}}));
  EXPECT_EQ(book.Count(), 1);

  // Index 5 and index -1 are out of range. Both calls return false and leave the count at 1.
  EXPECT_FALSE(book.Duzelt(5, "1.2.3.4", 1, "yok"));
  EXPECT_FALSE(book.Sil(-1));
  EXPECT_EQ(book.Count(), 1);
}

TEST_F(ControllerBookTest, TheSelectionFollowsDeletesAndNeverPointsOutside) {
  for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(book.Ekle("10.0.0.1", 5000, name));
  EXPECT_EQ(book.Secili(), -1);
  EXPECT_EQ(book.Secili_Cihaz(), nullptr);
  book.Sec(2);
  // Deleting row 0 shifts the selected index from 2 to 1, so it still names "C".
  ASSERT_TRUE(book.Sil(0));  // a row above it: the same controller stays selected
  EXPECT_EQ(book.Secili(), 1);
  EXPECT_EQ(book.Secili_Cihaz()->Device_Name, "C");
  ASSERT_TRUE(book.Sil(1));  // the selected one
  EXPECT_EQ(book.Secili(), -1);
  // An index past the end leaves no selection, not an out-of-range one.
  book.Sec(7);
  EXPECT_EQ(book.Secili(), -1);
}

// A module's address is found however the list wrote blanks around it.
TEST_F(ControllerBookTest, FindsAControllerByItsAddressWithoutBlanks) {
  ASSERT_TRUE(book.Ekle("192.168.1.30", 5000, "A"));
  ASSERT_TRUE(book.Ekle(" 192.168.1.31\t", 5000, "B"));
  const struct {
    const char* Address;
    int Index;
  } cases[] = {{"192.168.1.30", 0}, {"192.168.1.31", 1}, {"192.168.1.3", -1}, {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(book.Bul(c.Address), c.Index) << c.Address;
}

// A list that is there but cannot be read is never replaced: every change is refused.
TEST_F(ControllerBookTest, AnUnreadableListRefusesEveryChange) {
  // A directory at the file's path makes the list file exist but impossible to read.
  std::filesystem::create_directory(path);
  const TDosya_Sonucu read = book.Cihazlari_Dosyadan_Yukle();
  EXPECT_FALSE(read);
  EXPECT_EQ(read.Dosya, path);
  EXPECT_FALSE(book.Degisebilir());
  for (const TDosya_Sonucu& r : {book.Ekle("10.0.0.5", 5000, "A"), book.Dosyaya_Kaydet()}) {
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Dosya, path);
  }
  EXPECT_EQ(book.Count(), 0);
  // The failed calls report the path and leave the list empty. The directory is never replaced by
  // a file.
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
}  // namespace belora::app
