// One byte stream from a simulator to its client: a TCP connection or the master side of
// a pseudo-terminal. The controller and the terminal bus serve either the same way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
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
// A raw pseudo-terminal whose master the link serves; a client opens slave_path like a
// serial port. The caller keeps slave open while serving, so the master sees no hang-up
// between clients. Null where there are none (Windows) or none can be had.
std::unique_ptr<TSimLink> Open_Pty_Link(std::string& slave_path, int& slave);

}  // namespace belora::sim
