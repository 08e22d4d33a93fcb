// INI file with "hex of hex" values, and one-shot scrambled reads and writes of single keys.
#pragma once
#include <string>

#include "platform/inifile.h"
#include "support/types.h"

namespace belora {

class TIniFileEx : public TIniFile {
 public:
  using TIniFile::TIniFile;

  bool WriteHex(const std::string& Section, const std::string& Name, const std::string& Value);
  std::string ReadHex(const std::string& Section, const std::string& Name, const std::string& Default) const;
  bool WriteHex(const std::string& Section, const std::string& Name, const TBytes& Value);
  TBytes ReadHex(const std::string& Section, const std::string& Name, const TBytes& Default) const;

  // Open the file, write/read one scrambled text value, close. False on any failure;
  // a failed read leaves Value empty.
  static bool Ini_Yaz(const std::string& Dosya, const std::string& Section, const std::string& Name,
                      const std::string& Value, files::TFile_Mode Mode = files::TFile_Mode::Keep);
  static bool Ini_Oku(const std::string& Dosya, const std::string& Section, const std::string& Name,
                      std::string& Value);
};

}  // namespace belora
