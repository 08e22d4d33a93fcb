/*
 * Puts a TCP socket or a pseudo-terminal master behind TSimLink, so the server's serving loop
 * waits, reads and writes the same way for either. Each link owns its descriptor: the TCP link
 * holds the socket, and the PTY link closes the master when destroyed.
 */
#include "tools/sim/sim_link.h"

#ifndef _WIN32
#include <poll.h>
#include <unistd.h>
#endif

#include <cerrno>

#include "platform/clock.h"
#include "tools/sim/sim_pty.h"

namespace belora::sim {

namespace {

class TTcpLink : public TSimLink {
 public:
  explicit TTcpLink(TTcpSocket socket) : socket_(std::move(socket)) {}
  bool Wait_Readable(int timeout_ms) override { return socket_.Wait_Readable(timeout_ms); }
  std::vector<uint8_t> Read(bool& gone) override {
    std::vector<uint8_t> b = socket_.Read();
    // An empty read means the client left only if the socket reports the peer closed or is no
    // longer open; otherwise nothing had arrived yet.
    gone = b.empty() && (socket_.Peer_Closed() || !socket_.Is_Open());
    return b;
  }
  void Write(const uint8_t* data, size_t size) override { socket_.Write_All(data, size); }
  bool Closable() const override { return true; }

 private:
  TTcpSocket socket_;
};

#ifndef _WIN32
class TPtyLink : public TSimLink {
 public:
  explicit TPtyLink(int master) : master_(master) {}
  ~TPtyLink() override { ::close(master_); }
  bool Wait_Readable(int timeout_ms) override {
    pollfd p{master_, POLLIN, 0};
    const int n = ::poll(&p, 1, timeout_ms);
    // Sleeping out the timeout keeps the caller's wait loop from spinning while poll keeps
    // returning without input.
    if (n > 0 && !(p.revents & POLLIN)) clock::Sleep_Ms(timeout_ms);  // hang-up: no client on the line yet
    return n > 0 && (p.revents & POLLIN);
  }
  std::vector<uint8_t> Read(bool& gone) override {
    // A pseudo-terminal is never reported gone; a failed or empty read just yields no bytes.
    gone = false;
    uint8_t buf[4096];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    return n > 0 ? std::vector<uint8_t>(buf, buf + n) : std::vector<uint8_t>{};
  }
  void Write(const uint8_t* data, size_t size) override {
    while (size > 0) {
      // Partial writes advance through the buffer. When the non-blocking master is full or the
      // call is interrupted, it waits up to five seconds to become writable. On any other error or
      // on that timeout, the rest of the data is dropped.
      const ssize_t n = ::write(master_, data, size);
      if (n > 0) {
        data += n;
        size -= size_t(n);
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR) return;
      pollfd p{master_, POLLOUT, 0};
      if (::poll(&p, 1, 5000) <= 0) return;
    }
  }
  bool Closable() const override { return false; }

 private:
  int master_;
};
#endif

}  // namespace

std::unique_ptr<TSimLink> Tcp_Link(TTcpSocket socket) { return std::make_unique<TTcpLink>(std::move(socket)); }

std::unique_ptr<TSimLink> Open_Pty_Link(std::string& slave_path, int& slave) {
  // The outputs are reset first, so on failure the caller sees an empty path and slave -1.
  slave_path.clear();
  slave = -1;
#ifdef _WIN32
  return nullptr;
#else
  int master = -1;
  if (!Open_Raw_Pty(master, slave, slave_path)) return nullptr;
  return std::make_unique<TPtyLink>(master);
#endif
}

}  // namespace belora::sim
