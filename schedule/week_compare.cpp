#include "schedule/week_compare.h"

#include "support/izaman.h"

namespace belora {

std::vector<std::string> Zil_Satirlari(const TZilSaatleri& Gun) {
  std::vector<std::string> lines;
  for (const auto& z : Gun)
    if (!z->Bos())
      lines.push_back(iZaman::Normal_Saat_Kalibi(z->StartTime, false) + "-" +
                      iZaman::Normal_Saat_Kalibi(z->FinishTime, false) + " R" + std::to_string(z->RelayNum));
  return lines;
}

std::vector<int> Farkli_Gunler(const TZilGunleri& Beklenen, const TZilGunleri& Okunan) {
  std::vector<int> days;
  for (int d = 1; d <= kGun_Sayisi; ++d)
    if (Zil_Satirlari(*Beklenen.Gun(d)) != Zil_Satirlari(*Okunan.Gun(d))) days.push_back(d);
  return days;
}

}  // namespace belora
