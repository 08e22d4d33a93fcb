// Terminals on a bus and events pushed by devices: discovery through a gateway or serial
// line, and monitoring mode's server.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <memory>

#include "devicelib/log_records.h"
#include "platform/clock.h"
#include "support/ibytes.h"
#include "support/istr.h"
#include "support/izaman.h"
#include "tools/cli/groups.h"
#include "tools/cli/session.h"

namespace belora::cli {
namespace {

// How often the monitor looks for new records; events wait in the server meanwhile.
constexpr int kOkuma_Araligi_Ms = 20;

// The first four bytes of the id are read as one number by Veri_Sayisal and printed as eight
// upper-case hex digits. "0x" plus 8 digits plus the terminator is 11 bytes, which fits in 16.
std::string Hex32(const TBytes& b) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%08llX", static_cast<unsigned long long>(iBytes::Veri_Sayisal(b, 0, 4)));
  return s;
}

// --all selects abiBroadcastAll instead of abiBroadcast. The found terminals are read from the
// library's shared Haberlesme().Broadcast state, so that read must come after a successful
// Broadcast call.
int Terminals(TOrtam& o, const std::string& addr, bool all) {
  int rc = 0;
  TAdres a;
  if (!Adres_Al(o, addr, a, rc)) return rc;
  TOturum s(a);
  if (!s.Lib().Broadcast(s.Source(), s.Port(), all ? abiBroadcastAll : abiBroadcast))
    return Cihaz_Hatasi(o, "Terminal taraması yapılamadı!", s);
  const TBroadcast& b = s.Lib().Haberlesme().Broadcast;
  for (const auto& c : b.Cihazlar)
    o.out << "id " << Hex32(c->Cihaz_Id) << "  terminal " << iBytes::Veri_Sayisal(c->Cihaz_No, 0, 4) << "\n";
  return o.Basari("Bulundu: " + std::to_string(b.Cihazlar.Count()) + " terminal ← " + Adres_Metni(a));
}

// This is written only by the signal handler and read by the polling loop. volatile sig_atomic_t
// is the type a handler may portably write, and Monitor resets it to 0 before installing the
// handler.
volatile std::sig_atomic_t g_Dur = 0;
extern "C" void Dur_Isareti(int) { g_Dur = 1; }

// One line per event: the device's address, then the log record at the head of the
// frame's payload in the newer layout.
std::string Olay_Satiri(const TBytes& kayit) {
  // The first four bytes of a record are the sender's IPv4 address in dotted decimal. The
  // remaining bytes form the frame.
  const std::string ip = std::to_string(kayit[0]) + "." + std::to_string(kayit[1]) + "." + std::to_string(kayit[2]) +
                         "." + std::to_string(kayit[3]);
  const TBytes frame(kayit.begin() + 4, kayit.end());
  TReadDeviceIdRec rec;
  // A fixed device description, so every record is decoded the same way whichever device sent it.
  rec.Device_Version = 1000;
  rec.Device_Model = devicelib::dmNormal;
  TLog log;
  // The command code is taken from frame bytes 8..9. If the record cannot be decoded, the line
  // falls back to a space-separated hex dump of the whole frame.
  if (!TADeviceLib::Log_Bilgisi_Al(ip, 0, uint32_t(iBytes::Veri_Sayisal(frame, 8, 2)), Frame_Payload(frame), log, rec))
    return ip + "  " + iBytes::ToStringHex(frame, " ", 0);
  return ip + "  " + iZaman::Normal_Tarih_Kalibi(log.FZaman) + " " + iZaman::Normal_Saat_Kalibi(log.FZaman, false) +
         "  kart " + std::to_string(log.FKart_Bilgisi) + "  okuyucu " + std::to_string(log.FReader_No) + "  " +
         std::to_string(int(log.FLog_Olay)) + " " + TLog::EventToString(log.FLog_Olay);
}

// One line for each connection the server turned away or closed, naming the address.
void Baglanti_Olaylarini_Yaz(std::ostream& err, TNetworkServer& server) {
  const std::vector<TBaglanti_Olayi> olaylar = server.Baglanti_Olaylarini_Al();
  for (const TBaglanti_Olayi& b : olaylar) {
    switch (b.Neden) {
      case TBaglanti_Nedeni::bnSinir:
        err << "Bağlantı reddedildi: " << b.Adres << " (bağlantı sınırı dolu)\n";
        break;
      case TBaglanti_Nedeni::bnAdres_Siniri:
        err << "Bağlantı reddedildi: " << b.Adres << " (bu adresten en çok " << server.Adres_Basina()
            << " bağlantı)\n";
        break;
      case TBaglanti_Nedeni::bnBosta:
        err << "Bağlantı kapatıldı: " << b.Adres << " (" << server.Bosta_Siniri_Ms() / 1000
            << " sn boyunca olay gelmedi)\n";
        break;
    }
  }
  // Flushing happens only when something was written, so an idle poll costs no flush.
  if (!olaylar.empty()) err.flush();
}

// The port must be 1..65535. The connection limit defaults to 64 when empty and must be 1..10000.
// Both are refused before the server is started.
int Monitor(TOrtam& o, const std::string& port_text, const std::string& max_text) {
  const int64_t port = iMath::Str_Int(port_text, -1);
  if (port < 1 || port > 65535) return o.Kullanim_Hatasi("--listen 1..65535 olmalı: " + port_text);
  const int64_t max = max_text.empty() ? 64 : iMath::Str_Int(max_text, -1);
  if (max < 1 || max > 10000) return o.Kullanim_Hatasi("--max-connections 1..10000 olmalı: " + max_text);
  TDevicesLib devices;
  TADeviceLib& lib = devices.ADeviceLib();
  // A start failure returns 1 before the signal handlers are replaced, so nothing needs restoring.
  if (!lib.MonitoringStart(uint16_t(port), int(max))) {
    o.err << "Sunucu açılamadı: port " << port << "\n";
    return kCihaz_Hatasi;
  }
  TNetworkServer& server = lib.Haberlesme().FTCPServer;
  g_Dur = 0;
  // The previous handlers are kept and put back after the server stops.
  auto old_int = std::signal(SIGINT, Dur_Isareti);
  auto old_term = std::signal(SIGTERM, Dur_Isareti);
  if (o.progress) o.err << "Dinleniyor: port " << port << " (Ctrl+C ile bitir)\n";
  uint64_t count = 0;
  for (;;) {
    const TBytes batch = lib.MonitoringReadLogs();
    // A batch is a run of fixed-size records, and only whole records are printed. With two and a
    // half records' worth of bytes, two lines come out and the leftover bytes are skipped. count
    // grows once per printed record.
    for (size_t p = 0; p + kIzleme_Kaydi <= batch.size(); p += kIzleme_Kaydi, ++count)
      o.out << Olay_Satiri(TBytes(batch.begin() + ptrdiff_t(p), batch.begin() + ptrdiff_t(p + kIzleme_Kaydi))) << "\n";
    if (!batch.empty()) o.out.flush();
    Baglanti_Olaylarini_Yaz(o.err, server);
    // The stop flag is checked only after the current batch and connection events are written.
    // Everything already read is therefore printed before the loop ends.
    if (g_Dur) break;
    clock::Sleep_Ms(kOkuma_Araligi_Ms);
  }
  lib.MonitoringStop();
  // A second pass reports connection events that arrived while the server was stopping.
  Baglanti_Olaylarini_Yaz(o.err, server);
  std::signal(SIGINT, old_int);
  std::signal(SIGTERM, old_term);
  const uint64_t dropped = server.Atilan_Kayitlar();
  if (dropped > 0) o.err << "Yetişilemeyen olay: " << dropped << "\n";
  if (server.Reddedilen_Baglantilar() > 0) o.err << "Reddedilen bağlantı: " << server.Reddedilen_Baglantilar() << "\n";
  if (server.Bosta_Kapatilan() > 0) o.err << "Boşta kapatılan bağlantı: " << server.Bosta_Kapatilan() << "\n";
  return o.Basari("Alındı: " + std::to_string(count) + " olay");
}

}  // namespace

void Izleme_Komutlari(TKomutlar& k) {
  {
    const TKomut c = k.Komut(nullptr, "terminals", "ağ geçidi ya da seri hat üzerindeki terminalleri bul");
    const std::string* addr = k.Adres(c);
    // The shared_ptr outlives this function because the action lambda holds a copy of it. CLI11
    // binds the flag to the bool it points to.
    auto all = std::make_shared<bool>(false);
    c->add_flag("--all", *all, "hepsine birden sor, iki turda (bulunanlar susturulur)");
    k.Islem(c, [=](TOrtam& o) { return Terminals(o, *addr, *all); });
  }
  {
    const TKomut c = k.Komut(nullptr, "monitor", "cihazların gönderdiği olayları Ctrl+C'ye kadar satır satır yaz");
    const std::string* port = k.Secenek(c, "--listen", "PORT", "dinlenecek TCP portu");
    const std::string* max = k.Secenek(c, "--max-connections", "N", "en çok bağlantı (64)");
    k.Not(c,
          "Bir adresten en çok " + std::to_string(TNetworkServer::kVarsayilan_Adres_Basina) +
              " bağlantı kabul edilir; " + std::to_string(TNetworkServer::kVarsayilan_Bosta_Ms / 1000) +
              " sn boyunca olay göndermeyen bağlantı kapatılır.\n"
          "Reddedilen ve kapatılan her bağlantı, adresi ve nedeniyle hata akışına yazılır.");
    k.Islem(c, [=](TOrtam& o) {
      // --listen is required here in the action, not by the parser, so its absence is a usage
      // error (2).
      if (port->empty()) return o.Kullanim_Hatasi("--listen PORT gerekli");
      return Monitor(o, *port, *max);
    });
  }
}

}  // namespace belora::cli
