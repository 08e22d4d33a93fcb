#include "schedule/week_csv.h"

#include "platform/files.h"
#include "support/izaman.h"

namespace belora {

std::string Week_Csv(const TZilGunleri& Week) {
  std::string csv = "Gün,Başlama,Bitiş,Röle\n";
  for (int d = 1; d <= kGun_Sayisi; ++d) {
    // Sorting a copy: the caller's week keeps its order.
    TZilSaatleri day;
    day.Assign(*Week.Gun(d));
    day.Sirala();
    for (const auto& z : day)
      if (!z->Bos())
        csv += std::string(Gun_Adi(d)) + "," + iZaman::Normal_Saat_Kalibi(z->StartTime, false) + "," +
               iZaman::Normal_Saat_Kalibi(z->FinishTime, false) + "," + std::to_string(z->RelayNum) + "\n";
  }
  return csv;
}

TDosya_Sonucu Save_Week_Csv(const std::string& Path, const TZilGunleri& Week) {
  // Without the mark, spreadsheet programs on Windows read the file in the local code page.
  const std::string csv = kUtf8_Bom + Week_Csv(Week);
  std::string neden;
  if (!files::Write_Atomic(Path, TBytes(csv.begin(), csv.end()), &neden)) return TDosya_Sonucu::Hatali(Path, neden);
  return TDosya_Sonucu::Basarili(Path);
}

}  // namespace belora
