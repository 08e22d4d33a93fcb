// What the channel's reply wait needs of a medium (TCP connection, serial line or a
// test double): take what has arrived, wait for more, say whether the link is up.
#pragma once
#include "support/istream.h"

namespace belora {

class TTransport {
 public:
  virtual ~TTransport() = default;
  // Writes the whole frame; the count written (short on failure).
  virtual size_t Write_Frame(const TBytes& Frame) = 0;
  // Blocks up to Timeout_Ms until data (or a change of the link) may be there, or until
  // Wake_Fd (when >= 0) is signalled.
  virtual void Wait_Data(int Timeout_Ms, int Wake_Fd) = 0;
  // Appends everything that has arrived to Into; the count appended.
  virtual size_t Take(TOrvMemoryStream& Into) = 0;
  virtual bool Link_Up() = 0;
  // Whether a stop-acknowledge wait drops bytes before the first start code (TCP does).
  virtual bool Drops_Noise() const { return false; }
  // How long that many bytes take to arrive, with margin. A controller on the network
  // talks through a serial bridge, so TCP is counted as the channel's default line.
  virtual int64_t Transfer_Ms(uint64_t Bytes) const { return Line_Transfer_Ms(Bytes, kDefault_Baud); }

  static constexpr int kDefault_Baud = 115200;
  // Ten bits a byte on an 8N1 line, twice over.
  static int64_t Line_Transfer_Ms(uint64_t Bytes, int Baud) {
    return int64_t(Bytes * 10 * 1000 * 2 / uint64_t(Baud > 0 ? Baud : kDefault_Baud)) + 1;
  }
};

}  // namespace belora
