#include "protocol/channel.h"

#include <algorithm>
#include <cctype>

#include "platform/hooks.h"

namespace belora {
namespace {

std::atomic<int> g_Komut_Zaman_Asimi{5000};

// Each round of a reply wait blocks on the medium this long at most: short enough for a
// responsive GUI and a prompt end, long enough not to spin.
constexpr int kPollMs = 5;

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

bool TAHaberlesme::COM_Port_mu(const std::string& Kaynak) {
  if (Kaynak.rfind("/dev/", 0) == 0) return true;
  std::string upper = Kaynak;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return upper.find("COM") != std::string::npos && Kaynak.find('.') == std::string::npos;
}

void TAHaberlesme::Gonderilemedi() {
  FYanit_Verisi.clear();
  FYanit_Komutu = rcSendFailed;
}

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
  try {
    TBytes paket;
    Paket_Hazirla(paket, Device_Num, Cmd, Veri);
    return COM_Port_mu(Source) ? Comport_Exchange(Source, Port, paket, Azami_Yanit_Zamani, Yanit_Verisini_Ayir, Kind)
                               : Network_Exchange(Source, Port, paket, Azami_Yanit_Zamani, Yanit_Verisini_Ayir, Kind);
  } catch (...) {
    return false;
  }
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
  try {
    // Whatever already waits is a late or unasked-for reply to an earlier command, never ours.
    FNetwork->Receive_Count();
    FNetwork->Clear();
    const int connect_timeout = Komut_Zaman_Asimi();
    bool stopped = false;
    auto round = [&]() -> bool {
      stopped = false;
      FYanit.Clear();
      const bool up = FNetwork->Connect(false, Source, Port, connect_timeout, false, "", 0) && FNetwork->Connected();
      if (!up || FNetwork->Write_Frame(Paket) < Paket.size()) {
        Gonderilemedi();
        return false;
      }
      if (Azami_Yanit_Zamani == 0) return true;
      TTiming timing;
      const bool got = Yanit_Bekle(*FNetwork, FYanit, Azami_Yanit_Zamani, Kind, stopped, timing);
      Yanit_Islemleri(timing, Yanit_Verisini_Ayir);
      return got;
    };
    bool ok = round();
    if (!ok && !stopped) {
      // A refused or lost connection gets one more round on a fresh connection.
      FNetwork->Disconnect();
      ok = round();
    }
    // A device still busy with a timed-out or stopped request may answer it later; that
    // answer must not land in the next exchange, so the connection goes with the failure.
    if (!ok || stopped) FNetwork->Disconnect();
    return ok && !stopped;
  } catch (...) {
    return false;
  }
}

bool TAHaberlesme::Comport_Exchange(const std::string& Source, int Baudrate, const TBytes& Paket,
                                    int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir, TBekleme Kind) {
  bool ok = false, stopped = false;
  try {
    FYanit.Clear();
    const bool opened = Set_Port(Source, Baudrate) && Com_Port_Ac();
    if (!opened || FComPort->Write_Frame(Paket) < Paket.size()) {
      Gonderilemedi();
    } else if (Azami_Yanit_Zamani == 0) {
      ok = true;
    } else {
      TTiming timing;
      ok = Yanit_Bekle(*FComPort, FYanit, Azami_Yanit_Zamani, Kind, stopped, timing);
      Yanit_Islemleri(timing, Yanit_Verisini_Ayir);
      ok = ok && !stopped;
    }
  } catch (...) {
    ok = false;
  }
  FComPort->Close();
  return ok;
}

bool TAHaberlesme::Yanit_Bekle(TTransport& Medium, TOrvMemoryStream& Into, int Azami_Yanit_Zamani, TBekleme Kind,
                               bool& Stopped, TTiming& Zamanlama) {
  const bool stop_ack = Kind == TBekleme::Stop_Ack;
  iZaman::TimingInit(Zamanlama, Azami_Yanit_Zamani);
  // The stop-acknowledge wait raises Dur so that an interrupted wait further up this
  // thread ends when control returns to it; it does not watch Dur itself.
  Dur = stop_ack;
  bool result = false, flooded = false;
  while (!iZaman::Timing(Zamanlama) && (stop_ack || !Dur)) {
    Dongu_Icinde = true;
    hooks::Process_Messages();
    Medium.Wait_Data(kPollMs);
    if (Medium.Take(Into) > 0) {
      iZaman::Timing(Zamanlama, Azami_Yanit_Zamani);  // the time-out counts from the last byte
      if (stop_ack && Medium.Drops_Noise()) TAkis::En_Bastaki_Gecersiz_Baytlari_Sil(Into);
    }
    if (TAkis::Tum_Veriler_Geldi(Into) || (stop_ack && Into.Pos(kStopText) >= 0)) {
      result = true;
      break;
    }
    // A peer that keeps sending without ever completing a frame would hold the wait
    // open forever, since every byte restarts the idle time-out.
    if (Into.Size() > int64_t(kMaxFrameLength)) {
      flooded = true;
      break;
    }
    // A lost link cannot bring the reply any more: end here and let the caller's
    // retry send the request again on a fresh connection.
    if (!Medium.Link_Up()) break;
  }
  // A flood ends the exchange like a time-out: trying again would only bring more of it.
  Stopped = Zamanlama.Completed || flooded || (!stop_ack && Dur);
  Dongu_Icinde = false;
  if (!stop_ack) Dur = false;
  Into.SetPosition(0);
  return result;
}

bool TAHaberlesme::Gonder_Network(TMyTCPClient& Network, const TBytes& Veri, int Azami_Yanit_Zamani) {
  try {
    Network.All_Buffer.Clear();
    if (Network.Send(Veri) < int(Veri.size()) || Veri.empty()) return false;
    if (Azami_Yanit_Zamani == 0) return true;
    bool stopped = false;
    TTiming timing;
    const bool ok = Yanit_Bekle(Network, Network.All_Buffer, Azami_Yanit_Zamani, TBekleme::Plain, stopped, timing);
    Network.All_Buffer.SetPosition(0);
    return ok && !stopped;
  } catch (...) {
    return false;
  }
}

bool TAHaberlesme::Cmd_Tamam_Gonder(const std::string& Source, int64_t Terminal_No) {
  try {
    TBytes paket;
    Paket_Hazirla(paket, Terminal_No, 0, {});
    TTransport* medium = nullptr;
    if (COM_Port_mu(Source)) {
      if (!FComPort->Is_Open()) return false;
      medium = FComPort.get();
    } else {
      if (!FNetwork->Connected()) return false;
      medium = FNetwork.get();
    }
    if (medium->Write_Frame(paket) < paket.size()) {
      Gonderilemedi();
      return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool TAHaberlesme::Com_Port_Ac() {
  if (FComPort->Open()) return true;
  FYanit_Verisi.clear();
  FYanit_Komutu = rcPortOpen;
  return false;
}

}  // namespace belora
