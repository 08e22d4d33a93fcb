/*
 * Opens a pseudo-terminal pair and puts the slave in raw mode. It makes the master non-blocking
 * and marks both descriptors close-on-exec, then returns the slave's device path.
 */
#include "tools/sim/sim_pty.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>

namespace belora::sim {

bool Open_Raw_Pty(int& master, int& slave, std::string& slave_path) {
  char name[256] = {};
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return false;
  termios tio{};
  if (::tcgetattr(slave, &tio) == 0) {
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
  }
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  slave_path = name;
  return true;
}

}  // namespace belora::sim
