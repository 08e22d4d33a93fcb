// Day programmes to and from a controller.
#include "schedule/week.h"

namespace belora {

// Only the authoritative fields are copied. Saat, Dakika, Role and Sure keep their old values
// until the next Pack.
void TZilSaati::Assign(const TRing& Kaynak) {
  StartTime = Kaynak.StartTime;
  FinishTime = Kaynak.FinishTime;
  RelayNum = Kaynak.RelayNum;
}

void TZilSaatleri::Assign(const TRings& Kaynak) {
  // Clearing first means the day holds exactly the controller's rings, with no padding to 200.
  Clear();
  for (const auto& ring : Kaynak) Add()->Assign(*ring);
}

bool TZilGunleri::Gun_Programlarini_Cihazdan_Yukle(uint8_t Gun, const TDevicesLib::TDeviceInfo& Cihaz) {
  TZilSaatleri* day = this->Gun(Gun);
  // A day outside 1..7 or a missing Devices returns false without contacting the controller.
  if (!Devices || !day) return false;
  TRings rings;
  // The rings are read into a local list first, so a failed read leaves the day as it was.
  if (!Devices->ADeviceLib().Read_Rings(Cihaz.Socket.Source, uint32_t(Cihaz.Socket.Port), kBell_Device_Num, Gun,
                                        rings))
    return false;
  day->Assign(rings);
  return true;
}

bool TZilGunleri::Tum_Gunlerin_Programlarini_Cihazdan_Yukle(const TDevicesLib::TDeviceInfo& Cihaz_Bilgisi,
                                                            IGosterge& Gosterge) {
  Gosterge.Set_Max(kGun_Sayisi);
  for (int d = 1; d <= kGun_Sayisi; ++d) {
    Gosterge.Step_It();
    if (!Gun_Programlarini_Cihazdan_Yukle(uint8_t(d), Cihaz_Bilgisi)) return false;
  }
  // Sorting happens only after all seven days loaded. A failure returns a partly replaced,
  // unsorted week.
  Sirala();
  return true;
}

bool Gunu_Cihaza_Yaz(const TZilSaatleri& Gun, uint8_t No, TDevicesLib& Devices, const TDevicesLib::TDeviceInfo& Cihaz) {
  // A day over capacity is refused here as well, so callers that write a single day are covered
  // too.
  if (Gun.Count() > kZil_Kapasitesi) return false;
  std::vector<TRing> rings;
  rings.reserve(size_t(Gun.Count()));
  // Every bell in the list is sent, empty ones included, in list order.
  for (const auto& bell : Gun) rings.emplace_back(bell->StartTime, bell->FinishTime, bell->RelayNum);
  return Devices.ADeviceLib().Write_Rings(Cihaz.Socket.Source, uint32_t(Cihaz.Socket.Port), kBell_Device_Num, No,
                                          rings);
}

bool TZilGunleri::Gun_Programlarini_Cihaza_Yaz(uint8_t Gun, const TDevicesLib::TDeviceInfo& Cihaz) {
  const TZilSaatleri* day = this->Gun(Gun);
  return Devices && day && Gunu_Cihaza_Yaz(*day, Gun, *Devices, Cihaz);
}

bool TZilGunleri::Tum_Gunlerin_Programlarini_Cihaza_Yaz(const TDevicesLib::TDeviceInfo& Cihaz_Bilgisi,
                                                        IGosterge& Gosterge) {
  // The check runs before Set_Max, so a refused week touches neither the progress display nor the
  // controller.
  if (!Fazla_Zil_Hatasi(*this).empty()) return false;
  Gosterge.Set_Max(kGun_Sayisi);
  // Sorting changes the caller's week before anything is written, even if a later day then fails.
  Sirala();
  for (int d = 1; d <= kGun_Sayisi; ++d) {
    Gosterge.Step_It();
    if (!Gun_Programlarini_Cihaza_Yaz(uint8_t(d), Cihaz_Bilgisi)) return false;
  }
  return true;
}

}  // namespace belora
