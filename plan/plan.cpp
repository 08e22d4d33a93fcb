/*
 * Day-name and small text helpers for the plan types: Turkish case folding, day names mapped to
 * 1..7, "week:Day" selections parsed and written, named weeks looked up and problems formatted.
 */
#include "plan/plan.h"

#include <array>

namespace belora::plan {
namespace {

// Turkish letter-case folding of the letters day names can hold; the dotted and dotless
// i are distinct letters, so "CUMA" folds to "cuma" and "SALI" to "salı".
std::string Kucuk(std::string_view s) {
  // The UTF-8 capitals are matched before the ASCII rule, so "I" becomes dotless "ı" and not "i".
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kBuyuk = {{
      {"I", "ı"}, {"İ", "i"}, {"Ç", "ç"}, {"Ş", "ş"}, {"Ğ", "ğ"}, {"Ü", "ü"}, {"Ö", "ö"},
  }};
  std::string out;
  for (size_t i = 0; i < s.size();) {
    bool eslesti = false;
    for (const auto& [buyuk, kucuk] : kBuyuk) {
      if (s.substr(i, buyuk.size()) == buyuk) {
        out += kucuk;
        i += buyuk.size();
        eslesti = true;
        break;
      }
    }
    if (eslesti) continue;
    const char c = s[i++];
    // Only A–Z are lowered; every other byte is copied unchanged.
    out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  }
  return out;
}

// Index plus one is the day number; this table and kGunler must stay in the same order.
constexpr std::array<std::string_view, 7> kKucuk_Gunler = {"pazartesi", "salı",      "çarşamba", "perşembe",
                                                          "cuma",      "cumartesi", "pazar"};
constexpr std::array<std::string_view, 7> kGunler = {"Pazartesi", "Salı",      "Çarşamba", "Perşembe",
                                                     "Cuma",      "Cumartesi", "Pazar"};

}  // namespace

std::string THafta_Secimi::Metin() const {
  // Gun 0, or any value outside 1..7, writes the week name alone.
  if (Gun < 1 || Gun > 7) return Hafta;
  return Hafta + ":" + std::string(kGunler[size_t(Gun - 1)]);
}

int Gun_Numarasi(std::string_view Ad) {
  const std::string k = Kucuk(Ad);
  for (size_t i = 0; i < kKucuk_Gunler.size(); ++i)
    if (k == kKucuk_Gunler[i]) return int(i) + 1;
  return 0;
}

std::optional<THafta_Secimi> Secim_Coz(std::string_view Metin) {
  // Only the first ':' splits, so "a:b:c" leaves "b:c" as the day text, which no day name matches.
  const size_t c = Metin.find(':');
  THafta_Secimi s;
  s.Hafta = std::string(Metin.substr(0, c));
  // "" and ":Cuma" are refused.
  if (s.Hafta.empty()) return std::nullopt;
  if (c == std::string_view::npos) return s;
  s.Gun = Gun_Numarasi(Metin.substr(c + 1));
  if (s.Gun == 0) return std::nullopt;
  return s;
}

// A linear scan in which the first of duplicate names wins.
const TAdli_Hafta* TPlan::Adli_Hafta(std::string_view Ad) const {
  for (const auto& h : Haftalar)
    if (h.Ad == Ad) return &h;
  return nullptr;
}

std::string TPlan_Sorunu::Metin() const {
  std::string s = Dosya;
  if (Satir > 0) s += ":" + std::to_string(Satir);
  return s + ": " + Neden;
}

}  // namespace belora::plan
