/*
 * Windows versions of the whole-file read and the atomic write. Each path is first made absolute,
 * and a long one is given the extended-length prefix; a small Handle closes whatever CreateFileW
 * opened. Write_Atomic checks the target (device name, link, folder, read-only flag, write access)
 * and writes a uniquely named hidden temporary file beside it. It then flushes that file and moves
 * it over the target, deleting it on any failure. Read_Regular checks type and size both before
 * and after opening.
 */
#include "platform/win_util.h"

#include <atomic>
#include <cerrno>

#include "platform/files.h"

namespace belora::files {
namespace {

// Absolute, so the current folder cannot change under a save; long ones through the
// namespace that has no MAX_PATH limit.
std::wstring System_Path(const std::string& path) {
  const std::wstring wide = win::Wide(path);
  if (wide.empty()) return wide;
  // Called with a zero-size buffer, it returns the size needed, counting the terminating null.
  const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return wide;
  std::wstring full(n, L'\0');
  const DWORD got = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  // On success got is the length without the null and so less than n; otherwise full is emptied
  // and the plain wide path is returned.
  full.resize(got < n ? got : 0);
  if (full.empty()) return wide;
  if (full.size() >= MAX_PATH - 12 && full.rfind(L"\\\\", 0) != 0) full = L"\\\\?\\" + full;
  return full;
}

// Owns one handle; Release hands it over so the caller can close it and check that result itself.
struct Handle {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
  HANDLE Release() {
    HANDLE out = h;
    h = INVALID_HANDLE_VALUE;
    return out;
  }
};

constexpr DWORD kShare_All = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// These errors mean the path or a part of it does not exist: Write_Atomic then treats the target
// as new, and Read_Regular reports Missing.
bool Is_Missing_Error(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY ||
         error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH;
}

// The system turns the reserved names (NUL, COM3, CON...) into device paths.
bool Is_Device_Path(const std::wstring& path) { return path.rfind(L"\\\\.\\", 0) == 0; }

size_t Last_Separator(const std::wstring& path) { return path.find_last_of(L"\\/"); }

// A link names the file a save replaces; the system resolves the whole chain.
bool Final_Path(std::wstring& path) {
  Handle f;
  // Access 0 with backup semantics opens even a folder just to query it, and the link chain is
  // followed to its final object.
  f.h = ::CreateFileW(path.c_str(), 0, kShare_All, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (f.h == INVALID_HANDLE_VALUE) return false;
  wchar_t buffer[32768];
  const DWORD n = ::GetFinalPathNameByHandleW(f.h, buffer, DWORD(std::size(buffer)), FILE_NAME_NORMALIZED);
  // n counts characters without the null; a name that does not fit the 32768-character buffer is
  // treated as a failure.
  if (n == 0 || n >= std::size(buffer)) return false;
  path.assign(buffer, n);
  return true;
}

HANDLE Create_Temporary(const std::wstring& target, std::wstring& tmp) {
  static std::atomic<uint64_t> counter{0};
  static const wchar_t kChars[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  // Seeded from the process id and the performance counter, then mixed with a per-process counter
  // so calls in one process draw distinct names.
  uint64_t x = (uint64_t(::GetCurrentProcessId()) << 32) ^ uint64_t(now.QuadPart);
  x ^= counter.fetch_add(1) * 0x9E3779B97F4A7C15ull;
  const size_t slash = Last_Separator(target);
  const std::wstring folder = slash == std::wstring::npos ? L"." : target.substr(0, slash);
  const std::wstring name = slash == std::wstring::npos ? target : target.substr(slash + 1);
  const std::wstring prefix = folder + L"\\." + name.substr(0, 200) + L".belora-tmp-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmp = prefix;
    for (int i = 0; i < 6; ++i) {
      x = x * 6364136223846793005ull + 1442695040888963407ull;
      tmp += kChars[(x >> 33) % (std::size(kChars) - 1)];
    }
    // Only ERROR_FILE_EXISTS leads to another name; share mode 0 keeps other openers out while the
    // file is written.
    HANDLE h = ::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

int Errno() { return win::Errno_From_Win32(::GetLastError()); }

}  // namespace

bool Read_All(const std::string& path, TBytes& out) {
  out.clear();
  Handle f;
  f.h = ::CreateFileW(System_Path(path).c_str(), GENERIC_READ, kShare_All, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f.h == INVALID_HANDLE_VALUE) return false;
  uint8_t buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(f.h, buf, sizeof buf, &n, nullptr)) {
      out.clear();
      return false;
    }
    if (n == 0) return true;
    out.insert(out.end(), buf, buf + n);
  }
}

bool Write_Atomic(const std::string& path, const TBytes& data, std::string* error, TFile_Mode) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::wstring target = System_Path(path);
  if (target.empty()) return fail("dosyaya ulaşılamadı: " + Error_Text(ENOENT));
  if (Is_Device_Path(target)) return fail("normal bir dosya değil (klasör, aygıt ya da FIFO); üzerine yazılmadı");
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  // GetLastError is read straight after GetFileAttributesW, before any other call can replace it.
  if (!exists && !Is_Missing_Error(::GetLastError())) return fail("dosyaya ulaşılamadı: " + Error_Text(Errno()));
  // For a reparse point, the checks below and the final move use the resolved path, so the link
  // itself survives the save.
  if (exists && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !Final_Path(target))
    return fail("dosyanın yolu izlenemedi: " + Error_Text(Errno()));
  if (exists) {
    const DWORD real = ::GetFileAttributesW(target.c_str());
    if (real == INVALID_FILE_ATTRIBUTES) return fail("dosyaya ulaşılamadı: " + Error_Text(Errno()));
    if (real & FILE_ATTRIBUTE_DIRECTORY)
      return fail("normal bir dosya değil (klasör, aygıt ya da FIFO); üzerine yazılmadı");
    // A rename over a read-only file would succeed, so the file's own flag is checked here.
    if (real & FILE_ATTRIBUTE_READONLY) return fail("dosya salt okunur; üzerine yazılmadı");
    Handle probe;
    // Opening for writing proves the file can be written (permissions, sharing) before any
    // temporary file is made; the probe closes at the end of this block.
    probe.h = ::CreateFileW(target.c_str(), GENERIC_WRITE, kShare_All, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe.h == INVALID_HANDLE_VALUE)
      return fail("dosyaya yazılamaz (" + Error_Text(Errno()) + "); üzerine yazılmadı");
    // A name can still open a non-disk object such as a pipe or a console.
    if (::GetFileType(probe.h) != FILE_TYPE_DISK)
      return fail("normal bir dosya değil (klasör, aygıt ya da FIFO); üzerine yazılmadı");
  }

  // A new file takes the folder's inherited permissions; Windows keeps no mode bits.
  std::wstring tmp;
  Handle f;
  f.h = Create_Temporary(target, tmp);
  if (f.h == INVALID_HANDLE_VALUE) return fail("klasörde geçici dosya oluşturulamadı: " + Error_Text(Errno()));
  int err = 0;
  size_t done = 0;
  while (!err && done < data.size()) {
    DWORD n = 0;
    // Each call writes at most 1 << 24 bytes (16 MiB), which keeps the count within its DWORD
    // argument.
    const DWORD want = DWORD(std::min<size_t>(data.size() - done, 1u << 24));
    if (!::WriteFile(f.h, data.data() + done, want, &n, nullptr)) err = Errno();
    else if (n == 0) err = EIO;
    else done += n;
  }
  // Flushing before the move puts the new contents on disk before the name points to them.
  if (!err && !::FlushFileBuffers(f.h)) err = Errno();
  // Release stops the destructor from closing a second time, and a failed close counts as a write
  // error.
  if (!::CloseHandle(f.Release()) && !err) err = Errno();
  // MOVEFILE_WRITE_THROUGH returns only after the move itself has reached the disk.
  if (!err && !::MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    err = Errno();
  if (err) {
    ::DeleteFileW(tmp.c_str());
    return fail("yazılamadı: " + Error_Text(err));
  }
  return true;
}

bool Exists(const std::string& path) {
  // Any attributes at all, those of a folder included, count as existing.
  return ::GetFileAttributesW(System_Path(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

TReadResult Read_Regular(const std::string& path, size_t max_size, TBytes& out) {
  out.clear();
  const std::wstring wide = System_Path(path);
  // Looked at before opening: opening a serial line has effects of its own.
  if (Is_Device_Path(wide)) return TReadResult::NotRegular;
  WIN32_FILE_ATTRIBUTE_DATA info{};
  if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &info))
    return Is_Missing_Error(::GetLastError()) ? TReadResult::Missing : TReadResult::Failed;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return TReadResult::NotRegular;
  // The two halves are joined into one 64-bit size, e.g. high 1 and low 0 give 4294967296.
  if ((uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow) > max_size) return TReadResult::TooLarge;
  Handle f;
  f.h = ::CreateFileW(wide.c_str(), GENERIC_READ, kShare_All, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f.h == INVALID_HANDLE_VALUE)
    return Is_Missing_Error(::GetLastError()) ? TReadResult::Missing : TReadResult::Failed;
  // The path may have been swapped since, or name a device such as NUL.
  if (::GetFileType(f.h) != FILE_TYPE_DISK) return TReadResult::NotRegular;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(f.h, &size)) return TReadResult::Failed;
  // The size is read again from the open handle, because the object opened may differ from the one
  // inspected.
  if (uint64_t(size.QuadPart) > max_size) return TReadResult::TooLarge;
  uint8_t buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(f.h, buf, sizeof buf, &n, nullptr)) {
      out.clear();
      return TReadResult::Failed;
    }
    if (n == 0) return TReadResult::Ok;
    // A file that grows while being read is held to the same limit.
    if (out.size() + n > max_size) {
      out.clear();
      return TReadResult::TooLarge;
    }
    out.insert(out.end(), buf, buf + n);
  }
}

}  // namespace belora::files
