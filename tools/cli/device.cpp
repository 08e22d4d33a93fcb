// Relays, the clock and the presence of a controller.
#include <cstdio>

#include "platform/change_record.h"
#include "support/istr.h"
#include "support/izaman.h"
#include "tools/cli/groups.h"
#include "tools/cli/session.h"
#include "tools/cli/toplu.h"

namespace belora::cli {
namespace {

// Only the exact lowercase words "on" and "off" are accepted. On any other text `on` is left as it
// was and false comes back, so callers can refuse the state before any session is opened.
bool On_Off(const std::string& s, bool& on) {
  if (s != "on" && s != "off") return false;
  on = s == "on";
  return true;
}

// The checks run in order: address, relay number, then state. A usage error (code 2) is always
// reported before anything is sent. Only then is the session opened and the two exchanges made.
int Relay(TOrtam& o, const std::string& addr, const std::string& n, const std::string& state) {
  int rc = 0;
  TAdres a;
  bool on = false;
  if (!Adres_Al(o, addr, a, rc)) return rc;
  // Text that does not parse becomes -1 and falls into the same refusal as an out-of-range number.
  // For example, "0", "17" and "x" are all refused.
  const int64_t relay = iMath::Str_Int(n, -1);
  if (relay < 1 || relay > 16) return o.Kullanim_Hatasi("röle numarası 1..16 olmalı: " + n);
  if (!On_Off(state, on)) return o.Kullanim_Hatasi("on veya off bekleniyordu: " + state);
  TOturum s(a);
  // The relay command is not answered, so ask the controller first whether it is there.
  if (!s.Lib().Device_Control(s.Source(), s.Port(), kDevice_Num, -1) ||
      !s.Lib().Trigger_Relay(s.Source(), s.Port(), kDevice_Num, uint8_t(relay), on, on ? 65535 : 0))
    return Degisiklik_Hatasi(o, "Röle komutu gönderilemedi!", s, a, islem::kRole, "röle " + std::to_string(relay));
  // One text serves both the change record and the stdout line, so the two always read alike.
  const std::string ne = std::string(on ? "Açıldı" : "Kapatıldı") + ": röle " + std::to_string(relay);
  Degisiklik(a, islem::kRole, true, ne);
  return o.Basari(ne + " → " + Adres_Metni(a));
}

// One call sets every relay: Trigger_All_Relays for on, Stop_All_Relays for off. A failure is
// reported under the relay operation with "tüm röleler" as its detail.
int Relays(TOrtam& o, const std::string& addr, const std::string& state) {
  int rc = 0;
  TAdres a;
  bool on = false;
  if (!Adres_Al(o, addr, a, rc)) return rc;
  if (!On_Off(state, on)) return o.Kullanim_Hatasi("on veya off bekleniyordu: " + state);
  TOturum s(a);
  const bool ok = on ? s.Lib().Trigger_All_Relays(s.Source(), s.Port(), kDevice_Num)
                     : s.Lib().Stop_All_Relays(s.Source(), s.Port(), kDevice_Num);
  if (!ok) return Degisiklik_Hatasi(o, "Röle komutu gönderilemedi!", s, a, islem::kRole, "tüm röleler");
  const std::string ne = std::string(on ? "Açıldı" : "Kapatıldı") + ": tüm röleler";
  Degisiklik(a, islem::kRole, true, ne);
  return o.Basari(ne + " → " + Adres_Metni(a));
}

int Clock_Get(TOrtam& o, const std::string& addr) {
  int rc = 0;
  TAdres a;
  if (!Adres_Al(o, addr, a, rc)) return rc;
  TOturum s(a);
  // Date and time come from two separate reads. The time is read only after the date read has
  // succeeded.
  TDateTime date = 0, time = 0;
  // A date or time that does not exist is told in one line: its code adds nothing.
  const auto okunamadi = [&](const char* mesaj, const char* gecersiz) {
    // Only a result equal in code, program origin and answered command to rcInvalidDateTime gets
    // the short one-line message and code 1. Every other failure goes through Cihaz_Hatasi with
    // its own description.
    if (s.Lib().Result() != TYanit_Sonucu{rcInvalidDateTime, TSonuc_Kaynagi::Program, s.Lib().ResponseFor()})
      return Cihaz_Hatasi(o, mesaj, s);
    o.err << gecersiz << "\n";
    return int(kCihaz_Hatasi);
  };
  if (!s.Lib().Read_Date(s.Source(), s.Port(), kDevice_Num, date))
    return okunamadi("Tarih okunamadı!", "Geçersiz tarih!");
  if (!s.Lib().Read_Time(s.Source(), s.Port(), kDevice_Num, time))
    return okunamadi("Saat okunamadı!", "Geçersiz saat!");
  o.out << iZaman::Normal_Tarih_Kalibi(date) << " " << iZaman::Normal_Saat_Kalibi(time, false) << "\n";
  return kBasari;
}

// Strict "DD.MM.YYYY HH:MM:SS": a date that does not exist is refused, not corrected.
bool Tarih_Saat_Coz(const std::string& text, TDateTime& value) {
  // The trailing %c catches anything after the seconds: "01.02.2024 10:20:30x" converts 7 fields
  // and "01.02.2024 10:20" converts 5, so both are refused. Only exactly 6 passes.
  int d, mo, y, h, mi, s;
  char tail;
  if (std::sscanf(text.c_str(), "%2d.%2d.%4d %2d:%2d:%2d%c", &d, &mo, &y, &h, &mi, &s, &tail) != 6) return false;
  // The date must exist: 31.02.2024 fails TryEncodeDateTime. The year must also lie in 2000..2099,
  // checked after the encoding succeeds.
  return iZaman::TryEncodeDateTime({y, mo, d, h, mi, s, 0}, value) && y >= 2000 && y <= 2099;
}

// With --all (*t.Tum) no single address is parsed, and one time value goes to every listed
// controller through Toplu_Calistir. Otherwise it is written to the one controller at ADDR.
int Clock_Set(TOrtam& o, const TToplu& t, std::string addr, std::string when) {
  int rc = 0;
  if (!Konumlar(o, t, addr, when, "now|\"GG.AA.YYYY SS:DD:ss\"", rc)) return rc;
  TAdres a;
  if (!*t.Tum && !Adres_Al(o, addr, a, rc)) return rc;
  TDateTime value = 0;
  if (when == "now") {
    value = iZaman::Now();  // once: every controller of the list gets the same time
  } else if (!Tarih_Saat_Coz(when, value)) {
    return o.Kullanim_Hatasi("geçersiz tarih/saat (GG.AA.YYYY SS:DD:ss bekleniyordu): " + when);
  }
  if (*t.Tum)
    return Toplu_Calistir(o, t, false, [&](fleet::TFleetRun& run, const std::vector<fleet::TController>& list) {
      return run.Set_Clocks(list, value);
    });
  TOturum s(a);
  // The date is written before the time, both from the same value. If the time write fails, the
  // date has already been changed on the controller.
  if (!s.Lib().Write_Date(s.Source(), s.Port(), kDevice_Num, value))
    return Degisiklik_Hatasi(o, "Tarih yazılamadı!", s, a, islem::kSaat_Kurma);
  if (!s.Lib().Write_Time(s.Source(), s.Port(), kDevice_Num, value))
    return Degisiklik_Hatasi(o, "Saat yazılamadı!", s, a, islem::kSaat_Kurma);
  const std::string ne =
      "Ayarlandı: " + iZaman::Normal_Tarih_Kalibi(value) + " " + iZaman::Normal_Saat_Kalibi(value, false);
  Degisiklik(a, islem::kSaat_Kurma, true, ne);
  return o.Basari(ne + " → " + Adres_Metni(a));
}

// The check always runs through Toplu_Calistir, with or without --all, and the address is passed
// as its last argument. Only one positional is taken: the empty `yok` fills the second slot, and
// no usage pattern is given for it.
int Clock_Check(TOrtam& o, const TToplu& t, std::string addr) {
  int rc = 0;
  std::string yok;
  if (!Konumlar(o, t, addr, yok, "", rc)) return rc;
  return Toplu_Calistir(
      o, t, true,
      [](fleet::TFleetRun& run, const std::vector<fleet::TController>& list) { return run.Check_Clocks(list); },
      addr);
}

int Ping(TOrtam& o, const std::string& addr) {
  int rc = 0;
  TAdres a;
  if (!Adres_Al(o, addr, a, rc)) return rc;
  TOturum s(a);
  // This is the same presence query (-1) that Relay sends before switching.
  if (!s.Lib().Device_Control(s.Source(), s.Port(), kDevice_Num, -1)) return Cihaz_Hatasi(o, "Cihaz bulunamadı!", s);
  return o.Basari("Cihaz cevap veriyor: " + Adres_Metni(a));
}

}  // namespace

// relay, relays and ping are registered at the top level (nullptr parent); get, set and check go
// under the clock group. The argument pointers are dereferenced only inside the actions.
void Cihaz_Komutlari(TKomutlar& k) {
  {
    const TKomut c = k.Komut(nullptr, "relay", "N numaralı röleyi aç/kapat");
    const std::string* addr = k.Adres(c);
    const std::string* n = k.Arguman(c, "N", "röle numarası, 1..16");
    const std::string* state = k.Arguman(c, "STATE", "on: aç, off: kapat", "on|off");
    k.Islem(c, [=](TOrtam& o) { return Relay(o, *addr, *n, *state); });
  }
  {
    const TKomut c = k.Komut(nullptr, "relays", "tüm röleleri aç/kapat");
    const std::string* addr = k.Adres(c);
    const std::string* state = k.Arguman(c, "STATE", "on: aç, off: kapat", "on|off");
    k.Islem(c, [=](TOrtam& o) { return Relays(o, *addr, *state); });
  }
  const TKomut clock = k.Grup("clock", "cihazın tarih ve saati");
  {
    const TKomut c = k.Komut(clock, "get", "cihazın tarih ve saatini yaz");
    const std::string* addr = k.Adres(c);
    k.Islem(c, [=](TOrtam& o) { return Clock_Get(o, *addr); });
  }
  {
    const TKomut c = k.Komut(clock, "set", "cihazın (--all: listedeki tüm cihazların) tarih ve saatini ayarla");
    // The second argument, true, is passed only on the commands that also take the --all options.
    const std::string* addr = k.Adres(c, true);
    const std::string* when = k.Istege_Bagli(c, "WHEN", "now: bu bilgisayarın saati, ya da \"GG.AA.YYYY SS:DD:ss\"",
                                             "now|\"GG.AA.YYYY SS:DD:ss\"");
    const TToplu t = Toplu_Secenekleri(k, c);
    k.Islem(c, [=](TOrtam& o) { return Clock_Set(o, t, *addr, *when); });
    k.Not(c, std::string("--all ile bilgisayarın saati bir kez okunur; sırası bekleyen cihaz, beklediği süre\n"
                         "eklenmiş saati alır.\n") +
                 kToplu_Notu);
  }
  {
    const TKomut c = k.Komut(clock, "check", "cihazın (--all: listedeki tüm cihazların) saatini bilgisayarınkiyle karşılaştır");
    const std::string* addr = k.Adres(c, true);
    const TToplu t = Toplu_Secenekleri(k, c);
    k.Islem(c, [=](TOrtam& o) { return Clock_Check(o, t, *addr); });
    // The limit in the help text comes from fleet::kClock_Limit_S, so the text follows that
    // constant.
    k.Not(c, std::string("Fark = cihazın saati - bilgisayarın saati, saniye. Farkı ") +
                 std::to_string(int(fleet::kClock_Limit_S)) +
                 " saniyeden çok olan ya da cevap vermeyen\ncihazın satırı \"!\" ile başlar; çıkış durumu o zaman 1.\n" +
                 kToplu_Notu);
  }
  {
    const TKomut c = k.Komut(nullptr, "ping", "cihaz cevap veriyor mu");
    const std::string* addr = k.Adres(c);
    k.Islem(c, [=](TOrtam& o) { return Ping(o, *addr); });
  }
}

}  // namespace belora::cli
