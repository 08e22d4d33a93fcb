#include "platform/wake_event.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/clock.h"

namespace belora {

TWake_Event::TWake_Event() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TWake_Event::~TWake_Event() {
  if (fd_ >= 0) ::close(fd_);
}

void TWake_Event::Signal() {
  const uint64_t one = 1;
  if (fd_ >= 0 && ::write(fd_, &one, sizeof one) < 0) {
    // Only a counter at its limit refuses, and that one is signalled already.
  }
}

int Poll_With_Wake(int fd, short events, int wake_fd, int timeout_ms) {
  pollfd p[2] = {{fd, events, 0}, {wake_fd, POLLIN, 0}};
  const nfds_t count = wake_fd >= 0 ? 2 : 1;
  // The clock is read only when a signal cuts the wait short.
  int64_t deadline = -1;
  for (int wait = timeout_ms;;) {
    const int n = ::poll(p, count, wait);
    if (n > 0 && (p[1].revents & POLLIN) && count == 2) {
      uint64_t signalled = 0;
      if (::read(wake_fd, &signalled, sizeof signalled) < 0) {
        // Another wait took it first.
      }
    }
    if (n >= 0) return n == 0 ? 0 : p[0].revents;
    if (errno != EINTR) return -1;
    if (timeout_ms <= 0) continue;
    const int64_t now = clock::Monotonic_Ms();
    if (deadline < 0) deadline = now + timeout_ms;
    wait = deadline > now ? int(deadline - now) : 0;
  }
}

}  // namespace belora
