// Where the program finds itself and keeps its INI files: beside the executable, or in the
// per-user configuration folder when that folder cannot be written (an installed copy).
#pragma once
#include <string>

namespace belora::app {

// Folder of the running executable, ending with '/'.
std::string Executable_Folder();
// Folder of "Settings.ini" and "Cihazlar.ini", ending with '/'. Set_Settings_Folder, then
// BELORA_CONFIG_DIR in the environment, take precedence over the rule above.
std::string Settings_Folder();
// The per-user fallback: $XDG_CONFIG_HOME/belora/ or ~/.config/belora/ (created on demand).
std::string User_Config_Folder();

// The year plan the window and the command line use when none is named: $BELORA_PLAN, else
// "plan.toml" in Settings (a settings folder ending with a separator).
std::string Default_Plan_File(const std::string& Settings);

// For tests and embedding: fix the folders instead of looking them up. Empty clears.
void Set_Executable_Folder(const std::string& folder);
void Set_Settings_Folder(const std::string& folder);

}  // namespace belora::app
