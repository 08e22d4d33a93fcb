#include "tools/cli/cli.h"

#include <cstdlib>
#include <memory>

#include "platform/hooks.h"
#include "tools/cli/groups.h"
#ifdef BELORA_PLAN
#include "journal/writer.h"
#endif

namespace belora::cli {

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress) {
  // The no-bell warning of a ring write reaches the operator on standard error.
  hooks::Set_Notice_Hook([&err](const std::string& text) { err << text << "\n"; });
#ifdef BELORA_PLAN
  // Every change this run makes goes to the journal; the plan service says it is the one.
  const char* arac = std::getenv("BELORA_TOOL");
  journal::TYazici gunluk(arac && std::string(arac) == journal::kServis ? journal::kServis : journal::kCli,
                          [&err](const std::string& uyari) { err << "uyarı: " << uyari << "\n"; });
  hooks::Set_Change_Recorder([&gunluk](const TDegisiklik& d) { gunluk.Yaz(d); });
#endif
  TKomutlar komutlar;
  for (const auto grup : kGruplar) grup(komutlar);
  komutlar.Not(nullptr,
               "ADDR: HOST[:PORT] (port verilmezse 5000) veya SERIAL@BAUD (COM3@9600, /dev/ttyUSB0@115200)\n"
               "Başarılı bir komut bunu standart çıktıda tek satırla söyler (--quiet ile söylemez); gidişat ve\n"
               "hatalar standart hataya yazılır.\n"
               "Çıkış durumu: 0 başarı, 1 cihaz veya bağlantı hatası, 2 kullanım veya dosya hatası.");
  const int rc = komutlar.Calistir(args, out, err, progress);
  hooks::Set_Notice_Hook({});
  hooks::Set_Change_Recorder({});
  return rc;
}

}  // namespace belora::cli
