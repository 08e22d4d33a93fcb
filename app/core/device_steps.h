// What the controller and clock dialogs ask of a controller, step by step, and the warning
// each failing step shows; also the address texts of the controller dialog's IP boxes.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "support/types.h"

namespace belora {
class TADeviceLib;
}

namespace belora::app {

// "192.168.1" gives 192, 168, 1, 0; a piece that is no number gives 0.
void IP_Ver(const std::string& Str_IP, int& IP_Adr_1, int& IP_Adr_2, int& IP_Adr_3, int& IP_Adr_4);
std::string IP_Al(int IP_Adr_1, int IP_Adr_2, int IP_Adr_3, int IP_Adr_4);

enum TCihazKontrolSonucu { ckTamam, ckBulunamadi, ckAyarlanamadi, ckIptal };
// Checks that the controller answers, then writes its name and the PC's date and time.
// Steps that already succeeded are not undone. Iptal, asked after each step, ends the
// check (ckIptal, no message); the caller also raises the channel's stop to end a wait.
TCihazKontrolSonucu Cihazi_Kontrol_Et(TADeviceLib& Lib, const std::string& Source, uint32_t Port,
                                      const std::string& Cihaz_Adi, const std::function<bool()>& Iptal = {});
const char* Mesaj(TCihazKontrolSonucu Sonuc);

enum TCihazZamaniSonucu {
  czTamam,
  czTarihOkunamadi,
  czSaatOkunamadi,
  czGecersizTarih,
  czGecersizSaat,
  czTarihYazilamadi,
  czSaatYazilamadi
};
struct TCihazZamani {
  std::optional<TDateTime> Tarih;  // set as soon as the date was read, even if the time fails
  std::optional<TDateTime> Saat;
};
// A reply that is no date or time gives czGecersizTarih / czGecersizSaat.
TCihazZamaniSonucu Cihaz_Zamanini_Oku(TADeviceLib& Lib, const std::string& Source, uint32_t Port, TCihazZamani& Okunan);
// Tarih 0 stands for a box without a valid date. A time that does not exist (25:61:00) is
// refused before anything is sent; a time with too few digits only after the date was written.
// What was sent is reported for the journal under the controller's name Ad.
TCihazZamaniSonucu Zamani_Cihaza_Yaz(TADeviceLib& Lib, const std::string& Source, uint32_t Port, TDateTime Tarih,
                                     const std::string& Saat_Metni, const std::string& Ad = "");
TCihazZamaniSonucu PC_Zamanini_Cihaza_Yaz(TADeviceLib& Lib, const std::string& Source, uint32_t Port,
                                          const std::string& Ad = "");
const char* Mesaj(TCihazZamaniSonucu Sonuc);

}  // namespace belora::app
