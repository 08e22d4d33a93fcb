// What the window benchmarks share: a millisecond clock and a settings folder of their own.
#pragma once
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace belora::bench {

inline double Now_Ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A fresh folder under the system's temporary one; empty when it could not be made.
inline std::string Temp_Folder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "belora-bench-XXXXXX").string();
  return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
}

}  // namespace belora::bench
