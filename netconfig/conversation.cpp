#include "netconfig/conversation.h"

#include <algorithm>
#include <cerrno>

#include "netconfig/default_profile.h"
#include "netconfig/messages.h"
#include "platform/hooks.h"
#include "support/istr.h"
#include "support/izaman.h"
#include "support/network_adaptors.h"

namespace belora::netconfig {
namespace {

constexpr int kPollSliceMs = 10;
constexpr const char* kLimitedBroadcast = "255.255.255.255";

TUdpStatus Status(TUdpResult code) { return {code, {}}; }

TUdpStatus Failed(TUdpFailure::TKind kind, uint16_t port, std::string address, int error) {
  return {TUdpResult::urSocket, {kind, port, std::move(address), error}};
}

// A dotted address gets a datagram of its own; anything else means broadcast.
bool Is_Unicast_Text(const std::string& target) {
  return std::count(target.begin(), target.end(), '.') == 3 && target.size() > 6;
}

}  // namespace

std::string TUdpStatus::Text() const {
  switch (Code) {
    case TUdpResult::urOk:
      return "";
    case TUdpResult::urSocket:
      return Socket.Text();
    case TUdpResult::urNoAdapter:
      return "Bu bilgisayarda arama yapılacak ağ bağdaştırıcısı yok.";
    case TUdpResult::urNoAnswer:
      return "Cihazdan yanıt gelmedi.";
    case TUdpResult::urNotAcknowledge:
      return "Cihazın yanıtı bir onay değildi.";
    case TUdpResult::urOtherModule:
      return "Onay başka bir cihazdan geldi.";
    case TUdpResult::urNotOK:
      return "Cihazın onayı \"OK\" ile bitmedi.";
  }
  return "";
}

TModuleAddress Address_Of(const TDeviceInfo& Module) {
  return {Module.Bound_IP, Module.Added_With_IP ? IP_Text(Module.Device_IP_Id) : "",
          Port_Pair_Of(uint16_t(Module.Find_Port))};
}

std::string Written_Text(const TDeviceInfo& Module) {
  std::string s = "Ayarlar cihaza yazıldı: ";
  if (Module.Cihaz_Adi.find_first_not_of(' ') != std::string::npos) s += Module.Cihaz_Adi + ", ";
  return s + "MAC " + MAC_Text(Module.Device_MAC) + ", IP " + IP_Text(Module.Device_IP);
}

TSearchOptions Search_Options(TSearchCommand Command, const std::string& Adapter, const std::string& IP,
                              TPortPair In_Force) {
  TSearchOptions o;
  o.New_List = Command == TSearchCommand::scNew;
  o.Add_Enabled = Command != TSearchCommand::scNew;
  if (Command == TSearchCommand::scByAddress) {
    o.Adapters = {""};
    o.Port_Pairs = {In_Force};
    o.IP = IP;
  } else if (!Adapter.empty()) {
    o.Adapters = {Adapter};
  }
  return o;
}

TBroadcastReceive::TBroadcastReceive(TUdpSocket& UDPClient, int Baslama_Suresi, int Devam_Suresi, int Interface_Index)
    : FUDPClient(UDPClient),
      FBaslama_Suresi(Baslama_Suresi),
      FDevam_Suresi(Devam_Suresi),
      FInterface_Index(Interface_Index) {}

TUdpStatus TBroadcastReceive::Execute() {
  const uint16_t port = FUDPClient.Local_Port();
  bool heard = false;
  TTiming t;
  iZaman::TimingInit(t, FBaslama_Suresi);
  while (!iZaman::Timing(t)) {
    hooks::Process_Messages();
    const int slice = int(std::clamp<int64_t>(t.EndTime - t.NowTime, 1, kPollSliceMs));
    if (!FUDPClient.Wait_Readable(slice)) {
      if (FUDPClient.Last_Error() != 0) return Failed(TUdpFailure::ufReceive, port, "", FUDPClient.Last_Error());
      continue;
    }
    TBytes datagram;
    TUdpArrival arrival;
    if (!FUDPClient.Receive(datagram, arrival)) {
      const int e = FUDPClient.Last_Error();
      if (e == EAGAIN || e == EWOULDBLOCK) continue;
      return Failed(TUdpFailure::ufReceive, port, "", e);
    }
    if (datagram.empty() || (FInterface_Index != 0 && arrival.Interface_Index != FInterface_Index)) continue;
    heard = true;
    if (OnReceive) OnReceive(datagram, arrival);
    if (FDevam_Suresi <= 0) break;
    // An early answer never shortens the first period.
    if (t.NowTime + FDevam_Suresi > t.EndTime) iZaman::Timing(t, FDevam_Suresi);
  }
  return heard ? TUdpStatus{} : Status(TUdpResult::urNoAnswer);
}

TUdpStatus TModuleConversation::Send_Datagram(const std::string& Bound_IP, const std::string& Target_IP,
                                              uint16_t Local_Port, uint16_t Remote_Port, const TBytes& Data) {
  FBoundIP = Bound_IP;
  FIPNo = iStr::Bosluk_At(Target_IP);
  FLocalPort = Local_Port;
  FRemotePort = Remote_Port;
  FInterface_Index = 0;
  UDP_Client.Close();
  if (!Bound_IP.empty() && (FInterface_Index = TUdpSocket::Interface_Index(Bound_IP)) == 0)
    return Failed(TUdpFailure::ufBadAdapter, 0, Bound_IP, 0);
  // Bound to every address: on Linux a socket bound to one adapter's address
  // never sees the broadcast answers.
  if (!UDP_Client.Bind("", Local_Port)) return Failed(TUdpFailure::ufBind, Local_Port, "", UDP_Client.Last_Error());
  UDP_Client.Set_Receive_Buffer(Receive_Buffer_Bytes);
  return Send(Data);
}

TUdpStatus TModuleConversation::Send(const TBytes& Data) {
  // Loopback carries no broadcast to a listener bound to its address (the demo modules).
  const bool loopback = TUlbNetworkAdaptors::IsLocalNetwork(FBoundIP);
  const std::string to = Is_Unicast_Text(FIPNo) ? FIPNo : loopback ? FBoundIP : kLimitedBroadcast;
  if (UDP_Client.Send_Via(FBoundIP, to, FRemotePort, Data)) return {};
  const int e = UDP_Client.Last_Error();
  return Failed(e == EINVAL ? TUdpFailure::ufBadTarget : TUdpFailure::ufSend, FRemotePort, to, e);
}

void TModuleConversation::Listed(TDeviceInfo* D) {
  if (!D) return;
  D->Added_With_IP = !FIPNo.empty();
  D->Bound_IP = FBoundIP;
  if (On_Device) On_Device(*D);
}

void TModuleConversation::On_Search_Receive(const TBytes& Buffer) {
  // A scrambled reply is whole in its datagram; a plain record waiting for its rest
  // stays where it is meanwhile.
  if (TBytes inner; TReceiveBuffer::Open_Envelope(FDevice_Password, Buffer, inner)) {
    if (!inner.empty()) Listed(FDeviceList.Ekle(inner, FEnableAdd, FLocalPort));
    return;
  }
  FStack.Append(Buffer);
  // Every record the buffer completes is taken, so two records in one datagram
  // are not left waiting for a datagram that may never come.
  TBytes record;
  std::string tag;
  int length = 0;
  while (FStack.Take_Record(record, tag, length)) Listed(FDeviceList.Ekle(record, length, tag, FEnableAdd, FLocalPort));
}

TUdpStatus TModuleConversation::Search_Pass(const std::string& Bound_IP, const std::string& Target_IP, TPortPair Ports,
                                            bool Add_Enabled) {
  FEnableAdd = Add_Enabled;
  TUdpStatus s = Send_Datagram(Bound_IP, Target_IP, Ports.Local, Ports.Remote, Search_Message());
  if (s.Ok()) {
    TBroadcastReceive listen(UDP_Client, Search_First_Ms, Search_Next_Ms, FInterface_Index);
    listen.OnReceive = [this](const TBytes& b, const TUdpArrival&) { On_Search_Receive(b); };
    s = listen.Execute();
    // Silence is an answer too: no module on this adapter and pair.
    if (s.Code == TUdpResult::urNoAnswer) s = {};
  }
  UDP_Client.Close();
  return s;
}

TUdpStatus TModuleConversation::Search(const TSearchOptions& Options, std::vector<TPassReport>* Passes) {
  FStack.Clear();
  if (Options.New_List) FDeviceList.Clear();
  std::vector<std::string> adapters = Options.Adapters;
  if (adapters.empty()) {
    TUlbNetworkAdaptors list;
    list.LoadAdaptors(false);
    for (const auto& i : list.Network_List()) adapters.push_back(i->AddrIP);
    if (adapters.empty()) return Status(TUdpResult::urNoAdapter);
  }
  TUdpStatus first;
  for (size_t i = 0; i < adapters.size(); ++i) {
    const std::string& adapter = adapters[i];
    if (Options.On_Adapter) Options.On_Adapter(i, adapters.size());
    for (const auto& ports : Options.Port_Pairs) {
      const TUdpStatus s = Search_Pass(adapter, Options.IP, ports, Options.Add_Enabled);
      if (Passes) Passes->push_back({adapter, ports, s});
      if (first.Ok() && !s.Ok()) first = s;
    }
  }
  return first;
}

TUdpStatus TModuleConversation::Wait_Acknowledge(const TBytes& Device_MAC) {
  TAckKind kind = TAckKind::akNotAnAcknowledgement;
  TBroadcastReceive listen(UDP_Client, Acknowledge_Ms, 0, FInterface_Index);
  listen.OnReceive = [&](const TBytes& b, const TUdpArrival&) { kind = Check_Acknowledge(b, Device_MAC); };
  TUdpStatus s = listen.Execute();
  UDP_Client.Close();
  if (!s.Ok()) return s;
  switch (kind) {
    case TAckKind::akAcknowledged:
      return {};
    case TAckKind::akOtherModule:
      return Status(TUdpResult::urOtherModule);
    case TAckKind::akNotOK:
      return Status(TUdpResult::urNotOK);
    case TAckKind::akNotAnAcknowledgement:
      break;
  }
  return Status(TUdpResult::urNotAcknowledge);
}

TUdpStatus TModuleConversation::Write_Settings(TDeviceInfo& Module, const TModuleAddress& To) {
  TUdpStatus s = Send_Datagram(To.Bound_IP, To.Target_IP, To.Ports.Local, To.Ports.Remote,
                               Settings_Message(Module, FDevice_Password));
  if (s.Ok()) s = Wait_Acknowledge(Module.Device_MAC);
  UDP_Client.Close();
  if (s.Ok()) Module.Device_IP_Id = Module.Device_IP;
  return s;
}

TUdpStatus TModuleConversation::Factory_Settings(const TDeviceInfo& Module, const TModuleAddress& To) {
  TUdpStatus s =
      Send_Datagram(To.Bound_IP, To.Target_IP, To.Ports.Local, To.Ports.Remote, Factory_Message(Module.Device_MAC_Id));
  UDP_Client.Close();
  return s;
}

TClockedStatus TModuleConversation::Configure(TDeviceInfo& Module, const std::string& Name, const TClockStep& Clock,
                                              const std::function<void(TDeviceInfo&)>& On_Filled) {
  const TModuleAddress to = Address_Of(Module);
  TClockedStatus r;
  r.Clock = Time_Sync(Clock.Adapter, Clock.Ports);
  if (!r.Clock.Ok() && Clock.Required) return r.Command = r.Clock, r;
  Apply_Default_Profile(Module, Name);
  TDeviceInfo::MAC_Uret(Module.Device_MAC);
  if (On_Filled) On_Filled(Module);
  r.Command = Write_Settings(Module, to);
  if (r.Command.Ok()) Module.Device_MAC_Id = Module.Device_MAC;
  return r;
}

TClockedStatus TModuleConversation::Factory(const TDeviceInfo& Module, const TClockStep& Clock) {
  TClockedStatus r;
  r.Clock = Time_Sync(Clock.Adapter, Clock.Ports);
  if (!r.Clock.Ok() && Clock.Required) return r.Command = r.Clock, r;
  r.Command = Factory_Settings(Module, Address_Of(Module));
  return r;
}

TUdpStatus TModuleConversation::Reset_Module(const TDeviceInfo& Module, const TModuleAddress& To) {
  const TBytes message = Reset_Message(Module.Device_MAC_Id);
  TUdpStatus s = Send_Datagram(To.Bound_IP, To.Target_IP, To.Ports.Local, To.Ports.Remote, message);
  if (s.Ok()) {
    iZaman::Wait(1);
    s = Send(message);
  }
  UDP_Client.Close();
  return s;
}

TUdpStatus TModuleConversation::Reset_All(const std::string& Adapter, TPortPair Ports) {
  TUdpStatus s = Send_Datagram(Adapter, "", Ports.Local, Ports.Remote, Reset_Message({}));
  UDP_Client.Close();
  return s;
}

TUdpStatus TModuleConversation::Time_Sync(const std::string& Adapter, TPortPair Ports) {
  TUdpStatus s = Send_Datagram(Adapter, "", Ports.Local, Ports.Remote, Time_Message(iZaman::Now()));
  for (int sent = 1; s.Ok() && sent <= 3; ++sent) {
    iZaman::Wait(100);
    if (sent < 3) s = Send(Time_Message(iZaman::Now()));
  }
  UDP_Client.Close();
  return s;
}

TUdpStatus TModuleConversation::Change_IP(const std::string& Typed_IP, const std::string& Adapter, TPortPair Ports) {
  const TBytes message = Set_IP_Message(Typed_IP);
  TUdpStatus s = Send_Datagram(Adapter, "", Ports.Local, Ports.Remote, message);
  for (int sent = 1; s.Ok() && sent < 3; ++sent) s = Send(message);
  if (s.Ok()) iZaman::Wait(100);
  UDP_Client.Close();
  return s;
}

}  // namespace belora::netconfig
