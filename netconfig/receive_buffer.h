// The bytes of a search's datagrams not yet parsed, and the cutting of reply records
// out of them: the scrambled "<iACP>" envelope of one datagram, and the tagged records,
// which may span datagrams.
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
extern const TReplyTag kReplyTags[17];

class TReceiveBuffer {
 public:
  // Bounded so that a flood of unknown bytes cannot grow it without limit.
  static constexpr size_t kLimit = 64 * 1024;

  // Appends; beyond kLimit the oldest bytes go first.
  void Append(const TBytes& Bytes);
  void Clear();
  // The bytes not yet taken.
  const TBytes& Bytes() const;

  // Unscrambles one datagram with the password; when it holds "<iACP>" ... "</iACP>",
  // gives the bytes between them and returns true. A module scrambles each reply on
  // its own (the first byte is its salt), so an envelope never spans datagrams.
  static bool Open_Envelope(uint64_t Password, const TBytes& Datagram, TBytes& Inner);
  // The next tagged record in the order the bytes came: removes and gives it with its
  // tag and length. Bytes before a tag can not be a record and go; a record that holds
  // another tag was cut short and goes up to that tag; an incomplete record, or the
  // start of a tag at the end, waits for the next datagram.
  bool Take_Record(TBytes& Record, std::string& Tag, int& Length);

 private:
  void Compact() const;
  // Where the first whole tag begins in [From, Until) (npos if none), and which it is.
  size_t Find_Tag(size_t From, size_t Until, const TReplyTag** Tag) const;
  // From where the end of the bytes may be the start of a tag.
  size_t Tag_Start_At_End() const;

  // Taken bytes stay in front of FStart until the next compaction, so that taking many
  // records out of one datagram costs no more than reading it.
  mutable TBytes FBytes;
  mutable size_t FStart = 0;
};

}  // namespace belora::netconfig
