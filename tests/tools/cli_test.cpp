// belora-cli run as a program against belora-sim run as a program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "app/core/controller_file.h"
#include "platform/files.h"
#include "schedule/schedule_file.h"
#include "support/ibytes.h"
#include "tests/child_process.h"
#include "tests/protocol/fake_peer.h"
#include "tests/test_util.h"
#include "tools/cli/cli.h"

namespace belora {
namespace {

// Exit code and the two output texts of one finished run.
struct TResult {
  int code = -1;
  std::string out, err;
};

// Starts belora-cli with the given arguments and drains standard output and error to their end
// before asking for the exit code, so a child that writes more than a pipe holds is not left
// waiting.
TResult Cli(std::vector<std::string> args) {
  test::TChildProcess p(BELORA_CLI_PATH, std::move(args));
  TResult r;
  p.Read_To_End(r.out, r.err);
  r.code = p.Exit_Code();
  return r;
}

// A simulator process on a free port; its address as belora-cli takes it.
class Sim {
 public:
  // Port 0 lets the system pick a free port, and the simulator's first line, "listening on ADDR",
  // yields the address. Any other first line leaves the address empty, which callers check before
  // use. Extra arguments follow the listen option.
  explicit Sim(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--listen", "127.0.0.1:0"};
    args.insert(args.end(), extra.begin(), extra.end());
    process_ = std::make_unique<test::TChildProcess>(BELORA_SIM_PATH, args);
    const std::string line = process_->First_Line();
    const std::string prefix = "listening on ";
    if (line.starts_with(prefix)) address_ = line.substr(prefix.size());
  }
  const std::string& Address() const { return address_; }

 private:
  std::unique_ptr<test::TChildProcess> process_;
  std::string address_;
};

// A week file with bells on Monday and Wednesday.
std::string Week_File(const test::TempDir& dir, const std::string& name = "hafta.prg") {
  // Day 1 shows as Pazartesi and day 3 as Çarşamba in week show; the week has 7 days holding 3
  // bells, the counts the success lines report.
  TZilGunleri week;
  week.Clear();
  auto add = [&](int day, const char* start, const char* finish, uint32_t relay) {
    TZilSaati* z = week.Gun(day)->Add();
    z->StartTime = Zil_Zamani(start);
    z->FinishTime = Zil_Zamani(finish);
    z->RelayNum = relay;
  };
  add(1, "08:30", "08:30:10", 2);
  add(1, "09:10", "09:10:05", 1);
  add(3, "12:00", "12:00:30", 3);
  const std::string path = dir.File(name);
  // EXPECT, not ASSERT, since gtest's ASSERT needs a function returning void; a failed save is
  // reported and the path is still returned.
  EXPECT_TRUE(SaveToFile(week, path));
  return path;
}

TEST(CliProgram, WriteReadVerifyAndClearAWeek) {
  test::TempDir dir;
  Sim sim;
  ASSERT_FALSE(sim.Address().empty());
  const std::string file = Week_File(dir);

  // Write sends the file, verify compares the device with it, read saves what the device holds,
  // and show prints that copy, so the round trip checks writing, reading and the file format
  // together.
  TResult r = Cli({"week", "write", sim.Address(), file});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "") << "no progress line when standard error is not a terminal";

  r = Cli({"week", "verify", sim.Address(), file});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "Fark yok: 7 gün, 3 zil, " + file + " = " + sim.Address() + "\n");

  const std::string back = dir.File("geri.prg");
  ASSERT_EQ(Cli({"week", "read", sim.Address(), back}).code, 0);
  r = Cli({"week", "show", back});
  ASSERT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("Pazartesi  08:30:00  08:30:10  2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Çarşamba   12:00:00  12:00:30  3"), std::string::npos) << r.out;

  // After clear the device holds no bells, so verify exits with 1, not 2, and lists each bell of
  // the file as present in the file but missing on the device.
  ASSERT_EQ(Cli({"week", "clear", sim.Address()}).code, 0);
  r = Cli({"week", "verify", sim.Address(), file});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("Pazartesi:"), std::string::npos);
  EXPECT_NE(r.out.find("- 08:30:00-08:30:10 R2 (dosyada var, cihazda yok)"), std::string::npos) << r.out;
}

std::string Hex_Text(const std::string& s) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // High nibble first with upper-case digits: "1" is byte 0x31 and becomes "31".
  for (unsigned char c : s) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

// An older-format file: Monday holds `bells` bells, 08:00 onwards a minute apart.
std::string Old_Week_File(const test::TempDir& dir, int bells) {
  std::string text;
  // Bell i lies at hour 8 + i / 60, minute i % 60, so bell 61 is 09:01; its four fields are each
  // hex-encoded and joined by CR LF, and that record is hex-encoded again and ended with CR LF.
  for (int i = 0; i < bells; ++i)
    text += Hex_Text(Hex_Text(std::to_string(8 + i / 60)) + "\r\n" + Hex_Text(std::to_string(i % 60)) + "\r\n" +
                     Hex_Text("1") + "\r\n" + Hex_Text("5")) +
            "\r\n";
  const std::string path = dir.File("eski-" + std::to_string(bells) + ".belora");
  // Written as raw bytes so the CR LF pairs stay as they are.
  EXPECT_TRUE(files::Write_Atomic(path, TBytes(text.begin(), text.end())));
  return path;
}

// Nothing from a damaged file or an over-long day reaches the controller.
TEST(CliProgram, WeekWriteRefusesABadFileAndKeepsTheController) {
  test::TempDir dir;
  Sim sim;
  const std::string good = Week_File(dir);
  ASSERT_EQ(Cli({"week", "write", sim.Address(), good}).code, 0);

  TBytes cut;
  ASSERT_TRUE(files::Read_All(good, cut));
  // Cutting the last 3 bytes leaves the final day's record, Pazar, short.
  cut.resize(cut.size() - 3);
  const std::string damaged = dir.File("kesik.prg");
  ASSERT_TRUE(files::Write_Atomic(damaged, cut));
  const std::string empty = dir.File("bos.prg");
  ASSERT_TRUE(files::Write_Atomic(empty, {}));
  // 200 bells on one day are accepted; the good file is written after it so the device matches the
  // good file again before the refusals.
  ASSERT_EQ(Cli({"week", "write", sim.Address(), Old_Week_File(dir, 200)}).code, 0) << "200 bells fit";
  ASSERT_EQ(Cli({"week", "write", sim.Address(), good}).code, 0);

  const struct {
    std::string file, reason;
  } cases[] = {
      {damaged, "Pazar kaydının uzunluğu eksik"},
      {empty, "boş"},
      {Old_Week_File(dir, 201), "Pazartesi günü 201 zil var"},
      {"/dev/zero", "dosya değil"},
  };
  // Each refused file exits with 2, and the message names both the file and the reason.
  for (const auto& c : cases) {
    const TResult r = Cli({"week", "write", sim.Address(), c.file});
    EXPECT_EQ(r.code, 2) << c.file;
    EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
  }
  // The controller still matches the good file, so no refused file sent even part of a week.
  const TResult r = Cli({"week", "verify", sim.Address(), good});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
}

TEST(CliProgram, RelaysAndClock) {
  Sim sim;
  EXPECT_EQ(Cli({"relay", sim.Address(), "3", "on"}).code, 0);
  EXPECT_EQ(Cli({"relay", sim.Address(), "3", "off"}).code, 0);
  EXPECT_EQ(Cli({"relays", sim.Address(), "on"}).code, 0);
  EXPECT_EQ(Cli({"relays", sim.Address(), "off"}).code, 0);
  EXPECT_EQ(Cli({"ping", sim.Address()}).code, 0);
  ASSERT_EQ(Cli({"clock", "set", sim.Address(), "05.04.2026 10:11:12"}).code, 0);
  const TResult r = Cli({"clock", "get", sim.Address()});
  ASSERT_EQ(r.code, 0);
  // The last seconds digit is left open, since the clock may tick between set and get.
  EXPECT_TRUE(r.out.starts_with("05.04.2026 10:11:1")) << r.out;
  // The word now is accepted in place of a date.
  EXPECT_EQ(Cli({"clock", "set", sim.Address(), "now"}).code, 0);
}

TEST(CliProgram, AControllerWithoutBellsFailsTheWriteWithItsMessages) {
  test::TempDir dir;
  // --no-bell makes the simulator answer as a controller without the bell feature.
  Sim sim({"--no-bell"});
  const TResult r = Cli({"week", "write", sim.Address(), Week_File(dir)});
  // A failure the device reports exits with 1; usage and file errors use 2.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Cihazınız zil çaldırma özelliğine sahip değil!"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Zil programları cihaza yazılamadı!"), std::string::npos);
  EXPECT_NE(r.err.find("sonuç kodu 8 (cihazdan): cihazın zil çaldırma özelliği yok"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("kullanılabilir cevap"), std::string::npos) << "the device's 8 is not the program's";
}

TEST(CliProgram, TheMessageNamesTheFailureOfThisExchange) {
  using test::Hex;
  using test::Reply;
  using test::Reply_Frame;
  const struct {
    std::vector<std::string> args;
    test::Connection_Script script;
    const char* said;
  } cases[] = {
      {{"clock", "get"}, {Reply(Reply_Frame(0, Hex("05 04")))}, "Tarih okunamadı!\nsonuç kodu 10: cihazın cevabı eksik"},
      // The date's code 0 must not stand for the time that could not be read.
      {{"clock", "get"}, {Reply(Reply_Frame(0, Hex("05 04 1A 00"))), Reply(Reply_Frame(0, Hex("0A")))},
       "Saat okunamadı!\nsonuç kodu 10: cihazın cevabı eksik"},
      {{"clock", "get"}, {Reply(Reply_Frame(2, {}))}, "sonuç kodu 2 (cihazdan): cihaz komutu 2 koduyla reddetti"},
      {{"ping"}, {test::Silent()}, "sonuç kodu 3: zaman aşımı"},
      // An identity without its version is not version 0, and a header announcing a
      // megabyte for a name is named as what it is.
      {{"logs", "read"}, {Reply(Reply_Frame(0, Hex("00 00 07")))},
       "Geçiş kayıtları okunamadı!\nsonuç kodu 10: cihazın cevabı eksik"},
      {{"device", "info"}, {Reply(Hex("05 13 00 10 00 00 00 00 00 01 00 41 42"))},
       "Cihaz adı okunamadı!\nsonuç kodu 14: cihazın cevabı bu komutun cevabı olamayacak kadar uzun"},
  };
  for (const auto& c : cases) {
    // The fake peer answers each connection with its script, and the time-out of 300 keeps the
    // silent case short; cli::Run runs the tool in this process with string streams as its
    // outputs.
    test::FakePeer peer({c.script});
    std::vector<std::string> args{"--timeout", "300"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("127.0.0.1:" + std::to_string(peer.Port()));
    std::ostringstream out, err;
    // Every broken exchange exits with 1, and the message names the step that failed and the
    // result code, with "(cihazdan)" only when the device sent the code.
    EXPECT_EQ(cli::Run(args, out, err, false), 1) << c.said;
    EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
  }
}

TEST(CliProgram, ALogReadDrippedUnderAnAnnouncedMegabyteEndsAsATimeOut) {
  using test::Hex;
  using test::Reply;
  using test::Reply_Frame;
  // A terminal of version 1000 with 23-byte logs, then a million bytes announced for the
  // logs and one byte every 100 ms: a log read waits twice the time-out between bytes,
  // and the whole exchange a few of those.
  TBytes id;
  // Seven numbers, 4 bytes each, make the identity reply that the log read starts from.
  for (uint32_t v : {1001u, 1000u, 20u, 52u, 57u, 23u, 1u}) iBytes::AddBytes(id, iBytes::Sayisal_Veri(v, 4));
  TBytes drip = Hex("05 13 00 0F 42 40 00 00 00 01 00");
  // 600 bytes at one per 100 ms would take 60 s, twice the 30 s the test allows, so only a
  // time-out can end the read in time.
  drip.resize(drip.size() + 600, 0x00);
  test::FakePeer peer({test::Connection_Script{Reply(Reply_Frame(0, id)), Reply(drip, 0, 100)}});
  std::ostringstream out, err;
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(cli::Run({"--timeout", "1000", "logs", "read", "127.0.0.1:" + std::to_string(peer.Port())}, out, err, false),
            1);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30));
  // The error is a time-out, code 3, not a short or oversized reply, and nothing reaches standard
  // output.
  EXPECT_EQ(err.str(), "Geçiş kayıtları okunamadı!\nsonuç kodu 3: zaman aşımı: cihaz zamanında cevap vermedi\n");
  EXPECT_EQ(out.str(), "");
}

TEST(CliProgram, AControllerLostOnDayThreeKeepsDaysOneAndTwo) {
  test::TempDir dir;
  const std::string state = dir.File("sim.state");
  const std::string file = Week_File(dir);
  {
    // Four frames a day (identity and three chunks): gone after day 2.
    Sim sim({"--state", state, "--offline-after", "8"});
    // The write exits with 1 once the device goes away; the state file keeps what the simulator
    // received.
    const TResult r = Cli({"--timeout", "1000", "week", "write", sim.Address(), file});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Zil programları cihaza yazılamadı!"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("sonuç kodu "), std::string::npos) << r.err;
  }
  // A second simulator on the same state file shows what the first one kept.
  Sim again({"--state", state});
  const std::string back = dir.File("geri.prg");
  ASSERT_EQ(Cli({"week", "read", again.Address(), back}).code, 0);
  const TResult shown = Cli({"week", "show", back});
  EXPECT_NE(shown.out.find("Pazartesi  08:30"), std::string::npos) << "day 1 was written";
  EXPECT_EQ(shown.out.find("Çarşamba"), std::string::npos) << "day 3 never arrived";
}

TEST(CliProgram, BadInputIsAUsageError) {
  test::TempDir dir;
  // Rows are padded with empty strings to five columns; the loop drops them so each case passes
  // only its own words. Relay 0 or 17, a port over 65535, a blank in a host, an unknown or refused
  // baud rate, an impossible date, a missing file and a bad time-out all exit with 2.
  const std::string cases[][5] = {
      {"frobnicate"},
      {"relay", "127.0.0.1", "17", "on"},
      {"relay", "127.0.0.1", "0", "on"},
      {"relay", "127.0.0.1", "2", "maybe"},
      {"ping", "127.0.0.1:99999"},
      {"ping", "bad host"},
      {"ping", "COM3@fast"},
      {"ping", "COM3@115201"},
      {"ping", "/dev/ttyUSB0@250000"},
      {"ping", "999.1.1.1"},
      {"ping", "127.0.0.1", "fazla"},
      {"week", "frobnicate"},
      {"clock", "set", "127.0.0.1", "31.02.2026 10:00:00"},
      {"clock", "set", "127.0.0.1", "yarın"},
      {"week", "show", "/nonexistent/hafta.prg"},
      {"week", "write", "127.0.0.1", "/nonexistent/hafta.prg"},
      {"--timeout", "x", "ping", "127.0.0.1"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    for (const auto& a : c)
      if (!a.empty()) args.push_back(a);
    const TResult r = Cli(args);
    // Exit 2 marks a usage or file error, and each message contains "hata:".
    EXPECT_EQ(r.code, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_NE(r.err.find("hata:"), std::string::npos) << r.err;
  }
}


// A program with an environment of its own: "env -u NAME" or "env NAME=VALUE" in front.
TResult Run_With_Env(std::vector<std::string> env, const std::string& program, const std::vector<std::string>& args) {
  // The env arguments come first, then the program and its arguments, so env applies -u or
  // NAME=VALUE before running it.
  env.push_back(program);
  env.insert(env.end(), args.begin(), args.end());
  test::TChildProcess p("/usr/bin/env", std::move(env));
  TResult r;
  p.Read_To_End(r.out, r.err);
  r.code = p.Exit_Code();
  return r;
}

TResult Cli_With_Env(std::vector<std::string> env, const std::vector<std::string>& args) {
  return Run_With_Env(std::move(env), BELORA_CLI_PATH, args);
}

TEST(CliControllers, AddListAndRemoveKeepTheProgramsFile) {
  test::TempDir dir;
  const std::string ini = dir.File("Cihazlar.ini");
  // A missing list file counts as an empty list, not an error.
  ASSERT_EQ(Cli({"controllers", "list", "--ini", ini}).code, 0) << "a missing file is an empty list";
  ASSERT_EQ(Cli({"controllers", "add", "--ini", ini, "Simülatör", "127.0.0.1:5000"}).code, 0);
  // --ini is taken before, between or after the command's own arguments.
  ASSERT_EQ(Cli({"controllers", "--ini", ini, "add", "Ana Bina", "10.0.0.5"}).code, 0);
  ASSERT_EQ(Cli({"controllers", "add", "Zil Kulesi", "COM3@9600", "--ini", ini}).code, 0);

  TResult r = Cli({"controllers", "list", "--ini", ini});
  ASSERT_EQ(r.code, 0) << r.err;
  // Entries are numbered from 1, a network address without a port gets 5000, and a serial address
  // keeps its baud rate.
  EXPECT_EQ(r.out, "1\tSimülatör\t127.0.0.1:5000\n2\tAna Bina\t10.0.0.5:5000\n3\tZil Kulesi\tCOM3@9600\n");

  // The program reads what the tool wrote.
  app::TCihaz_Listesi liste;
  // The app's loader reads the same file and indexes from 0, so [1] is entry 2.
  app::Cihazlari_Dosyadan_Yukle(ini, liste);
  ASSERT_EQ(liste.Count(), 3);
  EXPECT_EQ(liste[1]->Device_Name, "Ana Bina");
  EXPECT_EQ(liste[1]->Socket.Source, "10.0.0.5");
  EXPECT_EQ(liste[1]->Socket.Port, 5000);

  // Removing entry 2 renumbers the entries after it.
  ASSERT_EQ(Cli({"controllers", "remove", "2", "--ini", ini}).code, 0);
  r = Cli({"controllers", "list", "--ini", ini});
  EXPECT_EQ(r.out, "1\tSimülatör\t127.0.0.1:5000\n2\tZil Kulesi\tCOM3@9600\n");

  // Without --ini the list lives in the settings folder.
  r = Cli_With_Env({"BELORA_CONFIG_DIR=" + dir.Path()}, {"controllers", "remove", "1"});
  ASSERT_EQ(r.code, 0) << r.err;
  r = Cli({"controllers", "list", "--ini", ini});
  EXPECT_EQ(r.out, "1\tZil Kulesi\tCOM3@9600\n");
}

TEST(CliControllers, BadInputIsAUsageErrorAndLeavesTheFile) {
  test::TempDir dir;
  const std::string ini = dir.File("Cihazlar.ini");
  ASSERT_EQ(Cli({"controllers", "add", "A", "10.0.0.5", "--ini", ini}).code, 0);
  ASSERT_EQ(Cli({"controllers", "add", "B", "10.0.0.6", "--ini", ini}).code, 0);
  const std::string cases[][5] = {
      {"remove", "0"},        {"remove", "3"},          {"remove", "-1"},  {"remove", "bir"},
      {"add", "C", "bad host"}, {"add", "C", "10.0.0.7:0"}, {"add", " ", "10.0.0.7"},
      {"add", "1234567890123456789012345678901", "10.0.0.7"}, {"add", "C"}, {"list", "fazla"},
      {"rename", "1", "D"},   {"add", "C", "300.1.1.1"}, {"add", "C", "10.0.0.256:5000"},
      {"add", "A", "10.0.0.5"}, {"add", " A ", "10.0.0.5:5000"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"controllers", "--ini", ini};
    for (const auto& a : c)
      if (!a.empty()) args.push_back(a);
    const TResult r = Cli(args);
    // Each row adds at least two words, so args[3] and args[4] exist.
    EXPECT_EQ(r.code, 2) << args[3] << " " << args[4];
    EXPECT_NE(r.err.find("hata:"), std::string::npos) << r.err;
  }
  // No refused command changed the file.
  EXPECT_EQ(Cli({"controllers", "list", "--ini", ini}).out, "1\tA\t10.0.0.5:5000\n2\tB\t10.0.0.6:5000\n");

  // --ini without a value after it, or with an empty one, is refused with a message naming the
  // option.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"controllers", "list", "--ini"},
                                               {"controllers", "--ini", "", "list"}}) {
    const TResult r = Cli(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("hata: --ini için değer"), std::string::npos) << r.err;
  }
  // Only name and address together make a duplicate.
  ASSERT_EQ(Cli({"controllers", "add", "A", "10.0.0.9", "--ini", ini}).code, 0);
  ASSERT_EQ(Cli({"controllers", "add", "C", "10.0.0.5", "--ini", ini}).code, 0);
  EXPECT_EQ(Cli({"controllers", "list", "--ini", ini}).out,
            "1\tA\t10.0.0.5:5000\n2\tB\t10.0.0.6:5000\n3\tA\t10.0.0.9:5000\n4\tC\t10.0.0.5:5000\n");
}

// ---- Files the tool saves, and its own output ----

namespace fs = std::filesystem;

// Every entry of a folder, hidden ones included, so a stray temporary shows.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // Sorting makes the comparison independent of the order the folder returns.
  std::sort(names.begin(), names.end());
  return names;
}

// What a replacement would change: a rename brings a new inode.
std::pair<ino_t, off_t> Identity(const std::string& path) {
  // lstat reads a link itself, not its target; if it fails, st stays zeroed and the result is
  // inode 0, size 0.
  struct stat st {};
  ::lstat(path.c_str(), &st);
  // A file replaced by rename has a new inode and a rewritten one usually a new size, so either
  // change shows.
  return {st.st_ino, st.st_size};
}

// Three entries with one address, saved with the app's own writer so the tool reads a real list.
void Three_Controllers(const std::string& path) {
  app::TCihaz_Listesi list;
  for (const char* name : {"A", "B", "C"}) {
    auto* c = list.Add();
    c->Device_Name = name;
    c->Socket.Source = "10.0.0.5";
    c->Socket.Port = 5000;
  }
  ASSERT_TRUE(app::Dosyaya_Kaydet(path, list));
}

// A device node of our own where we may make one (root); else a link to the system's.
void Make_Device(const std::string& path) {
  // If mknod fails, a symlink to /dev/full is made instead, so the path is no regular file either
  // way.
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) fs::create_symlink("/dev/full", path);
}

// Either the user is not root, or root has setpriv to run the tool as another user.
bool Can_Run_Unprivileged() { return ::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) == 0; }

// Permission bits do not stop root: as root the tool runs as "nobody", from a copy that
// nobody may run wherever the build lives; otherwise it already runs unprivileged.
TResult Cli_Unprivileged(std::vector<std::string> args) {
  // A user who is not root is already held back by permission bits.
  if (::geteuid() != 0) return Cli(std::move(args));
  // Static, so one copy serves every call in this process and its folder is removed at exit.
  static test::TempDir bin;
  const std::string copy = bin.File("belora-cli");
  if (!fs::exists(copy)) {
    // The copy's folder is made 0755 so user 65534 can reach and run it.
    fs::copy_file(BELORA_CLI_PATH, copy);
    ::chmod(bin.Path().c_str(), 0755);
  }
  // setpriv sets the user and group to 65534 and drops supplementary groups before running the
  // copy with the tool's arguments.
  args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", copy});
  test::TChildProcess p("/usr/bin/setpriv", std::move(args));
  TResult r;
  p.Read_To_End(r.out, r.err);
  r.code = p.Exit_Code();
  return r;
}

TEST(CliFiles, SavesGoThroughALinkToTheFileItNames) {
  test::TempDir dir;
  Sim sim;
  fs::create_directory(dir.File("gercek"));
  const std::string ini = dir.File("gercek/Cihazlar.ini");
  Three_Controllers(ini);
  TZilGunleri empty;
  empty.Clear();
  ASSERT_TRUE(SaveToFile(empty, dir.File("gercek/hafta.prg")));
  // Each file lives in gercek with mode 0640 and is reached through a relative symlink of the same
  // name in the top folder.
  for (const char* name : {"Cihazlar.ini", "hafta.prg"}) {
    ::chmod(dir.File(std::string("gercek/") + name).c_str(), 0640);
    fs::create_symlink(std::string("gercek/") + name, dir.File(name));
  }
  // The source week file goes into the top folder before the snapshot, so the later comparison
  // sees only what the saves add.
  ASSERT_EQ(Cli({"week", "write", sim.Address(), Week_File(dir, "kaynak.prg")}).code, 0);
  const auto top = Entries(dir.Path());

  // Both saves are given the link paths, not the files they point to.
  TResult r = Cli({"controllers", "add", "--ini", dir.File("Cihazlar.ini"), "D", "10.0.0.8"});
  ASSERT_EQ(r.code, 0) << r.err;
  r = Cli({"week", "read", sim.Address(), dir.File("hafta.prg")});
  ASSERT_EQ(r.code, 0) << r.err;

  for (const char* name : {"Cihazlar.ini", "hafta.prg"}) {
    // The links stay links and their targets keep mode 0640, so each save wrote through the link
    // instead of putting a new file in its place.
    EXPECT_TRUE(fs::is_symlink(dir.File(name))) << name;
    EXPECT_EQ(fs::status(dir.File(name)).permissions(), fs::perms(0640)) << name;
  }
  EXPECT_EQ(Cli({"controllers", "list", "--ini", ini}).out,
            "1\tA\t10.0.0.5:5000\n2\tB\t10.0.0.5:5000\n3\tC\t10.0.0.5:5000\n4\tD\t10.0.0.8:5000\n");
  EXPECT_NE(Cli({"week", "show", dir.File("gercek/hafta.prg")}).out.find("Pazartesi  08:30"), std::string::npos);
  // Neither folder holds a temporary or replacement file afterwards.
  EXPECT_EQ(Entries(dir.Path()), top);
  EXPECT_EQ(Entries(dir.File("gercek")), (std::vector<std::string>{"Cihazlar.ini", "hafta.prg"}));
}

TEST(CliFiles, ASaveOverWhatIsNoWritableRegularFileIsAFileErrorAndChangesNothing) {
  Sim sim;
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* reason;
  } targets[] = {
      {"read-only file",
       [](const std::string& p) {
         Three_Controllers(p);
         ::chmod(p.c_str(), 0444);
       },
       "salt okunur"},
      {"device node", Make_Device, "normal bir dosya değil"},
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); }, "normal bir dosya değil"},
      {"folder", [](const std::string& p) { fs::create_directory(p); }, "normal bir dosya değil"},
  };
  // Each target gets a fresh folder; the folder listing and the target's inode and size are taken
  // first so any replacement, leftover or write shows.
  for (const auto& t : targets) {
    test::TempDir dir;
    const std::string path = dir.File("hedef");
    t.make(path);
    const auto entries = Entries(dir.Path());
    const auto identity = Identity(path);
    const std::vector<std::string> commands[] = {
        {"controllers", "add", "--ini", path, "D", "10.0.0.8"},
        {"week", "read", sim.Address(), path},
    };
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(t.name) + ": " + command[0]);
      // Both the list save and the week save exit with 2, naming the path and the reason: salt
      // okunur for the read-only file, normal bir dosya değil for the others.
      const TResult r = Cli(command);
      EXPECT_EQ(r.code, 2);
      EXPECT_NE(r.err.find("hata: "), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(t.reason), std::string::npos) << r.err;
      EXPECT_EQ(Entries(dir.Path()), entries);
      EXPECT_EQ(Identity(path), identity);
    }
  }
}

TEST(CliControllers, AListThatCannotBeReadIsAFileErrorAndIsNeverReplaced) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
    bool unprivileged;
  } cases[] = {
      {"no read permission",
       [](const std::string& p) {
         Three_Controllers(p);
         ::chmod(p.c_str(), 0200);
       },
       true},
      // A regular file whose read fails with an I/O error, whoever reads it.
      {"read fails part-way", [](const std::string& p) { fs::create_symlink("/proc/self/mem", p); }, false},
      {"folder", [](const std::string& p) { fs::create_directory(p); }, false},
  };
  // The case that relies on permission bits needs a user whom they stop, and is skipped where none
  // is available.
  for (const auto& c : cases) {
    if (c.unprivileged && !Can_Run_Unprivileged()) continue;
    test::TempDir dir;
    // A folder the tool may write: a rename would replace the list there.
    ::chmod(dir.Path().c_str(), 0777);
    const std::string ini = dir.File("Cihazlar.ini");
    c.make(ini);
    const auto entries = Entries(dir.Path());
    const auto identity = Identity(ini);
    // list, add and remove each read the list first, and all three must stop at that read with the
    // same message and nothing on standard output.
    const std::vector<std::string> commands[] = {
        {"controllers", "list", "--ini", ini},
        {"controllers", "add", "--ini", ini, "D", "10.0.0.8"},
        {"controllers", "remove", "1", "--ini", ini},
    };
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(c.name) + ": " + command[1]);
      const TResult r = c.unprivileged ? Cli_Unprivileged(command) : Cli(command);
      EXPECT_EQ(r.code, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find("hata: cihaz listesi okunamadı: " + ini), std::string::npos) << r.err;
      // No temporary is left and the list keeps its inode and size, though the folder would allow
      // a rename.
      EXPECT_EQ(Entries(dir.Path()), entries);
      EXPECT_EQ(Identity(ini), identity);
    }
  }
}

TEST(CliControllers, AListTheUserMayReadButNotWriteIsNotReplaced) {
  // Only root can hand a root-owned list to another user.
  if (::geteuid() != 0 || !Can_Run_Unprivileged()) GTEST_SKIP() << "needs root to hand the list to another user";
  test::TempDir dir;
  ::chmod(dir.Path().c_str(), 0777);
  const std::string ini = dir.File("Cihazlar.ini");
  Three_Controllers(ini);
  ::chmod(ini.c_str(), 0644);
  const auto identity = Identity(ini);
  // As user 65534 the list is readable but not writable while the folder is writable, so a save by
  // rename would succeed, and the tool refuses with izin yok instead.
  TResult r = Cli_Unprivileged({"controllers", "add", "--ini", ini, "D", "10.0.0.8"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("izin yok"), std::string::npos) << r.err;
  EXPECT_EQ(Identity(ini), identity);
  // Only the list remains: nothing was left beside it.
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"Cihazlar.ini"});
  // Reading the same list as that user still works.
  r = Cli_Unprivileged({"controllers", "list", "--ini", ini});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "1\tA\t10.0.0.5:5000\n2\tB\t10.0.0.5:5000\n3\tC\t10.0.0.5:5000\n");
}

// Where standard output goes in Cli_Into.
enum class TSink { Full_Device, Closed_Pipe };

// belora-cli with standard output on /dev/full ("> /dev/full") or on a pipe nobody reads.
TResult Cli_Into(TSink sink, std::vector<std::string> args) {
  // The tool's path serves both as the program to spawn and as argv[0].
  args.insert(args.begin(), BELORA_CLI_PATH);
  int err[2], out[2] = {-1, -1};
  // A failed pipe returns an empty result with code -1.
  if (::pipe(err) != 0 || (sink == TSink::Closed_Pipe && ::pipe(out) != 0)) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (sink == TSink::Full_Device) {
    // Every write to /dev/full fails with no space left on the device.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
  } else {
    ::close(out[0]);
    // The read end was closed before the spawn, so the child's writes to standard output go to a
    // pipe with no reader.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  }
  // Standard error always goes to a pipe that the test reads.
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(err[1]);
  // The parent closes its write ends, so reading standard error ends when the child's copies
  // close.
  if (out[1] >= 0) ::close(out[1]);
  TResult r;
  char buf[512];
  // Standard error is read to its end before waiting, so a long message cannot block the child.
  for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;) r.err.append(buf, size_t(n));
  ::close(err[0]);
  int status = 0;
  // A child ended by a signal such as SIGPIPE keeps code -1.
  if (started && ::waitpid(pid, &status, 0) == pid) r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(CliOutput, OutputThatCannotBeWrittenIsAFileError) {
  // Skipped where /dev/full does not exist.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  test::TempDir dir;
  const std::string ini = dir.File("Cihazlar.ini");
  Three_Controllers(ini);
  const std::vector<std::string> commands[] = {
      {"controllers", "list", "--ini", ini},
      {"week", "show", Week_File(dir)},
  };
  for (TSink sink : {TSink::Full_Device, TSink::Closed_Pipe}) {
    for (const auto& command : commands) {
      SCOPED_TRACE(command[0] + (sink == TSink::Full_Device ? " > /dev/full" : " | closed"));
      const TResult r = Cli_Into(sink, command);
      EXPECT_EQ(r.code, 2) << "killed by SIGPIPE reads as -1";
      // The tool must notice the failed write and report it with 2, not exit 0 or die from
      // SIGPIPE.
      EXPECT_NE(r.err.find("hata: çıktı yazılamadı"), std::string::npos) << r.err;
    }
  }
}

// ---- Help, usage errors and success lines ----

std::string Joined(const std::vector<std::string>& words) {
  std::string s;
  // Words joined by single blanks: {"week", "write"} gives "week write".
  for (const auto& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Groups and commands as the whole tool's help lists them: the lower-case words of a row's first column.
std::set<std::vector<std::string>> Listed_Commands(const std::string& help) {
  std::set<std::vector<std::string>> listed;
  std::istringstream lines(help);
  bool in_list = false;
  for (std::string line; std::getline(lines, line);) {
    // An unindented line ends the list, and only the heading "komutlar:" opens one; indented lines
    // keep the current state.
    if (line.empty() || !line.starts_with("  ")) in_list = line == "komutlar:";
    // Rows indented by more than two blanks continue a description and are skipped.
    if (!in_list || !line.starts_with("  ") || line[2] == ' ') continue;
    // The first column ends at the first double blank after the indent.
    std::istringstream words(line.substr(2, line.find("  ", 2) - 2));  // the first column
    std::vector<std::string> path;
    // Leading lower-case words build the command path, each prefix stored: "week write ADDR FILE"
    // gives {week} and {week, write}, stopping at ADDR.
    for (std::string w; words >> w && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });)
      listed.insert(path = Plus(path, {w}));
  }
  return listed;
}

TEST(CliHelp, EveryGroupAndCommandPrintsItsOwnUsage) {
  const TResult whole = Cli({"--help"});
  // The fixed set keeps the test meaningful even if the help lists nothing; the parsed set adds
  // every command the help names, so each listed command must also print its own usage.
  std::set<std::vector<std::string>> commands = {
      {},          {"week"},         {"week", "write"}, {"week", "read"},          {"week", "verify"},
      {"week", "clear"}, {"week", "show"}, {"relay"},   {"relays"},                {"clock"},
      {"clock", "get"},  {"clock", "set"}, {"ping"},    {"controllers"},           {"controllers", "list"},
      {"controllers", "add"}, {"controllers", "remove"}, {"help"},
  };
  const auto listed = Listed_Commands(whole.out);
  commands.insert(listed.begin(), listed.end());
  for (const auto& command : commands) {
    const std::string name = Joined(Plus({"belora-cli"}, command));
    SCOPED_TRACE(name);
    const TResult help = Cli(Plus(command, {"--help"}));
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.err, "");
    // Each usage line starts with the full command name.
    EXPECT_TRUE(help.out.starts_with("kullanım: " + name + " ")) << help.out;
    // -h prints the same text as --help.
    EXPECT_EQ(Cli(Plus(command, {"-h"})).out, help.out);
    // help COMMAND prints the same text as COMMAND --help.
    EXPECT_EQ(Cli(Plus({"help"}, command)).out, help.out);
    // Every two-word command appears as a row in both the full help and its group's help.
    if (command.size() == 2) {
      EXPECT_NE(whole.out.find("\n  " + Joined(command) + " "), std::string::npos) << whole.out;
      EXPECT_NE(Cli({command[0], "--help"}).out.find("\n  " + Joined(command) + " "), std::string::npos);
    }
  }
  const TResult none = Cli({});
  // With no arguments, the full help goes to standard error with exit 2.
  EXPECT_EQ(none.code, 2);
  EXPECT_EQ(none.err, whole.out);
}

TEST(CliUsage, AMissingArgumentPrintsTheCommandsOwnUsage) {
  const struct {
    std::vector<std::string> args;
    std::string command, usage, error;
  } cases[] = {
      {{"week", "write"}, "week write", " [SEÇENEKLER] ADDR FILE", "eksik argüman: ADDR"},
      {{"week", "write", "127.0.0.1"}, "week write", " [SEÇENEKLER] ADDR FILE", "eksik argüman: FILE"},
      {{"week", "show"}, "week show", " [SEÇENEKLER] FILE", "eksik argüman: FILE"},
      {{"relay", "127.0.0.1", "3"}, "relay", " [SEÇENEKLER] ADDR N on|off", "eksik argüman: on|off"},
      {{"clock", "set", "127.0.0.1"}, "clock set", " [SEÇENEKLER] ADDR now|\"GG.AA.YYYY SS:DD:ss\"",
       "eksik argüman: now|\"GG.AA.YYYY SS:DD:ss\""},
      {{"ping"}, "ping", " [SEÇENEKLER] ADDR", "eksik argüman: ADDR"},
      {{"controllers", "add", "--ini", "/nonexistent/Cihazlar.ini", "A"}, "controllers add", " [SEÇENEKLER] AD ADDR",
       "eksik argüman: ADDR"},
      {{"controllers", "remove"}, "controllers remove", " [SEÇENEKLER] N", "eksik argüman: N"},
      {{"week"}, "week", " KOMUT ...", "komut eksik (write, read, verify, clear, show, export)"},
      {{"clock"}, "clock", " KOMUT ...", "komut eksik (get, set, check)"},
      {{"controllers"}, "controllers", " [SEÇENEKLER] KOMUT ...", "komut eksik (list, add, remove)"},
      {{"week", "frobnicate"}, "week", " KOMUT ...", "bilinmeyen komut: week frobnicate"},
      {{"ping", "127.0.0.1", "fazla"}, "ping", " [SEÇENEKLER] ADDR", "fazla argüman: fazla"},
      {{"week", "show", "--tablo", "x"}, "week show", " [SEÇENEKLER] FILE", "bilinmeyen seçenek: --tablo"},
  };
  for (const auto& c : cases) {
    const TResult r = Cli(c.args);
    EXPECT_EQ(r.code, 2) << Joined(c.args);
    EXPECT_EQ(r.out, "");
    // A usage error is exactly three lines on standard error: the error, the command's usage, and
    // where to find its help.
    EXPECT_EQ(r.err, "hata: " + c.error + "\nkullanım: belora-cli " + c.command + c.usage + "\nyardım: belora-cli " +
                         c.command + " --help\n");
  }
}

TEST(CliProgram, EveryCommandThatSucceedsSaysSoInOneLine) {
  test::TempDir dir;
  Sim sim;
  const std::string a = sim.Address(), file = Week_File(dir), back = dir.File("geri.prg"),
                    ini = dir.File("Cihazlar.ini");
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"week", "write", a, file}, "Yazıldı: 7 gün, 3 zil → " + a},
      {{"week", "verify", a, file}, "Fark yok: 7 gün, 3 zil, " + file + " = " + a},
      {{"week", "read", a, back}, "Okundu: 7 gün, 3 zil " + a + " → " + back},
      {{"relay", a, "3", "on"}, "Açıldı: röle 3 → " + a},
      {{"relay", a, "3", "off"}, "Kapatıldı: röle 3 → " + a},
      {{"relays", a, "on"}, "Açıldı: tüm röleler → " + a},
      {{"relays", a, "off"}, "Kapatıldı: tüm röleler → " + a},
      {{"clock", "set", a, "05.04.2026 10:11:12"}, "Ayarlandı: 05.04.2026 10:11:12 → " + a},
      {{"ping", a}, "Cihaz cevap veriyor: " + a},
      {{"controllers", "add", "--ini", ini, "Ana Bina", a}, "Eklendi: 1. Ana Bina " + a + " → " + ini},
      {{"controllers", "remove", "1", "--ini", ini}, "Silindi: 1. Ana Bina " + a + " ← " + ini},
      {{"week", "clear", a}, "Silindi: 7 gün → " + a},
  };
  // Each success prints one line to standard output and nothing to standard error.
  for (const auto& c : cases) {
    const TResult r = Cli(c.args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, c.line + "\n");
    EXPECT_EQ(r.err, "");
  }
  // --quiet drops the success line, wherever it stands, and nothing else.
  const std::vector<std::string> quiet[] = {
      {"week", "write", a, file, "--quiet"},
      {"-q", "ping", a},
      {"controllers", "add", "-q", "--ini", ini, "Ana Bina", a},
  };
  // The earlier remove emptied the list, so this add succeeds again.
  for (const auto& args : quiet) {
    const TResult r = Cli(args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "") << Joined(args);
  }
  ASSERT_EQ(Cli({"week", "clear", a}).code, 0);
  // -q does not hide a difference report: verify after clear still exits 1 and prints the missing
  // bells.
  const TResult r = Cli({"week", "verify", "-q", a, file});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("Pazartesi:\n  - 08:30:00-08:30:10 R2"), std::string::npos) << r.out;
}

// Character offsets where the fields of a line start.
std::vector<size_t> Columns(const std::string& line) {
  // For the header "Gün        Başla     Bitiş     Röle" the starts are 0, 11, 21 and 31, since ü
  // and ş take two bytes but one column.
  std::vector<size_t> starts;
  size_t chars = 0;
  bool space = true;
  for (unsigned char c : line) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte of a letter already counted
    // A field starts at the first non-blank after a blank or at the start of the line.
    if (c != ' ' && space) starts.push_back(chars);
    space = c == ' ';
    ++chars;
  }
  return starts;
}

TEST(CliProgram, WeekShowColumnsLineUpAndTimesMatchVerify) {
  test::TempDir dir;
  TZilGunleri week;
  week.Clear();
  for (int day = 1; day <= 7; ++day) {
    TZilSaati* z = week.Gun(day)->Add();
    z->StartTime = Zil_Zamani("08:05");
    z->FinishTime = Zil_Zamani("08:05:07");
    // Relays 10 to 16 have two digits, so the rows test alignment with a wider relay number.
    z->RelayNum = uint32_t(day + 9);
  }
  const std::string file = dir.File("hafta.zil");
  ASSERT_TRUE(SaveToFile(week, file));
  const TResult r = Cli({"week", "show", file});
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line, header;
  std::getline(lines, header);
  EXPECT_EQ(Columns(header).size(), 4u) << header;
  int rows = 0;
  while (std::getline(lines, line)) {
    // Every day row must start its fields at the header's offsets.
    EXPECT_EQ(Columns(line), Columns(header)) << line;
    EXPECT_NE(line.find(" 08:05:00  08:05:07 "), std::string::npos) << line;
    ++rows;
  }
  EXPECT_EQ(rows, 7);

  Sim sim;
  ASSERT_EQ(Cli({"week", "clear", sim.Address()}).code, 0);
  const TResult v = Cli({"week", "verify", sim.Address(), file});
  // Day 2, Salı, holds relay 11, and verify must print the same times that show printed.
  EXPECT_NE(v.out.find("Salı:\n  - 08:05:00-08:05:07 R11 (dosyada var, cihazda yok)"), std::string::npos) << v.out;
}

TEST(CliProgram, TheExampleWeekRunsAsTheReadmeShows) {
  // Found through Data_File, so BELORA_TEST_DATA may move the data folder.
  const std::string example = test::Data_File("../../examples/okul-haftasi.zil");
  Sim sim;
  EXPECT_EQ(Cli({"clock", "set", sim.Address(), "now"}).code, 0);
  TResult r = Cli({"week", "show", example});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("Gün        Başla     Bitiş     Röle\nPazartesi  08:20:00  08:20:10  1\n")) << r.out;
  EXPECT_NE(r.out.find("Cuma  "), std::string::npos);
  EXPECT_EQ(r.out.find("Cumartesi"), std::string::npos) << "the weekend is empty";
  r = Cli({"week", "write", sim.Address(), example});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("Yazıldı: 7 gün, ")) << r.out;
  r = Cli({"week", "verify", sim.Address(), example});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_TRUE(r.out.starts_with("Fark yok: ")) << r.out;
}

TEST(CliFiles, EveryFileErrorNamesTheFile) {
  test::TempDir dir;
  Sim sim;
  // The week file and the list sit in a folder that does not exist.
  const std::string missing = dir.File("yok/hafta.prg"), list_in_missing = dir.File("yok/Cihazlar.ini");
  const std::vector<std::string> commands[] = {
      {"week", "show", missing},
      {"week", "write", sim.Address(), missing},
      {"week", "verify", sim.Address(), missing},
      {"week", "read", sim.Address(), missing},
      {"week", "show", dir.Path()},
      {"controllers", "list", "--ini", dir.Path()},
      {"controllers", "add", "--ini", list_in_missing, "A", "10.0.0.5"},
  };
  for (const auto& command : commands) {
    const TResult r = Cli(command);
    EXPECT_EQ(r.code, 2) << Joined(command);
    EXPECT_TRUE(r.err.starts_with("hata: ")) << r.err;
    // Each message starts with "hata: " and names the file the command was given; for add that is
    // the --ini list, not the last argument.
    EXPECT_NE(r.err.find(command.back() == "10.0.0.5" ? list_in_missing : command.back()), std::string::npos)
        << r.err;
  }
}

// A list with one controller named after the folder that holds it.
void List_Naming(const std::string& root, const std::string& folder) {
  // Each list names the folder that holds it, so the output tells which list was read.
  fs::create_directories(root + "/" + folder);
  app::TCihaz_Listesi list;
  auto* c = list.Add();
  c->Device_Name = folder;
  c->Socket.Source = "10.0.0.5";
  c->Socket.Port = 5000;
  ASSERT_TRUE(app::Dosyaya_Kaydet(root + "/" + folder + "/Cihazlar.ini", list));
}

// Without --ini the tool reads the list the program beside it reads, so a list edited in
// the window is the one listed. Copies of the tool stand in the layouts it may find itself in.
TEST(CliControllers, WithoutIniTheListIsTheOneTheProgramUses) {
  const struct {
    const char* layout;
    std::string cli, program, config_dir;
    bool locked;  // the program's folder may not be written
    std::string used;
  } cases[] = {
      {"installed side by side", "kurulu/belora-cli", "kurulu/belora", "", false, "kurulu"},
      {"build tree", "build/tools/belora-cli", "build/app/belora", "", false, "build/app"},
      {"installed read-only", "kurulu/belora-cli", "kurulu/belora", "", true, "xdg/belora"},
      {"no program found", "yalniz/belora-cli", "", "", false, "yalniz"},
      {"BELORA_CONFIG_DIR", "build/tools/belora-cli", "build/app/belora", "ayarlar", false, "ayarlar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    // The read-only case needs a user whom permission bits stop, and is skipped otherwise.
    if (c.locked && !Can_Run_Unprivileged()) continue;
    test::TempDir root;
    ::chmod(root.Path().c_str(), 0755);
    const std::string cli = root.File(c.cli), cli_folder = fs::path(c.cli).parent_path().string();
    fs::create_directories(root.File(cli_folder));
    // A copy of the tool placed in the case's layout; where the case has a program, an executable
    // script file is written at its path.
    fs::copy_file(BELORA_CLI_PATH, cli);
    // Each candidate folder gets a list: the tool's own folder, the XDG folder and the
    // BELORA_CONFIG_DIR folder, plus the program's folder when there is one.
    std::vector<std::string> folders{cli_folder, "xdg/belora", "ayarlar"};
    if (!c.program.empty()) {
      fs::create_directories(fs::path(root.File(c.program)).parent_path());
      ASSERT_TRUE(files::Write_Atomic(root.File(c.program), TBytes{'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'}));
      ::chmod(root.File(c.program).c_str(), 0755);
      folders.push_back(fs::path(c.program).parent_path().string());
    }
    for (const auto& folder : folders) List_Naming(root.Path(), folder);
    // Any BELORA_CONFIG_DIR inherited from the test run is removed and XDG_CONFIG_HOME points into
    // the root, so only the case's own settings decide.
    std::vector<std::string> env{"-u", "BELORA_CONFIG_DIR", "XDG_CONFIG_HOME=" + root.File("xdg")};
    if (!c.config_dir.empty()) env.push_back("BELORA_CONFIG_DIR=" + root.File(c.config_dir));
    TResult r;
    if (c.locked) {
      ::chmod(root.File(cli_folder).c_str(), 0555);
      // The tool's folder is made 0555 for this run; as root, setpriv runs it as user 65534 so the
      // mode applies, and the mode is restored after.
      r = ::geteuid() == 0 ? Run_With_Env(env, "/usr/bin/setpriv",
                                          {"--reuid=65534", "--regid=65534", "--clear-groups", cli, "controllers", "list"})
                           : Run_With_Env(env, cli, {"controllers", "list"});
      ::chmod(root.File(cli_folder).c_str(), 0755);
    } else {
      r = Run_With_Env(env, cli, {"controllers", "list"});
    }
    EXPECT_EQ(r.code, 0) << r.err;
    // The one entry's name shows which list was read: beside an installed program, the program's
    // folder in a build tree, the XDG folder when the tool's folder is locked, the tool's own
    // folder when no program is found, and BELORA_CONFIG_DIR over all.
    EXPECT_EQ(r.out, "1\t" + c.used + "\t10.0.0.5:5000\n");
  }
}
}  // namespace
}  // namespace belora
