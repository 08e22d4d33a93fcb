// Access terminals: identity, passage logs and users.
#include <CLI/CLI.hpp>

#include <memory>

#include "support/istr.h"
#include "support/izaman.h"
#include "tools/cli/groups.h"
#include "tools/cli/session.h"

namespace belora::cli {
namespace {

// RFC 4180: a field holding a comma, a quote or a line break is quoted.
std::string Csv(const std::string& field) {
  // A field with no comma, quote, CR or LF is returned unchanged; only the others get surrounding
  // quotes.
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string out = "\"";
  for (char c : field) {
    // Each quote inside a quoted field is doubled, so a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Any model other than the two known ones prints as "-".
std::string Model_Text(devicelib::TDeviceModel m) {
  switch (m) {
    case devicelib::dmNormal:
      return "Normal";
    case devicelib::dmCredit:
      return "Kontörlü";
    default:
      return "-";
  }
}

std::string Zaman_Metni(TDateTime t) {
  return iZaman::Normal_Tarih_Kalibi(t) + " " + iZaman::Normal_Saat_Kalibi(t, false);
}

// Prints a terminal's identity after five reads on one session. The first read that fails ends the
// command through Cihaz_Hatasi, which reports that exchange's result code, so the later reads are
// never tried.
int Device_Info(TOrtam& o, const std::string& addr) {
  int rc = 0;
  TAdres a;
  if (!Adres_Al(o, addr, a, rc)) return rc;
  TOturum s(a);
  TADeviceLib& lib = s.Lib();
  std::string name, type, version, serial;
  TReadDeviceIdRec id;
  if (!lib.Read_Device_Name(s.Source(), s.Port(), kDevice_Num, name)) return Cihaz_Hatasi(o, "Cihaz adı okunamadı!", s);
  if (!lib.Read_Device_Type(s.Source(), s.Port(), kDevice_Num, type))
    return Cihaz_Hatasi(o, "Cihaz türü okunamadı!", s);
  if (!lib.Read_Device_Version(s.Source(), s.Port(), kDevice_Num, version))
    return Cihaz_Hatasi(o, "Cihaz sürümü okunamadı!", s);
  if (!lib.Read_Device_Serial_Number(s.Source(), s.Port(), kDevice_Num, serial))
    return Cihaz_Hatasi(o, "Seri numarası okunamadı!", s);
  if (!lib.Read_Device_Id(s.Source(), s.Port(), kDevice_Num, id)) return Cihaz_Hatasi(o, "Cihaz kimliği okunamadı!", s);
  // Device strings pass through Yazdirilabilir before printing; the numeric fields of id are
  // printed as they are.
  const auto metin = [](const std::string& t) { return iStr::Yazdirilabilir(t); };
  o.out << "Ad: " << metin(name) << "\nTür: " << metin(type) << "\nSürüm: " << metin(version) << " (yazılım "
        << id.Device_Version << ")\nSeri no: " << metin(serial) << "\nCihaz id: " << id.Device_Id << "\nModel: " << Model_Text(id.Device_Model)
        << "\n";
  return kBasari;
}

// Serves both "logs count" and "users count", with logs choosing which counter is read. With --csv
// the only difference is the "sayi" header line above the number.
int Count(TOrtam& o, const std::string& addr, bool logs, bool csv) {
  int rc = 0;
  TAdres a;
  if (!Adres_Al(o, addr, a, rc)) return rc;
  TOturum s(a);
  uint32_t n = 0;
  const bool ok = logs ? s.Lib().Read_Log_Count(s.Source(), s.Port(), kDevice_Num, n)
                       : s.Lib().Read_User_Count(s.Source(), s.Port(), kDevice_Num, n);
  if (!ok) return Cihaz_Hatasi(o, logs ? "Kayıt sayısı okunamadı!" : "Kullanıcı sayısı okunamadı!", s);
  if (csv) o.out << "sayi\n";
  o.out << n << "\n";
  return kBasari;
}

// Prints one line per passage log in the order Read_Logs returned them. The logs are only read and
// stay on the device.
int Logs_Read(TOrtam& o, const std::string& addr, bool csv) {
  int rc = 0;
  TAdres a;
  if (!Adres_Al(o, addr, a, rc)) return rc;
  TOturum s(a);
  TLogs logs;
  if (!s.Lib().Read_Logs(s.Source(), s.Port(), kDevice_Num, false, logs, -1))
    return Cihaz_Hatasi(o, "Geçiş kayıtları okunamadı!", s);
  if (csv) o.out << "zaman,kart,okuyucu,olay,aciklama,sicil,kontor\n";
  for (const auto& l : logs) {
    const std::string text = TLog::EventToString(l->FLog_Olay);
    // In CSV the event appears both as its number and as its text. Only the text goes through Csv,
    // because the other fields are numbers.
    if (csv) {
      o.out << Zaman_Metni(l->FZaman) << "," << l->FKart_Bilgisi << "," << l->FReader_No << "," << int(l->FLog_Olay)
            << "," << Csv(text) << "," << l->FSicil_No << "," << l->FCredit << "\n";
    } else {
      // Doldur pads each field to a fixed width so the table lines up: 20 for the card, 3 for the
      // reader and 2 for the event number.
      o.out << Zaman_Metni(l->FZaman) << "  " << Doldur(std::to_string(l->FKart_Bilgisi), 20) << "  okuyucu "
            << Doldur(std::to_string(l->FReader_No), 3) << "  " << Doldur(std::to_string(int(l->FLog_Olay)), 2) << "  "
            << text << "\n";
    }
  }
  return kBasari;
}

// Erases every passage log on the terminal; nothing is read or counted first.
int Logs_Erase(TOrtam& o, const std::string& addr) {
  int rc = 0;
  TAdres a;
  if (!Adres_Al(o, addr, a, rc)) return rc;
  TOturum s(a);
  if (!s.Lib().Erase_All_Logs(s.Source(), s.Port(), kDevice_Num))
    return Cihaz_Hatasi(o, "Geçiş kayıtları silinemedi!", s);
  return o.Basari("Silindi: tüm geçiş kayıtları → " + Adres_Metni(a));
}

int Users_List(TOrtam& o, const std::string& addr, bool csv) {
  int rc = 0;
  TAdres a;
  if (!Adres_Al(o, addr, a, rc)) return rc;
  TOturum s(a);
  TUserLib::TUsers users;
  if (!s.Lib().Read_Users(s.Source(), s.Port(), kDevice_Num, users))
    return Cihaz_Hatasi(o, "Kullanıcılar okunamadı!", s);
  if (csv) o.out << "kart,ad,durum,kontor,sicil\n";
  for (const auto& u : users) {
    // The name is trimmed before it is made printable, so the padded column and the CSV field
    // carry no surrounding blanks from the device record.
    const std::string name = iStr::Yazdirilabilir(iStr::Trim(u->FKullanici_Adi));
    const std::string status = TUserLib::TAccessInfo::ToString_AccessStatus(u->FGecis_Bilgisi.FGecis_Durumu);
    // A negative credit prints as "-": -1 shows "-", while 25 shows "25".
    const std::string credit = u->Credit() < 0 ? "-" : std::to_string(u->Credit());
    if (csv) {
      o.out << u->FKart_Bilgisi << "," << Csv(name) << "," << status << "," << credit << "," << u->FSicil_No << "\n";
    } else {
      o.out << Doldur(std::to_string(u->FKart_Bilgisi), 20) << "  " << Doldur(name, 16) << "  " << Doldur(status, 17)
            << "  kontör " << Doldur(credit, 5) << "  sicil " << u->FSicil_No << "\n";
    }
  }
  return kBasari;
}

// --csv, stored for as long as the command's action may run.
std::shared_ptr<bool> Csv_Bayragi(TKomut c) {
  // The bool lives on the heap, and each action lambda keeps a copy of the shared pointer. This
  // keeps the bool that add_flag writes into alive when the action runs, long after this function
  // has returned.
  auto flag = std::make_shared<bool>(false);
  c->add_flag("--csv", *flag, "virgülle ayrılmış, başlık satırlı çıktı");
  return flag;
}

}  // namespace

// Registers the device, logs and users groups. Each action lambda captures by value the pointers
// and flags that parsing fills in, and reads them only when its command runs.
void Terminal_Komutlari(TKomutlar& k) {
  const TKomut device = k.Grup("device", "geçiş terminalinin kimliği");
  {
    const TKomut c = k.Komut(device, "info", "ad, tür, sürüm, seri no, cihaz id ve model");
    const std::string* addr = k.Adres(c);
    k.Islem(c, [=](TOrtam& o) { return Device_Info(o, *addr); });
  }
  const TKomut logs = k.Grup("logs", "geçiş kayıtları");
  {
    const TKomut c = k.Komut(logs, "count", "kayıt sayısını yaz");
    const std::string* addr = k.Adres(c);
    const auto csv = Csv_Bayragi(c);
    k.Islem(c, [=](TOrtam& o) { return Count(o, *addr, true, *csv); });
  }
  {
    const TKomut c = k.Komut(logs, "read", "kayıtları yaz (cihazda kalırlar)");
    const std::string* addr = k.Adres(c);
    const auto csv = Csv_Bayragi(c);
    k.Islem(c, [=](TOrtam& o) { return Logs_Read(o, *addr, *csv); });
  }
  {
    const TKomut c = k.Komut(logs, "erase", "tüm kayıtları sil");
    const std::string* addr = k.Adres(c);
    k.Islem(c, [=](TOrtam& o) { return Logs_Erase(o, *addr); });
  }
  const TKomut users = k.Grup("users", "terminalin kullanıcıları");
  {
    const TKomut c = k.Komut(users, "count", "kullanıcı sayısını yaz");
    const std::string* addr = k.Adres(c);
    const auto csv = Csv_Bayragi(c);
    k.Islem(c, [=](TOrtam& o) { return Count(o, *addr, false, *csv); });
  }
  {
    const TKomut c = k.Komut(users, "list", "kullanıcıları kart sırasıyla yaz");
    const std::string* addr = k.Adres(c);
    const auto csv = Csv_Bayragi(c);
    k.Islem(c, [=](TOrtam& o) { return Users_List(o, *addr, *csv); });
  }
}

}  // namespace belora::cli
