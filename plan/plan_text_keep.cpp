// The old text of a plan through an edit: only what changed is rewritten.
#include <toml++/toml.h>

#include <algorithm>

#include "plan/plan_file.h"
#include "plan/plan_text_parts.h"

namespace belora::plan::metin {
namespace {

struct TOlmaz {};  // the old text is shaped so that keeping it is not attempted

// Trims spaces, tabs, CR and LF from both ends; Bos and Yorum use it to call a line blank, or a
// comment when its first nonblank character is '#'.
std::string_view Kirp(std::string_view s) {
  const auto bosluk = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && bosluk(s.front())) s.remove_prefix(1);
  while (!s.empty() && bosluk(s.back())) s.remove_suffix(1);
  return s;
}
bool Bos(std::string_view s) { return Kirp(s).empty(); }
bool Yorum(std::string_view s) { return Kirp(s).starts_with('#'); }
// The line without its end, and the end.
std::string_view Govde(std::string_view s) {
  // Drops "\n" and then "\r", so both "x\r\n" and "x\n" give "x"; Sonu returns what was dropped,
  // or "" for a last line without an end.
  if (s.ends_with('\n')) s.remove_suffix(1);
  if (s.ends_with('\r')) s.remove_suffix(1);
  return s;
}
std::string_view Sonu(std::string_view s) { return s.substr(Govde(s).size()); }

// The byte where a column (1-based, counted in characters as toml++ counts) begins.
size_t Bayt(std::string_view satir, uint32_t sutun) {
  size_t i = 0;
  // Each column steps over one lead byte and then any UTF-8 continuation bytes (10xxxxxx).
  // Example: in "ö=1", column 2 is byte 2, the '=', because ö takes two bytes. A column past the
  // end gives satir.size().
  for (uint32_t c = 1; c < sutun && i < satir.size(); ++c) {
    ++i;
    while (i < satir.size() && (static_cast<unsigned char>(satir[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

// A value's text replaced, what stands before and after it on its lines kept.
std::string Deger_Yerine(std::string_view ilk, std::string_view son, const toml::source_region& r,
                         const std::string& deger) {
  // For a value over several lines, ilk and son are its first and last lines and the result is one
  // line; the caller deletes the lines in between.
  return std::string(ilk.substr(0, Bayt(ilk, r.begin.column))) + deger +
         std::string(son.substr(std::min(son.size(), Bayt(son, r.end.column))));
}

// The enumerator order is the fresh file's order, and Sirasi uses it as a place, so reordering
// these moves where Yerine_Koy puts new blocks.
enum TTur { tPlan, tHaftalar, tDonem, tGun, tTatiller, tDiger };
// Where a fresh file has each kind; tDiger has no place of its own.
int Sirasi(TTur t) { return t == tDiger ? -1 : int(t); }

// A header with the comments directly above it and what follows up to the next such
// block; the blank lines at its end belong to its place in the file, not to it.
struct TBirim {
  TTur Tur = tDiger;
  // Points into FKok, so a unit is only good while its TKoruyucu lives.
  const toml::table* Tablo = nullptr;
  size_t Bas = 0, Baslik = 0, Son = 0, Bitis = 0;  // line indices: [Bas, Son) content, [Son, Bitis) blank
  // The 1-based header line, the same numbering Kurallar matches against a rule's Satir to know
  // which old block a kept rule came from.
  int Satir() const { return int(Baslik) + 1; }
};

// One key as Anahtarlar should leave it. With Degisti false the old lines stay untouched, whatever
// Deger holds.
struct TAnahtar_Istegi {
  std::string Anahtar;
  std::optional<std::string> Deger;  // nothing: the key is not written
  bool Degisti = false;
};

class TKoruyucu {
 public:
  // Splits the old text into lines, each keeping its '\n'; a final line without one is kept as it
  // is, and an empty text gives no lines.
  TKoruyucu(const TPlan& Yeni, std::string_view Eski) : FYeni(Yeni) {
    for (size_t i = 0; i < Eski.size();) {
      const size_t e = Eski.find('\n', i);
      if (e == std::string_view::npos) {
        FSatirlar.emplace_back(Eski.substr(i));
        break;
      }
      FSatirlar.emplace_back(Eski.substr(i, e - i + 1));
      i = e + 1;
    }
    // The line end for new lines is taken from the first line only.
    if (!FSatirlar.empty() && FSatirlar[0].ends_with("\r\n")) FSon = "\r\n";
    FSonla_Biter = Eski.empty() || Eski.ends_with('\n');
    std::vector<TPlan_Sorunu> yok_sayilan;
    // The old text is parsed as a plan too, as the baseline for what changed; its problems are
    // ignored here.
    Plan_Metni_Coz(Eski, Yeni.Dosya, FEski, yok_sayilan);
    // Units keep pointers into FKok, so it must be parsed before Birimleri_Bul and not replaced
    // afterwards. Invalid TOML throws toml::parse_error, which Korunan_Metin catches.
    FKok = toml::parse(Eski);
    Birimleri_Bul();
  }

  // Each unit's content starts as its old lines. Bolum and Kurallar then replace contents, mark
  // units for deletion and queue new blocks before or after units, or at the end. Last comes
  // assembly.
  std::string Yaz() {
    const size_t n = FBirimler.size();
    FIcerik.resize(n);
    FSil.assign(n, false);
    FOnce.resize(n);
    FSonra.resize(n);
    for (size_t u = 0; u < n; ++u)
      FIcerik[u].assign(FSatirlar.begin() + long(FBirimler[u].Bas), FSatirlar.begin() + long(FBirimler[u].Son));

    // In a fresh file's order, so what lands on one place lands in that order.
    Bolum(tPlan, true, [&] { return Taze_Plan(FYeni); }, [&](const TBirim& b) { return Plan_Duzenle(b); });
    Bolum(tHaftalar, !FYeni.Haftalar.empty(), [&] { return Taze_Haftalar(FYeni); },
          [&](const TBirim& b) { return Haftalar_Duzenle(b); });
    Kurallar(tDonem, FYeni.Donemler, FEski.Donemler, Taze_Donem,
             [&](const TBirim& b, const TDonem_Kurali& k, const TDonem_Kurali* e) { return Donem_Duzenle(b, k, e); });
    Kurallar(tGun, FYeni.Gunler, FEski.Gunler, Taze_Gun,
             [&](const TBirim& b, const TGun_Kurali& k, const TGun_Kurali* e) { return Gun_Duzenle(b, k, e); });
    Bolum(tTatiller, Tatil_Var(FYeni), [&] { return Taze_Tatiller(FYeni); },
          [&](const TBirim& b) { return Tatiller_Duzenle(b); });

    // Lines before the first unit's comments are kept as they are; with no units that is the whole
    // text.
    FCikti.assign(FSatirlar.begin(), FSatirlar.begin() + long(n ? FBirimler[0].Bas : FSatirlar.size()));
    for (size_t u = 0; u < n; ++u) {
      for (const auto& blok : FOnce[u]) Ekle(blok);
      if (!FSil[u]) {
        for (const auto& s : FIcerik[u]) Koy(s);
        // A deleted unit takes its trailing blank lines with it, but its queued before and after
        // blocks are still written.
        for (size_t i = FBirimler[u].Son; i < FBirimler[u].Bitis; ++i) Koy(FSatirlar[i]);
      }
      for (const auto& blok : FSonra[u]) Ekle(blok);
    }
    for (const auto& blok : FSona) Ekle(blok);

    // A block gone from the end leaves no more blank lines there than the file had.
    size_t eski_bos = 0, yeni_bos = 0;
    while (eski_bos < FSatirlar.size() && Bos(FSatirlar[FSatirlar.size() - 1 - eski_bos])) ++eski_bos;
    while (yeni_bos < FCikti.size() && Bos(FCikti[FCikti.size() - 1 - yeni_bos])) ++yeni_bos;
    for (; yeni_bos > eski_bos; --yeni_bos) FCikti.pop_back();

    std::string out;
    for (size_t i = 0; i < FCikti.size(); ++i) {
      out += FCikti[i];
      // Kept lines carry their own ends. New lines get FSon, except the very last one when the old
      // text had no final line end.
      if (!FCikti[i].ends_with('\n') && (i + 1 < FCikti.size() || FSonla_Biter)) out += FSon;
    }
    return out;
  }

 private:
  // A table counts as a block only when its first source line starts with '['. A known section
  // written any other way, such as an inline table, throws; a non-table value under a known name
  // throws too.
  void Birimleri_Bul() {
    auto baslikli = [&](const toml::table& t) {
      const size_t i = size_t(t.source().begin.line) - 1;
      return i < FSatirlar.size() && Kirp(FSatirlar[i]).starts_with('[');
    };
    auto ekle = [&](TTur tur, const toml::table& t) {
      TBirim b;
      b.Tur = tur;
      b.Tablo = &t;
      b.Baslik = size_t(t.source().begin.line) - 1;
      FBirimler.push_back(b);
    };
    for (auto&& [anahtar, deger] : FKok) {
      const std::string_view k = anahtar.str();
      const TTur tur = k == "plan"       ? tPlan
                       : k == "weeks"    ? tHaftalar
                       : k == "holidays" ? tTatiller
                       : k == "period"   ? tDonem
                       : k == "day"      ? tGun
                                         : tDiger;
      if (const auto* t = deger.as_table()) {
        const bool bolum = tur == tPlan || tur == tHaftalar || tur == tTatiller;
        // A headed table that is not a known section, such as a plain [period], becomes a tDiger
        // block. It keeps its place but is never edited.
        if (baslikli(*t))
          ekle(bolum ? tur : tDiger, *t);
        else if (bolum)
          throw TOlmaz{};
      } else if (const auto* a = deger.as_array(); a && a->is_array_of_tables()) {
        for (const auto& e : *a) {
          if (baslikli(*e.as_table()))
            ekle(tur == tDonem || tur == tGun ? tur : tDiger, *e.as_table());
          else if (tur != tDiger)
            throw TOlmaz{};
        }
      } else if (tur != tDiger) {
        throw TOlmaz{};
      }
    }
    // Units are sorted by header line so that unit order is file order, which the placement logic
    // and the Bas/Bitis ranges rely on.
    std::sort(FBirimler.begin(), FBirimler.end(), [](const TBirim& a, const TBirim& b) { return a.Baslik < b.Baslik; });
    for (size_t i = 0; i < FBirimler.size(); ++i) {
      // Two tables on one header line cannot be told apart as blocks.
      if (i && FBirimler[i].Baslik == FBirimler[i - 1].Baslik) throw TOlmaz{};
      // Comments directly above a header are the block's own.
      const size_t alt = i ? FBirimler[i - 1].Baslik + 1 : 0;
      size_t b = FBirimler[i].Baslik;
      while (b > alt && Yorum(FSatirlar[b - 1])) --b;
      FBirimler[i].Bas = b;
    }
    for (size_t i = 0; i < FBirimler.size(); ++i) {
      TBirim& b = FBirimler[i];
      // Bitis is the next unit's Bas. Son backs over blank lines but never past the header.
      // Example: with Baslik 3, "a=1" at 4, blank lines at 5 and 6 and the next Bas at 7, Bitis is
      // 7 and Son is 5.
      b.Bitis = i + 1 < FBirimler.size() ? FBirimler[i + 1].Bas : FSatirlar.size();
      b.Son = b.Bitis;
      while (b.Son > b.Baslik + 1 && Bos(FSatirlar[b.Son - 1])) --b.Son;
    }
  }

  // Output: a line of the text in order; a block put in keeps a blank line around it.
  void Koy(const std::string& s) {
    // FAyir is set by Ekle, so the first nonblank kept line after an inserted block gets a blank
    // line above it; a kept blank line already serves.
    if (FAyir && !Bos(s)) FCikti.emplace_back();
    FAyir = false;
    FCikti.push_back(s);
  }
  void Ekle(const TSatirlar& blok) {
    // No blank line is added at the very top or when output already ends in one.
    if (!FCikti.empty() && !Bos(FCikti.back())) FCikti.emplace_back();
    FCikti.insert(FCikti.end(), blok.begin(), blok.end());
    FAyir = true;
  }

  // A new block where a fresh file would have its kind: after the last block of a kind
  // that comes before it, else before the first that comes after, else at the end.
  void Yerine_Koy(TTur tur, TSatirlar blok) {
    // Example: a new [weeks] block with [plan] and [[day]] present goes after [plan]; with only
    // [[day]] present it goes before the first day. tDiger units (-1) never match either loop.
    for (size_t u = FBirimler.size(); u-- > 0;) {
      const int s = Sirasi(FBirimler[u].Tur);
      if (s >= 0 && s < Sirasi(tur)) return FSonra[u].push_back(std::move(blok));
    }
    for (size_t u = 0; u < FBirimler.size(); ++u)
      if (Sirasi(FBirimler[u].Tur) > Sirasi(tur)) return FOnce[u].push_back(std::move(blok));
    FSona.push_back(std::move(blok));
  }

  template <class FTaze, class FDuzen>
  void Bolum(TTur tur, bool gerekli, FTaze taze, FDuzen duzen) {
    // A section present in the old text is always edited, even when gerekli is false. It is never
    // removed, so an emptied [weeks] keeps its header.
    for (size_t u = 0; u < FBirimler.size(); ++u)
      if (FBirimler[u].Tur == tur) return void(FIcerik[u] = duzen(FBirimler[u]));
    if (gerekli) Yerine_Koy(tur, taze());
  }

  // The rules of a kind: kept ones take the places of the kind's surviving blocks in the
  // new order; a new one goes just before the kept rule after it, or after the kind's last block.
  template <class K, class FTaze, class FDuzen>
  void Kurallar(TTur tur, const std::vector<K>& yeni, const std::vector<K>& eski, FTaze taze, FDuzen duzen) {
    std::vector<size_t> birimler;
    for (size_t u = 0; u < FBirimler.size(); ++u)
      if (FBirimler[u].Tur == tur) birimler.push_back(u);
    std::vector<bool> alindi(FBirimler.size(), false);
    std::vector<long> kaynak(yeni.size(), -1);
    // A new rule takes the first untaken old block whose header line equals its Satir; each block
    // is taken at most once.
    for (size_t i = 0; i < yeni.size(); ++i)
      for (size_t u : birimler)
        if (!alindi[u] && yeni[i].Satir == FBirimler[u].Satir()) {
          alindi[u] = true;
          kaynak[i] = long(u);
          break;
        }
    std::vector<size_t> yerler;
    for (size_t u : birimler) {
      // Old blocks no new rule came from are deleted.
      FSil[u] = !alindi[u];
      if (alindi[u]) yerler.push_back(u);
    }
    size_t j = 0;
    std::vector<TSatirlar> bekleyen;
    for (size_t i = 0; i < yeni.size(); ++i) {
      if (kaynak[i] < 0) {
        bekleyen.push_back(taze(yeni[i]));
        continue;
      }
      const size_t yer = yerler[j++];
      for (auto& b : bekleyen) FOnce[yer].push_back(std::move(b));
      bekleyen.clear();
      const TBirim& b = FBirimler[size_t(kaynak[i])];
      const K* e = nullptr;
      // Of old parsed rules on the same line, the last wins.
      for (const auto& k : eski)
        if (k.Satir == b.Satir()) e = &k;
      // An unchanged rule keeps its source block's lines verbatim, comments included.
      if (e && Ayni_Kural(*e, yeni[i]))
        FIcerik[yer].assign(FSatirlar.begin() + long(b.Bas), FSatirlar.begin() + long(b.Son));
      else
        FIcerik[yer] = duzen(b, yeni[i], e);
    }
    if (bekleyen.empty()) return;
    // Leftover new rules go after the last kept block, else after the last old block of the kind,
    // which may be deleted, else where a fresh file puts the kind.
    if (!yerler.empty() || !birimler.empty()) {
      auto& hedef = FSonra[yerler.empty() ? birimler.back() : yerler.back()];
      for (auto& b : bekleyen) hedef.push_back(std::move(b));
      return;
    }
    for (auto& b : bekleyen) Yerine_Koy(tur, std::move(b));
  }

  // Compares every field that Taze_Donem writes; any difference sends the block to Donem_Duzenle,
  // which rewrites only the keys that differ.
  static bool Ayni_Kural(const TDonem_Kurali& a, const TDonem_Kurali& b) {
    return a.Ad == b.Ad && a.Baslangic == b.Baslangic && a.Bitis == b.Bitis && a.Secim == b.Secim;
  }
  static bool Ayni_Kural(const TGun_Kurali& a, const TGun_Kurali& b) {
    return a.Tarih == b.Tarih && a.Ad == b.Ad && a.Secim == b.Secim;
  }

  // One block's lines, edited line by line.
  class TDuzen {
   public:
    // Slots are indexed from the unit's Bas. An empty optional is a deleted line, and FSonra[i]
    // holds new lines written after slot i. It keeps references to its TKoruyucu and unit.
    TDuzen(const TKoruyucu& k, const TBirim& b) : K(k), B(b), FSatir(b.Son - b.Bas), FSonra(b.Son - b.Bas) {
      for (size_t i = 0; i < FSatir.size(); ++i) FSatir[i] = k.FSatirlar[b.Bas + i];
    }
    // The block's index of a line of the file that must lie in its body.
    size_t Yer(uint32_t satir) const {
      const size_t i = size_t(satir) - 1;
      // A line of 0, the header line, or one at or past Son (trailing blank lines or another
      // block) throws.
      if (satir == 0 || i <= B.Baslik || i >= B.Son) throw TOlmaz{};
      return i - B.Bas;
    }
    size_t Baslik() const { return B.Baslik - B.Bas; }
    const std::string& Eski(size_t i) const { return K.FSatirlar[B.Bas + i]; }
    void Sil(size_t ilk, size_t son) {
      for (size_t i = ilk; i <= son; ++i) FSatir[i].reset();
    }
    // The value of lines ilk..son replaced, its key and a comment after it kept.
    void Deger(size_t ilk, size_t son, const toml::source_region& r, const std::string& deger) {
      // Throws when either line was already deleted, so two edits never overlap.
      if (!FSatir[ilk] || !FSatir[son]) throw TOlmaz{};
      FSatir[ilk] = Deger_Yerine(*FSatir[ilk], *FSatir[son], r, deger);
      if (son > ilk) Sil(ilk + 1, son);
    }
    void Satir_Yerine(size_t i, std::string s) { FSatir[i] = std::move(s); }
    void Sonra_Ekle(size_t i, std::string s) { FSonra[i].push_back(std::move(s)); }
    const std::optional<std::string>& Satir(size_t i) const { return FSatir[i]; }
    size_t Boyut() const { return FSatir.size(); }

    TSatirlar Sonuc() const {
      TSatirlar out;
      for (size_t i = 0; i < FSatir.size(); ++i) {
        if (FSatir[i]) out.push_back(*FSatir[i]);
        out.insert(out.end(), FSonra[i].begin(), FSonra[i].end());
      }
      return out;
    }

   private:
    const TKoruyucu& K;
    const TBirim& B;
    std::vector<std::optional<std::string>> FSatir;
    std::vector<TSatirlar> FSonra;
  };

  // Linear search by key text. It returns the key node with the value so that both source
  // positions are at hand.
  static std::pair<const toml::key*, const toml::node*> Bul(const toml::table& t, std::string_view ad) {
    for (auto&& [k, v] : t)
      if (k.str() == ad) return {&k, &v};
    return {nullptr, nullptr};
  }

  // Keys of a section or rule, in a fresh file's order: an unchanged one keeps its lines, a
  // changed one its key and comment, a new one comes after the key before it (or takes
  // back its commented-out line).
  TSatirlar Anahtarlar(const TBirim& b, const std::vector<TAnahtar_Istegi>& istekler) const {
    TDuzen d(*this, b);
    std::optional<size_t> onceki;
    for (const auto& ist : istekler) {
      const auto [k, v] = Bul(*b.Tablo, ist.Anahtar);
      if (v) {
        const size_t kb = d.Yer(k->source().begin.line), vb = d.Yer(v->source().begin.line),
                     ve = d.Yer(v->source().end.line);
        // A key and its value must start on one line for the edit to keep the key.
        if (kb != vb) throw TOlmaz{};
        // onceki tracks the last line of the last key seen in request order, so a missing key is
        // added right after the key that precedes it.
        onceki = ve;
        if (!ist.Degisti) continue;
        if (ist.Deger)
          d.Deger(vb, ve, v->source(), *ist.Deger);
        else
          d.Sil(kb, ve);
        continue;
      }
      if (!ist.Degisti || !ist.Deger) continue;
      if (auto i = Yorumdaki(d, ist.Anahtar, *ist.Deger)) {
        onceki = *i;
        continue;
      }
      // With no earlier key present, the new line goes right after the header; it is written
      // without a comment.
      d.Sonra_Ekle(onceki ? *onceki : d.Baslik(), Satir(ist.Anahtar, *ist.Deger));
    }
    return d.Sonuc();
  }

  // "# controllers = [...]   # comment" becomes "controllers = <deger>   # comment".
  static std::optional<size_t> Yorumdaki(TDuzen& d, const std::string& anahtar, const std::string& deger) {
    for (size_t i = d.Baslik() + 1; i < d.Boyut(); ++i) {
      // Only lines that are still untouched and still comments are candidates.
      if (!d.Satir(i) || d.Satir(i) != d.Eski(i) || !Yorum(*d.Satir(i))) continue;
      const std::string_view govde = Govde(*d.Satir(i));
      const size_t girinti = govde.find('#');
      std::string_view geri = govde.substr(girinti);
      while (!geri.empty() && (geri.front() == '#' || geri.front() == ' ' || geri.front() == '\t')) geri.remove_prefix(1);
      // The text after the '#' marks must be the key and then '='. Example: "#  controllers = []
      // # note" leaves "controllers = []  # note"; "controllers_x = 1" fails because '_' follows
      // the key.
      if (!geri.starts_with(anahtar) || !Kirp(geri.substr(anahtar.size())).starts_with('=')) continue;
      try {
        // Parsed as a document of its own, so the value's columns are relative to geri, and the
        // value must fit on its first line.
        const toml::table t = toml::parse(geri);
        const toml::node* v = t.get(anahtar);
        if (!v || v->source().begin.line != 1 || v->source().end.line != 1) continue;
        // Indentation before the '#' is kept; the comment marks go, and the comment after the
        // value stays.
        d.Satir_Yerine(i, std::string(govde.substr(0, girinti)) + Deger_Yerine(geri, geri, v->source(), deger) +
                              std::string(Sonu(*d.Satir(i))));
        return i;
      } catch (const toml::parse_error&) {
        continue;
      }
    }
    return std::nullopt;
  }

  TSatirlar Plan_Duzenle(const TBirim& b) const {
    const TPlan &y = FYeni, &e = FEski;
    const bool cihaz_degisti =
        y.Cihazlar_Verildi != e.Cihazlar_Verildi || (y.Cihazlar_Verildi && y.Cihazlar != e.Cihazlar);
    return Anahtarlar(
        b, {
               {"name", y.Ad.empty() ? std::nullopt : std::optional(Metin_Degeri(y.Ad)), y.Ad != e.Ad},
               {"week", Secim_Degeri(y.Hafta), !(y.Hafta == e.Hafta) || e.Hafta_Satiri == 0},
               {"controllers", y.Cihazlar_Verildi ? std::optional(Liste_Degeri(y.Cihazlar)) : std::nullopt,
                cihaz_degisti},
               {"clock_limit", std::to_string(y.Saat_Siniri), y.Saat_Siniri != e.Saat_Siniri},
           });
  }

  TSatirlar Tatiller_Duzenle(const TBirim& b) const {
    const TPlan &y = FYeni, &e = FEski;
    return Anahtarlar(
        b, {
               {"national", y.Milli_Tatiller ? "true" : "false", y.Milli_Tatiller != e.Milli_Tatiller},
               {"ics", y.Ical_Dosyalari.empty() ? std::nullopt : std::optional(Liste_Degeri(y.Ical_Dosyalari)),
                y.Ical_Dosyalari != e.Ical_Dosyalari},
           });
  }

  TSatirlar Donem_Duzenle(const TBirim& b, const TDonem_Kurali& y, const TDonem_Kurali* e) const {
    return Anahtarlar(b, {
                             {"name", y.Ad.empty() ? std::nullopt : std::optional(Metin_Degeri(y.Ad)), !e || e->Ad != y.Ad},
                             {"from", y.Baslangic.Metin(), !e || !(e->Baslangic == y.Baslangic)},
                             {"to", y.Bitis.Metin(), !e || !(e->Bitis == y.Bitis)},
                             {"week", Secim_Degeri(y.Secim), !e || !(e->Secim == y.Secim)},
                         });
  }

  TSatirlar Gun_Duzenle(const TBirim& b, const TGun_Kurali& y, const TGun_Kurali* e) const {
    return Anahtarlar(b, {
                             {"date", y.Tarih.Metin(), !e || !(e->Tarih == y.Tarih)},
                             {"name", y.Ad.empty() ? std::nullopt : std::optional(Metin_Degeri(y.Ad)), !e || e->Ad != y.Ad},
                             {"week", Secim_Degeri(y.Secim), !e || !(e->Secim == y.Secim)},
                         });
  }

  // Weeks are known by their line: a renamed one keeps its line, its spacing and comment.
  TSatirlar Haftalar_Duzenle(const TBirim& b) const {
    TDuzen d(*this, b);
    struct TEski {
      std::string Ad;
      const toml::key* K;
      const toml::node* V;
      bool Alindi = false;
    };
    std::vector<TEski> eski;
    // son becomes the last body line any old entry uses; new weeks are written after it.
    size_t son = d.Baslik();
    for (auto&& [k, v] : *b.Tablo) {
      eski.push_back({std::string(k.str()), &k, &v});
      son = std::max(son, d.Yer(v.source().end.line));
    }
    TSatirlar yeniler;
    for (const auto& h : FYeni.Haftalar) {
      TEski* e = nullptr;
      for (auto& x : eski)
        if (!x.Alindi && h.Satir > 0 && uint32_t(h.Satir) == x.V->source().begin.line) e = &x;
      if (!e) {
        yeniler.push_back(Satir(Anahtar_Metni(h.Ad), Metin_Degeri(h.Dosya)));
        continue;
      }
      e->Alindi = true;
      const auto* s = e->V->as_string();
      // A week with its name and file unchanged keeps its line untouched.
      if (e->Ad == h.Ad && s && s->get() == h.Dosya) continue;
      const toml::source_region kr = e->K->source(), vr = e->V->source();
      const size_t kb = d.Yer(kr.begin.line), vb = d.Yer(vr.begin.line), ve = d.Yer(vr.end.line);
      if (kb != vb || kr.end.line != kr.begin.line) throw TOlmaz{};
      const std::string &ilk = d.Eski(vb), &son_satir = d.Eski(ve);
      // a and z bound the key, and db is where the value starts, so the spacing and '=' between
      // key and value are kept.
      const size_t a = Bayt(ilk, kr.begin.column), z = Bayt(ilk, kr.end.column), db = Bayt(ilk, vr.begin.column);
      if (!(a <= z && z <= db)) throw TOlmaz{};
      d.Satir_Yerine(vb, ilk.substr(0, a) + Anahtar_Metni(h.Ad) + ilk.substr(z, db - z) + Metin_Degeri(h.Dosya) +
                             son_satir.substr(std::min(son_satir.size(), Bayt(son_satir, vr.end.column))));
      if (ve > vb) d.Sil(vb + 1, ve);
    }
    for (const auto& x : eski)
      if (!x.Alindi) d.Sil(d.Yer(x.K->source().begin.line), d.Yer(x.V->source().end.line));
    for (auto& s : yeniler) d.Sonra_Ekle(son, std::move(s));
    return d.Sonuc();
  }

  // A reference: the plan passed in must outlive the writer.
  const TPlan& FYeni;
  TPlan FEski;
  toml::table FKok;
  std::vector<std::string> FSatirlar;
  std::string FSon = "\n";
  bool FSonla_Biter = true;
  std::vector<TBirim> FBirimler;
  // FIcerik, FSil, FOnce and FSonra are indexed like FBirimler and sized in Yaz; FSona holds
  // blocks for the end of the file.
  std::vector<TSatirlar> FIcerik;
  std::vector<bool> FSil;
  std::vector<std::vector<TSatirlar>> FOnce, FSonra;
  std::vector<TSatirlar> FSona;
  TSatirlar FCikti;
  // Set after an inserted block until a nonblank kept line is written.
  bool FAyir = false;
};

}  // namespace

std::optional<std::string> Korunan_Metin(const TPlan& Yeni, std::string_view Eski) {
  try {
    // Any shape the writer gives up on (TOlmaz) or any TOML parse error yields nothing.
    return TKoruyucu(Yeni, Eski).Yaz();
  } catch (const TOlmaz&) {
  } catch (const toml::parse_error&) {
  }
  return std::nullopt;
}

}  // namespace belora::plan::metin
