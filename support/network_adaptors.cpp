/*
 * Lists the machine's IPv4 adapters as owned records whose addresses are kept as dotted text, and
 * renders that list for a picker or a grid. GetNetworkInterfaces turns each interface the platform
 * reports into a TNetworkInterface, filling the network and directed-broadcast addresses through
 * Net_Addresses. LoadAdaptors fills the object's own list; when BELORA_DEMO_ADAPTER names
 * addresses, it keeps only those adapters. Send_Adapters builds fresh lists through LoadAdaptors
 * to choose outgoing adapters for a target. Both ToList overloads read the list that LoadAdaptors
 * last filled.
 */
#include "support/network_adaptors.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <exception>

#include "platform/net_interfaces.h"

namespace belora {
namespace {

// Returns an empty string when the system call fails, so callers never see a partial buffer.
std::string Computer_Name() {
#ifdef _WIN32
  // gethostname would need Winsock started; the NetBIOS name is what Windows shows.
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  // GetComputerNameA reads the buffer size from this variable and writes back the length of the
  // name.
  DWORD size = sizeof name;
  if (!GetComputerNameA(name, &size)) return {};
  return name;
#else
  char name[HOST_NAME_MAX + 1] = {};
  // Passing one byte less than the buffer keeps the last zeroed byte as a terminator, even if a
  // long name is cut short.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
#endif
}

// Removes only space characters; tabs and other whitespace stay.
std::string Without_Blanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

const char* Bool_Text(bool b) { return b ? "true" : "false"; }

}  // namespace

bool TUlbNetworkAdaptors::IsLocalNetwork(const std::string& AIP) {
  int first = 0;
  size_t i = 0;
  for (; i < AIP.size() && AIP[i] >= '0' && AIP[i] <= '9'; ++i) {
    first = first * 10 + (AIP[i] - '0');
    if (first > 255) return false;
  }
  return i > 0 && first == 127;
}

bool TUlbNetworkAdaptors::Net_Addresses(const std::string& AIP, const std::string& AMask, std::string& AAddrNet,
                                        std::string& AAddrDirectedBroadcast) {
  uint32_t ip = 0, mask = 0;
  if (!net::Parse_IPv4(AIP, ip) || !net::Parse_IPv4(AMask, mask)) return false;
  AAddrNet = net::Format_IPv4(ip & mask);
  AAddrDirectedBroadcast = net::Format_IPv4((ip & mask) | ~mask);
  return true;
}

bool TUlbNetworkAdaptors::GetNetworkInterfaces(TNetworkInterfaceList& ANetworkInterfaceList,
                                               bool Include_Local_Networks) {
  // The list is cleared first, so after a false return it holds only the items pushed before the
  // failure.
  ANetworkInterfaceList.clear();
  try {
    std::vector<net::TIPv4Interface> found;
    int error = 0;
    if (!net::List_IPv4_Interfaces(found, error)) return false;
    // The name is read once and copied into every item.
    const std::string computer = Computer_Name();
    for (const auto& f : found) {
      auto item = std::make_unique<TNetworkInterface>();
      item->AddrIP = net::Format_IPv4(f.address);
      // The 127 filter works on the formatted text before any other field is filled. Skipping here
      // drops the unique_ptr, which frees the item.
      if (!Include_Local_Networks && IsLocalNetwork(item->AddrIP)) continue;
      item->ComputerName = computer;
      item->SubnetMask = net::Format_IPv4(f.mask);
      item->AddrLimitedBroadcast = net::Format_IPv4(f.broadcast);
      // The return value is not checked; if either text failed to parse, AddrNet and
      // AddrDirectedBroadcast stay empty strings.
      Net_Addresses(item->AddrIP, item->SubnetMask, item->AddrNet, item->AddrDirectedBroadcast);
      item->IsInterfaceUp = f.up;
      item->BroadcastSupport = f.broadcast_capable;
      item->IsLoopback = f.loopback;
      item->IsPointToPoint = f.point_to_point;
      item->IsMulticast = f.multicast;
      ANetworkInterfaceList.push_back(std::move(item));
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TUlbNetworkAdaptors::LoadAdaptors(bool Include_Local_Networks) {
  // A demo adapter (the run script's simulated modules on loopback) stands alone in the
  // list, so a search over every adapter never leaves the machine.
  const char* demo = std::getenv("BELORA_DEMO_ADAPTER");
  // An empty value counts as unset, which gives the normal adapter list.
  if (!demo || !*demo) {
    GetNetworkInterfaces(FNetworkInterfaceList, Include_Local_Networks);
    return;
  }
  // Several demo adapters may be named, separated by commas.
  const std::string names = std::string(",") + demo + ",";
  // Loopback addresses are loaded whatever the caller asked, because the named demo adapters are
  // matched against them.
  GetNetworkInterfaces(FNetworkInterfaceList, true);
  // erase_if destroys the unique_ptrs it removes, so each adapter that was not named is freed
  // here.
  std::erase_if(FNetworkInterfaceList,
                [&](const auto& i) { return names.find("," + i->AddrIP + ",") == std::string::npos; });
}

std::vector<std::string> TUlbNetworkAdaptors::Send_Adapters(const std::string& Target) {
  std::vector<std::string> out;
  uint32_t target = 0;
  // A target that does not parse as a dotted address skips the subnet search and gets the whole
  // list below.
  if (net::Parse_IPv4(Target, target)) {
    TUlbNetworkAdaptors all;
    // This search list includes 127 addresses, so a loopback target can match a loopback adapter.
    all.LoadAdaptors(true);
    for (const auto& i : all.Network_List()) {
      uint32_t ip = 0, mask = 0;
      if (net::Parse_IPv4(i->AddrIP, ip) && net::Parse_IPv4(i->SubnetMask, mask) && mask != 0 &&
          (ip & mask) == (target & mask))
        return {i->AddrIP};
    }
  }
  TUlbNetworkAdaptors list;
  // The fallback list leaves out 127 addresses. Under BELORA_DEMO_ADAPTER, LoadAdaptors still
  // keeps the named loopback adapters.
  list.LoadAdaptors(false);
  for (const auto& i : list.Network_List()) out.push_back(i->AddrIP);
  return out;
}

void TUlbNetworkAdaptors::ToList(TStringList& AList, const std::string& Default_String) const {
  AList.clear();
  // Entry 0 carries no interface, so item i + 1 stands for interface i. The stored pointers stay
  // valid only while this object's list is not refilled.
  AList.emplace_back(Default_String, nullptr);
  for (const auto& item : FNetworkInterfaceList) AList.emplace_back(Without_Blanks(item->AddrIP), item.get());
}

void TUlbNetworkAdaptors::ToList(IGrid& AList) const {
  static const char* const kHeaders[] = {
      "",
      "Index",
      "Computer Name",
      "IP Address",
      "Subnet Mask",
      "Network Address",
      "Limited Broadcast Address",
      "Directed Broadcast Address",
      "Interface Up",
      "Broadcast Supported",
      "Loopback Interface",
      "IsPointToPoint",
      "IsMulticast",
  };
  // The column count comes from the header table, so each row's cells array must keep the same 13
  // entries in the same order.
  constexpr int kCols = static_cast<int>(std::size(kHeaders));
  const int rows = static_cast<int>(FNetworkInterfaceList.size());
  AList.SetColCount(kCols);
  // Row 0 holds the headers, so interface i goes in row i + 1. Its column 0 is blank and column 1
  // holds i.
  AList.SetRowCount(rows + 1);
  for (int c = 0; c < kCols; ++c) AList.SetCell(c, 0, kHeaders[c]);
  for (int i = 0; i < rows; ++i) {
    const TNetworkInterface& n = *FNetworkInterfaceList[static_cast<size_t>(i)];
    const std::string cells[] = {"",
                                 std::to_string(i),
                                 n.ComputerName,
                                 n.AddrIP,
                                 n.SubnetMask,
                                 n.AddrNet,
                                 n.AddrLimitedBroadcast,
                                 n.AddrDirectedBroadcast,
                                 Bool_Text(n.IsInterfaceUp),
                                 Bool_Text(n.BroadcastSupport),
                                 Bool_Text(n.IsLoopback),
                                 Bool_Text(n.IsPointToPoint),
                                 Bool_Text(n.IsMulticast)};
    for (int c = 0; c < kCols; ++c) AList.SetCell(c, i + 1, cells[c]);
  }
  // Runs after every cell is set, so the widths take in the longest text of each column.
  AList.FitColumns();
}

}  // namespace belora
