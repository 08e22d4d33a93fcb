/*
 * Tests the status shown for the plan's systemd timer and its last run, with TSahte standing in
 * for running commands. Each test fills the reply table, passes the fake by std::ref to
 * Servis_Durumu, and reads back its fields and Metin(). The journal tests write apply records and
 * check how the newest run is summed up. They also check that the service's journal is opened
 * read-only from the first candidate path that holds one, and the last test runs a real shell
 * command.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "app/plan/plan_service.h"
#include "journal/journal.h"
#include "platform/change_record.h"
#include "tests/test_util.h"

namespace belora::app::yillik {
namespace {

// systemctl and the rest as a table: a command's first words → exit status and output.
struct TSahte {
  // Key: a prefix of the joined command line. Value: the exit status and output to answer it with.
  std::map<std::string, std::pair<int, std::string>> Yanit;
  // Every command line run, in order.
  std::vector<std::string> Calisan;
  // Joins the arguments with single spaces and answers with the first key, in map order, that
  // begins the line. It returns -1 with the output untouched when no key matches, as for a command
  // that cannot run.
  int operator()(const std::vector<std::string>& Arg, std::string& Cikti) {
    std::string k;
    for (const auto& a : Arg) k += (k.empty() ? "" : " ") + a;
    Calisan.push_back(k);
    for (const auto& [onek, y] : Yanit)
      if (k.rfind(onek, 0) == 0) return Cikti = y.second, y.first;
    return -1;
  }
};

// Without an is-enabled reply the runner gives -1, as if systemctl were absent; exit 4 with
// not-found means the timer is not installed. An installed timer that is off can be turned on as
// root or when pkexec is found. Only otherwise does the text give the sudo command.
TEST(PlanService, stateOfTheTimerAndTheOneCommandWhenTheProgramMayNotTurnItOn) {
  struct Case {
    const char* ad;
    int is_enabled_rc;
    const char* is_enabled;
    bool pkexec, root;
    bool kurulu, etkin, acilabilir;
    const char* metinde;
  };
  const Case cases[] = {
      {"no systemd", -1, "", false, false, false, false, false, "kurulu değil"},
      {"not installed", 4, "not-found\n", true, true, false, false, false, "kurulu değil"},
      {"on", 0, "enabled\n", false, false, true, true, false, "Son tetikleme: Sun 2026-12-13 00:05:01 UTC"},
      {"off, root", 1, "disabled\n", false, true, true, false, true, "kapalı"},
      {"off, pkexec", 1, "disabled\n", true, false, true, false, true, "kapalı"},
      {"off, no way", 1, "disabled\n", false, false, true, false, false, "sudo systemctl enable --now belora-plan.timer"},
  };
  for (const auto& c : cases) {
    TSahte s;
    if (c.is_enabled_rc >= 0) s.Yanit["systemctl is-enabled"] = {c.is_enabled_rc, c.is_enabled};
    // Every case answers systemctl show with the same time, which an enabled timer reports as its
    // last trigger.
    s.Yanit["systemctl show"] = {0, "Sun 2026-12-13 00:05:01 UTC\n"};
    if (c.pkexec) s.Yanit["sh -c command -v pkexec"] = {0, "/usr/bin/pkexec\n"};
    const TServis_Durumu d = Servis_Durumu(std::ref(s), nullptr, c.root);
    EXPECT_EQ(d.Kurulu, c.kurulu) << c.ad;
    EXPECT_EQ(d.Etkin, c.etkin) << c.ad;
    EXPECT_EQ(d.Etkinlestirilebilir, c.acilabilir) << c.ad;
    EXPECT_NE(d.Metin().find(c.metinde), std::string::npos) << c.ad << ": " << d.Metin();
    // sudo appears exactly in the installed, off and cannot-enable case.
    EXPECT_EQ(d.Metin().find("sudo") != std::string::npos, c.kurulu && !c.etkin && !c.acilabilir) << c.ad;
  }
  // Without root, enabling goes through pkexec; as root, systemctl is run directly.
  EXPECT_EQ(Etkinlestirme_Komutu(false).front(), "pkexec");
  EXPECT_EQ(Etkinlestirme_Komutu(true).front(), "systemctl");
}

// The first service record is a day older. The next three lie within one second and make up the
// newest run: 3 devices, 1 failed with its message. The window's later record is not the service's
// and is not counted.
TEST(PlanService, lastRunIsTheNewestServiceApplyInTheJournal) {
  test::TempDir dir;
  journal::TJournal j;
  std::string hata;
  ASSERT_TRUE(j.Ac(dir.File("j.sqlite"), hata)) << hata;
  auto yaz = [&](int64_t ms, const char* arac, bool ok, const char* sonuc) {
    journal::TKayit k;
    k.Zaman_Ms = ms;
    k.Arac = arac;
    k.Islem = islem::kPlan_Uygulama;
    k.Basarili = ok;
    k.Sonuc = sonuc;
    ASSERT_TRUE(j.Yaz(k, hata)) << hata;
  };
  TSahte s;
  // An empty journal gives no last run.
  EXPECT_EQ(Servis_Durumu(std::ref(s), &j, false).Son_Calisma, "");
  yaz(1'700'000'000'000, journal::kServis, true, "Aynı");
  yaz(1'700'086'400'000, journal::kServis, true, "Aynı");
  yaz(1'700'086'400'500, journal::kServis, false, "Okunamadı: zaman aşımı");
  yaz(1'700'086'401'000, journal::kServis, true, "Aynı");
  yaz(1'700'090'000'000, journal::kPencere, true, "Aynı");  // the window's own apply is not the service's
  const std::string son = Servis_Durumu(std::ref(s), &j, false).Son_Calisma;
  EXPECT_NE(son.find("3 cihaz, 1 başarısız (Okunamadı: zaman aşımı)"), std::string::npos) << son;
}

// The service's journal belongs to another user: the window only reads it, and a file that is
// missing or no journal of ours is passed over untouched for the next one.
TEST(PlanService, theServicesJournalIsOnlyReadAndTheNextOneTakenWhenItIsNoJournal) {
  // yabanci holds text that is no journal. gunluk gets one service apply record, in a journal
  // closed at the end of the block before the window opens it.
  test::TempDir dir;
  const std::string yabanci = dir.File("yabanci.sqlite"), gunluk = dir.File("j.sqlite"), yok = dir.File("yok.sqlite");
  {
    std::ofstream(yabanci, std::ios::binary) << "SQLite format 3 degil";
    journal::TJournal j;
    std::string hata;
    ASSERT_TRUE(j.Ac(gunluk, hata)) << hata;
    journal::TKayit k;
    k.Arac = journal::kServis;
    k.Islem = islem::kPlan_Uygulama;
    k.Basarili = true;
    ASSERT_TRUE(j.Yaz(k, hata)) << hata;
  }
  // Neither a missing path nor a non-journal file opens. The missing one is not created, the
  // foreign one keeps its bytes, and no .bozuk- copy is made beside it.
  EXPECT_EQ(Servis_Gunlugu_Ac({yok, yabanci}), nullptr);
  EXPECT_FALSE(std::filesystem::exists(yok));
  std::ifstream in(yabanci, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "SQLite format 3 degil");
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(e.path().filename().string().find(".bozuk-"), std::string::npos) << e.path();

  // Candidates are tried in order, and the first real journal is returned.
  const auto j = Servis_Gunlugu_Ac({yok, yabanci, gunluk});
  ASSERT_NE(j, nullptr);
  TSahte s;
  EXPECT_NE(Servis_Durumu(std::ref(s), j.get(), false).Son_Calisma.find("1 cihaz, hepsi başarılı"), std::string::npos);
  std::string hata;
  // The journal was opened for reading only, so a write fails.
  EXPECT_FALSE(j->Yaz(journal::TKayit{}, hata));
}

TEST(PlanService, theRealRunnerGivesExitStatusAndOutput) {
  std::string cikti;
  // The output is captured exactly as printed, without a newline, and the shell's exit status is
  // returned.
  EXPECT_EQ(Komut_Calistir({"sh", "-c", "printf 'a b'; exit 3"}, cikti), 3);
  EXPECT_EQ(cikti, "a b");
}

}  // namespace
}  // namespace belora::app::yillik
