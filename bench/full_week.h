// The heaviest week a controller takes: every day full, a bell every five minutes from
// 06:00, relays 1..16 in turn.
#pragma once
#include "schedule/week.h"

namespace belora::bench {

inline void Fill_Full_Week(TZilGunleri& week) {
  for (int d = 1; d <= kGun_Sayisi; ++d) {
    TZilSaatleri& day = *week.Gun(d);
    for (int i = 0; i < day.Count(); ++i) {
      TZilSaati& z = *day.Get_Item(i);
      z.StartTime = Zil_Zamani("06:00") + i * 300.0 / 86400;
      z.FinishTime = z.StartTime + 5.0 / 86400;
      z.RelayNum = uint32_t(i % 16 + 1);
    }
  }
}

}  // namespace belora::bench
