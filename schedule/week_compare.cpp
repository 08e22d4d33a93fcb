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

namespace {

// What a bell's line says, as numbers: the line shows the time of day to the second and
// the relay, so two lines are equal exactly when these are. A fleet compares 1400 bells a
// controller; writing them out as text was most of its work.
struct TSatir {
  int64_t Baslama, Bitis;
  uint32_t Role;
  bool operator==(const TSatir&) const = default;
};

std::vector<TSatir> Satirlar(const TZilSaatleri& Gun) {
  std::vector<TSatir> lines;
  lines.reserve(size_t(Gun.Count()));
  for (const auto& z : Gun) {
    const int64_t baslama = TRing::TimeToSecond(z->StartTime), bitis = TRing::TimeToSecond(z->FinishTime);
    if (baslama < bitis) lines.push_back({baslama, bitis, z->RelayNum});
  }
  return lines;
}

}  // namespace

std::vector<int> Farkli_Gunler(const TZilGunleri& Beklenen, const TZilGunleri& Okunan) {
  std::vector<int> days;
  for (int d = 1; d <= kGun_Sayisi; ++d)
    if (Satirlar(*Beklenen.Gun(d)) != Satirlar(*Okunan.Gun(d))) days.push_back(d);
  return days;
}

}  // namespace belora
