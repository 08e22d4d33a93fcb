/*
 * Builds the operator's text for an exchange result. Codes a device sent are explained by
 * TADeviceLib::Device_Code_Meaning for the command they answer, while codes the program set come
 * from a fixed local table. Either is rendered as a full sentence or as a short reason with the
 * number appended.
 */
#include "devicelib/result_text.h"

#include "devicelib/device_lib.h"

namespace belora {
namespace {

// Kod is the program code, Cumle the full-sentence text and Neden the short reason.
struct TProgram_Metni {
  uint8_t Kod;
  const char* Cumle;
  const char* Neden;
};

// The program's own codes. Time-out and "no usable reply" are one reason for the short
// form: either way the controller did not answer.
constexpr TProgram_Metni kProgram_Metinleri[] = {
    {rcTimeout, "zaman aşımı: cihaz zamanında cevap vermedi", "Cihaz cevap vermedi"},
    {rcSendFailed, "bağlantı kurulamadı veya komut gönderilemedi", "Bağlantı kurulamadı"},
    {rcChecksum, "cevabın sağlama toplamı yanlış", "Cihazın cevabı bozuk geldi"},
    {rcNoReply, "kullanılabilir cevap gelmeden bekleme bitti", "Cihaz cevap vermedi"},
    {rcPortOpen, "seri port açılamadı", "Seri port açılamadı"},
    {rcBadReply, "cihazın cevabı eksik veya bu komut için kullanılamaz", "Cihazın cevabı kullanılamaz"},
    {rcRefused, "komut gönderilmedi: gönderilecek kayıt yok ya da cihazın kayıt boyu kullanılamaz",
     "Komut gönderilmedi"},
    {rcInvalidDateTime, "cihazın gönderdiği tarih veya saat geçersiz", "Cihazın tarih veya saati geçersiz"},
    {rcTooLong, "cihazın cevabı bu komutun cevabı olamayacak kadar uzun", "Cihazın cevabı fazla uzun"},
};

// Linear search where the first matching code wins; nullptr for a code not in the table.
const TProgram_Metni* Program_Metni(uint8_t Kod) {
  for (const auto& m : kProgram_Metinleri)
    if (m.Kod == Kod) return &m;
  return nullptr;
}

}  // namespace

std::string Sonuc_Metni(const TYanit_Sonucu& Sonuc, TSonuc_Bicimi Bicim) {
  const std::string kod = std::to_string(Sonuc.Kod);
  // A device's code is checked first, so it is explained by the device even when the same number
  // is also a program code.
  if (Sonuc.Cihazdan()) {
    const std::string anlam = TADeviceLib::Device_Code_Meaning(Sonuc.Komut, Sonuc.Kod);
    if (Bicim == TSonuc_Bicimi::Neden)
      return "Cihaz reddetti" + (anlam.empty() ? "" : ": " + anlam) + " (cihaz kodu " + kod + ")";
    return "sonuç kodu " + kod + " (cihazdan): " +
           (anlam.empty() ? "cihaz komutu " + kod + " koduyla reddetti" : anlam);
  }
  // An unknown program code still prints its number with a generic text.
  const TProgram_Metni* m = Program_Metni(Sonuc.Kod);
  if (Bicim == TSonuc_Bicimi::Neden)
    return std::string(m ? m->Neden : "Program hatası") + " (program kodu " + kod + ")";
  return "sonuç kodu " + kod + ": " + (m ? m->Cumle : "program hatası");
}

// True exactly for the codes listed in kProgram_Metinleri.
bool Program_Kodu_mu(uint8_t Kod) { return Program_Metni(Kod) != nullptr; }

}  // namespace belora
