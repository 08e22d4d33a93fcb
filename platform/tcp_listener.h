// A listening TCP socket that hands out accepted connections as TTcpSocket
// objects; local test peers and the device server are built on it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/tcp_socket.h"

namespace belora {

class TTcpListener {
 public:
  TTcpListener() = default;
  ~TTcpListener();
  TTcpListener(const TTcpListener&) = delete;
  TTcpListener& operator=(const TTcpListener&) = delete;

  // ip "" means every local address; port 0 lets the system choose (see Port()).
  bool Listen(const std::string& ip = "127.0.0.1", uint16_t port = 0, int backlog = 16);
  uint16_t Port() const;
  // Waits up to timeout_ms for a connection; false on time-out (Last_Error ETIMEDOUT).
  bool Accept(TTcpSocket& client, int timeout_ms);
  void Close();
  bool Is_Open() const { return fd_ >= 0; }
  int Last_Error() const { return last_error_; }

 private:
  // The system's accept of one waiting client, ready for use (non-blocking, no delay):
  // its descriptor, or -1 with err set to the errno value.
  int Accept_System(int& err);
  int fd_ = -1;
  int last_error_ = 0;
};

}  // namespace belora
