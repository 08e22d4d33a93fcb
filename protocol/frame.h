// The binary command frame shared by every controller exchange: building it, its
// checksum, finding start codes and cutting frames out of a stream. No state of its own.
#pragma once
#include <functional>

#include "protocol/exchange_result.h"
#include "support/istream.h"

namespace belora {

constexpr uint16_t kStartCode = 0x0513;
constexpr size_t kFrameOverhead = 12;
// Longer announced lengths are noise: no command of the family comes near it, and
// waiting for gigabytes that never come would stall every frame behind them.
constexpr uint32_t kMaxFrameLength = 1u << 20;

// Whether a header at the start code could begin a real frame.
constexpr bool Olasi_Uzunluk(uint64_t Length) { return Length >= kFrameOverhead && Length <= kMaxFrameLength; }

// Sent with the stop command and echoed by a device that dropped the interrupted operation.
inline constexpr char kStopText[] = "STOPPED_PROCESS";

// The bytes between the command byte and the checksum of a whole frame.
TBytes Frame_Payload(const TBytes& Frame);

// Building a frame and its checksum.
class TKomutCercevesi {
 public:
  static void Paket_Hazirla(TBytes& Paket, int64_t Device_Num, int Cmd, const TBytes& Veri);
  static uint8_t Checksum_Hesapla(const TBytes& Veri, int64_t Uzunluk);
  static uint8_t Checksum_Hesapla(const uint8_t* Veri, size_t Uzunluk);
  static bool Checksum_Dogru(const TBytes& B);
};

// From Poz on, the first whole start code; B's end when there is none (a first half
// alone at the very end counts as none).
size_t Baslangic_Kodu_Ara(const TBytes& B, size_t Poz);

// Reassembly of frames from a byte stream that arrives in arbitrary pieces.
class TAkis {
 public:
  static int64_t Baslangic_Kodu_Poz(const TBytes& B);
  static void En_Bastaki_Gecersiz_Baytlari_Sil(TOrvMemoryStream& Akis);
  static uint32_t Gelecek_Miktar(const TOrvMemoryStream& Akis);
  static void Kalan_Veri_Ayarla(TOrvMemoryStream& Akis, int64_t Silinecek_Miktar);
  static bool Tum_Veriler_Geldi(const TOrvMemoryStream& Akis);
  // From Poz on, the first start code whose header may begin a frame (or whose length has
  // not arrived yet), skipping those that announce an impossible length. Without one: the
  // end, or the last byte when it may be the first half of a start code. Linear in the bytes.
  static size_t Sonraki_Cerceve_Basi(const TBytes& B, size_t Poz);
  // When the stream begins with a start code announcing an impossible length, drops it and
  // everything up to the next possible frame.
  static void Gecersiz_Basligi_At(TOrvMemoryStream& Akis);
};

// One checked frame cut out of a stream.
struct TCerceve {
  uint8_t Komut = 0;
  TBytes Veri;     // payload, bytes 11 .. length-2
  TBytes Paket;    // the whole frame
};

// Cuts every complete frame out of the stream (call after each append) and hands the
// ones with a correct checksum to the consumer; bad ones are dropped silently.
void Cerceveleri_Ayikla(TOrvMemoryStream& Akis, const std::function<void(const TCerceve&)>& Tuketici);

}  // namespace belora
