// The operator's login: user name and password kept scrambled in "Settings.ini", the check
// of a typed login, and the rules for choosing a new one.
#pragma once
#include <cstdint>
#include <string>

namespace belora::app {

class TSifre {
 public:
  enum TYeniGirisSonucu { ygTamam, ygHataliSifre, ygHataliKullanici };

  // Written as "prm_1" by every save; nothing reads it back.
  static constexpr const char* kStatus_Marker = "4B3E9A0C71D25F86E4B0A93C7D1E25F86A0C4B3E9D";

  std::string UserName;
  std::string Password;
  int64_t UserId = 0;
  std::string Status;

  static std::string IniFile();
  // Each key is read and written with its own opening of the file; a failed read leaves
  // its field empty, a failed write is skipped.
  void Yukle();
  void Sakla();

  // No usable stored login: the operator has to choose the first one.
  bool Ilk_Giris() const { return UserName.empty() || Password.empty(); }
  // Typed texts are trimmed; the stored ones are compared exactly (case-sensitive).
  bool Giris_Dogru(const std::string& Kullanici, const std::string& Sifre) const;
  // Checks a new login (password typed twice) and, when it is right, stores it trimmed:
  // an untrimmed stored name could never match the trimmed input of the login.
  TYeniGirisSonucu Yeni_Giris(const std::string& Kullanici, const std::string& Sifre, const std::string& Sifre_Tekrar);
  static const char* Mesaj(TYeniGirisSonucu Sonuc);
};

}  // namespace belora::app
