// belora-sim: a bell controller on a TCP port or a pseudo-terminal, for testing
// the command library, the CLI and the GUI without hardware.
#include <atomic>
#include <chrono>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/common/stop_request.h"
#include "tools/sim/sim_bus.h"
#include "tools/sim/sim_monitor.h"
#include "tools/sim/sim_server.h"

namespace {

// Printed to standard error for any argument list Parse rejects; main then exits with 2.
constexpr char kUsage[] =
    "usage: belora-sim [--listen HOST:PORT] [--serial] [--version N] [--id N] [--name TEXT]\n"
    "                  [--state FILE] [--delay MS] [--trickle MS] [--corrupt-every N]\n"
    "                  [--close-after N] [--offline-after N] [--never-answer] [--no-bell] [--trace]\n"
    "                  [--stop-file PATH]\n"
    "                  [--max-clients N] [--access-terminal [--model 1|2] [--pass-every MS]]\n"
    "       belora-sim --monitor HOST:PORT [--devices N] [--rate EVENTS_PER_S] [--count N]\n"
    "                  [--bind-prefix 127.0.1.]\n"
    "       belora-sim --terminal ID:NO[:SLOT] [--terminal ...] [--listen HOST:PORT | --serial]\n";

// Succeeds only when the whole text is one number within T's range: "", "12x" and overflow fail,
// and for an unsigned T a leading minus fails too.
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
  int Pass_Every_Ms = 0;  // as an access terminal: a card held to a reader this often
  bool Monitor = false;
  belora::sim::TSimMonitorOptions Monitor_Options;
  std::vector<belora::sim::TSimBusTerminal> Terminals;
};

bool Parse_Host_Port(std::string_view value, std::string& host, uint16_t& port) {
  const size_t colon = value.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || !Parse_Number(value.substr(colon + 1), port)) return false;
  host = std::string(value.substr(0, colon));
  return true;
}

// Valueless flags are matched first; every other option consumes the next argument, so an unknown
// option, or any option at the end without a value, fails the whole parse. Repeated options keep
// the last value, except --terminal, which adds one terminal each time.
bool Parse(int argc, char** argv, TArgs& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto& o = a.Options;
    if (arg == "--serial") a.Serial = true;
    else if (arg == "--never-answer") o.Never_Answer = true;
    else if (arg == "--no-bell") o.No_Bell = true;
    else if (arg == "--trace") o.Trace = true;
    else if (arg == "--access-terminal") o.Access_Terminal = true;
    else if (i + 1 >= argc) return false;
    else {
      const std::string_view value = argv[++i];
      bool ok = true;
      auto& m = a.Monitor_Options;
      if (arg == "--listen") {
        ok = Parse_Host_Port(value, a.Host, a.Port);
        a.Listen_Given = true;
      } else if (arg == "--monitor") {
        // Unlike --listen, --monitor refuses port 0.
        ok = Parse_Host_Port(value, m.Host, m.Port) && m.Port > 0;
        a.Monitor = true;
      } else if (arg == "--devices") ok = Parse_Number(value, m.Devices) && m.Devices > 0;
      else if (arg == "--rate") ok = Parse_Number(value, m.Rate) && m.Rate > 0;
      else if (arg == "--count") ok = Parse_Number(value, m.Count);
      else if (arg == "--bind-prefix") m.Bind_Prefix = std::string(value);
      else if (arg == "--terminal") {
        belora::sim::TSimBusTerminal t;
        ok = belora::sim::TSimBus::Parse_Terminal(std::string(value), t);
        a.Terminals.push_back(t);
      } else if (arg == "--stop-file") {
        // The stop file is registered with TStopRequest as soon as the option is read; an empty
        // path is still registered before the parse fails.
        belora::tools::TStopRequest::Set_Stop_File(std::string(value));
        ok = !value.empty();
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
      else if (arg == "--model") ok = Parse_Number(value, o.Model) && (o.Model == 1 || o.Model == 2);
      else if (arg == "--pass-every") ok = Parse_Number(value, a.Pass_Every_Ms) && a.Pass_Every_Ms > 0;
      else ok = false;
      if (!ok) return false;
    }
  }
  // --monitor runs alone: with --serial, --listen or any --terminal the arguments are refused.
  if (a.Monitor && (a.Serial || a.Listen_Given || !a.Terminals.empty())) return false;
  // --serial and --listen exclude each other, and --pass-every needs --access-terminal, e.g.
  // "--pass-every 500" alone fails; --model is accepted without it.
  return !(a.Serial && a.Listen_Given) && (a.Options.Access_Terminal || a.Pass_Every_Ms == 0);
}

using belora::tools::TStopRequest;

// Pushes events until every device has sent its count, or until a stop request.
int Run_Monitor(const TArgs& args) {
  belora::sim::TSimMonitor monitor(args.Monitor_Options);
  monitor.Start();
  std::printf("monitoring %s:%u with %d devices\n", args.Monitor_Options.Host.c_str(),
              unsigned(args.Monitor_Options.Port), args.Monitor_Options.Devices);
  std::fflush(stdout);
  // Checks every 100 ms whether all devices have sent their count, ending early on a stop request.
  while (!monitor.Finished() && !TStopRequest::Wait(100)) {
  }
  monitor.Stop();
  std::printf("sent %llu events from %d connected devices\n", static_cast<unsigned long long>(monitor.Sent_Total()),
              monitor.Connected());
  // Exit 0 only when every requested device connected, e.g. 9 of 10 gives 1.
  return monitor.Connected() == args.Monitor_Options.Devices ? 0 : 1;
}

// Answers terminal discovery as the given terminals behind one gateway or serial line.
int Run_Bus(const TArgs& args) {
  belora::sim::TSimBus bus(args.Terminals);
  belora::sim::TSimBusServer server(bus);
  if (args.Serial) {
    std::string path;
    if (!server.Serve_Pty(path)) {
      std::perror("belora-sim: pseudo-terminal");
      return 1;
    }
    std::printf("bus of %zu terminals on serial %s\n", args.Terminals.size(), path.c_str());
  } else {
    if (!server.Listen(args.Host, args.Port)) {
      std::fprintf(stderr, "belora-sim: cannot listen on %s:%u\n", args.Host.c_str(), unsigned(args.Port));
      return 1;
    }
    std::printf("bus of %zu terminals listening on %s:%u\n", args.Terminals.size(), args.Host.c_str(),
                unsigned(server.Port()));
  }
  std::fflush(stdout);
  // Blocks until a stop request; unlike the single-device path, nothing is saved on the way out.
  TStopRequest::Wait(-1);
  server.Stop();
  return 0;
}

}  // namespace

// Exit 2 for rejected arguments, 1 when serving or saving fails. The mode is chosen in order:
// --monitor, then any --terminal, else one simulated device.
int main(int argc, char** argv) {
  TArgs args;
  if (!Parse(argc, argv, args)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
#ifdef _WIN32
  // --serial is parsed on every platform but refused here on Windows after parsing.
  if (args.Serial) {
    std::fputs("belora-sim: --serial needs a pseudo-terminal, which only Linux has\n", stderr);
    return 2;
  }
#endif
  // Installed before any serving thread starts, so a stop request is seen in every mode.
  TStopRequest::Install();
  if (args.Monitor) return Run_Monitor(args);
  if (!args.Terminals.empty()) return Run_Bus(args);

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

  // Passes go round the stored users' cards, with a stranger's card every fifth time.
  std::atomic<bool> stop{false};
  std::thread passer;
  if (args.Pass_Every_Ms > 0)
    passer = std::thread([&] {
      // Sleeps in 10 ms steps so a stop is noticed within about 10 ms instead of after a whole
      // period.
      for (uint64_t n = 0; !stop; ++n) {
        for (int slept = 0; slept < args.Pass_Every_Ms && !stop; slept += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (stop) break;
        std::vector<uint64_t> cards;
        // The card list is re-read on every pass, so users stored meanwhile are included.
        server.Device().With_Terminal([&](belora::sim::TSimTerminal& t) { cards = t.User_Cards(); });
        // With three stored cards, passes n = 0..4 use cards[0], cards[1], cards[2], cards[0],
        // then 0xDEAD0000 + 4; with none stored every pass uses 0xDEAD0000 + n. The reader
        // alternates 1, 2, 1, 2...
        const uint64_t card = cards.empty() || n % 5 == 4 ? 0xDEAD0000 + n : cards[n % cards.size()];
        server.Device().Pass_Card(card, uint8_t(n % 2 + 1));
      }
    });

  TStopRequest::Wait(-1);
  // The passer is joined before the server stops, so no pass reaches a stopped device.
  stop = true;
  if (passer.joinable()) passer.join();
  server.Stop();
  // State is written only after the server has stopped, so it holds the final settings; a failed
  // write exits with 1.
  if (!args.Options.State_File.empty() && !server.Device().Save_State()) {
    std::fprintf(stderr, "belora-sim: cannot write %s\n", args.Options.State_File.c_str());
    return 1;
  }
  return 0;
}
