// The UDP conversation with the network modules: search passes over adapters and port
// pairs, the listening periods, settings writes with their acknowledgement, "Cihazı
// Yapılandır" and "Fabrika Ayarlarına Dön", and the tool's other messages (factory
// settings, reset, time synchronisation, IP change).
// Everything runs on the calling thread; every wait pumps the GUI through the hook.
#pragma once
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "netconfig/device_list.h"
#include "netconfig/receive_buffer.h"
#include "platform/udp_failure.h"
#include "platform/udp_socket.h"

namespace belora::netconfig {

using belora::kPorts5000;
using belora::kPorts67;
using belora::TPortPair;

// The pairs a search tries, in order; a module answering on one keeps to it.
inline constexpr TPortPair kModule_Port_Pairs[] = {kPorts67, kPorts5000};
// The pair whose local port is Local: the modules listen one port above it.
constexpr TPortPair Port_Pair_Of(uint16_t Local) { return {Local, uint16_t(Local + 1)}; }

enum class TUdpResult : uint8_t {
  urOk,
  urSocket,          // the socket could not be used: Socket says how
  urNoAdapter,       // a search over all adapters found none
  urNoAnswer,        // no datagram within the listening period
  urNotAcknowledge,  // the first answer was no acknowledgement
  urOtherModule,     // the acknowledgement names another module
  urNotOK,           // the acknowledgement lacks "OK"
  urAdapters,        // sent through several adapters, and some (or all) refused it
};

// An adapter that refused a datagram meant to go out through every adapter.
struct TAdapterFailure {
  std::string Adapter;
  TUdpFailure Failure;
};

struct TUdpStatus {
  TUdpResult Code = TUdpResult::urOk;
  TUdpFailure Socket;  // with urSocket; with urAdapters the first adapter's failure
  // With urAdapters: the adapters that refused, and those it went out through.
  std::vector<TAdapterFailure> Failed_Adapters;
  std::vector<std::string> Sent_Adapters;
  bool Ok() const { return Code == TUdpResult::urOk; }
  // The datagram left through at least one adapter.
  bool Went_Out() const { return Ok() || (Code == TUdpResult::urAdapters && !Sent_Adapters.empty()); }
  // For the operator, naming the port or address and the reason.
  std::string Text() const;
};

// Where messages to one module go.
struct TModuleAddress {
  // The adapter to send through; "" = the adapter whose subnet holds Target_IP, else
  // every adapter (a broadcast goes through every adapter).
  std::string Bound_IP;
  std::string Target_IP;  // "" = limited broadcast
  TPortPair Ports;
};
// The adapter it was found through, its last known address when it was found by
// address (else broadcast), and the pair it answered on.
TModuleAddress Address_Of(const TDeviceInfo& Module);
// The status line after an acknowledged "Cihaza Yaz": the module by its name when it has
// one, its MAC and the address it answers at now.
std::string Written_Text(const TDeviceInfo& Module);

// One listening period on a socket: Baslama_Suresi ms at first; each datagram calls
// OnReceive and keeps the period open at least Devam_Suresi ms longer (0 or less:
// the first datagram ends it). With an adapter index, datagrams that arrived on
// another adapter are not for this period. With Limit_Ms >= 0 the period never lasts
// longer than that, however often datagrams come.
class TBroadcastReceive {
 public:
  using TBroadcastReceiveEvent = std::function<void(const TBytes& Buffer, const TUdpArrival& Arrival)>;
  TBroadcastReceive(TUdpSocket& UDPClient, int Baslama_Suresi, int Devam_Suresi, int Interface_Index = 0,
                    int64_t Limit_Ms = -1);
  TBroadcastReceiveEvent OnReceive;
  // Returns when the period has run out; urNoAnswer when no datagram came.
  TUdpStatus Execute();
  // The limit ended the period before it would have ended by itself.
  bool Cut() const { return FCut; }

 private:
  TUdpSocket& FUDPClient;
  int FBaslama_Suresi, FDevam_Suresi, FInterface_Index;
  int64_t FLimit_Ms;
  bool FCut = false;
};

struct TSearchOptions {
  // Adapter addresses, one pass series each; empty = every adapter of the PC
  // (loopback left out); {""} = one series bound to every address.
  std::vector<std::string> Adapters;
  std::vector<TPortPair> Port_Pairs{std::begin(kModule_Port_Pairs), std::end(kModule_Port_Pairs)};
  std::string IP;            // search by address: unicast to it instead of broadcast
  bool Add_Enabled = false;  // an answer from a listed module updates its entry
  bool New_List = true;      // the list starts empty ("Ara")
  // Before each adapter's passes: which adapter of how many (progress).
  std::function<void(size_t Index, size_t Count)> On_Adapter;
};

// The module window's three searches: "Ara" starts a new list, "Ekle" adds to it, both
// through Adapter ("" = every adapter) on both pairs; "IP ile Doğrudan Ara" asks IP alone,
// through whatever adapter routing picks, on the pair in force, adding.
enum class TSearchCommand : uint8_t { scNew, scAdd, scByAddress };
TSearchOptions Search_Options(TSearchCommand Command, const std::string& Adapter, const std::string& IP,
                              TPortPair In_Force);

struct TPassReport {
  std::string Adapter;
  TPortPair Ports;
  TUdpStatus Status;
};

// The clock step that "Cihazı Yapılandır" and "Fabrika Ayarlarına Dön" begin with: the
// adapter the time goes out through ("" = every adapter) and the pair, as "Saat Eşitle".
struct TClockStep {
  std::string Adapter;
  TPortPair Ports = kPorts5000;
};

// How a command that sets the clocks first went. A time that could not be sent is a
// warning: the command asked for goes ahead all the same.
struct TClockedStatus {
  TUdpStatus Clock;
  TUdpStatus Command;
  bool Ok() const { return Command.Ok(); }
  bool Warning() const { return !Clock.Ok(); }
};

class TModuleConversation {
 public:
  TDeviceList& Devices() { return FDeviceList; }
  TReceiveBuffer& Receive_Buffer() { return FStack; }
  // The device password as key (Device_Password_Key); unscrambles packed replies
  // and scrambles settings written to packed-record modules.
  void Set_Device_Password(uint64_t Key) { FDevice_Password = Key; }
  uint64_t Device_Password() const { return FDevice_Password; }
  // Called for every record a search answer makes or updates.
  std::function<void(TDeviceInfo&)> On_Device;

  // Listening periods in ms.
  int Search_First_Ms = 1000;
  int Search_Next_Ms = 500;
  int Acknowledge_Ms = 1000;
  // The whole of a search (every adapter and pair) ends by this limit, however
  // long datagrams keep coming; so does a single pass.
  int Search_Limit_Ms = 10000;
  // Room for the answers of many modules arriving at once.
  int Receive_Buffer_Bytes = 4 * 1024 * 1024;

  // Empties the receive buffer (and the list when New_List) and runs one pass per
  // adapter and port pair. Returns the first failed pass, or urNoAdapter; modules
  // found by the other passes stay listed. A search by address with the adapter ""
  // asks through the adapter whose subnet holds the address, else through each adapter.
  TUdpStatus Search(const TSearchOptions& Options, std::vector<TPassReport>* Passes = nullptr);
  // "<GetConf></GetConf>" through one adapter ("" = as TModuleAddress says) to Target_IP
  // or broadcast, then one listening period; the replies that arrive on that adapter
  // are listed.
  TUdpStatus Search_Pass(const std::string& Bound_IP, const std::string& Target_IP, TPortPair Ports, bool Add_Enabled);
  // The last search (or pass) reached Search_Limit_Ms and stopped listening early.
  bool Search_Cut() const { return FSearch_Cut; }
  // Writes the record's settings and waits for the acknowledgement naming its
  // Device_MAC; on success the module is known at its new address (Device_IP_Id).
  TUdpStatus Write_Settings(TDeviceInfo& Module, const TModuleAddress& To);
  TUdpStatus Factory_Settings(const TDeviceInfo& Module, const TModuleAddress& To);
  // "Cihazı Yapılandır": the clocks, then the default profile named Name with a fresh MAC,
  // written where the module was found. On_Filled sees the record before it is written.
  // Acknowledged, the module is known by its new MAC and address.
  TClockedStatus Configure(TDeviceInfo& Module, const std::string& Name, const TClockStep& Clock,
                           const std::function<void(TDeviceInfo&)>& On_Filled = {});
  // "Fabrika Ayarlarına Dön": the clocks, then the factory message where the module was found.
  TClockedStatus Factory(const TDeviceInfo& Module, const TClockStep& Clock);
  // Sent twice, about 1 ms apart.
  TUdpStatus Reset_Module(const TDeviceInfo& Module, const TModuleAddress& To);
  // Broadcasts; Adapter "" sends each datagram through every adapter of the PC, never
  // by the routing table (a LAN without a default route has none for a broadcast).
  TUdpStatus Reset_All(const std::string& Adapter = "", TPortPair Ports = kPorts5000);
  // Three times, each with the local time of that moment and a 100 ms pause after it.
  TUdpStatus Time_Sync(const std::string& Adapter = "", TPortPair Ports = kPorts5000);
  // Sets the address of every module: three times back to back, then 100 ms.
  TUdpStatus Change_IP(const std::string& Typed_IP, const std::string& Adapter = "", TPortPair Ports = kPorts5000);

  // Binds a fresh socket to every address on Local_Port and sends Data through the
  // adapter Bound_IP (or the adapters TModuleAddress names for "") to Target_IP (blanks
  // removed; a text that is not "a.b.c.d" broadcasts to 255.255.255.255). The socket
  // stays for a following wait.
  TUdpStatus Send_Datagram(const std::string& Bound_IP, const std::string& Target_IP, uint16_t Local_Port,
                           uint16_t Remote_Port, const TBytes& Data);
  // The first datagram within Acknowledge_Ms on the socket of the last send.
  TUdpStatus Wait_Acknowledge(const TBytes& Device_MAC);
  // Appends a search answer and lists every record it completes.
  void On_Search_Receive(const TBytes& Buffer);

 private:
  TUdpStatus Send(const TBytes& Data);
  // Reports an operation for the journal, unless it is a step of another one.
  void Kaydet(const std::string& Cihaz, const std::string& Adres, const std::string& Ne, const TUdpStatus& S) const;
  struct TAdim {
    explicit TAdim(int& D) : Derinlik(++D) {}
    ~TAdim() { --Derinlik; }
    int& Derinlik;
  };
  int FDerinlik = 0;
  TUdpStatus Send_Through(const std::string& Adapter, const TBytes& Data);
  TUdpStatus Pass(const std::string& Bound_IP, const std::string& Target_IP, TPortPair Ports, bool Add_Enabled,
                  int64_t Limit_Ms);
  void Listed(TDeviceInfo* D);

  TDeviceList FDeviceList;
  TReceiveBuffer FStack;
  uint64_t FDevice_Password = 0;
  TUdpSocket UDP_Client;
  // The exchange in progress: where it was sent from and to.
  std::string FBoundIP, FIPNo;
  // The adapters each datagram of the exchange goes out through ("" = routing).
  std::vector<std::string> FRoutes;
  bool FSearch_Cut = false;
  int FInterface_Index = 0;
  uint16_t FLocalPort = 0, FRemotePort = 0;
  bool FEnableAdd = false;
};

}  // namespace belora::netconfig
