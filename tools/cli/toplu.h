// What the commands that work the whole controller list (--all) share: their options, the
// list, the run with Ctrl+C, and the table of outcomes.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "fleet/fleet.h"
#include "tools/cli/parser.h"

namespace belora::cli {

struct TToplu {
  const bool* Tum = nullptr;
  const std::string* Ini = nullptr;
  const std::string* Paralel = nullptr;
};
// --all, --ini FILE and --parallel N on a command.
TToplu Toplu_Secenekleri(TKomutlar& k, TKomut c);
// The help note of a command that takes --all.
extern const char kToplu_Notu[];

// The command's ADDR and its other argument (named ad, e.g. "FILE"; none when ad is empty)
// as the line gave them: with --all the one given argument is the other one. A wrong mix
// is a usage error (rc set).
bool Konumlar(TOrtam& o, const TToplu& t, std::string& addr, std::string& deger, const std::string& ad, int& rc);

// The folder of the program's own "Cihazlar.ini" (and "plan.toml"), ending with a separator.
std::string Ayar_Klasoru();
// The controller list "Cihazlar.ini" (ini: another file; empty: the program's own).
bool Cihaz_Listesi_Oku(TOrtam& o, const std::string& ini, std::vector<fleet::TController>& liste, int& rc);

using TToplu_Islem =
    std::function<std::vector<fleet::TResult>(fleet::TFleetRun&, const std::vector<fleet::TController>&)>;
// Runs op on the list (or on addr alone when given) with Ctrl+C cancelling, then prints
// the table and the summary; saat adds the clock columns. kBasari only when every
// controller ended stOk.
int Toplu_Calistir(TOrtam& o, const TToplu& t, bool saat, const TToplu_Islem& op, const std::string& addr = "");
// The same on a list already chosen; paralel is --parallel as given.
int Listeyi_Calistir(TOrtam& o, const std::vector<fleet::TController>& liste, const std::string& paralel, bool saat,
                     const TToplu_Islem& op);

}  // namespace belora::cli
