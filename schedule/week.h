// The weekly bell programme: one bell, the bells of one day and the seven days, with
// their exchange with the bell grid and the packed 7-byte form of a bell.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "devicelib/devices_lib.h"
#include "platform/bytes.h"
#include "support/grid.h"
#include "support/owning_list.h"
#include "support/progress.h"
#include "support/types.h"

namespace belora {

constexpr int kZil_Kapasitesi = 200;  // bells a controller keeps per day
constexpr int kGun_Sayisi = 7;        // days 1 = Monday .. 7 = Sunday
constexpr int kZil_Kaydi_Boyu = 7;    // bytes of a packed bell
constexpr int kRole_Sayisi = 16;      // relays of a controller, numbered from 1

constexpr std::array<std::string_view, kGun_Sayisi> kGun_Adlari = {
    "Pazartesi",  // 1 Monday
    "Salı",       // 2
    "Çarşamba",   // 3
    "Perşembe",   // 4
    "Cuma",       // 5
    "Cumartesi",  // 6
    "Pazar",      // 7 Sunday
};
// Captions of the bell grid's columns 1..3; column 0 holds the row numbers.
constexpr std::array<std::string_view, 3> kZil_Sutun_Basliklari = {"Başlama Saati", "Bitiş Saati", "Röle No"};

// Caption of day 1..7; empty for any other number.
std::string_view Gun_Adi(int Gun);
// Sizes a grid for one day (header row, row-number column, 200 rows, 3 columns) and writes the captions.
void Zil_Izgarasini_Hazirla(IGrid& Izgara);
// A time text of the grid or a file ("8:05", "08:05:30") on the nominal date 01.01.2000;
// 0 (30.12.1899 00:00) when it is not a valid time.
TDateTime Zil_Zamani(const std::string& Saat_Metni);

// One bell. StartTime, FinishTime and RelayNum are authoritative; Saat, Dakika, Role and
// Sure are the packed view, refreshed by Pack and the grid reader and read by Unpack.
class TZilSaati {
 public:
  TZilSaati();  // 01.01.2000 00:00 to 00:00, relay 0: empty

  uint8_t Saat = 0;
  uint8_t Dakika = 0;
  uint8_t Role = 0;
  int32_t Sure = 0;
  TDateTime StartTime = 0;
  TDateTime FinishTime = 0;
  uint32_t RelayNum = 0;

  // Copies the authoritative fields only.
  void Assign(const TZilSaati& Kaynak);
  // Copies start, finish and relay of a controller's ring record.
  void Assign(const TRing& Kaynak);
  // Saat, Dakika, Role, Sure (4 bytes big-endian); the seconds of the start are lost.
  TBytes Pack();
  // A buffer shorter than 7 bytes leaves the bell unchanged; bytes past the seventh are ignored.
  void Unpack(const TBytes& Buffer);
  // Sets StartTime, FinishTime and RelayNum from Saat, Dakika, Role and Sure.
  void Paketten_Kur();

  int64_t Baslama_Saniyesi() const;  // seconds of the day
  int64_t Bitis_Saniyesi() const;
  // Not ringing at all: the end is not after the start.
  bool Bos() const { return Baslama_Saniyesi() >= Bitis_Saniyesi(); }
};

// The bells of one day; a new list holds 200 empty bells.
class TZilSaatleri : public TOwningList<TZilSaati> {
 public:
  TZilSaatleri() { FillTime(); }
  // Appends 200 empty bells without clearing first.
  void FillTime();
  // Deep copy of the authoritative fields.
  void Assign(const TZilSaatleri& Kaynak);
  // One bell per ring record, in list order.
  void Assign(const TRings& Kaynak);
  // By start, then end, in whole seconds with a two-digit year; equal bells keep their order.
  void Sirala();
};

// The order of bells: whole seconds of start (then end), the date with a two-digit year, so
// a time that did not parse (30.12.1899) sorts after the day's bells dated 01.01.2000.
class TSiralama_Anahtari {
 public:
  int64_t operator()(TDateTime Zaman);

 private:
  int64_t FGun = INT64_MIN, FGun_Saniyesi = 0;
};

class TZilGunleri;
// Why grid texts (start, end, relay) can not be a bell, e.g. "25:99 geçersiz saat"; empty
// when they can. Blanks are ignored; an empty relay means relay 1.
std::string Zil_Satiri_Hatasi(const std::string& Baslama, const std::string& Bitis, const std::string& Role);
// A time as typed into a grid cell, written the grid's way: "8:30", "830" and "08:30" give
// "08:30" ("08:30:00" with Saniyeli). A text that is no time comes back as typed, so the
// row shows it and says why it can not be a bell instead of losing it.
std::string Saat_Girisi(const std::string& Metin, bool Saniyeli);
// The status line for rows a grid could not give: "2 satır alınmadı: ..."; empty for none.
std::string Alinmayan_Satirlar_Metni(const std::vector<std::string>& Nedenler);
// Why the week cannot go to a controller whole: names the first day holding more bells than
// a controller keeps, which a write would cut. Empty when every day fits.
std::string Fazla_Zil_Hatasi(const TZilGunleri& Hafta);

// The week: day lists 1..7.
class TZilGunleri {
 public:
  // nullptr outside 1..7.
  TZilSaatleri* Gun(int Gun);
  const TZilSaatleri* Gun(int Gun) const;

  void Clear();       // every day to zero bells
  int Count() const;  // empty bells included
  void Sirala();
  // Exchanges the day lists with another week; anything else a week holds stays put.
  void Gunleri_Takas(TZilGunleri& Diger);

  // Grid rows 1.. to the day; relay defaults to 1. Blank rows are skipped; a row that
  // cannot be a bell (a start without an end, a time such as 25:99, an end not after the
  // start, a relay outside 1..16) is not taken, and the returned texts say which and why
  // ("4. satır: 25:99 geçersiz saat").
  std::vector<std::string> Listeden_Al(int Gun, const IGrid& Izgara);
  // The day to grid rows 1..; an empty bell leaves its own row blank.
  void Listeye_Yaz(int Gun, IGrid& Izgara) const;

  // Transfers with a controller through Devices->ADeviceLib(), device number 1, one
  // command per day; the caller opens and closes the connection. A failing day ends
  // the transfer: days before it stay done, the others stay as they were. A week with
  // a day of more than 200 bells is refused before anything is sent.
  bool Gun_Programlarini_Cihazdan_Yukle(uint8_t Gun, const TDevicesLib::TDeviceInfo& Cihaz);
  bool Tum_Gunlerin_Programlarini_Cihazdan_Yukle(const TDevicesLib::TDeviceInfo& Cihaz_Bilgisi,
                                                 IGosterge& Gosterge);
  bool Gun_Programlarini_Cihaza_Yaz(uint8_t Gun, const TDevicesLib::TDeviceInfo& Cihaz);
  bool Tum_Gunlerin_Programlarini_Cihaza_Yaz(const TDevicesLib::TDeviceInfo& Cihaz_Bilgisi, IGosterge& Gosterge);
  TDevicesLib* Devices = nullptr;  // not owned

  // A day as a block of length-prefixed packed bells, in list order.
  TBytes Pack(int Gun);
  // Fills the day's existing bells from a block; extra records are ignored, extra bells stay.
  void Unpack(int Gun, const TBytes& Buffer);

 private:
  std::array<TZilSaatleri, kGun_Sayisi> FGunler;
};

// The device number a bell controller answers to.
constexpr uint32_t kBell_Device_Num = 1;

// One day to a controller through Devices' library, device number kBell_Device_Num, as
// TZilGunleri::Gun_Programlarini_Cihaza_Yaz does; the day is only read, so many workers
// can write one shared, sorted week without a copy each.
bool Gunu_Cihaza_Yaz(const TZilSaatleri& Gun, uint8_t No, TDevicesLib& Devices, const TDevicesLib::TDeviceInfo& Cihaz);

}  // namespace belora
