/*
 * Packs terminal user records into byte strings and reads them back, with a layout chosen by
 * TUserLayout from the device's Version and Model. Write_Record appends fields highest byte first
 * through Put. Read_Record reads them through Get, which checks bounds first and throws
 * std::out_of_range when a record is cut short. The lifetime field is a bit string written by
 * TBitWriter and read by TBitReader: a 7-byte date form below version 1000 and a 9-byte minute
 * form from 1000 on. The remaining code converts single fields: the status byte, the credit word,
 * hour periods and the card-sorted user list.
 */
#include "devicelib/user_records.h"

#include <cstdio>
#include <stdexcept>

#include "platform/codepage.h"
#include "support/ibytes.h"
#include "support/istr.h"
#include "support/izaman.h"

namespace belora::TUserLib {
namespace {

// Bit strings of the membership field, most significant bit first.
class TBitWriter {
 public:
  // The buffer has a fixed size and starts zero-filled; Put only sets bits, so unwritten bits stay
  // 0.
  explicit TBitWriter(size_t bytes) : out_(bytes, 0) {}
  // Writes the low bits of value, highest first, at the running bit position; Put(5, 3) on a fresh
  // writer turns byte 0 into 0xA0.
  void Put(uint64_t value, int bits) {
    for (int b = bits - 1; b >= 0; --b, ++pos_)
      if ((value >> b) & 1) out_[pos_ / 8] |= uint8_t(0x80 >> (pos_ % 8));
  }
  TBytes& Bytes() { return out_; }

 private:
  TBytes out_;
  size_t pos_ = 0;
};

class TBitReader {
 public:
  TBitReader(const TBytes& r, size_t at) : r_(r), pos_(at * 8) {}
  uint64_t Get(int bits) {
    uint64_t v = 0;
    // Bits are taken most significant first; r_.at throws std::out_of_range once the position
    // passes the last byte.
    for (int i = 0; i < bits; ++i, ++pos_) v = v << 1 | ((r_.at(pos_ / 8) >> (7 - pos_ % 8)) & 1);
    return v;
  }

 private:
  const TBytes& r_;
  size_t pos_;
};

void Put(TBytes& to, uint64_t value, int width) {
  // Writes width bytes, highest first: Put(to, 0x1234, 2) appends 0x12 0x34, and bytes above width
  // are dropped.
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) to.push_back(uint8_t(value >> shift));
}

uint64_t Get(const TBytes& r, size_t at, int width) {
  // The check comes before the read, so a short reply throws instead of reading past R.
  if (at + size_t(width) > r.size()) throw std::out_of_range("user record cut short");
  return iBytes::Veri_Sayisal(r, int64_t(at), uint8_t(width));
}

// Widths of the 9-byte lifetime fields: 26 bits of minutes for each date and 10 bits for each
// counter.
constexpr uint64_t kMinuteMask = (1ULL << 26) - 1;
constexpr uint64_t kCounterMask = (1ULL << 10) - 1;

}  // namespace

// Bit 7 is the card type, bits 6-5 global anti-passback, bits 4-3 anti-passback and bits 2-0
// access status; an admin card with agapsInPoint, aapsInside and aasTransWithCard gives
// 0x80|0x20|0x08|0x01 = 0xA9.
uint8_t TAccessInfo::Status_Byte() const {
  return uint8_t((FKart_Tipi & 1) << 7 | (FGlobal_Anti_Passback_Durumu & 3) << 5 | (FAnti_Passback_Durumu & 3) << 3 |
                 (FGecis_Durumu & 7));
}

// Inverse of Status_Byte; a value outside the tables, such as an access status of 5, is stored as
// it is, and the ToString functions give "" for it.
void TAccessInfo::From_Status_Byte(uint8_t B) {
  FKart_Tipi = TCardType(B >> 7);
  FGlobal_Anti_Passback_Durumu = TGlobalAntiPassbackStatus(B >> 5 & 3);
  FAnti_Passback_Durumu = TAntiPassbackStatus(B >> 3 & 3);
  FGecis_Durumu = TAccessStatus(B & 7);
}

std::string TAccessInfo::ToString_AccessStatus(TAccessStatus V) {
  static const char* const t[] = {"Forbidden", "TransWithCard", "TransWithCardPass"};
  return V < 3 ? t[V] : "";
}
std::string TAccessInfo::ToString_Anti_Passback_Status(TAntiPassbackStatus V) {
  static const char* const t[] = {"Outside", "Inside", "Bilinmiyor"};
  return V < 3 ? t[V] : "";
}
std::string TAccessInfo::ToString_GlobalAntiPassbackStatus(TGlobalAntiPassbackStatus V) {
  static const char* const t[] = {"None", "InPoint", "OutPoint"};
  return V < 3 ? t[V] : "";
}
std::string TAccessInfo::ToString_Card_Type(TCardType V) {
  static const char* const t[] = {"Normal", "Admin"};
  return V < 2 ? t[V] : "";
}

TUserLifetime::TUserLifetime()
    : FStart(iZaman::EncodeDateTime({1, 1, 1})), FFinish(iZaman::EncodeDateTime({1, 1, 1})) {}

int TUserHourPeriod::Start_Minute() const { return int(iZaman::TimeToMin(Start)); }
int TUserHourPeriod::Finish_Minute() const { return int(iZaman::TimeToMin(Finish)); }

void TUserHourPeriod::SetValue(int AStart_Hour, int AStart_Min, int AFinish_Hour, int AFinish_Min,
                               uint32_t AAccess_Number) {
  // Times are kept as TDateTime built from a minute count; 8:30 becomes minute 510.
  Start = iZaman::MinToTime(AStart_Hour * 60 + AStart_Min);
  Finish = iZaman::MinToTime(AFinish_Hour * 60 + AFinish_Min);
  Access_Number = AAccess_Number;
}

void TUserHourPeriod::CheckPeriod() {
  // Keeps Start no later than Finish, so a period given as 17:00 to 08:00 is stored as 08:00 to
  // 17:00.
  if (Finish_Minute() < Start_Minute()) std::swap(Start, Finish);
}

// Calls CheckPeriod first, so encoding can reorder Start and Finish, which is why the method is
// not const.
uint32_t TUserHourPeriod::Encode() {
  CheckPeriod();
  // The access number sits from bit 22, the finish minute in bits 21-11 and the start minute in
  // bits 10-0; 08:00-17:30 with access number 3 gives 3*4194304 + 1050*2048 + 480 = 14733792.
  return Access_Number * (1u << 22) + uint32_t(Finish_Minute() & 0x7FF) * (1u << 11) + uint32_t(Start_Minute() & 0x7FF);
}

void TUserHourPeriod::Decode(uint32_t Value) {
  Start = iZaman::MinToTime(Value & 0x7FF);
  Finish = iZaman::MinToTime((Value >> 11) & 0x7FF);
  // Everything above bit 21 is the access number, so at most 10 bits of it fit in the 32-bit
  // value.
  Access_Number = Value >> 22;
}

// A period counts as in use only when its start and finish minutes differ; a default period, with
// both at 0, is free.
bool TUserAccessTimeZone::CheckPeriod(const TUserHourPeriod& HP) { return HP.Start_Minute() != HP.Finish_Minute(); }

bool TUserAccessTimeZone::AddPeriod(TDateTime AStartTime, TDateTime AFinishTime, uint32_t AAccessNumber) {
  // Equal start and finish, compared to the second, are refused before any slot is touched.
  if (iZaman::TimeToSecond(AStartTime) == iZaman::TimeToSecond(AFinishTime)) return false;
  // Fills the first free slot of the five and returns false when all five are in use.
  for (TUserHourPeriod& p : FPeriods) {
    if (CheckPeriod(p)) continue;
    p.Start = iZaman::MinToTime(iZaman::TimeToMin(AStartTime));
    p.Finish = iZaman::MinToTime(iZaman::TimeToMin(AFinishTime));
    p.Access_Number = AAccessNumber;
    p.CheckPeriod();
    return true;
  }
  return false;
}

std::string TUserAccessTimeZone::PeriodToString(const TUserHourPeriod& HP, const std::string& DescFor_Access_Number) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d~%02d:%02d", HP.Start_Minute() / 60, HP.Start_Minute() % 60,
                HP.Finish_Minute() / 60, HP.Finish_Minute() % 60);
  std::string number = std::to_string(HP.Access_Number);
  // The access number is padded on the right to three characters, so 3 becomes "3  " after the
  // "08:00~17:30" range and the description.
  if (number.size() < 3) number.append(3 - number.size(), ' ');
  return buf + DescFor_Access_Number + number;
}

uint8_t TUser::Get_Access_Number_Count_For_Hour_Zone(int Index) const {
  // Only indexes 0 to kTimeItems-1 are accepted; any other index throws before the array is
  // touched.
  if (Index < 0 || Index >= kTimeItems)
    throw std::out_of_range("\"Index\" değeri ZAMAN_KODU_PARCA_SAYISI`dan küçük değil!");
  return FZaman_Kodu_Gecis_Sayisi[size_t(Index)];
}

void TUser::Set_Access_Number_Count_For_Hour_Zone(int Index, uint8_t Value) {
  if (Index < 0 || Index >= kTimeItems)
    throw std::out_of_range("\"Index\" değeri ZAMAN_KODU_PARCA_SAYISI`dan küçük değil!");
  FZaman_Kodu_Gecis_Sayisi[size_t(Index)] = Value;
}

std::string TUser::ToHex_CardInfo() const {
  char buf[24];
  // Uppercase hex without leading zeros: card 0x1A2B gives "1A2B".
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(FKart_Bilgisi));
  return buf;
}

std::string TUser::AccessDaysToString() const {
  static const char* const names[] = {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"};
  std::string out;
  for (int d = 0; d < 7; ++d) {
    // Bit 0 is Monday, in the order of the names, so days 0x05 give "Pazartesi, Çarşamba".
    if (!(FGecis_Yapabilecegi_Gunleri >> d & 1)) continue;
    if (!out.empty()) out += ", ";
    out += names[d];
  }
  return out;
}

// Bit 15 marks that a credit is present and the low 15 bits hold it; a negative credit gives 0,
// and a credit of 100 gives 0x8064.
uint16_t TUser::Credit_Word() const { return FKontor < 0 ? 0 : uint16_t((FKontor & 0xFFFF) | 0x8000); }

void TUser::From_Credit_Word(uint16_t Word) {
  // Without bit 15 the user has no credit (-1); with it, 0x8064 gives a credit of 100.
  if (Word & 0x8000)
    Set_Credit(Word & 0x7FFF);
  else
    FKontor = -1;
}

// Linear search that returns -1 when no user holds the card.
int TUsers::Index_Of(uint64_t Card_Info) const {
  for (int i = 0; i < Count(); ++i)
    if (Get_Item(i)->FKart_Bilgisi == Card_Info) return i;
  return -1;
}

TUser* TUsers::Add(uint64_t Card_Info) {
  auto* user = new TUser();
  user->FKart_Bilgisi = Card_Info;
  // Card 0 is appended without a duplicate check, so several users may hold it.
  if (Card_Info == 0) return TOwningList<TUser>::Add(user);
  int at = 0;
  // Walks to the first larger card, relying on the list already being in ascending order; an equal
  // card ends the call.
  for (; at < Count(); ++at) {
    const uint64_t card = Get_Item(at)->FKart_Bilgisi;
    if (card == Card_Info) {
      // The list has not taken the user yet, so it is freed here.
      delete user;
      return nullptr;
    }
    if (card > Card_Info) break;
  }
  return Insert(at, user);
}

// Below version 1000 the result is 7 bytes and from 1000 on 9 bytes, matching Lifetime_Size.
TBytes TUserLayout::Lifetime(const TUserLifetime& L) const {
  if (Version < 1000) {
    // Two dates of 27 bits each (7 year, 4 month, 5 day, 5 hour, 6 minute) fill 54 of the 56 bits,
    // start first; only the last two digits of the year are kept.
    TBitWriter w(7);
    for (TDateTime t : {L.FStart, L.FFinish}) {
      const TDateParts p = iZaman::DecodeDateTime(t);
      w.Put(uint64_t(p.Year % 100), 7);
      w.Put(uint64_t(p.Month), 4);
      w.Put(uint64_t(p.Day), 5);
      w.Put(uint64_t(p.Hour), 5);
      w.Put(uint64_t(p.Minute), 6);
    }
    return w.Bytes();
  }
  // 10+10+26+26 = 72 bits fill the 9 bytes exactly, with finish written before start.
  TBitWriter w(9);
  w.Put(uint64_t(L.FAccessCount) & kCounterMask, 10);
  w.Put(uint64_t(L.FAccessNumber) & kCounterMask, 10);
  w.Put(uint64_t(iZaman::DateTimeToMin(L.FFinish, true)) & kMinuteMask, 26);
  w.Put(uint64_t(iZaman::DateTimeToMin(L.FStart, true)) & kMinuteMask, 26);
  TBytes b = w.Bytes();
  // The packed bytes go out in reverse order; Read_Lifetime reverses them back before reading.
  return TBytes(b.rbegin(), b.rend());
}

void TUserLayout::Read_Lifetime(const TBytes& R, size_t At, TUserLifetime& L) const {
  // Checked up front, so a cut record throws before any field of L changes.
  if (At + Lifetime_Size() > R.size()) throw std::out_of_range("user record cut short");
  if (Version < 1000) {
    TBitReader r(R, At);
    for (TDateTime* t : {&L.FStart, &L.FFinish}) {
      TDateParts p;
      // Only the year within the century is stored, so years read back as 2000 to 2127.
      p.Year = 2000 + int(r.Get(7));
      p.Month = int(r.Get(4));
      p.Day = int(r.Get(5));
      p.Hour = int(r.Get(5));
      p.Minute = int(r.Get(6));
      TDateTime v = 0;
      // A date that does not encode, such as month 0 from zeroed bytes, leaves the field as it
      // was.
      if (iZaman::TryEncodeDateTime(p, v)) *t = v;
    }
    return;
  }
  // Copies R[At..At+8] reversed, so b[0] is R[At+8], undoing the reversal done in Lifetime.
  const TBytes b(R.rend() - ptrdiff_t(At + 9), R.rend() - ptrdiff_t(At));
  TBitReader r(b, 0);
  L.FAccessCount = int32_t(r.Get(10));
  L.FAccessNumber = int32_t(r.Get(10));
  const uint64_t finish = r.Get(26), start = r.Get(26);
  // The stored values are minutes; they are turned into seconds for SecondToDateTime.
  L.FFinish = iZaman::SecondToDateTime(int64_t(finish) * 60, true);
  L.FStart = iZaman::SecondToDateTime(int64_t(start) * 60, true);
}

// Fields in order: card (8), status (1), password (2), credit word (2), group (2), the two daily
// bytes, five zone counts, lifetime, 16-byte name, then the optional registration (7), tariff (2)
// and five periods (20).
TBytes TUserLayout::Write_Record(TUser& U) const {
  TBytes out;
  Put(out, U.FKart_Bilgisi, 8);
  out.push_back(U.FGecis_Bilgisi.Status_Byte());
  // The password and the group id keep only their low 16 bits; a group id of -1 is written as
  // 0xFFFF.
  Put(out, uint64_t(uint32_t(U.FSifre)), 2);
  Put(out, U.Credit_Word(), 2);
  Put(out, uint16_t(U.FAccess_Gruplari.Get_Item(0)), 2);
  out.push_back(U.FGunluk_Gecis_Hakki);
  out.push_back(U.FGunluk_Gecis_Sayisi);
  out.insert(out.end(), U.FZaman_Kodu_Gecis_Sayisi.begin(), U.FZaman_Kodu_Gecis_Sayisi.end());
  iBytes::AddBytes(out, Lifetime(U.FUyelik_Bilgisi));
  iBytes::AddBytes(out, codepage::To_Ansi(iStr::Sola_Yanastir(U.FKullanici_Adi, TUser::kNameChars, ' ')));
  if (Has_Registration()) {
    Put(out, uint64_t(U.FSicil_No), 5);
    out.push_back(U.FGecis_Yapabilecegi_Gunleri);
    out.push_back(U.FZaman_Kisitlamasi);
  }
  if (Has_Tariff()) Put(out, uint64_t(uint32_t(U.FFeeTariffId)), 2);
  // Each Encode may swap a period's start and finish, which is why U is not const.
  if (Has_Periods())
    for (TUserHourPeriod& p : U.FGecis_Bolgeleri.FPeriods) Put(out, p.Encode(), 4);
  return out;
}

void TUserLayout::Read_Record(const TBytes& R, size_t At, bool Single, TUser& U) const {
  // The card number at At..At+7 is left to the caller; the status byte follows at At+8.
  U.FGecis_Bilgisi.From_Status_Byte(uint8_t(Get(R, At + 8, 1)));
  U.FSifre = int32_t(Get(R, At + 9, 2));
  U.From_Credit_Word(uint16_t(Get(R, At + 11, 2)));
  // The single-user reply carries 5 more bytes after the credit word, which are skipped; version
  // 1000 on a credit model gives List_Size 38+9+7+2+20 = 76 and Single_Size 81.
  size_t at = At + (Single ? 18 : 13);
  U.FAccess_Gruplari.Set_Item(0, int16_t(uint16_t(Get(R, at, 2))));
  at += 2;
  // Called only for its bounds check, because the name is then read as raw bytes.
  Get(R, at, TUser::kNameChars);
  U.FKullanici_Adi = codepage::From_Ansi(R.data() + at, TUser::kNameChars);
  at += TUser::kNameChars;
  // In this reply the name comes before the daily bytes and the zone counts.
  U.FGunluk_Gecis_Hakki = uint8_t(Get(R, at++, 1));
  U.FGunluk_Gecis_Sayisi = uint8_t(Get(R, at++, 1));
  for (uint8_t& c : U.FZaman_Kodu_Gecis_Sayisi) c = uint8_t(Get(R, at++, 1));
  Read_Lifetime(R, at, U.FUyelik_Bilgisi);
  at += Lifetime_Size();
  if (Has_Registration()) {
    U.FSicil_No = int64_t(Get(R, at, 5));
    U.FGecis_Yapabilecegi_Gunleri = uint8_t(Get(R, at + 5, 1));
    U.FZaman_Kisitlamasi = uint8_t(Get(R, at + 6, 1));
    at += 7;
  }
  if (Has_Tariff()) {
    U.FFeeTariffId = int32_t(Get(R, at, 2));
    at += 2;
  }
  if (Has_Periods())
    for (TUserHourPeriod& p : U.FGecis_Bolgeleri.FPeriods) {
      // Each of the 5 slots is replaced by its decoded value, 20 bytes in all.
      p.Decode(uint32_t(Get(R, at, 4)));
      at += 4;
    }
}

}  // namespace belora::TUserLib
