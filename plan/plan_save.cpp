/*
 * Builds the text to write, reads it back with Plan_Metni_Coz, checks it with TYil_Plani::Kur, and
 * writes it atomically only when neither step added a problem.
 */
#include "plan/plan_save.h"

#include "plan/plan_file.h"
#include "plan/plan_text.h"
#include "plan/year_plan.h"
#include "platform/files.h"

namespace belora::plan {

bool Plan_Kaydet(const std::string& Dosya, const TPlan& Yeni, std::string_view Eski_Metin,
                 const std::vector<std::string>* Cihaz_Adlari, std::vector<TPlan_Sorunu>& Sorunlar,
                 std::string* Yazilan) {
  // Problems are counted from the size on entry, so ones the caller already had do not block the
  // save.
  const size_t once = Sorunlar.size();
  TPlan yeni = Yeni;
  // Problems and relative paths name the file being written.
  yeni.Dosya = Dosya;
  std::string metin = Plan_Metni(yeni, Eski_Metin);
  // What is written is what the next reading will find: the text itself is checked.
  TPlan okunan;
  Plan_Metni_Coz(metin, Dosya, okunan, Sorunlar);
  TYil_Plani plan;
  plan.Kur(okunan, Cihaz_Adlari, Sorunlar);
  if (Sorunlar.size() != once) return false;
  std::string neden;
  if (!files::Write_Atomic(Dosya, TBytes(metin.begin(), metin.end()), &neden)) {
    Sorunlar.push_back({Dosya, 0, "plan dosyası yazılamadı: " + neden});
    return false;
  }
  // The text is moved out only after a successful write.
  if (Yazilan) *Yazilan = std::move(metin);
  return true;
}

}  // namespace belora::plan
