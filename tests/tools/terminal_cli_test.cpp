// belora-cli's access-terminal groups run as a program against a simulated terminal, and
// belora-sim's terminal options.
#include <gtest/gtest.h>

#include <algorithm>

#include "devicelib/device_lib.h"
#include "support/izaman.h"
#include "tests/child_process.h"
#include "tools/sim/sim_server.h"

namespace belora {
namespace {

struct TResult {
  // Stays -1 until the exit code is taken.
  int code = -1;
  std::string out, err;
};

TResult Run_Program(const char* path, std::vector<std::string> args) {
  test::TChildProcess p(path, std::move(args));
  TResult r;
  // All of stdout and stderr are read before the exit code is taken.
  p.Read_To_End(r.out, r.err);
  r.code = p.Exit_Code();
  return r;
}
TResult Cli(std::vector<std::string> args) { return Run_Program(BELORA_CLI_PATH, std::move(args)); }

// A terminal in this process, so the test can hold cards to its reader.
class TerminalCli : public ::testing::TestWithParam<uint32_t> {
 protected:
  // Each version gets its own access-terminal server on a free port, and addr is the host:port
  // form the CLI takes.
  void SetUp() override {
    sim::TSimOptions o;
    o.Access_Terminal = true;
    o.Device_Version = GetParam();
    o.Name = "Giriş Kapısı";
    server = std::make_unique<sim::TSimServer>(o);
    ASSERT_TRUE(server->Listen("127.0.0.1", 0));
    addr = "127.0.0.1:" + std::to_string(server->Port());
  }
  std::unique_ptr<sim::TSimServer> server;
  std::string addr;
};

TEST_P(TerminalCli, DeviceInfoNamesTheTerminal) {
  const TResult r = Cli({"device", "info", addr});
  EXPECT_EQ(r.code, 0) << r.err;
  // The version in parentheses is the test parameter; the other fields come from the simulator's
  // defaults.
  EXPECT_EQ(r.out, "Ad: Giriş Kapısı\nTür: Zil Kontrol\nSürüm: 1.0.0 (yazılım " + std::to_string(GetParam()) +
                       ")\nSeri no: SIM-0001\nCihaz id: 1001\nModel: Normal\n");
}

TEST_P(TerminalCli, UsersAreCountedAndListedInCardOrder) {
  TUserLib::TUsers users;
  // Card 300 is added before card 25, yet both listings put 25 first.
  auto* a = users.Add(300);
  a->FKullanici_Adi = "Kaya, Ali";
  a->FSicil_No = 12;
  auto* b = users.Add(25);
  b->FKullanici_Adi = "Ece";
  b->Set_Credit(40);
  b->FGecis_Bilgisi.FGecis_Durumu = TUserLib::aasForbidden;
  TADeviceLib lib;
  ASSERT_TRUE(lib.Write_Users("127.0.0.1", server->Port(), 1, users, true));

  EXPECT_EQ(Cli({"users", "count", addr}).out, "2\n");
  const TResult list = Cli({"users", "list", addr});
  EXPECT_EQ(list.code, 0) << list.err;
  // An unset credit prints as '-'. Of the three versions only 850 is below 900, where sicil reads
  // 0.
  EXPECT_EQ(list.out,
            "25                    Ece               Forbidden          kontör 40     sicil 0\n"
            "300                   Kaya, Ali         TransWithCard      kontör -      sicil " +
                std::string(GetParam() >= 900 ? "12" : "0") + "\n");
  const TResult csv = Cli({"users", "list", addr, "--csv"});
  // The comma in "Kaya, Ali" makes its CSV field quoted.
  EXPECT_EQ(csv.out, "kart,ad,durum,kontor,sicil\n25,Ece,Forbidden,40,0\n300,\"Kaya, Ali\",TransWithCard,-," +
                         std::string(GetParam() >= 900 ? "12" : "0") + "\n");
}

TEST_P(TerminalCli, LogsAreReadWithTheirEventTextsAndErased) {
  TUserLib::TUsers users;
  users.Add(4242);
  TADeviceLib lib;
  ASSERT_TRUE(lib.Write_Users("127.0.0.1", server->Port(), 1, users, true));
  // The clock is set before the passes. Card 4242 is a known user and card 77 is not; the second
  // argument is shown as the reader number.
  server->Device().Set_Clock(iZaman::EncodeDateTime({2026, 4, 18, 15, 25, 29, 0}));
  server->Device().Pass_Card(4242, 2);
  server->Device().Pass_Card(77, 1);

  EXPECT_EQ(Cli({"logs", "count", addr}).out, "2\n");
  EXPECT_EQ(Cli({"logs", "count", addr, "--csv"}).out, "sayi\n2\n");
  const TResult read = Cli({"logs", "read", addr});
  EXPECT_EQ(read.code, 0) << read.err;
  // The clock runs on between setting it and the passes: compare what does not move.
  const auto lines = [](const std::string& s) {
    std::vector<std::string> out;
    for (size_t at = 0, nl; (nl = s.find('\n', at)) != std::string::npos; at = nl + 1)
      out.push_back(s.substr(at, nl - at));
    return out;
  };
  const auto got = lines(read.out);
  ASSERT_EQ(got.size(), 2u) << read.out;
  EXPECT_TRUE(got[0].starts_with("18.04.2026 15:25:")) << got[0];
  // substr(19) skips the 19-character dd.mm.yyyy hh:mm:ss stamp, whose seconds may differ. Event 0
  // is the successful pass and event 1 the unknown card.
  EXPECT_EQ(got[0].substr(19), "  4242                  okuyucu 2    0   Geçiş başarılı");
  EXPECT_EQ(got[1].substr(19), "  77                    okuyucu 1    1   Yetkisiz kullanıcı erişimi");
  const auto csv = lines(Cli({"logs", "read", "--csv", addr}).out);
  // A header line plus the two records.
  ASSERT_EQ(csv.size(), 3u);
  EXPECT_EQ(csv[0], "zaman,kart,okuyucu,olay,aciklama,sicil,kontor");
  EXPECT_EQ(csv[2].substr(19), ",77,1,1,Yetkisiz kullanıcı erişimi,0,0");
  EXPECT_EQ(Cli({"logs", "count", addr}).out, "2\n") << "reading leaves them on the terminal";

  const TResult erase = Cli({"logs", "erase", addr});
  EXPECT_EQ(erase.code, 0);
  EXPECT_EQ(erase.out, "Silindi: tüm geçiş kayıtları → " + addr + "\n");
  EXPECT_EQ(Cli({"logs", "count", addr}).out, "0\n");
}

// 850, 950 and 1000 cover both sides of the 900 limit on sicil.
INSTANTIATE_TEST_SUITE_P(Layouts, TerminalCli, ::testing::Values(850u, 950u, 1000u));

TEST(TerminalCliText, DeviceTextReachesTheTerminalWithoutControlCharacters) {
  // A terminal whose name clears the screen and forges a line, and a user name that
  // switches the colour: the operator sees escapes, and the output keeps its lines.
  sim::TSimOptions o;
  o.Access_Terminal = true;
  o.Device_Version = 1000;
  // The name mixes escape sequences, CR LF, DEL and the two UTF-8 bytes of one letter.
  o.Name = "\x1B[2J\x1B[HKap\xC4\xB1\r\nSeri no: SAHTE\x7F";
  sim::TSimServer server(o);
  ASSERT_TRUE(server.Listen("127.0.0.1", 0));
  const std::string addr = "127.0.0.1:" + std::to_string(server.Port());
  TUserLib::TUsers users;
  users.Add(25)->FKullanici_Adi = "Ece\x1B[31m";
  TADeviceLib lib;
  ASSERT_TRUE(lib.Write_Users("127.0.0.1", server.Port(), 1, users, true));

  const TResult info = Cli({"device", "info", addr});
  EXPECT_EQ(info.code, 0) << info.err;
  const std::string first = info.out.substr(0, info.out.find('\n'));
  // Control bytes come out as \xNN text, so CR LF cannot open a forged line, while the letter is
  // kept.
  EXPECT_EQ(first, "Ad: [2J\\x1B[HKapı\\x0D\\x0ASeri no: SAHTE\\x7F");
  for (const TResult& r : {info, Cli({"users", "list", addr}), Cli({"users", "list", addr, "--csv"})}) {
    EXPECT_EQ(r.out.find_first_of("\x1B\r\x7F"), std::string::npos) << r.out;
    // The UTF-8 form of the C1 control sequence introducer must not appear either.
    EXPECT_EQ(r.out.find("\xC2\x9B"), std::string::npos) << r.out;
  }
  EXPECT_EQ(std::count(info.out.begin(), info.out.end(), '\n'), 6) << "one line per field";
}

TEST(TerminalCliErrors, ADeviceThatIsNotThereAndBadUsage) {
  // A bell controller without the terminal personality refuses the terminal's commands.
  sim::TSimServer bell;
  ASSERT_TRUE(bell.Listen("127.0.0.1", 0));
  const std::string addr = "127.0.0.1:" + std::to_string(bell.Port());
  // A bell controller answers terminal commands with code 1; the CLI then exits 1 and writes only
  // to stderr.
  const TResult refused = Cli({"logs", "read", addr});
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "Geçiş kayıtları okunamadı!\nsonuç kodu 1 (cihazdan): cihaz komutu 1 koduyla reddetti\n");
  const TResult count = Cli({"users", "count", addr});
  EXPECT_EQ(count.code, 1);
  EXPECT_TRUE(count.err.starts_with("Kullanıcı sayısı okunamadı!\n")) << count.err;

  // A missing ADDR is a usage error with exit 2 and a help hint.
  const TResult missing = Cli({"users", "list"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.err,
            "hata: eksik argüman: ADDR\nkullanım: belora-cli users list [SEÇENEKLER] ADDR\n"
            "yardım: belora-cli users list --help\n");
  EXPECT_EQ(Cli({"logs", "erase", addr, "--csv"}).code, 2) << "erasing prints nothing to format";
  for (const auto& group : {"device", "logs", "users"}) {
    const TResult help = Cli({group, "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.starts_with(std::string("kullanım: belora-cli ") + group + " ")) << help.out;
  }
}

TEST(TerminalSimOptions, ModelAndPassesNeedTheTerminal) {
  // Each set is refused with exit 2 and belora-sim's usage text: --model 3 even with the terminal,
  // --pass-every without it, and --pass-every 0.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--access-terminal", "--model", "3"},
                                               {"--pass-every", "100"},
                                               {"--access-terminal", "--pass-every", "0"}}) {
    std::vector<std::string> full{"--listen", "127.0.0.1:0"};
    full.insert(full.end(), args.begin(), args.end());
    const TResult r = Run_Program(BELORA_SIM_PATH, full);
    EXPECT_EQ(r.code, 2) << args.back();
    EXPECT_TRUE(r.err.starts_with("usage: belora-sim")) << r.err;
  }
}

}  // namespace
}  // namespace belora
