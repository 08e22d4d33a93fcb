// What reading or writing a file came to: the file's name travels with the reason, so a
// warning or an error line can say which file and why in the operator's words.
#pragma once
#include <string>
#include <utility>

namespace belora {

struct TDosya_Sonucu {
  bool Tamam = false;
  std::string Dosya;  // empty when bytes were decoded without a file
  std::string Neden;  // empty on success

  explicit operator bool() const { return Tamam; }

  static TDosya_Sonucu Basarili(std::string Dosya = {}) { return {true, std::move(Dosya), {}}; }
  static TDosya_Sonucu Hatali(std::string Dosya, std::string Neden) {
    return {false, std::move(Dosya), std::move(Neden)};
  }
};

}  // namespace belora
