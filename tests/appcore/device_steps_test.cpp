// The controller dialog's address rules and the steps of both dialogs against the simulator.
#include <gtest/gtest.h>

#include <cmath>

#include "app/core/device_steps.h"
#include "devicelib/device_lib.h"
#include "support/izaman.h"
#include "tests/protocol/fake_peer.h"
#include "tests/test_util.h"
#include "tools/sim/sim_server.h"

namespace belora::app {
namespace {

TEST(IpText, SplitsAndJoinsAddressTexts) {
  const struct {
    const char* text;
    int a, b, c, d;
  } cases[] = {
      {"192.168.1.20", 192, 168, 1, 20}, {"192.168.1", 192, 168, 1, 0}, {"", 0, 0, 0, 0},
      {" 10 . 0.x.5", 10, 0, 0, 5},      {"1.2.3.4.5", 1, 2, 3, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int a = -1, b = -1, cc = -1, d = -1;
    // Parts start at -1 so that each case shows IP_Ver overwriting all four. Missing parts and
    // parts that are not numbers ("x") become 0, spaces around a number are ignored, and parts
    // after the fourth are dropped.
    IP_Ver(c.text, a, b, cc, d);
    EXPECT_EQ((std::array{a, b, cc, d}), (std::array{c.a, c.b, c.c, c.d}));
  }
  EXPECT_EQ(IP_Al(0, 0, 0, 0), "0.0.0.0");
  EXPECT_EQ(IP_Al(192, 168, 0, 7), "192.168.0.7");
}

// The simulator listens on loopback at a port the system picks (0), and the device library timeout
// is cut to 2000 for these tests and set back to 5000 afterwards.
class DeviceSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.Listen("127.0.0.1", 0));
    port = sim.Port();
    TADeviceLib::SetTimeOut(2000);
  }
  void TearDown() override { TADeviceLib::SetTimeOut(5000); }
  // Builds a midnight TDateTime for the given year, month and day.
  static TDateTime Date(int y, int m, int d) { return iZaman::EncodeDateTime({y, m, d, 0, 0, 0, 0}); }

  sim::TSimServer sim;
  uint16_t port = 0;
  TADeviceLib lib;
};

TEST_F(DeviceSteps, AnsweringControllerGetsItsNameAndThePcClock) {
  sim.Device().Set_Clock(Date(2001, 2, 3));
  EXPECT_EQ(Cihazi_Kontrol_Et(lib, "127.0.0.1", port, "Bahçe Zili"), ckTamam);
  EXPECT_EQ(sim.Device().Name(), "Bahçe Zili");
  // TDateTime counts days, so multiplying the difference by 86400 gives seconds; the controller
  // must now be within 120 s of the PC clock.
  EXPECT_LT(std::fabs(sim.Device().Clock() - iZaman::Now()) * 86400, 120);
}

TEST_F(DeviceSteps, SilentControllerIsNotFound) {
  // With the simulator stopped, nothing answers at the port.
  sim.Stop();
  EXPECT_EQ(Cihazi_Kontrol_Et(lib, "127.0.0.1", port, "x"), ckBulunamadi);
  EXPECT_STREQ(Mesaj(ckBulunamadi), "Cihaz bulunamadı!\rLütfen, bilgilerin doğru olduğundan emin olun.");
}

TEST_F(DeviceSteps, ACancelledCheckStopsAfterTheStepItInterrupted) {
  // Counts how often the check asks whether to cancel; ">= 1" cancels at the very first ask.
  int sorulan = 0;
  // Cancelled once the controller was found: nothing is written into it.
  EXPECT_EQ(Cihazi_Kontrol_Et(lib, "127.0.0.1", port, "Yeni Ad", [&] { return ++sorulan >= 1; }), ckIptal);
  EXPECT_NE(sim.Device().Name(), "Yeni Ad");
  EXPECT_STREQ(Mesaj(ckIptal), "");
  // Not cancelled: the same check goes to its end.
  EXPECT_EQ(Cihazi_Kontrol_Et(lib, "127.0.0.1", port, "Yeni Ad", [] { return false; }), ckTamam);
  EXPECT_EQ(sim.Device().Name(), "Yeni Ad");
}

TEST_F(DeviceSteps, TypedDateAndTimeReachTheControllerAndAreReadBack) {
  // 29 February 2024 is a leap day and must be accepted.
  ASSERT_EQ(Zamani_Cihaza_Yaz(lib, "127.0.0.1", port, Date(2024, 2, 29), "07:08:09"), czTamam);
  TCihazZamani z;
  ASSERT_EQ(Cihaz_Zamanini_Oku(lib, "127.0.0.1", port, z), czTamam);
  EXPECT_EQ(iZaman::Normal_Tarih_Kalibi(*z.Tarih), "29.02.2024");
  // The simulated clock runs on; a minute is plenty for the exchanges above.
  EXPECT_EQ(iZaman::Normal_Saat_Kalibi(*z.Saat, false).substr(0, 4), "07:0");
}

TEST_F(DeviceSteps, RefusedInputStopsAtTheRightStep) {
  sim.Device().Set_Clock(Date(2010, 5, 5));
  // Bytes_In counts what the simulator received; an unchanged count proves nothing reached it.
  const uint64_t before = sim.Bytes_In();
  // 31 December 1999 and a zero date are both refused as dates.
  EXPECT_EQ(Zamani_Cihaza_Yaz(lib, "127.0.0.1", port, Date(1999, 12, 31), "10:00:00"), czGecersizTarih);
  EXPECT_EQ(Zamani_Cihaza_Yaz(lib, "127.0.0.1", port, 0, "10:00:00"), czGecersizTarih);
  // Hour 24, minute 60 and second 60 are each out of range, not just the obviously wrong 99:99:99.
  for (const char* yok : {"25:61:00", "24:00:00", "12:60:00", "12:30:60", "99:99:99"}) {
    SCOPED_TRACE(yok);
    EXPECT_EQ(Zamani_Cihaza_Yaz(lib, "127.0.0.1", port, Date(2022, 6, 1), yok), czGecersizSaat);
  }
  EXPECT_EQ(sim.Bytes_In(), before);  // refused before anything was sent
  EXPECT_EQ(iZaman::Normal_Tarih_Kalibi(sim.Device().Clock()), "05.05.2010");

  // Midnight is a time, not a refusal.
  ASSERT_EQ(Zamani_Cihaza_Yaz(lib, "127.0.0.1", port, Date(2023, 3, 4), "00:00:00"), czTamam);
  TCihazZamani z;
  ASSERT_EQ(Cihaz_Zamanini_Oku(lib, "127.0.0.1", port, z), czTamam);
  EXPECT_EQ(iZaman::Normal_Saat_Kalibi(*z.Saat, false).substr(0, 4), "00:0");

  // The date is written before the time text is refused.
  EXPECT_EQ(Zamani_Cihaza_Yaz(lib, "127.0.0.1", port, Date(2022, 6, 1), "1:2"), czGecersizSaat);
  EXPECT_EQ(iZaman::Normal_Tarih_Kalibi(sim.Device().Clock()), "01.06.2022");
}

TEST_F(DeviceSteps, FailuresWithoutAControllerGiveTheirOwnMessages) {
  sim.Stop();
  TCihazZamani z;
  // Reading stops at the date step, so no date is returned either.
  EXPECT_EQ(Cihaz_Zamanini_Oku(lib, "127.0.0.1", port, z), czTarihOkunamadi);
  EXPECT_FALSE(z.Tarih.has_value());
  // With no controller, the write fails at its first step, writing the date, and the time text is
  // never reached.
  EXPECT_EQ(Zamani_Cihaza_Yaz(lib, "127.0.0.1", port, Date(2022, 6, 1), "10:00"), czTarihYazilamadi);
  EXPECT_EQ(PC_Zamanini_Cihaza_Yaz(lib, "127.0.0.1", port), czTarihYazilamadi);
}

TEST_F(DeviceSteps, AReplyThatIsNoDateOrTimeIsSaidSo) {
  using test::Hex;
  using test::Reply;
  using test::Reply_Frame;
  // Month 0, then a valid date followed by hour 24.
  test::FakePeer peer({test::Connection_Script{Reply(Reply_Frame(0, Hex("05 00 1A"))),
                                               Reply(Reply_Frame(0, Hex("1F 0C 19"))),
                                               Reply(Reply_Frame(0, Hex("18 00 00")))}});
  TCihazZamani z;
  // The first scripted reply carries month 0, so the read ends at the date.
  EXPECT_EQ(Cihaz_Zamanini_Oku(lib, "127.0.0.1", peer.Port(), z), czGecersizTarih);
  EXPECT_FALSE(z.Tarih.has_value());
  // The second read gets a valid date, then a time reply with hour 24; the date is kept and only
  // the time is missing.
  EXPECT_EQ(Cihaz_Zamanini_Oku(lib, "127.0.0.1", peer.Port(), z), czGecersizSaat);
  EXPECT_EQ(iZaman::Normal_Tarih_Kalibi(*z.Tarih), "31.12.2025") << "the date box still takes the date";
  EXPECT_FALSE(z.Saat.has_value());
  EXPECT_STREQ(Mesaj(czGecersizTarih), "Geçersiz tarih!");
}

}  // namespace
}  // namespace belora::app
