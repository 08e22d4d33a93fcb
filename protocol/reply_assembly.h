// The reply to one request as it arrives: the bytes received so far, and at the end of
// the wait their classification into the exchange's result and the reply data.
#pragma once
#include "protocol/exchange_result.h"
#include "support/istream.h"
#include "support/izaman.h"

namespace belora {

class TYanit_Birlestirici {
 public:
  // Everything received for the current request, in arrival order.
  TOrvMemoryStream& Akis() { return FYanit; }
  const TOrvMemoryStream& Akis() const { return FYanit; }
  bool Checksum_Dogru() const;
  // Turns the bytes received into the result code and the reply data at the end of a wait.
  void Yanit_Islemleri(const TTiming& Zamanlama, bool Yanit_Verisini_Ayir);
  // A failure the program finds itself (no reply, or one it cannot use): no reply data.
  void Program_Sonucu(uint8_t Kod);

  const TYanit_Sonucu& Sonuc() const { return FSonuc; }
  const TBytes& Yanit_Verisi() const { return FYanit_Verisi; }
  // A new request: its command, whose result the next classification is.
  void Komut(uint8_t Kod) { FSonuc.Komut = Kod; }

  // The code, origin and data of a result, for a send that awaits no reply to put back.
  struct TKayit {
    uint8_t Kod;
    TSonuc_Kaynagi Kaynak;
    TBytes Veri;
  };
  // Takes the result out and leaves "no reply" in its place.
  TKayit Sifirla();
  void Geri_Koy(TKayit&& Kayit);

 private:
  TOrvMemoryStream FYanit;
  TYanit_Sonucu FSonuc;
  TBytes FYanit_Verisi;
};

}  // namespace belora
