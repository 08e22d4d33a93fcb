#include "protocol/frame.h"

#include "support/ibytes.h"

namespace belora {
namespace {
// Always zero on the wire; no part of the program changes it.
constexpr int64_t kReservedWord = 0;
}  // namespace

TBytes Frame_Payload(const TBytes& Frame) {
  return Frame.size() > kFrameOverhead ? TBytes(Frame.begin() + 11, Frame.end() - 1) : TBytes{};
}

void TKomutCercevesi::Paket_Hazirla(TBytes& Paket, int64_t Device_Num, int Cmd, const TBytes& Veri) {
  Paket.clear();
  Paket.reserve(Veri.size() + kFrameOverhead);
  iBytes::AddBytes(Paket, iBytes::Sayisal_Veri(kStartCode, 2));
  iBytes::AddBytes(Paket, iBytes::Sayisal_Veri(int64_t(Veri.size() + kFrameOverhead), 4));
  iBytes::AddBytes(Paket, iBytes::Sayisal_Veri(kReservedWord, 2));
  iBytes::AddBytes(Paket, iBytes::Sayisal_Veri(Device_Num, 2));
  iBytes::AddByte(Paket, uint8_t(Cmd));
  iBytes::AddBytes(Paket, Veri);
  iBytes::AddByte(Paket, Checksum_Hesapla(Paket, int64_t(Paket.size())));
}

uint8_t TKomutCercevesi::Checksum_Hesapla(const TBytes& Veri, int64_t Uzunluk) {
  uint8_t sum = 0;
  for (int64_t i = 0; i < Uzunluk && i < int64_t(Veri.size()); ++i) sum = uint8_t(sum + Veri[size_t(i)]);
  return sum;
}

bool TKomutCercevesi::Checksum_Dogru(const TBytes& B) {
  if (B.size() < 2) return false;
  return Checksum_Hesapla(B, int64_t(B.size()) - 1) == B.back();
}

void TKomutCercevesi::Yanit_Islemleri(const TTiming& Zamanlama, bool Yanit_Verisini_Ayir) {
  FYanit_Verisi.clear();
  FYanit_Komutu = Zamanlama.Completed ? rcTimeout : rcNoReply;
  const TBytes& b = FYanit.Bytes();
  if (b.size() < kFrameOverhead) return;
  if (!Checksum_Dogru()) {
    FYanit_Komutu = rcChecksum;
    return;
  }
  FYanit_Komutu = b[10];
  if (Yanit_Verisini_Ayir) FYanit_Verisi = Frame_Payload(b);
}

int64_t TAkis::Baslangic_Kodu_Poz(const TBytes& B) {
  for (size_t p = 0; p + 2 <= B.size(); ++p)
    if (B[p] == (kStartCode >> 8) && B[p + 1] == (kStartCode & 0xFF)) return int64_t(p);
  return -1;
}

void TAkis::En_Bastaki_Gecersiz_Baytlari_Sil(TOrvMemoryStream& Akis) {
  if (Akis.Size() == 0) return;
  const int64_t p = Baslangic_Kodu_Poz(Akis.Bytes());
  if (p < 0)
    Akis.Clear();
  else if (p > 0)
    iStream::Delete(Akis, 0, p);
}

uint32_t TAkis::Gelecek_Miktar(const TOrvMemoryStream& Akis) {
  return uint32_t(iBytes::Veri_Sayisal(Akis.Bytes(), 2, 4));
}

void TAkis::Kalan_Veri_Ayarla(TOrvMemoryStream& Akis, int64_t Silinecek_Miktar) {
  iStream::Delete(Akis, 0, Silinecek_Miktar);
  En_Bastaki_Gecersiz_Baytlari_Sil(Akis);
}

bool TAkis::Tum_Veriler_Geldi(const TOrvMemoryStream& Akis) {
  if (Akis.Size() <= 5) return false;
  const uint32_t n = Gelecek_Miktar(Akis);
  return n != 0 && uint64_t(Akis.Size()) >= n;
}

void Cerceveleri_Ayikla(TOrvMemoryStream& Akis, const std::function<void(const TCerceve&)>& Tuketici) {
  for (;;) {
    if (Akis.Size() > 1) TAkis::En_Bastaki_Gecersiz_Baytlari_Sil(Akis);
    if (Akis.Size() <= 11) return;
    const uint32_t length = TAkis::Gelecek_Miktar(Akis);
    if (length == 0) {
      Akis.Clear();
      return;
    }
    if (length < kFrameOverhead || length > kMaxFrameLength) {
      // Not a frame header after all: skip this start code and look for the next one.
      TAkis::Kalan_Veri_Ayarla(Akis, 1);
      continue;
    }
    if (uint64_t(Akis.Size()) < length) return;
    TCerceve frame;
    frame.Komut = Akis.Bytes()[10];
    frame.Paket = iBytes::GetBytes(Akis.Bytes(), 0, length);
    TAkis::Kalan_Veri_Ayarla(Akis, length);
    if (!TKomutCercevesi::Checksum_Dogru(frame.Paket)) continue;
    frame.Veri = Frame_Payload(frame.Paket);
    if (Tuketici) Tuketici(frame);
  }
}

}  // namespace belora
