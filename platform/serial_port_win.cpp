#include "platform/win_util.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/serial_port.h"
#include "platform/wake_event.h"

namespace belora {
namespace {

// A COM port gives no waitable readiness a socket wait could share, so a wait looks
// at the input queue in short slices.
constexpr int kWait_Slice_Ms = 2;

// What a port's whole line setting is made of here.
struct Line {
  DCB dcb;
  COMMTIMEOUTS timeouts;
};
static_assert(sizeof(Line) <= sizeof(TLine_Settings::raw));

// "COM3" as the operator writes it; COM10 and above only open through the device
// namespace, so every name goes through it.
std::wstring Device_Path(const std::string& name) {
  if (name.rfind("\\\\.\\", 0) == 0) return win::Wide(name);
  return L"\\\\.\\" + win::Wide(name);
}

bool Fail(DWORD error = ::GetLastError()) {
  errno = win::Errno_From_Win32(error);
  return false;
}

// Reads return at once with what has arrived; writes give up after stall_ms.
bool Set_Timeouts(HANDLE h, int stall_ms) {
  COMMTIMEOUTS t{};
  t.ReadIntervalTimeout = MAXDWORD;
  t.WriteTotalTimeoutConstant = DWORD(std::max(stall_ms, 1));
  return ::SetCommTimeouts(h, &t) || Fail();
}

}  // namespace

bool Set_Serial_Baud(int fd, int baud) {
  if (baud <= 0) {
    errno = EINVAL;
    return false;
  }
  HANDLE h = win::To_Handle(fd);
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!::GetCommState(h, &dcb)) return Fail();
  // Any rate is passed on as it is; the driver refuses what its chip cannot make.
  dcb.BaudRate = DWORD(baud);
  return ::SetCommState(h, &dcb) || Fail();
}

int Serial_Baud(int fd) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!::GetCommState(win::To_Handle(fd), &dcb)) {
    Fail();
    return -1;
  }
  return int(dcb.BaudRate);
}

bool Get_Line_Settings(int fd, TLine_Settings& settings) {
  Line line{};
  line.dcb.DCBlength = sizeof line.dcb;
  HANDLE h = win::To_Handle(fd);
  settings.valid = ::GetCommState(h, &line.dcb) && ::GetCommTimeouts(h, &line.timeouts);
  if (!settings.valid) return Fail();
  std::memcpy(settings.raw, &line, sizeof line);
  return true;
}

bool Set_Line_Settings(int fd, const TLine_Settings& settings) {
  if (!settings.valid) {
    errno = EINVAL;
    return false;
  }
  Line line;
  std::memcpy(&line, settings.raw, sizeof line);
  HANDLE h = win::To_Handle(fd);
  return (::SetCommState(h, &line.dcb) && ::SetCommTimeouts(h, &line.timeouts)) || Fail();
}

void TSerialPort::Close() {
  if (fd_ < 0) return;
  if (found_.valid) {
    // Bytes still queued would otherwise go out at the restored rate, garbled.
    Let_Output_Leave();
    Set_Line_Settings(fd_, found_);
  }
  ::CloseHandle(win::To_Handle(fd_));
  fd_ = -1;
  found_.valid = false;
}

int TSerialPort::Output_Queued() const {
  COMSTAT stat{};
  DWORD errors = 0;
  return ::ClearCommError(win::To_Handle(fd_), &errors, &stat) ? int(stat.cbOutQue) : -1;
}

bool TSerialPort::Open(const std::string& device_name, int baud) {
  Close();
  peer_gone_ = false;
  if (device_name.empty()) {
    last_error_ = ENOENT;
    return false;
  }
  HANDLE h = ::CreateFileW(Device_Path(device_name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           0, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    last_error_ = win::Errno_From_Win32(::GetLastError());
    return false;
  }
  const int fd = win::From_Handle(h);
  TLine_Settings found;
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  // A file or a device that is no serial line has no line setting.
  if (!Get_Line_Settings(fd, found) || !::GetCommState(h, &dcb)) {
    last_error_ = errno == EIO ? ENOTTY : errno;
    ::CloseHandle(h);
    return false;
  }
  dcb.BaudRate = DWORD(baud > 0 ? baud : 0);
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  // The lines a raw Unix terminal leaves raised: some adapters power the level shifter from them.
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  bool ok = baud > 0;
  if (!ok) errno = EINVAL;
  ok = ok && (::SetCommState(h, &dcb) || Fail()) && Set_Timeouts(h, 5000);
  if (!ok) {
    last_error_ = errno;
    Set_Line_Settings(fd, found);
    ::CloseHandle(h);
    return false;
  }
  fd_ = fd;
  baud_ = baud;
  found_ = found;
  last_error_ = 0;
  return true;
}

bool TSerialPort::Clear_Buffers() {
  if (fd_ >= 0 &&
      ::PurgeComm(win::To_Handle(fd_), PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR))
    return true;
  last_error_ = fd_ < 0 ? EBADF : win::Errno_From_Win32(::GetLastError());
  return false;
}

size_t TSerialPort::Available() const {
  COMSTAT stat{};
  DWORD errors = 0;
  if (fd_ < 0 || !::ClearCommError(win::To_Handle(fd_), &errors, &stat)) return 0;
  return stat.cbInQue;
}

bool TSerialPort::Wait_Readable(int timeout_ms, int wake_fd) {
  if (fd_ < 0) {
    last_error_ = EBADF;
    return false;
  }
  HANDLE h = win::To_Handle(fd_);
  const int64_t deadline = clock::Monotonic_Ms() + std::max(timeout_ms, 0);
  for (;;) {
    COMSTAT stat{};
    DWORD errors = 0;
    if (!::ClearCommError(h, &errors, &stat)) {
      // An unplugged USB adapter: the next Read reports it.
      last_error_ = win::Errno_From_Win32(::GetLastError());
      peer_gone_ = true;
      return true;
    }
    if (stat.cbInQue > 0) return true;
    const int64_t left = timeout_ms < 0 ? kWait_Slice_Ms : deadline - clock::Monotonic_Ms();
    if (left <= 0) return false;
    if (win::Wait_For_Wake(wake_fd, int(std::min<int64_t>(left, kWait_Slice_Ms)))) return false;
  }
}

TBytes TSerialPort::Read(size_t max) {
  TBytes out;
  if (fd_ < 0) {
    last_error_ = EBADF;
    return out;
  }
  uint8_t chunk[4096];
  DWORD got = 0;
  if (!::ReadFile(win::To_Handle(fd_), chunk, DWORD(std::min(max, sizeof chunk)), &got, nullptr)) {
    last_error_ = win::Errno_From_Win32(::GetLastError());
    if (max > 0) peer_gone_ = true;
    return out;
  }
  out.assign(chunk, chunk + got);
  return out;
}

size_t TSerialPort::Write(const TBytes& data, int stall_timeout_ms) {
  if (fd_ < 0) {
    last_error_ = EBADF;
    return 0;
  }
  HANDLE h = win::To_Handle(fd_);
  if (!Set_Timeouts(h, stall_timeout_ms)) {
    last_error_ = errno;
    return 0;
  }
  size_t done = 0;
  while (done < data.size()) {
    DWORD sent = 0;
    const DWORD want = DWORD(std::min<size_t>(data.size() - done, 1u << 20));
    if (!::WriteFile(h, data.data() + done, want, &sent, nullptr)) {
      last_error_ = win::Errno_From_Win32(::GetLastError());
      peer_gone_ = true;
      break;
    }
    done += sent;
    if (sent == 0) {
      // The line took nothing within the stall time-out.
      last_error_ = ETIMEDOUT;
      break;
    }
  }
  return done;
}

}  // namespace belora
