#include "protocol/channel.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/hooks.h"
#include "protocol/address_text.h"
#include "protocol/command_table.h"

namespace belora {
namespace {

std::atomic<int> g_Komut_Zaman_Asimi{5000};

// With a GUI pump, each round of a reply wait blocks on the medium this long at most:
// short enough for a responsive GUI, long enough not to spin. Headless, a round blocks
// until the reply, the time-out or a stop request.
constexpr int kPollMs = 5;

// Every byte restarts the idle time-out, so the whole reply also has a bound: this many
// time-outs for pauses, plus the line time of the bytes that came (never more than the
// command's longest reply, which the header check holds). Counting what was announced
// instead would let a peer announce a megabyte and drip it for minutes.
constexpr int64_t kPause_Budget = 4;

int64_t Toplam_Sure(const TTransport& Medium, int Azami_Yanit_Zamani, uint32_t Uzunluk) {
  return kPause_Budget * Azami_Yanit_Zamani + Medium.Transfer_Ms(Uzunluk);
}

// The length the stream's header announces, when it begins with one that can be real.
uint32_t Beklenen_Uzunluk(const TOrvMemoryStream& Akis) {
  const TBytes& b = Akis.Bytes();
  if (b.size() < 6 || b[0] != (kStartCode >> 8) || b[1] != (kStartCode & 0xFF)) return kFrameOverhead;
  const uint32_t n = TAkis::Gelecek_Miktar(Akis);
  return Olasi_Uzunluk(n) ? n : uint32_t(kFrameOverhead);
}

// The longest reply frame the request's command can have; a request that is no frame
// (a raw send) is bounded only by what any frame can be.
uint32_t Yanit_Siniri(const TBytes& Paket) {
  if (Paket.size() < kFrameOverhead || Paket[0] != (kStartCode >> 8) || Paket[1] != (kStartCode & 0xFF))
    return kMaxFrameLength;
  return En_Uzun_Yanit_Cercevesi(Paket[10]);
}

// Clears a flag whatever way the scope is left.
struct Flag_Guard {
  std::atomic<bool>& flag;
  explicit Flag_Guard(std::atomic<bool>& f) : flag(f) { flag = true; }
  ~Flag_Guard() { flag = false; }
};

}  // namespace

int Komut_Zaman_Asimi() { return g_Komut_Zaman_Asimi; }
void Set_Komut_Zaman_Asimi(int Milliseconds) { g_Komut_Zaman_Asimi = Milliseconds; }

TAHaberlesme::TAHaberlesme() : FComPort(std::make_unique<TComPort>()), FNetwork(std::make_unique<TMyTCPClient>()) {
  Set_Port("COM1", 115200);
}

TAHaberlesme::~TAHaberlesme() = default;

std::string Adres_Metni(const std::string& Kaynak, uint32_t Port) {
  return Kaynak + (TAHaberlesme::COM_Port_mu(Kaynak) ? "@" : ":") + std::to_string(Port);
}

bool TAHaberlesme::COM_Port_mu(const std::string& Kaynak) {
  if (Kaynak.starts_with("/dev/")) return true;
  std::string_view name = Kaynak;
  if (name.starts_with("\\\\.\\")) name.remove_prefix(4);
  if (name.size() < 4) return false;
  for (size_t i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return false;
  return std::all_of(name.begin() + 3, name.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

void TAHaberlesme::Gonderilemedi() { Program_Sonucu(rcSendFailed); }

bool TAHaberlesme::Gonder(const std::string& Source, int Port, int64_t Device_Num, int Cmd, const TBytes& Veri,
                          int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir) {
  return Gonder_Komut(Source, Port, Device_Num, Cmd, Veri, Azami_Yanit_Zamani, Yanit_Verisini_Ayir, TBekleme::Plain);
}

bool TAHaberlesme::Gonder_For_Stop_Process(const std::string& Source, int Port, int64_t Device_Num, int Cmd,
                                           const TBytes& Veri, int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir) {
  return Gonder_Komut(Source, Port, Device_Num, Cmd, Veri, Azami_Yanit_Zamani, Yanit_Verisini_Ayir,
                      TBekleme::Stop_Ack);
}

bool TAHaberlesme::Gonder_Komut(const std::string& Source, int Port, int64_t Device_Num, int Cmd, const TBytes& Veri,
                                int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir, TBekleme Kind) {
  Flag_Guard busy(Mesgul);
  FYanit.Komut(uint8_t(Cmd));
  TBytes paket;
  TKomutCercevesi::Paket_Hazirla(paket, Device_Num, Cmd, Veri);
  return COM_Port_mu(Source) ? Comport_Exchange(Source, Port, paket, Azami_Yanit_Zamani, Yanit_Verisini_Ayir, Kind)
                             : Network_Exchange(Source, Port, paket, Azami_Yanit_Zamani, Yanit_Verisini_Ayir, Kind);
}

bool TAHaberlesme::Gonder_Comport(const std::string& Source, int Baudrate, const TBytes& Veri,
                                  int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir) {
  return Comport_Exchange(Source, Baudrate, Veri, Azami_Yanit_Zamani, Yanit_Verisini_Ayir, TBekleme::Plain);
}

bool TAHaberlesme::Gonder_Network(const std::string& Source, int Port, const TBytes& Veri, int Azami_Yanit_Zamani,
                                  bool Yanit_Verisini_Ayir) {
  return Network_Exchange(Source, Port, Veri, Azami_Yanit_Zamani, Yanit_Verisini_Ayir, TBekleme::Plain);
}

bool TAHaberlesme::Gonder_Comport_For_Stop_Process(const std::string& Source, int Baudrate, const TBytes& Veri,
                                                   int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir) {
  return Comport_Exchange(Source, Baudrate, Veri, Azami_Yanit_Zamani, Yanit_Verisini_Ayir, TBekleme::Stop_Ack);
}

bool TAHaberlesme::Gonder_Network_For_Stop_Process(const std::string& Source, int Port, const TBytes& Veri,
                                                   int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir) {
  return Network_Exchange(Source, Port, Veri, Azami_Yanit_Zamani, Yanit_Verisini_Ayir, TBekleme::Stop_Ack);
}

bool TAHaberlesme::Network_Exchange(const std::string& Source, int Port, const TBytes& Paket,
                                    int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir, TBekleme Kind) {
  // Whatever way this exchange fails, it does not report the previous one's result; a
  // send that awaits no reply puts that result back.
  TYanit_Birlestirici::TKayit onceki = FYanit.Sifirla();
  const int connect_timeout = Komut_Zaman_Asimi();
  TBekleme_Sonu sonu;
  auto round = [&]() -> bool {
    sonu = {};
    FYanit.Akis().Clear();
    // Connect's look at a reused connection also tells whether stale bytes wait. A stop
    // raised while a plain exchange waits for the connection ends it (a "İptal" pressed);
    // the stop-acknowledge exchange leaves Dur to the wait further up.
    const bool plain = Kind == TBekleme::Plain;
    if (plain) Dur = false;
    const bool up = FNetwork->Connect(false, Source, Port, connect_timeout, false, "", 0, plain ? &Dur.Flag() : nullptr);
    if (!up && plain && Dur) {
      sonu.Stopped = true;
      Dur = false;
    }
    // Whatever already waits is a late or unasked-for reply to an earlier command, never ours.
    FNetwork->Drop_Stale_Input();
    if (!up || FNetwork->Write_Frame(Paket) < Paket.size()) {
      Gonderilemedi();
      return false;
    }
    if (Azami_Yanit_Zamani == 0) {
      FYanit.Geri_Koy(std::move(onceki));
      return true;
    }
    TTiming timing;
    const bool got =
        Yanit_Bekle(*FNetwork, FYanit.Akis(), Azami_Yanit_Zamani, Kind, Yanit_Siniri(Paket), sonu, timing);
    Sonucu_Belirle(sonu, timing, Yanit_Verisini_Ayir);
    return got;
  };
  bool ok = round();
  if (!ok && !sonu.Stopped) {
    // A refused or lost connection gets one more round on a fresh connection.
    FNetwork->Disconnect();
    ok = round();
  }
  // A device still busy with a timed-out or stopped request may answer it later; that
  // answer must not land in the next exchange, so the connection goes with the failure.
  if (!ok || sonu.Stopped) FNetwork->Disconnect();
  return ok && !sonu.Stopped;
}

bool TAHaberlesme::Comport_Exchange(const std::string& Source, int Baudrate, const TBytes& Paket,
                                    int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir, TBekleme Kind) {
  TYanit_Birlestirici::TKayit onceki = FYanit.Sifirla();
  bool ok = false;
  FYanit.Akis().Clear();
  const bool opened = Set_Port(Source, Baudrate) && Com_Port_Ac();
  if (!opened || FComPort->Write_Frame(Paket) < Paket.size()) {
    Gonderilemedi();
  } else if (Azami_Yanit_Zamani == 0) {
    FYanit.Geri_Koy(std::move(onceki));
    ok = true;
  } else {
    TTiming timing;
    TBekleme_Sonu sonu;
    ok = Yanit_Bekle(*FComPort, FYanit.Akis(), Azami_Yanit_Zamani, Kind, Yanit_Siniri(Paket), sonu, timing);
    Sonucu_Belirle(sonu, timing, Yanit_Verisini_Ayir);
    ok = ok && !sonu.Stopped;
  }
  FComPort->Close();
  return ok;
}

void TAHaberlesme::Sonucu_Belirle(const TBekleme_Sonu& Sonu, const TTiming& Zamanlama, bool Yanit_Verisini_Ayir) {
  if (Sonu.Too_Long)
    Program_Sonucu(rcTooLong);
  else if (Sonu.Bounded)
    Program_Sonucu(rcTimeout);
  else
    FYanit.Yanit_Islemleri(Zamanlama, Yanit_Verisini_Ayir);
}

bool TAHaberlesme::Yanit_Bekle(TTransport& Medium, TOrvMemoryStream& Into, int Azami_Yanit_Zamani, TBekleme Kind,
                               uint32_t Azami_Cerceve, TBekleme_Sonu& Sonu, TTiming& Zamanlama) {
  const bool stop_ack = Kind == TBekleme::Stop_Ack;
  const bool pumped = hooks::Has_Message_Pump();
  iZaman::TimingInit(Zamanlama, Azami_Yanit_Zamani);
  const int64_t started = Zamanlama.StartTime;
  int64_t bound = started + Toplam_Sure(Medium, Azami_Yanit_Zamani, kFrameOverhead);
  // The stop-acknowledge wait raises Dur so that an interrupted wait further up this
  // thread ends when control returns to it; it does not watch Dur itself.
  Dur = stop_ack;
  const int wake_fd = stop_ack ? -1 : Dur.Wake_Fd();
  bool result = false, flooded = false, bounded = false;
  while (!iZaman::Timing(Zamanlama) && (stop_ack || !Dur)) {
    if (Zamanlama.NowTime >= bound) {
      bounded = true;
      break;
    }
    Dongu_Icinde = true;
    int64_t slice = std::min(Zamanlama.EndTime, bound) - Zamanlama.NowTime;
    if (pumped) {
      hooks::Process_Messages();
      slice = std::min<int64_t>(slice, kPollMs);
    }
    Medium.Wait_Data(int(slice), wake_fd);
    const int64_t before = Into.Size();
    if (Medium.Take(Into) > 0) {
      iZaman::Timing(Zamanlama, Azami_Yanit_Zamani);  // the time-out counts from the last byte
      // Only the new bytes (and a text cut by the previous read) are searched.
      if (stop_ack && Into.Pos(kStopText, std::max<int64_t>(0, before - int64_t(sizeof kStopText))) >= 0) {
        result = true;
        break;
      }
      if (stop_ack && Medium.Drops_Noise()) TAkis::En_Bastaki_Gecersiz_Baytlari_Sil(Into);
      TAkis::Gecersiz_Basligi_At(Into);
      const uint32_t announced = Beklenen_Uzunluk(Into);
      // Waiting for a reply the command cannot have would only hold the caller.
      if (announced > Azami_Cerceve) {
        Sonu.Too_Long = true;
        break;
      }
      const uint64_t came = std::min<uint64_t>(announced, uint64_t(Into.Size()));
      bound = started + Toplam_Sure(Medium, Azami_Yanit_Zamani, uint32_t(std::max<uint64_t>(came, kFrameOverhead)));
    }
    if (TAkis::Tum_Veriler_Geldi(Into)) {
      result = true;
      break;
    }
    // A peer that keeps sending without ever completing a frame fills memory.
    if (Into.Size() > int64_t(kMaxFrameLength)) {
      flooded = true;
      break;
    }
    // A lost link cannot bring the reply any more: end here and let the caller's
    // retry send the request again on a fresh connection.
    if (!Medium.Link_Up()) break;
  }
  // Past the bound the reply is as late as after a time-out, and is reported so.
  if (bounded) Zamanlama.Completed = true;
  Sonu.Bounded = bounded;
  // A flood ends the exchange like a time-out: trying again would only bring more of it.
  // A refused header leaves the rest of its frame on the way: the connection goes too.
  Sonu.Stopped = Zamanlama.Completed || flooded || Sonu.Too_Long || (!stop_ack && Dur);
  Dongu_Icinde = false;
  if (!stop_ack) Dur = false;
  Into.SetPosition(0);
  return result;
}

bool TAHaberlesme::Gonder_Network(TMyTCPClient& Network, const TBytes& Veri, int Azami_Yanit_Zamani) {
  Network.All_Buffer.Clear();
  if (Network.Send(Veri) < int(Veri.size()) || Veri.empty()) return false;
  if (Azami_Yanit_Zamani == 0) return true;
  TBekleme_Sonu sonu;
  TTiming timing;
  const bool ok = Yanit_Bekle(Network, Network.All_Buffer, Azami_Yanit_Zamani, TBekleme::Plain, Yanit_Siniri(Veri),
                              sonu, timing);
  Network.All_Buffer.SetPosition(0);
  return ok && !sonu.Stopped;
}

bool TAHaberlesme::Cmd_Tamam_Gonder(const std::string& Source, int64_t Terminal_No) {
  TBytes paket;
  TKomutCercevesi::Paket_Hazirla(paket, Terminal_No, cmdAcknowledge, {});
  const bool serial = COM_Port_mu(Source);
  TTransport& medium = serial ? static_cast<TTransport&>(*FComPort) : *FNetwork;
  const bool open = serial ? FComPort->Is_Open() : FNetwork->Connected();
  // Not sent is a result of its own, not the previous exchange's.
  if (!open || medium.Write_Frame(paket) < paket.size()) {
    Gonderilemedi();
    return false;
  }
  return true;
}

bool TAHaberlesme::MonitoringGonder(const std::string& Remote_Ip, int64_t Device_Num, int Cmd, const TBytes& Veri) {
  TBytes paket;
  TKomutCercevesi::Paket_Hazirla(paket, Device_Num, Cmd, Veri);
  return FTCPServer.Write(Remote_Ip, paket);
}

bool TAHaberlesme::Com_Port_Ac() {
  if (FComPort->Open()) return true;
  Program_Sonucu(rcPortOpen);
  return false;
}

}  // namespace belora
