// belora-modsim: the maker's network modules on UDP, for testing the module search and
// settings without hardware.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/net_interfaces.h"
#include "tools/common/stop_request.h"
#include "tools/modsim/boot_sim.h"
#include "tools/modsim/modsim_server.h"

namespace {

using namespace belora;
using namespace belora::modsim;

// Printed to standard output, followed by Description_Help, when --help is given; after a parse
// error it goes to standard error below the error line.
constexpr char kUsage[] =
    "usage: belora-modsim [--modules FILE] [--module KEY=VALUE,...]... [--count N]\n"
    "                     [--ports LOCAL:REMOTE|67|5000]... [--listen ADDR] [--broadcast]\n"
    "                     [--state FILE] [--stop-file PATH] [--trace] [--quiet]\n"
    "                     [--drop-every N] [--split] [--delay MS] [--ack-other-mac] [--never-ack]\n"
    "                     [--twin-mac] [--twin-ip]\n"
    "                     [--bootloader] [--boot-ip ADDR] [--boot-cpu N] [--boot-version N]\n"
    "                     [--boot-date YYYYMMDD] [--boot-pcb N] [--boot-save FILE]\n"
    "                     [--boot-drop-every N] [--boot-corrupt-echo N] [--boot-other-command N]\n"
    "                     [--boot-delay MS] [--boot-power-cut N]\n"
    "\n"
    "Listens on the REMOTE port of each pair (default 67:68 and 5000:5001; ports below 1024\n"
    "need root or CAP_NET_BIND_SERVICE) on every address, or on ADDR only (which hears no\n"
    "broadcasts). Every module answers \"<GetConf></GetConf>\" with its record (the tagged\n"
    "form of its generation, or for \"packed\" the <iACP> envelope scrambled with its device\n"
    "password), back to the sender; with --broadcast (or answer = broadcast) to\n"
    "255.255.255.255 at the pair's LOCAL port, through the adapter the request came in on.\n"
    "A datagram sent to a module's own IP reaches only that module. Settings writes, factory\n"
    "settings, reset, time synchronisation and IP change are applied and shown on standard\n"
    "output; a write is acknowledged with \"<Tamam>\" MAC \"OK\", then the new record.\n"
    "Without --module or --modules there is one module: generation 901, model 14, MAC\n"
    "02:00:00:00:00:01, IP 192.168.1.100/24, name Modsim.\n"
    "\n"
    "  --count N        each described module becomes N, MACs and IPs counting up\n"
    "  --state FILE     modules are read from FILE when it exists and written to it after\n"
    "                   every change and on exit (same format as --modules)\n"
    "  --trace          every datagram in hex on standard error\n"
    "Faults:\n"
    "  --drop-every N   every Nth answer is not sent     --split       records in two datagrams\n"
    "  --delay MS       answers go out MS later          --never-ack   writes taken, not acknowledged\n"
    "  --ack-other-mac  acknowledge with another MAC\n"
    "  --twin-mac       add a module with the first one's MAC (and the next IP)\n"
    "  --twin-ip        add a module with the first one's IP (and another MAC)\n"
    "Bootloader: the start command naming --boot-ip (default: the first module's IP) sends the\n"
    "module into its bootloader (--bootloader: it starts there), which answers the update\n"
    "frames on the same ports, back to the sender, and takes \"IP Yaz\" and \"Fabrika\n"
    "Ayarları\" (address 192.168.1.4). It reports processor --boot-cpu (1768), version\n"
    "--boot-version (0x312), boot date --boot-date (20230515) and board --boot-pcb (0). After\n"
    "every finished update the image goes to --boot-save FILE and its entry address to\n"
    "FILE.entry. Blocks count from 1:\n"
    "  --boot-drop-every N      every Nth reply is not sent\n"
    "  --boot-corrupt-echo N    block N is echoed with its first byte changed\n"
    "  --boot-other-command N   block N is answered as command 3\n"
    "  --boot-delay MS          replies go out MS later\n"
    "  --boot-power-cut N       dark after N blocks; back in the bootloader at the next start\n"
    "\n";

// Reads decimal, or hexadecimal after "0x", and the whole text must be consumed: "0x312" gives
// 786, "12abc" and "" fail, and a value outside T fails because from_chars reports it out of
// range.
template <typename T>
bool Parse_Number(std::string_view text, T& out) {
  int base = 10;
  // A bare "0x" is not stripped, so it is read as decimal, stops at 'x' and fails the end check
  // below.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2), base = 16;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Described tells whether --modules or --module supplied any module, so main knows whether to fall
// back to the one default module. Boot_Ip_Given keeps --boot-ip from being overwritten by the
// first module's IP.
struct TArgs {
  std::vector<TModule> Modules;
  bool Described = false;
  int Count = 1;
  bool Twin_Mac = false, Twin_Ip = false, Broadcast = false;
  TFaults Faults;
  TServerOptions Server;
  TBootConfig Boot;
  TBootFaults Boot_Faults;
  bool Boot_Ip_Given = false;
};

// Returns 0 to run, 1 for --help (error left empty), and 2 with error set. Valueless flags are
// matched first, so any other word in the last position is reported as a missing value rather than
// as an unknown option.
int Parse(int argc, char** argv, TArgs& a, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto& f = a.Faults;
    // Returns at once, so options after --help are never checked.
    if (arg == "--help" || arg == "-h") return 1;
    if (arg == "--broadcast")
      a.Broadcast = true;
    else if (arg == "--trace")
      a.Server.Trace = true;
    else if (arg == "--quiet")
      a.Server.Quiet = true;
    else if (arg == "--split")
      f.Split = true;
    else if (arg == "--ack-other-mac")
      f.Ack_Other_Mac = true;
    else if (arg == "--never-ack")
      f.Never_Ack = true;
    else if (arg == "--twin-mac")
      a.Twin_Mac = true;
    else if (arg == "--twin-ip")
      a.Twin_Ip = true;
    else if (arg == "--bootloader")
      a.Boot.Start_In_Bootloader = true;
    else if (i + 1 >= argc)
      return error = "missing value after " + std::string(arg), 2;
    else {
      // Consumes the value, so the loop's increment moves on to the next option.
      const std::string value = argv[++i];
      bool ok = true;
      if (arg == "--modules") {
        TBytes text;
        if (!files::Read_All(value, text)) return error = "cannot read " + value, 2;
        std::vector<TModule> more;
        // A parse error from the description is prefixed with the file name.
        if (!Parse_Description(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), more, &error))
          return error = value + ": " + error, 2;
        // Modules from --modules and --module accumulate in the order given.
        a.Modules.insert(a.Modules.end(), more.begin(), more.end());
        a.Described = true;
      } else if (arg == "--module") {
        TModule m;
        if (!Parse_Module_Option(value, m, &error)) return error = "--module: " + error, 2;
        a.Modules.push_back(m);
        a.Described = true;
      } else if (arg == "--count")
        ok = Parse_Number(value, a.Count) && a.Count > 0;
      else if (arg == "--ports") {
        TPair p;
        ok = Parse_Pair(value, p);
        a.Server.Pairs.push_back(p);
      } else if (arg == "--listen")
        a.Server.Listen_Ip = value;
      else if (arg == "--state")
        ok = !(a.Server.State_File = value).empty();
      else if (arg == "--stop-file") {
        tools::TStopRequest::Set_Stop_File(std::string(value));
        ok = !std::string(value).empty();
      }
      else if (arg == "--drop-every")
        ok = Parse_Number(value, f.Drop_Every) && f.Drop_Every > 0;
      else if (arg == "--delay")
        ok = Parse_Number(value, f.Delay_Ms) && f.Delay_Ms >= 0;
      else if (arg == "--boot-ip") {
        uint32_t ip = 0;
        ok = net::Parse_IPv4(value, ip);
        a.Boot.Ip = {uint8_t(ip >> 24), uint8_t(ip >> 16), uint8_t(ip >> 8), uint8_t(ip)};
        a.Boot_Ip_Given = true;
      } else if (arg == "--boot-cpu")
        ok = Parse_Number(value, a.Boot.Processor);
      else if (arg == "--boot-version")
        ok = Parse_Number(value, a.Boot.Version);
      else if (arg == "--boot-date")
        ok = Parse_Number(value, a.Boot.Boot_Date);
      else if (arg == "--boot-pcb")
        ok = Parse_Number(value, a.Boot.Pcb);
      else if (arg == "--boot-save")
        ok = !(a.Boot.Save_File = value).empty();
      else if (arg == "--boot-drop-every")
        ok = Parse_Number(value, a.Boot_Faults.Drop_Every) && a.Boot_Faults.Drop_Every > 0;
      else if (arg == "--boot-corrupt-echo")
        ok = Parse_Number(value, a.Boot_Faults.Corrupt_Echo_Block) && a.Boot_Faults.Corrupt_Echo_Block > 0;
      else if (arg == "--boot-other-command")
        ok = Parse_Number(value, a.Boot_Faults.Other_Command_Block) && a.Boot_Faults.Other_Command_Block > 0;
      else if (arg == "--boot-delay")
        ok = Parse_Number(value, a.Boot_Faults.Delay_Ms) && a.Boot_Faults.Delay_Ms >= 0;
      else if (arg == "--boot-power-cut")
        ok = Parse_Number(value, a.Boot_Faults.Power_Cut_After) && a.Boot_Faults.Power_Cut_After > 0;
      else
        return error = "unknown option " + std::string(arg), 2;
      if (!ok) return error = "bad value for " + std::string(arg) + ": " + value, 2;
    }
  }
  return 0;
}

}  // namespace

// Exits with 0 after --help or a normal stop, with 2 for bad arguments or an unreadable state
// file, and with 1 when the server cannot start or the final state cannot be written.
int main(int argc, char** argv) {
  TArgs args;
  std::string error;
  if (const int r = Parse(argc, argv, args, error); r != 0) {
    if (!error.empty()) std::fprintf(stderr, "belora-modsim: %s\n", error.c_str());
    std::fputs(kUsage, r == 1 ? stdout : stderr);
    if (r == 1) std::fputs(Description_Help().c_str(), stdout);
    return r == 1 ? 0 : 2;
  }
  // Without --ports, the module search pair 67:68 and the settings pair 5000:5001 are served.
  if (args.Server.Pairs.empty()) args.Server.Pairs = {{67, 68}, {5000, 5001}};

  std::vector<TModule> modules;
  const std::string& state = args.Server.State_File;
  // An existing state file replaces --modules, --module, --count, --twin-mac and --twin-ip
  // entirely, because those are applied only in the else branch.
  if (!state.empty() && files::Exists(state)) {
    TBytes text;
    if (!files::Read_All(state, text) ||
        !Parse_Description(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), modules,
                           &error)) {
      // A failed read leaves error empty, hence the "cannot read" text.
      std::fprintf(stderr, "belora-modsim: %s: %s\n", state.c_str(), error.empty() ? "cannot read" : error.c_str());
      return 2;
    }
  } else {
    // Multiplying comes before the twins, so the twin copies the first module after it has been
    // multiplied.
    modules = args.Described ? args.Modules : std::vector<TModule>{TModule{}};
    Multiply(modules, args.Count);
    if (args.Twin_Mac) Add_Twin_Mac(modules);
    if (args.Twin_Ip) Add_Twin_Ip(modules);
  }
  // Taken now because modules is moved into the server below.
  const size_t count = modules.size();
  // With no module at all, the bootloader keeps the TBootConfig default address.
  if (!args.Boot_Ip_Given && !modules.empty()) args.Boot.Ip = modules.front().Config.Ip;
  // Declared before the server, so it is destroyed after it, as Attach requires.
  TBootSim boot(args.Boot, args.Boot_Faults);

  tools::TStopRequest::Install();

  TModSimServer server(TModSim(std::move(modules), args.Faults, args.Broadcast), args.Server);
  // Puts the bootloader in front of the modules, so the start command and the update frames reach
  // it before any module sees them.
  Attach(server, boot);
  if (!server.Start(&error)) {
    std::fprintf(stderr, "belora-modsim: %s\n", error.c_str());
    return 1;
  }
  std::string where;
  const std::string host = args.Server.Listen_Ip.empty() ? "0.0.0.0" : args.Server.Listen_Ip;
  for (size_t i = 0; i < args.Server.Pairs.size(); ++i)
    where += (i ? ", " : "") + host + ":" + std::to_string(server.Port(i)) + " (pair " +
             std::to_string(args.Server.Pairs[i].Local) + ":" + std::to_string(server.Port(i)) + ")";
  std::printf("listening on %s; %zu module(s); bootloader for %s%s\n", where.c_str(), count, Ip_Text(boot.Ip()).c_str(),
              boot.In_Bootloader() ? ", in the bootloader" : "");
  std::fflush(stdout);
  // Saved once at start, so the state file exists before any change; a failure here is only
  // reported.
  if (!server.Save_State(&error)) std::fprintf(stderr, "belora-modsim: state not saved: %s\n", error.c_str());

  // Blocks until a stop is requested; the server is stopped before the final save, so no change
  // can arrive after it.
  tools::TStopRequest::Wait(-1);
  server.Stop();
  if (!server.Save_State(&error)) {
    std::fprintf(stderr, "belora-modsim: cannot write %s: %s\n", state.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
