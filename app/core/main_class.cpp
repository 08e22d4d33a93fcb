/*
 * Keeps the program settings in Settings.ini and switches the time-sync companion program on or
 * off. Init loads the settings, switches the service on when the stored state is tssNone, and
 * hands the timeout to the device library. SetTimeSyncService records the new state, starts the
 * companion with the install or uninstall switches through a replaceable launcher or the platform
 * default, then saves and reloads. The default launch starts the companion detached and does not
 * wait for it to finish.
 */
#include "app/core/main_class.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <mutex>

#include "app/core/program_folders.h"
#include "devicelib/device_lib.h"
#include "platform/files.h"
#include "support/inifileex.h"

namespace belora::app {
namespace {

constexpr const char* kSection = "Settings";

std::mutex g_launcher_lock;
TMainClass::TLauncher g_launcher;

std::vector<std::string> Split_Args(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    // Words are split at single spaces; runs of spaces give no empty words, and no quoting is
    // understood.
    if (c == ' ') {
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

}  // namespace

void TMainClass::Init() {
  LoadSettings();
  // The companion is started with the install switches only while no state other than tssNone is
  // stored.
  if (TimeSyncService == tssNone) SetTimeSyncService(true);
  TADeviceLib::SetTimeOut(int(Timeout_Value));
}

std::string TMainClass::ProgramLocation() { return Executable_Folder(); }

std::string TMainClass::SettingsFile() { return Settings_Folder() + "Settings.ini"; }

void TMainClass::LoadSettings() {
  TIniFile ini(SettingsFile(), kSettings_Mode);
  // Only the low byte of the stored number is taken as the service state.
  TimeSyncService = TTimeSyncService(uint8_t(ini.ReadInteger(kSection, "ServiceInfo", 0) & 0xFF));
  Timeout_Value = uint32_t(ini.ReadInteger(kSection, "Timeout_Value", 0));
  // A timeout below the minimum, including a missing key read as 0, is raised to the minimum and
  // written back at once.
  if (Timeout_Value < kMin_Timeout) {
    Timeout_Value = kMin_Timeout;
    ini.WriteInteger(kSection, "Timeout_Value", Timeout_Value);
  }
}

void TMainClass::SaveSettings() {
  TIniFile ini(SettingsFile(), kSettings_Mode);
  ini.Begin_Batch();
  ini.WriteInteger(kSection, "ServiceInfo", TimeSyncService);
  ini.WriteInteger(kSection, "Timeout_Value", Timeout_Value);
  ini.Commit_Batch();
}

void TMainClass::SetTimeSyncService(bool StartService) {
  const std::string program = ProgramLocation() + kCompanion;
  const std::string args = StartService ? kInstall_Args : kUninstall_Args;
  TimeSyncService = StartService ? tssStarted : tssStopped;
  // The state is recorded and saved even when the companion program is not there to start.
  if (files::Exists(program)) {
    TLauncher launch;
    {
      std::lock_guard<std::mutex> g(g_launcher_lock);
      // The launcher is copied under the lock and called outside it, so the lock is not held while
      // a program starts.
      launch = g_launcher;
    }
    if (launch)
      launch(program, Split_Args(args));
    else
      Default_Launch(program, Split_Args(args));
  }
  SaveSettings();
  // Reloading applies the same clamping as at start-up to the values just saved.
  LoadSettings();
}

void TMainClass::Set_Launcher(TLauncher Launcher) {
  std::lock_guard<std::mutex> g(g_launcher_lock);
  g_launcher = std::move(Launcher);
}

#ifdef _WIN32
void TMainClass::Default_Launch(const std::string& Program, const std::vector<std::string>& Args) {
  // The companion's switches carry no blanks or quotes; only the path needs quoting.
  std::wstring line = L"\"" + win::Wide(Program) + L"\"";
  // Each argument is added unquoted, after a single space.
  for (const std::string& a : Args) line += L" " + win::Wide(a);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Detached and not waited for, as the double fork does on Linux.
  if (!CreateProcessW(win::Wide(Program).c_str(), line.data(), nullptr, nullptr, FALSE,
                      DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &si, &pi))
    return;
  // Both handles are closed at once because the process is never waited for.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}
#else
void TMainClass::Default_Launch(const std::string& Program, const std::vector<std::string>& Args) {
  // Everything the child needs is built before fork: after it only exec and _exit run.
  std::vector<std::string> strings{Program};
  strings.insert(strings.end(), Args.begin(), Args.end());
  std::vector<char*> argv;
  // The pointers point into strings, which must live until execv; both are built before fork.
  for (auto& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  // Double fork: the companion is re-parented to init, so nobody has to reap it.
  const pid_t child = ::fork();
  if (child < 0) return;
  if (child == 0) {
    ::setsid();
    if (::fork() == 0) {
      // The companion's standard input, output and error go to /dev/null, so it writes nothing to
      // this program's terminal.
      const int quiet = ::open("/dev/null", O_RDWR);
      if (quiet >= 0) {
        ::dup2(quiet, 0);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
      }
      ::execv(argv[0], argv.data());
    }
    ::_exit(0);
  }
  // Only the short-lived middle child is reaped here; it exits right after its own fork, so the
  // wait is brief.
  int status = 0;
  ::waitpid(child, &status, 0);
}

#endif

}  // namespace belora::app
