/*
 * Builds, checks and cuts out command frames laid out as start code (2 bytes), total length (4),
 * reserved word (2), device number (2), command byte (1), payload and a one-byte checksum, so a
 * frame is its payload plus kFrameOverhead bytes. The checksum is the sum modulo 256 of every byte
 * before it. On the receive side, TAkis and Cerceveleri_Ayikla scan a growing stream for start
 * codes and skip headers whose length Olasi_Uzunluk rejects. They delete consumed bytes from the
 * front, so the stream begins at a possible frame or holds only a tail still waiting for bytes.
 */
#include "protocol/frame.h"

#include <algorithm>
#include <cstring>

#include "support/ibytes.h"

namespace belora {
namespace {
// Always zero on the wire; no part of the program changes it.
constexpr int64_t kReservedWord = 0;
constexpr uint8_t kStartHigh = kStartCode >> 8, kStartLow = kStartCode & 0xFF;

// Reads the big-endian total length stored right after the start code at p; the caller must ensure
// that p + 6 <= b.size().
uint32_t Length_At(const TBytes& b, size_t p) {
  return uint32_t(b[p + 2]) << 24 | uint32_t(b[p + 3]) << 16 | uint32_t(b[p + 4]) << 8 | uint32_t(b[p + 5]);
}
}  // namespace

TBytes Frame_Payload(const TBytes& Frame) {
  // A frame of exactly kFrameOverhead bytes carries no payload and gives an empty result, and so
  // does anything shorter.
  return Frame.size() > kFrameOverhead ? TBytes(Frame.begin() + 11, Frame.end() - 1) : TBytes{};
}

void TKomutCercevesi::Paket_Hazirla(TBytes& Paket, int64_t Device_Num, int Cmd, const TBytes& Veri) {
  Paket.clear();
  Paket.reserve(Veri.size() + kFrameOverhead);
  iBytes::AddBytes(Paket, iBytes::Sayisal_Veri(kStartCode, 2));
  // The length field counts the whole frame: a 3-byte payload gives 15.
  iBytes::AddBytes(Paket, iBytes::Sayisal_Veri(int64_t(Veri.size() + kFrameOverhead), 4));
  iBytes::AddBytes(Paket, iBytes::Sayisal_Veri(kReservedWord, 2));
  iBytes::AddBytes(Paket, iBytes::Sayisal_Veri(Device_Num, 2));
  iBytes::AddByte(Paket, uint8_t(Cmd));
  iBytes::AddBytes(Paket, Veri);
  iBytes::AddByte(Paket, Checksum_Hesapla(Paket, int64_t(Paket.size())));
}

uint8_t TKomutCercevesi::Checksum_Hesapla(const TBytes& Veri, int64_t Uzunluk) {
  if (Uzunluk <= 0) return 0;
  return Checksum_Hesapla(Veri.data(), std::min(size_t(Uzunluk), Veri.size()));
}

uint8_t TKomutCercevesi::Checksum_Hesapla(const uint8_t* Veri, size_t Uzunluk) {
  uint8_t sum = 0;
  // The sum wraps modulo 256: the bytes 0xF0 and 0x20 sum to 0x10.
  for (size_t i = 0; i < Uzunluk; ++i) sum = uint8_t(sum + Veri[i]);
  return sum;
}

bool TKomutCercevesi::Checksum_Dogru(const TBytes& B) {
  if (B.size() < 2) return false;
  return Checksum_Hesapla(B, int64_t(B.size()) - 1) == B.back();
}

size_t Baslangic_Kodu_Ara(const TBytes& B, size_t Poz) {
  const size_t size = B.size();
  while (Poz < size) {
    const void* hit = std::memchr(B.data() + Poz, kStartHigh, size - Poz);
    if (!hit) return size;
    const size_t p = size_t(static_cast<const uint8_t*>(hit) - B.data());
    // When the byte after the first half does not match, or the first half is the last byte, the
    // search resumes one byte further on.
    if (p + 1 < size && B[p + 1] == kStartLow) return p;
    Poz = p + 1;
  }
  return size;
}

int64_t TAkis::Baslangic_Kodu_Poz(const TBytes& B) {
  const size_t p = Baslangic_Kodu_Ara(B, 0);
  return p < B.size() ? int64_t(p) : -1;
}

void TAkis::En_Bastaki_Gecersiz_Baytlari_Sil(TOrvMemoryStream& Akis) {
  if (Akis.Size() == 0) return;
  const int64_t p = Baslangic_Kodu_Poz(Akis.Bytes());
  // When there is no start code at all, the whole stream is cleared; otherwise only the bytes
  // before the start code are removed.
  if (p < 0)
    Akis.Clear();
  else if (p > 0)
    iStream::Delete(Akis, 0, p);
}

uint32_t TAkis::Gelecek_Miktar(const TOrvMemoryStream& Akis) {
  // Assumes at least 6 bytes are present; Tum_Veriler_Geldi checks for that before it calls this.
  return uint32_t(iBytes::Veri_Sayisal(Akis.Bytes(), 2, 4));
}

void TAkis::Kalan_Veri_Ayarla(TOrvMemoryStream& Akis, int64_t Silinecek_Miktar) {
  iStream::Delete(Akis, 0, Silinecek_Miktar);
  En_Bastaki_Gecersiz_Baytlari_Sil(Akis);
}

bool TAkis::Tum_Veriler_Geldi(const TOrvMemoryStream& Akis) {
  if (Akis.Size() <= 5) return false;
  const uint32_t n = Gelecek_Miktar(Akis);
  // A zero length never counts as complete. Otherwise the frame is complete once the stream holds
  // the announced total, e.g. 15 bytes for a 3-byte payload.
  return n != 0 && uint64_t(Akis.Size()) >= n;
}

size_t TAkis::Sonraki_Cerceve_Basi(const TBytes& B, size_t Poz) {
  const size_t size = B.size();
  while (Poz < size) {
    const void* hit = std::memchr(B.data() + Poz, kStartHigh, size - Poz);
    if (!hit) return size;
    const size_t p = size_t(static_cast<const uint8_t*>(hit) - B.data());
    if (p + 1 == size) return p;  // the rest of the start code may still come
    if (B[p + 1] != kStartLow) {
      Poz = p + 1;
      continue;
    }
    // With fewer than 6 bytes from p, the length has not all arrived yet, so p is kept and the
    // caller waits for the rest.
    if (p + 6 > size || Olasi_Uzunluk(Length_At(B, p))) return p;
    // Only the start code is dropped: a real frame may begin inside the false header.
    Poz = p + 2;
  }
  return size;
}

void TAkis::Gecersiz_Basligi_At(TOrvMemoryStream& Akis) {
  const TBytes& b = Akis.Bytes();
  // Does nothing unless the header is complete and its length is impossible.
  if (b.size() < 6 || b[0] != kStartHigh || b[1] != kStartLow || Olasi_Uzunluk(Length_At(b, 0))) return;
  iStream::Delete(Akis, 0, int64_t(Sonraki_Cerceve_Basi(b, 2)));
}

void Cerceveleri_Ayikla(TOrvMemoryStream& Akis, const std::function<void(const TCerceve&)>& Tuketici) {
  // One pass over the bytes and one deletion at the end, so a flood of false start codes
  // costs time in proportion to its size.
  const TBytes& b = Akis.Bytes();
  std::vector<TCerceve> frames;
  size_t p = 0;
  for (;;) {
    p = TAkis::Sonraki_Cerceve_Basi(b, p);
    // This test also covers p at the end and a header whose length has not arrived, so past it
    // Length_At is readable and the length is at least kFrameOverhead.
    if (b.size() - p < kFrameOverhead) break;
    const uint32_t length = Length_At(b, p);
    if (b.size() - p < length) break;
    TCerceve frame;
    frame.Paket.assign(b.begin() + ptrdiff_t(p), b.begin() + ptrdiff_t(p + length));
    // p moves past the frame before the checksum test, so a corrupted frame is skipped as a whole
    // rather than scanned again.
    p += length;
    if (!TKomutCercevesi::Checksum_Dogru(frame.Paket)) continue;
    frame.Komut = frame.Paket[10];
    frame.Veri = Frame_Payload(frame.Paket);
    frames.push_back(std::move(frame));
  }
  // b refers to the stream's own bytes, so the deletion waits until every frame has been copied
  // out; the consumer then runs on those copies after the stream has been trimmed.
  iStream::Delete(Akis, 0, int64_t(p));
  if (!Tuketici) return;
  for (const TCerceve& f : frames) Tuketici(f);
}

}  // namespace belora
