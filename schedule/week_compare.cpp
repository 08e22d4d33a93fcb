#include "schedule/week_compare.h"

#include <algorithm>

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

TSatir Satir(TDateTime Baslama, TDateTime Bitis, uint32_t Role) {
  return {TRing::TimeToSecond(Baslama), TRing::TimeToSecond(Bitis), Role};
}

bool Caliyor(const TSatir& s) { return s.Baslama < s.Bitis; }

// The lines of the bells that ring, in the list's order.
template <class TListe>
std::vector<TSatir> Calanlar(const TListe& Liste) {
  std::vector<TSatir> lines;
  lines.reserve(size_t(Liste.Count()));
  for (const auto& z : Liste)
    if (const TSatir s = Satir(z->StartTime, z->FinishTime, z->RelayNum); Caliyor(s)) lines.push_back(s);
  return lines;
}

std::vector<TSatir> Satirlar(const TZilSaatleri& Gun) { return Calanlar(Gun); }

// A day's rings as a week sorts them: the rings of a reply all carry one date, so by time
// of day to the second, start first, equal ones in the order they came.
std::vector<TSatir> Satirlar(const TRings& Gun) {
  std::vector<TSatir> lines = Calanlar(Gun);
  std::stable_sort(lines.begin(), lines.end(), [](const TSatir& x, const TSatir& y) {
    return x.Baslama != y.Baslama ? x.Baslama < y.Baslama : x.Bitis < y.Bitis;
  });
  return lines;
}

}  // namespace

std::vector<int> Farkli_Gunler(const TZilGunleri& Beklenen, const TZilGunleri& Okunan) {
  std::vector<int> days;
  for (int d = 1; d <= kGun_Sayisi; ++d)
    if (Satirlar(*Beklenen.Gun(d)) != Satirlar(*Okunan.Gun(d))) days.push_back(d);
  return days;
}

bool Cihazla_Farkli_Gunler(const TZilGunleri& Beklenen, TDevicesLib& Devices, const TDevicesLib::TDeviceInfo& Cihaz,
                           std::vector<int>& Farkli) {
  Farkli.clear();
  for (int d = 1; d <= kGun_Sayisi; ++d) {
    TRings rings;
    if (!Devices.ADeviceLib().Read_Rings(Cihaz.Socket.Source, uint32_t(Cihaz.Socket.Port), kBell_Device_Num, uint8_t(d),
                                             rings))
      return false;
    if (Satirlar(*Beklenen.Gun(d)) != Satirlar(rings)) Farkli.push_back(d);
  }
  return true;
}

}  // namespace belora
