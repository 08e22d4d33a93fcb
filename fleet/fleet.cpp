/*
 * Runs the fleet operations on many controllers. Each operation builds whatever it needs once,
 * such as a sorted copy of the week, the journal detail or a clock. It then hands detail::Run a
 * work lambda that opens a TBaglanti for one controller and fills in its TResult. Finally it
 * passes the results through Kaydet for the journal. Check_Clocks and a dry run of Apply_Week skip
 * that last step. The helpers shared by the lambdas each mark the result themselves: Basarisiz for
 * failed exchanges, Oku_Karsilastir for read-and-compare, and Saat_Farki for clock reads.
 */
#include "fleet/fleet.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "devicelib/result_text.h"
#include "fleet/fleet_run.h"
#include "platform/hooks.h"
#include "protocol/address_text.h"
#include "schedule/week_compare.h"
#include "support/izaman.h"

namespace belora::fleet {
namespace {

// One controller's registry and connection, for the length of its worker.
struct TBaglanti {
  TDevicesLib Devices;
  TDevicesLib::TDeviceInfo Cihaz;
  // Every controller is addressed as kBell_Device_Num; only name, source and port come from the
  // list.
  explicit TBaglanti(const TController& c) {
    Cihaz.Device_Name = c.Name;
    Cihaz.Socket.Source = c.Source;
    Cihaz.Socket.Port = c.Port;
    Cihaz.Socket.Device_Num = kBell_Device_Num;
  }
  // The connection closes when the worker's lambda returns, including the early returns after a
  // failure.
  ~TBaglanti() { Lib().Haberlesme().Network().Disconnect(); }
  TADeviceLib& Lib() { return Devices.ADeviceLib(); }
  const std::string& Source() const { return Cihaz.Socket.Source; }
  uint32_t Port() const { return uint32_t(Cihaz.Socket.Port); }
};

// Marks r failed with the last exchange's result and what it means.
void Basarisiz(TResult& r, TADeviceLib& lib, const std::string& ne) {
  const TYanit_Sonucu sonuc = lib.Result();
  r.State = TState::stFailed;
  r.Code = sonuc.Kod;
  r.Device_Code = sonuc.Cihazdan();
  // Text becomes "what failed: reason", for example "Yazılamadı: " followed by the reason text.
  r.Text = ne + ": " + Sonuc_Metni(sonuc, TSonuc_Bicimi::Neden);
}

std::string Gun_Listesi(const std::vector<int>& gunler) {
  std::string s;
  // Days are joined with ", " in the order given.
  for (int d : gunler) s += (s.empty() ? "" : ", ") + std::string(Gun_Adi(d));
  return s;
}

void Kopyala(TZilGunleri& hedef, const TZilGunleri& kaynak) {
  // Week arrives const, so a copy is needed before it can be sorted.
  for (int d = 1; d <= kGun_Sayisi; ++d) hedef.Gun(d)->Assign(*kaynak.Gun(d));
}

// Reads the controller's week and compares it with the sorted Beklenen; false when unread.
bool Oku_Karsilastir(TBaglanti& b, const TZilGunleri& beklenen, TResult& r, const std::string& okunamadi,
                     const std::string& farkli, const std::string& ayni) {
  std::vector<int> fark;
  // A controller that could not be read fails with okunamadi. A controller that differs also fails
  // but returns true, so callers must check State as well as the return value.
  if (!Cihazla_Farkli_Gunler(beklenen, b.Devices, b.Cihaz, fark)) {
    Basarisiz(r, b.Lib(), okunamadi);
    return false;
  }
  if (!fark.empty()) {
    r.State = TState::stFailed;
    r.Text = farkli + ": " + Gun_Listesi(fark);
    return true;
  }
  r.State = TState::stOk;
  r.Text = ayni;
  return true;
}

// The controller's clock minus the PC's, in whole seconds; false (r failed) when unread.
bool Saat_Farki(TBaglanti& b, const std::function<TDateTime()>& now, TResult& r) {
  TDateTime date = 0, time = 0;
  const auto okunamadi = [&](const std::string& ne) {
    Basarisiz(r, b.Lib(), ne);
    // The reason alone says it all.
    if (r.Code == rcInvalidDateTime && !r.Device_Code) r.Text = "Cihazın tarih veya saati geçersiz";
    return false;
  };
  if (!b.Lib().Read_Date(b.Source(), b.Port(), kBell_Device_Num, date)) return okunamadi("Tarih okunamadı");
  if (!b.Lib().Read_Time(b.Source(), b.Port(), kBell_Device_Num, time)) return okunamadi("Saat okunamadı");
  const TDateTime pc = now();
  r.Device_Time = iZaman::Date_Of(date) + iZaman::Time_Of(time);
  // TDateTime counts in days, so the difference is scaled to seconds: a controller 30 s ahead
  // gives 30/86400 days, which becomes 30.
  r.Difference_S = std::round((r.Device_Time - pc) * 86400.0);
  return true;
}

// One journal entry per controller that was worked; one never started changed nothing.
std::vector<TResult> Kaydet(std::vector<TResult> results, const char* islem,
                            const std::function<std::string(const TResult&)>& ayrinti = {}) {
  for (const auto& r : results) {
    // A cancelled result with no exchange code never reached its controller and is left out. A
    // cancel after a silent exchange keeps its code and is journalled.
    if (r.State == TState::stCancelled && r.Code == 0) continue;
    hooks::Record_Change({r.Controller.Name, Adres_Metni(r.Controller.Source, r.Controller.Port), islem, r.Ok(),
                          r.Text, ayrinti ? ayrinti(r) : ""});
  }
  return results;
}

int Zil_Sayisi(const TZilGunleri& week, const std::vector<int>& gunler) {
  int n = 0;
  for (int d : gunler)
    for (int b = 0; b < week.Gun(d)->Count(); ++b) n += (*week.Gun(d))[b]->Bos() ? 0 : 1;
  return n;
}

std::vector<int> Tum_Gunler() { return {1, 2, 3, 4, 5, 6, 7}; }

std::string Sn(double s) {
  char buf[32];
  // The sign is always shown, so 42 gives "+42" and -3 gives "-3".
  std::snprintf(buf, sizeof buf, "%+.0f", s);
  return buf;
}

}  // namespace

std::vector<TController> From_List(const TOwningList<TDevicesLib::TDeviceInfo>& List) {
  std::vector<TController> out;
  for (const auto& c : List) out.push_back({c->Device_Name, c->Socket.Source, uint32_t(c->Socket.Port)});
  return out;
}

TFleetRun::TFleetRun() : Now([] { return iZaman::Now(); }) {}

std::vector<TResult> TFleetRun::Write_Week(const std::vector<TController>& Controllers, const TZilGunleri& Week) {
  // A week with too many bells is refused for every controller at once, without connecting,
  // starting a worker or writing a journal entry.
  const std::string fazla = Fazla_Zil_Hatasi(Week);
  if (!fazla.empty()) {
    std::vector<TResult> results(Controllers.size());
    for (size_t i = 0; i < results.size(); ++i) {
      results[i].Index = int(i);
      results[i].Controller = Controllers[i];
      results[i].State = TState::stFailed;
      results[i].Text = fazla;
      results[i].Code = rcRefused;
      if (On_Result) On_Result(results[i]);
    }
    return results;
  }
  TZilGunleri beklenen;
  Kopyala(beklenen, Week);
  beklenen.Sirala();
  // The detail counts the bells of all days once, for every entry of this run.
  const std::string ayrinti = "7 gün, " + std::to_string(Zil_Sayisi(beklenen, Tum_Gunler())) + " zil";
  return Kaydet(detail::Run(Controllers, Parallel, FCancel, On_Result,
                            [&](TResult& r) {
                              TBaglanti b(r.Controller);
                              // Every worker writes the one sorted week; none needs a copy.
                              for (int d = 1; d <= kGun_Sayisi; ++d)
                                if (!Gunu_Cihaza_Yaz(*beklenen.Gun(d), uint8_t(d), b.Devices, b.Cihaz))
                                  return Basarisiz(r, b.Lib(), "Yazılamadı");
                              Oku_Karsilastir(b, beklenen, r, "Geri okunamadı", "Geri okunan program farklı",
                                              "Yazıldı ve doğrulandı");
                            }),
                islem::kHafta_Yazma, [&](const TResult&) { return ayrinti; });
}

std::vector<TResult> TFleetRun::Verify_Week(const std::vector<TController>& Controllers, const TZilGunleri& Week) {
  TZilGunleri beklenen;
  Kopyala(beklenen, Week);
  beklenen.Sirala();
  return Kaydet(detail::Run(Controllers, Parallel, FCancel, On_Result,
                            [&](TResult& r) {
                              TBaglanti b(r.Controller);
                              Oku_Karsilastir(b, beklenen, r, "Okunamadı", "Farklı", "Aynı");
                            }),
                islem::kHafta_Dogrulama);
}

std::vector<TResult> TFleetRun::Check_Clocks(const std::vector<TController>& Controllers) {
  // An empty Now falls back to the PC clock. This operation is never journalled.
  const std::function<TDateTime()> now = Now ? Now : [] { return iZaman::Now(); };
  return detail::Run(Controllers, Parallel, FCancel, On_Result, [&](TResult& r) {
    TBaglanti b(r.Controller);
    if (!Saat_Farki(b, now, r)) return;
    // The limit is exclusive: a clock off by exactly kClock_Limit_S reads as correct.
    if (std::fabs(r.Difference_S) > kClock_Limit_S) {
      r.State = TState::stClockOff;
      r.Text = "Saat " + Sn(r.Difference_S) + " sn farklı";
    } else {
      r.State = TState::stOk;
      r.Text = "Saat doğru";
    }
  });
}

std::vector<TResult> TFleetRun::Apply_Week(const std::vector<TController>& Controllers, const TZilGunleri& Week,
                                           const TApply_Options& Options) {
  const std::string fazla = Fazla_Zil_Hatasi(Week);
  TZilGunleri beklenen;
  Kopyala(beklenen, Week);
  beklenen.Sirala();
  const std::function<TDateTime()> now = Now ? Now : [] { return iZaman::Now(); };
  auto sonuclar = detail::Run(Controllers, Parallel, FCancel, On_Result, [&](TResult& r) {
    // Here the refusal happens inside each worker, so it goes through On_Result and the journal
    // like any other outcome.
    if (!fazla.empty()) {
      r.State = TState::stFailed;
      r.Code = rcRefused;
      r.Text = fazla;
      return;
    }
    TBaglanti b(r.Controller);
    std::vector<int> fark;
    if (!Cihazla_Farkli_Gunler(beklenen, b.Devices, b.Cihaz, fark)) return Basarisiz(r, b.Lib(), "Okunamadı");
    r.Days = fark;
    std::string saat;
    if (Options.Clock_Limit_S > 0) {
      // The clock is read into a copy: a failed read replaces the whole result, while a good one
      // only takes the time fields and keeps Days.
      TResult s = r;
      if (!Saat_Farki(b, now, s)) return void(r = s);
      r.Device_Time = s.Device_Time;
      r.Difference_S = s.Difference_S;
      if (std::fabs(r.Difference_S) > Options.Clock_Limit_S) {
        saat = "saat " + Sn(r.Difference_S) + " sn farklı";
        if (!Options.Dry_Run) {
          // The time goes out the moment it is read, so the seconds of the exchange are not lost.
          const TDateTime at = now();
          if (!b.Lib().Write_Date(b.Source(), b.Port(), kBell_Device_Num, at) ||
              !b.Lib().Write_Time(b.Source(), b.Port(), kBell_Device_Num, at))
            return Basarisiz(r, b.Lib(), "Saat ayarlanamadı (" + saat + ")");
          r.Clock_Set = true;
          saat = "saat ayarlandı (" + Sn(r.Difference_S) + " sn farklıydı)";
        }
      }
    }
    // A clock note is appended after "; ", for example "Aynı; saat +45 sn farklı" in a dry run
    // with a 30 s limit.
    const auto bitir = [&](const std::string& metin) {
      r.Text = metin + (saat.empty() ? "" : "; " + saat);
    };
    if (r.Days.empty()) {
      r.State = TState::stOk;
      return bitir("Aynı");
    }
    if (Options.Dry_Run) {
      r.State = TState::stOk;
      return bitir("Yazılacak: " + Gun_Listesi(r.Days));
    }
    // Only the differing days are written, but the whole sorted week is compared afterwards.
    for (int d : r.Days)
      if (!Gunu_Cihaza_Yaz(*beklenen.Gun(d), uint8_t(d), b.Devices, b.Cihaz)) return Basarisiz(r, b.Lib(), "Yazılamadı");
    // A read-back that differs keeps Oku_Karsilastir's failure text without the clock note. A
    // verified one gets the list of days written.
    if (Oku_Karsilastir(b, beklenen, r, "Geri okunamadı", "Geri okunan program farklı", "Yazıldı ve doğrulandı") &&
        r.State == TState::stOk)
      bitir("Yazıldı ve doğrulandı: " + Gun_Listesi(r.Days));
  });
  if (Options.Dry_Run) return sonuclar;
  return Kaydet(std::move(sonuclar), islem::kPlan_Uygulama, [&](const TResult& r) {
    // Journal detail starts with Options.Detail and adds the days, bells and clock setting, joined
    // with "; ".
    std::string s = Options.Detail;
    const auto ekle = [&](const std::string& parca) { s += (s.empty() ? "" : "; ") + parca; };
    if (!r.Days.empty() && r.Ok())
      ekle(std::to_string(r.Days.size()) + " gün yazıldı, " + std::to_string(Zil_Sayisi(beklenen, r.Days)) + " zil");
    if (r.Clock_Set) ekle("saat ayarlandı");
    return s;
  });
}

std::vector<TResult> TFleetRun::Set_Clocks(const std::vector<TController>& Controllers, TDateTime At) {
  // A controller that waited for its turn gets At plus the wait, not a time already past.
  const auto start = std::chrono::steady_clock::now();
  return Kaydet(detail::Run(Controllers, Parallel, FCancel, On_Result, [&](TResult& r) {
    TBaglanti b(r.Controller);
    // For example, a controller started 12 s after the run began gets At plus 12/86400 days. Date
    // and time are both written from that same at.
    const double gecen = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const TDateTime at = At + gecen / 86400.0;
    if (!b.Lib().Write_Date(b.Source(), b.Port(), kBell_Device_Num, at)) return Basarisiz(r, b.Lib(), "Tarih yazılamadı");
    if (!b.Lib().Write_Time(b.Source(), b.Port(), kBell_Device_Num, at)) return Basarisiz(r, b.Lib(), "Saat yazılamadı");
    r.State = TState::stOk;
    r.Device_Time = at;
    r.Text = "Saat ayarlandı";
  }), islem::kSaat_Kurma);
}

}  // namespace belora::fleet
