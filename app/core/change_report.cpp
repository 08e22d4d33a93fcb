/*
 * Reports one change to a controller to the journal, with its address written as text.
 */
#include "app/core/change_report.h"

#include "platform/hooks.h"
#include "protocol/address_text.h"

namespace belora::app {

std::string Cihaz_Adresi(const std::string& Source, uint32_t Port) {
  return Adres_Metni(Source, Port);
}

void Degisikligi_Bildir(const std::string& Ad, const std::string& Source, uint32_t Port, const char* Islem,
                        bool Basarili, const std::string& Sonuc, const std::string& Ayrinti) {
  // One record, with name, address, operation, outcome, result and detail, is handed to the
  // journal hook.
  hooks::Record_Change({Ad, Cihaz_Adresi(Source, Port), Islem, Basarili, Sonuc, Ayrinti});
}

}  // namespace belora::app
