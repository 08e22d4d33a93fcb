// The TCP server of monitoring mode: devices connect to it and push 43-byte event frames,
// kept as 47-byte records (the device's IPv4 address, then the frame) until taken; commands
// go back over the same connections. One thread per connection.
#pragma once
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/tcp_listener.h"
#include "platform/wake_event.h"
#include "support/istream.h"

namespace belora {

constexpr size_t kOlay_Cercevesi = 43;
constexpr size_t kIzleme_Kaydi = 47;

// One connected device. Buffer is touched only by the connection's own thread.
struct TNetworkConnection {
  TTcpSocket Context;
  TOrvMemoryStream Buffer;
  std::string Peer;
  TWake_Event Wake;
  std::atomic<bool> Done{false};
  int64_t Son_Cerceve_Ms = 0;  // when the last event frame was taken (or the connection came)
  // Held by every write, and by the connection's thread when it closes the socket.
  std::mutex Yazma;
};

// One step of cutting event frames out of a device's bytes, from Poz on: after bytes that
// are no frame, at the first start code, 43 bytes are a frame when their checksum is right;
// a wrong sum drops only that start code, so a frame behind a stray one is still found.
struct TOlay_Kesimi {
  bool Ilerledi = false;  // false: too few bytes from Poz for a frame, wait for more
  bool Cerceve = false;   // a whole event frame starts at Cerceve_Poz
  size_t Cerceve_Poz = 0;
  size_t Poz = 0;  // where the next step starts; bytes before it are used up
};
TOlay_Kesimi Olay_Cercevesi_Kes(const TBytes& B, size_t Poz);

enum class TMetin_Kodlama { ANSI, UTF8 };

// Why the server turned a connection away or closed it.
enum class TBaglanti_Nedeni : uint8_t {
  bnSinir,         // every place taken
  bnAdres_Siniri,  // that address already holds its share of places
  bnBosta,         // no whole event frame for the idle limit
};
struct TBaglanti_Olayi {
  std::string Adres;
  TBaglanti_Nedeni Neden;
};

class TNetworkServer {
 public:
  using TIzleme_Kaydi = std::array<uint8_t, kIzleme_Kaydi>;

  TNetworkServer() = default;
  ~TNetworkServer();
  TNetworkServer(const TNetworkServer&) = delete;
  TNetworkServer& operator=(const TNetworkServer&) = delete;

  // Listens on every local address; port 0 lets the system choose (see Port()).
  bool Open(uint16_t Listen_Port, int Max_Connections);
  bool Close();
  bool Active() const { return FTCP.Is_Open(); }
  uint16_t Port() const { return FTCP.Port(); }

  void AddContext(const std::shared_ptr<TNetworkConnection>& AContext);
  int FindConnection(const TNetworkConnection* AContext) const;
  int FindConnection(const std::string& Remote_Ip) const;
  int Connection_Count() const;

  bool Write(const std::string& Remote_Ip, const TBytes& AData, int64_t ALength = -1, int64_t AOffset = 0);
  // ASize < 0: the whole stream; 0: from its position to the end; else that many bytes from
  // its position. AWriteByteCount sends the count first (4 bytes, network order).
  bool Write(const std::string& Remote_Ip, TOrvMemoryStream& AStream, int64_t ASize = 0, bool AWriteByteCount = false);
  bool Write(const std::string& Remote_Ip, uint64_t AValue, bool AConvert = true);
  bool Write(const std::string& Remote_Ip, int64_t AValue, bool AConvert = true);
  bool Write(const std::string& Remote_Ip, uint32_t AValue, bool AConvert = true);
  bool Write(const std::string& Remote_Ip, int32_t AValue, bool AConvert = true);
  bool Write(const std::string& Remote_Ip, uint16_t AValue, bool AConvert = true);
  bool Write(const std::string& Remote_Ip, int16_t AValue, bool AConvert = true);
  bool Write(const std::string& Remote_Ip, uint8_t AValue);
  bool Write(const std::string& Remote_Ip, char AValue, TMetin_Kodlama AEncoding = TMetin_Kodlama::ANSI);
  bool Write(const std::string& Remote_Ip, const std::string& AText, TMetin_Kodlama AEncoding = TMetin_Kodlama::ANSI);
  // Each line ends in CR LF; AWriteLinesCount sends the number of lines first (4 bytes).
  bool Write(const std::string& Remote_Ip, const std::vector<std::string>& ALines, bool AWriteLinesCount = false,
             TMetin_Kodlama AEncoding = TMetin_Kodlama::ANSI);

  // Moves every whole record waiting into BytesBuffer (emptied when none waits) and returns
  // a copy of it.
  TBytes Kayitlari_Al();
  TBytes BytesBuffer_Kopyasi() const;

  // A caller that stops reading cannot fill memory: past this many records the oldest go
  // and are counted.
  void Set_Kayit_Siniri(size_t Records);
  size_t Kayit_Siniri() const;
  uint64_t Atilan_Kayitlar() const;
  size_t Bekleyen_Kayitlar() const;
  // The most bytes any connection ever held unframed, to show that bound holds.
  size_t Azami_Baglanti_Tamponu() const { return FAzami_Tampon; }
  // Connections ended by an error inside their thread (their unread bytes are lost).
  uint64_t Kesilen_Baglantilar() const { return FAbandoned; }

  // Idle and slow peers cannot hold the places real devices need: a connection that brings
  // no whole event frame for this long is closed, and one address holds at most so many
  // places. Both take effect at once, also on connections already open.
  void Set_Bosta_Siniri_Ms(int Ms) { FBosta_Siniri_Ms = std::max(Ms, 1); }
  int Bosta_Siniri_Ms() const { return FBosta_Siniri_Ms; }
  void Set_Adres_Basina(int Count) { FAdres_Basina = std::max(Count, 1); }
  int Adres_Basina() const { return FAdres_Basina; }
  // Connections turned away on arrival, and closed for idling, since Open.
  uint64_t Reddedilen_Baglantilar() const { return FReddedilen; }
  uint64_t Bosta_Kapatilan() const { return FBosta_Kapatilan; }
  // Each refusal and idle closing once, oldest first; past kOlay_Siniri waiting the
  // newest are only counted.
  std::vector<TBaglanti_Olayi> Baglanti_Olaylarini_Al();
  static constexpr size_t kOlay_Siniri = 1024;
  static constexpr int kVarsayilan_Bosta_Ms = 60000;
  static constexpr int kVarsayilan_Adres_Basina = 4;

  // Bytes read from a socket at once; a connection's buffer never holds more than this plus
  // one frame less a byte.
  static constexpr size_t kOkuma_Parcasi = 16384;

 private:
  struct TWorker {
    std::thread Thread;
    std::shared_ptr<TNetworkConnection> Connection;
  };
  void Accept_Loop();
  void Serve(const std::shared_ptr<TNetworkConnection>& Connection);
  // Takes at most one event frame out of the connection's buffer; false when it holds
  // too few bytes for one.
  bool Receive_Handler(TNetworkConnection& Connection);
  void Kayit_Ekle(const std::string& Peer, const uint8_t* Frame);
  void Olay_Ekle(const std::string& Peer, TBaglanti_Nedeni Neden);
  // The places this address holds among the running connections (accept thread only).
  size_t Adresin_Baglantilari(const std::string& Peer) const;
  size_t Reap_Workers();
  bool Write_Bytes(const std::string& Remote_Ip, const TBytes& Data);

  TTcpListener FTCP;
  std::thread FAccept_Thread;
  std::atomic<bool> FStop{false};
  int FMax_Connections = 0;
  std::list<TWorker> FWorkers;  // the accept thread's alone while it runs

  mutable std::mutex RTLSection;  // guards everything below
  std::vector<std::shared_ptr<TNetworkConnection>> Connections;
  std::deque<TIzleme_Kaydi> Buffer;
  TBytes BytesBuffer;
  size_t FKayit_Siniri = 1u << 17;
  uint64_t FAtilan = 0;

  std::vector<TBaglanti_Olayi> FOlaylar;

  std::atomic<int> FBosta_Siniri_Ms{kVarsayilan_Bosta_Ms};
  std::atomic<int> FAdres_Basina{kVarsayilan_Adres_Basina};
  std::atomic<uint64_t> FReddedilen{0};
  std::atomic<uint64_t> FBosta_Kapatilan{0};
  std::atomic<size_t> FAzami_Tampon{0};
  std::atomic<uint64_t> FAbandoned{0};
};

}  // namespace belora
