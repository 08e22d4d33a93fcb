// Terminal discovery over a TCP gateway or a serial line: command 80 to device 0xFFFF
// asks the terminals on a bus for their identity and terminal number, in 32 slots or all at
// once, and tells the ones found to keep silent so that a second pass reaches the others.
// Whatever a gateway claims, at most kSlots terminals (what a bus holds) are taken.
#pragma once
#include <cstdint>
#include <string>

#include "protocol/command_table.h"
#include "support/owning_list.h"
#include "support/types.h"

namespace belora {

class TAHaberlesme;
class TTransport;

enum TBroadcastIslemTipi : uint8_t {
  abiBroadcast = 0,
  abiBroadcastAll = 1,
  abiTerminalNoDegistir = 2,
  abiTerminalIdDegistir = 3,
  abiBirSureBekle = 4,
  abiBeklemeIptal = 5,
};

struct TBroadcastCihazBilgisi {
  TBytes Cihaz_Id;  // 4 bytes as received
  TBytes Cihaz_No;  // 4 bytes as received
};

class TBroadcast {
 public:
  static constexpr uint16_t kBroadcast_Device = 0xFFFF;
  static constexpr uint8_t kBroadcast_Cmd = cmdBroadcast;
  static constexpr int kSlots = 32;
  static constexpr uint32_t kSessiz_Kal = 60;

  explicit TBroadcast(TAHaberlesme& Haberlesme) : Haberlesme(Haberlesme) {}
  ~TBroadcast() { Temizle(); }
  TBroadcast(const TBroadcast&) = delete;
  TBroadcast& operator=(const TBroadcast&) = delete;

  void Temizle() { Cihazlar.Clear(); }
  // Source is a serial port or a host; Baudrate_Remote_Port its baud rate or TCP port.
  bool BroadCast(const std::string& Source, int Baudrate_Remote_Port, TBroadcastIslemTipi Broadcast_Mesaji);

  // The 13-byte payload: operation type, then w1, w2, w3 big-endian.
  static TBytes Paket_Verisi(TBroadcastIslemTipi Tip, uint32_t W1, uint32_t W2, uint32_t W3);

  TOwningList<TBroadcastCihazBilgisi> Cihazlar;
  TAHaberlesme& Haberlesme;

  // Pause after each packet, and how long listening goes on after the last arrival.
  int Paket_Araligi_Ms = 100;
  int Yanit_Sonrasi_Ms = 3000;

 private:
  bool Gecis(const std::string& Source, int Port, TBroadcastIslemTipi Tip, bool& Durduruldu);
  bool Gonder(TTransport& Medium, TBroadcastIslemTipi Tip, uint32_t W1, uint32_t W2, uint32_t W3);
  void Dinle(TTransport& Medium);
  void Yanit_Al(const TBytes& Cerceve);
  // Pauses while the GUI runs; a stop request ends the pause.
  void Bekle(int Ms);
};

}  // namespace belora
