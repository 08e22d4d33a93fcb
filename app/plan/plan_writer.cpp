/*
 * Turns a plan::TPlan into TOML text and checks that text as the loader would, by parsing it back
 * and building a year plan from it. Only when neither step adds a problem is the text written
 * atomically. The plan parsed back (Metnin_Plani) carries the line numbers that Satirin_Kurali
 * searches to map a problem line to the [[period]] or [[day]] rule whose lines contain it.
 */
#include "app/plan/plan_writer.h"

#include <cstdio>

#include "plan/plan_file.h"
#include "plan/year_plan.h"
#include "platform/files.h"

namespace belora::app::yillik {
namespace {

// A TOML basic string.
std::string Tirnakli(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      char kod[8];
      std::snprintf(kod, sizeof kod, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
      out += kod;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

// Sections come in a fixed order: [plan], [weeks], each period, each day, then [holidays]. Name
// keys are written only when non-empty. Dates are written bare as TOML local dates, while names
// and week choices are quoted.
std::string Plan_Metni(const plan::TPlan& p, std::string_view) {
  std::string t = "[plan]\n";
  if (!p.Ad.empty()) t += "name = " + Tirnakli(p.Ad) + "\n";
  t += "week = " + Tirnakli(p.Hafta.Metin()) + "\n";
  // A given but empty controller list still writes controllers = [], which differs from writing no
  // key at all.
  if (p.Cihazlar_Verildi) {
    t += "controllers = [";
    for (size_t i = 0; i < p.Cihazlar.size(); ++i) t += (i ? ", " : "") + Tirnakli(p.Cihazlar[i]);
    t += "]\n";
  }
  t += "clock_limit = " + std::to_string(p.Saat_Siniri) + "\n\n[weeks]\n";
  for (const auto& h : p.Haftalar) t += Tirnakli(h.Ad) + " = " + Tirnakli(h.Dosya) + "\n";
  // Periods and days keep their vector order, because among rules of one kind the later one wins.
  for (const auto& d : p.Donemler) {
    t += "\n[[period]]\n";
    if (!d.Ad.empty()) t += "name = " + Tirnakli(d.Ad) + "\n";
    t += "from = " + d.Baslangic.Metin() + "\nto = " + d.Bitis.Metin() + "\nweek = " + Tirnakli(d.Secim.Metin()) + "\n";
  }
  for (const auto& g : p.Gunler) {
    t += "\n[[day]]\ndate = " + g.Tarih.Metin() + "\n";
    if (!g.Ad.empty()) t += "name = " + Tirnakli(g.Ad) + "\n";
    t += "week = " + Tirnakli(g.Secim.Metin()) + "\n";
  }
  t += "\n[holidays]\nnational = " + std::string(p.Milli_Tatiller ? "true" : "false") + "\n";
  if (!p.Ical_Dosyalari.empty()) {
    t += "ics = [";
    for (size_t i = 0; i < p.Ical_Dosyalari.size(); ++i) t += (i ? ", " : "") + Tirnakli(p.Ical_Dosyalari[i]);
    t += "]\n";
  }
  return t;
}

bool Plan_Dosyasina_Yaz(const std::string& Dosya, const plan::TPlan& Yeni, std::string_view Eski_Metin,
                        const std::vector<std::string>* Cihaz_Adlari, std::vector<plan::TPlan_Sorunu>& Sorunlar,
                        plan::TPlan& Metnin_Plani) {
  const std::string metin = Plan_Metni(Yeni, Eski_Metin);
  const size_t once = Sorunlar.size();
  // Cleared so the caller receives the plan of this text alone, even when parsing stops early.
  Metnin_Plani = {};
  plan::Plan_Metni_Coz(metin, Dosya, Metnin_Plani, Sorunlar);
  if (Sorunlar.size() == once) {
    plan::TYil_Plani yil;
    yil.Kur(Metnin_Plani, Cihaz_Adlari, Sorunlar);
  }
  if (Sorunlar.size() != once) return false;
  std::string neden;
  if (!files::Write_Atomic(Dosya, TBytes(metin.begin(), metin.end()), &neden)) {
    Sorunlar.push_back({Dosya, 0, "plan dosyası yazılamadı: " + neden});
    return false;
  }
  return true;
}

TKural_Yeri Satirin_Kurali(const plan::TPlan& p, int Satir) {
  // A rule's lines run from its own to the next section's; every key of it is after its start.
  TKural_Yeri yer;
  int en_yakin = 0;
  auto aday = [&](int bas, TKural_Yeri::TTur tur, int sira) {
    if (bas > 0 && bas <= Satir && bas > en_yakin) en_yakin = bas, yer = {tur, sira};
  };
  for (size_t i = 0; i < p.Donemler.size(); ++i) aday(p.Donemler[i].Satir, TKural_Yeri::kDonem, int(i));
  for (size_t i = 0; i < p.Gunler.size(); ++i) aday(p.Gunler[i].Satir, TKural_Yeri::kGun, int(i));
  // Lines of other sections after the last rule are not the rule's.
  int sonraki = 1 << 30;
  // 1 << 30 stands for "no section after the rule", so a rule near the end of the file runs to the
  // end.
  for (int s : {p.Hafta_Satiri, p.Cihazlar_Satiri, p.Ical_Satiri})
    if (s > en_yakin && s < sonraki) sonraki = s;
  for (const auto& h : p.Haftalar)
    if (h.Satir > en_yakin && h.Satir < sonraki) sonraki = h.Satir;
  if (!yer.Gecerli() || Satir >= sonraki) return {};
  return yer;
}

}  // namespace belora::app::yillik
