// One byte stream from a simulator to its client: a TCP connection or the master side of
// a pseudo-terminal. The controller and the terminal bus serve either the same way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/tcp_socket.h"

namespace belora::sim {

class TSimLink {
 public:
  virtual ~TSimLink() = default;
  virtual bool Wait_Readable(int timeout_ms) = 0;
  // Empty with gone set when the client has left for good.
  virtual std::vector<uint8_t> Read(bool& gone) = 0;
  virtual void Write(const uint8_t* data, size_t size) = 0;
  // A serial line cannot be dropped, so the close-after fault applies to TCP only.
  virtual bool Closable() const = 0;
};

std::unique_ptr<TSimLink> Tcp_Link(TTcpSocket socket);
#ifndef _WIN32
// Takes the master descriptor and closes it with the link.
std::unique_ptr<TSimLink> Pty_Link(int master);
#endif

}  // namespace belora::sim
