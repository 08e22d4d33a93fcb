/*
 * Wraps CLI11 for the tool: TKomutlar builds the command tree, keeps every option value in storage
 * it owns and hands out pointers that the handlers read after parsing. Calistir reverses the
 * arguments for CLI11, parses, turns CLI11's exceptions into usage errors, then checks empty
 * values, leftover words and the timeout before running the handler registered for the chosen
 * command. Help text is built here rather than by CLI11: a formatter routes CLI11's own help
 * requests to Yardim, which renders usage, commands, arguments and options as padded two-column
 * tables. TOrtam carries the streams and the chosen command, so its error helpers can print that
 * command's usage line.
 */
#include "tools/cli/parser.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>

#include "devicelib/device_lib.h"
#include "platform/codepage.h"
#include "support/istr.h"

namespace belora::cli {
namespace {

constexpr size_t kSutun = 28;  // a longer first column puts its text on the next line

// Every subcommand, not only the parsed ones.
std::vector<const CLI::App*> Alt_Komutlar(const CLI::App& a) {
  // A predicate that accepts every subcommand returns all of them; get_subcommands() without one
  // returns only those parsed, which Secilen relies on.
  return a.get_subcommands([](const CLI::App*) { return true; });
}

// A group is any command that has subcommands.
bool Grup_mu(const CLI::App& a) { return !Alt_Komutlar(a).empty(); }

// "week write": the names below the root.
std::string Yol(const CLI::App& a) {
  std::string yol;
  // Stops before the root so its name never appears; each parent's name goes in front, so "write"
  // under "week" gives "week write".
  for (const CLI::App* p = &a; p->get_parent() != nullptr; p = p->get_parent())
    yol = p->get_name() + (yol.empty() ? "" : " " + yol);
  return yol;
}

std::string Program_ve_Yol(const CLI::App& a) {
  const std::string yol = Yol(a);
  return "belora-cli" + (yol.empty() ? "" : " " + yol);
}

std::vector<const CLI::Option*> Argumanlar(const CLI::App& a) {
  return a.get_options([](const CLI::Option* o) { return o->get_positional(); });
}

std::vector<const CLI::Option*> Secenekler(const CLI::App& a) {
  return a.get_options([](const CLI::Option* o) { return !o->get_positional(); });
}

// An optional list is that of "help [KOMUT ...]"; a single optional one is checked by its command.
std::string Arguman_Adi(const CLI::Option& o) {
  const std::string ad = o.get_option_text().empty() ? o.get_name() : o.get_option_text();
  // Required and single-valued arguments show bare; an optional one that takes several, like
  // help's KOMUT, shows as "[KOMUT ...]".
  return o.get_required() || o.get_expected_max() <= 1 ? ad : "[" + ad + " ...]";
}

std::string Arguman_Satiri(const CLI::App& a) {
  std::string s;
  for (const CLI::Option* o : Argumanlar(a)) s += (s.empty() ? "" : " ") + Arguman_Adi(*o);
  return s;
}

std::string Secenek_Adi(const CLI::Option& o) {
  std::string s;
  // Short names come first with one dash, then long names with two, as in "-q, --quiet"; the value
  // placeholder follows, as in "--timeout MS".
  for (const auto& n : o.get_snames()) s += (s.empty() ? "-" : ", -") + n;
  for (const auto& n : o.get_lnames()) s += (s.empty() ? "--" : ", --") + n;
  return o.get_option_text().empty() ? s : s + " " + o.get_option_text();
}

std::string Kullanim_Satiri(const CLI::App& a) {
  std::string s = Program_ve_Yol(a);
  if (Secenekler(a).size() > 1) s += " [SEÇENEKLER]";  // more than --help
  // A group shows "KOMUT ..." instead of its own arguments.
  if (Grup_mu(a)) return s + " KOMUT ...";
  const std::string args = Arguman_Satiri(a);
  return args.empty() ? s : s + " " + args;
}

// Two columns; the first is padded by characters.
void Tablo(std::string& metin, const std::vector<std::pair<std::string, std::string>>& satirlar) {
  size_t genislik = 0;
  // The column width is that of the widest left cell that fits in kSutun; longer cells do not
  // widen it.
  for (const auto& [sol, sag] : satirlar)
    if (codepage::Char_Count(sol) <= kSutun) genislik = std::max(genislik, codepage::Char_Count(sol));
  for (const auto& [sol, sag] : satirlar) {
    // A row with no description prints its left cell alone.
    if (sag.empty()) {
      metin += "  " + sol + "\n";
    } else if (codepage::Char_Count(sol) > kSutun) {
      // The text is indented by genislik+2 after the two leading spaces, which is where the second
      // column starts in the padded rows.
      metin += "  " + sol + "\n  " + std::string(genislik + 2, ' ') + sag + "\n";
    } else {
      metin += "  " + Doldur(sol, genislik) + "  " + sag + "\n";
    }
  }
}

// Every command under a group, as "week write ADDR FILE".
void Komut_Satirlari(const CLI::App& a, std::vector<std::pair<std::string, std::string>>& satirlar) {
  for (const CLI::App* k : Alt_Komutlar(a)) {
    // Groups are flattened: their commands are listed with full paths instead of the group's own
    // name.
    if (Grup_mu(*k)) {
      Komut_Satirlari(*k, satirlar);
      continue;
    }
    const std::string args = Arguman_Satiri(*k);
    satirlar.emplace_back(Yol(*k) + (args.empty() ? "" : " " + args), k->get_description());
  }
}

std::string Yardim(const CLI::App& a) {
  // Sections come in a fixed order: usage, description, commands for groups, arguments, options,
  // footer notes and, for groups, a hint on per-command help.
  std::string metin = "kullanım: " + Kullanim_Satiri(a) + "\n";
  if (!a.get_description().empty()) metin += a.get_description() + "\n";
  std::vector<std::pair<std::string, std::string>> satirlar;
  if (Grup_mu(a)) {
    Komut_Satirlari(a, satirlar);
    metin += "\nkomutlar:\n";
    Tablo(metin, satirlar);
  }
  satirlar.clear();
  for (const CLI::Option* o : Argumanlar(a)) satirlar.emplace_back(Arguman_Adi(*o), o->get_description());
  if (!satirlar.empty()) {
    metin += "\nargümanlar:\n";
    Tablo(metin, satirlar);
  }
  satirlar.clear();
  for (const CLI::Option* o : Secenekler(a)) satirlar.emplace_back(Secenek_Adi(*o), o->get_description());
  metin += "\nseçenekler:\n";
  Tablo(metin, satirlar);
  if (!a.get_footer().empty()) metin += "\n" + a.get_footer() + "\n";
  if (Grup_mu(a)) metin += "\nBir komutun ayrıntıları: " + Program_ve_Yol(a) + " KOMUT --help\n";
  return metin;
}

// So that help asked of CLI11 directly looks the same.
class TBicim : public CLI::FormatterBase {
 public:
  // Help that CLI11 produces by itself comes out as Yardim's text.
  std::string make_help(const CLI::App* a, std::string, CLI::AppFormatMode) const override { return Yardim(*a); }
};

// The command the line chose: the last one parsed, or the root.
const CLI::App& Secilen(const CLI::App& kok) {
  const CLI::App* a = &kok;
  // Follows the first parsed subcommand at each level; with require_subcommand(0, 1) there is at
  // most one per level, so this is the chain the line named.
  for (auto alt = a->get_subcommands(); !alt.empty(); alt = a->get_subcommands()) a = alt.front();
  return *a;
}

std::string Birlestir(const std::vector<std::string>& parcalar) {
  std::string s;
  for (const auto& p : parcalar) s += (s.empty() ? "" : " ") + p;
  return s;
}

// A word starting with "-" followed by something other than a digit, so "-5" counts as a value and
// a lone "-" is not an option.
bool Secenek_Gibi(const std::string& s) { return s.size() > 1 && s[0] == '-' && !std::isdigit(uint8_t(s[1])); }

}  // namespace

std::string Doldur(const std::string& metin, size_t genislik) {
  // Pads by character count; text already at or past the width is returned unchanged, never cut.
  const size_t n = codepage::Char_Count(metin);
  return n >= genislik ? metin : metin + std::string(genislik - n, ' ');
}

int TOrtam::Basari(const std::string& satir) {
  if (!quiet) out << satir << "\n";
  return kBasari;
}

int TOrtam::Kullanim_Hatasi(const std::string& hata) {
  // Each usage error prints the message, then the usage line and the help hint of the command the
  // line chose.
  err << "hata: " << hata << "\n"
      << "kullanım: " << Kullanim_Satiri(FKomut) << "\n"
      << "yardım: " << Program_ve_Yol(FKomut) << " --help\n";
  return kKullanim_Hatasi;
}

int TOrtam::Dosya_Hatasi(const std::string& dosya, const std::string& neden) {
  err << "hata: " << dosya << ": " << neden << "\n";
  // A file error returns the same code as a usage error.
  return kKullanim_Hatasi;
}

TKomutlar::TKomutlar()
    : FKok(std::make_unique<CLI::App>(
          "Zil denetleyicilerini, zil programı dosyalarını ve programın cihaz listesini yönetir.", "belora-cli")) {
  // Set before any subcommand exists: subcommands copy these.
  FKok->formatter(std::make_shared<TBicim>());
  FKok->set_help_flag("-h,--help", "bu yardımı yaz");
  // Unknown words stay with the command they follow, so the error can name both.
  FKok->allow_extras();
  // "/a/b.zil" is a path on both systems, never a Windows-style "/option".
  FKok->allow_windows_style_options(false);
  // The root takes at most one subcommand and may take none, so "belora-cli --timeout 10" parses
  // and is then reported as missing a command.
  FKok->require_subcommand(0, 1);
  // Kept as text in FZaman_Asimi; it is checked and applied only in Calistir after parsing.
  FKok->add_option("--timeout", FZaman_Asimi, "cihazın cevabı için en çok bekleme, ms (1..600000; verilmezse 5000)")
      ->option_text("MS");
  FKok->add_flag("-q,--quiet", FQuiet, "başarı satırını yazma");
}

TKomutlar::~TKomutlar() = default;

// Each option gets a fresh string whose address goes to CLI11 and to the caller, and both keep
// using it after later calls.
std::string& TKomutlar::Yeni_Deger() { return FDegerler.emplace_back(); }

TKomut TKomutlar::Grup(const std::string& ad, const std::string& aciklama) {
  TKomut g = FKok->add_subcommand(ad, aciklama);
  // A group takes at most one command; none is allowed so the missing-command error can list the
  // choices.
  g->require_subcommand(0, 1);
  return g;
}

TKomut TKomutlar::Komut(TKomut ust, const std::string& ad, const std::string& aciklama) {
  // A null parent puts the command at the root.
  TKomut k = (ust ? ust : FKok.get())->add_subcommand(ad, aciklama);
  k->require_subcommand(0, 1);
  if (ust) {
    // Options that Secenek registered on the parent are added again on the child, bound to the
    // same string, so they can be given on either side of the command name; only options already
    // on the parent when the child is made are copied.
    for (const CLI::Option* o : Secenekler(*ust)) {
      const auto yer = FOrtak.find({ust, o->get_name()});
      if (yer != FOrtak.end())
        FDolu_Olmali.push_back(
            k->add_option(o->get_name(), *yer->second, o->get_description())->option_text(o->get_option_text()));
    }
  }
  // Each command made here gets its own -q bound to the same FQuiet as the root's, so it works in
  // either position.
  k->add_flag("-q,--quiet", FQuiet, "başarı satırını yazma");
  return k;
}

// One handler per command, and registering again replaces it; a command with no handler is
// reported as missing a command.
void TKomutlar::Islem(TKomut komut, TIslem islem) { FIslemler[komut] = std::move(islem); }

const std::string* TKomutlar::Arguman(TKomut komut, const std::string& ad, const std::string& aciklama,
                                      const std::string& gorunum) {
  std::string& yer = Yeni_Deger();
  // Required, so an absent one raises RequiredError, which Calistir turns into "eksik argüman".
  komut->add_option(ad, yer, aciklama)->required()->option_text(gorunum);
  return &yer;
}

const std::string* TKomutlar::Istege_Bagli(TKomut komut, const std::string& ad, const std::string& aciklama,
                                          const std::string& gorunum) {
  std::string& yer = Yeni_Deger();
  komut->add_option(ad, yer, aciklama)->option_text(gorunum);
  return &yer;
}

const bool* TKomutlar::Bayrak(TKomut komut, const std::string& ad, const std::string& aciklama) {
  // The flag's storage starts false and keeps that value when the flag is absent.
  bool& yer = FBayraklar.emplace_back(false);
  komut->add_flag(ad, yer, aciklama);
  return &yer;
}

const std::string* TKomutlar::Adres(TKomut komut, bool istege_bagli) {
  const std::string aciklama = "cihazın adresi: HOST[:PORT] (port verilmezse 5000) veya SERIAL@BAUD";
  const std::string* yer = istege_bagli ? Istege_Bagli(komut, "ADDR", aciklama + "; --all ile verilmez")
                                        : Arguman(komut, "ADDR", aciklama);
  // Each command taking an address also gets its own --timeout, sharing FZaman_Asimi and the root
  // option's description.
  komut->add_option("--timeout", FZaman_Asimi, FKok->get_option("--timeout")->get_description())->option_text("MS");
  return yer;
}

const std::string* TKomutlar::Secenek(TKomut komut, const std::string& ad, const std::string& deger,
                                      const std::string& aciklama) {
  std::string& yer = Yeni_Deger();
  // Kept in FDolu_Olmali so a value given as an empty string is refused after parsing, and in
  // FOrtak so commands under this one can share it.
  FDolu_Olmali.push_back(komut->add_option(ad, yer, aciklama)->option_text(deger));
  FOrtak[{komut, ad}] = &yer;
  return &yer;
}

void TKomutlar::Not(TKomut komut, const std::string& metin) {
  if (!komut) komut = FKok.get();
  // Notes accumulate: each call adds a line below the existing footer.
  const std::string once = komut->get_footer();
  komut->footer(once.empty() ? metin : once + "\n" + metin);
}

int TKomutlar::Yardim_Komutu(TOrtam& o) {
  const CLI::App* a = FKok.get();
  // Walks the words given to help down the tree by exact name; an unknown word at any depth is a
  // usage error naming the whole path, and no words print the root help.
  for (const std::string& ad : FYardim_Yolu) {
    const auto alt = Alt_Komutlar(*a);
    const auto it = std::find_if(alt.begin(), alt.end(), [&](const CLI::App* k) { return k->get_name() == ad; });
    if (it == alt.end()) return o.Kullanim_Hatasi("bilinmeyen komut: " + Birlestir(FYardim_Yolu));
    a = *it;
  }
  o.out << Yardim(*a);
  return kBasari;
}

int TKomutlar::Calistir(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress) {
  // help is added on the first run only, after the groups have registered, so it lands last in the
  // command list.
  if (!FYardim_Eklendi) {
    FYardim_Eklendi = true;
    TKomut yardim = Komut(nullptr, "help", "bu yardımı veya bir komutun yardımını yaz");
    yardim->add_option("KOMUT", FYardim_Yolu, "komut adı (week, week write, ...)")->option_text("KOMUT");
    Islem(yardim, [this](TOrtam& o) { return Yardim_Komutu(o); });
  }
  // With no arguments the full help goes to stderr with the usage-error code.
  if (args.empty()) {
    err << Yardim(*FKok);
    return kKullanim_Hatasi;
  }
  std::vector<std::string> ters(args.rbegin(), args.rend());  // CLI11 takes them last first
  // Built on demand because the chosen command is known only after parsing, even a failed one.
  const auto ortam = [&] { return TOrtam(out, err, progress, FQuiet, Secilen(*FKok)); };
  try {
    FKok->parse(ters);
  } catch (const CLI::CallForHelp&) {
    // A help request prints the help of the deepest command reached and counts as success.
    out << Yardim(Secilen(*FKok));
    return kBasari;
  } catch (const CLI::RequiredError&) {
    std::string eksik;
    for (const CLI::Option* o : Argumanlar(Secilen(*FKok)))
      if (o->get_required() && o->count() == 0 && eksik.empty()) eksik = Arguman_Adi(*o);
    return ortam().Kullanim_Hatasi("eksik argüman: " + eksik);
  } catch (const CLI::ArgumentMismatch& e) {
    // CLI11 names the option before the first colon.
    const std::string ne = e.what();
    // A message beginning "--ports:" gives "--ports için değer eksik"; without a colon a generic
    // text is used.
    return ortam().Kullanim_Hatasi(ne.find(':') == std::string::npos
                                       ? "seçeneğin değeri eksik"
                                       : ne.substr(0, ne.find(':')) + " için değer eksik");
  } catch (const CLI::ParseError& e) {
    return ortam().Kullanim_Hatasi(std::string("geçersiz komut satırı: ") + e.what());
  }
  TOrtam o = ortam();
  const CLI::App& komut = Secilen(*FKok);
  // An option given with an empty value counts as given but blank, which handlers would treat as
  // absent; it is refused here.
  for (const CLI::Option* s : FDolu_Olmali)
    if (s->count() > 0 && s->as<std::string>().empty()) return o.Kullanim_Hatasi(s->get_name() + " için değer boş");
  // allow_extras keeps unknown words, and remaining(true) gathers them from every subcommand; they
  // are judged as an option, then as a command under a group, else as extra arguments.
  const std::vector<std::string> fazla = FKok->remaining(true);
  if (!fazla.empty()) {
    if (Secenek_Gibi(fazla.front())) return o.Kullanim_Hatasi("bilinmeyen seçenek: " + fazla.front());
    if (Grup_mu(komut)) return o.Kullanim_Hatasi("bilinmeyen komut: " + iStr::Trim(Yol(komut) + " " + fazla.front()));
    return o.Kullanim_Hatasi("fazla argüman: " + Birlestir(fazla));
  }
  // A group with no command chosen has no handler; the message lists its commands.
  const auto islem = FIslemler.find(&komut);
  if (islem == FIslemler.end()) {
    std::string adlar;
    for (const CLI::App* k : Alt_Komutlar(komut)) adlar += (adlar.empty() ? "" : ", ") + k->get_name();
    return o.Kullanim_Hatasi("komut eksik (" + adlar + ")");
  }
  if (!FZaman_Asimi.empty()) {
    // Accepts 1..600000 ms, and non-numeric text falls back to -1 and fails; the value is set
    // through SetTimeOut before the handler runs.
    const int64_t ms = iMath::Str_Int(FZaman_Asimi, -1);
    if (ms <= 0 || ms > 600000) return o.Kullanim_Hatasi("geçersiz zaman aşımı: " + FZaman_Asimi);
    TADeviceLib::SetTimeOut(int(ms));
  }
  // The handler's return value is returned as is.
  return islem->second(o);
}

}  // namespace belora::cli
