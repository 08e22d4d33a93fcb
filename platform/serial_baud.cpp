// Kept apart from serial_port.cpp: <asm/termbits.h> and <termios.h> cannot meet
// in one translation unit.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>

#include "platform/serial_port.h"

namespace belora {
namespace {

// Pairs a numeric rate with its termbits speed code. Set_Serial_Baud searches kStandard by rate,
// and Serial_Baud searches it by code.
struct Standard_Rate {
  int baud;
  unsigned code;
};

constexpr Standard_Rate kStandard[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// Unix 98 pseudo-terminal slaves use majors 136-143; the master is /dev/ptmx (5:2).
bool Is_Pseudo_Terminal(int fd) {
  struct stat st {};
  // A failed fstat, or a descriptor that is not a character device, counts as not a
  // pseudo-terminal.
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  unsigned maj = major(st.st_rdev);
  return (maj >= 136 && maj <= 143) || (maj == 5 && minor(st.st_rdev) == 2);
}

}  // namespace

bool Set_Serial_Baud(int fd, int baud) {
  if (baud <= 0) {
    errno = EINVAL;
    return false;
  }
  struct termios2 tio {};
  if (::ioctl(fd, TCGETS2, &tio) != 0) return false;
  // Clears both the output speed bits and the input speed bits (the same field shifted by
  // IBSHIFT), so no part of the old code mixes with the new one.
  tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  // A rate missing from the table, such as 250000, stays BOTHER and travels in c_ispeed/c_ospeed.
  // A rate of 9600 finds B9600 instead.
  unsigned code = BOTHER;
  for (const auto& r : kStandard) {
    if (r.baud == baud) code = r.code;
  }
  tio.c_cflag |= code | (code << IBSHIFT);
  tio.c_ispeed = static_cast<speed_t>(baud);
  tio.c_ospeed = static_cast<speed_t>(baud);
  if (::ioctl(fd, TCSETS2, &tio) == 0) return true;
  int err = errno;
  // errno is saved because the fstat in Is_Pseudo_Terminal may overwrite it. Only a non-table rate
  // refused on a pseudo-terminal is turned into success.
  if (code == BOTHER && Is_Pseudo_Terminal(fd)) return true;
  errno = err;
  return false;
}

int Serial_Baud(int fd) {
  struct termios2 tio {};
  if (::ioctl(fd, TCGETS2, &tio) != 0) return -1;
  // Only the output speed code is examined. BOTHER means the real rate is held in c_ospeed.
  const unsigned code = tio.c_cflag & CBAUD;
  if (code == BOTHER) return static_cast<int>(tio.c_ospeed);
  for (const auto& r : kStandard) {
    if (r.code == code) return r.baud;
  }
  // A code that is not in the table gives 0, which differs from the -1 returned when the ioctl
  // fails.
  return 0;
}

bool Get_Line_Settings(int fd, TLine_Settings& settings) {
  static_assert(sizeof(termios2) <= sizeof settings.raw);
  struct termios2 tio {};
  // valid is set false when the ioctl fails, so a failed capture is never written back.
  settings.valid = ::ioctl(fd, TCGETS2, &tio) == 0;
  if (settings.valid) std::memcpy(settings.raw, &tio, sizeof tio);
  return settings.valid;
}

bool Set_Line_Settings(int fd, const TLine_Settings& settings) {
  // Refuses settings that were never filled by a successful Get_Line_Settings.
  if (!settings.valid) {
    errno = EINVAL;
    return false;
  }
  struct termios2 tio {};
  std::memcpy(&tio, settings.raw, sizeof tio);
  return ::ioctl(fd, TCSETS2, &tio) == 0;
}

}  // namespace belora
