// The terminals' user (card holder) records and their wire layouts, which depend on the
// device's firmware version and model.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "devicelib/device_info.h"
#include "support/owning_list.h"
#include "support/types.h"

namespace belora::TUserLib {

enum TAccessStatus : uint8_t { aasForbidden, aasTransWithCard, aasTransWithCardPass };
enum TAntiPassbackStatus : uint8_t { aapsOutside, aapsInside, aapsNone };
enum TGlobalAntiPassbackStatus : uint8_t { agapsNone, agapsInPoint, agapsOutPoint };
enum TCardType : uint8_t { actNormal, actAdmin };
enum TAccessDay : uint8_t { aadMonday, aadTuesday, aadWednesday, aadThursday, aadFriday, aadSaturday, aadSunday };
// Bit 0 Monday .. bit 6 Sunday.
using TAccessDays = uint8_t;
constexpr TAccessDays kAllDays = 0x7F;

class TAccessInfo {
 public:
  TAccessInfo() = default;
  TAccessInfo(TAccessStatus Access_Status, TCardType Card_Type) : FGecis_Durumu(Access_Status), FKart_Tipi(Card_Type) {}
  TAccessStatus FGecis_Durumu = aasTransWithCard;
  TAntiPassbackStatus FAnti_Passback_Durumu = aapsNone;
  TGlobalAntiPassbackStatus FGlobal_Anti_Passback_Durumu = agapsNone;
  TCardType FKart_Tipi = actNormal;

  uint8_t Status_Byte() const;
  void From_Status_Byte(uint8_t B);
  static std::string ToString_AccessStatus(TAccessStatus V);
  static std::string ToString_Anti_Passback_Status(TAntiPassbackStatus V);
  static std::string ToString_GlobalAntiPassbackStatus(TGlobalAntiPassbackStatus V);
  static std::string ToString_Card_Type(TCardType V);
};

class TAccessGroupsIdList {
 public:
  static constexpr int Count = 1;
  int16_t Get_Item(int Index) const { return Index == 0 ? FId : -1; }
  void Set_Item(int Index, int16_t Value) {
    if (Index == 0) FId = Value;
  }

 private:
  int16_t FId = -1;
};

class TUserLifetime {
 public:
  TUserLifetime();
  TDateTime FStart;
  TDateTime FFinish;
  int32_t FAccessNumber = 0;
  int32_t FAccessCount = 0;
};

class TUserHourPeriod {
 public:
  TDateTime Start = 0;
  TDateTime Finish = 0;
  uint32_t Access_Number = 0;
  void SetValue(int AStart_Hour, int AStart_Min, int AFinish_Hour, int AFinish_Min, uint32_t AAccess_Number);
  void CheckPeriod();
  uint32_t Encode();
  void Decode(uint32_t Value);
  int Start_Minute() const;
  int Finish_Minute() const;
};

class TUserAccessTimeZone {
 public:
  std::array<TUserHourPeriod, 5> FPeriods;
  TUserHourPeriod& Period(int Index) { return FPeriods[size_t(Index)]; }
  bool AddPeriod(TDateTime AStartTime, TDateTime AFinishTime, uint32_t AAccessNumber);
  static bool CheckPeriod(const TUserHourPeriod& HP);
  static std::string PeriodToString(const TUserHourPeriod& HP, const std::string& DescFor_Access_Number);
};

class TUser {
 public:
  static constexpr int kTimeItems = 5;
  static constexpr int kNameChars = 16;

  uint64_t FKart_Bilgisi = 0;
  std::string FKullanici_Adi;
  TAccessInfo FGecis_Bilgisi;
  int32_t FSifre = 0;
  int32_t Credit() const { return FKontor; }
  // 0x8000 and above is kept as 0x7FFF: the credit word has 15 bits.
  void Set_Credit(int32_t Value) { FKontor = Value >= 0x8000 ? 0x7FFF : Value; }
  TAccessGroupsIdList FAccess_Gruplari;
  uint8_t FGunluk_Gecis_Hakki = 0;
  uint8_t FGunluk_Gecis_Sayisi = 0;
  TUserLifetime FUyelik_Bilgisi;
  std::array<uint8_t, kTimeItems> FZaman_Kodu_Gecis_Sayisi{};
  int64_t FSicil_No = 0;
  TAccessDays FGecis_Yapabilecegi_Gunleri = kAllDays;
  uint8_t FZaman_Kisitlamasi = 0;
  int32_t FFeeTariffId = 0;
  TUserAccessTimeZone FGecis_Bolgeleri;

  // Throw std::out_of_range for an index of 5 or more.
  uint8_t Get_Access_Number_Count_For_Hour_Zone(int Index) const;
  void Set_Access_Number_Count_For_Hour_Zone(int Index, uint8_t Value);
  std::string ToHex_CardInfo() const;
  std::string AccessDaysToString() const;

  uint16_t Credit_Word() const;
  void From_Credit_Word(uint16_t Word);

 private:
  int32_t FKontor = -1;  // -1: no credit
};

// Kept in ascending order of card number.
class TUsers : public TOwningList<TUser> {
 public:
  // nullptr when the card number is already there; card 0 is always appended.
  TUser* Add(uint64_t Card_Info);
  int Index_Of(uint64_t Card_Info) const;
};

// Wire layouts of one device.
struct TUserLayout {
  uint32_t Version = 0;
  devicelib::TDeviceModel Model = devicelib::dmNone;
  size_t Lifetime_Size() const { return Version < 1000 ? 7 : 9; }
  bool Has_Registration() const { return Version >= 900; }
  bool Has_Tariff() const { return Version >= 1000 && Model == devicelib::dmCredit; }
  bool Has_Periods() const { return Version >= 1000; }
  // The bytes a record of the list reply and of the single-user reply carry at least.
  size_t List_Size() const {
    return 38 + Lifetime_Size() + (Has_Registration() ? 7 : 0) + (Has_Tariff() ? 2 : 0) + (Has_Periods() ? 20 : 0);
  }
  size_t Single_Size() const { return List_Size() + 5; }
  TBytes Write_Record(TUser& U) const;
  // One record of the list reply (Single false) or the single-user reply at R[At..];
  // the card number is taken by the caller. Throws when the record runs past R.
  void Read_Record(const TBytes& R, size_t At, bool Single, TUser& U) const;
  TBytes Lifetime(const TUserLifetime& L) const;
  void Read_Lifetime(const TBytes& R, size_t At, TUserLifetime& L) const;
};

}  // namespace belora::TUserLib
