// The journal: what was changed on which controller or module, by whom and how it went.
#include "journal/journal.h"
#include "plan/date.h"
#include "platform/codepage.h"
#include "support/istr.h"
#include "tools/cli/groups.h"
#include "tools/cli/json_text.h"

#include <algorithm>

namespace belora::cli {
namespace {

// Largest value --limit accepts; with no --limit, q.Sinir keeps whatever value TSorgu starts with.
constexpr int kEn_Cok = 100000;

// Builds a journal query from the option texts (each empty when its option was absent), opens the
// journal at its default path, reads the matching records and prints them as a JSON array or as
// aligned text lines. A bad --since or --limit gives a usage error, and a failed open or read
// gives a file error naming the path.
int History(TOrtam& o, const std::string& since, const std::string& cihaz, const std::string& sinir, bool json) {
  journal::TSorgu q;
  q.Cihaz = cihaz;
  // The date becomes a start time at midnight of that day, so records from the whole given day
  // qualify.
  if (!since.empty()) {
    const auto t = plan::Tarih_Coz(since);
    if (!t) return o.Kullanim_Hatasi("--since YYYY-AA-GG biçiminde geçerli bir tarih olmalı: " + since);
    q.Baslangic_Ms = plan::Gece_Yarisi_Ms(*t);
  }
  if (!sinir.empty()) {
    // The -1 fallback for text that is not a number falls below 1, so "abc" is refused just as "0"
    // is; "250" passes and q.Sinir becomes 250.
    const int64_t n = iMath::Str_Int(sinir, -1);
    if (n < 1 || n > kEn_Cok) return o.Kullanim_Hatasi("--limit 1.." + std::to_string(kEn_Cok) + " olmalı: " + sinir);
    q.Sinir = int(n);
  }
  const std::string yol = journal::TJournal::Varsayilan_Yol();
  journal::TJournal j;
  std::string hata, uyari;
  std::vector<journal::TKayit> kayitlar;
  // Oku runs only when Ac succeeded; either failure reports the journal path with the reason left
  // in hata.
  if (!j.Ac(yol, hata, &uyari) || !j.Oku(q, kayitlar, hata)) return o.Dosya_Hatasi(yol, hata);
  // A successful open can still carry a warning; it goes to stderr so stdout stays parseable.
  if (!uyari.empty()) o.err << "uyarı: " << uyari << "\n";
  if (json) {
    o.out << "[";
    for (size_t i = 0; i < kayitlar.size(); ++i) {
      const auto& k = kayitlar[i];
      // The first element is preceded only by a newline and later ones by a comma; every text
      // field goes through Json_Metin, so quotes and control characters are escaped.
      o.out << (i ? ",\n " : "\n ") << "{\"time\": " << Json_Metin(journal::Yerel_Zaman(k.Zaman_Ms))
            << ", \"user\": " << Json_Metin(k.Kullanici) << ", \"tool\": " << Json_Metin(k.Arac)
            << ", \"controller\": " << Json_Metin(k.Cihaz) << ", \"address\": " << Json_Metin(k.Adres)
            << ", \"action\": " << Json_Metin(k.Islem) << ", \"ok\": " << (k.Basarili ? "true" : "false")
            << ", \"result\": " << Json_Metin(k.Sonuc) << ", \"detail\": " << Json_Metin(k.Ayrinti) << "}";
    }
    // An empty result prints "[]" on one line instead of a bracket followed by a lone newline.
    o.out << (kayitlar.empty() ? "]\n" : "\n]\n");
    return kBasari;
  }
  // Empty text output is a note on stderr, hidden by --quiet, and still counts as success.
  if (kayitlar.empty()) {
    if (!o.quiet) o.err << "günlükte kayıt yok: " << yol << "\n";
    return kBasari;
  }
  for (const auto& k : kayitlar) {
    // Only the first 19 characters of the local time are kept; the first ten form the date, and
    // from index 11 comes the time, so whatever sits at index 10 becomes a single space.
    const std::string zaman = journal::Yerel_Zaman(k.Zaman_Ms).substr(0, 19);
    // Failed records start with "!" and successful ones with two spaces, so columns stay aligned;
    // Doldur pads by character count, so multibyte names do not skew the columns.
    o.out << (k.Basarili ? "  " : "! ") << zaman.substr(0, 10) << " " << zaman.substr(11) << "  "
          << Doldur(k.Kullanici, 12) << Doldur(k.Arac, 9) << Doldur(k.Cihaz, 16) << Doldur(k.Adres, 22)
          << Doldur(k.Islem, 18) << k.Sonuc << (k.Ayrinti.empty() ? "" : " (" + k.Ayrinti + ")") << "\n";
  }
  return kBasari;
}

}  // namespace

void Gecmis_Komutlari(TKomutlar& k) {
  const TKomut c = k.Komut(nullptr, "history", "günlük: cihazlarda ve modüllerde yapılan değişiklikler, en yenisi önce");
  const std::string* since = k.Secenek(c, "--since", "YYYY-AA-GG", "bu tarihten bu yana");
  const std::string* cihaz = k.Secenek(c, "--controller", "AD", "yalnız bu cihaz");
  const std::string* sinir = k.Secenek(c, "--limit", "N", "en çok kaç kayıt (verilmezse 100)");
  const bool* json = k.Bayrak(c, "--json", "JSON olarak yaz");
  k.Not(c,
        "Günlük dosyası: $BELORA_JOURNAL; yoksa $XDG_STATE_HOME/belora/journal.sqlite (ya da\n"
        "~/.local/state/belora/journal.sqlite). Başarısız kayıtlar \"!\" ile başlar.");
  // The captured pointers point into strings that TKomutlar owns, and they are read only when the
  // command runs, after parsing has filled them.
  k.Islem(c, [=](TOrtam& o) { return History(o, *since, *cihaz, *sinir, *json); });
}

}  // namespace belora::cli
