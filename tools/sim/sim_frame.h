// The simulator's own reading and writing of command frames. It shares no code with the
// library's frame module, so a mistake in one cannot pass unnoticed through both.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace belora::sim {

using TSimBytes = std::vector<uint8_t>;

struct TSimFrame {
  uint16_t Device_Num = 0;
  uint8_t Command = 0;  // the command of a request, the reply code of a reply
  TSimBytes Data;
};

// 05 13, total length (4 bytes), reserved word 0, device number, command, data, 8-bit sum.
TSimBytes Sim_Encode(uint16_t device_num, uint8_t command, const TSimBytes& data);

// Finds whole frames in a byte stream that arrives in arbitrary pieces. A start code with
// an impossible length loses only its two bytes; a frame with a wrong sum is dropped
// whole. Every byte is looked at a bounded number of times, whatever the peer sends.
class TSimSplitter {
 public:
  // Longer announced lengths are taken for noise.
  static constexpr uint32_t kMaxLength = 1u << 20;

  void Append(const uint8_t* data, size_t size);
  // The next whole frame with a correct sum; false until more bytes are needed.
  bool Next(TSimFrame& frame);
  size_t Buffered() const { return buf_.size() - pos_; }

 private:
  TSimBytes buf_;
  size_t pos_ = 0;  // bytes before it are used up
};

}  // namespace belora::sim
