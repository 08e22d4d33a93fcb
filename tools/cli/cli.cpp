#include "tools/cli/cli.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "app/core/controller_file.h"
#include "devicelib/devices_lib.h"
#include "platform/codepage.h"
#include "platform/hooks.h"
#include "schedule/schedule_file.h"
#include "schedule/week.h"
#include "support/istr.h"
#include "support/izaman.h"

namespace belora::cli {
namespace {

const char kUsage[] =
    "kullanım: belora-cli [--timeout MS] KOMUT ...\n"
    "  ADDR: HOST[:PORT] (port verilmezse 5000) veya SERIAL@BAUD (COM3@9600, /dev/ttyUSB0@115200)\n"
    "  week write  ADDR FILE   dosyadaki haftayı cihaza yaz\n"
    "  week read   ADDR FILE   cihazdaki haftayı oku ve dosyaya sakla\n"
    "  week verify ADDR FILE   cihazdaki haftayı dosyayla karşılaştır\n"
    "  week clear  ADDR        cihazdaki tüm programları sil\n"
    "  week show   FILE        dosyadaki haftayı tablo olarak yaz\n"
    "  relay  ADDR N on|off    N numaralı röleyi aç/kapat (1..16)\n"
    "  relays ADDR on|off      tüm röleleri aç/kapat\n"
    "  clock get ADDR          cihazın tarih ve saatini yaz\n"
    "  clock set ADDR now|\"GG.AA.YYYY SS:DD:ss\"\n"
    "  ping ADDR               cihaz cevap veriyor mu\n"
    "  controllers list          cihaz listesini yaz (sıra, ad, adres)\n"
    "  controllers add AD ADDR   listenin sonuna cihaz ekle\n"
    "  controllers remove N      listedeki N. cihazı sil (1'den sayılır)\n"
    "    --ini FILE cihaz listesi dosyasını seçer (verilmezse $BELORA_CONFIG_DIR/Cihazlar.ini)\n";

constexpr int kDevice_Num = 1;

// Progress of a week transfer on standard error: "gün n / 7".
class TSatir_Gosterge : public IGosterge {
 public:
  TSatir_Gosterge(std::ostream& err, bool on) : FErr(err), FOn(on) {}
  ~TSatir_Gosterge() override {
    if (FOn && FPos > 0) FErr << "\n";
  }
  void Set_Max(int Max) override { FMax = Max; }
  void Step_It() override {
    ++FPos;
    if (FOn) FErr << "\rgün " << FPos << " / " << FMax << std::flush;
  }

 private:
  std::ostream& FErr;
  bool FOn;
  int FMax = 0, FPos = 0;
};

struct TOturum {
  TDevicesLib Devices;
  TDevicesLib::TDeviceInfo Cihaz;
  explicit TOturum(const TAdres& a) {
    Cihaz.Socket.Source = a.Source;
    Cihaz.Socket.Port = a.Port;
    Cihaz.Socket.Device_Num = kDevice_Num;
  }
  ~TOturum() { Devices.ADeviceLib().Haberlesme().Network().Disconnect(); }
  TADeviceLib& Lib() { return Devices.ADeviceLib(); }
  const std::string& Source() const { return Cihaz.Socket.Source; }
  uint32_t Port() const { return uint32_t(Cihaz.Socket.Port); }
};

class TKomut_Satiri {
 public:
  TKomut_Satiri(std::ostream& out, std::ostream& err, bool progress) : out(out), err(err), progress(progress) {}

  int Run(std::vector<std::string> args) {
    if (args.size() >= 2 && args[0] == "--timeout") {
      const int64_t ms = iMath::Str_Int(args[1], -1);
      if (ms <= 0 || ms > 600000) return Kullanim("geçersiz zaman aşımı: " + args[1]);
      TADeviceLib::SetTimeOut(int(ms));
      args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) return Kullanim("");
    const std::string& cmd = args[0];
    const std::string sub = args.size() > 1 ? args[1] : "";
    if (cmd == "week" && sub == "write" && args.size() == 4) return Week_Write(args[2], args[3]);
    if (cmd == "week" && sub == "read" && args.size() == 4) return Week_Read(args[2], args[3]);
    if (cmd == "week" && sub == "verify" && args.size() == 4) return Week_Verify(args[2], args[3]);
    if (cmd == "week" && sub == "clear" && args.size() == 3) return Week_Clear(args[2]);
    if (cmd == "week" && sub == "show" && args.size() == 3) return Week_Show(args[2]);
    if (cmd == "relay" && args.size() == 4) return Relay(args[1], args[2], args[3]);
    if (cmd == "relays" && args.size() == 3) return Relays(args[1], args[2]);
    if (cmd == "clock" && sub == "get" && args.size() == 3) return Clock_Get(args[2]);
    if (cmd == "clock" && sub == "set" && args.size() == 4) return Clock_Set(args[2], args[3]);
    if (cmd == "ping" && args.size() == 2) return Ping(args[1]);
    if (cmd == "controllers") return Controllers({args.begin() + 1, args.end()});
    return Kullanim("bilinmeyen komut: " + Join(args), true);
  }

 private:
  static std::string Join(const std::vector<std::string>& args) {
    std::string s;
    for (const auto& a : args) s += (s.empty() ? "" : " ") + a;
    return s;
  }

  // The whole usage for an unknown command; one line for a bad argument.
  int Kullanim(const std::string& hata, bool usage = false) {
    if (!hata.empty()) err << "hata: " << hata << "\n";
    if (usage || hata.empty()) err << kUsage;
    return kKullanim_Hatasi;
  }

  int Cihaz_Hatasi(const std::string& mesaj, TOturum& o) {
    TADeviceLib& lib = o.Lib();
    err << mesaj << "\n"
        << Sonuc_Aciklamasi(lib.ResponseCmd(), lib.ResponseOrigin() == TSonuc_Kaynagi::Cihaz, lib.ResponseFor())
        << "\n";
    return kCihaz_Hatasi;
  }

  bool Adres(const std::string& text, TAdres& a, int& rc) {
    std::string hata;
    if (Adres_Coz(text, a, hata)) return true;
    rc = Kullanim(hata);
    return false;
  }

  bool Dosya_Oku(const std::string& file, TZilGunleri& week, int& rc) {
    const TDosyaSonucu r = LoadFromFile(week, file);
    if (r) return true;
    err << "hata: " << r.Dosya << ": " << r.Hata << "\n";
    rc = kKullanim_Hatasi;
    return false;
  }

  int Week_Write(const std::string& addr, const std::string& file) {
    int rc = 0;
    TAdres a;
    TZilGunleri week;
    if (!Adres(addr, a, rc) || !Dosya_Oku(file, week, rc)) return rc;
    const std::string fazla = Fazla_Zil_Hatasi(week);
    if (!fazla.empty()) {
      err << "hata: " << file << ": " << fazla << "\n";
      return kKullanim_Hatasi;
    }
    return Yaz(a, week, "Zil programları cihaza yazılamadı!");
  }

  int Week_Clear(const std::string& addr) {
    int rc = 0;
    TAdres a;
    if (!Adres(addr, a, rc)) return rc;
    TZilGunleri week;
    week.Clear();
    return Yaz(a, week, "Cihazdaki programlar silinemedi!");
  }

  int Yaz(const TAdres& a, TZilGunleri& week, const std::string& hata) {
    TOturum o(a);
    TSatir_Gosterge gosterge(err, progress);
    week.Devices = &o.Devices;
    if (!week.Tum_Gunlerin_Programlarini_Cihaza_Yaz(o.Cihaz, gosterge)) return Cihaz_Hatasi(hata, o);
    return kBasari;
  }

  bool Oku(TOturum& o, TZilGunleri& week) {
    TSatir_Gosterge gosterge(err, progress);
    week.Clear();
    week.Devices = &o.Devices;
    return week.Tum_Gunlerin_Programlarini_Cihazdan_Yukle(o.Cihaz, gosterge);
  }

  int Week_Read(const std::string& addr, const std::string& file) {
    int rc = 0;
    TAdres a;
    if (!Adres(addr, a, rc)) return rc;
    TOturum o(a);
    TZilGunleri week;
    if (!Oku(o, week)) return Cihaz_Hatasi("Zil programları cihazdan yüklenemedi!", o);
    const TDosyaSonucu r = SaveToFile(week, file);
    if (!r) {
      err << "hata: " << r.Dosya << ": " << r.Hata << "\n";
      return kKullanim_Hatasi;
    }
    return kBasari;
  }

  // The bells of a day that ring, as "HH:MM:SS-HH:MM:SS R" lines in order.
  static std::vector<std::string> Zil_Satirlari(const TZilSaatleri& day) {
    std::vector<std::string> lines;
    for (const auto& z : day) {
      if (z->Bos()) continue;
      lines.push_back(iZaman::Normal_Saat_Kalibi(z->StartTime, false) + "-" +
                      iZaman::Normal_Saat_Kalibi(z->FinishTime, false) + " R" + std::to_string(z->RelayNum));
    }
    return lines;
  }

  int Week_Verify(const std::string& addr, const std::string& file) {
    int rc = 0;
    TAdres a;
    TZilGunleri expected;
    if (!Adres(addr, a, rc) || !Dosya_Oku(file, expected, rc)) return rc;
    expected.Sirala();
    TOturum o(a);
    TZilGunleri actual;
    if (!Oku(o, actual)) return Cihaz_Hatasi("Zil programları cihazdan yüklenemedi!", o);
    int differences = 0;
    for (int d = 1; d <= kGun_Sayisi; ++d) {
      const auto want = Zil_Satirlari(*expected.Gun(d)), got = Zil_Satirlari(*actual.Gun(d));
      if (want == got) continue;
      out << Gun_Adi(d) << ":\n";
      for (const auto& l : want)
        if (std::find(got.begin(), got.end(), l) == got.end()) out << "  - " << l << " (dosyada var, cihazda yok)\n";
      for (const auto& l : got)
        if (std::find(want.begin(), want.end(), l) == want.end()) out << "  + " << l << " (cihazda var, dosyada yok)\n";
      if (std::is_permutation(want.begin(), want.end(), got.begin(), got.end())) out << "  sıra farklı\n";
      ++differences;
    }
    if (differences == 0) {
      out << "Fark yok.\n";
      return kBasari;
    }
    return kCihaz_Hatasi;
  }

  int Week_Show(const std::string& file) {
    int rc = 0;
    TZilGunleri week;
    if (!Dosya_Oku(file, week, rc)) return rc;
    char line[96];
    std::snprintf(line, sizeof line, "%-10s %-6s %-8s %s\n", "Gün", "Başla", "Bitiş", "Röle");
    out << line;
    for (int d = 1; d <= kGun_Sayisi; ++d) {
      for (const auto& z : *week.Gun(d)) {
        if (z->Bos()) continue;
        const std::string start = iZaman::Normal_Saat_Kalibi(z->StartTime, false).substr(0, 5);
        // Column width counts characters; Turkish day names hold two-byte letters.
        std::string day(Gun_Adi(d));
        day += std::string(size_t(std::max<int64_t>(1, 11 - int64_t(codepage::Char_Count(day)))), ' ');
        std::snprintf(line, sizeof line, "%s%-6s %-8s %u\n", day.c_str(), start.c_str(),
                      iZaman::Normal_Saat_Kalibi(z->FinishTime, false).c_str(), unsigned(z->RelayNum));
        out << line;
      }
    }
    return kBasari;
  }

  static bool On_Off(const std::string& s, bool& on) {
    if (s != "on" && s != "off") return false;
    on = s == "on";
    return true;
  }

  int Relay(const std::string& addr, const std::string& n, const std::string& state) {
    int rc = 0;
    TAdres a;
    bool on = false;
    if (!Adres(addr, a, rc)) return rc;
    const int64_t relay = iMath::Str_Int(n, -1);
    if (relay < 1 || relay > 16) return Kullanim("röle numarası 1..16 olmalı: " + n);
    if (!On_Off(state, on)) return Kullanim("on veya off bekleniyordu: " + state);
    TOturum o(a);
    // The relay command is not answered, so ask the controller first whether it is there.
    if (!o.Lib().Device_Control(o.Source(), o.Port(), kDevice_Num, -1) ||
        !o.Lib().Trigger_Relay(o.Source(), o.Port(), kDevice_Num, uint8_t(relay), on, on ? 65535 : 0))
      return Cihaz_Hatasi("Röle komutu gönderilemedi!", o);
    return kBasari;
  }

  int Relays(const std::string& addr, const std::string& state) {
    int rc = 0;
    TAdres a;
    bool on = false;
    if (!Adres(addr, a, rc)) return rc;
    if (!On_Off(state, on)) return Kullanim("on veya off bekleniyordu: " + state);
    TOturum o(a);
    const bool ok = on ? o.Lib().Trigger_All_Relays(o.Source(), o.Port(), kDevice_Num)
                       : o.Lib().Stop_All_Relays(o.Source(), o.Port(), kDevice_Num);
    return ok ? kBasari : Cihaz_Hatasi("Röle komutu gönderilemedi!", o);
  }

  int Clock_Get(const std::string& addr) {
    int rc = 0;
    TAdres a;
    if (!Adres(addr, a, rc)) return rc;
    TOturum o(a);
    TDateTime date = 0, time = 0;
    try {
      if (!o.Lib().Read_Date(o.Source(), o.Port(), kDevice_Num, date)) return Cihaz_Hatasi("Tarih okunamadı!", o);
    } catch (const std::exception&) {
      err << "Geçersiz tarih!\n";
      return kCihaz_Hatasi;
    }
    try {
      if (!o.Lib().Read_Time(o.Source(), o.Port(), kDevice_Num, time)) return Cihaz_Hatasi("Saat okunamadı!", o);
    } catch (const std::exception&) {
      err << "Geçersiz saat!\n";
      return kCihaz_Hatasi;
    }
    out << iZaman::Normal_Tarih_Kalibi(date) << " " << iZaman::Normal_Saat_Kalibi(time, false) << "\n";
    return kBasari;
  }

  int Clock_Set(const std::string& addr, const std::string& when) {
    int rc = 0;
    TAdres a;
    if (!Adres(addr, a, rc)) return rc;
    TDateTime value = 0;
    if (when == "now") {
      value = iZaman::Now();
    } else if (!Tarih_Saat_Coz(when, value)) {
      return Kullanim("geçersiz tarih/saat (GG.AA.YYYY SS:DD:ss bekleniyordu): " + when);
    }
    TOturum o(a);
    if (!o.Lib().Write_Date(o.Source(), o.Port(), kDevice_Num, value)) return Cihaz_Hatasi("Tarih yazılamadı!", o);
    if (!o.Lib().Write_Time(o.Source(), o.Port(), kDevice_Num, value)) return Cihaz_Hatasi("Saat yazılamadı!", o);
    return kBasari;
  }

  // Strict "DD.MM.YYYY HH:MM:SS": a date that does not exist is refused, not corrected.
  static bool Tarih_Saat_Coz(const std::string& text, TDateTime& value) {
    int d, mo, y, h, mi, s;
    char tail;
    if (std::sscanf(text.c_str(), "%2d.%2d.%4d %2d:%2d:%2d%c", &d, &mo, &y, &h, &mi, &s, &tail) != 6) return false;
    return iZaman::TryEncodeDateTime({y, mo, d, h, mi, s, 0}, value) && y >= 2000 && y <= 2099;
  }

  int Ping(const std::string& addr) {
    int rc = 0;
    TAdres a;
    if (!Adres(addr, a, rc)) return rc;
    TOturum o(a);
    if (!o.Lib().Device_Control(o.Source(), o.Port(), kDevice_Num, -1))
      return Cihaz_Hatasi("Cihaz bulunamadı!", o);
    out << "Cihaz cevap veriyor.\n";
    return kBasari;
  }

  // The controller list the program keeps; --ini may stand anywhere after "controllers".
  int Controllers(std::vector<std::string> args) {
    std::string ini;
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i] != "--ini") continue;
      if (i + 1 >= args.size() || args[i + 1].empty()) return Kullanim("--ini için dosya adı bekleniyordu");
      ini = args[i + 1];
      args.erase(args.begin() + ptrdiff_t(i), args.begin() + ptrdiff_t(i) + 2);
      break;
    }
    const std::string sub = args.empty() ? "" : args[0];
    const bool known = (sub == "list" && args.size() == 1) || (sub == "add" && args.size() == 3) ||
                       (sub == "remove" && args.size() == 2);
    if (!known) return Kullanim("bilinmeyen komut: controllers " + Join(args), true);
    if (ini.empty()) {
      const char* dir = std::getenv("BELORA_CONFIG_DIR");
      if (!dir || !*dir)
        return Kullanim("cihaz listesi dosyası bilinmiyor: --ini FILE verin veya BELORA_CONFIG_DIR ayarlayın");
      ini = std::string(dir) + (std::string(dir).ends_with('/') ? "" : "/") + "Cihazlar.ini";
    }
    app::TCihaz_Listesi liste;
    std::string neden;
    // An unreadable list must not pass for an empty one: a save would then replace it.
    if (!app::Cihazlari_Dosyadan_Yukle(ini, liste, &neden)) {
      err << "hata: cihaz listesi okunamadı: " << ini << ": " << neden << "\n";
      return kKullanim_Hatasi;
    }
    if (sub == "list") {
      int n = 0;
      for (const auto& c : liste) out << ++n << "\t" << c->Device_Name << "\t" << Adres_Metni(*c) << "\n";
      return kBasari;
    }
    if (sub == "add") {
      const std::string ad = iStr::Trim(args[1]);
      // The same limit as the name box of the controller dialog.
      if (ad.empty() || codepage::Char_Count(ad) > 30) return Kullanim("cihaz adı 1..30 karakter olmalı: " + args[1]);
      int rc = 0;
      TAdres a;
      if (!Adres(args[2], a, rc)) return rc;
      TDevicesLib::TDeviceInfo* c = liste.Add();
      c->Device_Name = ad;
      c->Socket.Source = a.Source;
      c->Socket.Port = a.Port;
    } else {
      const int64_t n = iMath::Str_Int(args[1], -1);
      if (liste.Count() == 0) return Kullanim("listede cihaz yok: " + ini);
      if (n < 1 || n > liste.Count())
        return Kullanim("cihaz numarası 1.." + std::to_string(liste.Count()) + " olmalı: " + args[1]);
      liste.Delete(int(n - 1));
    }
    if (!app::Dosyaya_Kaydet(ini, liste, &neden)) {
      err << "hata: cihaz listesi yazılamadı: " << ini << ": " << neden << "\n";
      return kKullanim_Hatasi;
    }
    return kBasari;
  }

  // The address the way ADDR is written, serial lines as SERIAL@BAUD.
  static std::string Adres_Metni(const TDevicesLib::TDeviceInfo& c) {
    const char sep = TAHaberlesme::COM_Port_mu(c.Socket.Source) ? '@' : ':';
    return c.Socket.Source + sep + std::to_string(c.Socket.Port);
  }

  std::ostream& out;
  std::ostream& err;
  bool progress;
};

}  // namespace

bool Adres_Coz(const std::string& text, TAdres& adres, std::string& hata) {
  hata = "geçersiz adres: \"" + text + "\"";
  if (text.empty() || iStr::Bosluk_At(text) != text) return false;
  const size_t at = text.rfind('@');
  if (at != std::string::npos) {
    const int64_t baud = iMath::Str_Int(text.substr(at + 1), -1);
    if (at == 0 || baud <= 0) return false;
    // The channel would quietly run any other rate at 115200.
    if (baud > INT32_MAX || !TComPort::Supported_Rate(int(baud))) {
      hata = "desteklenmeyen hız: " + text.substr(at + 1) +
             " (110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000)";
      return false;
    }
    adres.Source = text.substr(0, at);
    adres.Port = int(baud);
    return TAHaberlesme::COM_Port_mu(adres.Source);
  }
  const size_t colon = text.rfind(':');
  adres.Source = text.substr(0, colon);
  adres.Port = 5000;
  if (colon != std::string::npos) {
    const int64_t port = iMath::Str_Int(text.substr(colon + 1), -1);
    if (port < 1 || port > 65535) return false;
    adres.Port = int(port);
  }
  if (adres.Source.empty() || TAHaberlesme::COM_Port_mu(adres.Source)) return false;
  for (char c : adres.Source)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')) return false;
  return true;
}

namespace {
const std::map<int, std::string>& Program_Kodlari() {
  static const std::map<int, std::string> texts = {
      {rcTimeout, "zaman aşımı: cihaz zamanında cevap vermedi"},
      {rcSendFailed, "bağlantı kurulamadı veya komut gönderilemedi"},
      {rcChecksum, "cevabın sağlama toplamı yanlış"},
      {rcNoReply, "kullanılabilir cevap gelmeden bekleme bitti"},
      {rcPortOpen, "seri port açılamadı"},
      {rcBadReply, "cihazın cevabı eksik veya bu komut için kullanılamaz"},
  };
  return texts;
}
}  // namespace

std::string Sonuc_Aciklamasi(int code) {
  return Sonuc_Aciklamasi(code, Program_Kodlari().count(code) == 0, -1);
}

std::string Sonuc_Aciklamasi(int code, bool cihazdan, int komut) {
  const std::string head = "sonuç kodu " + std::to_string(code);
  if (!cihazdan) {
    const auto it = Program_Kodlari().find(code);
    return head + ": " + (it != Program_Kodlari().end() ? it->second : "program hatası");
  }
  const std::string meaning = komut < 0 ? "" : TADeviceLib::Device_Code_Meaning(uint8_t(komut), uint8_t(code));
  return head + " (cihazdan): " +
         (meaning.empty() ? "cihaz komutu " + std::to_string(code) + " koduyla reddetti" : meaning);
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress) {
  // The no-bell warning of a ring write reaches the operator on standard error.
  hooks::Set_Notice_Hook([&err](const std::string& text) { err << text << "\n"; });
  const int rc = TKomut_Satiri(out, err, progress).Run(args);
  hooks::Set_Notice_Hook({});
  return rc;
}

}  // namespace belora::cli
