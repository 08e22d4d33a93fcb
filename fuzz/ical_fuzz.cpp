// Arbitrary bytes as an iCalendar file of holidays: the dates come back within the years
// asked for, or the calendar is refused with a reason.
#include <cstdlib>
#include <string_view>

#include "plan/ical_dates.h"

using namespace belora::plan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<TTakvim_Gunu> gunler;
  std::string neden;
  const bool tamam =
      Takvim_Gunleri(std::string_view(reinterpret_cast<const char*>(data), size), 2020, 2030, gunler, neden);
  if (!tamam && neden.empty()) std::abort();
  for (const auto& g : gunler)
    if (g.Tarih.Yil < 2020 || g.Tarih.Yil > 2030) std::abort();
  return 0;
}
