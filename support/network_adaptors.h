// The PC's IPv4 network adapters, listed for the module search and the firmware
// window's choice of the adapter to send from.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/grid.h"

namespace belora {

class TUlbNetworkAdaptors {
 public:
  class TNetworkInterface {
   public:
    std::string ComputerName;
    std::string AddrIP;
    std::string SubnetMask;
    std::string AddrNet;
    std::string AddrLimitedBroadcast;
    std::string AddrDirectedBroadcast;
    bool IsInterfaceUp = false;
    bool BroadcastSupport = false;
    bool IsLoopback = false;
    bool IsPointToPoint = false;
    bool IsMulticast = false;
  };
  using TNetworkInterfaceList = std::vector<std::unique_ptr<TNetworkInterface>>;
  // Item text with the interface it stands for (none for the default item).
  using TStringList = std::vector<std::pair<std::string, const TNetworkInterface*>>;

  // Refills the list; false only when the system's interface list cannot be read.
  static bool GetNetworkInterfaces(TNetworkInterfaceList& ANetworkInterfaceList, bool Include_Local_Networks);
  // The first part of the address is 127.
  static bool IsLocalNetwork(const std::string& AIP);
  // Network address (address AND mask) and directed broadcast (network OR NOT mask);
  // false when either text is not a dotted address.
  static bool Net_Addresses(const std::string& AIP, const std::string& AMask, std::string& AAddrNet,
                            std::string& AAddrDirectedBroadcast);

  void LoadAdaptors(bool Include_Local_Networks);
  // The adapters a datagram to Target goes out through when the caller names none, so
  // that it never depends on the routing table: for a broadcast (Target not a dotted
  // address) every adapter of the list; for an address the adapter whose subnet holds
  // it, else every adapter. Empty when the PC has no adapter at all.
  static std::vector<std::string> Send_Adapters(const std::string& Target);
  const TNetworkInterfaceList& Network_List() const { return FNetworkInterfaceList; }

  // Default_String first, then one item per interface: item i + 1 is interface i.
  void ToList(TStringList& AList, const std::string& Default_String) const;
  // A header row and one row per interface, 13 columns.
  void ToList(IGrid& AList) const;

 private:
  TNetworkInterfaceList FNetworkInterfaceList;
};

}  // namespace belora
