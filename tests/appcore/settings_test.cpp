// Settings.ini values, the companion start and the folder the settings live in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "app/core/main_class.h"
#include "app/core/program_folders.h"
#include "app/core/sifre.h"
#include "devicelib/device_lib.h"
#include "platform/inifile.h"
#include "tests/test_util.h"

namespace belora::app {
namespace {

// One call to the launcher: the program path and its arguments.
struct TLaunch {
  std::string Program;
  std::vector<std::string> Args;
};

class Settings : public ::testing::Test {
 protected:
  // Both folders point at the temp dir, and the launcher is replaced by a recorder, so no
  // companion process is really started.
  void SetUp() override {
    Set_Executable_Folder(dir.Path());
    Set_Settings_Folder(dir.Path());
    TMainClass::Set_Launcher([this](const std::string& p, const std::vector<std::string>& a) {
      launches.push_back({p, a});
    });
  }
  // Init sets the device library timeout, so it is set back to its default as well.
  void TearDown() override {
    TMainClass::Set_Launcher({});
    Set_Executable_Folder("");
    Set_Settings_Folder("");
    TADeviceLib::SetTimeOut(5000);
  }
  void Write_Settings(const std::string& body) { std::ofstream(dir.File("Settings.ini")) << body; }
  int64_t Stored(const std::string& key) const {
    // -999 means the key is not in the file.
    return TIniFile(dir.File("Settings.ini")).ReadInteger("Settings", key, -999);
  }
  // Puts an executable script under the companion's name in the program folder; without owner_all
  // it could not be run.
  void Place_Companion(const std::string& body = "#!/bin/sh\n") {
    const std::string path = dir.File(TMainClass::kCompanion);
    std::ofstream(path) << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }

  test::TempDir dir;
  std::vector<TLaunch> launches;
};

// A timeout below 5000 is raised to 5000 and written back. -1 is read as unsigned 4294967295,
// which passes the minimum, so the file keeps -1.
TEST_F(Settings, TimeoutBelowTheMinimumIsRaisedAndWrittenBack) {
  const struct {
    const char* file;
    uint32_t loaded;
    int64_t stored;
  } cases[] = {
      {"", 5000, 5000},  // no file at all: created
      {"[Settings]\r\nTimeout_Value=100\r\n", 5000, 5000},
      {"[Settings]\r\nTimeout_Value=4999\r\n", 5000, 5000},
      {"[Settings]\r\nTimeout_Value=5000\r\n", 5000, 5000},
      {"[Settings]\r\nTimeout_Value=120000\r\n", 120000, 120000},  // no upper limit on reading
      {"[Settings]\r\nTimeout_Value=-1\r\n", 4294967295u, -1},     // compared unsigned
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Each case starts with no Settings.ini unless it writes one.
    std::filesystem::remove(dir.File("Settings.ini"));
    if (*c.file) Write_Settings(c.file);
    TMainClass m;
    m.LoadSettings();
    EXPECT_EQ(m.Timeout_Value, c.loaded);
    EXPECT_EQ(Stored("Timeout_Value"), c.stored);
  }
}

TEST_F(Settings, FirstInitSetsUpTheCompanionAndTheCommandTimeout) {
  Place_Companion();
  Write_Settings("[Settings]\r\nTimeout_Value=7000\r\n");
  TMainClass m;
  m.Init();
  // The first Init finds the companion and launches it once with the install arguments.
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].Program, dir.File(TMainClass::kCompanion));
  EXPECT_EQ(launches[0].Args, (std::vector<std::string>{"/install", "/silent", "/autostart"}));
  EXPECT_EQ(m.TimeSyncService, TMainClass::tssStarted);
  // 1 in ServiceInfo records the companion as started.
  EXPECT_EQ(Stored("ServiceInfo"), 1);
  // Init passes Timeout_Value from the file on to the device library.
  EXPECT_EQ(TADeviceLib::TimeOut(), 7000);

  // Already set up: a second start leaves the companion alone.
  TMainClass again;
  // The stored ServiceInfo marks the companion as set up, so this Init does not launch it.
  again.Init();
  EXPECT_EQ(launches.size(), 1u);
}

TEST_F(Settings, CompanionStateIsRecordedEvenWhenTheCompanionIsMissing) {
  TMainClass m;
  // No companion file means no launch, but the wanted state is still stored.
  m.SetTimeSyncService(true);
  EXPECT_TRUE(launches.empty());
  EXPECT_EQ(Stored("ServiceInfo"), 1);
  m.SetTimeSyncService(false);
  EXPECT_EQ(m.TimeSyncService, TMainClass::tssStopped);
  // 2 in ServiceInfo records the companion as stopped.
  EXPECT_EQ(Stored("ServiceInfo"), 2);
  EXPECT_TRUE(launches.empty());
}

TEST_F(Settings, StoppingTheCompanionCallsItWithTheUninstallArguments) {
  Place_Companion();
  TMainClass m;
  m.SetTimeSyncService(false);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].Args, (std::vector<std::string>{"/uninstall", "/silent"}));
}

TEST_F(Settings, TheDefaultLauncherRunsTheCompanionWithItsArguments) {
  // An empty launcher brings back the default, which really starts the script.
  TMainClass::Set_Launcher({});
  const std::string out = dir.File("args.txt");
  // The script writes to a .part file and then renames it, so the file the test waits for only
  // appears once it is complete.
  Place_Companion("#!/bin/sh\necho \"$@\" > '" + out + ".part' && mv '" + out + ".part' '" + out + "'\n");
  TMainClass m;
  m.SetTimeSyncService(true);
  // The launcher does not wait for the companion; give it ample time to write.
  for (int i = 0; i < 1000 && !std::filesystem::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The loop waits at most 1000 × 10 ms, that is 10 s.
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  EXPECT_EQ(text.str(), "/install /silent /autostart\n");
}

// The login in the file is scrambled, not encrypted: nobody but its owner may read it,
// whatever the umask, and a file made readable earlier is tightened by the next save.
TEST_F(Settings, EverySaveLeavesTheFileOwnerOnly) {
  // With umask 0, a new file's mode comes entirely from the code, so 0600 cannot be an effect of
  // the umask.
  const mode_t old_umask = ::umask(0);
  const struct {
    const char* writer;
    std::function<void()> save;
  } writers[] = {
      {"login", [] { TSifre().Yeni_Giris("ali", "1234", "1234"); }},
      {"settings", [] { TMainClass().SaveSettings(); }},
      {"time-out written back on loading", [] { TMainClass().LoadSettings(); }},
  };
  for (const auto& w : writers) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(std::string(w.writer) + (existing ? ", file was 0644" : ", no file yet"));
      const std::string path = dir.File("Settings.ini");
      std::filesystem::remove(path);
      if (existing) {
        Write_Settings("[Settings]\r\nServiceInfo=1\r\n");
        // An existing file that others may read must also be narrowed to 0600.
        std::filesystem::permissions(path, std::filesystem::perms(0644));
      }
      w.save();
      EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0600));
    }
  }
  ::umask(old_umask);
}

TEST(SettingsFolder, FallsBackToTheUserConfigFolderWhenTheExecutableFolderIsNotWritable) {
  test::TempDir config;
  // XDG_CONFIG_HOME is saved here and restored at the end, since the test points it at a temp dir.
  const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old_xdg ? old_xdg : "";
  ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  ::unsetenv("BELORA_CONFIG_DIR");

  Set_Executable_Folder("/nonexistent-belora-folder");
  // A missing program folder falls back to the belora folder under XDG_CONFIG_HOME, which is
  // created.
  EXPECT_EQ(Settings_Folder(), config.Path() + "/belora/");
  EXPECT_TRUE(std::filesystem::is_directory(config.Path() + "/belora"));
  // An installed copy, even when run by root who may write there.
  Set_Executable_Folder("/usr/bin");
  EXPECT_EQ(Settings_Folder(), config.Path() + "/belora/");

  test::TempDir exe;
  Set_Executable_Folder(exe.Path());
  // A writable program folder holds the settings itself.
  EXPECT_EQ(Settings_Folder(), exe.Path() + "/");
  EXPECT_EQ(TMainClass::SettingsFile(), exe.Path() + "/Settings.ini");

  ::setenv("BELORA_CONFIG_DIR", config.Path().c_str(), 1);
  // BELORA_CONFIG_DIR overrides both the program folder and the XDG folder.
  EXPECT_EQ(Settings_Folder(), config.Path() + "/");
  ::unsetenv("BELORA_CONFIG_DIR");

  Set_Executable_Folder("");
  if (old_xdg)
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace belora::app
