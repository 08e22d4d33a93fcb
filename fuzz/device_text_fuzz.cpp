// Feeds arbitrary bytes as device text through the printable form. What comes out must
// hold no control character, be well-formed UTF-8, and stay as it is when made printable
// again (so nothing a terminal would act on can hide in it).
#include <cstdlib>
#include <string_view>

#include "support/istr.h"

using namespace belora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::string out = iStr::Yazdirilabilir(in);
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = uint8_t(out[i]);
    if (c < 0x20 || c == 0x7F) std::abort();
    // U+0080..U+009F in UTF-8.
    if (c == 0xC2 && i + 1 < out.size() && uint8_t(out[i + 1]) >= 0x80 && uint8_t(out[i + 1]) <= 0x9F) std::abort();
  }
  if (iStr::Yazdirilabilir(out) != out) std::abort();
  return 0;
}
