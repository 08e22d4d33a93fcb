/*
 * Carries out the controller steps behind the controller and clock dialogs, and turns each result
 * into its warning text. The clock writes report their outcome to the journal through
 * Degisikligi_Bildir, while refusals made before anything is sent are not reported. Every call
 * addresses device number 1 at the given source and port. Each PC-time write takes one reading of
 * the clock and splits it into a date and a time.
 */
#include "app/core/device_steps.h"

#include <algorithm>

#include "app/core/change_report.h"
#include "devicelib/device_lib.h"
#include "support/istr.h"
#include "support/izaman.h"

namespace belora::app {
namespace {

constexpr uint32_t kDevice_Num = 1;

// Blanks around a piece are removed before conversion, and a piece that is no number gives 0.
int Parca_Sayisi(const std::string& parca) { return int(iMath::Str_Int(iStr::Bosluk_At(parca), 0)); }

// The reply held a date or time that does not exist.
bool Gecersiz(const TADeviceLib& Lib) {
  // Only an invalid date or time found by the program counts; any other failure of a read is
  // reported as a read that did not succeed.
  return Lib.ResponseCmd() == rcInvalidDateTime && Lib.ResponseOrigin() == TSonuc_Kaynagi::Program;
}

}  // namespace

void IP_Ver(const std::string& Str_IP, int& IP_Adr_1, int& IP_Adr_2, int& IP_Adr_3, int& IP_Adr_4) {
  std::string kalan = Str_IP;
  int* hedef[4] = {&IP_Adr_1, &IP_Adr_2, &IP_Adr_3, &IP_Adr_4};
  for (int* h : hedef) {
    const size_t nokta = kalan.find('.');
    const std::string parca = kalan.substr(0, nokta);
    // Once no dot is left, the rest is empty, so each missing piece gives 0.
    kalan = nokta == std::string::npos ? std::string() : kalan.substr(nokta + 1);
    *h = Parca_Sayisi(parca);
  }
}

std::string IP_Al(int IP_Adr_1, int IP_Adr_2, int IP_Adr_3, int IP_Adr_4) {
  return std::to_string(IP_Adr_1) + "." + std::to_string(IP_Adr_2) + "." + std::to_string(IP_Adr_3) + "." +
         std::to_string(IP_Adr_4);
}

TCihazKontrolSonucu Cihazi_Kontrol_Et(TADeviceLib& Lib, const std::string& Source, uint32_t Port,
                                      const std::string& Cihaz_Adi, const std::function<bool()>& Iptal) {
  const auto iptal = [&] { return Iptal && Iptal(); };
  // The presence check comes first, and a cancel asked for during it wins over its result.
  const bool bulundu = Lib.Device_Control(Source, Port, kDevice_Num, -1);
  if (iptal()) return ckIptal;
  if (!bulundu) return ckBulunamadi;
  // One reading of the clock for both, so a write across midnight cannot set yesterday's date.
  const TDateTime simdi = iZaman::Now();
  // The && chain stops at the first failing step or cancel, so nothing after it is sent.
  const bool ayarlandi = Lib.Write_Device_Name(Source, Port, kDevice_Num, Cihaz_Adi) && !iptal() &&
                         Lib.Write_Date(Source, Port, kDevice_Num, simdi) && !iptal() &&
                         Lib.Write_Time(Source, Port, kDevice_Num, simdi);
  // A cancel during the last write still ends as ckIptal, even when every write succeeded.
  if (iptal()) return ckIptal;
  return ayarlandi ? ckTamam : ckAyarlanamadi;
}

const char* Mesaj(TCihazKontrolSonucu Sonuc) {
  switch (Sonuc) {
    case ckBulunamadi:
      return "Cihaz bulunamadı!\rLütfen, bilgilerin doğru olduğundan emin olun.";
    case ckAyarlanamadi:
      return "Cihaz bulundu fakat ayarlanamadı!";
    case ckTamam:
    case ckIptal:
      break;
  }
  return "";
}

TCihazZamaniSonucu Cihaz_Zamanini_Oku(TADeviceLib& Lib, const std::string& Source, uint32_t Port,
                                      TCihazZamani& Okunan) {
  // Okunan is reset first, so a value from an earlier call never stays behind after a failure.
  Okunan = {};
  TDateTime tarih = 0;
  if (!Lib.Read_Date(Source, Port, kDevice_Num, tarih)) return Gecersiz(Lib) ? czGecersizTarih : czTarihOkunamadi;
  // The date is stored before the time is read, so it survives a failed time read.
  Okunan.Tarih = tarih;
  TDateTime saat = 0;
  if (!Lib.Read_Time(Source, Port, kDevice_Num, saat)) return Gecersiz(Lib) ? czGecersizSaat : czSaatOkunamadi;
  Okunan.Saat = saat;
  return czTamam;
}

namespace {
TCihazZamaniSonucu Saat_Bildir(TCihazZamaniSonucu r, const std::string& Source, uint32_t Port, const std::string& Ad,
                               const std::string& Ne) {
  Degisikligi_Bildir(Ad, Source, Port, islem::kSaat_Kurma, r == czTamam, r == czTamam ? Ne : Mesaj(r));
  return r;
}
}  // namespace

TCihazZamaniSonucu Zamani_Cihaza_Yaz(TADeviceLib& Lib, const std::string& Source, uint32_t Port, TDateTime Tarih,
                                     const std::string& Saat_Metni, const std::string& Ad) {
  TDateTime ilk_gecerli = 0;
  iZaman::TryEncodeDate(2000, 1, 1, ilk_gecerli);
  // Dates before 1 January 2000 are refused, and nothing is sent or reported.
  if (Tarih < ilk_gecerli) return czGecersizTarih;
  // The parser gives 0 both for midnight and for a time that does not exist (25:61); only
  // midnight is written with no digit but 0. Such a time is refused before anything is sent.
  const TDateTime saat = iZaman::Sistem_Saat_Kalibi(Saat_Metni);
  const bool sifir_disi = std::any_of(Saat_Metni.begin(), Saat_Metni.end(), [](char c) { return c >= '1' && c <= '9'; });
  // Example: "00:00" parses to 0 with no digit from 1 to 9 and passes as midnight, while "25:61"
  // parses to 0 with such digits and is refused.
  if (saat == 0 && sifir_disi) return czGecersizSaat;
  const auto bildir = [&](TCihazZamaniSonucu r) {
    // A success writes the date and the typed time to the journal, and a failure writes the step's
    // warning text.
    return Saat_Bildir(r, Source, Port, Ad, "Zaman cihaza yazıldı: " + iZaman::Normal_Tarih_Kalibi(Tarih) + " " + Saat_Metni);
  };
  if (!Lib.Write_Date(Source, Port, kDevice_Num, Tarih)) return bildir(czTarihYazilamadi);
  const auto rakam = std::count_if(Saat_Metni.begin(), Saat_Metni.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Example: "0:0" passes the check above as midnight, but with 2 digits it fails here after the
  // date was already written, and the failure is reported.
  if (rakam < 4) return bildir(czGecersizSaat);
  if (!Lib.Write_Time(Source, Port, kDevice_Num, saat)) return bildir(czSaatYazilamadi);
  return bildir(czTamam);
}

TCihazZamaniSonucu PC_Zamanini_Cihaza_Yaz(TADeviceLib& Lib, const std::string& Source, uint32_t Port,
                                          const std::string& Ad) {
  const TDateTime simdi = iZaman::Now();  // one reading for both, as above
  const auto bildir = [&](TCihazZamaniSonucu r) { return Saat_Bildir(r, Source, Port, Ad, "PC zamanı cihaza yazıldı"); };
  // Date_Of and Time_Of split the same reading, so the date and time sent belong to one moment.
  if (!Lib.Write_Date(Source, Port, kDevice_Num, iZaman::Date_Of(simdi))) return bildir(czTarihYazilamadi);
  if (!Lib.Write_Time(Source, Port, kDevice_Num, iZaman::Time_Of(simdi))) return bildir(czSaatYazilamadi);
  return bildir(czTamam);
}

const char* Mesaj(TCihazZamaniSonucu Sonuc) {
  switch (Sonuc) {
    case czTarihOkunamadi:
      return "Tarih okunamadı!";
    case czSaatOkunamadi:
      return "Saat okunamadı!";
    case czGecersizTarih:
      return "Geçersiz tarih!";
    case czGecersizSaat:
      return "Geçersiz saat!";
    case czTarihYazilamadi:
      return "Tarih yazılamadı!";
    case czSaatYazilamadi:
      return "Saat yazılamadı!";
    case czTamam:
      break;
  }
  return "";
}

}  // namespace belora::app
