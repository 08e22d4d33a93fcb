// A wait on a socket or serial line that another thread can cut short: the descriptor
// wait takes the event's descriptor as a second one to watch.
#pragma once

namespace belora {

class TWake_Event {
 public:
  TWake_Event();
  ~TWake_Event();
  TWake_Event(const TWake_Event&) = delete;
  TWake_Event& operator=(const TWake_Event&) = delete;

  void Signal();
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// Waits up to timeout_ms (resuming after signals) for events on fd, or until wake_fd
// (when >= 0) is signalled; a wake is used up by the wait it ends. Returns fd's events,
// 0 on time-out or wake, -1 on error.
int Poll_With_Wake(int fd, short events, int wake_fd, int timeout_ms);

}  // namespace belora
