/*
 * Holds the bytes received for one request and, at the end of its wait, classifies them into a
 * result code, the source of that code, and the reply payload when asked for.
 */
#include "protocol/reply_assembly.h"

#include "protocol/frame.h"

namespace belora {

bool TYanit_Birlestirici::Checksum_Dogru() const { return TKomutCercevesi::Checksum_Dogru(FYanit.Bytes()); }

void TYanit_Birlestirici::Program_Sonucu(uint8_t Kod) {
  FYanit_Verisi.clear();
  FSonuc.Kod = Kod;
  FSonuc.Kaynak = TSonuc_Kaynagi::Program;
}

void TYanit_Birlestirici::Yanit_Islemleri(const TTiming& Zamanlama, bool Yanit_Verisini_Ayir) {
  // With fewer than kFrameOverhead bytes the result stays a program result: rcTimeout when the
  // wait completed, rcNoReply otherwise.
  Program_Sonucu(Zamanlama.Completed ? rcTimeout : rcNoReply);
  const TBytes& b = FYanit.Bytes();
  if (b.size() < kFrameOverhead) return;
  if (!Checksum_Dogru()) {
    FSonuc.Kod = rcChecksum;
    return;
  }
  // The command byte of the reply, at offset 10, becomes the result code.
  FSonuc.Kod = b[10];
  FSonuc.Kaynak = TSonuc_Kaynagi::Cihaz;
  if (Yanit_Verisini_Ayir) FYanit_Verisi = Frame_Payload(b);
}

TYanit_Birlestirici::TKayit TYanit_Birlestirici::Sifirla() {
  TKayit onceki{FSonuc.Kod, FSonuc.Kaynak, std::move(FYanit_Verisi)};
  Program_Sonucu(rcNoReply);
  return onceki;
}

void TYanit_Birlestirici::Geri_Koy(TKayit&& Kayit) {
  FSonuc.Kod = Kayit.Kod;
  FSonuc.Kaynak = Kayit.Kaynak;
  FYanit_Verisi = std::move(Kayit.Veri);
}

}  // namespace belora
