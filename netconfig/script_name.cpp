/*
 * Builds and parses the path-and-query text of an HTTP module. Split_Script_Name cuts the text at
 * '?' and '&' and URL-decodes each value, and Join_Script_Name puts trimmed names and encoded
 * values back together. Both directions work on the Windows-1254 bytes from codepage, so each
 * escaped character is one byte of that code page. Names are never encoded or decoded; only values
 * are.
 */
#include "netconfig/script_name.h"

#include <cstring>

#include "platform/codepage.h"
#include "support/istr.h"

namespace belora::netconfig {
namespace {

// Every separator makes a cut, so "a&&b" gives three pieces with an empty middle one, and an empty
// text gives one empty piece.
std::vector<std::string> Split(const std::string& Text, char Separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t at = Text.find(Separator, start);
    if (at == std::string::npos) {
      pieces.push_back(Text.substr(start));
      return pieces;
    }
    pieces.push_back(Text.substr(start, at - start));
    start = at + 1;
  }
}

// Both letter cases are taken; -1 marks a character that is not a hex digit.
int Hex_Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string Url_Encode(const std::string& Text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : codepage::To_Ansi(Text)) {
    // A zero byte is tested apart because strchr would find the list's own terminator and count
    // the byte as plain.
    const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                       (b != 0 && std::strchr("!#$'()*,-./:;=?@[]_~", b) != nullptr);
    if (plain) {
      out += char(b);
    } else {
      out += '%';
      // The high nibble comes first: byte 0xE7 becomes "%E7".
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

std::string Url_Decode(const std::string& Text) {
  const TBytes in = codepage::To_Ansi(Text);
  TBytes out;
  // A '%' is decoded only when two hex digits follow it; "%4" at the end or "%G1" is copied byte
  // for byte.
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '+') {
      out.push_back(' ');
    } else if (in[i] == '%' && i + 2 < in.size() && Hex_Digit(char(in[i + 1])) >= 0 && Hex_Digit(char(in[i + 2])) >= 0) {
      out.push_back(uint8_t(Hex_Digit(char(in[i + 1])) * 16 + Hex_Digit(char(in[i + 2]))));
      i += 2;
    } else {
      out.push_back(in[i]);
    }
  }
  return codepage::From_Ansi(out);
}

TScriptParts Split_Script_Name(const std::string& Script_Name) {
  TScriptParts parts;
  std::vector<std::string> pieces = Split(Script_Name, '?');
  while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
  // Trailing empty pieces were dropped first, so "path?" gives no parameters and an empty text
  // gives an empty result.
  if (pieces.empty()) return parts;
  parts.Path = pieces[0];
  // Only the text between the first and the second '?' is read as the query.
  if (pieces.size() < 2) return parts;
  for (const std::string& piece : Split(pieces[1], '&')) {
    // A piece without '=' becomes a name with an empty value; the name part is never decoded.
    const size_t eq = piece.find('=');
    if (eq == std::string::npos)
      parts.Parameters.push_back({piece, ""});
    else
      parts.Parameters.push_back({piece.substr(0, eq), Url_Decode(piece.substr(eq + 1))});
  }
  return parts;
}

std::string Join_Script_Name(const std::string& Path, const std::vector<TScriptParameter>& Parameters) {
  std::string query;
  // Names whose Bosluk_At result is empty are left out; each kept pair adds a leading '&', and the
  // first one is cut off below.
  for (const TScriptParameter& p : Parameters)
    if (!iStr::Bosluk_At(p.Name).empty()) query += "&" + iStr::Trim(p.Name) + "=" + Url_Encode(p.Value);
  std::string result = iStr::Trim(Path);
  if (!query.empty()) result += "?" + query.substr(1);
  // The cut to 255 characters comes last, so a long query can end in the middle of a value or an
  // escape.
  return codepage::Left_Chars(iStr::Trim(result), 255);
}

}  // namespace belora::netconfig
