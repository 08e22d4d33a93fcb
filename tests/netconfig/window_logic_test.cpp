// What the module window decides without widgets: its three searches and the service code.
#include <gtest/gtest.h>

#include "netconfig/conversation.h"
#include "netconfig/service_code.h"

namespace belora::netconfig {
namespace {

TEST(SearchCommands, EachSearchAsksWhereItShould) {
  struct Case {
    const char* name;
    TSearchCommand command;
    std::string adapter;
    std::vector<std::string> adapters;
    std::vector<TPortPair> pairs;
    std::string ip;
    bool add, new_list;
  };
  const TPortPair in_force = kPorts5000;
  const std::vector<TPortPair> both = {kPorts67, kPorts5000};
  const Case cases[] = {
      {"Ara over every adapter", TSearchCommand::scNew, "", {}, both, "", false, true},
      {"Ara over the chosen adapter", TSearchCommand::scNew, "10.0.0.2", {"10.0.0.2"}, both, "", false, true},
      {"Ekle adds", TSearchCommand::scAdd, "10.0.0.2", {"10.0.0.2"}, both, "", true, false},
      {"by address: routing's adapter, the pair in force", TSearchCommand::scByAddress, "10.0.0.2", {""}, {in_force},
       "192.168.1.7", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TSearchOptions o = Search_Options(c.command, c.adapter, "192.168.1.7", in_force);
    EXPECT_EQ(o.Adapters, c.adapters);
    EXPECT_EQ(o.Port_Pairs, c.pairs);
    EXPECT_EQ(o.IP, c.ip);
    EXPECT_EQ(o.Add_Enabled, c.add);
    EXPECT_EQ(o.New_List, c.new_list);
  }
}

TEST(ServiceCode, TheTypedCodeSwitchesServiceModeOnForGood) {
  struct Case {
    const char32_t* typed;
    bool on;
  };
  const Case cases[] = {{U"7B4E", true}, {U"7b4e", false}, {U"X7B4E", false}, {U"7B4F", false},
                        // Not letters of the code: they pass on and do not spoil it.
                        {U"7-B ı4E", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.on);
    TServiceCode code;
    for (const char32_t* p = c.typed; *p; ++p) code.Type(*p);
    EXPECT_EQ(code.Enter(), c.on);
    EXPECT_EQ(code.On(), c.on);
  }
  TServiceCode code;
  for (char32_t c : std::u32string(U"7B4E")) EXPECT_TRUE(code.Type(c));
  EXPECT_FALSE(code.Type(U'İ'));
  ASSERT_TRUE(code.Enter());
  // Typing on never switches it off; Enter reports only the switch.
  code.Type(U'Z');
  EXPECT_FALSE(code.Enter());
  EXPECT_TRUE(code.On());
}

}  // namespace
}  // namespace belora::netconfig
