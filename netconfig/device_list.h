// The modules found by a search: the list that owns their records, the two reply
// parsers that fill it, conflict marks and the texts the module list shows.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "netconfig/device_info.h"
#include "support/owning_list.h"

namespace belora::netconfig {

class TDeviceList {
 public:
  // A search lists at most this many entries; answers that would add more are counted.
  static constexpr uint32_t kCapacity = 1024;

  // A new record with the defaults of a module not yet heard from; not in the list.
  static std::unique_ptr<TDeviceInfo> Add_Device();

  // Appends and returns the position, which becomes the record's Index.
  int Ekle(TDeviceInfo* Dvc_Info);
  // A tagged reply record: the opening tag Komut followed by the body, Kayit_Uzunlugu
  // bytes in all. Returns the entry made or updated, or nullptr for a short record,
  // one with no MAC (all zero) or one the full list has no room for.
  // Add_Enabled updates an entry with the same MAC instead of adding a second one;
  // an entry that first answered on another local port is returned untouched.
  TDeviceInfo* Ekle(const TBytes& B, int Kayit_Uzunlugu, const std::string& Komut, bool Add_Enabled, uint32_t Port);
  // A packed reply record (the inner bytes of an "<iACP>" envelope): length-prefixed
  // elements. nullptr unless its elements fill it exactly, its MAC is not all zero and
  // it is an access device's; nullptr too when the full list has no room.
  TDeviceInfo* Ekle(const TBytes& Buf, bool Add_Enabled, uint32_t Port);

  TDeviceInfo* Find_Device(const TBytes& Mac_Addr) const;
  TDeviceInfo* Liste(int Index) const { return FItems.Get_Item(Index); }
  void Sil(int Index) { FItems.Delete(Index); }
  void Clear() {
    FItems.Clear();
    FNot_Listed = 0;
  }
  int Count() const { return FItems.Count(); }
  // Answers refused since the list was last emptied because it was full.
  uint64_t Not_Listed() const { return FNot_Listed; }
  // What the operator is told of them; empty when none.
  std::string Not_Listed_Text() const;

  // No_Init_MAC, Mukerrer_MAC and Mukerrer_IP of every entry.
  void Mukerrer_MAC_Ayarla();

  // The settings packet a write sends (converter layout or packed access-device layout).
  static TBytes Paketle(const TDeviceInfo& Device_Info);
  static TBytes Paketle_For_SetInfo(const TDeviceInfo& Device_Info);

  // Each byte as three decimal digits: 192.168.1.14 gives "192168001014".
  static std::string IP_To_Sayi(const TBytes& B);
  // 1502 gives "15.0.2", 123 "1.2.3", 10 "1.0", 5 "5", 0 "".
  static std::string GetVersion(uint32_t Version);
  static std::string GetDeviceModel(TDeviceModel m) { return TDeviceModelsManagement::Get_Device_Model_Name(m); }
  static bool Is_GLCD_Device(TDeviceModel m) { return TDeviceModelsManagement::Is_GLCD_Device(m); }
  static bool Is_Access_Device(TDeviceModel m) { return TDeviceModelsManagement::Is_Access_Device(m); }
  static bool Is_Panel_Device(TDeviceModel m) { return TDeviceModelsManagement::Is_Panel_Device(m); }
  static bool Is_Relay_Card_Device(TDeviceModel m) { return TDeviceModelsManagement::Is_Relay_Card_Device(m); }
  static bool Is_Sound_Device(TDeviceModel m) { return TDeviceModelsManagement::Is_Sound_Device(m); }
  static bool Is_Ethernet_Device(TDeviceModel m) { return TDeviceModelsManagement::Is_Ethernet_Device(m); }
  static bool Is_TFT_Device(TDeviceModel m) { return TDeviceModelsManagement::Is_TFT_Device(m); }

  // Positions in the order the module list shows them: by IP_To_Sayi of Device_IP,
  // the earlier entry first on equal addresses.
  std::vector<int> Display_Order() const;
  // The "Version" column: "1.0" ... "4.0" for the early generations, else GetVersion
  // of the firmware version.
  static std::string Version_Text(const TDeviceInfo& D);
  // The "Model" column: the model name, with the board model in brackets when known.
  static std::string Model_Text(const TDeviceInfo& D);

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  // True, and the answer counted, when there is no room for another entry.
  bool Full();

  TOwningList<TDeviceInfo> FItems;
  uint64_t FNot_Listed = 0;
};

}  // namespace belora::netconfig
