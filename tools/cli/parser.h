// The command tree of belora-cli. Groups and commands register here, so they all share one
// help layout, one error layout and the exit codes of cli.h. CLI11 does the parsing; only
// parser.cpp includes it, a group that needs more of it includes <CLI/CLI.hpp> itself.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tools/cli/cli.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace belora::cli {

// What a running command writes to, and how it reports its end.
class TOrtam {
 public:
  TOrtam(std::ostream& out, std::ostream& err, bool progress, bool quiet, const CLI::App& komut)
      : out(out), err(err), progress(progress), quiet(quiet), FKomut(komut) {}

  std::ostream& out;  // results and the success line
  std::ostream& err;  // errors and progress
  const bool progress;
  const bool quiet;

  // The one success line (unless --quiet); kBasari.
  int Basari(const std::string& satir);
  // "hata: ..." with the running command's usage; kKullanim_Hatasi.
  int Kullanim_Hatasi(const std::string& hata);
  // "hata: FILE: reason"; kKullanim_Hatasi.
  int Dosya_Hatasi(const std::string& dosya, const std::string& neden);

 private:
  const CLI::App& FKomut;
};

using TKomut = CLI::App*;
using TIslem = std::function<int(TOrtam&)>;

class TKomutlar {
 public:
  TKomutlar();
  ~TKomutlar();
  TKomutlar(const TKomutlar&) = delete;
  TKomutlar& operator=(const TKomutlar&) = delete;

  // A group of commands under the root ("week").
  TKomut Grup(const std::string& ad, const std::string& aciklama);
  // A command in a group, or at the root when ust is nullptr. Takes --quiet.
  TKomut Komut(TKomut ust, const std::string& ad, const std::string& aciklama);
  // What the command does once its line is parsed.
  void Islem(TKomut komut, TIslem islem);
  // The values below are filled by the parse and live as long as this registry, so
  // the command's Islem keeps their addresses.
  // A required argument, shown in the usage as `ad` or else as `gorunum` ("on|off").
  const std::string* Arguman(TKomut komut, const std::string& ad, const std::string& aciklama,
                             const std::string& gorunum = "");
  // An argument the command itself checks (required unless another option is given);
  // empty when not given. Shown like a required one.
  const std::string* Istege_Bagli(TKomut komut, const std::string& ad, const std::string& aciklama,
                                  const std::string& gorunum = "");
  // ADDR plus --timeout: a command that talks to a controller. With istege_bagli the
  // command checks ADDR itself (it may also work on the whole controller list).
  const std::string* Adres(TKomut komut, bool istege_bagli = false);
  // A flag without a value ("--all").
  const bool* Bayrak(TKomut komut, const std::string& ad, const std::string& aciklama);
  // An option with a value ("--ini", "FILE"); empty when not given. A group's option is also
  // taken after its command when that command declares the same option.
  const std::string* Secenek(TKomut komut, const std::string& ad, const std::string& deger,
                             const std::string& aciklama);
  // Lines shown at the end of the help of a command or group (nullptr: of the whole tool).
  void Not(TKomut komut, const std::string& metin);

  int Calistir(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress);

 private:
  int Yardim_Komutu(TOrtam& o);
  std::string& Yeni_Deger();

  std::unique_ptr<CLI::App> FKok;
  std::deque<std::string> FDegerler;  // parsed values; a deque keeps their addresses
  std::deque<bool> FBayraklar;
  std::map<const CLI::App*, TIslem> FIslemler;
  std::map<std::pair<const CLI::App*, std::string>, std::string*> FOrtak;  // a group option's storage
  std::vector<const CLI::Option*> FDolu_Olmali;                            // a given value may not be empty
  std::vector<std::string> FYardim_Yolu;
  bool FYardim_Eklendi = false;  // "help" comes last, after every group
  std::string FZaman_Asimi;
  bool FQuiet = false;
};

// Pads with spaces to `genislik` characters (not bytes: day names hold two-byte letters).
std::string Doldur(const std::string& metin, size_t genislik);

}  // namespace belora::cli
