// Feeds arbitrary bytes, cut into arbitrary pieces, through the frame reassembly.
// Every frame handed out must be complete, match its announced length and checksum.
#include <cstdlib>

#include "protocol/frame.h"
#include "protocol/reply_assembly.h"
#include "support/ibytes.h"

using namespace belora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the piece size, so the fuzzer explores split frames.
  const size_t piece = 1 + data[0] % 32;
  TOrvMemoryStream stream;
  auto check = [](const TCerceve& f) {
    if (f.Paket.size() < kFrameOverhead) std::abort();
    if (iBytes::Veri_Sayisal(f.Paket, 2, 4) != f.Paket.size()) std::abort();
    if (!TKomutCercevesi::Checksum_Dogru(f.Paket)) std::abort();
    if (f.Komut != f.Paket[10] || f.Veri.size() != f.Paket.size() - kFrameOverhead) std::abort();
  };
  for (size_t i = 1; i < size; i += piece) {
    const size_t n = std::min(piece, size - i);
    stream.Append(data + i, n);
    Cerceveleri_Ayikla(stream, check);
    if (stream.Size() > 1 && TAkis::Baslangic_Kodu_Poz(stream.Bytes()) != 0) std::abort();
  }
  // The channel's classification of the same bytes must not read out of bounds.
  TYanit_Birlestirici reply;
  reply.Akis().Append(data, size);
  TTiming t;
  reply.Yanit_Islemleri(t, true);
  return 0;
}
