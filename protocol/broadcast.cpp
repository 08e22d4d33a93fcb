#include "protocol/broadcast.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/wake_event.h"
#include "protocol/channel.h"
#include "support/ibytes.h"

namespace belora {
namespace {

// With a GUI pump each round blocks this long at most, as in the channel's reply wait.
constexpr int kPollMs = 5;
// Every arrival extends the listening; a bus that never falls silent still ends it here.
constexpr int64_t kAzami_Dinleme_Ms = 60000;

}  // namespace

TBytes TBroadcast::Paket_Verisi(TBroadcastIslemTipi Tip, uint32_t W1, uint32_t W2, uint32_t W3) {
  TBytes b{uint8_t(Tip)};
  for (uint32_t w : {W1, W2, W3}) iBytes::AddBytes(b, iBytes::Sayisal_Veri(int64_t(w), 4));
  return b;
}

bool TBroadcast::BroadCast(const std::string& Source, int Baudrate_Remote_Port, TBroadcastIslemTipi Broadcast_Mesaji) {
  Temizle();
  const int passes = Broadcast_Mesaji == abiBroadcast ? 1 : 2;
  bool result = false;
  for (int i = 0; i < passes; ++i) {
    bool stopped = false;
    result = Gecis(Source, Baudrate_Remote_Port, Broadcast_Mesaji, stopped);
    if (stopped) {
      result = true;
      break;
    }
  }
  // Late answers must not greet the next command on this connection.
  if (!TAHaberlesme::COM_Port_mu(Source)) Haberlesme.Network().Disconnect();
  return result;
}

bool TBroadcast::Gecis(const std::string& Source, int Port, TBroadcastIslemTipi Tip, bool& Durduruldu) {
  const bool serial = TAHaberlesme::COM_Port_mu(Source);
  TDur_Istegi& Dur = Haberlesme.Dur;
  bool ok = false;
  try {
    TTransport* medium = nullptr;
    if (serial) {
      if (!Haberlesme.Set_Port(Source, Port) || !Haberlesme.Com_Port_Ac()) return false;
      medium = &Haberlesme.ComPort();
    } else {
      TMyTCPClient& net = Haberlesme.Network();
      net.Disconnect();
      if (!net.Connect(false, Source, Port, Komut_Zaman_Asimi(), false, "", 0) || !net.Connected()) {
        Haberlesme.Program_Sonucu(rcSendFailed);
        return false;
      }
      medium = &net;
    }
    ok = true;
    if (Tip == abiBroadcast) {
      Dur = false;
      for (uint32_t s = 1; s <= uint32_t(kSlots) && !Dur && ok; ++s) {
        ok = Gonder(*medium, abiBroadcast, 0, s, 0);
        if (ok) Bekle(Paket_Araligi_Ms);
      }
    } else if (Tip == abiBroadcastAll) {
      ok = Gonder(*medium, abiBroadcastAll, 0, 0, 0);
    }
    if (ok) {
      Durduruldu = Dur;
      if (!Durduruldu) {
        Dinle(*medium);
        Durduruldu = Dur;
      }
      if (Tip == abiBroadcastAll) {
        Dur = false;
        for (const auto& c : Cihazlar) {
          if (Dur || !ok) break;
          const uint32_t id = uint32_t(iBytes::Veri_Sayisal(c->Cihaz_Id, 0, 4));
          ok = Durduruldu ? Gonder(*medium, abiBeklemeIptal, 0, 0, 0)
                          : Gonder(*medium, abiBirSureBekle, id, 0, kSessiz_Kal);
          if (ok) Bekle(Paket_Araligi_Ms);
        }
      }
    }
  } catch (...) {
    ok = false;
  }
  // Closed only now, so that the keep-silent packets reach a serial bus too.
  if (serial) Haberlesme.ComPort().Close();
  return ok;
}

bool TBroadcast::Gonder(TTransport& Medium, TBroadcastIslemTipi Tip, uint32_t W1, uint32_t W2, uint32_t W3) {
  TBytes paket;
  TKomutCercevesi::Paket_Hazirla(paket, kBroadcast_Device, kBroadcast_Cmd, Paket_Verisi(Tip, W1, W2, W3));
  if (Medium.Write_Frame(paket) >= paket.size()) return true;
  Haberlesme.Program_Sonucu(rcSendFailed);
  return false;
}

void TBroadcast::Dinle(TTransport& Medium) {
  TOrvMemoryStream& akis = Haberlesme.FYanit.Akis();
  TDur_Istegi& Dur = Haberlesme.Dur;
  akis.Clear();
  Dur = false;
  const bool pumped = hooks::Has_Message_Pump();
  int64_t now = clock::Monotonic_Ms();
  int64_t deadline = now + Komut_Zaman_Asimi();
  const int64_t limit = now + kAzami_Dinleme_Ms;
  while (now < deadline && now < limit && !Dur) {
    hooks::Process_Messages();
    if (Dur) break;
    // A whole frame already held is taken before waiting for more.
    if (!TAkis::Tum_Veriler_Geldi(akis)) {
      int64_t slice = std::min(deadline, limit) - now;
      if (pumped) slice = std::min<int64_t>(slice, kPollMs);
      Medium.Wait_Data(int(slice), Dur.Wake_Fd());
    }
    if (Medium.Take(akis) > 0) deadline = clock::Monotonic_Ms() + Yanit_Sonrasi_Ms;
    TAkis::En_Bastaki_Gecersiz_Baytlari_Sil(akis);
    TAkis::Gecersiz_Basligi_At(akis);
    if (TAkis::Tum_Veriler_Geldi(akis)) {
      const uint32_t n = TAkis::Gelecek_Miktar(akis);
      const TBytes frame(akis.Bytes().begin(), akis.Bytes().begin() + n);
      TAkis::Kalan_Veri_Ayarla(akis, n);
      if (TKomutCercevesi::Checksum_Dogru(frame)) Yanit_Al(frame);
    } else if (!Medium.Link_Up()) {
      break;  // nothing more can come
    }
    now = clock::Monotonic_Ms();
  }
  akis.SetPosition(0);
}

void TBroadcast::Yanit_Al(const TBytes& Cerceve) {
  if (Cerceve.size() <= 19 || Cerceve[10] != 0) return;
  const TBytes veri = Frame_Payload(Cerceve);
  // A bus holds at most kSlots terminals; a gateway claiming more would only have each
  // extra one silenced in turn, a tenth of a second apiece.
  for (size_t i = 0; i + 8 <= veri.size() && Cihazlar.Count() < kSlots; i += 8) {
    TBytes id(veri.begin() + ptrdiff_t(i), veri.begin() + ptrdiff_t(i + 4));
    const bool known = std::any_of(Cihazlar.begin(), Cihazlar.end(), [&](const auto& c) { return c->Cihaz_Id == id; });
    if (known) continue;
    auto* c = Cihazlar.Add();
    c->Cihaz_Id = std::move(id);
    c->Cihaz_No.assign(veri.begin() + ptrdiff_t(i + 4), veri.begin() + ptrdiff_t(i + 8));
  }
}

void TBroadcast::Bekle(int Ms) {
  TDur_Istegi& Dur = Haberlesme.Dur;
  const bool pumped = hooks::Has_Message_Pump();
  const int64_t end = clock::Monotonic_Ms() + Ms;
  for (;;) {
    hooks::Process_Messages();
    const int64_t now = clock::Monotonic_Ms();
    if (Dur || now >= end) return;
    const int64_t slice = pumped ? std::min<int64_t>(end - now, kPollMs) : end - now;
    // No descriptor of its own: the wait ends at the slice or at a stop request.
    Poll_With_Wake(-1, 0, Dur.Wake_Fd(), int(slice));
  }
}

}  // namespace belora
