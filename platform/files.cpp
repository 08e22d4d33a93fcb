#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool Write_Atomic(const std::string& path, const TBytes& data) {
  std::string tmp = path + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  // Keep the permissions a plain file would get, not mkstemp's 0600.
  if (ok) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
      ::fchmod(fd, st.st_mode & 07777);
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      ::fchmod(fd, 0666 & ~mask);
    }
  }
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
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
