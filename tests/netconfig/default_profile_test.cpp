// "Cihazı Yapılandır": what depends on the model, and what a configured module keeps.
#include <gtest/gtest.h>

#include "netconfig/default_profile.h"

namespace belora::netconfig {
namespace {

TEST(DefaultProfile, BaudAndNTPServerFollowTheModel) {
  const struct {
    TDeviceModel Model;
    int32_t Baud;
    std::string Server;
    TBytes Server_IP;
  } cases[] = {
      {dmBellController, 230400, kDefaultNTPServer, {216, 239, 35, 0}},
      {dmPanel, 9600, kDefaultNTPServer, {216, 239, 35, 0}},
      {dmEnergyMeter, 230400, "", {0, 0, 0, 0}},                    // Ethernet converter: no clock
      {dmRelayCard, 230400, kDefaultNTPServer, {216, 239, 35, 0}},  // Ethernet, but a relay card
  };
  for (const auto& c : cases) {
    TDeviceInfo d;
    d.Device_Model = c.Model;
    d.NTP.Server_Name = "old";
    Apply_Default_Profile(d, "Okul");
    EXPECT_EQ(d.UART.Baudrate, c.Baud) << int(c.Model);
    EXPECT_EQ(d.NTP.Server_Name, c.Server) << int(c.Model);
    EXPECT_EQ(d.NTP.Server_IP, c.Server_IP) << int(c.Model);
  }
}

TEST(DefaultProfile, KeepsIdentityAndSetsTheDocumentedAddressAndClock) {
  TDeviceInfo d;
  d.Device_Model = dmBellController;
  d.Protocol_Type = cptDevice801;
  d.Device_MAC = {0x02, 0x4C, 0x56, 0, 0, 7};
  d.Device_Id = 99;
  d.DHCP_Enable = true;
  d.Host_Name = "x";
  Apply_Default_Profile(d, "Okul");
  EXPECT_EQ(d.Device_MAC, (TBytes{0x02, 0x4C, 0x56, 0, 0, 7}));
  EXPECT_EQ(d.Device_Id, 99u);
  EXPECT_EQ(d.Protocol_Type, cptDevice801);
  EXPECT_EQ(IP_Text(d.Device_IP) + " " + IP_Text(d.Subnet_Mask) + " " + IP_Text(d.Gateway_IP) + " " +
                IP_Text(d.DNS_IP[0]) + " " + IP_Text(d.DNS_IP[1]),
            "192.168.1.14 255.255.255.0 192.168.1.1 192.168.1.1 0.0.0.0");
  EXPECT_FALSE(d.DHCP_Enable);
  EXPECT_TRUE(d.Host_Name.empty());
  EXPECT_EQ(d.Cihaz_Adi, "Okul");
  EXPECT_EQ(d.Flow_Control.RTS_Control, rcRTSEnable);
  EXPECT_TRUE(d.Kapanma_Durumu.Her_Baglanti_Istegine_Olumlu_Yanit_Ver);
  EXPECT_EQ(d.Method, mPost);
  EXPECT_EQ(d.NTP.Regional_Time_Difference, 10800);
  EXPECT_FALSE(d.NTP.Daylight_Saving_Time.Enabled);
  // Last Sunday of March at 03:00, last Sunday of October at 04:00.
  EXPECT_EQ(d.NTP.Daylight_Saving_Time.Begin_Time.MonthOfYear, 3);
  EXPECT_EQ(d.NTP.Daylight_Saving_Time.Begin_Time.DayOfTheMonth, 4);
  EXPECT_DOUBLE_EQ(d.NTP.Daylight_Saving_Time.Begin_Time.Time * 24, 3.0);
  EXPECT_EQ(d.NTP.Daylight_Saving_Time.End_Time.MonthOfYear, 10);
  EXPECT_DOUBLE_EQ(d.NTP.Daylight_Saving_Time.End_Time.Time * 24, 4.0);
}

}  // namespace
}  // namespace belora::netconfig
