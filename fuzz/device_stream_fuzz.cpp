// Feeds arbitrary bytes, as a device might send them, to the monitoring server's framing.
// Every step must move forward or stop with fewer than a frame's bytes left, every frame
// taken must start with the start code and carry a right checksum, and the frames found
// must be exactly those a plain byte-by-byte scan finds.
#include <cstdlib>
#include <vector>

#include "protocol/device_server.h"
#include "protocol/frame.h"

using namespace belora;

namespace {

bool Whole_Frame_At(const TBytes& b, size_t i) {
  return i + kOlay_Cercevesi <= b.size() && b[i] == 0x05 && b[i + 1] == 0x13 &&
         TKomutCercevesi::Checksum_Hesapla(b.data() + i, kOlay_Cercevesi - 1) == b[i + kOlay_Cercevesi - 1];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TBytes b(data, data + size);
  std::vector<size_t> found;
  size_t p = 0;
  for (;;) {
    const TOlay_Kesimi k = Olay_Cercevesi_Kes(b, p);
    if (k.Poz < p || k.Poz > b.size()) std::abort();
    if (!k.Ilerledi) {
      if (k.Cerceve || b.size() - k.Poz >= kOlay_Cercevesi) std::abort();
      break;
    }
    if (k.Poz == p) std::abort();
    if (k.Cerceve) {
      if (!Whole_Frame_At(b, k.Cerceve_Poz) || k.Cerceve_Poz + kOlay_Cercevesi != k.Poz) std::abort();
      found.push_back(k.Cerceve_Poz);
    }
    p = k.Poz;
  }
  std::vector<size_t> plain;
  for (size_t i = 0; i + kOlay_Cercevesi <= b.size();) {
    if (Whole_Frame_At(b, i)) {
      plain.push_back(i);
      i += kOlay_Cercevesi;
    } else {
      ++i;
    }
  }
  if (found != plain) std::abort();
  return 0;
}
