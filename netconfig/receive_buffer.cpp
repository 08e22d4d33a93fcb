#include "netconfig/receive_buffer.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "netconfig/messages.h"
#include "netconfig/scrambling.h"

namespace belora::netconfig {

const TReplyTag kReplyTags[17] = {
    {"<GetC901>", 500}, {"<GetC900>", 500}, {"<GetC801>", 500}, {"<GetC800>", 500}, {"<GetC701>", 432},
    {"<GetC700>", 432}, {"<GetC621>", 426}, {"<GetC620>", 426}, {"<GetC601>", 424}, {"<GetC600>", 424},
    {"<GetC401>", 71},  {"<GetC400>", 71},  {"<GetC301>", 70},  {"<GetC300>", 70},  {"<GetC201>", 69},
    {"<GetC200>", 69},  {"<GetConf>", 64},
};

namespace {

// Tags are matched without regard to letter case, as the maker's stream search does.
size_t Find(const TBytes& b, std::string_view tag, size_t from = 0) {
  auto same = [](uint8_t x, char y) { return std::tolower(x) == std::tolower(static_cast<unsigned char>(y)); };
  auto it = std::search(b.begin() + std::ptrdiff_t(std::min(from, b.size())), b.end(), tag.begin(), tag.end(), same);
  return it == b.end() ? std::string_view::npos : size_t(it - b.begin());
}

}  // namespace

void TReceiveBuffer::Append(const TBytes& Bytes) {
  FBytes.insert(FBytes.end(), Bytes.begin(), Bytes.end());
  if (FBytes.size() > kLimit) FBytes.erase(FBytes.begin(), FBytes.end() - std::ptrdiff_t(kLimit));
}

bool TReceiveBuffer::Take_Envelope(uint64_t Password, TBytes& Inner) {
  Inner.clear();
  TBytes plain;
  TBroadcastReceiveMan::Decrypto(Password, FBytes, plain);
  const size_t p1 = Find(plain, tags::iACP);
  if (p1 == std::string_view::npos) return false;
  const size_t p2 = Find(plain, tags::iACP_End, p1 + tags::iACP.size());
  if (p2 == std::string_view::npos) return false;
  const size_t inner = p1 + tags::iACP.size();
  Inner.assign(plain.begin() + std::ptrdiff_t(inner), plain.begin() + std::ptrdiff_t(p2));
  plain.erase(plain.begin() + std::ptrdiff_t(p1), plain.begin() + std::ptrdiff_t(p2 + tags::iACP_End.size()));
  FBytes = std::move(plain);
  return true;
}

bool TReceiveBuffer::Take_Record(TBytes& Record, std::string& Tag, int& Length) {
  Record.clear();
  for (const auto& t : kReplyTags) {
    const size_t p = Find(FBytes, t.Tag);
    if (p == std::string_view::npos) continue;
    Tag = t.Tag;
    Length = t.Length;
    // Counted from the tag: bytes before it must not pass for the record's rest.
    if (FBytes.size() - p < size_t(t.Length)) return false;
    const auto first = FBytes.begin() + std::ptrdiff_t(p);
    Record.assign(first, first + t.Length);
    FBytes.erase(first, first + t.Length);
    return true;
  }
  FBytes.clear();
  return false;
}

}  // namespace belora::netconfig
