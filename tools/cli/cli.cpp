#include "tools/cli/cli.h"

#include "platform/hooks.h"
#include "tools/cli/groups.h"

namespace belora::cli {

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress) {
  // The no-bell warning of a ring write reaches the operator on standard error.
  hooks::Set_Notice_Hook([&err](const std::string& text) { err << text << "\n"; });
  TKomutlar komutlar;
  for (const auto grup : kGruplar) grup(komutlar);
  komutlar.Not(nullptr,
               "ADDR: HOST[:PORT] (port verilmezse 5000) veya SERIAL@BAUD (COM3@9600, /dev/ttyUSB0@115200)\n"
               "Başarılı bir komut bunu standart çıktıda tek satırla söyler (--quiet ile söylemez); gidişat ve\n"
               "hatalar standart hataya yazılır.\n"
               "Çıkış durumu: 0 başarı, 1 cihaz veya bağlantı hatası, 2 kullanım veya dosya hatası.");
  const int rc = komutlar.Calistir(args, out, err, progress);
  hooks::Set_Notice_Hook({});
  return rc;
}

}  // namespace belora::cli
