// TOML values and a fresh, tidy plan file in the example's style.
#include <algorithm>
#include <cstdio>

#include "plan/plan_text_parts.h"

namespace belora::plan::metin {
namespace {

// Trailing comments written after the week, controllers and clock_limit lines of a fresh [plan]
// section; Satir starts each one at column 32.
constexpr std::string_view kHafta_Yorumu = "hiçbir kuralın adlandırmadığı günlerin haftası";
constexpr std::string_view kCihaz_Yorumu = "cihaz listesindeki adlar; yazılmazsa hepsi";
constexpr std::string_view kSaat_Yorumu = "cihaz saati bundan çok saniye saparsa uygulama saati kurar; 0 = hiç";

// Header comment lines that open every fresh file; Taze_Metin makes them the first block, so a
// blank line follows them.
TSatirlar Taze_Bas() {
  return {"# Bir okulun yıllık zil planı. Her tarih için hangi haftanın hangi günü çalacağını söyler.", "#",
          "# Öncelik: [[day]] > [[period]] > tatiller > [plan].week; aynı türden kurallarda sonra gelen geçerlidir."};
}

}  // namespace

std::string Metin_Degeri(std::string_view s) {
  std::string out = "\"";
  for (const char ch : s) {
    // The cast keeps high bytes from turning negative, so the comparisons with 0x20 and 0x7F below
    // hold only for real control bytes.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char b[8];
          std::snprintf(b, sizeof b, "\\u%04X", unsigned(c));
          out += b;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

// Items are joined with ", " inside brackets; an empty vector gives []. Example: {"a", "b"} gives
// ["a", "b"].
std::string Liste_Degeri(const std::vector<std::string>& v) {
  std::string out = "[";
  for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Metin_Degeri(v[i]);
  return out + "]";
}

// A key stays bare only when it is nonempty and made of ASCII letters, digits, '_' and '-'. An
// empty name, or one with a space or a non-ASCII letter, is quoted. Example: A-1 stays A-1, while
// "my week" is written with quotes.
std::string Anahtar_Metni(std::string_view s) {
  const bool yalin = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
  return yalin ? std::string(s) : Metin_Degeri(s);
}

std::string Secim_Degeri(const THafta_Secimi& s) { return Metin_Degeri(s.Metin()); }

// Pads so that the comment starts at column 32, or leaves two spaces when the text is already that
// long. Example: week = "A" is 10 characters, so 22 spaces are added.
std::string Satir(std::string_view Anahtar, const std::string& Deger, std::string_view Yorum) {
  std::string s = std::string(Anahtar) + " = " + Deger;
  if (Yorum.empty()) return s;
  s.append(s.size() < 32 ? 32 - s.size() : 2, ' ');
  return s + "# " + std::string(Yorum);
}

// name is written only when set, controllers only when the plan gave a list; week and clock_limit
// are always written.
TSatirlar Taze_Plan(const TPlan& p) {
  TSatirlar s = {"[plan]"};
  if (!p.Ad.empty()) s.push_back(Satir("name", Metin_Degeri(p.Ad)));
  s.push_back(Satir("week", Secim_Degeri(p.Hafta), kHafta_Yorumu));
  if (p.Cihazlar_Verildi) s.push_back(Satir("controllers", Liste_Degeri(p.Cihazlar), kCihaz_Yorumu));
  s.push_back(Satir("clock_limit", std::to_string(p.Saat_Siniri), kSaat_Yorumu));
  return s;
}

// One line per week in plan order. Week names are TOML keys here, so they go through
// Anahtar_Metni. The header's comment is prealigned by hand.
TSatirlar Taze_Haftalar(const TPlan& p) {
  TSatirlar s = {"[weeks]                         # zil programı dosyaları, bu dosyanın klasörüne göre"};
  for (const auto& h : p.Haftalar) s.push_back(Satir(Anahtar_Metni(h.Ad), Metin_Degeri(h.Dosya)));
  return s;
}

// A rule's name is left out when empty; from and to are written exactly as Metin() gives them,
// without quoting.
TSatirlar Taze_Donem(const TDonem_Kurali& d) {
  TSatirlar s = {"[[period]]"};
  if (!d.Ad.empty()) s.push_back(Satir("name", Metin_Degeri(d.Ad)));
  s.push_back(Satir("from", d.Baslangic.Metin()));
  s.push_back(Satir("to", d.Bitis.Metin()));
  s.push_back(Satir("week", Secim_Degeri(d.Secim)));
  return s;
}

TSatirlar Taze_Gun(const TGun_Kurali& g) {
  TSatirlar s = {"[[day]]", Satir("date", g.Tarih.Metin())};
  if (!g.Ad.empty()) s.push_back(Satir("name", Metin_Degeri(g.Ad)));
  s.push_back(Satir("week", Secim_Degeri(g.Secim)));
  return s;
}

// A [holidays] block is needed only when national holidays are on or at least one ics file is
// listed.
bool Tatil_Var(const TPlan& p) { return p.Milli_Tatiller || !p.Ical_Dosyalari.empty(); }

TSatirlar Taze_Tatiller(const TPlan& p) {
  TSatirlar s = {"[holidays]", Satir("national", p.Milli_Tatiller ? "true" : "false")};
  if (!p.Ical_Dosyalari.empty()) s.push_back(Satir("ics", Liste_Degeri(p.Ical_Dosyalari)));
  return s;
}

// Block order is header, plan, weeks, periods, days, holidays. The weeks block is written even
// with no weeks. Blocks are separated by one blank line, and every line ends in \n.
std::string Taze_Metin(const TPlan& p) {
  std::vector<TSatirlar> bloklar = {Taze_Bas(), Taze_Plan(p), Taze_Haftalar(p)};
  for (const auto& d : p.Donemler) bloklar.push_back(Taze_Donem(d));
  for (const auto& g : p.Gunler) bloklar.push_back(Taze_Gun(g));
  if (Tatil_Var(p)) bloklar.push_back(Taze_Tatiller(p));
  std::string out;
  for (size_t i = 0; i < bloklar.size(); ++i) {
    if (i) out += "\n";
    for (const auto& s : bloklar[i]) out += s + "\n";
  }
  return out;
}

}  // namespace belora::plan::metin
