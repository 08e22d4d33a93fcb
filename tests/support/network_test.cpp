/*
 * Tests the network-adaptor listing, the memory grid it can fill, and the ICMP ping client.
 * Address arithmetic is checked against fixed tables. The listing tests run against whatever
 * interfaces the machine has and compare each entry with the host name and with Net_Addresses, so
 * they need only a loopback. Ping tests use the loopback and skip when the system allows no ICMP
 * socket, while the address checks need no network at all.
 */
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <climits>
#include <string>

#include "support/grid.h"
#include "support/icmp_client.h"
#include "support/network_adaptors.h"

namespace belora {
namespace {

using TAdaptors = TUlbNetworkAdaptors;

TEST(NetworkAdaptors, ComputesNetworkAndDirectedBroadcast) {
  struct Case {
    const char *ip, *mask, *net, *bcast;
  };
  const Case cases[] = {
      {"192.168.1.20", "255.255.255.0", "192.168.1.0", "192.168.1.255"},
      {"10.1.2.3", "255.0.0.0", "10.0.0.0", "10.255.255.255"},
      {"172.16.21.4", "255.255.240.0", "172.16.16.0", "172.16.31.255"},
      {"192.168.1.77", "255.255.255.252", "192.168.1.76", "192.168.1.79"},
      {"192.168.1.20", "255.255.255.255", "192.168.1.20", "192.168.1.20"},
      {"10.0.0.1", "0.0.0.0", "0.0.0.0", "255.255.255.255"},
      {"127.000.000.001", "255.0.0.0", "127.0.0.0", "127.255.255.255"},
  };
  for (const auto& c : cases) {
    std::string net, bcast;
    ASSERT_TRUE(TAdaptors::Net_Addresses(c.ip, c.mask, net, bcast)) << c.ip;
    EXPECT_EQ(net, c.net) << c.ip << "/" << c.mask;
    EXPECT_EQ(bcast, c.bcast) << c.ip << "/" << c.mask;
  }
  std::string net = "x", bcast = "y";
  // Only dotted numbers are accepted: a host name or an empty mask makes the call fail.
  EXPECT_FALSE(TAdaptors::Net_Addresses("pc.local", "255.0.0.0", net, bcast));
  EXPECT_FALSE(TAdaptors::Net_Addresses("10.0.0.1", "", net, bcast));
}

TEST(NetworkAdaptors, LocalNetworkIsFirstPart127) {
  struct Case {
    const char* ip;
    bool local;
  };
  // The first dotted part must be the number 127: a leading zero still counts, while 1127, 12.7 or
  // 127 in a later part do not, and empty or non-numeric text is not local.
  const Case cases[] = {{"127.0.0.1", true}, {"127.255.10.1", true}, {"0127.0.0.1", true},  {"128.0.0.1", false},
                        {"12.7.0.1", false}, {"1127.0.0.1", false},  {"10.127.0.1", false}, {"", false},
                        {"abc", false}};
  for (const auto& c : cases) EXPECT_EQ(TAdaptors::IsLocalNetwork(c.ip), c.local) << c.ip;
}

// Works on any machine: checks the rules against whatever interfaces it has.
TEST(NetworkAdaptors, LocalNetworksAreListedOnlyWhenAskedFor) {
  TAdaptors all, outside;
  // true lists every interface, and false leaves out the 127 networks.
  all.LoadAdaptors(true);
  outside.LoadAdaptors(false);

#ifdef _WIN32
  char host[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof host;
  ASSERT_TRUE(GetComputerNameA(host, &size));
#else
  char host[HOST_NAME_MAX + 1] = {};
  // One byte is held back and the buffer starts zeroed, so the name ends in a zero even when
  // gethostname cuts it.
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
#endif
  const TAdaptors::TNetworkInterface* loopback = nullptr;
  std::vector<std::string> expected_outside;
  for (const auto& n : all.Network_List()) {
    // Every entry carries this machine's name, plus the network and broadcast that Net_Addresses
    // computes from its own address and mask.
    EXPECT_EQ(n->ComputerName, host);
    std::string net, bcast;
    ASSERT_TRUE(TAdaptors::Net_Addresses(n->AddrIP, n->SubnetMask, net, bcast)) << n->AddrIP;
    EXPECT_EQ(n->AddrNet, net);
    EXPECT_EQ(n->AddrDirectedBroadcast, bcast);
    if (n->AddrIP == "127.0.0.1") loopback = n.get();
    if (!TAdaptors::IsLocalNetwork(n->AddrIP)) expected_outside.push_back(n->AddrIP);
  }
  ASSERT_NE(loopback, nullptr);
  EXPECT_TRUE(loopback->IsLoopback);
  EXPECT_TRUE(loopback->IsInterfaceUp);
  EXPECT_FALSE(loopback->BroadcastSupport);
  EXPECT_EQ(loopback->SubnetMask, "255.0.0.0");
  EXPECT_EQ(loopback->AddrNet, "127.0.0.0");
  EXPECT_EQ(loopback->AddrDirectedBroadcast, "127.255.255.255");

  std::vector<std::string> listed;
  for (const auto& n : outside.Network_List()) listed.push_back(n->AddrIP);
  // The filtered list equals the full list without its local entries, in the same order.
  EXPECT_EQ(listed, expected_outside);
}

TEST(NetworkAdaptors, ReloadReplacesTheList) {
  TAdaptors a;
  a.LoadAdaptors(true);
  const size_t count = a.Network_List().size();
  a.LoadAdaptors(true);
  // Loading again replaces the list instead of appending to it.
  EXPECT_EQ(a.Network_List().size(), count);
}

TEST(NetworkAdaptors, StringListStartsWithTheDefaultItem) {
  TAdaptors empty;
  // The stale item shows that ToList clears the list first; the default item comes first with no
  // interface attached.
  TAdaptors::TStringList list = {{"stale", nullptr}};
  empty.ToList(list, "Tüm Ağlar");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].first, "Tüm Ağlar");
  EXPECT_EQ(list[0].second, nullptr);

  TAdaptors loaded;
  loaded.LoadAdaptors(true);
  loaded.ToList(list, "Varsayılan");
  ASSERT_EQ(list.size(), loaded.Network_List().size() + 1);
  EXPECT_EQ(list[0].first, "Varsayılan");
  for (size_t i = 0; i < loaded.Network_List().size(); ++i) {
    // Each later item pairs an interface's address with a pointer to the entry held in the
    // adaptor's own list.
    EXPECT_EQ(list[i + 1].second, loaded.Network_List()[i].get());
    EXPECT_EQ(list[i + 1].first, loaded.Network_List()[i]->AddrIP);
  }
}

TEST(NetworkAdaptors, GridHasHeaderAndOneRowPerInterface) {
  TAdaptors loaded;
  loaded.LoadAdaptors(true);
  TMemoryGrid grid;
  grid.SetColCount(2);
  grid.SetRowCount(50);
  // ToList sets the grid's size itself, whatever it held before: 13 columns, and a header row plus
  // one row per interface, with data from column 1.
  loaded.ToList(grid);
  const auto& list = loaded.Network_List();
  ASSERT_EQ(grid.ColCount(), 13);
  ASSERT_EQ(grid.RowCount(), static_cast<int>(list.size()) + 1);
  EXPECT_EQ(grid.Cell(1, 0), "Index");
  EXPECT_EQ(grid.Cell(3, 0), "IP Address");
  EXPECT_EQ(grid.Cell(12, 0), "IsMulticast");
  for (size_t i = 0; i < list.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    // The Index column counts from 0, while rows count from 1 under the header.
    EXPECT_EQ(grid.Cell(1, row), std::to_string(i));
    EXPECT_EQ(grid.Cell(3, row), list[i]->AddrIP);
    EXPECT_EQ(grid.Cell(7, row), list[i]->AddrDirectedBroadcast);
    // Flags are written as the words true and false.
    EXPECT_EQ(grid.Cell(10, row), list[i]->IsLoopback ? "true" : "false");
  }
}

TEST(MemoryGrid, KeepsCellsAcrossResizeAndIgnoresOutsideCells) {
  TMemoryGrid g;
  g.SetColCount(2);
  g.SetRowCount(2);
  g.SetCell(1, 1, "a");
  // Writes outside the current size, column 2 of a 2-column grid or a negative column, are
  // dropped, not kept for a later resize.
  g.SetCell(2, 0, "outside");
  g.SetCell(-1, 0, "outside");
  g.SetColCount(3);
  g.SetRowCount(4);
  EXPECT_EQ(g.Cell(1, 1), "a");
  EXPECT_EQ(g.Cell(2, 0), "");
  EXPECT_EQ(g.Cell(2, 3), "");
  EXPECT_EQ(g.Cell(5, 5), "");
  // Shrinking discards the rows that fall off; growing again brings them back empty.
  g.SetRowCount(1);
  g.SetRowCount(2);
  EXPECT_EQ(g.Cell(1, 1), "");
}

TEST(Icmp, PingClientDefaults) {
  TOrvICMPClient c;
  // A new client sends 32-byte packets with protocol 1, the ICMP protocol number, and has a
  // receive time-out of 5000.
  EXPECT_EQ(c.PacketSize, 32u);
  EXPECT_EQ(c.Port, 0);
  EXPECT_EQ(c.Protocol, 1);
  EXPECT_EQ(c.ReceiveTimeout, 5000);
  EXPECT_EQ(c.Host, "");
}

TEST(Icmp, PingsLoopbackAndKeepsTheReply) {
  struct Case {
    std::string msg;
    uint32_t packet_size;
    uint16_t bytes;  // message plus zero padding up to packet size - 40
    std::string text;
  };
  // A message longer than the padded space is sent whole, 32 bytes in a 32-byte packet; "Çağrı"
  // counts 5, one per letter, though it takes 8 bytes in UTF-8; a shorter message is padded to 100
  // - 40 = 60 or 50 - 40 = 10 bytes.
  const Case cases[] = {
      {"", 32, 0, ""},           {"abcdefghijklmnopqrstuvwxyzABCDEF", 32, 32, "abcdefghijklmnopqrstuvwxyzABCDEF"},
      {"Çağrı", 32, 5, "Çağrı"}, {"", 100, 60, ""},
      {"ab", 50, 10, "ab"},
  };
  for (const auto& c : cases) {
    TOrvICMPClient ping;
    ping.Host = "127.0.0.1";
    ping.PacketSize = c.packet_size;
    const bool ok = ping.Ping(c.msg);
    // A system that refuses the socket skips the test instead of failing it.
    if (ping.Last_Result() == icmpCannotPing) GTEST_SKIP() << "no ICMP socket allowed here";
    ASSERT_TRUE(ok) << c.msg;
    EXPECT_EQ(ping.Last_Result(), icmpOk);
    EXPECT_EQ(ping.ICMPReply.Status, 0u);
    EXPECT_EQ(ping.ICMPReply.ToIpAddress, "127.0.0.1");
    EXPECT_EQ(ping.ICMPReply.FromIpAddress, "127.0.0.1");
    EXPECT_EQ(ping.ICMPReply.BytesReceived, c.bytes) << c.msg;
    EXPECT_EQ(ping.ICMPReply.Msg, c.text);
  }
}

TEST(Icmp, NameOrBrokenAddressFailsWithoutSending) {
  TOrvICMPClient ping;
  ping.ICMPReply.FromIpAddress = "kept";
  ping.ICMPReply.RoundTripTime = 77;
  // Only a plain dotted quad is accepted: a name, an empty host, three parts, an octet over 255 or
  // a leading blank all fail with icmpBadAddress.
  for (const char* host : {"localhost", "", "127.0.0", "127.0.0.256", " 127.0.0.1"}) {
    ping.Host = host;
    EXPECT_FALSE(ping.Ping("x")) << host;
    EXPECT_EQ(ping.Last_Result(), icmpBadAddress) << host;
  }
  // Fields set before the pings are untouched, so a rejected address does not clear the last
  // reply.
  EXPECT_EQ(ping.ICMPReply.FromIpAddress, "kept");
  EXPECT_EQ(ping.ICMPReply.RoundTripTime, 77u);
}

TEST(Icmp, FailedPingKeepsThePreviousReply) {
  TOrvICMPClient ping;
  ping.Host = "127.0.0.1";
  if (!ping.Ping("first")) {
    if (ping.Last_Result() == icmpCannotPing) GTEST_SKIP() << "no ICMP socket allowed here";
    FAIL() << "loopback did not answer";
  }
  // A host name fails before anything is sent, and the reply from the first ping must survive it.
  ping.Host = "router";
  EXPECT_FALSE(ping.Ping("second"));
  EXPECT_EQ(ping.ICMPReply.Msg, "first");
  EXPECT_EQ(ping.ICMPReply.ToIpAddress, "127.0.0.1");
}

}  // namespace
}  // namespace belora
