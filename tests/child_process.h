// A program of ours run as a child process for end-to-end tests, with its standard
// output and error on pipes.
#pragma once
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/clock.h"

extern char** environ;

namespace belora::test {

class TChildProcess {
 public:
  TChildProcess(const std::string& path, std::vector<std::string> args) {
    args.insert(args.begin(), path);
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~TChildProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
    ::close(err_);
  }
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  std::string First_Line() {
    std::string line;
    char ch = 0;
    pollfd p{out_, POLLIN, 0};
    while (::poll(&p, 1, 10000) > 0 && ::read(out_, &ch, 1) == 1 && ch != '\n') line += ch;
    return line;
  }
  // Everything the program writes until it closes both streams (normally: until it ends).
  void Read_To_End(std::string& out, std::string& err, int limit_ms = 60000) {
    pollfd p[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    std::string* into[2] = {&out, &err};
    bool open[2] = {true, true};
    const int64_t end = clock::Monotonic_Ms() + limit_ms;
    while ((open[0] || open[1]) && clock::Monotonic_Ms() < end) {
      for (int i = 0; i < 2; ++i) p[i].fd = open[i] ? (i == 0 ? out_ : err_) : -1;
      if (::poll(p, 2, 100) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (!open[i] || !(p[i].revents & (POLLIN | POLLHUP))) continue;
        char buf[4096];
        const ssize_t n = ::read(p[i].fd, buf, sizeof buf);
        if (n <= 0) open[i] = false;
        else into[i]->append(buf, size_t(n));
      }
    }
  }
  std::string Error_Text() {
    std::string text;
    char buf[512];
    for (ssize_t n; (n = ::read(err_, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    return text;
  }
  void Signal(int sig) { ::kill(pid_, sig); }
  // The exit code, or -1 when the program was killed or did not end in time.
  int Exit_Code(int limit_ms = 10000) {
    int status = 0;
    const int64_t end = clock::Monotonic_Ms() + limit_ms;
    while (::waitpid(pid_, &status, WNOHANG) != pid_) {
      if (clock::Monotonic_Ms() > end) return -1;
      clock::Sleep_Ms(2);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
};

}  // namespace belora::test
