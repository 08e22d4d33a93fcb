// Shared by the two schedule file fuzzers: the bytes go through the loaders' own parse
// entry point, then the outcome is checked against what a load promises.
#pragma once
#include <cstdlib>

#include "schedule/schedule_file.h"

namespace belora::fuzz {

// Every bell a loader hands over is one a controller can ring.
inline void Check_Values(TZilGunleri& Hafta) {
  for (int gun = 1; gun <= kGun_Sayisi; ++gun)
    for (const auto& zil : *Hafta.Gun(gun)) {
      const TBytes p = zil->Pack();
      if (p[0] > 23 || p[1] > 59 || p[2] > 16 || zil->Sure < 0 || zil->Sure >= 86400) std::abort();
    }
}

inline void Run(const uint8_t* data, size_t size, TProgram_Bicimi Varsayilan) {
  const TBytes veri(data, data + size);
  TZilGunleri hafta;
  hafta.Clear();
  TZilSaati* onceki = hafta.Gun(3)->Add();
  onceki->StartTime = Zil_Zamani("08:00");
  onceki->FinishTime = Zil_Zamani("08:00:05");
  onceki->RelayNum = 2;
  const TBytes once = Program_Paketle(hafta);

  const TDosya_Sonucu r = Program_Verisi_Coz(hafta, veri, Varsayilan);
  if (!r) {
    // Refused whole: a reason, and the week exactly as it was.
    if (r.Neden.empty() || Program_Paketle(hafta) != once) std::abort();
    return;
  }
  if (!r.Neden.empty()) std::abort();
  Check_Values(hafta);
  const bool guncel = Icerikteki_Bicim(veri, Varsayilan) == pbGuncel;
  if (guncel)
    for (int gun = 1; gun <= kGun_Sayisi; ++gun)
      if (hafta.Gun(gun)->Count() != kZil_Kapasitesi) std::abort();

  // What the program writes from it loads again and reads back as the same bytes (an older
  // file's day may hold more than 200 bells, which the byte format cuts to 200).
  const TBytes yazilan = Program_Paketle(hafta);
  TZilGunleri geri;
  if (!Program_Coz(geri, yazilan)) std::abort();
  const TBytes ikinci = Program_Paketle(geri);
  if (guncel && ikinci != yazilan) std::abort();
  TZilGunleri tekrar;
  if (!Program_Coz(tekrar, ikinci) || Program_Paketle(tekrar) != ikinci) std::abort();
}

}  // namespace belora::fuzz
