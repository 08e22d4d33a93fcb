// belora-sim: a bell controller on a TCP port or a pseudo-terminal, for testing
// the command library, the CLI and the GUI without hardware.
#include <csignal>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/sim/sim_server.h"

namespace {

constexpr char kUsage[] =
    "usage: belora-sim [--listen HOST:PORT] [--serial] [--version N] [--id N] [--name TEXT]\n"
    "                  [--state FILE] [--delay MS] [--trickle MS] [--corrupt-every N]\n"
    "                  [--close-after N] [--offline-after N] [--never-answer] [--no-bell] [--trace]\n"
    "                  [--max-clients N]\n";

template <typename T>
bool Parse_Number(std::string_view text, T& out) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

struct TArgs {
  belora::sim::TSimOptions Options;
  std::string Host = "127.0.0.1";
  uint16_t Port = 5000;
  bool Listen_Given = false;
  bool Serial = false;
};

bool Parse(int argc, char** argv, TArgs& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto& o = a.Options;
    if (arg == "--serial") a.Serial = true;
    else if (arg == "--never-answer") o.Never_Answer = true;
    else if (arg == "--no-bell") o.No_Bell = true;
    else if (arg == "--trace") o.Trace = true;
    else if (i + 1 >= argc) return false;
    else {
      const std::string_view value = argv[++i];
      bool ok = true;
      if (arg == "--listen") {
        const size_t colon = value.rfind(':');
        ok = colon != std::string_view::npos && colon > 0 && Parse_Number(value.substr(colon + 1), a.Port);
        a.Host = std::string(value.substr(0, colon));
        a.Listen_Given = true;
      } else if (arg == "--version") ok = Parse_Number(value, o.Device_Version);
      else if (arg == "--id") ok = Parse_Number(value, o.Device_Id);
      else if (arg == "--name") o.Name = std::string(value);
      else if (arg == "--state") {
        o.State_File = std::string(value);
        ok = !value.empty();
      }
      else if (arg == "--delay") ok = Parse_Number(value, o.Reply_Delay_Ms) && o.Reply_Delay_Ms >= 0;
      else if (arg == "--trickle") ok = Parse_Number(value, o.Trickle_Ms) && o.Trickle_Ms >= 0;
      else if (arg == "--corrupt-every") ok = Parse_Number(value, o.Corrupt_Every) && o.Corrupt_Every >= 0;
      else if (arg == "--close-after") ok = Parse_Number(value, o.Close_After) && o.Close_After >= 0;
      else if (arg == "--max-clients") ok = Parse_Number(value, o.Max_Clients) && o.Max_Clients > 0;
      else if (arg == "--offline-after") ok = Parse_Number(value, o.Offline_After) && o.Offline_After >= 0;
      else ok = false;
      if (!ok) return false;
    }
  }
  return !(a.Serial && a.Listen_Given);
}

}  // namespace

int main(int argc, char** argv) {
  TArgs args;
  if (!Parse(argc, argv, args)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Blocked before any thread starts, so only sigwait below sees them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  belora::sim::TSimServer server(args.Options);
  if (args.Serial) {
    std::string path;
    if (!server.Serve_Pty(path)) {
      std::perror("belora-sim: pseudo-terminal");
      return 1;
    }
    std::printf("serial on %s\n", path.c_str());
  } else {
    if (!server.Listen(args.Host, args.Port)) {
      std::fprintf(stderr, "belora-sim: cannot listen on %s:%u\n", args.Host.c_str(), unsigned(args.Port));
      return 1;
    }
    std::printf("listening on %s:%u\n", args.Host.c_str(), unsigned(server.Port()));
  }
  std::fflush(stdout);

  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  if (!args.Options.State_File.empty() && !server.Device().Save_State()) {
    std::fprintf(stderr, "belora-sim: cannot write %s\n", args.Options.State_File.c_str());
    return 1;
  }
  return 0;
}
