// The operator's words for the result of an exchange with a device, in the two forms the
// program prints: the command-line tool's full sentence and the short reason of a
// many-controller run. A device's code is read against the command it answers.
#pragma once
#include <string>

#include "protocol/exchange_result.h"

namespace belora {

enum class TSonuc_Bicimi {
  Cumle,   // "sonuç kodu 3: zaman aşımı: cihaz zamanında cevap vermedi"
  Neden,   // "Cihaz cevap vermedi (program kodu 3)"
};

std::string Sonuc_Metni(const TYanit_Sonucu& Sonuc, TSonuc_Bicimi Bicim);
// Whether the program sets Kod itself (it may still come from a device too).
bool Program_Kodu_mu(uint8_t Kod);

}  // namespace belora
