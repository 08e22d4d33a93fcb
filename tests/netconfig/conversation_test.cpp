// The UDP conversation over loopback, unicast only: the fake module answers the
// sender, and nothing is broadcast.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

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

TEST(ModuleMessages, FactoryAndResetReachTheModule) {
  TFakeModule module("127.0.0.1", 0, [](const TBytes&) { return std::vector<TBytes>{}; });
  TModuleConversation c;
  const TDeviceInfo d = Writable_Module();
  const TModuleAddress to{"", "127.0.0.1", {test::Free_Udp_Port(), module.Port()}};
  ASSERT_TRUE(c.Factory_Settings(d, to).Ok());
  ASSERT_TRUE(c.Reset_Module(d, to).Ok());
  EXPECT_EQ(module.Requests(3), (std::vector<TBytes>{Factory_Message(kMAC), Reset_Message(kMAC), Reset_Message(kMAC)}));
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
  EXPECT_EQ(s.Code, TUdpResult::urBindFailed);
  EXPECT_EQ(s.Port, port);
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
  EXPECT_EQ(s.Code, TUdpResult::urBadAdapter);
  EXPECT_NE(s.Text().find("192.0.2.77"), std::string::npos);
  s = c.Send_Datagram("", " 127.0.0.300 ", ports.Local, ports.Remote, Search_Message());
  EXPECT_EQ(s.Code, TUdpResult::urBadTarget);
  EXPECT_EQ(s.Address, "127.0.0.300");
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
