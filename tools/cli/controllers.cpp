// The program's controller list "Cihazlar.ini".
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>

#include "app/core/controller_book.h"
#include "app/core/program_folders.h"
#include "platform/codepage.h"
#include "support/istr.h"
#include "tools/cli/groups.h"
#include "tools/cli/session.h"
#include "tools/cli/toplu.h"

namespace belora::cli {
namespace {

bool Program_Var(const std::filesystem::path& folder) {
  std::error_code ec;
#ifdef _WIN32
  // Windows has no execute bit: the program file being there is enough.
  return std::filesystem::is_regular_file(folder / "belora.exe", ec);
#else
  const auto exe = folder / "belora";
  return std::filesystem::is_regular_file(exe, ec) && ::access(exe.c_str(), X_OK) == 0;
#endif
}

// The folder the program runs from, as seen from here: an installed copy keeps both
// executables in one folder, a build tree keeps the program in app/ beside tools/.
// Without the program, this tool's own folder stands in for it.
std::string Program_Klasoru() {
  const std::filesystem::path own = app::Executable_Folder();
  for (const auto& folder : {own, own / ".." / "app"}) {
    std::error_code ec;
    if (Program_Var(folder)) return std::filesystem::weakly_canonical(folder, ec).string();
  }
  return own.string();
}

std::string Varsayilan_Liste() { return Ayar_Klasoru() + "Cihazlar.ini"; }

std::string Satir(int n, const TDevicesLib::TDeviceInfo& c) {
  return std::to_string(n) + ". " + c.Device_Name + " " + Adres_Metni(c.Socket.Source, c.Socket.Port);
}

// The program's controller book over the list file, with the CLI's wording of its failures.
class TListe {
 public:
  TListe(TOrtam& o, const std::string& ini)
      : FO(o), Dosya(ini.empty() ? Varsayilan_Liste() : ini), Defter(Liste, Dosya) {}

  // An unreadable list must not pass for an empty one: a save would then replace it.
  bool Yukle(int& rc) { return Bildir(Defter.Cihazlari_Dosyadan_Yukle(), "okunamadı", rc); }
  bool Bildir(const TDosya_Sonucu& r, const char* ne, int& rc) {
    if (r) return true;
    FO.err << "hata: cihaz listesi " << ne << ": " << r.Dosya << ": " << r.Neden << "\n";
    rc = kKullanim_Hatasi;
    return false;
  }

  TOrtam& FO;
  const std::string Dosya;
  app::TCihaz_Listesi Liste;
  app::TControllerBook Defter;
};

int List(TOrtam& o, const std::string& ini) {
  int rc = 0;
  TListe l(o, ini);
  if (!l.Yukle(rc)) return rc;
  int n = 0;
  for (const auto& c : l.Liste)
    o.out << ++n << "\t" << c->Device_Name << "\t" << Adres_Metni(c->Socket.Source, c->Socket.Port) << "\n";
  if (n == 0 && !o.quiet) o.err << "listede cihaz yok: " << l.Dosya << "\n";
  return kBasari;
}

int Add(TOrtam& o, const std::string& ini, const std::string& name, const std::string& addr) {
  const std::string ad = iStr::Trim(name);
  // The same limit as the name box of the controller dialog.
  if (ad.empty() || codepage::Char_Count(ad) > 30) return o.Kullanim_Hatasi("cihaz adı 1..30 karakter olmalı: " + name);
  int rc = 0;
  TAdres a;
  if (!Adres_Al(o, addr, a, rc)) return rc;
  TListe l(o, ini);
  if (!l.Yukle(rc)) return rc;
  for (int i = 0; i < l.Liste.Count(); ++i) {
    const auto& c = *l.Liste[i];
    if (c.Device_Name == ad && c.Socket.Source == a.Source && c.Socket.Port == a.Port)
      return o.Kullanim_Hatasi("bu cihaz listede zaten var: " + Satir(i + 1, c));
  }
  if (!l.Bildir(l.Defter.Ekle(a.Source, a.Port, ad), "yazılamadı", rc)) return rc;
  return o.Basari("Eklendi: " + Satir(l.Liste.Count(), *l.Liste[l.Liste.Count() - 1]) + " → " + l.Dosya);
}

int Remove(TOrtam& o, const std::string& ini, const std::string& number) {
  int rc = 0;
  TListe l(o, ini);
  if (!l.Yukle(rc)) return rc;
  const int64_t n = iMath::Str_Int(number, -1);
  if (l.Liste.Count() == 0) return o.Kullanim_Hatasi("listede cihaz yok: " + l.Dosya);
  if (n < 1 || n > l.Liste.Count())
    return o.Kullanim_Hatasi("cihaz numarası 1.." + std::to_string(l.Liste.Count()) + " olmalı: " + number);
  const std::string silinen = Satir(int(n), *l.Liste[int(n - 1)]);
  if (!l.Bildir(l.Defter.Sil(int(n - 1)), "yazılamadı", rc)) return rc;
  return o.Basari("Silindi: " + silinen + " ← " + l.Dosya);
}

}  // namespace

// The folder the program itself reads its INI files from, by its own rule.
std::string Ayar_Klasoru() {
  const std::string once = app::Executable_Folder();
  app::Set_Executable_Folder(Program_Klasoru());
  const std::string folder = app::Settings_Folder();
  app::Set_Executable_Folder(once);
  return folder;
}

bool Cihaz_Listesi_Oku(TOrtam& o, const std::string& ini, std::vector<fleet::TController>& liste, int& rc) {
  TListe l(o, ini);
  if (!l.Yukle(rc)) return false;
  if (l.Liste.Count() == 0) {
    rc = o.Dosya_Hatasi(l.Dosya, "listede cihaz yok");
    return false;
  }
  liste = fleet::From_List(l.Liste);
  return true;
}

void Controllers_Komutlari(TKomutlar& k) {
  const TKomut g = k.Grup("controllers", "programın cihaz listesi (Cihazlar.ini)");
  // Declared on the group first, so every command below takes it too.
  const std::string* ini = k.Secenek(g, "--ini", "FILE", "cihaz listesi dosyası (verilmezse programınki)");
  k.Not(g,
        "--ini verilmezse programın kullandığı Cihazlar.ini: $BELORA_CONFIG_DIR varsa orada; yoksa programın\n"
        "(belora) klasöründe: kurulu kopyada belora-cli ile aynı klasör, derleme ağacında tools/ yanındaki\n"
        "app/; o klasöre yazılamıyorsa $XDG_CONFIG_HOME/belora/ (ya da ~/.config/belora/).");
  {
    const TKomut c = k.Komut(g, "list", "cihaz listesini yaz (sıra, ad, adres)");
    k.Islem(c, [=](TOrtam& o) { return List(o, *ini); });
  }
  {
    const TKomut c = k.Komut(g, "add", "listenin sonuna cihaz ekle");
    const std::string* name = k.Arguman(c, "AD", "cihazın adı, 1..30 karakter");
    const std::string* addr =
        k.Arguman(c, "ADDR", "cihazın adresi: HOST[:PORT] (port verilmezse 5000) veya SERIAL@BAUD");
    k.Islem(c, [=](TOrtam& o) { return Add(o, *ini, *name, *addr); });
  }
  {
    const TKomut c = k.Komut(g, "remove", "listedeki N. cihazı sil");
    const std::string* n = k.Arguman(c, "N", "controllers list'teki sıra numarası, 1'den");
    k.Islem(c, [=](TOrtam& o) { return Remove(o, *ini, *n); });
  }
}

}  // namespace belora::cli
