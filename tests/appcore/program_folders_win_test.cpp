// Where settings live on Windows: beside the program when it may write there, otherwise
// under %APPDATA%\Belora; an installed copy under Program Files never keeps them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/core/main_class.h"
#include "app/core/program_folders.h"
#include "tests/test_util.h"

namespace belora::app {
namespace {

// Sets an environment variable for one scope and, on destruction, puts back the old value, or the
// empty value when there was none. With _putenv_s, an empty value removes the variable.
class Env {
 public:
  Env(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    _putenv_s(name, value.c_str());
  }
  ~Env() { _putenv_s(name_, had_ ? old_.c_str() : ""); }

 private:
  // Only the pointer is kept, so the name passed in must outlive the Env; these tests pass
  // literals.
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(ProgramFoldersWindows, ExecutableFolderHoldsTheRunningProgram) {
  // An empty folder means the folder of the running program.
  Set_Executable_Folder("");
  const std::string folder = Executable_Folder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  // The folder is the test program's own, ending in a backslash.
  EXPECT_TRUE(std::filesystem::exists(folder + "belora_appcore_tests.exe")) << folder;
}

TEST(ProgramFoldersWindows, SettingsFolderFollowsTheRules) {
  test::TempDir appdata, exe, program_files;
  std::filesystem::create_directory(program_files.File("Belora"));
  Env a("APPDATA", appdata.Path());
  Env p("ProgramFiles", program_files.Path());
  // Empty means unset, so the forced folder does not override the cases below.
  Env c("BELORA_CONFIG_DIR", "");
  const std::string user = appdata.Path() + "\\Belora\\";
  const struct {
    const char* what;
    std::string executable_folder;
    std::string expected;
  } cases[] = {
      {"missing program folder", "C:\\nonexistent-belora-folder", user},
      {"writable program folder", exe.Path(), exe.Path() + "\\"},
      {"separator already there", exe.Path() + "\\", exe.Path() + "\\"},
      {"installed under Program Files", program_files.File("Belora"), user},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Set_Executable_Folder(c.executable_folder);
    EXPECT_EQ(Settings_Folder(), c.expected);
  }
  // Falling back to the user folder also creates it.
  EXPECT_TRUE(std::filesystem::is_directory(user));
  Set_Executable_Folder(exe.Path());
  EXPECT_EQ(TMainClass::SettingsFile(), exe.Path() + "\\Settings.ini");
  {
    // A forced folder wins even though the program folder is writable here.
    Env forced("BELORA_CONFIG_DIR", appdata.Path());
    EXPECT_EQ(Settings_Folder(), appdata.Path() + "\\");
  }
  // Restores the program's own folder for later tests.
  Set_Executable_Folder("");
}

}  // namespace
}  // namespace belora::app
