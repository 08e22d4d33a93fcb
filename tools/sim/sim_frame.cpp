/*
 * Builds command frames and recovers them from a byte stream. Sim_Encode lays out the header,
 * copies the data and appends the sum. TSimSplitter keeps the stream in buf_, with pos_ marking
 * the first unconsumed byte. Callers append each received piece and then call Next until it
 * returns false.
 */
#include "tools/sim/sim_frame.h"

#include <algorithm>

namespace belora::sim {
namespace {

constexpr size_t kHeader = 11;  // start code, length, reserved word, device number, command
// Adds the sum byte. A frame with no data is 12 bytes long, and the length field counts the whole
// frame.
constexpr size_t kOverhead = kHeader + 1;

uint8_t Sum(const uint8_t* p, size_t n) {
  unsigned s = 0;
  for (size_t i = 0; i < n; ++i) s += p[i];
  return uint8_t(s);
}

}  // namespace

TSimBytes Sim_Encode(uint16_t device_num, uint8_t command, const TSimBytes& data) {
  const auto length = uint32_t(data.size() + kOverhead);
  // Zero-initialized, so the reserved word in bytes 6 and 7 stays 0.
  TSimBytes f(length);
  f[0] = 0x05;
  f[1] = 0x13;
  for (int i = 0; i < 4; ++i) f[size_t(2 + i)] = uint8_t(length >> (24 - 8 * i));
  f[8] = uint8_t(device_num >> 8);
  f[9] = uint8_t(device_num);
  f[10] = command;
  std::copy(data.begin(), data.end(), f.begin() + kHeader);
  f[length - 1] = Sum(f.data(), length - 1);
  return f;
}

void TSimSplitter::Append(const uint8_t* data, size_t size) {
  // Used-up bytes go once they are the larger part, so compacting stays linear overall.
  if (pos_ > 0 && pos_ >= buf_.size() / 2) {
    buf_.erase(buf_.begin(), buf_.begin() + ptrdiff_t(pos_));
    pos_ = 0;
  }
  buf_.insert(buf_.end(), data, data + size);
}

bool TSimSplitter::Next(TSimFrame& frame) {
  while (pos_ < buf_.size()) {
    const uint8_t* begin = buf_.data() + pos_;
    const uint8_t* end = buf_.data() + buf_.size();
    const uint8_t start[] = {0x05, 0x13};
    const uint8_t* p = std::search(begin, end, std::begin(start), std::end(start));
    if (p == end) {
      // A last 05 may be the first half of a start code.
      pos_ = buf_.size() - (buf_.back() == 0x05 ? 1 : 0);
      return false;
    }
    pos_ = size_t(p - buf_.data());
    // Six bytes are needed to read the length. pos_ already sits on the start code, so the next
    // call searches again from there.
    if (size_t(end - p) < 6) return false;
    const uint32_t length = uint32_t(p[2]) << 24 | uint32_t(p[3]) << 16 | uint32_t(p[4]) << 8 | p[5];
    if (length < kOverhead || length > kMaxLength) {
      // Only the start code is skipped, so a real frame that begins inside the rejected bytes is
      // still found.
      pos_ += 2;
      continue;
    }
    if (size_t(end - p) < length) return false;
    // The frame is consumed before its sum is checked, so a wrong sum drops the whole frame and
    // the search goes on after it.
    pos_ += length;
    if (Sum(p, length - 1) != p[length - 1]) continue;
    frame.Device_Num = uint16_t(p[8] << 8 | p[9]);
    frame.Command = p[10];
    frame.Data.assign(p + kHeader, p + length - 1);
    return true;
  }
  return false;
}

}  // namespace belora::sim
