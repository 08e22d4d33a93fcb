// The UDP conversation over loopback, unicast only: the fake module answers the
// sender, and nothing is broadcast.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "fake_module.h"
#include "module_bytes.h"
#include "netconfig/conversation.h"
#include "netconfig/messages.h"
#include "netconfig/scrambling.h"
#include "platform/net_interfaces.h"
#include "platform/socket_address.h"

namespace belora::netconfig {
namespace {

using test::TByteWriter;
using test::TFakeModule;

const TBytes kMAC = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

TBytes Bytes(std::string_view s) { return TBytes(s.begin(), s.end()); }

TBytes Record_600() {
  TByteWriter w;
  w.Text("<GetC600>").Raw(kMAC).Raw({172, 16, 0, 5});
  w.b.resize(424, 0);
  return w.b;
}

TBytes Packed_Envelope(uint64_t password) {
  TByteWriter inner;
  inner.Elem({0x02, 0x11, 0x22, 0x33, 0x44, 0x55}).Elem_Num(1, 1).Elem_Num(1000, 4).Elem_Num(20, 2);
  TByteWriter env;
  env.Text("<iACP>").Raw(inner.b).Text("</iACP>");
  return test::Module_Scramble(env.b, password, 77);
}

TEST(ModuleSearch, PassOverLoopbackTakesSplitAndScrambledAnswers) {
  const uint64_t password = Device_Password_Key("pw");
  const TBytes record = Record_600();
  TFakeModule module("127.0.0.1", 0, [&](const TBytes& request) -> std::vector<TBytes> {
    if (request != Search_Message()) return {};
    return {TBytes(record.begin(), record.begin() + 200), TBytes(record.begin() + 200, record.end()),
            Packed_Envelope(password)};
  });
  ASSERT_TRUE(module.Listening());
  const uint16_t local = test::Free_Udp_Port();

  TModuleConversation c;
  c.Set_Device_Password(password);
  TUdpStatus s = c.Search_Pass("127.0.0.1", "127.0.0.1", {local, module.Port()}, false);
  ASSERT_TRUE(s.Ok()) << s.Text();
  ASSERT_EQ(c.Devices().Count(), 2);
  const TDeviceInfo& tagged = *c.Devices().Liste(0);
  EXPECT_EQ(tagged.Protocol_Type, cptDevice600);
  EXPECT_EQ(IP_Text(tagged.Device_IP), "172.16.0.5");
  EXPECT_EQ(tagged.Bound_IP, "127.0.0.1");
  EXPECT_EQ(tagged.Find_Port, local);
  EXPECT_TRUE(tagged.Added_With_IP);
  EXPECT_EQ(c.Devices().Liste(1)->Protocol_Type, cptFIFOPack);
  EXPECT_EQ(module.Requests(), std::vector<TBytes>{Search_Message()});

  // The next module message goes where the module was found.
  const TModuleAddress to = Address_Of(tagged);
  EXPECT_EQ(to.Bound_IP, "127.0.0.1");
  EXPECT_EQ(to.Target_IP, "172.16.0.5");
  EXPECT_EQ(to.Ports, (TPortPair{local, uint16_t(local + 1)}));
}

TEST(ModuleSearch, SearchStartsFromAnEmptyListAndBuffer) {
  const TBytes record = Record_600();
  TFakeModule module("127.0.0.1", 0, [&](const TBytes&) { return std::vector<TBytes>{record}; });
  const uint16_t local = test::Free_Udp_Port();
  TModuleConversation c;
  c.Devices().Ekle(TDeviceList::Add_Device().release());
  // Half a record left over from an earlier search must not swallow this one.
  c.Receive_Buffer().Append(TBytes(record.begin(), record.begin() + 100));

  TSearchOptions options;
  options.Adapters = {"127.0.0.1"};
  options.Port_Pairs = {{local, module.Port()}};
  options.IP = "127.0.0.1";
  std::vector<TPassReport> passes;
  TUdpStatus s = c.Search(options, &passes);
  ASSERT_TRUE(s.Ok()) << s.Text();
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_EQ(passes[0].Adapter, "127.0.0.1");
  ASSERT_EQ(c.Devices().Count(), 1);
  EXPECT_EQ(c.Devices().Liste(0)->Device_MAC, kMAC);
}

TDeviceInfo Writable_Module() {
  TDeviceInfo d = *TDeviceList::Add_Device();
  d.Protocol_Type = cptDevice801;
  d.Device_MAC_Id = kMAC;
  d.Device_MAC = {0x0A, 0x42, 0x4C, 1, 2, 3};
  d.Device_IP_Id = {172, 16, 0, 5};
  d.Device_IP = {172, 16, 0, 6};
  return d;
}

TEST(ModuleWrite, AcknowledgementDecidesTheResult) {
  const TBytes new_mac = Writable_Module().Device_MAC;
  auto ack = [](const TBytes& mac, std::string_view ok) {
    TByteWriter w;
    w.Text("<Tamam>").Raw(mac).Text(ok);
    return w.b;
  };
  struct Case {
    const char* name;
    std::vector<TBytes> replies;
    TUdpResult want;
  };
  const Case cases[] = {
      {"acknowledged", {ack(new_mac, "OK")}, TUdpResult::urOk},
      {"empty datagram first", {TBytes{}, ack(new_mac, "OK")}, TUdpResult::urOk},
      {"old MAC", {ack(kMAC, "OK")}, TUdpResult::urOtherModule},
      {"no OK", {ack(new_mac, "NO")}, TUdpResult::urNotOK},
      {"first datagram decides", {Bytes("<GetConf>"), ack(new_mac, "OK")}, TUdpResult::urNotAcknowledge},
      {"silence", {}, TUdpResult::urNoAnswer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeModule module("127.0.0.1", 0, [&](const TBytes&) { return c.replies; });
    TModuleConversation conversation;
    conversation.Acknowledge_Ms = 300;
    TDeviceInfo d = Writable_Module();
    const TUdpStatus s =
        conversation.Write_Settings(d, {"127.0.0.1", "127.0.0.1", {test::Free_Udp_Port(), module.Port()}});
    EXPECT_EQ(s.Code, c.want) << s.Text();
    EXPECT_FALSE(s.Text().empty() && c.want != TUdpResult::urOk);
    // After a write it acknowledged, the module is known at its new address.
    EXPECT_EQ(IP_Text(d.Device_IP_Id), c.want == TUdpResult::urOk ? "172.16.0.6" : "172.16.0.5");
    const auto requests = module.Requests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].size(), 9u + 472u + 10u);
    EXPECT_EQ(TBytes(requests[0].begin() + 9, requests[0].begin() + 15), kMAC);
  }
}

TEST(ModuleWrite, TheLineAfterAWriteNamesTheModule) {
  const struct {
    const char* name;
    const char* want;
  } cases[] = {
      {"Kapı 2", "Ayarlar cihaza yazıldı: Kapı 2, MAC 0A-42-4C-01-02-03, IP 172.16.0.6"},
      {"", "Ayarlar cihaza yazıldı: MAC 0A-42-4C-01-02-03, IP 172.16.0.6"},
      {"   ", "Ayarlar cihaza yazıldı: MAC 0A-42-4C-01-02-03, IP 172.16.0.6"},
  };
  for (const auto& c : cases) {
    TDeviceInfo d = Writable_Module();
    d.Cihaz_Adi = c.name;
    // The address written, not the one it was found at.
    EXPECT_EQ(Written_Text(d), c.want) << c.name;
  }
}

TEST(ModuleMessages, FactoryAndResetReachTheModule) {
  TFakeModule module("127.0.0.1", 0, [](const TBytes&) { return std::vector<TBytes>{}; });
  TModuleConversation c;
  const TDeviceInfo d = Writable_Module();
  const TModuleAddress to{"", "127.0.0.1", {test::Free_Udp_Port(), module.Port()}};
  ASSERT_TRUE(c.Factory_Settings(d, to).Ok());
  ASSERT_TRUE(c.Reset_Module(d, to).Ok());
  EXPECT_EQ(module.Requests(3), (std::vector<TBytes>{Factory_Message(kMAC), Reset_Message(kMAC), Reset_Message(kMAC)}));
}

// A module found through loopback on a pair whose remote port the fake module holds.
struct TFoundModule {
  std::unique_ptr<TFakeModule> Module;
  TDeviceInfo Record = Writable_Module();
  TClockStep Clock;
};

TFoundModule Found_On_Loopback(TFakeModule::TAnswer answer) {
  TFoundModule f;
  // The module listens one port above the local one.
  for (int i = 0; i < 20 && !(f.Module && f.Module->Listening()); ++i)
    f.Module = std::make_unique<TFakeModule>("127.0.0.1", uint16_t(test::Free_Udp_Port() + 1), answer);
  f.Record.Bound_IP = "127.0.0.1";
  f.Record.Added_With_IP = true;
  f.Record.Device_IP_Id = {127, 0, 0, 1};
  f.Record.Find_Port = f.Module->Port() - 1;
  // Through loopback the time goes to the adapter's own address, where the module is.
  f.Clock = {"127.0.0.1", Port_Pair_Of(uint16_t(f.Record.Find_Port))};
  return f;
}

bool Starts_With(const TBytes& b, std::string_view tag) { return b.size() >= tag.size() && std::equal(tag.begin(), tag.end(), b.begin()); }

TEST(ModuleConfigure, SetsTheClocksThenWritesTheProfileWithAFreshMAC) {
  std::mutex m;
  TBytes new_mac;
  TFoundModule f = Found_On_Loopback([&](const TBytes& request) -> std::vector<TBytes> {
    if (!Starts_With(request, "<SetConf>")) return {};
    std::lock_guard<std::mutex> lock(m);
    TByteWriter w;
    w.Text("<Tamam>").Raw(new_mac).Text("OK");
    return {w.b};
  });
  ASSERT_TRUE(f.Module->Listening());
  TModuleConversation c;
  c.Acknowledge_Ms = 2000;
  int filled = 0;
  const TClockedStatus s = c.Configure(f.Record, "Koridor", f.Clock, [&](TDeviceInfo& d) {
    ++filled;
    std::lock_guard<std::mutex> lock(m);
    new_mac = d.Device_MAC;
  });
  ASSERT_TRUE(s.Ok()) << s.Clock.Text() << s.Command.Text();
  EXPECT_EQ(filled, 1);
  EXPECT_EQ(f.Record.Cihaz_Adi, "Koridor");
  EXPECT_NE(f.Record.Device_MAC, Writable_Module().Device_MAC);
  // Acknowledged: the module is known by its new MAC and address.
  EXPECT_EQ(f.Record.Device_MAC_Id, new_mac);
  EXPECT_EQ(IP_Text(f.Record.Device_IP_Id), "192.168.1.14");
  const auto requests = f.Module->Requests(4);
  ASSERT_EQ(requests.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Starts_With(requests[size_t(i)], "<Zaman>")) << i;
  EXPECT_TRUE(Starts_With(requests[3], "<SetConf>"));
}

// The time the command begins with is a courtesy: when it can not go out, the
// command asked for still goes ahead, and the failure is kept as a warning.
TEST(ModuleConfigure, AClockStepThatFailsIsAWarningAndTheCommandGoesAhead) {
  for (const bool configure : {true, false}) {
    SCOPED_TRACE(configure ? "configure" : "factory");
    TFoundModule f = Found_On_Loopback([](const TBytes&) { return std::vector<TBytes>{}; });
    ASSERT_TRUE(f.Module->Listening());
    // TEST-NET-1: no adapter holds it, so no time goes out.
    f.Clock.Adapter = "192.0.2.77";
    TModuleConversation c;
    c.Acknowledge_Ms = 100;
    const TClockedStatus s = configure ? c.Configure(f.Record, "X", f.Clock) : c.Factory(f.Record, f.Clock);
    EXPECT_EQ(s.Clock.Socket.Kind, TUdpFailure::ufBadAdapter);
    EXPECT_TRUE(s.Warning());
    const auto requests = f.Module->Requests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], configure ? Settings_Message(f.Record, 0) : Factory_Message(kMAC));
    // Sent, never acknowledged by this module: that is the command's own result.
    EXPECT_EQ(s.Command.Code, configure ? TUdpResult::urNoAnswer : TUdpResult::urOk);
    EXPECT_EQ(s.Ok(), !configure);
  }
}

// A peer that keeps sending junk more often than the listening period's extension
// must not keep the search alive: the whole search ends by its limit and says so.
TEST(ModuleSearch, ADrippingPeerCannotHoldTheSearchOpen) {
  const TPortPair ports{test::Free_Udp_Port(), 0};
  std::atomic<bool> stop{false};
  std::thread drip([&] {
    TUdpSocket s;
    for (int64_t end = clock::Monotonic_Ms() + 40000; !stop && clock::Monotonic_Ms() < end; clock::Sleep_Ms(100))
      s.Send_To("127.0.0.1", ports.Local, {0x00});
  });
  TModuleConversation c;
  c.Search_Limit_Ms = 2000;
  TSearchOptions o;
  o.Adapters = {"127.0.0.1"};
  // Two pairs: the limit is the search's, not each pass's.
  o.Port_Pairs = {{ports.Local, uint16_t(ports.Local + 1)}, {ports.Local, uint16_t(ports.Local + 1)}};
  const int64_t start = clock::Monotonic_Ms();
  const TUdpStatus s = c.Search(o);
  const int64_t took = clock::Monotonic_Ms() - start;
  stop = true;
  drip.join();
  EXPECT_TRUE(s.Ok()) << s.Text();
  EXPECT_TRUE(c.Search_Cut());
  EXPECT_LT(took, 20000);
  EXPECT_EQ(c.Devices().Count(), 0);
  // A quiet search within its limit is not cut.
  c.Search_Limit_Ms = 10000;
  const TUdpStatus quiet = c.Search(o);
  EXPECT_TRUE(quiet.Ok()) << quiet.Text();
  EXPECT_FALSE(c.Search_Cut());
}

// Windows lets a socket with address reuse (as the tool's) share a port that another
// socket holds without it, so no port can be made unbindable there.
#ifndef _WIN32
TEST(ModuleSearch, PortThatCannotBeBoundIsReportedWithItsReason) {
  // Held without address reuse, so nobody else may bind the port.
  const int blocker = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in sa = net::Make_Address(0x7F000001, 0);
  ASSERT_EQ(::bind(blocker, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  const uint16_t port = net::Local_Port(blocker);

  TModuleConversation c;
  const TUdpStatus s = c.Search_Pass("", "127.0.0.1", {port, uint16_t(port + 1)}, false);
  ::close(blocker);
  EXPECT_EQ(s.Code, TUdpResult::urSocket);
  EXPECT_EQ(s.Socket.Kind, TUdpFailure::ufBind);
  EXPECT_EQ(s.Socket.Port, port);
  EXPECT_NE(s.Text().find(std::to_string(port)), std::string::npos) << s.Text();
  EXPECT_NE(s.Text().find("kullanılıyor"), std::string::npos) << s.Text();
}
#endif

TEST(ModuleSearch, AddressesThatCannotBeUsedSendNothing) {
  TFakeModule module("127.0.0.1", 0, [](const TBytes&) { return std::vector<TBytes>{}; });
  TModuleConversation c;
  const TPortPair ports{test::Free_Udp_Port(), module.Port()};
  // TEST-NET-1: no adapter of any machine holds it.
  TUdpStatus s = c.Search_Pass("192.0.2.77", "127.0.0.1", ports, false);
  EXPECT_EQ(s.Socket.Kind, TUdpFailure::ufBadAdapter);
  EXPECT_NE(s.Text().find("192.0.2.77"), std::string::npos);
  s = c.Send_Datagram("", " 127.0.0.300 ", ports.Local, ports.Remote, Search_Message());
  EXPECT_EQ(s.Socket.Kind, TUdpFailure::ufBadTarget);
  EXPECT_EQ(s.Socket.Address, "127.0.0.300");
  EXPECT_TRUE(module.Requests().empty());
}

TEST(UdpSocket, TellsTheAdapterADatagramArrivedOn) {
  TUdpSocket receiver, sender;
  ASSERT_TRUE(receiver.Bind("", 0));
  ASSERT_TRUE(sender.Bind("", 0));
  const int lo = TUdpSocket::Interface_Index("127.0.0.1");
  ASSERT_GT(lo, 0);
  ASSERT_TRUE(sender.Send_Via("127.0.0.1", "127.0.0.1", receiver.Local_Port(), {1, 2, 3})) << sender.Last_Error();
  ASSERT_TRUE(receiver.Wait_Readable(5000));
  TBytes data;
  TUdpArrival arrival;
  ASSERT_TRUE(receiver.Receive(data, arrival));
  EXPECT_EQ(data, (TBytes{1, 2, 3}));
  EXPECT_EQ(arrival.Interface_Index, lo);
  EXPECT_EQ(arrival.Local_IP, "127.0.0.1");
  EXPECT_EQ(arrival.Destination_IP, "127.0.0.1");
  EXPECT_EQ(arrival.From_Port, sender.Local_Port());
  EXPECT_EQ(TUdpSocket::Interface_Index("192.0.2.77"), 0);
  EXPECT_FALSE(sender.Send_Via("192.0.2.77", "127.0.0.1", receiver.Local_Port(), {1}));
  EXPECT_TRUE(receiver.Set_Receive_Buffer(1 << 20));
}

}  // namespace
}  // namespace belora::netconfig
