// A change made to a controller or a module, as the core reports it for the journal; the
// tool that installed the recorder (window, CLI, plan service) adds its user and the time.
#pragma once
#include <string>

namespace belora {

struct TDegisiklik {
  std::string Cihaz;  // the controller's or module's name; may be empty
  std::string Adres;  // "host:port" or the module's MAC
  std::string Islem;  // one of islem::
  bool Basarili = false;
  std::string Sonuc;    // the result text the operator saw
  std::string Ayrinti;  // days changed, bell count, ...
};

// The actions, as the journal names them.
namespace islem {
inline constexpr const char* kHafta_Yazma = "hafta yazma";
inline constexpr const char* kHafta_Dogrulama = "hafta doğrulama";
inline constexpr const char* kHafta_Silme = "hafta silme";
inline constexpr const char* kSaat_Kurma = "saat kurma";
inline constexpr const char* kRole = "röle";
inline constexpr const char* kModul_Ayarlari = "modül ayarları";
inline constexpr const char* kYazilim_Guncelleme = "yazılım güncelleme";
inline constexpr const char* kPlan_Uygulama = "plan uygulama";
}  // namespace islem

}  // namespace belora
