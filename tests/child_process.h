// A program of ours run as a child process for end-to-end tests, with its standard
// output and error on pipes.
#pragma once
#ifdef _WIN32
#include <windows.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/wide_text.h"

namespace belora::test {

// The Windows twin: CreateProcessW with both streams on pipes. Under Wine the child is an
// .exe run by the same wine; a Linux path ("/work/...") is reached through drive Z:.
class TChildProcess {
 public:
  TChildProcess(const std::string& path, std::vector<std::string> args) {
    std::string program = path;
    if (!program.empty() && program[0] == '/') program = "Z:" + program;
    std::wstring line = Quote(win::Wide(program));
    for (const std::string& a : args) line += L" " + Quote(win::Wide(a));
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE out_w = nullptr, err_w = nullptr;
    if (!CreatePipe(&out_, &out_w, &sa, 0) || !CreatePipe(&err_, &err_w, &sa, 0)) return;
    SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out_w;
    si.hStdError = err_w;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(win::Wide(program).c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NEW_PROCESS_GROUP, nullptr,
                       nullptr, &si, &pi)) {
      CloseHandle(pi.hThread);
      process_ = pi.hProcess;
    }
    CloseHandle(out_w);
    CloseHandle(err_w);
  }
  ~TChildProcess() {
    if (process_) {
      TerminateProcess(process_, 1);
      WaitForSingleObject(process_, INFINITE);
      CloseHandle(process_);
    }
    if (out_) CloseHandle(out_);
    if (err_) CloseHandle(err_);
  }
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  std::string First_Line() {
    std::string line;
    char ch = 0;
    const int64_t end = clock::Monotonic_Ms() + 10000;
    while (clock::Monotonic_Ms() < end) {
      const int n = Read_Some(out_, &ch, 1);
      if (n < 0) break;
      if (n == 0) {
        clock::Sleep_Ms(5);
        continue;
      }
      if (ch == '\n') break;
      if (ch != '\r') line += ch;
    }
    return line;
  }
  // Everything the program writes until it closes both streams (normally: until it ends).
  void Read_To_End(std::string& out, std::string& err, int limit_ms = 60000) {
    HANDLE pipes[2] = {out_, err_};
    std::string* into[2] = {&out, &err};
    bool open[2] = {true, true};
    const int64_t end = clock::Monotonic_Ms() + limit_ms;
    while ((open[0] || open[1]) && clock::Monotonic_Ms() < end) {
      bool any = false;
      for (int i = 0; i < 2; ++i) {
        if (!open[i]) continue;
        char buf[4096];
        const int n = Read_Some(pipes[i], buf, sizeof buf);
        if (n < 0) open[i] = false;
        else if (n > 0) into[i]->append(buf, size_t(n)), any = true;
      }
      if (!any) clock::Sleep_Ms(5);
    }
  }
  std::string Error_Text() {
    std::string text;
    char buf[512];
    for (int n; (n = Read_Some(err_, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    return text;
  }
  // Windows has no signals to send another process: every one ends it at once.
  void Signal(int) {
    if (process_) TerminateProcess(process_, 1);
  }
  // The exit code, or -1 when the program was ended from outside or did not end in time.
  int Exit_Code(int limit_ms = 10000) {
    if (!process_ || WaitForSingleObject(process_, DWORD(limit_ms)) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    CloseHandle(process_);
    process_ = nullptr;
    return int(code);
  }

 private:
  // The C runtime's rules for one argument: backslashes double only before a quote.
  static std::wstring Quote(const std::wstring& a) {
    if (!a.empty() && a.find_first_of(L" \t\"") == std::wstring::npos) return a;
    std::wstring q = L"\"";
    size_t slashes = 0;
    for (wchar_t c : a) {
      if (c == L'\\') {
        ++slashes;
        continue;
      }
      q.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
      slashes = 0;
      q += c;
    }
    q.append(slashes * 2, L'\\');
    return q + L"\"";
  }
  // Bytes read, 0 when none are waiting, -1 once the writer has closed its end.
  static int Read_Some(HANDLE pipe, char* buf, DWORD size) {
    DWORD waiting = 0, got = 0;
    // Wine may call the pipe broken once the child has ended while its last output is
    // still there: a read takes what is left (and fails at once when nothing is).
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr))
      return ReadFile(pipe, buf, size, &got, nullptr) && got > 0 ? int(got) : -1;
    if (waiting == 0) return 0;
    if (!ReadFile(pipe, buf, waiting < size ? waiting : size, &got, nullptr)) return -1;
    return int(got);
  }

  HANDLE process_ = nullptr;
  HANDLE out_ = nullptr, err_ = nullptr;
};

}  // namespace belora::test
#else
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
#endif
