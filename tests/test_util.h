// Small helpers shared by the tests: hex literals and temporary folders.
#pragma once
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "platform/bytes.h"

namespace belora::test {

// "05 13 00 0C" -> bytes; blanks are ignored.
inline TBytes Hex(const std::string& text) {
  TBytes out;
  int nibble = -1;
  for (char c : text) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else continue;
    if (nibble < 0) nibble = v;
    else { out.push_back(uint8_t(nibble * 16 + v)); nibble = -1; }
  }
  return out;
}

// A fresh folder under the system's temporary folder, removed when the object goes.
class TempDir {
 public:
  TempDir() {
#ifdef _WIN32
    // No mkdtemp: a random name, retried until create_directory makes a new folder.
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const auto candidate = std::filesystem::temp_directory_path() / ("belora-test-" + std::to_string(random() % 1000000000));
      std::error_code ec;
      if (std::filesystem::create_directory(candidate, ec) && !ec) path_ = candidate.string();
    }
#else
    std::string tmpl = (std::filesystem::temp_directory_path() / "belora-test-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
#endif
  }
  ~TempDir() { std::error_code ec; std::filesystem::remove_all(path_, ec); }
  std::string File(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }
  const std::string& Path() const { return path_; }
 private:
  std::string path_;
};

#ifndef _WIN32
// Runs fn with the process's file size limit lowered to max_bytes, so writes fail part-way
// as on a full disk (root is not exempt, unlike with folder permissions).
template <class F>
void With_File_Size_Limit(rlim_t max_bytes, F fn) {
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tight = old;
  tight.rlim_cur = max_bytes;
  setrlimit(RLIMIT_FSIZE, &tight);
  fn();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
}
#endif

inline std::string Data_File(const std::string& name) {
  const char* dir = std::getenv("BELORA_TEST_DATA");
  return std::string(dir ? dir : "tests/data") + "/" + name;
}

}  // namespace belora::test
