/*
 * Works out the folder of the running executable and the folder that holds the settings files.
 * Test overrides are kept under one mutex and checked first. Settings_Folder then tries
 * BELORA_CONFIG_DIR, then the executable's folder when it can be written and is not under a system
 * root, and otherwise the per-user folder, which User_Config_Folder creates on demand. Every
 * folder returned by the folder functions passes through With_Separator, so callers can append a
 * file name directly.
 */
#include "app/core/program_folders.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#else
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace belora::app {
namespace {

// Guards both overrides. Lookups hold it only while reading the override and release it before any
// slow system call.
std::mutex g_lock;
std::string g_executable_override;
std::string g_settings_override;

#ifdef _WIN32
// A backslash is appended unless the folder already ends in either separator; an empty string
// becomes a lone separator.
std::string With_Separator(std::string folder) {
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  return folder;
}

std::string Utf8Of(const std::filesystem::path& p) { return win::Utf8(p.c_str(), int(p.native().size())); }

std::wstring Environment(const wchar_t* name) {
  const wchar_t* v = _wgetenv(name);
  return v ? v : L"";
}

// A folder's read-only flag says nothing about the user's rights on Windows: try a file.
bool Writable(const std::string& folder) {
  // FILE_FLAG_DELETE_ON_CLOSE removes the probe when the handle closes, so a successful test
  // leaves no file behind.
  const std::wstring probe = win::Wide(folder) + L"belora-write-probe.tmp";
  const HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

// An installed copy under Program Files or Windows: settings go to the user's folder.
bool System_Folder(const std::string& folder) {
  const std::wstring f = win::Wide(folder);
  for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432", L"SystemRoot"}) {
    const std::wstring root = Environment(name);
    // The folder must continue past the root with a separator, so "C:\Program Files2\x\" does not
    // count as under "C:\Program Files". The comparison is ordinal and ignores case (TRUE).
    if (!root.empty() && f.size() > root.size() && (f[root.size()] == L'\\' || f[root.size()] == L'/') &&
        CompareStringOrdinal(f.data(), int(root.size()), root.data(), int(root.size()), TRUE) == CSTR_EQUAL)
      return true;
  }
  return false;
}
#else
std::string With_Separator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Creating a file in a directory needs both write and search permission, hence W_OK together with
// X_OK.
bool Writable(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

// An installed copy: root may write there, but settings must not land among the system's
// programs (nor stay behind when the package is removed).
bool System_Folder(const std::string& folder) {
  // rfind(root, 0) == 0 is a prefix test. Each root ends in '/', so "/optical/" is not taken for
  // "/opt/".
  for (const char* root : {"/usr/", "/bin/", "/sbin/", "/opt/"})
    if (folder.rfind(root, 0) == 0) return true;
  return false;
}
#endif

}  // namespace

std::string Executable_Folder() {
  {
    std::lock_guard<std::mutex> g(g_lock);
    if (!g_executable_override.empty()) return g_executable_override;
  }
#ifdef _WIN32
  // The buffer starts at MAX_PATH and doubles (260, 520, 1040, ...) while the name fills it
  // completely. A result equal to the buffer size means the name was cut off.
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    // When the module name cannot be read, the current directory stands in.
    if (n == 0) {
      std::error_code ec;
      return With_Separator(Utf8Of(std::filesystem::current_path(ec)));
    }
    if (n < name.size()) {
      name.resize(n);
      break;
    }
    name.resize(name.size() * 2);
  }
  return With_Separator(Utf8Of(std::filesystem::path(name).parent_path()));
#else
  std::error_code ec;
  // /proc/self/exe links to the running binary; when it cannot be read, the current directory is
  // used instead.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return With_Separator(std::filesystem::current_path(ec).string());
  return With_Separator(exe.parent_path().string());
#endif
}

std::string User_Config_Folder() {
#ifdef _WIN32
  // APPDATA, then USERPROFILE, then the temp folder. "Belora" is appended to whichever is found,
  // and the path is returned even if create_directories failed.
  std::wstring base = Environment(L"APPDATA");
  if (base.empty()) base = Environment(L"USERPROFILE");
  if (base.empty()) base = std::filesystem::temp_directory_path().wstring();
  const std::filesystem::path folder = std::filesystem::path(base) / L"Belora";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return With_Separator(Utf8Of(folder));
#else
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  // An empty XDG_CONFIG_HOME counts as unset, and an empty or missing HOME falls back to /tmp.
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : "/tmp") / ".config";
  }
  const auto folder = base / "belora";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return With_Separator(folder.string());
#endif
}

std::string Settings_Folder() {
  {
    std::lock_guard<std::mutex> g(g_lock);
    if (!g_settings_override.empty()) return g_settings_override;
  }
  if (const char* env = std::getenv("BELORA_CONFIG_DIR"); env && *env) return With_Separator(env);
  const std::string exe = Executable_Folder();
  // The executable's folder is used only when it is both writable and outside the system roots.
  // The environment folder above is taken as given, without either test.
  return Writable(exe) && !System_Folder(exe) ? exe : User_Config_Folder();
}

void Set_Executable_Folder(const std::string& folder) {
  std::lock_guard<std::mutex> g(g_lock);
  // A non-empty folder is stored already ending in a separator, so lookups return it unchanged.
  g_executable_override = folder.empty() ? std::string() : With_Separator(folder);
}

void Set_Settings_Folder(const std::string& folder) {
  std::lock_guard<std::mutex> g(g_lock);
  g_settings_override = folder.empty() ? std::string() : With_Separator(folder);
}

std::string Default_Plan_File(const std::string& Settings) {
  // BELORA_PLAN names a file and is returned as it stands, without a separator.
  if (const char* env = std::getenv("BELORA_PLAN"); env && *env) return env;
  return Settings + "plan.toml";
}

}  // namespace belora::app
