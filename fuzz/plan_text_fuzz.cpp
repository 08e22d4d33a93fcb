// Arbitrary bytes as the old text of a plan the window edited; the first byte picks the
// edits. The text made must say what the edited plan says whenever a fresh text does, and
// a text made from its own reading must come back byte for byte.
#include <cstdlib>
#include <string>
#include <string_view>

#include "plan/plan_file.h"
#include "plan/plan_text.h"

using namespace belora::plan;

namespace {

// Each bit of secim makes one edit, so the first byte's 256 values cover every mix of them. The
// quotes, backslashes, newline and non-ASCII letters in the new values test how the text escapes
// what it writes.
void Duzenle(TPlan& p, uint8_t secim) {
  if ((secim & 1) && p.Donemler.size() > 1) std::swap(p.Donemler[0], p.Donemler[1]);
  if ((secim & 2) && !p.Gunler.empty()) p.Gunler.pop_back();
  if (secim & 4) p.Donemler.push_back({"Ara \"tatil\"", {2026, 11, 16}, {2026, 11, 20}, {"sessiz", 0}, 0});
  if ((secim & 8) && !p.Haftalar.empty()) {
    // Renaming the first week also rewrites every selection that named it, so the edited plan
    // still names only weeks it has.
    const std::string eski = p.Haftalar[0].Ad, yeni = eski + "ş";
    p.Haftalar[0].Ad = yeni;
    for (auto* s : {&p.Hafta}) if (s->Hafta == eski) s->Hafta = yeni;
    for (auto& d : p.Donemler) if (d.Secim.Hafta == eski) d.Secim.Hafta = yeni;
    for (auto& g : p.Gunler) if (g.Secim.Hafta == eski) g.Secim.Hafta = yeni;
  }
  if (secim & 16) p.Milli_Tatiller = !p.Milli_Tatiller;
  if (secim & 32) {
    p.Cihazlar_Verildi = !p.Cihazlar_Verildi;
    p.Cihazlar = p.Cihazlar_Verildi ? std::vector<std::string>{"Ana Bina", "C:\\"} : std::vector<std::string>{};
  }
  if (secim & 64) p.Ad = "Yıl \\ \"2027\"\n";
  if (secim & 128) p.Ical_Dosyalari = {"a.ics"};
  // Only when bits 1 and 2 are both set: after the last day was dropped, a day is put first. For
  // example, two days become one and then two again, with the new day leading.
  if ((secim & 3) == 3 && !p.Gunler.empty()) p.Gunler.insert(p.Gunler.begin(), {{2027, 1, 1}, "", {"sessiz", 0}, 0});
}

// True only when the reading raised no problems.
bool Oku(std::string_view metin, TPlan& p) {
  std::vector<TPlan_Sorunu> sorunlar;
  Plan_Metni_Coz(metin, "fuzz.toml", p, sorunlar);
  return sorunlar.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view eski(reinterpret_cast<const char*>(data) + 1, size - 1);
  TPlan p;
  // Problems in the old text are not checked here: the edits start from whatever reading it gave.
  Oku(eski, p);
  Duzenle(p, data[0]);
  const std::string metin = Plan_Metni(p, eski);
  TPlan okunan, taze;
  const bool saglam = Oku(metin, okunan);
  // Whenever a fresh text of p reads back as p, the text written against the old one must read
  // back as p too.
  if (Oku(Plan_Metni(p), taze) && Ayni_Plan(taze, p) && !(saglam && Ayni_Plan(okunan, p))) std::abort();
  // A text written against its own reading must come back unchanged, byte for byte.
  if (saglam && Plan_Metni(okunan, metin) != metin) std::abort();
  const TPlan yerler = Metindeki_Yerleri(p, metin);
  for (int satir = 0; satir < 64; ++satir) {
    const TSorun_Yeri y = Sorunun_Yeri(yerler, satir);
    // Each of the first 64 lines maps to a section and a position, which must be -1 or inside that
    // section of the edited plan.
    const int n = y.Bolum == TSorun_Yeri::bDonem ? int(p.Donemler.size())
                  : y.Bolum == TSorun_Yeri::bGun ? int(p.Gunler.size())
                  : y.Bolum == TSorun_Yeri::bHaftalar ? int(p.Haftalar.size())
                                                       : 0;
    if (y.Sira < -1 || (y.Sira >= 0 && y.Sira >= n)) std::abort();
  }
  return 0;
}
