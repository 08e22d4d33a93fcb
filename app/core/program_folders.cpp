#include "app/core/program_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace belora::app {
namespace {

std::mutex g_lock;
std::string g_executable_override;
std::string g_settings_override;

std::string With_Separator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool Writable(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

// An installed copy: root may write there, but settings must not land among the system's
// programs (nor stay behind when the package is removed).
bool System_Folder(const std::string& folder) {
  for (const char* root : {"/usr/", "/bin/", "/sbin/", "/opt/"})
    if (folder.rfind(root, 0) == 0) return true;
  return false;
}

}  // namespace

std::string Executable_Folder() {
  {
    std::lock_guard<std::mutex> g(g_lock);
    if (!g_executable_override.empty()) return g_executable_override;
  }
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return With_Separator(std::filesystem::current_path(ec).string());
  return With_Separator(exe.parent_path().string());
}

std::string User_Config_Folder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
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
}

std::string Settings_Folder() {
  {
    std::lock_guard<std::mutex> g(g_lock);
    if (!g_settings_override.empty()) return g_settings_override;
  }
  if (const char* env = std::getenv("BELORA_CONFIG_DIR"); env && *env) return With_Separator(env);
  const std::string exe = Executable_Folder();
  return Writable(exe) && !System_Folder(exe) ? exe : User_Config_Folder();
}

void Set_Executable_Folder(const std::string& folder) {
  std::lock_guard<std::mutex> g(g_lock);
  g_executable_override = folder.empty() ? std::string() : With_Separator(folder);
}

void Set_Settings_Folder(const std::string& folder) {
  std::lock_guard<std::mutex> g(g_lock);
  g_settings_override = folder.empty() ? std::string() : With_Separator(folder);
}

}  // namespace belora::app
