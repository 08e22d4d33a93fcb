// The program's own settings in "Settings.ini": the device command time-out and the state
// of the clock companion "Zedu_Rure.exe", which it also starts and stops.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace belora::app {

class TMainClass {
 public:
  enum TTimeSyncService : uint8_t { tssNone = 0, tssStarted = 1, tssStopped = 2 };

  static constexpr uint32_t kMin_Timeout = 5000;
  static constexpr uint32_t kMax_Timeout = 60000;  // what the time-out window offers
  static constexpr const char* kCompanion = "Zedu_Rure.exe";
  static constexpr const char* kInstall_Args = "/install /silent /autostart";
  static constexpr const char* kUninstall_Args = "/uninstall /silent";
  // The file also holds the login, scrambled but reversibly: every save leaves it owner-only.
  static constexpr files::TFile_Mode kSettings_Mode = files::TFile_Mode::Owner_Only;

  // Starts a program without waiting for it; the result is not looked at.
  using TLauncher = std::function<void(const std::string& Program, const std::vector<std::string>& Args)>;

  TTimeSyncService TimeSyncService = tssNone;
  uint32_t Timeout_Value = kMin_Timeout;

  // LoadSettings, set up the companion on the first run, then the command time-out.
  void Init();
  static std::string ProgramLocation();  // the executable's folder, '/' at the end
  static std::string SettingsFile();
  void LoadSettings();
  void SaveSettings();
  // Records the new state even when the companion is missing or fails.
  void SetTimeSyncService(bool StartService);

  // Tests watch the companion start through this; the default spawns it detached.
  static void Set_Launcher(TLauncher Launcher);
  static void Default_Launch(const std::string& Program, const std::vector<std::string>& Args);
};

}  // namespace belora::app
