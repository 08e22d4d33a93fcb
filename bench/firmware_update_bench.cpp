// One update of a 256 KiB image (2,048 blocks) by belora-cli against belora-modsim's
// bootloader on loopback, next to a floor: a bare UDP client sending the very datagrams the
// tool sent (recorded once through a relay) and waiting for each reply the tool got. Prints
// the medians and the tool's CPU share (user + system over wall time, of one core).
// No start command is sent (the simulator starts in its bootloader), so nothing broadcasts.
// On two idle cores each block pays two wake-ups of an idle core whenever the client and the
// simulator sit on different ones. A fresh process (belora-cli) lands on the other core; the
// bench's own thread mostly shares the simulator's. So the floor is also run as a process of
// its own, started as the tool is, and the goal is the ratio to that one. With one-core every
// process runs on one core.
//   firmware_update_bench [RUNS=7] [one-core]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "tests/child_process.h"

using namespace belora;

namespace {

constexpr size_t kImage = 256 * 1024;

int64_t Now_Us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct TExchange {
  std::vector<uint8_t> Request;
  bool Answered = false;
};

int Udp_Socket(uint16_t port) {
  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
  return s;
}

uint16_t Local_Port(int s) {
  sockaddr_in a{};
  socklen_t l = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
  return ntohs(a.sin_port);
}

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  return a;
}

// The simulator's bootloader, fresh for every run: after an update its application runs.
struct TSim {
  TSim() {
    P = std::make_unique<test::TChildProcess>(
        BELORA_MODSIM_PATH, std::vector<std::string>{"--listen", "127.0.0.1", "--ports", "0:0", "--bootloader",
                                                     "--boot-ip", "127.0.0.1", "--quiet"});
    const std::string line = P->First_Line();
    const size_t at = line.find("127.0.0.1:");
    Port = at == std::string::npos ? 0 : uint16_t(std::atoi(line.c_str() + at + 10));
  }
  std::unique_ptr<test::TChildProcess> P;
  uint16_t Port = 0;
};

// One belora-cli run: wall milliseconds, CPU seconds and the exit code.
struct TToolRun {
  double Ms = 0, Cpu = 0;
  int Code = -1;
};

// Runs a program (args[0]) to its end, as the bench starts belora-cli.
TToolRun Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  TToolRun r;
  const int64_t t0 = Now_Us();
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) return r;
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  rusage u{};
  ::wait4(pid, &status, 0, &u);
  r.Ms = double(Now_Us() - t0) / 1000.0;
  r.Cpu = double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TToolRun Tool(std::vector<std::string> args) {
  args.insert(args.begin(), BELORA_CLI_PATH);
  return Spawn(std::move(args));
}

TToolRun Flash(const std::string& file, uint16_t remote) {
  return Tool(
      {"firmware", "flash", "127.0.0.1", file, "--ports", "0:" + std::to_string(remote), "--no-start-command", "-q"});
}

// One update through a relay between the tool and the simulator, keeping what was sent
// and whether an answer came back before the next request.
std::vector<TExchange> Record(const std::string& file) {
  TSim sim;
  const int front = Udp_Socket(0), back = Udp_Socket(0);
  std::vector<TExchange> log;
  std::atomic<bool> stop{false};
  std::thread relay([&] {
    sockaddr_in tool{};
    const sockaddr_in to_sim = Loopback(sim.Port);
    pollfd p[2] = {{front, POLLIN, 0}, {back, POLLIN, 0}};
    uint8_t buf[65536];
    while (!stop) {
      if (::poll(p, 2, 50) <= 0) continue;
      if (p[0].revents & POLLIN) {
        socklen_t l = sizeof tool;
        const ssize_t n = ::recvfrom(front, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&tool), &l);
        if (n > 0) {
          log.push_back({std::vector<uint8_t>(buf, buf + n), false});
          ::sendto(back, buf, size_t(n), 0, reinterpret_cast<const sockaddr*>(&to_sim), sizeof to_sim);
        }
      }
      if (p[1].revents & POLLIN) {
        const ssize_t n = ::recv(back, buf, sizeof buf, 0);
        if (n > 0) {
          if (!log.empty()) log.back().Answered = true;
          ::sendto(front, buf, size_t(n), 0, reinterpret_cast<const sockaddr*>(&tool), sizeof tool);
        }
      }
    }
  });
  const TToolRun r = Flash(file, Local_Port(front));
  stop = true;
  relay.join();
  ::close(front);
  ::close(back);
  if (r.Code != 0) log.clear();
  return log;
}

// The recording, for the floor run as a process of its own: per datagram its length, whether
// it was answered, its bytes.
bool Save_Log(const std::vector<TExchange>& log, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (const TExchange& e : log) {
    const uint32_t n = uint32_t(e.Request.size());
    const char answered = e.Answered ? 1 : 0;
    out.write(reinterpret_cast<const char*>(&n), sizeof n).write(&answered, 1);
    out.write(reinterpret_cast<const char*>(e.Request.data()), std::streamsize(n));
  }
  return bool(out);
}

std::vector<TExchange> Load_Log(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<TExchange> log;
  uint32_t n = 0;
  char answered = 0;
  while (in.read(reinterpret_cast<char*>(&n), sizeof n) && in.read(&answered, 1) && n <= 65536) {
    TExchange e{std::vector<uint8_t>(n), answered != 0};
    if (!in.read(reinterpret_cast<char*>(e.Request.data()), std::streamsize(n))) break;
    log.push_back(std::move(e));
  }
  return log;
}

// The recorded datagrams straight to a fresh simulator; false when an answer is missing.
bool Replay(const std::vector<TExchange>& log, uint16_t port, double& ms) {
  const int s = Udp_Socket(0);
  const sockaddr_in to = Loopback(port);
  uint8_t buf[65536];
  bool ok = true;
  const int64_t t0 = Now_Us();
  for (const TExchange& e : log) {
    ::sendto(s, e.Request.data(), e.Request.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (!e.Answered) continue;
    pollfd p{s, POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0 || ::recv(s, buf, sizeof buf, 0) <= 0) ok = false;
  }
  ms = double(Now_Us() - t0) / 1000.0;
  ::close(s);
  return ok;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // The floor as a process of its own: started the way belora-cli is, so the scheduler
  // places it the way it places the tool.
  if (argc == 4 && std::string(argv[1]) == "--floor") {
    double ms = 0;
    return Replay(Load_Log(argv[2]), uint16_t(std::atoi(argv[3])), ms) ? 0 : 1;
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  if (argc > 2 && std::string(argv[2]) == "one-core") {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &allowed)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    // Children inherit it: the simulators, belora-cli and the floor share the core.
    sched_setaffinity(0, sizeof one, &one);
    std::printf("everything on core %d\n", first);
  }
  char dir[] = "/tmp/belora-fwbench-XXXXXX";
  if (!::mkdtemp(dir)) return 1;
  // Every update is journalled, as the operator's would be, but into the run's own folder.
  const std::string journal = std::string(dir) + "/journal.sqlite";
  ::setenv("BELORA_JOURNAL", journal.c_str(), 1);
  const std::string program = std::string(dir) + "/p.bin", file = std::string(dir) + "/m.binfirmware";
  {
    std::vector<char> p(kImage);
    for (size_t i = 0; i < p.size(); ++i) p[i] = char(i * 31 ^ (i >> 9));
    std::ofstream(program, std::ios::binary).write(p.data(), std::streamsize(p.size()));
  }
  test::TChildProcess pack(BELORA_CLI_PATH, {"firmware", "pack", file, "--image", "8,0,0x4000," + program, "-q"});
  if (pack.Exit_Code() != 0) {
    std::fprintf(stderr, "pack failed: %s\n", pack.Error_Text().c_str());
    return 1;
  }
  const std::vector<TExchange> log = Record(file);
  if (log.empty()) {
    std::fprintf(stderr, "the recording update failed\n");
    return 1;
  }
  const std::string saved = std::string(dir) + "/exchanges.bin";
  if (!Save_Log(log, saved)) return 1;
  size_t answered = 0;
  for (const TExchange& e : log) answered += e.Answered;
  std::printf("%zu KiB image: %zu datagrams sent, %zu answered; %d runs each\n", kImage / 1024, log.size(), answered,
              runs);
  std::vector<double> tool_ms, floor_ms, process_floor_ms, share, start_ms;
  for (int r = 0; r < runs; ++r) {
    {
      TSim sim;
      const TToolRun t = Flash(file, sim.Port);
      if (t.Code != 0) {
        std::fprintf(stderr, "run %d: belora-cli exit %d\n", r + 1, t.Code);
        return 1;
      }
      tool_ms.push_back(t.Ms);
      share.push_back(t.Cpu / (t.Ms / 1000.0) * 100.0);
    }
    // What the tool spends before and after any datagram: start, file reading, exit.
    start_ms.push_back(Tool({"firmware", "list", file, "-q"}).Ms);
    {
      TSim sim;
      double ms = 0;
      if (!Replay(log, sim.Port, ms)) std::fprintf(stderr, "run %d: the floor missed an answer\n", r + 1);
      floor_ms.push_back(ms);
    }
    {
      TSim sim;
      const TToolRun f = Spawn({"/proc/self/exe", "--floor", saved, std::to_string(sim.Port)});
      if (f.Code != 0) std::fprintf(stderr, "run %d: the floor process missed an answer\n", r + 1);
      process_floor_ms.push_back(f.Ms);
    }
    std::printf("run %d: tool %.1f ms (CPU %.0f %%), floor %.1f ms, floor as a process %.1f ms\n", r + 1,
                tool_ms.back(), share.back(), floor_ms.back(), process_floor_ms.back());
  }
  const double t = Median(tool_ms), f = Median(floor_ms);
  std::printf("median: tool %.1f ms, floor %.1f ms, ratio %.2f (goal <= 1.5); tool CPU %.0f %% of one core\n", t, f,
              t / f, Median(share));
  std::printf("tool start-up and file reading (firmware list): %.1f ms; without it the ratio is %.2f\n",
              Median(start_ms), (t - Median(start_ms)) / f);
  const double pf = Median(process_floor_ms);
  std::printf("floor as a process of its own, started as the tool is: %.1f ms, ratio %.2f (goal <= 1.5)\n", pf,
              t / pf);
  std::remove(program.c_str());
  std::remove(saved.c_str());
  std::remove(file.c_str());
  for (const char* end : {"", "-wal", "-shm"}) std::remove((journal + end).c_str());
  ::rmdir(dir);
  return 0;
}
