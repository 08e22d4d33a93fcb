/*
 * Tests the simulator's text description of modules. The format has [module] sections, key = value
 * lines and comment lines; Parse_Description reads it into TModule entries and Format_Description
 * writes it back. The tests cover the accepted value forms, factory.* keys that set factory
 * settings, and a lossless round trip. They also cover errors that name the failing line and the
 * comma-separated single-module form read by Parse_Module_Option.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/modsim/modsim_module.h"

namespace belora::modsim {
namespace {

// Lines starting with # or ; are comments. The values show the accepted forms: a quoted name keeps
// its spaces, yes means true, numbers may be written in hex, a MAC may use dashes, and a list is
// comma-separated.
const char kTwo[] = R"(# two modules
[module]
generation = 621
mac = 02-AA-BB-CC-DD-01
ip = 192.168.5.20
name = "  Bahçe  "
dhcp = yes
baud = 0x2580
ntp_offset = -12600
dst_begin_time = 03:30
factory.name = Fabrika

; the access device
[module]
generation = packed
password = gizli
pairs = 67, 5000
answer = broadcast
sensors = 0x8000000000000000
resets = 4
clock_offset = -3600
time_text = 2024.1.7.0-9:5:3
)";

TEST(ModsimDescription, ReadsModulesKeysAndFactorySettings) {
  std::vector<TModule> m;
  std::string why;
  ASSERT_TRUE(Parse_Description(kTwo, m, &why)) << why;
  ASSERT_EQ(m.size(), 2u);
  const TModConfig& a = m[0].Config;
  EXPECT_EQ(a.Generation, TGeneration::g621);
  EXPECT_EQ(Mac_Text(a.Mac), "02:AA:BB:CC:DD:01");
  EXPECT_EQ(Ip_Text(a.Ip), "192.168.5.20");
  EXPECT_EQ(a.Name, "  Bahçe  ");
  EXPECT_TRUE(a.Dhcp);
  // 0x2580 is 9600.
  EXPECT_EQ(a.Baud, 9600u);
  EXPECT_EQ(a.Ntp_Offset, -12600);
  // A time of day is stored in minutes: 03:30 becomes 3*60+30 = 210.
  EXPECT_EQ(a.Dst_Begin_Time.Value, 210);
  EXPECT_EQ(m[0].Factory.Name, "Fabrika");
  // Factory settings that no factory.* key sets take the module's own values, so the factory MAC
  // equals the configured one.
  EXPECT_EQ(m[0].Factory.Mac, a.Mac);
  const TModule& b = m[1];
  EXPECT_EQ(b.Config.Generation, TGeneration::gPacked);
  EXPECT_EQ(b.Config.Password, "gizli");
  EXPECT_EQ(b.Config.Pairs, (std::vector<uint16_t>{67, 5000}));
  EXPECT_TRUE(b.Config.Broadcast);
  EXPECT_EQ(b.Config.Sensors, 0x8000000000000000ull);
  EXPECT_EQ(b.Resets, 4u);
  EXPECT_EQ(b.Clock_Offset_S, -3600);
  EXPECT_EQ(b.Time_Text, "2024.1.7.0-9:5:3");
}

TEST(ModsimDescription, WrittenStateReadsBackTheSame) {
  std::vector<TModule> m;
  ASSERT_TRUE(Parse_Description(kTwo, m, nullptr));
  // These changes are made after parsing, so the round trip also carries values that never came
  // from the text.
  m[1].Config.Name = "Kapı";
  m[1].Config.Ip = {10, 0, 5, 0};
  m[1].Factory_Resets = 2;
  std::vector<TModule> again;
  std::string why;
  // Formatting and then parsing must give back every field, module by module.
  ASSERT_TRUE(Parse_Description(Format_Description(m), again, &why)) << why;
  ASSERT_EQ(again.size(), m.size());
  for (size_t i = 0; i < m.size(); ++i) {
    EXPECT_EQ(again[i].Config, m[i].Config) << i;
    EXPECT_EQ(again[i].Factory, m[i].Factory) << i;
    EXPECT_EQ(again[i].Resets, m[i].Resets);
    EXPECT_EQ(again[i].Factory_Resets, m[i].Factory_Resets);
    EXPECT_EQ(again[i].Clock_Offset_S, m[i].Clock_Offset_S);
    EXPECT_EQ(again[i].Time_Text, m[i].Time_Text);
  }
}

TEST(ModsimDescription, ErrorsNameTheLine) {
  const struct {
    const char* Text;
    const char* Error;
  } kCases[] = {
      {"[module]\ncolour = red\n", "line 2: unknown key colour"},
      {"[module]\n\nip = 10.0.0.300\n", "line 3: bad value for ip"},
      {"[module]\ndata_bits = 256\n", "line 2: bad value for data_bits"},
      {"[module]\ngeneration = 500\n", "line 2: bad value for generation"},
      {"[module]\ndst_end_time = 24:00\n", "line 2: bad value for dst_end_time"},
      {"name = x\n", "line 1: setting before the first [module]"},
      {"[modules]\n", "line 1: unknown section"},
      {"[module]\njust words\n", "line 2: expected key = value"},
      {"[module]\nfactory.mac = zz\n", "line 2: bad value for mac"},
  };
  for (const auto& k : kCases) {
    std::vector<TModule> m;
    std::string why;
    EXPECT_FALSE(Parse_Description(k.Text, m, &why)) << k.Text;
    EXPECT_EQ(why.substr(0, std::string(k.Error).size()), k.Error) << why;
  }
}

TEST(ModsimDescription, ModuleOptionTakesCommaSeparatedKeys) {
  TModule m;
  std::string why;
  // Keys are separated by commas, a space after a comma is allowed, and a MAC may be written
  // without separators.
  ASSERT_TRUE(Parse_Module_Option("generation=conf, mac=020000000099,ip=10.1.1.1,answer=broadcast", m, &why)) << why;
  EXPECT_EQ(m.Config.Generation, TGeneration::gConf);
  EXPECT_EQ(Mac_Text(m.Config.Mac), "02:00:00:00:00:99");
  EXPECT_TRUE(m.Config.Broadcast);
  // With no factory keys, the factory settings are a copy of the configuration.
  EXPECT_EQ(m.Factory, m.Config);
  // A key with no value and a MAC that is too short are both refused.
  EXPECT_FALSE(Parse_Module_Option("generation", m, &why));
  EXPECT_FALSE(Parse_Module_Option("mac=02:00", m, &why));
}

}  // namespace
}  // namespace belora::modsim
