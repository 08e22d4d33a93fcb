// Inside the plan's text writer: TOML values, the blocks of a fresh file, and the old text
// kept through an edit. Not for use outside plan_text*.cpp.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/plan.h"

namespace belora::plan::metin {

using TSatirlar = std::vector<std::string>;  // new lines have no end; lines of the old text keep theirs

// A TOML basic string: quotes, backslashes and control characters escaped, UTF-8 as it is.
std::string Metin_Degeri(std::string_view s);
std::string Liste_Degeri(const std::vector<std::string>& v);
// A bare key when TOML allows one, else a quoted one.
std::string Anahtar_Metni(std::string_view s);
std::string Secim_Degeri(const THafta_Secimi& s);
// "key = value", its comment in the example file's column.
std::string Satir(std::string_view Anahtar, const std::string& Deger, std::string_view Yorum = {});

TSatirlar Taze_Plan(const TPlan& p);
TSatirlar Taze_Haftalar(const TPlan& p);
TSatirlar Taze_Donem(const TDonem_Kurali& d);
TSatirlar Taze_Gun(const TGun_Kurali& g);
bool Tatil_Var(const TPlan& p);
TSatirlar Taze_Tatiller(const TPlan& p);
std::string Taze_Metin(const TPlan& p);

// The old text with the edit made in it; nothing when its shape does not allow keeping it
// (not TOML, or a section or rule not written under its own header). Not yet checked.
std::optional<std::string> Korunan_Metin(const TPlan& Yeni, std::string_view Eski);

}  // namespace belora::plan::metin
