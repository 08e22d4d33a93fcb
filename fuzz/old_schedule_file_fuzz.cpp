// Arbitrary bytes as a schedule file named ".belora", which the older text reader takes
// unless the content plainly is the byte format.
#include "fuzz/schedule_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  belora::fuzz::Run(data, size, belora::pbEski);
  return 0;
}
