/*
 * Holds datagram bytes in one vector with a read position and cuts tagged reply records out of it.
 * It scans for any of the 17 nine-character reply tags, and each tag fixes the record's whole
 * length. Append adds bytes, Take_Record is then called until it returns false, and Compact erases
 * taken bytes later. Open_Envelope handles scrambled envelopes separately, one datagram at a time,
 * without touching the buffer.
 */
#include "netconfig/receive_buffer.h"

#include <algorithm>
#include <string_view>

#include "netconfig/messages.h"
#include "netconfig/scrambling.h"

namespace belora::netconfig {

// Every tag is distinct over its nine characters, so the order of this table never changes which
// tag matches.
const TReplyTag kReplyTags[17] = {
    {"<GetC901>", 500}, {"<GetC900>", 500}, {"<GetC801>", 500}, {"<GetC800>", 500}, {"<GetC701>", 432},
    {"<GetC700>", 432}, {"<GetC621>", 426}, {"<GetC620>", 426}, {"<GetC601>", 424}, {"<GetC600>", 424},
    {"<GetC401>", 71},  {"<GetC400>", 71},  {"<GetC301>", 70},  {"<GetC300>", 70},  {"<GetC201>", 69},
    {"<GetC200>", 69},  {"<GetConf>", 64},
};

namespace {

constexpr size_t kTagSize = 9;  // every reply tag

// Folds only ASCII capital letters; other bytes compare as they are.
uint8_t Lower(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; }

// Tags are matched without regard to letter case, as the maker's stream search does.
bool Same(const uint8_t* b, std::string_view tag, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (Lower(b[i]) != Lower(uint8_t(tag[i]))) return false;
  return true;
}

size_t Find(const TBytes& b, std::string_view tag, size_t from = 0) {
  for (size_t i = from; i + tag.size() <= b.size(); ++i)
    if (Same(b.data() + i, tag, tag.size())) return i;
  return std::string_view::npos;
}

}  // namespace

void TReceiveBuffer::Compact() const {
  if (FStart == 0) return;
  // The min keeps the erase inside the vector should FStart ever pass its end.
  FBytes.erase(FBytes.begin(), FBytes.begin() + std::ptrdiff_t(std::min(FStart, FBytes.size())));
  FStart = 0;
}

void TReceiveBuffer::Append(const TBytes& Bytes) {
  Compact();
  FBytes.insert(FBytes.end(), Bytes.begin(), Bytes.end());
  // Compacting first keeps FStart at 0, so dropping the oldest bytes cannot leave it pointing past
  // the data. With 65000 bytes held and 1000 appended, the first 464 go.
  if (FBytes.size() > kLimit) FBytes.erase(FBytes.begin(), FBytes.end() - std::ptrdiff_t(kLimit));
}

void TReceiveBuffer::Clear() {
  FBytes.clear();
  FStart = 0;
}

const TBytes& TReceiveBuffer::Bytes() const {
  Compact();
  return FBytes;
}

bool TReceiveBuffer::Open_Envelope(uint64_t Password, const TBytes& Datagram, TBytes& Inner) {
  Inner.clear();
  TBytes plain;
  TBroadcastReceiveMan::Decrypto(Password, Datagram, plain);
  const size_t p1 = Find(plain, tags::iACP);
  if (p1 == std::string_view::npos) return false;
  const size_t inner = p1 + tags::iACP.size();
  const size_t p2 = Find(plain, tags::iACP_End, inner);
  if (p2 == std::string_view::npos) return false;
  // Inner gets the bytes strictly between the tags. Both tags are matched without regard to case,
  // and the closing tag is searched for only after the opening one.
  Inner.assign(plain.begin() + std::ptrdiff_t(inner), plain.begin() + std::ptrdiff_t(p2));
  return true;
}

size_t TReceiveBuffer::Find_Tag(size_t From, size_t Until, const TReplyTag** Tag) const {
  const size_t last = std::min(Until, FBytes.size());
  // A tag counts only if it lies wholly before Until; this is how a record cut short is told apart
  // from a complete one.
  for (size_t i = From; i + kTagSize <= last; ++i) {
    if (FBytes[i] != '<') continue;
    for (const auto& t : kReplyTags)
      if (Same(FBytes.data() + i, t.Tag, kTagSize)) {
        if (Tag) *Tag = &t;
        return i;
      }
  }
  return std::string_view::npos;
}

size_t TReceiveBuffer::Tag_Start_At_End() const {
  const size_t n = FBytes.size();
  // Only the last eight bytes can hold the start of a nine-byte tag that the whole-tag search
  // missed. For bytes ending in "<GetC8", the position of its '<' comes back.
  for (size_t i = n > kTagSize - 1 ? n - (kTagSize - 1) : 0; i < n; ++i) {
    if (FBytes[i] != '<') continue;
    for (const auto& t : kReplyTags)
      if (Same(FBytes.data() + i, t.Tag, n - i)) return i;
  }
  return n;
}

bool TReceiveBuffer::Take_Record(TBytes& Record, std::string& Tag, int& Length) {
  Record.clear();
  for (;;) {
    const TReplyTag* t = nullptr;
    const size_t p = Find_Tag(FStart, FBytes.size(), &t);
    if (p == std::string_view::npos) {
      // Bytes before a partial tag are dropped; if there is no partial tag, every byte goes.
      FStart = std::max(FStart, Tag_Start_At_End());
      Compact();
      return false;
    }
    FStart = p;
    const size_t end = p + size_t(t->Length);
    // A record cut short is followed by the next one's tag: start again there.
    if (const size_t q = Find_Tag(p + 1, end, nullptr); q != std::string_view::npos) {
      FStart = q;
      continue;
    }
    // Tag and Length are set even when the record is still incomplete and the call returns false.
    Tag = t->Tag;
    Length = t->Length;
    // A <GetC700> record needs 432 bytes from its tag. With 200 present and no other tag among
    // them, it waits for the next datagram.
    if (FBytes.size() < end) {
      Compact();
      return false;
    }
    Record.assign(FBytes.begin() + std::ptrdiff_t(p), FBytes.begin() + std::ptrdiff_t(end));
    FStart = end;
    // Clearing once everything has been taken empties the vector without a later erase.
    if (FStart == FBytes.size()) Clear();
    return true;
  }
}

}  // namespace belora::netconfig
