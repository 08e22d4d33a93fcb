/*
 * Carries the UDP exchanges with the network modules. Send_Datagram binds a fresh socket, picks
 * the adapters a datagram leaves through and sends it. Pass and Wait_Acknowledge then listen on
 * that same socket with TBroadcastReceive, and the socket is closed before each operation returns.
 * Search runs one pass per adapter and port pair under one shared deadline, and replies flow
 * through On_Search_Receive into the device list. The operations share FDerinlik through TAdim so
 * that only the outermost one makes a journal entry, and steps such as Write_Settings inside
 * Configure stay silent.
 */
#include "netconfig/conversation.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "netconfig/default_profile.h"
#include "netconfig/messages.h"
#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/net_error.h"
#include "support/istr.h"
#include "support/izaman.h"
#include "support/network_adaptors.h"

namespace belora::netconfig {
namespace {

// The longest single socket wait, so the GUI hook runs between short waits during a listening
// period.
constexpr int kPollSliceMs = 10;
constexpr const char* kLimitedBroadcast = "255.255.255.255";

TUdpStatus Status(TUdpResult code) {
  TUdpStatus s;
  s.Code = code;
  return s;
}

// Builds a urSocket status naming the failure kind, port, address and error code.
TUdpStatus Failed(TUdpFailure::TKind kind, uint16_t port, std::string address, int error) {
  TUdpStatus s = Status(TUdpResult::urSocket);
  s.Socket = {kind, port, std::move(address), error};
  return s;
}

// A dotted address gets a datagram of its own; anything else means broadcast.
bool Is_Unicast_Text(const std::string& target) {
  return std::count(target.begin(), target.end(), '.') == 3 && target.size() > 6;
}

}  // namespace

// Gives an empty text for urOk. For urAdapters it lists every refusing adapter with its error and
// then, when some sent, the adapters it went out through.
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
    case TUdpResult::urAdapters: {
      std::string s =
          Sent_Adapters.empty() ? "Hiçbir bağdaştırıcıdan gönderilemedi: " : "Şu bağdaştırıcılardan gönderilemedi: ";
      for (size_t i = 0; i < Failed_Adapters.size(); ++i)
        s += (i ? ", " : "") + Failed_Adapters[i].Adapter + " (" + net::Error_Text(Failed_Adapters[i].Failure.Error) +
             ")";
      if (Sent_Adapters.empty()) return s + ".";
      s += ". Gönderildiği bağdaştırıcılar: ";
      for (size_t i = 0; i < Sent_Adapters.size(); ++i) s += (i ? ", " : "") + Sent_Adapters[i];
      return s + ".";
    }
  }
  // Reached only for a code outside the enumerators.
  return "";
}

TModuleAddress Address_Of(const TDeviceInfo& Module) {
  // Target_IP is the last known address only for a module added by address; otherwise it is empty,
  // so messages broadcast. The pair comes from Find_Port: Find_Port 5000 gives local 5000, remote
  // 5001.
  return {Module.Bound_IP, Module.Added_With_IP ? IP_Text(Module.Device_IP_Id) : "",
          Port_Pair_Of(uint16_t(Module.Find_Port))};
}

std::string Written_Text(const TDeviceInfo& Module) {
  std::string s = "Ayarlar cihaza yazıldı: ";
  // A name that is empty or only spaces is left out of the text.
  if (Module.Cihaz_Adi.find_first_not_of(' ') != std::string::npos) s += Module.Cihaz_Adi + ", ";
  return s + "MAC " + MAC_Text(Module.Device_MAC) + ", IP " + IP_Text(Module.Device_IP);
}

TSearchOptions Search_Options(TSearchCommand Command, const std::string& Adapter, const std::string& IP,
                              TPortPair In_Force) {
  TSearchOptions o;
  // scNew empties the list and does not let answers update entries. scAdd and scByAddress keep the
  // list and let answers update entries.
  o.New_List = Command == TSearchCommand::scNew;
  o.Add_Enabled = Command != TSearchCommand::scNew;
  if (Command == TSearchCommand::scByAddress) {
    // By address, there is a single series with adapter "", and it tries only the pair in force.
    o.Adapters = {""};
    o.Port_Pairs = {In_Force};
    o.IP = IP;
  } else if (!Adapter.empty()) {
    o.Adapters = {Adapter};
  }
  return o;
}

TBroadcastReceive::TBroadcastReceive(TUdpSocket& UDPClient, int Baslama_Suresi, int Devam_Suresi, int Interface_Index,
                                     int64_t Limit_Ms)
    : FUDPClient(UDPClient),
      FBaslama_Suresi(Baslama_Suresi),
      FDevam_Suresi(Devam_Suresi),
      FInterface_Index(Interface_Index),
      FLimit_Ms(Limit_Ms) {}

// The period starts at Baslama_Suresi, or at the limit when that is shorter. Each accepted
// datagram may push the end to now + Devam_Suresi, capped at hard_end. Example: start 1000,
// continue 500, limit 1200. A datagram at 900 would need 1400, past 1200, so the period is reset
// with the remaining 300 ms and Cut reports true.
TUdpStatus TBroadcastReceive::Execute() {
  const uint16_t port = FUDPClient.Local_Port();
  bool heard = false;
  // A limit shorter than the first period counts as a cut from the start, even if the period then
  // runs out quietly.
  FCut = FLimit_Ms >= 0 && FBaslama_Suresi > FLimit_Ms;
  TTiming t;
  iZaman::TimingInit(t, FCut ? FLimit_Ms : FBaslama_Suresi);
  // A negative limit means no hard end.
  const int64_t hard_end = FLimit_Ms >= 0 ? t.StartTime + FLimit_Ms : std::numeric_limits<int64_t>::max();
  while (!iZaman::Timing(t)) {
    hooks::Process_Messages();
    // Each wait lasts the time left, clamped to 1..10 ms, so the GUI is pumped between slices and
    // a zero remainder still waits 1 ms.
    const int slice = int(std::clamp<int64_t>(t.EndTime - t.NowTime, 1, kPollSliceMs));
    if (!FUDPClient.Wait_Readable(slice)) {
      // A quiet slice with no socket error just loops. A recorded error ends the period as a
      // receive failure.
      if (FUDPClient.Last_Error() != 0) return Failed(TUdpFailure::ufReceive, port, "", FUDPClient.Last_Error());
      continue;
    }
    TBytes datagram;
    TUdpArrival arrival;
    if (!FUDPClient.Receive(datagram, arrival)) {
      const int e = FUDPClient.Last_Error();
      // A datagram that is not there when read is not an error; the loop waits again.
      if (e == EAGAIN || e == EWOULDBLOCK) continue;
      return Failed(TUdpFailure::ufReceive, port, "", e);
    }
    // Empty datagrams, and those that arrived on another adapter when an index was given, neither
    // count as heard nor reach OnReceive.
    if (datagram.empty() || (FInterface_Index != 0 && arrival.Interface_Index != FInterface_Index)) continue;
    heard = true;
    if (OnReceive) OnReceive(datagram, arrival);
    // With no continuation, the first accepted datagram ends the period, which is what
    // Wait_Acknowledge relies on.
    if (FDevam_Suresi <= 0) break;
    // An early answer never shortens the first period, and no answer stretches the
    // period past the limit: a peer that keeps dripping must not hold it open.
    if (t.NowTime + FDevam_Suresi > t.EndTime) {
      if (t.NowTime + FDevam_Suresi > hard_end) {
        FCut = true;
        iZaman::Timing(t, std::max<int64_t>(0, hard_end - t.NowTime));
      } else {
        iZaman::Timing(t, FDevam_Suresi);
      }
    }
  }
  // A period that heard at least one datagram is urOk, however it ended.
  return heard ? TUdpStatus{} : Status(TUdpResult::urNoAnswer);
}

TUdpStatus TModuleConversation::Send_Datagram(const std::string& Bound_IP, const std::string& Target_IP,
                                              uint16_t Local_Port, uint16_t Remote_Port, const TBytes& Data) {
  // These fields describe the exchange for the later Send, Listed and listening calls.
  // FInterface_Index is reset so an earlier exchange's adapter never filters this one.
  FBoundIP = Bound_IP;
  FIPNo = iStr::Bosluk_At(Target_IP);
  FLocalPort = Local_Port;
  FRemotePort = Remote_Port;
  FInterface_Index = 0;
  UDP_Client.Close();
  // A named adapter with no interface index fails before any socket is bound.
  if (!Bound_IP.empty() && (FInterface_Index = TUdpSocket::Interface_Index(Bound_IP)) == 0)
    return Failed(TUdpFailure::ufBadAdapter, 0, Bound_IP, 0);
  FRoutes = {Bound_IP};
  if (Bound_IP.empty()) {
    // Without a default route the routing table has no way for a broadcast or an
    // address off every subnet; the adapters themselves always have one.
    FRoutes = TUlbNetworkAdaptors::Send_Adapters(Is_Unicast_Text(FIPNo) ? FIPNo : "");
    // With no adapter found, the single route "" leaves the choice to the routing table.
    if (FRoutes.empty()) FRoutes = {""};
    // With exactly one route, listening is filtered to its interface. With several, answers from
    // any adapter are accepted.
    if (FRoutes.size() == 1) FInterface_Index = TUdpSocket::Interface_Index(FRoutes[0]);
  }
  // Bound to every address: on Linux a socket bound to one adapter's address
  // never sees the broadcast answers.
  if (!UDP_Client.Bind("", Local_Port)) return Failed(TUdpFailure::ufBind, Local_Port, "", UDP_Client.Last_Error());
  UDP_Client.Set_Receive_Buffer(Receive_Buffer_Bytes);
  return Send(Data);
}

TUdpStatus TModuleConversation::Send_Through(const std::string& Adapter, const TBytes& Data) {
  // Loopback carries no broadcast to a listener bound to its address (the demo modules).
  const bool loopback = TUlbNetworkAdaptors::IsLocalNetwork(Adapter);
  // The target is the address when it looks dotted, else the adapter's own address on loopback,
  // else 255.255.255.255.
  const std::string to = Is_Unicast_Text(FIPNo) ? FIPNo : loopback ? Adapter : kLimitedBroadcast;
  if (UDP_Client.Send_Via(Adapter, to, FRemotePort, Data)) return {};
  const int e = UDP_Client.Last_Error();
  // EINVAL marks the target itself as unusable, which Send treats as failing alike on every
  // adapter.
  return Failed(e == EINVAL ? TUdpFailure::ufBadTarget : TUdpFailure::ufSend, FRemotePort, to, e);
}

TUdpStatus TModuleConversation::Send(const TBytes& Data) {
  // A single route sends once and returns its status unchanged, never urAdapters.
  if (FRoutes.size() <= 1) return Send_Through(FRoutes.empty() ? FBoundIP : FRoutes[0], Data);
  TUdpStatus r;
  for (const std::string& adapter : FRoutes) {
    const TUdpStatus s = Send_Through(adapter, Data);
    if (s.Ok()) {
      r.Sent_Adapters.push_back(adapter);
      continue;
    }
    // A target that is no address fails alike everywhere: one failure says it.
    if (s.Socket.Kind == TUdpFailure::ufBadTarget) return s;
    r.Failed_Adapters.push_back({adapter, s.Socket});
  }
  // When every adapter sent, the result is plain urOk and Sent_Adapters is dropped.
  if (r.Failed_Adapters.empty()) return {};
  // Some or all refused: urAdapters, with Socket holding the first refusal. Example: routes A, B,
  // C where B refuses gives Sent A, C and Failed B, and Went_Out is true.
  r.Code = TUdpResult::urAdapters;
  r.Socket = r.Failed_Adapters.front().Failure;
  return r;
}

void TModuleConversation::Listed(TDeviceInfo* D) {
  if (!D) return;
  // Added_With_IP marks modules found by a unicast search, so Address_Of later sends to the
  // address instead of broadcasting.
  D->Added_With_IP = !FIPNo.empty();
  // Asked through the one adapter that holds the address: later messages go there too.
  D->Bound_IP = FBoundIP.empty() && FRoutes.size() == 1 ? FRoutes[0] : FBoundIP;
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
  FSearch_Cut = false;
  return Pass(Bound_IP, Target_IP, Ports, Add_Enabled, Search_Limit_Ms);
}

TUdpStatus TModuleConversation::Pass(const std::string& Bound_IP, const std::string& Target_IP, TPortPair Ports,
                                     bool Add_Enabled, int64_t Limit_Ms) {
  FEnableAdd = Add_Enabled;
  // FEnableAdd is set first because On_Search_Receive reads it for every reply of this pass.
  TUdpStatus s = Send_Datagram(Bound_IP, Target_IP, Ports.Local, Ports.Remote, Search_Message());
  // Asked through some adapters only: their answers still count.
  if (s.Went_Out()) {
    // Listens on the socket the search went out on, filtered to one interface when the exchange
    // used a single route.
    TBroadcastReceive listen(UDP_Client, Search_First_Ms, Search_Next_Ms, FInterface_Index, Limit_Ms);
    listen.OnReceive = [this](const TBytes& b, const TUdpArrival&) { On_Search_Receive(b); };
    const TUdpStatus heard = listen.Execute();
    // The cut flag only accumulates, so Search stops its loops after any pass that was cut.
    FSearch_Cut = FSearch_Cut || listen.Cut();
    // Silence is an answer too: no module on this adapter and pair.
    if (s.Ok() && heard.Code != TUdpResult::urNoAnswer) s = heard;
  }
  UDP_Client.Close();
  return s;
}

TUdpStatus TModuleConversation::Search(const TSearchOptions& Options, std::vector<TPassReport>* Passes) {
  // Half-assembled records from an earlier search are dropped; the list is emptied only with
  // New_List.
  FStack.Clear();
  if (Options.New_List) FDeviceList.Clear();
  FSearch_Cut = false;
  std::vector<std::string> adapters = Options.Adapters;
  // By address through no adapter in particular: the one whose subnet holds the
  // address, else each adapter in turn, never the routing table.
  if (adapters == std::vector<std::string>{""} && !Options.IP.empty()) {
    // Blanks are removed, as in Send_Datagram, so the subnet match sees the bare address.
    adapters = TUlbNetworkAdaptors::Send_Adapters(iStr::Bosluk_At(Options.IP));
    if (adapters.empty()) adapters = {""};
  }
  if (adapters.empty()) {
    TUlbNetworkAdaptors list;
    list.LoadAdaptors(false);
    for (const auto& i : list.Network_List()) adapters.push_back(i->AddrIP);
    if (adapters.empty()) return Status(TUdpResult::urNoAdapter);
  }
  TUdpStatus first;
  // One deadline covers the whole search, and each pass gets only what is left. Example: with a
  // 10000 ms limit and 9400 ms spent, the next pass listens at most 600 ms.
  const int64_t end = clock::Monotonic_Ms() + Search_Limit_Ms;
  for (size_t i = 0; i < adapters.size() && !FSearch_Cut; ++i) {
    const std::string& adapter = adapters[i];
    if (Options.On_Adapter) Options.On_Adapter(i, adapters.size());
    for (const auto& ports : Options.Port_Pairs) {
      const int64_t left = end - clock::Monotonic_Ms();
      if (left <= 0) {
        FSearch_Cut = true;
        break;
      }
      const TUdpStatus s = Pass(adapter, Options.IP, ports, Options.Add_Enabled, left);
      if (Passes) Passes->push_back({adapter, ports, s});
      // first keeps the earliest failed pass; later results never replace it.
      if (first.Ok() && !s.Ok()) first = s;
    }
  }
  return first;
}

TUdpStatus TModuleConversation::Wait_Acknowledge(const TBytes& Device_MAC) {
  TAckKind kind = TAckKind::akNotAnAcknowledgement;
  // There is no continuation, so the first accepted datagram decides, and Check_Acknowledge
  // classifies it against Device_MAC.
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

void TModuleConversation::Kaydet(const std::string& Cihaz, const std::string& Adres, const std::string& Ne,
                                 const TUdpStatus& S) const {
  // Only depth 1 reports. TAdim has already raised the depth on entry, so the outermost operation
  // sees 1 and nested steps see 2 or more. A failure adds the status text after a colon.
  if (FDerinlik != 1) return;
  hooks::Record_Change({Cihaz, Adres, islem::kModul_Ayarlari, S.Ok(), S.Ok() ? Ne : Ne + ": " + S.Text(), ""});
}

namespace {
std::string Ad(const TDeviceInfo& m) { return iStr::Trim(m.Cihaz_Adi); }
constexpr const char* kTum_Moduller = "tüm modüller";
std::string Yayin_Adresi(const std::string& Adapter) {
  return Adapter.empty() ? "tüm bağdaştırıcılar" : "bağdaştırıcı " + Adapter;
}
}  // namespace

TUdpStatus TModuleConversation::Write_Settings(TDeviceInfo& Module, const TModuleAddress& To) {
  // The depth is raised for this call and lowered on return. Inside Configure this runs at depth 2
  // and makes no journal entry of its own.
  const TAdim adim(FDerinlik);
  TUdpStatus s = Send_Datagram(To.Bound_IP, To.Target_IP, To.Ports.Local, To.Ports.Remote,
                               Settings_Message(Module, FDevice_Password));
  // An acknowledgement settles it, whichever adapters the write went out through.
  if (s.Went_Out()) s = Wait_Acknowledge(Module.Device_MAC);
  UDP_Client.Close();
  // Device_IP_Id follows only an acknowledgement, so after a failed write Address_Of still uses
  // the old address.
  if (s.Ok()) Module.Device_IP_Id = Module.Device_IP;
  Kaydet(Ad(Module), MAC_Text(Module.Device_MAC), s.Ok() ? Written_Text(Module) : "Ayarlar yazılamadı", s);
  return s;
}

TUdpStatus TModuleConversation::Factory_Settings(const TDeviceInfo& Module, const TModuleAddress& To) {
  const TAdim adim(FDerinlik);
  TUdpStatus s =
      Send_Datagram(To.Bound_IP, To.Target_IP, To.Ports.Local, To.Ports.Remote, Factory_Message(Module.Device_MAC_Id));
  UDP_Client.Close();
  Kaydet(Ad(Module), MAC_Text(Module.Device_MAC_Id), "Fabrika ayarları gönderildi", s);
  return s;
}

TClockedStatus TModuleConversation::Configure(TDeviceInfo& Module, const std::string& Name, const TClockStep& Clock,
                                              const std::function<void(TDeviceInfo&)>& On_Filled) {
  const TAdim adim(FDerinlik);
  // The old MAC and address are taken before the profile and fresh MAC replace them. The write
  // must go where the module is now, and the journal names it by the MAC it had.
  const TBytes eski_mac = Module.Device_MAC_Id;
  const TModuleAddress to = Address_Of(Module);
  TClockedStatus r;
  // The time is a courtesy to the module: unsent, it is told, and the command goes on.
  r.Clock = Time_Sync(Clock.Adapter, Clock.Ports);
  Apply_Default_Profile(Module, Name);
  TDeviceInfo::MAC_Uret(Module.Device_MAC);
  if (On_Filled) On_Filled(Module);
  r.Command = Write_Settings(Module, to);
  // Device_MAC_Id follows only an acknowledgement, so after a failed write the module is still
  // known by its old MAC.
  if (r.Command.Ok()) Module.Device_MAC_Id = Module.Device_MAC;
  Kaydet(Ad(Module), MAC_Text(eski_mac),
         r.Command.Ok() ? "Cihaz yapılandırıldı: yeni MAC " + MAC_Text(Module.Device_MAC) : "Cihaz yapılandırılamadı",
         r.Command);
  return r;
}

TClockedStatus TModuleConversation::Factory(const TDeviceInfo& Module, const TClockStep& Clock) {
  const TAdim adim(FDerinlik);
  TClockedStatus r;
  r.Clock = Time_Sync(Clock.Adapter, Clock.Ports);
  r.Command = Factory_Settings(Module, Address_Of(Module));
  // Factory_Settings runs at depth 2 and stays silent, so this is the one entry for the command.
  Kaydet(Ad(Module), MAC_Text(Module.Device_MAC_Id), "Fabrika ayarları gönderildi", r.Command);
  return r;
}

TUdpStatus TModuleConversation::Reset_Module(const TDeviceInfo& Module, const TModuleAddress& To) {
  const TAdim adim(FDerinlik);
  const TBytes message = Reset_Message(Module.Device_MAC_Id);
  TUdpStatus s = Send_Datagram(To.Bound_IP, To.Target_IP, To.Ports.Local, To.Ports.Remote, message);
  if (s.Went_Out()) {
    // The second send uses the same socket and routes. Its status replaces the first only when the
    // first was fully OK.
    iZaman::Wait(1);
    const TUdpStatus again = Send(message);
    if (s.Ok()) s = again;
  }
  UDP_Client.Close();
  Kaydet(Ad(Module), MAC_Text(Module.Device_MAC_Id), "Yeniden başlatma gönderildi", s);
  return s;
}

TUdpStatus TModuleConversation::Reset_All(const std::string& Adapter, TPortPair Ports) {
  const TAdim adim(FDerinlik);
  // An empty Target_IP makes this a broadcast.
  TUdpStatus s = Send_Datagram(Adapter, "", Ports.Local, Ports.Remote, Reset_Message({}));
  UDP_Client.Close();
  Kaydet(kTum_Moduller, Yayin_Adresi(Adapter), "Yeniden başlatma gönderildi", s);
  return s;
}

TUdpStatus TModuleConversation::Time_Sync(const std::string& Adapter, TPortPair Ports) {
  const TAdim adim(FDerinlik);
  // An adapter that refuses one datagram does not keep the others from the rest.
  TUdpStatus s = Send_Datagram(Adapter, "", Ports.Local, Ports.Remote, Time_Message(iZaman::Now()));
  TUdpStatus worst = s;
  for (int sent = 1; s.Went_Out() && sent <= 3; ++sent) {
    iZaman::Wait(100);
    if (sent < 3) s = Send(Time_Message(iZaman::Now()));
    if (worst.Ok()) worst = s;
  }
  UDP_Client.Close();
  Kaydet(kTum_Moduller, Yayin_Adresi(Adapter), "Saat eşitleme gönderildi", worst);
  return worst;
}

TUdpStatus TModuleConversation::Change_IP(const std::string& Typed_IP, const std::string& Adapter, TPortPair Ports) {
  const TAdim adim(FDerinlik);
  const TBytes message = Set_IP_Message(Typed_IP);
  TUdpStatus s = Send_Datagram(Adapter, "", Ports.Local, Ports.Remote, message);
  TUdpStatus worst = s;
  // Three sends in all, with no pause between them. A send that goes out nowhere stops the
  // repeats, and the 100 ms wait follows only if the last send went out.
  for (int sent = 1; s.Went_Out() && sent < 3; ++sent) {
    s = Send(message);
    if (worst.Ok()) worst = s;
  }
  if (s.Went_Out()) iZaman::Wait(100);
  UDP_Client.Close();
  Kaydet(kTum_Moduller, Yayin_Adresi(Adapter), "IP değiştirme gönderildi: " + Typed_IP, worst);
  return worst;
}

}  // namespace belora::netconfig
