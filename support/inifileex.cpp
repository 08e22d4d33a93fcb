/*
 * Stores each value as hex text and hands that text's bytes to the base class's binary-stream
 * writer, so a value is encoded twice; the readers fetch the stored text back and undo the hex
 * layer. Ini_Yaz and Ini_Oku each open a file for one call, scramble or unscramble a single text
 * value through iStr, and store it through the same hex path.
 */
#include "support/inifileex.h"

#include "support/ibytes.h"
#include "support/istr.h"

namespace belora {
namespace {
// The stored value is the INI binary form of the hex text's own bytes.
std::string stored_hex_text(const TIniFile& ini, const std::string& section, const std::string& name) {
  // The bytes read back are the hex characters themselves, so copying them into a string restores
  // the hex text.
  const TBytes raw = ini.ReadBinaryStream(section, name);
  return std::string(raw.begin(), raw.end());
}
}  // namespace

// Value is turned into ANSI bytes and then into hex digits with no separator before it is stored.
bool TIniFileEx::WriteHex(const std::string& Section, const std::string& Name, const std::string& Value) {
  const std::string hex = iStr::StringToHex(Value);
  return WriteBinaryStream(Section, Name, TBytes(hex.begin(), hex.end()));
}

std::string TIniFileEx::ReadHex(const std::string& Section, const std::string& Name,
                                const std::string& Default) const {
  const std::string hex = stored_hex_text(*this, Section, Name);
  // An empty stored text gives Default instead of an empty string.
  return hex.empty() ? Default : iStr::HexToString(hex);
}

bool TIniFileEx::WriteHex(const std::string& Section, const std::string& Name, const TBytes& Value) {
  // The byte overload skips the ANSI step and hexes the raw bytes directly.
  const std::string hex = iBytes::ToStringHex(Value, "", 0);
  return WriteBinaryStream(Section, Name, TBytes(hex.begin(), hex.end()));
}

TBytes TIniFileEx::ReadHex(const std::string& Section, const std::string& Name, const TBytes& Default) const {
  const std::string hex = stored_hex_text(*this, Section, Name);
  return hex.empty() ? Default : iBytes::HexToBytes(hex);
}

bool TIniFileEx::Ini_Yaz(const std::string& Dosya, const std::string& Section, const std::string& Name,
                         const std::string& Value, files::TFile_Mode Mode) {
  // Mode goes to the constructor, which decides how an existing file is treated before the write.
  TIniFileEx ini(Dosya, Mode);
  // Sifreli_Yazi already returns hex, so the file holds the hex of that hex in the base binary
  // form.
  return ini.WriteHex(Section, Name, iStr::Sifreli_Yazi(Value));
}

bool TIniFileEx::Ini_Oku(const std::string& Dosya, const std::string& Section, const std::string& Name,
                         std::string& Value) {
  Value.clear();
  TIniFileEx ini(Dosya);
  // Value was already cleared, so a file that failed to load returns false with Value empty.
  if (!ini.Loaded()) return false;
  // A missing key still returns true; the empty default string is passed to Sifresini_Coz.
  Value = iStr::Sifresini_Coz(ini.ReadHex(Section, Name, std::string()));
  return true;
}

}  // namespace belora
