// Serial lines on Windows. Wine can take two Linux pseudo-terminals joined by
// pty_pair.py as COM ports; BELORA_TEST_COM_PAIR ("COM7,COM8") names them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/serial_port.h"
#include "platform/wake_event.h"

namespace belora {
namespace {

constexpr int kWait = 5000;
// Bytes a cooked line would swallow, translate or echo.
const TBytes kAwkward = {0x00, 0x03, 0x04, 0x0A, 0x0D, 0x11, 0x13, 0x1A, 0x7F, 0xFF, 0x02};

// Splits at the first comma. "COM7,COM8" gives "COM7" and "COM8", "A,B,C" gives "A" and "B,C", and
// an unset variable, no comma or an empty side gives false.
bool Pair(std::string& a, std::string& b) {
  const char* env = std::getenv("BELORA_TEST_COM_PAIR");
  const std::string pair = env ? env : "";
  const size_t comma = pair.find(',');
  if (comma == std::string::npos) return false;
  a = pair.substr(0, comma);
  b = pair.substr(comma + 1);
  return !a.empty() && !b.empty();
}

TBytes Read_Port(TSerialPort& port, size_t count) {
  TBytes got;
  // Stops at count bytes, an empty wait or an empty Read. The last piece is appended whole.
  while (got.size() < count && port.Wait_Readable(kWait)) {
    TBytes part = port.Read();
    if (part.empty()) break;
    got.insert(got.end(), part.begin(), part.end());
  }
  return got;
}

class SerialPortWin : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp skips the whole test body.
    if (!Pair(a_name_, b_name_)) GTEST_SKIP() << "no joined COM ports (BELORA_TEST_COM_PAIR) on this machine";
  }
  std::string a_name_, b_name_;
};

TEST_F(SerialPortWin, ExchangesEveryByteUnchangedAtEveryRate) {
  for (int baud : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000}) {
    // Fresh ports each round, closed at the end of the loop body before the next rate opens them.
    TSerialPort a, b;
    ASSERT_TRUE(a.Open(a_name_, baud)) << baud << " errno " << a.Last_Error();
    ASSERT_TRUE(b.Open(b_name_, baud)) << baud << " errno " << b.Last_Error();
    // Both directions are tested at every rate, and each side reads through Read_Port because the
    // data may arrive in pieces.
    ASSERT_EQ(a.Write(kAwkward), kAwkward.size()) << baud;
    EXPECT_EQ(Read_Port(b, kAwkward.size()), kAwkward) << baud;
    ASSERT_EQ(b.Write(kAwkward), kAwkward.size()) << baud;
    EXPECT_EQ(Read_Port(a, kAwkward.size()), kAwkward) << baud;
    // Nothing echoed back to the sending side.
    EXPECT_FALSE(a.Wait_Readable(0)) << baud;
    EXPECT_FALSE(b.Wait_Readable(0)) << baud;
  }
}

TEST_F(SerialPortWin, CountsAndClearsWaitingInput) {
  TSerialPort a, b;
  ASSERT_TRUE(a.Open(a_name_, 9600));
  ASSERT_TRUE(b.Open(b_name_, 9600));
  EXPECT_EQ(b.Available(), 0u);
  EXPECT_TRUE(b.Read().empty());
  ASSERT_EQ(a.Write(TBytes{'h', 'e', 'l', 'l', 'o'}), 5u);
  ASSERT_TRUE(b.Wait_Readable(kWait));
  // The bytes may come in more than one piece.
  for (int i = 0; i < 100 && b.Available() < 5; ++i) b.Wait_Readable(10);
  EXPECT_EQ(b.Available(), 5u);
  EXPECT_TRUE(b.Clear_Buffers());
  EXPECT_EQ(b.Available(), 0u);
  EXPECT_FALSE(b.Wait_Readable(0));
  EXPECT_FALSE(b.Peer_Gone());
}

TEST_F(SerialPortWin, ASignalEndsAWaitForInput) {
  TSerialPort a;
  ASSERT_TRUE(a.Open(a_name_, 9600));
  TWake_Event wake;
  // The signal may come before or after the wait starts, so the event must stay set until a wait
  // takes it.
  std::thread signaller([&] { wake.Signal(); });
  // No time-out: only the signal can end this wait.
  EXPECT_FALSE(a.Wait_Readable(-1, wake.Fd()));
  signaller.join();
  // The port stays usable after a wait that a signal ended.
  EXPECT_TRUE(a.Set_Baud(115200)) << a.Last_Error();
}

TEST(SerialPortWinOpen, FailsCleanlyOnWhatIsNotALine) {
  const struct {
    std::string device;
    int baud;
  } cases[] = {
      {"COM199", 9600},
      {"", 9600},
      {"NUL", 9600},  // a device, but no serial line
  };
  for (const auto& c : cases) {
    TSerialPort port;
    EXPECT_FALSE(port.Open(c.device, c.baud)) << c.device;
    EXPECT_NE(port.Last_Error(), 0) << c.device;
    EXPECT_FALSE(port.Is_Open());
    EXPECT_TRUE(port.Read().empty());
    EXPECT_EQ(port.Write(TBytes{1}), 0u);
    EXPECT_FALSE(port.Wait_Readable(0));
  }
  std::string a, b;
  // The rate-0 check needs a real line, so it runs only when a pair is configured.
  if (!Pair(a, b)) return;
  TSerialPort port;
  // A real port opened at rate 0 must fail and stay closed.
  EXPECT_FALSE(port.Open(a, 0));
  EXPECT_NE(port.Last_Error(), 0);
  EXPECT_FALSE(port.Is_Open());
}

}  // namespace
}  // namespace belora
