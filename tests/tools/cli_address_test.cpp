// Addresses as the command line takes them; the same table on Linux and Windows, where
// no inet_aton decides which host names are numbers.
#include <gtest/gtest.h>

#include <string>

#include "tools/cli/cli.h"

namespace belora {
namespace {

TEST(CliAddress, HostPortAndSerialForms) {
  struct Case { const char* text; bool ok; const char* source; int port; } cases[] = {
      {"10.0.0.5", true, "10.0.0.5", 5000},      {"10.0.0.5:6000", true, "10.0.0.5", 6000},
      {"zil.okul.local:5001", true, "zil.okul.local", 5001},
      {"COM3@9600", true, "COM3", 9600},         {"/dev/ttyUSB0@115200", true, "/dev/ttyUSB0", 115200},
      {"COM3", false, "", 0},                    {"10.0.0.5:0", false, "", 0},
      {"ttyUSB0@9600", false, "", 0},            {"@9600", false, "", 0},
      {"", false, "", 0},                        {"a b", false, "", 0},
      {"compaq", true, "compaq", 5000},          {"telecom-zil:5001", true, "telecom-zil", 5001},
      {R"(\\.\COM12@256000)", true, R"(\\.\COM12)", 256000},
      {"COM3@115201", false, "", 0},             {"COM3@14400", true, "COM3", 14400},
      {"COM3@99999999999", false, "", 0},
      // A host the resolver would take as a number is a plain dotted quad or nothing.
      {"127.0.0.1", true, "127.0.0.1", 5000},    {"255.255.255.255:1", true, "255.255.255.255", 1},
      {"0.0.0.0", true, "0.0.0.0", 5000},
      {"300.1.1.1", false, "", 0},               {"999.1.1.1:5000", false, "", 0},
      {"10.0.0.256", false, "", 0},              {"10.1", false, "", 0},
      {"1.2.3.4.5", false, "", 0},               {"010.0.0.1", false, "", 0},
      {"0x7f.1", false, "", 0},                  {"2130706433", false, "", 0},
      {"10..0.1", false, "", 0},                 {"zil..okul", false, "", 0},
      {"1zil.okul", true, "1zil.okul", 5000},
  };
  for (const auto& c : cases) {
    cli::TAdres a;
    std::string error;
    EXPECT_EQ(cli::Adres_Coz(c.text, a, error), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(a.Source, c.source);
    EXPECT_EQ(a.Port, c.port);
  }
  EXPECT_NE(cli::Sonuc_Aciklamasi(3).find("zaman aşımı"), std::string::npos);
  EXPECT_NE(cli::Sonuc_Aciklamasi(2).find("2 koduyla reddetti"), std::string::npos);
}

}  // namespace
}  // namespace belora
