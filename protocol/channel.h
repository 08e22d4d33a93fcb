// The channel every device command travels through: frames it, sends it over TCP or a
// serial line, waits for the reply with an idle time-out and leaves the result code.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "platform/wake_event.h"
#include "protocol/broadcast.h"
#include "protocol/comport.h"
#include "protocol/device_server.h"
#include "protocol/frame.h"
#include "protocol/reply_assembly.h"
#include "protocol/tcp_client.h"

namespace belora {

// The stop request of a channel. Raising it also wakes a wait that is blocked on the
// medium, so a stop from another thread is seen at once.
class TDur_Istegi {
 public:
  TDur_Istegi& operator=(bool Value) {
    FValue = Value;
    // A wake that finds no wait costs the next wait one extra round, nothing more.
    if (Value) FWake.Signal();
    return *this;
  }
  operator bool() const { return FValue; }
  int Wake_Fd() const { return FWake.Fd(); }
  const std::atomic<bool>& Flag() const { return FValue; }

 private:
  std::atomic<bool> FValue{false};
  TWake_Event FWake;
};

// The command time-out in ms: reply time-out of every command and connect time-out of
// every channel. Written by the GUI thread, read by every worker.
int Komut_Zaman_Asimi();
void Set_Komut_Zaman_Asimi(int Milliseconds);

class TAHaberlesme {
 public:
  TAHaberlesme();
  ~TAHaberlesme();
  TAHaberlesme(const TAHaberlesme&) = delete;
  TAHaberlesme& operator=(const TAHaberlesme&) = delete;

  // Declared first, so it is built first and goes last.
  TNetworkServer FTCPServer;

  // "COM" and digits in any case, also as "\\.\COM12", or a device path ("/dev/ttyUSB0")
  // is a serial line; anything else (a host such as "telecom-zil") goes over TCP.
  static bool COM_Port_mu(const std::string& Kaynak);
  static int To_Baudrate(int Baud) { return TComPort::To_Baudrate(Baud); }

  bool Gonder(const std::string& Source, int Port, int64_t Device_Num, int Cmd, const TBytes& Veri,
              int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir);
  bool Gonder_For_Stop_Process(const std::string& Source, int Port, int64_t Device_Num, int Cmd, const TBytes& Veri,
                               int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir);
  bool Gonder_Comport(const std::string& Source, int Baudrate, const TBytes& Veri, int Azami_Yanit_Zamani,
                      bool Yanit_Verisini_Ayir);
  bool Gonder_Network(const std::string& Source, int Port, const TBytes& Veri, int Azami_Yanit_Zamani,
                      bool Yanit_Verisini_Ayir);
  bool Gonder_Comport_For_Stop_Process(const std::string& Source, int Baudrate, const TBytes& Veri,
                                       int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir);
  bool Gonder_Network_For_Stop_Process(const std::string& Source, int Port, const TBytes& Veri, int Azami_Yanit_Zamani,
                                       bool Yanit_Verisini_Ayir);
  // Sends through a caller's client and collects into its All_Buffer; no reconnect.
  bool Gonder_Network(TMyTCPClient& Network, const TBytes& Veri, int Azami_Yanit_Zamani);
  bool Cmd_Tamam_Gonder(const std::string& Source, int64_t Terminal_No);

  bool Set_Port(const std::string& Port_Name, int Baud) { return FComPort->Set_Port(Port_Name, Baud); }
  bool Com_Port_Ac();

  // The last exchange's result: its code, the code's origin, and the command it answers.
  const TYanit_Sonucu& Sonuc() const { return FYanit.Sonuc(); }
  uint8_t Yanit_Komutu() const { return Sonuc().Kod; }
  TSonuc_Kaynagi Yanit_Kaynagi() const { return Sonuc().Kaynak; }
  uint8_t Son_Komut() const { return Sonuc().Komut; }
  const TBytes& Yanit_Verisi() const { return FYanit.Yanit_Verisi(); }
  // A failure the program finds itself (no reply, or one it cannot use): no reply data.
  void Program_Sonucu(uint8_t Kod) { FYanit.Program_Sonucu(Kod); }

  TMyTCPClient& Network() { return *FNetwork; }
  TComPort& ComPort() { return *FComPort; }

  // Stop request, "a wait is running" and "an exchange is running".
  TDur_Istegi Dur;
  std::atomic<bool> Dongu_Icinde{false};
  std::atomic<bool> Mesgul{false};

  // Monitoring mode: devices connect to the server and push event records.
  bool MonitoringStart(uint16_t Listen_Port, int Max_Connections) {
    return FTCPServer.Open(Listen_Port, Max_Connections);
  }
  bool MonitoringStop() { return FTCPServer.Close(); }
  // Moves whole 47-byte records into the server's BytesBuffer; returns that batch.
  TBytes MonitoringReadLogs() { return FTCPServer.Kayitlari_Al(); }
  // Frames the command and writes it to the device connected from Remote_Ip; no reply awaited.
  bool MonitoringGonder(const std::string& Remote_Ip, int64_t Device_Num, int Cmd, const TBytes& Veri);

 private:
  enum class TBekleme { Plain, Stop_Ack };
  // Frames the command, holds Mesgul and picks the medium.
  bool Gonder_Komut(const std::string& Source, int Port, int64_t Device_Num, int Cmd, const TBytes& Veri,
                    int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir, TBekleme Kind);
  bool Network_Exchange(const std::string& Source, int Port, const TBytes& Paket, int Azami_Yanit_Zamani,
                        bool Yanit_Verisini_Ayir, TBekleme Kind);
  bool Comport_Exchange(const std::string& Source, int Baudrate, const TBytes& Paket, int Azami_Yanit_Zamani,
                        bool Yanit_Verisini_Ayir, TBekleme Kind);
  // How a reply wait ended besides its result.
  struct TBekleme_Sonu {
    bool Stopped = false;   // by time-out, stop request, flood or a refused header: no retry
    bool Too_Long = false;  // the header announced more than the command's longest reply
    bool Bounded = false;   // the whole reply's bound ran out: a time-out, whatever came
  };
  // The reply wait shared by both media. A header announcing a frame longer than
  // Azami_Cerceve ends it at once.
  bool Yanit_Bekle(TTransport& Medium, TOrvMemoryStream& Into, int Azami_Yanit_Zamani, TBekleme Kind,
                   uint32_t Azami_Cerceve, TBekleme_Sonu& Sonu, TTiming& Zamanlama);
  // Classifies what the wait left: a refused header is a reply too long for the command,
  // a wait cut by the whole reply's bound a time-out.
  void Sonucu_Belirle(const TBekleme_Sonu& Sonu, const TTiming& Zamanlama, bool Yanit_Verisini_Ayir);
  void Gonderilemedi();

  std::unique_ptr<TComPort> FComPort;
  std::unique_ptr<TMyTCPClient> FNetwork;
  // The reply to the current request.
  TYanit_Birlestirici FYanit;
  friend class TBroadcast;  // listens into FYanit's stream

 public:
  // Declared last, so it goes first.
  TBroadcast Broadcast{*this};
};

}  // namespace belora
