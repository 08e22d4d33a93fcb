// The scrambled login in Settings.ini, the login check and the rules for a new login.
#include <gtest/gtest.h>

#include "app/core/program_folders.h"
#include "app/core/sifre.h"
#include "platform/inifile.h"
#include "support/istr.h"
#include "tests/test_util.h"

namespace belora::app {
namespace {

// Pointing the settings folder at the temp dir makes Sakla and Yukle use dir/Settings.ini.
class Sifre : public ::testing::Test {
 protected:
  void SetUp() override { Set_Settings_Folder(dir.Path()); }
  void TearDown() override { Set_Settings_Folder(""); }
  TSifre Loaded() const {
    TSifre s;
    s.Yukle();
    return s;
  }
  test::TempDir dir;
};

TEST_F(Sifre, LoginIsStoredScrambledAndReadBack) {
  TSifre s;
  s.Status = TSifre::kStatus_Marker;
  s.UserName = "Şükrü";
  s.Password = "ığ 1*";
  s.Sakla();

  const TIniFile ini(dir.File("Settings.ini"));
  // Every character becomes 8 hex digits, and nothing of the plain text shows.
  EXPECT_EQ(ini.ReadString("Settings", "prm_2", "").size(), 5u * 8);
  EXPECT_EQ(ini.ReadString("Settings", "prm_3", "").size(), 5u * 8);
  // prm_1 holds the status marker, 42 characters long.
  EXPECT_EQ(ini.ReadString("Settings", "prm_1", "").size(), 42u * 8);

  const TSifre back = Loaded();
  EXPECT_EQ(back.UserName, "Şükrü");
  EXPECT_EQ(back.Password, "ığ 1*");
  EXPECT_EQ(back.Status, TSifre::kStatus_Marker);
}

// With no Settings.ini, the login is empty and counts as a first start.
TEST_F(Sifre, MissingFileMeansFirstStart) {
  const TSifre s = Loaded();
  EXPECT_TRUE(s.UserName.empty());
  EXPECT_TRUE(s.Password.empty());
  EXPECT_TRUE(s.Ilk_Giris());
  // An empty login never passes, even against an empty stored one.
  EXPECT_FALSE(s.Giris_Dogru("", ""));
}

// Typed names and passwords are trimmed and stored ones are not; the comparison is exact and
// case-sensitive, and an empty stored password never matches.
TEST(SifreGiris, TypedLoginIsTrimmedStoredOneComparedExactly) {
  const struct {
    const char *stored_user, *stored_pass, *user, *pass;
    bool ok;
  } cases[] = {
      {"admin", "1234", "admin", "1234", true},
      {"admin", "1234", "  admin ", "1234\t", true},
      {"admin", "1234", "Admin", "1234", false},  // case-sensitive
      {"admin", "1234", "admin", "123", false},
      {"admin ", "1234", "admin ", "1234", false},  // stored with a blank: never again
      {"", "", "", "", false},
      {"admin", "", "admin", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.pass);
    TSifre s;
    s.UserName = c.stored_user;
    s.Password = c.stored_pass;
    EXPECT_EQ(s.Giris_Dogru(c.user, c.pass), c.ok);
  }
}

// The password and its repeat are compared before trimming, so one trailing blank makes them
// differ. A password or user of blanks alone is refused. Only an accepted login is trimmed and
// stored.
TEST_F(Sifre, NewLoginIsCheckedThenStoredTrimmed) {
  const struct {
    const char *user, *pass, *again;
    TSifre::TYeniGirisSonucu result;
  } cases[] = {
      {"ali", "gizli", "gizli ", TSifre::ygHataliSifre},  // differ by a trailing blank
      {"ali", "gizli", "Gizli", TSifre::ygHataliSifre},
      {"ali", "   ", "   ", TSifre::ygHataliSifre},
      {"ali", "", "", TSifre::ygHataliSifre},
      {"  ", "gizli", "gizli", TSifre::ygHataliKullanici},
      {" ali ", " gizli ", " gizli ", TSifre::ygTamam},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.pass + "/" + c.again);
    TSifre s;
    EXPECT_EQ(s.Yeni_Giris(c.user, c.pass, c.again), c.result);
    const TSifre stored = Loaded();
    if (c.result == TSifre::ygTamam) {
      EXPECT_EQ(stored.UserName, "ali");
      EXPECT_EQ(stored.Password, "gizli");
      EXPECT_EQ(stored.Status, TSifre::kStatus_Marker);
      EXPECT_TRUE(stored.Giris_Dogru("ali ", " gizli"));
    } else {
      // A refused login stores nothing, so the next load is still a first start.
      EXPECT_TRUE(stored.Ilk_Giris());
    }
  }
  EXPECT_STREQ(TSifre::Mesaj(TSifre::ygHataliSifre), "Hatalı şifre!");
  EXPECT_STREQ(TSifre::Mesaj(TSifre::ygHataliKullanici), "Hatalı kullanıcı adı veya şifre!");
}

}  // namespace
}  // namespace belora::app
