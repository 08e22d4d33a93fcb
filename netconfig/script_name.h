// The "Dosya Yolu" of an HTTP module: a path and its query parameters, with the
// values URL-encoded on the Turkish ANSI bytes the module sends.
#pragma once
#include <string>
#include <vector>

namespace belora::netconfig {

struct TScriptParameter {
  std::string Name;
  std::string Value;  // decoded
  bool operator==(const TScriptParameter&) const = default;
};

struct TScriptParts {
  std::string Path;
  std::vector<TScriptParameter> Parameters;
};

// Windows-1254 bytes of Text; letters, digits and !#$'()*,-./:;=?@[]_~ stay, a blank
// becomes "%20", every other byte "%XX". "&" is encoded so a value cannot split.
std::string Url_Encode(const std::string& Text);
// "+" is a blank, "%XX" a byte; a "%" not followed by two hex digits stays as it is.
std::string Url_Decode(const std::string& Text);

// Path before the first "?", one parameter per "&" piece of the query.
TScriptParts Split_Script_Name(const std::string& Script_Name);
// Path, then "?name=value&..." for the parameters with a name; trimmed, at most 255
// characters.
std::string Join_Script_Name(const std::string& Path, const std::vector<TScriptParameter>& Parameters);

}  // namespace belora::netconfig
