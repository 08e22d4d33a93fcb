// belora-cli working the whole controller list (--all) against belora-sim processes, and
// the week's CSV export.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "app/core/controller_file.h"
#include "schedule/schedule_file.h"
#include "tests/fleet/sim_fleet.h"
#include "tests/test_util.h"
#include "tests/tools/cli_run.h"

namespace belora {
namespace {

using test::Cli;
using test::TRun;

// The table's line of a controller, found by its address.
std::string Line_Of(const std::string& out, const std::string& address) {
  // Spaces on both sides keep an address from matching inside a longer one. With no match the
  // result is empty, so the callers' starts_with and ends_with checks fail.
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.find(" " + address + " ") != std::string::npos) return line;
  return "";
}

class FleetCli : public ::testing::Test {
 protected:
  test::TSimProcess& Sim(const std::string& name, std::vector<std::string> faults = {}) {
    // Reusing a name replaces that simulator but appends the name again, so List would write it
    // twice. The state file is named after the simulator, which lets a test prepare it before Sim.
    auto& s = sims_[name] = std::make_unique<test::TSimProcess>(dir_.File(name + ".state"), std::move(faults));
    names_.push_back(name);
    return *s;
  }
  // The list file, in the order the simulators were made.
  std::string List() {
    app::TCihaz_Listesi list;
    for (const auto& name : names_) {
      auto* c = list.Add();
      c->Device_Name = name;
      c->Socket.Source = "127.0.0.1";
      // The port is read from the running simulator, so List must be called after every Sim.
      c->Socket.Port = sims_[name]->Port();
    }
    const std::string path = dir_.File("Cihazlar.ini");
    EXPECT_TRUE(app::Dosyaya_Kaydet(path, list));
    return path;
  }
  std::string Week_File() {
    // Cleared first, so calling this again writes the same three bells rather than adding more.
    week_.Clear();
    const struct {
      int day;
      const char *start, *finish;
      uint32_t relay;
    } bells[] = {{1, "09:10", "09:10:05", 1}, {1, "08:30", "08:30:10", 2}, {3, "12:00", "12:00:30", 3}};
    for (const auto& b : bells) {
      TZilSaati* z = week_.Gun(b.day)->Add();
      z->StartTime = Zil_Zamani(b.start);
      z->FinishTime = Zil_Zamani(b.finish);
      z->RelayNum = b.relay;
    }
    const std::string path = dir_.File("hafta.prg");
    EXPECT_TRUE(SaveToFile(week_, path));
    return path;
  }

  test::TempDir dir_;
  std::map<std::string, std::unique_ptr<test::TSimProcess>> sims_;
  std::vector<std::string> names_;
  // Members are destroyed in reverse order, so the simulators in sims_ go before dir_ holding
  // their state files.
  TZilGunleri week_;
};

TEST_F(FleetCli, WriteAllTablesEachControllerAndSucceedsOnceTheFailedOnesAreBack) {
  Sim("Okul");
  Sim("Sessiz", {"--never-answer"});
  Sim("Zilsiz", {"--no-bell"});
  const std::string ini = List(), file = Week_File();
  const std::vector<std::string> write = {"--timeout", "1000", "week", "write", "--all", "--ini", ini, file};

  TRun r = Cli(write);
  // One failure among the controllers makes the whole run exit with 1.
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  const struct {
    const char* name;
    std::string line_start, outcome;
  } rows[] = {
      {"Okul", "  Okul ", "Yazıldı ve doğrulandı"},
      {"Sessiz", "! Sessiz ", "Yazılamadı: Cihaz cevap vermedi (program kodu 3)"},
      {"Zilsiz", "! Zilsiz ", "Yazılamadı: Cihaz reddetti: cihazın zil çaldırma özelliği yok (cihaz kodu 8)"},
  };
  for (const auto& row : rows) {
    const std::string line = Line_Of(r.out, sims_[row.name]->Address());
    // Failed controllers' lines begin with "! ", successful ones with two spaces.
    EXPECT_TRUE(line.starts_with(row.line_start)) << r.out;
    EXPECT_TRUE(line.ends_with("  " + row.outcome)) << line;
  }
  EXPECT_TRUE(r.out.ends_with("Toplam 3 cihaz: 1 başarılı, 2 başarısız\n")) << r.out;

  // After a restart, the same write must succeed on all three controllers, and verify with two at
  // a time must then report them unchanged.
  for (const char* name : {"Sessiz", "Zilsiz"}) {
    sims_[name]->Stop();
    sims_[name]->Start();
  }
  r = Cli(write);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  for (const auto& row : rows)
    EXPECT_TRUE(Line_Of(r.out, sims_[row.name]->Address()).ends_with("  Yazıldı ve doğrulandı")) << r.out;
  EXPECT_TRUE(r.out.ends_with("Toplam 3 cihaz: 3 başarılı, 0 başarısız\n")) << r.out;

  r = Cli({"week", "verify", "--all", "--ini", ini, "--parallel", "2", file});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_TRUE(Line_Of(r.out, sims_["Zilsiz"]->Address()).ends_with("  Aynı")) << r.out;
}

TEST_F(FleetCli, ClockCheckAllMarksTheOnesOffAndClockSetAllBringsThemBack) {
  test::Write_Clock_Offset(dir_.File("Dogru.state"), 0);
  // The offset is stored in the state file before the simulator starts, so it starts with it.
  test::Write_Clock_Offset(dir_.File("Ileri.state"), 300);
  Sim("Dogru");
  Sim("Ileri");
  const std::string ini = List();

  TRun r = Cli({"clock", "check", "--all", "--ini", ini});
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  EXPECT_TRUE(Line_Of(r.out, sims_["Dogru"]->Address()).starts_with("  Dogru ")) << r.out;
  const std::string off = Line_Of(r.out, sims_["Ileri"]->Address());
  EXPECT_TRUE(off.starts_with("! Ileri ")) << r.out;
  // Either of two neighbouring values is accepted for the controller whose clock is off.
  EXPECT_TRUE(off.find(" +29") != std::string::npos || off.find(" +30") != std::string::npos) << off;
  EXPECT_TRUE(r.out.ends_with("Toplam 2 cihaz: 1 başarılı, 1 saati farklı, 0 başarısız\n")) << r.out;

  r = Cli({"clock", "set", "--all", "now", "--ini", ini});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  r = Cli({"clock", "check", "--all", "--ini", ini});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  // After the set, no line after the first may start with "!".
  EXPECT_EQ(r.out.find("\n!"), std::string::npos) << r.out;
}

TEST_F(FleetCli, WrongMixesAreUsageErrors) {
  Sim("Okul");
  const std::string ini = List(), file = Week_File(), empty = dir_.File("Bos.ini");
  ASSERT_TRUE(app::Dosyaya_Kaydet(empty, app::TCihaz_Listesi()));
  const std::string addr = sims_["Okul"]->Address();
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"week", "write", "--all", "--ini", ini, addr, file}, "--all ile ADDR verilmez: " + addr},
      {{"clock", "check", "--all", "--ini", ini, addr}, "--all ile ADDR verilmez: " + addr},
      {{"week", "verify", "--all", "--ini", ini}, "eksik argüman: FILE"},
      {{"week", "write", "--ini", ini, addr, file}, "--ini yalnız --all ile verilir"},
      {{"clock", "check", "--all", "--ini", ini, "--parallel", "0"}, "--parallel 1..256 olmalı: 0"},
      {{"clock", "check", "--all", "--ini", empty}, empty + ": listede cihaz yok"},
  };
  for (const auto& c : cases) {
    const TRun r = Cli(c.args);
    // Each mix must be refused with exit code 2, a message on stderr starting "hata: ", and
    // nothing on stdout.
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_TRUE(r.err.starts_with("hata: " + c.error + "\n")) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // No day of Okul's stored week may hold a bell, so none of the refused writes reached it.
  for (int d = 1; d <= kGun_Sayisi; ++d) EXPECT_TRUE(test::Stored_Bells(sims_["Okul"]->State_File(), d).empty());
}

TEST_F(FleetCli, CtrlCLetsTheRunningControllerFinishAndCancelsTheRest) {
  for (const char* name : {"Bir", "Iki", "Uc"}) Sim(name, {"--delay", "40"});
  const std::string ini = List(), file = Week_File();
  // With --parallel 1 the controllers are written one at a time, in list order, starting with Bir.
  test::TChildProcess cli(BELORA_CLI_PATH, {"week", "write", "--all", "--ini", ini, "--parallel", "1", file});
  // The first day reaching the first controller shows the run, and its Ctrl+C path, started.
  const int64_t limit = clock::Monotonic_Ms() + 30000;
  while (!files::Exists(sims_["Bir"]->State_File()) && clock::Monotonic_Ms() < limit) clock::Sleep_Ms(5);
  // Waiting is capped at 30 s; the signal is sent even if Bir's state file never appeared.
  cli.Signal(SIGINT);
  TRun r;
  cli.Read_To_End(r.out, r.err);
  r.code = cli.Exit_Code();
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  EXPECT_TRUE(Line_Of(r.out, sims_["Bir"]->Address()).ends_with("  Yazıldı ve doğrulandı")) << r.out;
  for (const char* name : {"Iki", "Uc"}) {
    EXPECT_TRUE(Line_Of(r.out, sims_[name]->Address()).ends_with("  İptal edildi")) << r.out;
    // The cancelled controllers' state files must never have been created.
    EXPECT_FALSE(files::Exists(sims_[name]->State_File())) << "nothing was sent to " << name;
  }
  EXPECT_TRUE(r.out.ends_with("Toplam 3 cihaz: 1 başarılı, 0 başarısız, 2 iptal edildi\n")) << r.out;
}

TEST_F(FleetCli, WeekExportWritesCsvWithTurkishDayNames) {
  const std::string file = Week_File(), csv = dir_.File("hafta.csv");
  TRun r = Cli({"week", "export", file, csv});
  ASSERT_EQ(r.code, 0) << r.err;
  TBytes data;
  ASSERT_TRUE(files::Read_All(csv, data));
  // The CSV starts with a UTF-8 byte order mark. Times given without seconds are written with
  // ":00", and the bells are listed in time order.
  EXPECT_EQ(std::string(data.begin(), data.end()),
            "\xEF\xBB\xBFGün,Başlama,Bitiş,Röle\n"
            "Pazartesi,08:30:00,08:30:10,2\n"
            "Pazartesi,09:10:00,09:10:05,1\n"
            "Çarşamba,12:00:00,12:00:30,3\n");
  // The yok directory does not exist, so the write fails with exit code 2, and the error starts
  // with that path.
  r = Cli({"week", "export", file, dir_.File("yok/hafta.csv")});
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(r.err.starts_with("hata: " + dir_.File("yok/hafta.csv") + ": ")) << r.err;
}

}  // namespace
}  // namespace belora
