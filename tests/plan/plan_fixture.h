// A plan folder for tests: three week files whose bells tell which week and day they are.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "plan/year_plan.h"
#include "schedule/schedule_file.h"
#include "tests/test_util.h"

namespace belora::plan::test {

class TPlan_Klasoru {
 public:
  TPlan_Klasoru() {
    for (const char* ad : {"normal", "sinav", "yarim"}) Hafta_Yaz(ad);
  }
  std::string Yaz(const std::string& Ad, const std::string& Metin) const {
    const std::string yol = Dir.File(Ad);
    std::ofstream(yol, std::ios::binary) << Metin;
    return yol;
  }
  belora::test::TempDir Dir;

 private:
  void Hafta_Yaz(const std::string& Ad) {
    TZilGunleri w;
    for (int g = 1; g <= kGun_Sayisi; ++g) {
      TZilSaatleri& gun = *w.Gun(g);
      gun.Clear();
      TZilSaati* z = gun.Add();
      // The minute says the week, the hour the day: "normal" Cuma rings 05:01.
      const int dakika = Ad == "normal" ? 1 : Ad == "sinav" ? 2 : 3;
      z->StartTime = Zil_Zamani(std::to_string(g) + ":0" + std::to_string(dakika));
      z->FinishTime = Zil_Zamani(std::to_string(g) + ":0" + std::to_string(dakika) + ":05");
      z->RelayNum = 1;
    }
    ASSERT_TRUE(SaveToFile(w, Dir.File(Ad + ".zil")));
  }
};

// "normal/5" for the bell normal's Cuma rings; "" for no bell.
inline std::string Zil_Kimligi(const TZilSaatleri& Ziller) {
  if (Ziller.Count() == 0) return "";
  const int64_t s = Ziller[0]->Baslama_Saniyesi();
  const int dakika = int(s / 60 % 60), saat = int(s / 3600);
  return std::string(dakika == 1 ? "normal" : dakika == 2 ? "sinav" : "yarim") + "/" + std::to_string(saat);
}

}  // namespace belora::plan::test
