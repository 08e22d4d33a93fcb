// Whole updates against the module simulator's bootloader over loopback unicast.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/firmware/boot_test_util.h"

namespace belora::firmware {
namespace {

using test::Hex;
using test::operator+;

// rfind at position 0 can only match at the very start, so this is true exactly when text begins
// with start.
bool Begins(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// Byte i is the low 8 bits of i*31+seed; different seeds keep the tests' programs apart.
TBytes Program(size_t n, uint8_t seed) {
  TBytes p(n);
  for (size_t i = 0; i < n; ++i) p[i] = uint8_t(i * 31 + seed);
  return p;
}

// A file with an image for another processor first, then the one for the simulated
// module (processor code 8 on board 3).
std::string Firmware(const test::TempDir& dir, const TBytes& program, uint32_t entry = 0x00004321,
                     TFileLayout layout = TFileLayout::flNew, uint32_t cpu = 8) {
  // The decoy image for processor 9 comes first, so the job has to choose by processor code. Any
  // cpu other than 8 leaves the file with no image for the module.
  const std::string path = dir.File("module.binfirmware");
  // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
  EXPECT_TRUE(Write_Firmware_File(path, {{9, 3, 0x4999, Program(64, 9)}, {cpu, 3, entry, program}}, layout));
  return path;
}

// The simulator holds the program, then 0xFF up to the end of its last block.
void Expect_Image(const test::TSimulatedModule& m, const TBytes& program, uint32_t entry) {
  // The size is rounded up to whole 128-byte blocks: 1000 → 1024, 3000 → 3072, 40·128+5 → 5248.
  const TBytes image = m.Boot.Image();
  ASSERT_EQ(image.size(), (program.size() + 127) / 128 * 128);
  EXPECT_EQ(TBytes(image.begin(), image.begin() + ptrdiff_t(program.size())), program);
  EXPECT_EQ(TBytes(image.begin() + ptrdiff_t(program.size()), image.end()),
            TBytes(image.size() - program.size(), 0xFF));
  EXPECT_TRUE(m.Boot.Entry_Set());
  EXPECT_EQ(m.Boot.Entry(), entry);
}

TEST(FirmwareUpdate, ImageAndEntryArriveAsInTheFile) {
  test::TSimulatedModule m;
  ASSERT_TRUE(m.Started) << m.Why;
  test::TempDir dir;
  const TBytes program = Program(1000, 1);
  auto job = m.Job();
  std::vector<std::string> phases, versions;
  std::vector<double> percents;
  job->On_Phase = [&](const std::string& t) { phases.push_back(t); };
  job->On_Device_Info = [&](const TBootDeviceInfo& i) { versions.push_back(i.VersionStr + " " + i.Boot_TimeStr); };
  job->On_Progress = [&](const TProgress& p) { percents.push_back(p.Percent); };
  // The 3 passed with the file comes back as Mam() once the update is done.
  const TBootResult r = job->Flash({Firmware(dir, program), 3, false});
  ASSERT_TRUE(r.Ok()) << r.Text(false);
  EXPECT_EQ(r.Text(false), "Yükleme işlemi başarıyla tamamlandı.");
  Expect_Image(m, program, 0x4321);
  EXPECT_EQ(m.Boot.Updates_Finished(), 1);
  EXPECT_FALSE(m.Boot.In_Bootloader());  // the application runs
  EXPECT_EQ(m.Boot.Mam(), 3);
  // A single phase text is reported for the whole run.
  EXPECT_EQ(phases, std::vector<std::string>{"Cihaz ile bağlantı kuruluyor..."});
  EXPECT_EQ(versions, std::vector<std::string>{"3.1.2 15/05/2023"});
  // Eight reports for 1000 bytes, one for each 128-byte block of the padded 1024; they never go
  // down and end at exactly 100.
  ASSERT_EQ(percents.size(), 8u);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_EQ(percents.back(), 100.0);
}

TEST(FirmwareUpdate, EveryReplyArrivingTwiceStillGivesTheImage) {
  modsim::TBootFaults faults;
  // Every reply arrives twice, so a duplicate must not be taken as the answer to the next block.
  faults.Twice = true;
  test::TSimulatedModule m(test::TSimulatedModule::Loopback(), faults);
  ASSERT_TRUE(m.Started) << m.Why;
  test::TempDir dir;
  const TBytes program = Program(3000, 5);
  auto job = m.Job();
  const TBootResult r = job->Flash({Firmware(dir, program), -1, false});
  ASSERT_TRUE(r.Ok()) << r.Text(false);
  Expect_Image(m, program, 0x4321);
  EXPECT_EQ(m.Boot.Updates_Finished(), 1);
}

TEST(FirmwareUpdate, OlderLayoutAndEveryTenthReplyDropped) {
  modsim::TBootFaults faults;
  // With one reply in ten dropped and 41 blocks, several blocks need a resend.
  faults.Drop_Every = 10;
  test::TSimulatedModule m(test::TSimulatedModule::Loopback(), faults);
  ASSERT_TRUE(m.Started) << m.Why;
  test::TempDir dir;
  // 40 full blocks plus 5 bytes, so the last block is mostly 0xFF padding.
  const TBytes program = Program(40 * 128 + 5, 2);
  const TBootResult r = m.Job()->Flash({Firmware(dir, program, 0x12345678, TFileLayout::flOld), -1, false});
  ASSERT_TRUE(r.Ok()) << r.Text(false);
  Expect_Image(m, program, 0x12345678);
}

TEST(FirmwareUpdate, FileForAnotherProcessorWritesNothing) {
  test::TSimulatedModule m;
  ASSERT_TRUE(m.Started) << m.Why;
  test::TempDir dir;
  // With cpu 2 the file holds images for processors 9 and 2 only, and none for code 8.
  const TBootResult r = m.Job()->Flash({Firmware(dir, Program(500, 3), 0x4000, TFileLayout::flNew, 2), -1, false});
  EXPECT_EQ(r.ErrCode, kErrRefused);
  EXPECT_EQ(r.Message, TFwText::ftNoUpdate);
  // The refusal text goes on to describe the device the job found, so the user can see what was
  // needed.
  EXPECT_TRUE(Begins(r.Text(false), "Bu cihaz için uygun güncelleme bulunamadı!\nCihaz: işlemci 1768 (kod 8), kart 3"))
      << r.Text(false);
  EXPECT_TRUE(m.Boot.Image().empty());
  EXPECT_EQ(m.Boot.Blocks_Received(), 0);
  EXPECT_TRUE(m.Boot.In_Bootloader());
}

TEST(FirmwareUpdate, FilesRefusedBeforeAnythingIsSent) {
  test::TSimulatedModule m;
  ASSERT_TRUE(m.Started) << m.Why;
  test::TempDir dir;
  const std::string damaged = dir.File("damaged.bin"), marker = dir.File("marker.binfirmware");
  TBytes bytes = Pack_Firmware({{8, 3, 0x4000, Program(300, 4)}}, TFileLayout::flNew);
  // Changing one header byte just after the signature turns an otherwise valid file into one
  // refused with ftNoUpdate.
  bytes[kSignatureSize + 3] = 0xFF;  // marker 511
  ASSERT_TRUE(files::Write_Atomic(marker, bytes));
  // Sixteen bytes that do not form a packed firmware file.
  ASSERT_TRUE(files::Write_Atomic(damaged, Hex("00000001 00000008 00000010 FFFFFFFF")));
  struct TCase {
    std::string file;
    TFwText message;
  };
  // An empty path, a missing file and a directory all ask the user to select a file. Files that
  // exist but hold no usable image give ftNoUpdate instead.
  const TCase cases[] = {
      {"", TFwText::ftSelectFile},         {dir.File("missing.bin"), TFwText::ftSelectFile},
      {dir.Path(), TFwText::ftSelectFile}, {damaged, TFwText::ftNoUpdate},
      {marker, TFwText::ftNoUpdate},
  };
  for (const TCase& c : cases) {
    const TBootResult r = m.Job()->Flash({c.file, -1, true});
    EXPECT_EQ(r.ErrCode, kErrRefused) << c.file;
    EXPECT_EQ(r.Message, c.message) << c.file;
  }
  // No case sent a single datagram, so every file check happens before any connection.
  EXPECT_EQ(m.Server.Handled(), 0u);
}

TEST(FirmwareUpdate, CancelDuringTheTransfer) {
  test::TSimulatedModule m;
  ASSERT_TRUE(m.Started) << m.Why;
  test::TempDir dir;
  auto job = m.Job();
  int reports = 0;
  // Cancel is called from inside the third progress report; exactly three blocks reach the module
  // and the update never finishes.
  job->On_Progress = [&](const TProgress&) {
    if (++reports == 3) job->Cancel();
  };
  const TBootResult r = job->Flash({Firmware(dir, Program(2000, 5)), -1, false});
  EXPECT_EQ(r.ErrCode, kErrRefused);
  EXPECT_EQ(r.Message, TFwText::ftCancelled);
  EXPECT_EQ(r.Text(false), "Yükleme iptal edildi!");
  EXPECT_EQ(r.Text(true), "Installation canceled!");
  EXPECT_EQ(m.Boot.Blocks_Received(), 3);
  EXPECT_EQ(m.Boot.Updates_Finished(), 0);
}

TEST(FirmwareUpdate, PowerCutThenANewUpdateFromTheStart) {
  modsim::TBootFaults faults;
  faults.Power_Cut_After = 5;
  test::TSimulatedModule m(test::TSimulatedModule::Loopback(), faults);
  ASSERT_TRUE(m.Started) << m.Why;
  test::TempDir dir;
  const TBytes program = Program(20 * 128, 6);
  const std::string file = Firmware(dir, program);
  // The power cut comes after 5 blocks and leaves the module dark. The job sees no reply and
  // reports 4001 with the status name.
  const TBootResult cut = m.Job()->Flash({file, -1, false});
  EXPECT_EQ(cut.ErrCode, kErrBlock);
  EXPECT_EQ(cut.Status, ssNoReply);
  EXPECT_TRUE(Begins(cut.Text(false), "Yükleme yapılamadı!\nHata Kodu: 4001\nCMD_Send_Error")) << cut.Text(false);
  EXPECT_TRUE(m.Boot.Dark());
  EXPECT_EQ(m.Boot.Updates_Finished(), 0);

  // A second Flash on a fresh job starts over, and the stored image again matches the whole
  // program.
  const TBootResult again = m.Job()->Flash({file, -1, false});
  ASSERT_TRUE(again.Ok()) << again.Text(false);
  Expect_Image(m, program, 0x4321);
}

TEST(FirmwareUpdate, FaultsEndTheUpdateWithTheirNumbers) {
  struct TCase {
    const char* what;
    modsim::TBootFaults faults;
    bool in_bootloader;
    int code;
    uint8_t status;
    std::string text;
  };
  // The fault fields are given by position; each case's what string says which one is set.
  const TCase cases[] = {
      {"echo of block 2 corrupted",
       {0, 2, 0, 0, 0},
       true,
       kErrEcho,
       ssOk,
       "Yazma hatası!\nLütfen, tekrar deneyin.\nHata Kodu: 4006"},
      {"block 2 answered as another command",
       {0, 0, 2, 0, 0},
       true,
       kErrBlock,
       ssOtherCommand,
       "Yükleme yapılamadı!\nHata Kodu: 4001\nCMD_Error"},
      {"not in its bootloader",
       {},
       false,
       kErrConnect,
       ssNoReply,
       "Cihaz ile bağlantı kurulamadı!\nHata Kodu: 4000\nCMD_Send_Error"},
      // Replies later than all attempts together are answers to none of them.
      {"replies too late",
       {0, 0, 0, 5000, 0},
       true,
       kErrConnect,
       ssNoReply,
       "Cihaz ile bağlantı kurulamadı!\nHata Kodu: 4000\nCMD_Send_Error"},
  };
  test::TempDir dir;
  const std::string file = Firmware(dir, Program(600, 7));
  for (const TCase& c : cases) {
    modsim::TBootConfig config = test::TSimulatedModule::Loopback();
    // Both a module outside its bootloader and replies that come too late fail before any block is
    // sent, so they end as 4000, not as a block error.
    config.Start_In_Bootloader = c.in_bootloader;
    test::TSimulatedModule m(config, c.faults);
    ASSERT_TRUE(m.Started) << m.Why;
    const TBootResult r = m.Job()->Flash({file, -1, false});
    EXPECT_EQ(r.ErrCode, c.code) << c.what;
    EXPECT_EQ(r.Status, c.status) << c.what;
    EXPECT_TRUE(Begins(r.Text(false), c.text)) << c.what << ": " << r.Text(false);
    EXPECT_EQ(m.Boot.Updates_Finished(), 0) << c.what;
  }
}

TEST(FirmwareUpdate, SlowRepliesWithinTheWaitStillComplete) {
  // A delay of 20 ms per reply stays within the job's wait, unlike the 5000 ms case above.
  test::TSimulatedModule m(test::TSimulatedModule::Loopback(), {0, 0, 0, 20, 0});
  ASSERT_TRUE(m.Started) << m.Why;
  test::TempDir dir;
  const TBytes program = Program(700, 8);
  const TBootResult r = m.Job()->Flash({Firmware(dir, program), -1, false});
  ASSERT_TRUE(r.Ok()) << r.Text(false);
  Expect_Image(m, program, 0x4321);
}

TEST(FirmwareUpdate, BootInformation) {
  test::TSimulatedModule m;
  ASSERT_TRUE(m.Started) << m.Why;
  TBootDeviceInfo info;
  // Boot_Info fills info from the bootloader without sending any image.
  const TBootResult r = m.Job()->Boot_Info(&info);
  ASSERT_TRUE(r.Ok()) << r.Text(false);
  EXPECT_EQ(info.CPU_Name, "1768");
  EXPECT_EQ(info.VersionStr, "3.1.2");
  EXPECT_EQ(info.Boot_TimeStr, "15/05/2023");
  EXPECT_EQ(info.PCB_Model, 3);
}

TEST(FirmwareUpdate, AConnectionThatCannotBindSaysSo) {
  test::TSimulatedModule m;
  ASSERT_TRUE(m.Started) << m.Why;
  test::TempDir dir;
  auto job = m.Job();
  // No adapter has this address, so binding fails. The text names port 0 and the address, and
  // nothing reaches the simulator.
  job->Target.Bound_IP = "192.0.2.77";  // no adapter of this machine
  const TBootResult r = job->Flash({Firmware(dir, Program(100, 9)), -1, false});
  EXPECT_EQ(r.ErrCode, kErrConnect);
  EXPECT_EQ(r.Message, TFwText::ftConnectFailed);
  EXPECT_EQ(r.Socket.Kind, TUdpFailure::ufBind);
  EXPECT_EQ(r.Socket.Address, "192.0.2.77");
  EXPECT_NE(r.Text(false).find("UDP yerel portu 0 (192.0.2.77) açılamadı"), std::string::npos) << r.Text(false);
  EXPECT_EQ(m.Server.Handled(), 0u);
}

TEST(FirmwareUpdate, TimeLabelsOnTheJobsClock) {
  test::TSimulatedModule m;
  ASSERT_TRUE(m.Started) << m.Why;
  test::TempDir dir;
  auto job = m.Job();
  // The run starts at 0; the first block (50 %) reports at 20 s, the second 100 ms later.
  std::vector<int64_t> times = {0, 20000, 20100};
  size_t next = 0;
  // Each call returns the next time, then stays at 20100. The first call marks the start. 256
  // bytes make two blocks: at 50 % after 20000 ms, remaining is 20000·50/50 = 20000; at 100 %,
  // remaining is 0.
  job->Clock = [&] { return next < times.size() ? times[next++] : times.back(); };
  std::vector<TProgress> seen;
  job->On_Progress = [&](const TProgress& p) { seen.push_back(p); };
  ASSERT_TRUE(job->Flash({Firmware(dir, Program(256, 10)), -1, false}).Ok());
  ASSERT_EQ(seen.size(), 2u);
  // The first report always refreshes the label.
  EXPECT_TRUE(seen[0].Time_Changed);
  EXPECT_EQ(seen[0].Time_Text, "Kalan Süre: 00:00:20          Geçen Süre: 00:00:20");
  EXPECT_EQ(seen[0].Remaining_Ms, 20000);
  EXPECT_FALSE(seen[1].Time_Changed);  // within half a second of the last refresh
  EXPECT_EQ(seen[1].Remaining_Ms, 0);
}

}  // namespace
}  // namespace belora::firmware
