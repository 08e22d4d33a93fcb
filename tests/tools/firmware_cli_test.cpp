// belora-cli firmware against belora-modsim's bootloader: on loopback at unprivileged
// ports without the start broadcast, and with the broadcasts on ports 67/68 inside a
// network namespace of the test's own (loopback only), so nothing reaches a real adapter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "platform/files.h"
#include "tests/child_process.h"
#include "tests/test_util.h"

namespace belora {
namespace {

// Result of one finished tool run; Code stays -1 unless Run stores the exit code.
struct TRun {
  int Code = -1;
  std::string Out, Err;
};

// Runs a program to completion. All of stdout and stderr is collected first, and only then is the
// exit code taken.
TRun Run(const std::string& path, const std::vector<std::string>& args) {
  test::TChildProcess p(path, args);
  TRun r;
  p.Read_To_End(r.Out, r.Err);
  r.Code = p.Exit_Code();
  return r;
}

// Shorthand for running belora-cli with the given arguments.
TRun Cli(const std::vector<std::string>& args) { return Run(BELORA_CLI_PATH, args); }

// Makes a deterministic test program whose bytes change with position, so a shifted or truncated
// copy compares unequal. Multiplication binds tighter than XOR: for i = 3 the byte is 21; for i =
// 300 it is (2100 ^ 1) = 2101, which truncates to 53.
TBytes Program(size_t n) {
  TBytes p(n);
  for (size_t i = 0; i < n; ++i) p[i] = uint8_t(i * 7 ^ (i >> 8));
  return p;
}

std::string Write_Program(const test::TempDir& dir, const std::string& name, const TBytes& bytes) {
  const std::string path = dir.File(name);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the path is handed to the tool.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// Read_All's result is not checked here. Callers assert the size of what came back, so a short or
// empty read fails there.
TBytes Read(const std::string& path) {
  TBytes b;
  files::Read_All(path, b);
  return b;
}

// The simulator's bootloader (processor 1768, code 8; board 3) waiting on 127.0.0.1.
class TBootSimulator {
 public:
  // "--ports 0:0" lets the simulator choose its port, and the constructor recovers it from the
  // first output line. The faults are appended after the fixed options. The image the simulator
  // writes goes to saved.img in the test's directory.
  TBootSimulator(const test::TempDir& dir, std::vector<std::string> faults = {}) : Saved(dir.File("saved.img")) {
    std::vector<std::string> args = {"--listen",  "127.0.0.1",  "--ports", "0:0",         "--bootloader", "--boot-ip",
                                     "127.0.0.1", "--boot-pcb", "3",       "--boot-save", Saved,          "--quiet"};
    args.insert(args.end(), faults.begin(), faults.end());
    FSim = std::make_unique<test::TChildProcess>(BELORA_MODSIM_PATH, args);
    const std::string line = FSim->First_Line();
    // "listening on 127.0.0.1:PORT (pair ..."
    const size_t colon = line.find("127.0.0.1:");
    if (line.rfind("listening on", 0) == 0 && colon != std::string::npos)
      Port = std::to_string(std::stoi(line.substr(colon + 10)));
  }
  // The value given to the tool's --ports: 0 first, then the simulator's port, for example
  // "0:40123".
  std::string Ports() const { return "0:" + Port; }
  std::string Port, Saved;

 private:
  // Owns the running simulator for as long as this object lives.
  std::unique_ptr<test::TChildProcess> FSim;
};

TEST(FirmwareCli, PackAndListRoundTripInBothLayouts) {
  test::TempDir dir;
  const std::string a = Write_Program(dir, "a.bin", Program(300)), b = Write_Program(dir, "b.bin", Program(5000));
  struct TCase {
    std::vector<std::string> Extra;
    std::string Layout, Second_Row;
  };
  // Each case packs the same two programs. The old layout passes 0 as the second field and adds
  // --old-layout, and list then prints "-" in that column where the new layout prints the value
  // given.
  const TCase cases[] = {
      {{}, "Düzen: yeni", "2   105        7          0x00010000 5000"},
      {{"--old-layout"}, "Düzen: eski", "2   105        -          0x00010000 5000"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Layout);
    // The same output file is reused, so each case's pack replaces the previous file.
    const std::string file = dir.File("f.binfirmware");
    const bool old = !c.Extra.empty();
    std::vector<std::string> args = {"firmware",
                                     "pack",
                                     file,
                                     "--image",
                                     "8," + std::string(old ? "0" : "3") + ",16384," + a,
                                     "--image",
                                     "105," + std::string(old ? "0" : "7") + ",0x10000," + b};
    args.insert(args.end(), c.Extra.begin(), c.Extra.end());
    const TRun pack = Cli(args);
    ASSERT_EQ(pack.Code, 0) << pack.Err;
    const TRun list = Cli({"firmware", "list", file});
    ASSERT_EQ(list.Code, 0) << list.Err;
    EXPECT_NE(list.Out.find(c.Layout + "\n"), std::string::npos) << list.Out;
    // 16384 from the first image appears as 0x00004000, and the second image's 0x10000 as
    // 0x00010000, next to each program's size.
    EXPECT_NE(list.Out.find(std::string("1   8          ") + (old ? "-  " : "3  ") + "        0x00004000 300\n"),
              std::string::npos)
        << list.Out;
    EXPECT_NE(list.Out.find(c.Second_Row + "\n"), std::string::npos) << list.Out;
  }
}

TEST(FirmwareCli, FlashWritesTheFilesImageIntoTheModule) {
  test::TempDir dir;
  TBootSimulator sim(dir);
  ASSERT_FALSE(sim.Port.empty());
  const TBytes program = Program(5000);
  const std::string file = dir.File("m.binfirmware");
  // The file holds images for codes 9 and 8. The simulator reports code 8, so the flashed content
  // and entry below must come from the second image, whose entry is 0x4ABC.
  ASSERT_EQ(Cli({"firmware", "pack", file, "--image", "9,3,0x1000," + Write_Program(dir, "other.bin", Program(64)),
                 "--image", "8,3,0x4ABC," + Write_Program(dir, "p.bin", program)})
                .Code,
            0);
  // Before the update: once it is done the module runs its application.
  const TRun info = Cli({"firmware", "info", "127.0.0.1", "--ports", sim.Ports()});
  EXPECT_EQ(info.Code, 0) << info.Err;
  EXPECT_NE(info.Out.find("İşlemci: 1768 (kod 8)\n"), std::string::npos) << info.Out;
  EXPECT_NE(info.Out.find("Kart modeli: 3\n"), std::string::npos) << info.Out;
  const TRun r =
      Cli({"firmware", "flash", "127.0.0.1", file, "--ports", sim.Ports(), "--no-start-command", "--mam", "4"});
  EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
  EXPECT_NE(r.Out.find("Boot sürümü: 3.1.2\n"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("Yükleme işlemi başarıyla tamamlandı."), std::string::npos) << r.Out;
  const TBytes image = Read(sim.Saved);
  ASSERT_GE(image.size(), program.size());
  // The saved image must begin with the program byte for byte.
  EXPECT_EQ(TBytes(image.begin(), image.begin() + ptrdiff_t(program.size())), program);
  // Past the program only the padding of the last block.
  for (size_t i = program.size(); i < image.size(); ++i) ASSERT_EQ(image[i], 0xFF) << i;
  const TBytes entry = Read(sim.Saved + ".entry");
  // The entry file must start with the second image's offset, written as eight hex digits.
  EXPECT_EQ(std::string(entry.begin(), entry.end()).find("0x00004ABC"), 0u);
}

TEST(FirmwareCli, FileForAnotherProcessorIsRefusedWithNothingWritten) {
  test::TempDir dir;
  TBootSimulator sim(dir);
  ASSERT_FALSE(sim.Port.empty());
  const std::string file = dir.File("m.binfirmware");
  // The file's only image is for code 9, which the code-8 simulator cannot take. The tool must
  // exit with 1, and no saved image may exist.
  ASSERT_EQ(Cli({"firmware", "pack", file, "--image", "9,3,0x4000," + Write_Program(dir, "p.bin", Program(500))}).Code,
            0);
  const TRun r = Cli({"firmware", "flash", "127.0.0.1", file, "--ports", sim.Ports(), "--no-start-command"});
  EXPECT_EQ(r.Code, 1);
  EXPECT_NE(r.Err.find("Bu cihaz için uygun güncelleme bulunamadı!"), std::string::npos) << r.Err;
  EXPECT_FALSE(files::Exists(sim.Saved));
}

TEST(FirmwareCli, CtrlCCancelsTheUpdate) {
  test::TempDir dir;
  // Slow replies keep the update running long after the module's information arrived.
  TBootSimulator sim(dir, {"--boot-delay", "20"});
  ASSERT_FALSE(sim.Port.empty());
  const std::string file = dir.File("m.binfirmware");
  ASSERT_EQ(
      Cli({"firmware", "pack", file, "--image", "8,3,0x4000," + Write_Program(dir, "p.bin", Program(128 * 1024))}).Code,
      0);
  test::TChildProcess flash(BELORA_CLI_PATH,
                            {"firmware", "flash", "127.0.0.1", file, "--ports", sim.Ports(), "--no-start-command"});
  // The first output line starting with "İşlemci:" shows the module was reached before Ctrl+C is
  // sent.
  ASSERT_EQ(flash.First_Line().rfind("İşlemci:", 0), 0u);
  flash.Signal(SIGINT);
  std::string out, err;
  flash.Read_To_End(out, err);
  EXPECT_EQ(flash.Exit_Code(), 1);
  // A cancelled update exits with 1, reports code -2, and leaves no saved image.
  EXPECT_NE(err.find("Yükleme iptal edildi!\nHata Kodu: -2"), std::string::npos) << err;
  EXPECT_FALSE(files::Exists(sim.Saved));
}

TEST(FirmwareCli, UsageAndFileErrorsExitWithTwo) {
  test::TempDir dir;
  const std::string program = Write_Program(dir, "p.bin", Program(10));
  const std::string junk = Write_Program(dir, "junk.bin", {1, 2, 3});
  // An existing but empty file, used as a program image.
  const std::string empty = Write_Program(dir, "empty.bin", {});
  // f.bin is never created, so commands that read it find no file.
  const std::string file = dir.File("f.bin");
  // Older layout: one image for processor 8 at offset 16, its 8 bytes all trailer.
  const std::string no_program =
      Write_Program(dir, "no_program.bin", test::Hex("00000001 00000008 00000010 00000008 00000000 00000008"));
  // Every case must be rejected with exit code 2 and some text on stderr. Several differ from
  // accepted commands elsewhere in this file by a single argument; for example, 0x1FFFFFFFF does
  // not fit in 32 bits.
  const std::vector<std::vector<std::string>> cases = {
      {"firmware", "flash", "127.0.0.1"},
      {"firmware", "flash", "300.0.0.1", file},
      {"firmware", "flash", "127.0.0.1", file, "--mam", "8"},
      {"firmware", "flash", "127.0.0.1", file, "--mam", "0"},
      {"firmware", "flash", "127.0.0.1", dir.File("missing.bin"), "--ports", "0:1"},
      {"firmware", "flash", "127.0.0.1", junk, "--ports", "0:1"},
      {"firmware", "info", "127.0.0.1", "--ports", "67-68"},
      {"firmware", "info", "127.0.0.1", "--adapter", "lo"},
      {"firmware", "setip", "1.2.3"},
      {"firmware", "list", junk},
      {"firmware", "pack", file},
      {"firmware", "pack", file, "--image", "8,3,0x4000"},
      {"firmware", "pack", file, "--image", "8,3,0x1FFFFFFFF," + program},
      {"firmware", "pack", file, "--image", "8,3,0x4000," + dir.File("missing.bin")},
      {"firmware", "pack", file, "--image", "8,3,0x4000," + program, "--old-layout"},
      {"firmware", "pack", file, "--image", "8,3,0x4000," + empty},
      {"firmware", "pack", file, "--image", "0,3,0x4000," + program},
      {"firmware", "flash", "127.0.0.1", no_program, "--ports", "0:1"},
  };
  for (const auto& args : cases) {
    std::string line;
    // The arguments joined with spaces, so a failing case names itself in the message.
    for (const std::string& a : args) line += a + " ";
    const TRun r = Cli(args);
    EXPECT_EQ(r.Code, 2) << line << "\n" << r.Out << r.Err;
    EXPECT_NE(r.Err, "") << line;
  }
}

// Runs script under `unshare -n` (a namespace with only loopback, brought up first).
TRun In_Own_Network(const std::string& script) {
  // A fresh network namespace starts with loopback down. The && runs the script only after lo is
  // up.
  return Run("/usr/bin/unshare", {"-n", "/bin/sh", "-c", "ip link set lo up && " + script});
}

TEST(FirmwareCli, BroadcastsAndUpdateOnPorts67And68InANamespace) {
  // Ports 67 and 68 and unshare both need root; without it the test is skipped, not failed.
  if (::geteuid() != 0) GTEST_SKIP() << "network namespaces and port 67 need root";
  if (::access("/usr/bin/unshare", X_OK) != 0) GTEST_SKIP() << "unshare (util-linux) is missing";
  test::TempDir dir;
  const TBytes program = Program(3000);
  const std::string file = dir.File("m.binfirmware"), saved = dir.File("saved.img"), log = dir.File("sim.log");
  ASSERT_EQ(Cli({"firmware", "pack", file, "--image", "8,3,0x4000," + Write_Program(dir, "p.bin", program)}).Code, 0);
  const std::string cli = BELORA_CLI_PATH;
  // The trailing space lets each use append its own options.
  const std::string sim = std::string(BELORA_MODSIM_PATH) + " --ports 67:68 --boot-ip 127.0.0.1 --boot-pcb 3 ";
  // Until the simulator's log shows the text, at most a few seconds.
  const auto wait_for = [&](const std::string& text) {
    // Polls the log every 10 ms, at most 500 times (about 5 s). If the text never appears the loop
    // just ends, and the next command runs anyway.
    return "i=0; until grep -q '" + text + "' " + log + " || [ $i -ge 500 ]; do sleep 0.01; i=$((i+1)); done; ";
  };
  // First a module in its application, which only the start command sends into the
  // bootloader; then one already there (after an update the application runs) for "IP Yaz"
  // and "Fabrika Ayarları".
  const std::string script =
      sim + "--boot-save " + saved + " > " + log + " 2>&1 & s=$!; " + wait_for("listening on") + cli +
      " firmware flash 127.0.0.1 " + file + " --adapter 127.0.0.1; echo flash=$?; kill $s; wait $s; " + sim +
      "--bootloader >> " + log + " 2>&1 & s=$!; " + wait_for("in the bootloader") + cli +
      " firmware setip 10.1.2.3 --adapter 127.0.0.1; echo setip=$?; " + wait_for("address set to") + cli +
      " firmware factory --adapter 127.0.0.1; echo factory=$?; " + wait_for("factory settings: address") +
      "kill $s; wait $s";
  // The first simulator starts without --bootloader and flash is run without --no-start-command,
  // so the update must pass through the start command. The second simulator appends to the same
  // log, keeping the first one's lines. Each "name=$?" echo records an exit code for the checks
  // below.
  const TRun r = In_Own_Network(script);
  // Environments that refuse namespaces even to root are skipped.
  if (r.Err.find("Operation not permitted") != std::string::npos) GTEST_SKIP() << "no network namespace: " << r.Err;
  EXPECT_NE(r.Out.find("Yükleme işlemi başarıyla tamamlandı.\nflash=0\n"), std::string::npos) << r.Out << r.Err;
  EXPECT_NE(r.Out.find("setip=0\n"), std::string::npos) << r.Out << r.Err;
  EXPECT_NE(r.Out.find("factory=0\n"), std::string::npos) << r.Out << r.Err;
  const TBytes image = Read(saved);
  ASSERT_GE(image.size(), program.size());
  EXPECT_EQ(TBytes(image.begin(), image.begin() + ptrdiff_t(program.size())), program);
  const TBytes events = Read(log);
  const std::string text(events.begin(), events.end());
  EXPECT_NE(text.find("address set to 10.1.2.3"), std::string::npos) << text;
  // The log must show both the address set by setip and the address reported after the factory
  // reset.
  EXPECT_NE(text.find("factory settings: address 192.168.1.4"), std::string::npos) << text;
}

}  // namespace
}  // namespace belora
