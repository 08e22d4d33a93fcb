// User record commands of TADeviceLib.
#include "devicelib/device_lib.h"
#include "protocol/command_table.h"
#include "support/ibytes.h"

namespace belora {
namespace {

using namespace TUserLib;


// Layouts older devices use whatever their identity reply says.
constexpr uint32_t kRecordSizesVersion = 900;
// Devices older than version 900 use fixed sizes: 45-byte records in the list reply and 50 in the
// single-user reply.
constexpr size_t kOldListRecord = 45, kOldSingleRecord = 50;
constexpr uint32_t kAddingCountVersion = 894, kHundredUsersVersion = 892;
// For older devices, 500 / 45 gives 11 users per chunk.
constexpr size_t kOldChunkUsers = 500 / kOldListRecord, kHundredUsers = 100;
constexpr uint32_t kProtectFlagsVersion = 960, kWideFlagsVersion = 1000;
// Bit 0 asks the device to erase first. Writes with bit 0 or bit 1 set get the shorter time-out.
constexpr uint16_t kEraseFlag = 1 << 0, kEmptyDeviceFlags = (1 << 0) | (1 << 1);
// Protect bits 2..6 are sent from version 960, and bits 7..8 only from version 1000.
constexpr uint16_t kProtectBits = 0x7C, kWideProtectBits = 0x180;

TBytes Number(uint64_t value, uint8_t width) { return iBytes::Sayisal_Veri(int64_t(value), width); }

// The user record layout depends on both firmware version and model.
TUserLayout Layout_Of(const TReadDeviceIdRec& rec) { return TUserLayout{rec.Device_Version, rec.Device_Model}; }

}  // namespace

bool TADeviceLib::Read_User_Capacity(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                     uint32_t& Capacity) {
  uint64_t v = 0;
  const bool ok = Read_Number(Source, Port, Device_Num, cmdReadUserCapacity, 4, true, v);
  Capacity = uint32_t(v);
  return ok;
}

bool TADeviceLib::Read_User_Count(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t& Count) {
  uint64_t v = 0;
  const bool ok = Read_Number(Source, Port, Device_Num, cmdReadUserCount, 4, true, v);
  Count = uint32_t(v);
  return ok;
}

bool TADeviceLib::Read_User(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint64_t Card_Info,
                            TUser& User) {
  // Every field is reset, so a missing user or a failure returns an empty record.
  User = TUser{};
  if (IsBusy()) return false;
  TReadDeviceIdRec rec;
  if (!Read_Device_Id(Source, Port, Device_Num, rec)) return false;
  // The exchange result is kept rather than returned at once, so the card field can be set to
  // kNoCard below either way.
  const bool ok = Komut(Source, Port, Device_Num, cmdReadUser, Number(Card_Info, 8), false);
  User.FKart_Bilgisi = kNoCard;
  const TUserLayout layout = Layout_Of(rec);
  const size_t size = rec.Device_Version < kRecordSizesVersion ? kOldSingleRecord : rec.SizeOf_TUser;
  const TBytes r = ResponseData();
  // A size beyond any record is the identity's fault, not a user that is not there.
  if (ok && size > kEn_Uzun_Kayit) return Unusable_Reply();
  // A reply of the wrong length still returns ok with FKart_Bilgisi as kNoCard. For example, an
  // empty reply with ok true means the user was not found.
  if (!ok || r.size() != size || size < layout.Single_Size()) return ok;
  const uint64_t card = iBytes::Veri_Sayisal(r, 0, 8);
  User.FKart_Bilgisi = card == 0 ? kNoCard : card;
  try {
    // The full record is decoded only when the returned card equals the requested one. Otherwise
    // only the card number is set.
    if (card == Card_Info) layout.Read_Record(r, 0, true, User);
  } catch (...) {
    // The fields decoded so far stay.
  }
  return ok;
}

bool TADeviceLib::Read_Users(const std::string& Source, uint32_t Port, uint32_t Device_Num, TUsers& Users) {
  Users.Clear();
  if (IsBusy()) return false;
  TReadDeviceIdRec rec;
  if (!Read_Device_Id(Source, Port, Device_Num, rec)) return false;
  if (!Komut(Source, Port, Device_Num, cmdReadUsers, {}, false)) return false;
  const TUserLayout layout = Layout_Of(rec);
  const size_t size = rec.Device_Version < kRecordSizesVersion ? kOldListRecord : rec.User_Size;
  // A record size the layout does not fit in would never advance or would read past it;
  // one beyond any record would read nothing and pass for an empty list.
  if (size < layout.List_Size() || size > kEn_Uzun_Kayit) return Unusable_Reply();
  const TBytes r = ResponseData();
  for (size_t at = 0; at + size <= r.size(); at += size) {
    // The list entry is keyed by the record's first 8 bytes. A null from Add ends the reading and
    // keeps the users added so far.
    TUser* user = Users.Add(iBytes::Veri_Sayisal(r, int64_t(at), 8));
    if (!user) break;
    try {
      layout.Read_Record(r, at, false, *user);
    } catch (...) {
      // The user whose decode threw is removed and reading stops. The call still returns true with
      // the earlier users.
      Users.Delete(Users.Find(user));
      break;
    }
  }
  return true;
}

// Shared by Write_Users, which sends no protect bits, and Update_Users.
bool TADeviceLib::Write_User_Chunks(const std::string& Source, uint32_t Port, uint32_t Device_Num, TUsers& Users,
                                    bool Erase, uint16_t Protect_Bits) {
  if (IsBusy()) return false;
  // An empty list is refused before any exchange with the device.
  if (Users.Count() == 0) return Refused();
  // The erase runs before the count is read, so count is 0 afterwards and the erase flag is set
  // anyway.
  if (Erase && !Erase_All_Users(Source, Port, Device_Num)) return false;
  TReadDeviceIdRec rec;
  uint32_t count = 0;
  if (!Read_Device_Id(Source, Port, Device_Num, rec) || !Read_User_Count(Source, Port, Device_Num, count)) return false;
  const uint32_t version = rec.Device_Version;
  // Example: no erase, count 0, version 1000 and Protect_Bits 0x1FC give flags 0x1FD.
  uint16_t flags = count == 0 || Erase ? kEraseFlag : 0;
  if (version >= kProtectFlagsVersion) flags |= Protect_Bits & kProtectBits;
  if (version >= kWideFlagsVersion) flags |= Protect_Bits & kWideProtectBits;
  const size_t per_chunk = version >= kAddingCountVersion    ? rec.Adding_User_Count
                           : version >= kHundredUsersVersion ? kHundredUsers
                                                             : kOldChunkUsers;
  // A device reporting zero users per chunk is refused instead of being sent chunks.
  if (per_chunk == 0) return Refused();
  // Before version 1000 the flags fit one byte, because bits 7..8 are added only from version
  // 1000.
  const TBytes prefix = version >= kWideFlagsVersion ? Number(flags, 2) : TBytes{uint8_t(flags)};
  // Writes into an erased or empty device use one time-out, while updates of a populated device
  // use three.
  const int sure = flags & kEmptyDeviceFlags ? TimeOut() : 3 * TimeOut();
  const TUserLayout layout = Layout_Of(rec);
  std::vector<TBytes> records;
  records.reserve(size_t(Users.Count()));
  for (const auto& u : Users) records.push_back(layout.Write_Record(*u));
  return Send_Chunks(Source, Port, Device_Num, cmdWriteUsers, records, per_chunk, prefix, sure);
}

bool TADeviceLib::Write_Users(const std::string& Source, uint32_t Port, uint32_t Device_Num, TUsers& Users,
                              bool EraseAllUsersInDevice) {
  return Write_User_Chunks(Source, Port, Device_Num, Users, EraseAllUsersInDevice, 0);
}

bool TADeviceLib::Update_Users(const std::string& Source, uint32_t Port, uint32_t Device_Num, TUsers& Users,
                               bool Protect_Anti_Passback_Status, bool Protect_Credit, bool Protect_Daily_Access_Count,
                               bool Protect_Time_Item_Count, bool Protect_Time_Limited, bool FeeTariff_AccessCount,
                               bool Lifetime_AccessCount) {
  // Bit positions match kProtectBits (2..6) and kWideProtectBits (7..8). Bits the device version
  // does not support are masked off in Write_User_Chunks.
  const uint16_t bits = uint16_t(Protect_Anti_Passback_Status << 2 | Protect_Credit << 3 |
                                 Protect_Daily_Access_Count << 4 | Protect_Time_Item_Count << 5 |
                                 Protect_Time_Limited << 6 | FeeTariff_AccessCount << 7 | Lifetime_AccessCount << 8);
  return Write_User_Chunks(Source, Port, Device_Num, Users, false, bits);
}

bool TADeviceLib::User_Append(const std::string& Source, uint32_t Port, uint32_t Device_Num, TUser& User) {
  if (IsBusy()) return false;
  TReadDeviceIdRec rec;
  if (!Read_Device_Id(Source, Port, Device_Num, rec)) return false;
  return Komut(Source, Port, Device_Num, cmdUserAppend, Layout_Of(rec).Write_Record(User), false);
}

bool TADeviceLib::User_Change_Card_Id(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                      uint64_t Curr_Card_Id, uint64_t New_Card_Id) {
  // Sends 16 bytes: the current card first, then the new one.
  TBytes p = Number(Curr_Card_Id, 8);
  iBytes::AddBytes(p, Number(New_Card_Id, 8));
  return Komut(Source, Port, Device_Num, cmdUserChangeCardId, p, false);
}

bool TADeviceLib::Write_Credit_To_Users(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                        const TUsers& Users) {
  if (IsBusy()) return false;
  if (Users.Count() == 0) return Refused();
  std::vector<TBytes> records;
  for (const auto& u : Users) {
    // Each record is 10 bytes, the card and a 2-byte credit word, sent 50 per chunk.
    TBytes r = Number(u->FKart_Bilgisi, 8);
    iBytes::AddBytes(r, Number(u->Credit_Word(), 2));
    records.push_back(std::move(r));
  }
  return Send_Chunks(Source, Port, Device_Num, cmdCreditToUsers, records, 50, {}, TimeOut());
}

bool TADeviceLib::Users_Update_Access_Status(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                             const TUsers& Users) {
  if (IsBusy()) return false;
  if (Users.Count() == 0) return Refused();
  std::vector<TBytes> records;
  for (const auto& u : Users) {
    TBytes r = Number(u->FKart_Bilgisi, 8);
    // Each record is 9 bytes, the card and one status byte, sent 55 per chunk.
    r.push_back(uint8_t(u->FGecis_Bilgisi.FGecis_Durumu));
    records.push_back(std::move(r));
  }
  return Send_Chunks(Source, Port, Device_Num, cmdUsersAccessStatus, records, 55, {}, TimeOut());
}

bool TADeviceLib::Users_Forbidden(const std::string& Source, uint32_t Port, uint32_t Device_Num, const TUsers& Users) {
  if (IsBusy()) return false;
  if (Users.Count() == 0) return Refused();
  std::vector<TBytes> records;
  // Each record is the 8-byte card alone, sent 62 per chunk.
  for (const auto& u : Users) records.push_back(Number(u->FKart_Bilgisi, 8));
  return Send_Chunks(Source, Port, Device_Num, cmdUsersForbidden, records, 62, {}, TimeOut());
}

bool TADeviceLib::Erase_All_Users(const std::string& Source, uint32_t Port, uint32_t Device_Num) {
  return Komut(Source, Port, Device_Num, cmdEraseAllUsers, {}, false);
}

}  // namespace belora
