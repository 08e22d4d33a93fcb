/*
 * Exercises the serial channel TAHaberlesme against a pseudo-terminal whose master end is driven
 * by PtyController. Serve starts one background thread that polls the non-blocking master and
 * gathers the bytes into a stream. From that stream it cuts complete frames, records each frame's
 * packet in frames_, and then answers, trickles a reply or hangs up. Stop, which the destructor
 * also runs, must come before frames_ is read, because only a joined thread has stopped writing
 * it. Serve should be called once per controller, since assigning a new thread to a joinable
 * std::thread terminates the program.
 */
#include <gtest/gtest.h>
#include <pty.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "protocol/channel.h"
#include "tests/protocol/fake_peer.h"
#include "tests/test_util.h"

namespace belora {
namespace {

using test::Hex;

// A pseudo-terminal pair: the channel opens the slave by name, the test plays the
// controller on the master.
class PtyController {
 public:
  PtyController() {
    char name[128] = {};
    // If openpty fails, name_ stays empty, and the first test asserts against exactly that before
    // using the port.
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) == 0) name_ = name;
    // Non-blocking, so the controller thread notices when the test is over.
    if (master_ >= 0) ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~PtyController() {
    Stop();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  const std::string& Name() const { return name_; }

  // Answers every frame that arrives with reply (one byte every trickle_ms when not 0);
  // hang_up closes the master instead.
  void Serve(TBytes reply, bool hang_up = false, int trickle_ms = 0) {
    thread_ = std::thread([this, reply, hang_up, trickle_ms] {
      TOrvMemoryStream stream;
      while (!stop_) {
        uint8_t buf[256];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        // A zero or an error, including EAGAIN from the non-blocking master, only waits 2 ms and
        // re-checks stop_, so the loop can end once the test calls Stop.
        if (n <= 0) {
          clock::Sleep_Ms(2);
          continue;
        }
        // Bytes accumulate in one stream for the whole thread, so a frame split across several
        // reads can still be cut out once its last part arrives.
        stream.Append(buf, size_t(n));
        bool got = false;
        Cerceveleri_Ayikla(stream, [&](const TCerceve& f) {
          frames_.push_back(f.Paket);
          got = true;
        });
        if (!got) continue;
        // The channel sees its peer vanish 50 ms after sending, while it is still waiting for a
        // reply; master_ is then set to -1 so the destructor does not close it a second time.
        if (hang_up) {
          clock::Sleep_Ms(50);
          ::close(master_);
          master_ = -1;
          return;
        }
        if (trickle_ms == 0) {
          if (::write(master_, reply.data(), reply.size()) != ssize_t(reply.size())) return;
          continue;
        }
        // stop_ is checked per byte because a 1000-byte reply at 250 ms a byte would otherwise
        // hold Stop for about 250 s.
        for (size_t i = 0; i < reply.size() && !stop_; ++i) {
          if (::write(master_, &reply[i], 1) != 1) return;
          clock::Sleep_Ms(trickle_ms);
        }
      }
    });
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::vector<TBytes> frames_;

 private:
  int master_ = -1, slave_ = -1;
  std::string name_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(SerialChannel, ExchangesAtStandardAndOddRatesAndClosesThePortAfterwards) {
  for (int baud : {9600, 256000}) {
    PtyController pty;
    ASSERT_FALSE(pty.Name().empty());
    pty.Serve(test::Reply_Frame(0, Hex("5A A5")));
    TAHaberlesme ch;
    EXPECT_TRUE(ch.Gonder(pty.Name(), baud, 1, 51, Hex("01"), 2000, true)) << baud;
    EXPECT_EQ(ch.Yanit_Komutu(), 0);
    EXPECT_EQ(ch.Yanit_Verisi(), Hex("5A A5"));
    // 256000 is not a standard rate, yet the port must still report exactly the rate that was
    // asked for.
    EXPECT_EQ(ch.ComPort().Baud(), baud);
    EXPECT_FALSE(ch.ComPort().Is_Open()) << "the port is open only during one exchange";
    EXPECT_TRUE(ch.Gonder(pty.Name(), baud, 1, 51, Hex("02"), 2000, true)) << "and opens again for the next";
    pty.Stop();
    EXPECT_EQ(pty.frames_.size(), 2u);
  }
}

TEST(SerialChannel, MissingDeviceFailsWithCode5AfterPortOpenSetCode9) {
  TAHaberlesme ch;
  ASSERT_TRUE(ch.Set_Port("/dev/belora-no-such-port", 9600));
  EXPECT_FALSE(ch.Com_Port_Ac());
  EXPECT_EQ(ch.Yanit_Komutu(), 9);
  EXPECT_FALSE(ch.Gonder("/dev/belora-no-such-port", 9600, 1, 51, {}, 1000, true));
  EXPECT_EQ(ch.Yanit_Komutu(), 5);
}

TEST(SerialChannel, UnpluggedPeerEndsTheWaitBeforeTheTimeout) {
  PtyController pty;
  pty.Serve({}, /*hang_up=*/true);
  TAHaberlesme ch;
  // The 60 s timeout is far beyond the 50 ms hang-up, so the call returns promptly only if the
  // wait ends early.
  EXPECT_FALSE(ch.Gonder(pty.Name(), 115200, 1, 51, {}, 60000, true));
  EXPECT_EQ(ch.Yanit_Komutu(), 8) << "8, not 3: the wait ended before its time-out";
}

TEST(SerialChannel, AReplyTrickledJustInsideTheIdleTimeoutEndsWithinTheTotalBound) {
  // The bound allows for what 1000 bytes need at the line's rate, not for 1000 pauses.
  TBytes header = Hex("05 13 00 00 03 E8 00 00 00 01 00");
  header.resize(1000, 0x00);
  PtyController pty;
  // Each byte comes 250 ms after the last, under the 400 ms idle timeout, so the idle check alone
  // would never end this wait.
  pty.Serve(header, false, 250);
  TAHaberlesme ch;
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(ch.Gonder(pty.Name(), 115200, 1, cmdReadLogs, {}, 400, true));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30));
  EXPECT_EQ(ch.Yanit_Komutu(), 3);
  EXPECT_FALSE(ch.ComPort().Is_Open());
}

}  // namespace
}  // namespace belora
