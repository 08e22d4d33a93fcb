/*
 * Loads, stores and checks the operator's login, kept as three values under "prm_1" to "prm_3" in
 * the "Settings" section of the settings file. Oku and Yaz swallow every exception, so an
 * unreadable file gives empty fields and a failed save goes unnoticed.
 */
#include "app/core/sifre.h"

#include "app/core/main_class.h"
#include "support/inifileex.h"
#include "support/istr.h"

namespace belora::app {
namespace {

constexpr const char* kSection = "Settings";

std::string Oku(const char* key) {
  std::string value;
  try {
    // A false return is treated like an exception: the field ends up empty.
    if (!TIniFileEx::Ini_Oku(TSifre::IniFile(), kSection, key, value)) value.clear();
  } catch (...) {
    value.clear();
  }
  return value;
}

void Yaz(const char* key, const std::string& value) {
  try {
    TIniFileEx::Ini_Yaz(TSifre::IniFile(), kSection, key, value, TMainClass::kSettings_Mode);
  } catch (...) {
  }
}

}  // namespace

std::string TSifre::IniFile() { return TMainClass::SettingsFile(); }

void TSifre::Yukle() {
  Status = Oku("prm_1");
  UserName = Oku("prm_2");
  Password = Oku("prm_3");
}

void TSifre::Sakla() {
  Yaz("prm_1", Status);
  Yaz("prm_2", UserName);
  Yaz("prm_3", Password);
}

bool TSifre::Giris_Dogru(const std::string& Kullanici, const std::string& Sifre) const {
  // An empty stored name or password never matches, not even empty input.
  return !UserName.empty() && !Password.empty() && iStr::Trim(Kullanici) == UserName && iStr::Trim(Sifre) == Password;
}

TSifre::TYeniGirisSonucu TSifre::Yeni_Giris(const std::string& Kullanici, const std::string& Sifre,
                                            const std::string& Sifre_Tekrar) {
  // The two typings are compared before trimming, so "abc" and "abc " count as different. The
  // password test comes first, so when both are wrong the password message is returned.
  if (Sifre != Sifre_Tekrar || iStr::Trim(Sifre).empty()) return ygHataliSifre;
  if (iStr::Trim(Kullanici).empty()) return ygHataliKullanici;
  Status = kStatus_Marker;
  UserName = iStr::Trim(Kullanici);
  Password = iStr::Trim(Sifre);
  Sakla();
  return ygTamam;
}

const char* TSifre::Mesaj(TYeniGirisSonucu Sonuc) {
  switch (Sonuc) {
    case ygHataliSifre:
      return "Hatalı şifre!";
    case ygHataliKullanici:
      return "Hatalı kullanıcı adı veya şifre!";
    case ygTamam:
      break;
  }
  // ygTamam and any other value get an empty message.
  return "";
}

}  // namespace belora::app
