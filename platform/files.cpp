#include "platform/files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace belora::files {

bool Read_All(const std::string& path, TBytes& out) {
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  uint8_t buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

namespace {

std::string Folder_Of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Name_Of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Replacing the link itself would cut the file it names off from every later save.
// A link to a file that does not exist yet names the file to create.
bool Follow_Links(std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISLNK(st.st_mode)) return true;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n < 0) return false;
    if (size_t(n) == sizeof target) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string next(target, size_t(n));
    path = next.starts_with('/') ? next : Folder_Of(path) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

// Our own O_EXCL loop instead of mkstemp: the kernel then applies the umask to a new file
// itself, without the racy umask(0) read-back in a program with threads.
int Create_Temporary(const std::string& target, mode_t mode, std::string& tmp) {
  static std::atomic<uint64_t> counter{0};
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  uint64_t x = 0;
  if (::getrandom(&x, sizeof x, GRND_NONBLOCK) != ssize_t(sizeof x)) x = uint64_t(::getpid()) << 32;
  x ^= counter.fetch_add(1) * 0x9E3779B97F4A7C15ull;
  const std::string prefix = Folder_Of(target) + "/." + Name_Of(target).substr(0, 200) + ".belora-tmp-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmp = prefix;
    for (int i = 0; i < 6; ++i) {
      x = x * 6364136223846793005ull + 1442695040888963407ull;
      tmp += kChars[(x >> 33) % (sizeof kChars - 1)];
    }
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void Sync_Folder(const std::string& path) {
  const int fd = ::open(Folder_Of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool Write_Atomic(const std::string& path, const TBytes& data, std::string* error, TFile_Mode mode) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::string target = path;
  if (!Follow_Links(target)) return fail("dosyanın yolu izlenemedi: " + Error_Text(errno));
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return fail("dosyaya ulaşılamadı: " + Error_Text(errno));
  if (exists && !S_ISREG(old.st_mode)) return fail("normal bir dosya değil (klasör, aygıt ya da FIFO); üzerine yazılmadı");
  // rename() needs only the folder's write permission, so the file's own is checked here.
  if (exists && (old.st_mode & 0222) == 0) return fail("dosya salt okunur; üzerine yazılmadı");
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return fail("dosyaya yazılamaz (" + Error_Text(errno) + "); üzerine yazılmadı");

  const bool keep_old = exists && mode == TFile_Mode::Keep;
  std::string tmp;
  const int fd = Create_Temporary(target, mode == TFile_Mode::Keep && !exists ? 0666 : 0600, tmp);
  if (fd < 0) return fail("klasörde geçici dosya oluşturulamadı: " + Error_Text(errno));
  int err = 0;
  size_t done = 0;
  while (!err && done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    else if (n == 0) err = EIO;
    else done += size_t(n);
  }
  // Only root (or a change of group among one's own) can keep the old owner; a save by the
  // owner changes nothing here, so a refusal is no reason to fail.
  if (!err && exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
    const int refused = ::fchown(fd, old.st_uid, old.st_gid);
    (void)refused;
  }
  if (!err && (keep_old || mode == TFile_Mode::Owner_Only) && ::fchmod(fd, keep_old ? old.st_mode & 07777 : 0600) != 0)
    err = errno;
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(tmp.c_str());
    return fail("yazılamadı: " + Error_Text(err));
  }
  Sync_Folder(target);
  return true;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

TReadResult Read_Regular(const std::string& path, size_t max_size, TBytes& out) {
  out.clear();
  // Looked at before opening: opening a serial line or a FIFO has effects of its own.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? TReadResult::Missing : TReadResult::Failed;
  if (!S_ISREG(st.st_mode)) return TReadResult::NotRegular;
  if (uint64_t(st.st_size) > max_size) return TReadResult::TooLarge;
  // The path may have been swapped since: never block on what the open finds there.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? TReadResult::Missing : TReadResult::Failed;
  TReadResult result = TReadResult::Ok;
  if (::fstat(fd, &st) != 0) result = TReadResult::Failed;
  else if (!S_ISREG(st.st_mode)) result = TReadResult::NotRegular;
  else if (uint64_t(st.st_size) > max_size) result = TReadResult::TooLarge;
  uint8_t buf[65536];
  while (result == TReadResult::Ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) result = TReadResult::Failed;
    if (n <= 0) break;
    // A file that grows while being read is held to the same limit.
    if (out.size() + size_t(n) > max_size) result = TReadResult::TooLarge;
    else out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  if (result != TReadResult::Ok) out.clear();
  return result;
}

}  // namespace belora::files
