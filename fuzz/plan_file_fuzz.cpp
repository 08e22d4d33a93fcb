// Arbitrary bytes as a year plan file. Reading must end with a plan or with problems that
// each say where; a plan read without problems decides every date of a year.
#include <cstdlib>
#include <string_view>

#include "plan/plan_file.h"

using namespace belora::plan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TPlan plan;
  std::vector<TPlan_Sorunu> sorunlar;
  Plan_Metni_Coz(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.toml", plan, sorunlar);
  for (const auto& s : sorunlar)
    if (s.Neden.empty() || s.Satir < 0) std::abort();
  if (!sorunlar.empty()) return 0;
  // Every rule that was taken names a week the plan has, or "sessiz".
  auto bilinen = [&](const THafta_Secimi& s) { return s.Sessiz() || plan.Adli_Hafta(s.Hafta); };
  if (!bilinen(plan.Hafta)) std::abort();
  for (const auto& d : plan.Donemler)
    if (!bilinen(d.Secim) || d.Bitis < d.Baslangic) std::abort();
  for (const auto& g : plan.Gunler)
    if (!bilinen(g.Secim)) std::abort();
  return 0;
}
