// Saves: through symbolic links, with the file's permission bits, never over what is not a
// writable regular file, and never leaving a temporary behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/files.h"
#include "platform/inifile.h"
#include "tests/test_util.h"

namespace belora {
namespace {

namespace fs = std::filesystem;

// The whole file as bytes, empty when it cannot be opened.
std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// chmod after writing sets the exact mode, which the umask would otherwise trim on creation.
void Put(const std::string& path, const std::string& text, mode_t mode) {
  std::ofstream(path, std::ios::binary) << text;
  ::chmod(path.c_str(), mode);
}

// Permission bits only, with type bits masked out; mode_t(-1) when stat fails, which matches no
// expected mode.
mode_t Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// Every entry of a folder, hidden ones included, so a stray temporary shows.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // Sorted so two listings compare equal whatever order the folder yields.
  std::sort(names.begin(), names.end());
  return names;
}

// Text as the byte vector that Write_Atomic takes.
TBytes B(const std::string& s) { return TBytes(s.begin(), s.end()); }

// Sets the process umask for a scope and restores the old one on exit, so new-file modes do not
// depend on the caller's umask.
class Umask {
 public:
  explicit Umask(mode_t m) : old_(::umask(m)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST(AtomicWrite, ALinkStaysALinkAndTheFileItNamesIsReplaced) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege or developer mode on Windows";
#endif
  // Each case saves through the first link named. It checks that the final target got the text
  // while every link stays a link.
  const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;  // link, what it points to
    const char* saved_through;
    bool target_exists;
  } cases[] = {
      {"relative", {{"link.ini", "real/a.ini"}}, "link.ini", true},
      {"absolute", {{"link.ini", "@/real/a.ini"}}, "link.ini", true},
      {"chain", {{"l1.ini", "l2.ini"}, {"l2.ini", "real/a.ini"}}, "l1.ini", true},
      {"from a sub-folder", {{"real/up.ini", "../other.ini"}, {"other.ini", "real/a.ini"}}, "real/up.ini", true},
      {"dangling: creates the file", {{"link.ini", "real/a.ini"}}, "link.ini", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    fs::create_directory(dir.File("real"));
    const std::string real = dir.File("real/a.ini");
    if (c.target_exists) Put(real, "old", 0640);
    for (const auto& [link, to] : c.links) {
      // A target starting with @ becomes an absolute path under the temporary folder. Any other
      // target is stored as written and resolves from the link's own folder, as in the sub-folder
      // case.
      const std::string target = to[0] == '@' ? dir.Path() + (to + 1) : to;
      fs::create_symlink(target, dir.File(link));
    }
    // Listings taken before the save catch a temporary left behind or a link replaced by a file.
    const auto top_before = Entries(dir.Path());
    const auto real_before = Entries(dir.File("real"));

    std::string error;
    ASSERT_TRUE(files::Write_Atomic(dir.File(c.saved_through), B("new"), &error)) << error;
    EXPECT_EQ(Content(real), "new");
    for (const auto& [link, to] : c.links) EXPECT_TRUE(fs::is_symlink(dir.File(link))) << link;
    EXPECT_EQ(Entries(dir.Path()), top_before);
    // An existing target keeps its 0640. A dangling link gets its target created, and nothing else
    // appears in real.
    if (c.target_exists) {
      EXPECT_EQ(Mode(real), 0640u);
      EXPECT_EQ(Entries(dir.File("real")), real_before);
    } else {
      EXPECT_EQ(Entries(dir.File("real")), std::vector<std::string>{"a.ini"});
    }
  }
}

TEST(AtomicWrite, PermissionBitsAreKeptOrMadeOwnerOnly) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps no Unix permission bits: a file takes its folder's access rights";
#endif
  // With umask 022 a new file under Keep gets 0644, which is 0666 less the masked bits. Existing
  // modes are kept even when wider than the umask, and Owner_Only always yields 0600.
  Umask umask(022);
  const struct {
    int old_mode;  // -1: no file yet
    files::TFile_Mode mode;
    mode_t expected;
  } cases[] = {
      {-1, files::TFile_Mode::Keep, 0644},        {0640, files::TFile_Mode::Keep, 0640},
      {0604, files::TFile_Mode::Keep, 0604},      {0666, files::TFile_Mode::Keep, 0666},
      {-1, files::TFile_Mode::Owner_Only, 0600},  {0644, files::TFile_Mode::Owner_Only, 0600},
      {0666, files::TFile_Mode::Owner_Only, 0600},
  };
  for (const auto& c : cases) {
    // The old mode is printed in octal so a failure names its case as 640 and the like.
    SCOPED_TRACE(testing::Message() << std::oct << c.old_mode << " owner-only " << (c.mode == files::TFile_Mode::Owner_Only));
    test::TempDir dir;
    const std::string path = dir.File("Settings.ini");
    if (c.old_mode >= 0) Put(path, "old", mode_t(c.old_mode));
    ASSERT_TRUE(files::Write_Atomic(path, B("new"), nullptr, c.mode));
    EXPECT_EQ(Content(path), "new");
    EXPECT_EQ(Mode(path), c.expected);
  }
}

// A device is reached through a link only: were the link not followed, the link would be
// replaced, never the device.
TEST(AtomicWrite, WhatIsNoWritableRegularFileIsRefusedAndLeftAsItWas) {
  // FIFOs and links exist on Unix only; a folder and a read-only file everywhere.
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* reason;
  } cases[] = {
      {"folder", [](const std::string& p) { fs::create_directory(p); }, "normal bir dosya değil"},
      {"read-only file", [](const std::string& p) { Put(p, "old", 0444); }, "salt okunur"},
#ifndef _WIN32
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "normal bir dosya değil"},
      {"device", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, "normal bir dosya değil"},
      {"link to a read-only file",
       [](const std::string& p) {
         Put(p + ".real", "old", 0400);
         fs::create_symlink(p + ".real", p);
       },
       "salt okunur"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string path = dir.File("hedef");
    c.make(path);
    const auto before = Entries(dir.Path());
    // symlink_status does not follow links, so a link replaced by a file would show here.
    const auto type = fs::symlink_status(path).type();
    // Content is read only from a regular file, because opening the FIFO to read would wait for a
    // writer.
    const auto content = fs::is_regular_file(path) ? Content(path) : "";

    std::string error;
    EXPECT_FALSE(files::Write_Atomic(path, B("new"), &error));
    // The error must say why: not a regular file, or read-only.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(Entries(dir.Path()), before);
    EXPECT_EQ(fs::symlink_status(path).type(), type);
    if (fs::is_regular_file(path)) {
      EXPECT_EQ(Content(path), content);
    }
  }
}

TEST(AtomicWrite, AWriteThatFailsPartWayLeavesTheOldFileAndNoTemporary) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no file size limit of a process to make a write fail part-way";
#else
  test::TempDir dir;
  const std::string path = dir.File("hafta.prg");
  Put(path, "old", 0644);
  bool saved = true;
  std::string error;
  // The 4096-byte write runs past the 100-byte limit, so it fails part-way with EFBIG, whose text
  // the error carries.
  test::With_File_Size_Limit(100, [&] { saved = files::Write_Atomic(path, TBytes(4096, 'x'), &error); });
  EXPECT_FALSE(saved);
  EXPECT_NE(error.find(files::Error_Text(EFBIG)), std::string::npos) << error;
  EXPECT_EQ(Content(path), "old");
  // Only the original name remains, so no partial temporary was left.
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"hafta.prg"});
#endif
}

// A profile that is there but cannot be read must never be replaced by one that lacks it.
TEST(AtomicWrite, AnIniFileThatCannotBeReadIsNeverWritten) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"folder", [](const std::string& p) { fs::create_directory(p); }},
#ifndef _WIN32
      {"FIFO (reading it would wait forever)", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      // A regular file whose read fails with an I/O error, whoever reads it.
      {"read fails part-way", [](const std::string& p) { fs::create_symlink("/proc/self/mem", p); }},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string path = dir.File("Cihazlar.ini");
    c.make(path);
    const auto before = Entries(dir.Path());
    // Each path exists but cannot be read as a file. The profile is therefore marked unreadable
    // and refuses every write, rather than replacing the file with one missing its keys.
    TIniFile ini(path);
    EXPECT_TRUE(ini.Unreadable());
    EXPECT_FALSE(ini.Loaded());
    EXPECT_FALSE(ini.WriteString("Cihazlar", "Cihaz1", "3431"));
    EXPECT_NE(ini.Error().find("üzerine yazılmadı"), std::string::npos) << ini.Error();
    EXPECT_EQ(Entries(dir.Path()), before);
  }
  test::TempDir dir;
  // A path that does not exist is read as an empty profile and can be written.
  TIniFile missing(dir.File("yok.ini"));
  EXPECT_FALSE(missing.Unreadable()) << "a missing file is an empty profile";
  EXPECT_TRUE(missing.WriteString("S", "a", "1"));
}

}  // namespace
}  // namespace belora
