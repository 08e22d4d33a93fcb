/*
 * Tests TSerialPort on Linux against a pseudo-terminal. The master fd plays the far end, and the
 * slave's name is the device the port opens. Helpers read the master with poll, read the port
 * through its own wait, and fetch the line's termios and rate by opening the slave separately. The
 * tests cover raw transfer of awkward bytes at each rate, the line settings the port applies,
 * restoring someone else's settings on close, counting and clearing input, hang-up detection, and
 * failed opens.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/serial_port.h"

namespace belora {
namespace {

constexpr int kWait = 5000;

class SerialPort : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[256] = {};
    int slave = -1;
    // openpty fills name with the slave's path.
    ASSERT_EQ(::openpty(&master_, &slave, name, nullptr, nullptr), 0);
    ::close(slave);
    slave_name_ = name;
  }
  void TearDown() override { Close_Master(); }
  // Sets master_ to -1 so a test that already closed the master is not closed again by TearDown.
  void Close_Master() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  TBytes Read_Master(size_t count) {
    TBytes got;
    while (got.size() < count) {
      pollfd p{master_, POLLIN, 0};
      // A time-out or an error ends the gathering with what has arrived so far.
      if (::poll(&p, 1, kWait) <= 0) break;
      uint8_t buf[256];
      ssize_t n = ::read(master_, buf, sizeof buf);
      // A read of 0 or -1 also ends it, for example once the line has gone away.
      if (n <= 0) break;
      got.insert(got.end(), buf, buf + n);
    }
    return got;
  }
  TBytes Read_Port(TSerialPort& port, size_t count) {
    TBytes got;
    while (got.size() < count && port.Wait_Readable(kWait)) {
      TBytes part = port.Read();
      if (part.empty()) break;
      got.insert(got.end(), part.begin(), part.end());
    }
    return got;
  }
  termios Line_Settings() {
    termios tio{};
    // O_NOCTTY keeps the line from becoming the test's controlling terminal. The termios belong to
    // the line, so this fd sees what the port set.
    int fd = ::open(slave_name_.c_str(), O_RDWR | O_NOCTTY);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::tcgetattr(fd, &tio), 0);
    ::close(fd);
    return tio;
  }

  int Line_Baud() {
    int fd = ::open(slave_name_.c_str(), O_RDWR | O_NOCTTY);
    int baud = Serial_Baud(fd);
    ::close(fd);
    return baud;
  }

  int master_ = -1;
  std::string slave_name_;
};

// Bytes a cooked line would swallow, translate or echo.
const TBytes kAwkward = {0x00, 0x03, 0x04, 0x0A, 0x0D, 0x11, 0x13, 0x1A, 0x7F, 0xFF, 0x02};

TEST_F(SerialPort, ExchangesEveryByteUnchangedAtEveryRate) {
  // The list includes rates without a standard B constant, such as 14400, 56000, 128000 and
  // 256000. Each must still read back exactly.
  for (int baud : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000}) {
    TSerialPort port;
    ASSERT_TRUE(port.Open(slave_name_, baud)) << baud << " errno " << port.Last_Error();
    EXPECT_EQ(Line_Baud(), baud);
    ASSERT_EQ(port.Write(kAwkward), kAwkward.size());
    EXPECT_EQ(Read_Master(kAwkward.size()), kAwkward) << baud;

    // The same bytes go the other way and must reach the port unchanged.
    ASSERT_EQ(::write(master_, kAwkward.data(), kAwkward.size()), static_cast<ssize_t>(kAwkward.size()));
    EXPECT_EQ(Read_Port(port, kAwkward.size()), kAwkward) << baud;
    // Nothing echoed back to the other side.
    pollfd p{master_, POLLIN, 0};
    // A zero poll returning 0 means the master has nothing left to read.
    EXPECT_EQ(::poll(&p, 1, 0), 0) << baud;
  }
}

TEST_F(SerialPort, SetsRawEightNoneOneWithoutFlowControl) {
  TSerialPort port;
  ASSERT_TRUE(port.Open(slave_name_, 9600));
  const termios tio = Line_Settings();
  // The checks expect eight data bits, no parity, one stop bit, no hardware flow control, the
  // receiver on and modem lines ignored.
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
  // No software flow control and no CR/LF mapping or stripping. The line is non-canonical, with no
  // echo or signals, and there is no output processing.
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | ISTRIP), 0u);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B9600));
  EXPECT_EQ(cfgetispeed(&tio), static_cast<speed_t>(B9600));

  // Set_Baud changes the rate of the open line in place.
  ASSERT_TRUE(port.Set_Baud(115200));
  const termios changed = Line_Settings();
  EXPECT_EQ(cfgetospeed(&changed), static_cast<speed_t>(B115200));
}

TEST_F(SerialPort, ClosingLeavesTheLineAsItWasFound) {
  // Someone else's terminal holds the line open: cooked and echoing, at its own rate.
  const int keeper = ::open(slave_name_.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(keeper, 0);
  // 250000 is a found rate without a standard B constant. The port rates range from 1200 to
  // 256000.
  struct Case { int found_baud, port_baud; } cases[] = {{38400, 1200}, {9600, 256000}, {250000, 115200}};
  for (const auto& c : cases) {
    termios cooked{};
    ASSERT_EQ(::tcgetattr(keeper, &cooked), 0);
    // Re-applied each round so every case starts from a cooked, echoing line.
    cooked.c_lflag |= ICANON | ECHO | ISIG;
    cooked.c_iflag |= ICRNL | IXON;
    cooked.c_oflag |= OPOST;
    ASSERT_EQ(::tcsetattr(keeper, TCSANOW, &cooked), 0);
    ASSERT_TRUE(Set_Serial_Baud(keeper, c.found_baud));
    // Taken after the keeper's settings, through a fresh fd.
    const termios before = Line_Settings();
    {
      TSerialPort port;
      ASSERT_TRUE(port.Open(slave_name_, c.port_baud));
      EXPECT_EQ(Line_Baud(), c.port_baud);
      EXPECT_EQ(port.Write(kAwkward), kAwkward.size());
    }
    // The port was destroyed at the end of the block above, so this reads the line after its
    // close.
    const termios after = Line_Settings();
    EXPECT_EQ(after.c_iflag, before.c_iflag) << c.port_baud;
    EXPECT_EQ(after.c_oflag, before.c_oflag) << c.port_baud;
    EXPECT_EQ(after.c_cflag, before.c_cflag) << c.port_baud;
    EXPECT_EQ(after.c_lflag, before.c_lflag) << c.port_baud;
    EXPECT_EQ(Line_Baud(), c.found_baud) << c.port_baud;
    // Drains the port's bytes from the master so they do not pile up across rounds.
    Read_Master(kAwkward.size());
  }
  ::close(keeper);
}

TEST_F(SerialPort, CountsAndClearsWaitingInput) {
  TSerialPort port;
  ASSERT_TRUE(port.Open(slave_name_, 9600));
  EXPECT_EQ(port.Available(), 0u);
  EXPECT_TRUE(port.Read().empty());
  EXPECT_FALSE(port.Peer_Gone());

  ASSERT_EQ(::write(master_, "hello", 5), 5);
  ASSERT_TRUE(port.Wait_Readable(kWait));
  EXPECT_EQ(port.Available(), 5u);
  // Clear_Buffers discards the pending five bytes, so the count drops to zero and a zero wait
  // finds nothing.
  EXPECT_TRUE(port.Clear_Buffers());
  EXPECT_EQ(port.Available(), 0u);
  EXPECT_FALSE(port.Wait_Readable(0));
}

TEST_F(SerialPort, ClosingTheOtherEndEndsAWaitAndIsReported) {
  TSerialPort port;
  ASSERT_TRUE(port.Open(slave_name_, 9600));
  Close_Master();
  // A hang-up counts as readable, so the wait ends.
  EXPECT_TRUE(port.Wait_Readable(kWait));
  EXPECT_TRUE(port.Read().empty());
  EXPECT_TRUE(port.Peer_Gone());
  // Writes after the hang-up fall short.
  EXPECT_LT(port.Write(TBytes{1, 2, 3}), 3u);
}

TEST_F(SerialPort, OpenFailsCleanlyOnWhatIsNotALine) {
  struct Case {
    std::string device;
    int baud;
  };
  const Case cases[] = {
      {"/dev/belora-no-such-port", 9600},
      {"", 9600},
      {"/dev/null", 9600},  // not a terminal
      {slave_name_, 0},     // no such rate
  };
  // After a failed Open, every operation is inert: Read is empty, Write returns 0 and a wait
  // returns false.
  for (const auto& c : cases) {
    TSerialPort port;
    EXPECT_FALSE(port.Open(c.device, c.baud)) << c.device << " " << c.baud;
    EXPECT_NE(port.Last_Error(), 0) << c.device;
    EXPECT_FALSE(port.Is_Open());
    EXPECT_TRUE(port.Read().empty());
    EXPECT_EQ(port.Write(TBytes{1}), 0u);
    EXPECT_FALSE(port.Wait_Readable(0));
  }
}

}  // namespace
}  // namespace belora
