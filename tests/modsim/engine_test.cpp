/*
 * Tests TModSim, which takes a datagram through Handle and returns a TOutcome of answers,
 * warnings, events and a Changed flag. It checks search replies in each generation's form, and
 * which modules hear a datagram depending on pair port, destination address and broadcast
 * settings. It also covers plain and scrambled settings writes, acknowledgement faults, refused
 * packets, factory and plain resets, address changes and clock setting. The last tests cover
 * helpers that add twin or counted-up modules. Each test module starts with Factory equal to
 * Config, so a test can spot an untouched module by comparing the two.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/test_util.h"
#include "tools/modsim/modsim_codec.h"
#include "tools/modsim/modsim_engine.h"
#include "tools/modsim/modsim_scramble.h"

namespace belora::modsim {
namespace {

using test::Hex;

TBytes Bytes(const std::string& s) { return TBytes(s.begin(), s.end()); }
TBytes Cat(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const TBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Factory is set equal to Config so that Config == Factory later shows the module was left alone.
TModule Module(TGeneration g, TMac mac, TIp ip, std::string password = "") {
  TModule m;
  m.Config.Generation = g;
  m.Config.Mac = mac;
  m.Config.Ip = ip;
  m.Config.Password = std::move(password);
  m.Factory = m.Config;
  return m;
}

const TMac kMacA{0x02, 0, 0, 0, 0, 0x0A}, kMacB{0x02, 0, 0, 0, 0, 0x0B}, kMacC{0x02, 0, 0, 0, 0, 0x0C};
const TMac kNewMac{0x02, 0x11, 0x22, 0x33, 0x44, 0x55};

// One module from each of three generations. Only the packed one has a password, which scrambles
// its traffic.
std::vector<TModule> Three() {
  return {Module(TGeneration::g901, kMacA, {10, 0, 0, 10}), Module(TGeneration::gConf, kMacB, {10, 0, 0, 11}),
          Module(TGeneration::gPacked, kMacC, {10, 0, 0, 12}, "pw")};
}

TOutcome Send(TModSim& sim, const TBytes& data, uint32_t to_ip = 0, uint16_t pair = 5000) {
  TRequest r;
  r.Data = data;
  r.From_Ip = 0x7F000001;
  r.From_Port = pair;
  r.To_Ip = to_ip;
  r.Pair_Local = pair;
  return sim.Handle(r);
}

const TBytes kSearch = Bytes("<GetConf></GetConf>");

// The first 9 bytes of an answer, which is the length of tags such as "<GetC901>".
std::string Tag(const TBytes& answer) { return std::string(answer.begin(), answer.begin() + 9); }

TEST(ModsimEngine, SearchIsAnsweredByEveryModuleInItsForm) {
  TModSim sim(Three());
  const TOutcome out = Send(sim, kSearch);
  ASSERT_EQ(out.Answers.size(), 3u);
  EXPECT_EQ(Tag(out.Answers[0].Data), "<GetC901>");
  EXPECT_EQ(Tag(out.Answers[1].Data), "<GetConf>");
  // The packed module's answer is scrambled with a key made from its password, so it is
  // unscrambled before its tag is checked.
  const TBytes env = Module_Unscramble(Password_Key("pw"), out.Answers[2].Data);
  EXPECT_EQ(std::string(env.begin(), env.begin() + 6), "<iACP>");
  for (const TAnswer& a : out.Answers) EXPECT_FALSE(a.Broadcast);
  EXPECT_FALSE(out.Changed);
}

TEST(ModsimEngine, WhoAnswersDependsOnPairAddressAndBroadcastSetting) {
  std::vector<TModule> modules = Three();
  modules[0].Config.Pairs = {67};
  modules[1].Config.Broadcast = true;
  TModSim sim(modules);
  // Module 0 listens only on pair 67, so on pair 5000 just two modules answer; on 67 all three do.
  EXPECT_EQ(Send(sim, kSearch, 0, 5000).Answers.size(), 2u);
  EXPECT_EQ(Send(sim, kSearch, 0, 67).Answers.size(), 3u);
  // Sent to one module's own address: only that one hears it.
  const TOutcome own = Send(sim, kSearch, 0x0A00000B, 67);
  ASSERT_EQ(own.Answers.size(), 1u);
  EXPECT_EQ(Tag(own.Answers[0].Data), "<GetConf>");
  EXPECT_TRUE(own.Answers[0].Broadcast);
  // Sent to an address no module has (the simulator's own): all hear it.
  EXPECT_EQ(Send(sim, kSearch, 0x7F000001, 67).Answers.size(), 3u);
  // The third constructor argument makes every answer broadcast, whatever each module's own
  // setting.
  TModSim all(Three(), {}, true);
  for (const TAnswer& a : Send(all, kSearch).Answers) EXPECT_TRUE(a.Broadcast);
}

// A 472-byte packet for a non-panel module of the 900 generation: MAC to address, new MAC,
// new address, and a new name at its place.
TBytes Settings_For(const TMac& target, const std::string& name) {
  TBytes p(472, 0);
  std::copy(target.begin(), target.end(), p.begin());
  std::copy(kNewMac.begin(), kNewMac.end(), p.begin() + 6);
  // These address bytes read back later as 10.0.0.99.
  const TBytes ip = Hex("0A000063 FFFFFF00");
  std::copy(ip.begin(), ip.end(), p.begin() + 12);
  p[37] = 8;  // data bits
  std::copy(name.begin(), name.end(), p.begin() + 397);
  return Cat({Bytes("<SetConf>"), p, Bytes("</SetConf>")});
}

TEST(ModsimEngine, SettingsWriteIsAcknowledgedThenAnsweredWithTheNewRecord) {
  TModSim sim(Three());
  const TOutcome out = Send(sim, Settings_For(kMacA, "Yeni"));
  ASSERT_EQ(out.Answers.size(), 2u) << (out.Warnings.empty() ? "" : out.Warnings[0]);
  // The acknowledgement is "<Tamam>", the new MAC and "OK"; the second answer is the full record
  // in tagged form.
  EXPECT_EQ(out.Answers[0].Data, Cat({Bytes("<Tamam>"), Hex("021122334455"), Bytes("OK")}));
  EXPECT_FALSE(out.Answers[0].Record);
  const TModConfig& now = sim.Modules()[0].Config;
  EXPECT_EQ(now.Mac, kNewMac);
  EXPECT_EQ(Ip_Text(now.Ip), "10.0.0.99");
  EXPECT_EQ(now.Name, "Yeni");
  EXPECT_EQ(out.Answers[1].Data, Encode_Tagged(now));
  EXPECT_TRUE(out.Changed);
  // A write records exactly one event.
  EXPECT_EQ(out.Events.size(), 1u);
  // The others are untouched, and a later search shows the new settings.
  EXPECT_EQ(sim.Modules()[1].Config, sim.Modules()[1].Factory);
  // A later search answers with the new record, so the change persists in the simulator.
  EXPECT_EQ(Send(sim, kSearch).Answers[0].Data, Encode_Tagged(now));
}

TEST(ModsimEngine, AcknowledgementFaults) {
  TFaults never;
  never.Never_Ack = true;
  // Never_Ack drops every answer, yet the settings are still applied.
  TModSim silent(Three(), never);
  const TOutcome quiet = Send(silent, Settings_For(kMacA, "Yeni"));
  EXPECT_TRUE(quiet.Answers.empty());
  EXPECT_EQ(silent.Modules()[0].Config.Name, "Yeni");

  TFaults other;
  other.Ack_Other_Mac = true;
  TModSim liar(Three(), other);
  const TOutcome out = Send(liar, Settings_For(kMacA, "Yeni"));
  ASSERT_EQ(out.Answers.size(), 2u);
  const TBytes& ack = out.Answers[0].Data;
  // 15 bytes is 7 for "<Tamam>", 6 for a MAC and 2 for "OK". With Ack_Other_Mac, the MAC part is
  // not the new MAC.
  ASSERT_EQ(ack.size(), 15u);
  EXPECT_EQ(TBytes(ack.begin(), ack.begin() + 7), Bytes("<Tamam>"));
  EXPECT_NE(TBytes(ack.begin() + 7, ack.begin() + 13), Hex("021122334455"));
}

TEST(ModsimEngine, SettingsThatFitNoModuleAreRefused) {
  TModSim sim(Three());
  const std::vector<TModule> before = sim.Modules();
  // Six MAC bytes plus 405 zeros make 411 bytes, not the 472 this generation needs.
  const TBytes wrong_length =
      Cat({Bytes("<SetConf>"), TBytes(kMacA.begin(), kMacA.end()), TBytes(405, 0), Bytes("</SetConf>")});
  const struct {
    const char* What;
    TBytes Data;
  } kCases[] = {
      {"unknown MAC", Settings_For({9, 9, 9, 9, 9, 9}, "x")},
      {"wrong length for the generation", wrong_length},
      {"plain packet for the packed module", Settings_For(kMacC, "x")},
      {"no closing tag", Cat({Bytes("<SetConf>"), TBytes(kMacA.begin(), kMacA.end())})},
  };
  for (const auto& k : kCases) {
    const TOutcome out = Send(sim, k.Data);
    EXPECT_TRUE(out.Answers.empty()) << k.What;
    EXPECT_FALSE(out.Changed) << k.What;
    // Each refusal gives no answer, no change and at least one warning, and the loop below
    // confirms no module was touched.
    EXPECT_FALSE(out.Warnings.empty()) << k.What;
  }
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(sim.Modules()[i].Config, before[i].Config);
}

// The access-device packet, element by element.
TBytes Access_Packet(const TMac& target) {
  // Each element is written as a two-byte length, high byte first, followed by its bytes; an empty
  // element is just two zero bytes.
  TBytes p(target.begin(), target.end());
  const auto e = [&](const TBytes& b) {
    p.push_back(uint8_t(b.size() >> 8));
    p.push_back(uint8_t(b.size()));
    p.insert(p.end(), b.begin(), b.end());
  };
  e(Hex("000003E8"));
  e(Hex("021122334455"));
  e(Hex("00000001"));
  e(Bytes("Kapi"));
  for (const char* ip : {"0A000063", "FFFFFF00", "0A000001", "00000000", "00000000", "00000000"}) e(Hex(ip));
  for (const char* x : {"0000", "1388", "00"}) e(Hex(x));
  e({});
  e({});
  for (const char* x : {"00", "00",   "00000000", "00000000", "00",       "01",   "0000",     "00000000", "00", "00",
                        "00", "0000", "0000",     "00",       "0001C200", "00",   "00",       "00",       "00", "00",
                        "00", "00",   "00",       "00",       "00000000", "007B", "00000000", "00000000"})
    e(Hex(x));
  e({});
  e(Hex("00"));
  e(Hex("00"));
  return p;
}

TBytes Scrambled(const std::string& password, const TBytes& packet) {
  // The scrambled packet sits between two fixed ASCII markers, and its key comes from the
  // password.
  return Cat({Bytes("89E68406E272"), Tool_Scramble(Password_Key(password), packet, 57), Bytes("42AEC0C4041C4D13")});
}

TEST(ModsimEngine, ScrambledWriteNeedsTheDevicePassword) {
  TModSim sim(Three());
  // The wrong password "px" is refused with a warning, and module 2 keeps its factory settings.
  const TOutcome wrong = Send(sim, Scrambled("px", Access_Packet(kMacC)));
  EXPECT_TRUE(wrong.Answers.empty());
  EXPECT_FALSE(wrong.Warnings.empty());
  EXPECT_EQ(sim.Modules()[2].Config, sim.Modules()[2].Factory);

  const TOutcome out = Send(sim, Scrambled("pw", Access_Packet(kMacC)));
  ASSERT_EQ(out.Answers.size(), 2u) << (out.Warnings.empty() ? "" : out.Warnings[0]);
  EXPECT_EQ(out.Answers[0].Data, Cat({Bytes("<Tamam>"), Hex("021122334455"), Bytes("OK")}));
  const TModConfig& now = sim.Modules()[2].Config;
  EXPECT_EQ(now.Name, "Kapi");
  EXPECT_EQ(Ip_Text(now.Ip), "10.0.0.99");
  const TBytes env = Module_Unscramble(Password_Key("pw"), out.Answers[1].Data);
  const TBytes inner = Encode_Packed(now);
  // Unscrambled, the second answer is the packed record wrapped in <iACP> tags.
  EXPECT_EQ(env, Cat({Bytes("<iACP>"), inner, Bytes("</iACP>")}));
}

TEST(ModsimEngine, FactoryResetAndIpChange) {
  TModSim sim(Three());
  Send(sim, Settings_For(kMacA, "Yeni"));
  // The reset is addressed by the MAC the earlier write gave module 0, not its original one. The
  // configuration returns to Factory, the counter goes to 1 and nothing is answered.
  const TOutcome factory =
      Send(sim, Cat({Bytes("<Yeniden_Yapilandir>"), Hex("021122334455"), Bytes("</Yeniden_Yapilandir>")}));
  EXPECT_TRUE(factory.Changed);
  EXPECT_TRUE(factory.Answers.empty());
  EXPECT_EQ(sim.Modules()[0].Config, sim.Modules()[0].Factory);
  EXPECT_EQ(sim.Modules()[0].Factory_Resets, 1u);

  const TBytes reset_b = Cat({Bytes("<ResetAll>"), TBytes(kMacB.begin(), kMacB.end()), Bytes("</ResetAll>")});
  Send(sim, reset_b);
  Send(sim, reset_b);
  // An empty ResetAll reaches every module, so module 1 ends at 2+1 = 3 and the others at 1.
  Send(sim, Bytes("<ResetAll></ResetAll>"));
  EXPECT_EQ(sim.Modules()[0].Resets, 1u);
  EXPECT_EQ(sim.Modules()[1].Resets, 3u);
  EXPECT_EQ(sim.Modules()[2].Resets, 1u);

  // SetIP carries no MAC, so every module takes the new address.
  const TOutcome ip = Send(sim, Cat({Bytes("<SetIP>"), Hex("0A000500"), Bytes("</SetIP>")}));
  EXPECT_TRUE(ip.Changed);
  for (const TModule& m : sim.Modules()) EXPECT_EQ(Ip_Text(m.Config.Ip), "10.0.5.0");
  // A malformed payload gives exactly one warning.
  EXPECT_TRUE(Send(sim, Bytes("<SetIP>abc</SetIP>")).Warnings.size() == 1);
}

TEST(ModsimEngine, TimeSynchronisationIsKeptWhenTheWeekDayFits) {
  TModSim sim(Three());
  // The local clock is fixed at 2024-01-07 08:00:00 so the offsets are predictable.
  sim.Set_Local_Clock([] { return clock::Local_Time{2024, 1, 7, 8, 0, 0, 0}; });
  const struct {
    const char* Text;
    bool Taken;
  } kCases[] = {
      {"2024.1.7.1-9:5:3", false},                                                             // Sunday is 0
      {"2024.01.7.0-9:5:3", false},                                                            // no leading zeros
      {"2024.2.30.6-9:5:3", false},                                                            // no such date
      {"2024.1.7.0-9:5", false},      {"2024.1.7.0-9:5:3", true}, {"2024.1.8.2-9:5:3", true},  // Monday is 2
      {"2024.1.13.7-23:59:59", true},
  };
  // A time is taken only when its weekday matches the date, and no case is answered.
  for (const auto& k : kCases) {
    const std::string wrapped = std::string("<Zaman>") + k.Text + "</Zaman>";
    const TOutcome out = Send(sim, Bytes(wrapped));
    EXPECT_EQ(out.Changed, k.Taken) << k.Text;
    EXPECT_EQ(out.Warnings.empty(), k.Taken) << k.Text;
    EXPECT_TRUE(out.Answers.empty());
  }
  // The last accepted case set the 13th, so this sets the 7th again before the check.
  Send(sim, Bytes("<Zaman>2024.1.7.0-9:5:3</Zaman>"));
  for (const TModule& m : sim.Modules()) {
    // 09:05:03 minus the fixed 08:00:00 is 3600+300+3 = 3903 seconds.
    EXPECT_EQ(m.Clock_Offset_S, 3903);
    EXPECT_EQ(m.Time_Text, "2024.1.7.0-9:5:3");
    // Module_Time shows the stored time as day.month.year.
    EXPECT_EQ(sim.Module_Time(m), "07.01.2024 09:05:03");
  }
}

TEST(ModsimEngine, UnknownDatagramsAreReportedNotAnswered) {
  TModSim sim(Three());
  // An unclosed tag, a trailing byte after the closing tag and plain text each give one warning
  // and no answer.
  for (const char* text : {"<GetConf>", "<GetConf></GetConf>x", "hello"}) {
    const TOutcome out = Send(sim, Bytes(text));
    EXPECT_TRUE(out.Answers.empty()) << text;
    EXPECT_EQ(out.Warnings.size(), 1u) << text;
  }
}

TEST(ModsimEngine, TwinsShareTheMacOrTheAddress) {
  std::vector<TModule> modules = Three();
  // The twins are appended after the three modules as answers 3 and 4. The first copies module 0's
  // MAC with another address; the second copies its address with another MAC.
  Add_Twin_Mac(modules);
  Add_Twin_Ip(modules);
  TModSim sim(modules);
  const TOutcome out = Send(sim, kSearch);
  ASSERT_EQ(out.Answers.size(), 5u);
  // After the 9-byte tag, bytes 9 to 14 of these records are the MAC and bytes 15 to 18 are the
  // address.
  const auto mac = [](const TBytes& r) { return TBytes(r.begin() + 9, r.begin() + 15); };
  const auto ip = [](const TBytes& r) { return TBytes(r.begin() + 15, r.begin() + 19); };
  EXPECT_EQ(mac(out.Answers[3].Data), mac(out.Answers[0].Data));
  EXPECT_NE(ip(out.Answers[3].Data), ip(out.Answers[0].Data));
  EXPECT_EQ(ip(out.Answers[4].Data), ip(out.Answers[0].Data));
  EXPECT_NE(mac(out.Answers[4].Data), mac(out.Answers[0].Data));
}

TEST(ModsimEngine, MultiplyCountsMacsAndAddressesUp) {
  std::vector<TModule> modules = {Module(TGeneration::g601, {2, 0, 0, 0, 0, 0xFF}, {10, 0, 0, 255})};
  Multiply(modules, 3);
  ASSERT_EQ(modules.size(), 3u);
  EXPECT_EQ(Mac_Text(modules[1].Config.Mac), "02:00:00:00:01:00");
  EXPECT_EQ(Ip_Text(modules[2].Config.Ip), "10.0.1.1");
  EXPECT_EQ(modules[2].Factory.Ip, modules[2].Config.Ip);
}

}  // namespace
}  // namespace belora::modsim
