// Arbitrary bytes as a schedule file saved under any name but ".belora".
#include "fuzz/schedule_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  belora::fuzz::Run(data, size, belora::pbGuncel);
  return 0;
}
