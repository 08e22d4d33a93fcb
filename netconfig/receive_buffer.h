// The bytes of a search's datagrams not yet parsed, and the cutting of reply records
// out of them: the scrambled "<iACP>" envelope first, then the tagged records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/types.h"

namespace belora::netconfig {

struct TReplyTag {
  const char* Tag;
  int Length;  // of the whole record, tag included
};
// In the order they are looked for: the first tag found anywhere wins.
extern const TReplyTag kReplyTags[17];

class TReceiveBuffer {
 public:
  // Bounded so that a flood of unknown bytes cannot grow it without limit.
  static constexpr size_t kLimit = 64 * 1024;

  // Appends; beyond kLimit the oldest bytes go first.
  void Append(const TBytes& Bytes);
  void Clear() { FBytes.clear(); }
  const TBytes& Bytes() const { return FBytes; }

  // Unscrambles the whole buffer with the password; when it holds "<iACP>" ...
  // "</iACP>", keeps the unscrambled bytes without that envelope, gives its inner
  // bytes and returns true. Otherwise the buffer stays as it was.
  bool Take_Envelope(uint64_t Password, TBytes& Inner);
  // The first tag of kReplyTags found: when the buffer holds its whole record from
  // the tag on, removes and gives the record with its tag and length. A buffer with
  // no known tag is emptied; an incomplete record waits for the next datagram.
  bool Take_Record(TBytes& Record, std::string& Tag, int& Length);

 private:
  TBytes FBytes;
};

}  // namespace belora::netconfig
