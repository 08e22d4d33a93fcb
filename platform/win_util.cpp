/*
 * Windows glue for the platform layer: it starts Winsock once, opens sockets only after that start
 * succeeds, maps Winsock and Win32 error numbers to errno values, checks whether an IPv4 address
 * can be bound, and converts text between UTF-8 and UTF-16. Open_Socket depends on Start_Winsock.
 * Each text conversion first measures the needed size, then converts into a buffer of exactly that
 * size.
 */
#include "platform/win_util.h"

#include <cerrno>
#include <mutex>

namespace belora::win {

// call_once makes concurrent first callers wait for the single WSAStartup. A failed start is
// remembered and never retried, so every later call returns false.
bool Start_Winsock() {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] {
    WSADATA data;
    started = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  });
  return started;
}

SOCKET Open_Socket(int type, int protocol) {
  if (!Start_Winsock()) return INVALID_SOCKET;
  // AF_INET only, so every socket made here is IPv4.
  return ::WSASocketW(AF_INET, type, protocol, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
}

int Errno_From_Wsa(int wsa_error) {
  struct Pair {
    int wsa, err;
  };
  static constexpr Pair kMap[] = {
      {WSAEWOULDBLOCK, EAGAIN},         {WSAEINPROGRESS, EINPROGRESS},   {WSAEALREADY, EALREADY},
      {WSAEINTR, EINTR},                {WSAEBADF, EBADF},               {WSAENOTSOCK, EBADF},
      {WSAEACCES, EACCES},              {WSAEFAULT, EFAULT},             {WSAEINVAL, EINVAL},
      {WSAEMFILE, EMFILE},              {WSAEMSGSIZE, EMSGSIZE},         {WSAEADDRINUSE, EADDRINUSE},
      {WSAEADDRNOTAVAIL, EADDRNOTAVAIL}, {WSAENETDOWN, ENETDOWN},        {WSAENETUNREACH, ENETUNREACH},
      {WSAENETRESET, ENETRESET},        {WSAECONNABORTED, ECONNABORTED}, {WSAECONNRESET, ECONNRESET},
      {WSAENOBUFS, ENOBUFS},            {WSAEISCONN, EISCONN},           {WSAENOTCONN, ENOTCONN},
      {WSAESHUTDOWN, EPIPE},            {WSAETIMEDOUT, ETIMEDOUT},       {WSAECONNREFUSED, ECONNREFUSED},
      {WSAEHOSTDOWN, EHOSTUNREACH},     {WSAEHOSTUNREACH, EHOSTUNREACH}, {WSAEAFNOSUPPORT, EAFNOSUPPORT},
      {WSAEPROTONOSUPPORT, EPROTONOSUPPORT}, {WSAEOPNOTSUPP, EOPNOTSUPP}, {WSANOTINITIALISED, ENETDOWN},
      {WSAHOST_NOT_FOUND, ENXIO},       {WSANO_DATA, ENXIO},
  };
  // The table is searched linearly; for example, WSAEWOULDBLOCK gives EAGAIN.
  for (const auto& p : kMap)
    if (p.wsa == wsa_error) return p.err;
  // Any unlisted nonzero code becomes EIO, while zero stays 0, so "no error" is never reported as
  // a failure.
  return wsa_error == 0 ? 0 : EIO;
}

int Errno_From_Win32(DWORD error) {
  struct Pair {
    DWORD win;
    int err;
  };
  static constexpr Pair kMap[] = {
      {ERROR_FILE_NOT_FOUND, ENOENT},      {ERROR_PATH_NOT_FOUND, ENOENT},     {ERROR_INVALID_NAME, ENOENT},
      {ERROR_BAD_NETPATH, ENOENT},         {ERROR_ACCESS_DENIED, EACCES},      {ERROR_SHARING_VIOLATION, EBUSY},
      {ERROR_LOCK_VIOLATION, EBUSY},       {ERROR_WRITE_PROTECT, EROFS},       {ERROR_DISK_FULL, ENOSPC},
      {ERROR_HANDLE_DISK_FULL, ENOSPC},    {ERROR_FILE_TOO_LARGE, EFBIG},      {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
      {ERROR_DIRECTORY, ENOTDIR},          {ERROR_INVALID_PARAMETER, EINVAL},  {ERROR_INVALID_HANDLE, EBADF},
      {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},   {ERROR_OUTOFMEMORY, ENOMEM},        {ERROR_ALREADY_EXISTS, EEXIST},
      {ERROR_FILE_EXISTS, EEXIST},         {ERROR_BROKEN_PIPE, EPIPE},         {ERROR_NO_DATA, EPIPE},
      {ERROR_OPERATION_ABORTED, EINTR},    {ERROR_TIMEOUT, ETIMEDOUT},         {ERROR_SEM_TIMEOUT, ETIMEDOUT},
      {ERROR_DEVICE_REMOVED, EIO},         {ERROR_BAD_COMMAND, EIO},           {ERROR_GEN_FAILURE, EIO},
      {ERROR_NOT_READY, EIO},              {ERROR_CANT_RESOLVE_FILENAME, ELOOP}, {ERROR_NOT_SUPPORTED, ENOTTY},
      {ERROR_INVALID_FUNCTION, ENOTTY},
  };
  // Same linear search as the Winsock table; several Windows codes share one errno, for example
  // both disk-full codes give ENOSPC.
  for (const auto& p : kMap)
    if (p.win == error) return p.err;
  return error == 0 ? 0 : EIO;
}

bool Bindable_Address(uint32_t address) {
  return address == INADDR_ANY || (address >> 24) == 127 || Adapter_Index_Of(address) != 0;
}

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  // The call with no buffer returns the length in UTF-16 units; 0 means failure and leaves the
  // result empty.
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring out(size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
  return out;
}

std::string Utf8(const wchar_t* wide, int length) {
  // Null or zero-length input returns empty without calling Windows.
  if (wide == nullptr || length == 0) return {};
  // Measured the same way as Wide; a failed measure (0) yields an empty string.
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide, length, out.data(), n, nullptr, nullptr);
  // A length of -1 counts the terminating zero too.
  if (length < 0 && !out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

}  // namespace belora::win
