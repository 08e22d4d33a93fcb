// What the channel's reply wait needs of a medium (TCP connection, serial line or a
// test double): take what has arrived, wait briefly for more, say whether the link is up.
#pragma once
#include "support/istream.h"

namespace belora {

class TTransport {
 public:
  virtual ~TTransport() = default;
  // Writes the whole frame; the count written (short on failure).
  virtual size_t Write_Frame(const TBytes& Frame) = 0;
  // Blocks up to Timeout_Ms until data (or a change of the link) may be there.
  virtual void Wait_Data(int Timeout_Ms) = 0;
  // Appends everything that has arrived to Into; the count appended.
  virtual size_t Take(TOrvMemoryStream& Into) = 0;
  virtual bool Link_Up() = 0;
  // Whether a stop-acknowledge wait drops bytes before the first start code (TCP does).
  virtual bool Drops_Noise() const { return false; }
};

}  // namespace belora
