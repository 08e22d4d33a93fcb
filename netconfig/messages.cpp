/*
 * Builds each outgoing datagram by wrapping a body between an opening and a closing tag from the
 * tag table. Only a settings write to a packed-record module is scrambled first, with the password
 * and a salt, and it then goes between the two markers instead of the SetConf tags.
 * Check_Acknowledge reads the one reply the tool waits for after a write.
 */
#include "netconfig/messages.h"

#include "netconfig/device_list.h"
#include "netconfig/scrambling.h"
#include "support/ibytes.h"

namespace belora::netconfig {
namespace {

void Add(TBytes& b, std::string_view text) { b.insert(b.end(), text.begin(), text.end()); }

// Puts the opening tag, the body and the closing tag back to back with no separators. An empty
// body gives the two tags alone, as the search message does.
TBytes Wrapped(std::string_view open, const TBytes& inner, std::string_view close) {
  TBytes b;
  Add(b, open);
  iBytes::AddBytes(b, inner);
  Add(b, close);
  return b;
}

}  // namespace

TBytes Search_Message() { return Wrapped(tags::GetConf, {}, tags::GetConf_End); }

TBytes Settings_Message(const TDeviceInfo& Module, uint64_t Password) {
  // The salt comes from the clock, so two writes of the same settings usually differ on the wire;
  // the three-argument overload takes a fixed salt instead.
  return Settings_Message(Module, Password, Clock_Salt());
}

TBytes Settings_Message(const TDeviceInfo& Module, uint64_t Password, uint8_t Salt) {
  TBytes scrambled;
  // The device list builds the packet whatever the protocol; only the wrapping depends on
  // Protocol_Type.
  const TBytes packet = TDeviceList::Paketle(Module);
  if (Module.Protocol_Type != cptFIFOPack) return Wrapped(tags::SetConf, packet, tags::SetConf_End);
  TBroadcastReceiveMan::Crypto(Password, packet, scrambled, Salt);
  return Wrapped(tags::Crypt_Begin, scrambled, tags::Crypt_End);
}

TBytes Factory_Message(const TBytes& MAC_Id) {
  return Wrapped(tags::Yeniden_Yapilandir, MAC_Id, tags::Yeniden_Yapilandir_End);
}

TBytes Reset_Message(const TBytes& MAC_Id) { return Wrapped(tags::ResetAll, MAC_Id, tags::ResetAll_End); }

TBytes Time_Message(TDateTime Local_Time) {
  return Wrapped(tags::Zaman, iBytes::FromString(Time_Text(Local_Time)), tags::Zaman_End);
}

TBytes Set_IP_Message(const std::string& Typed_IP) {
  return Wrapped(tags::SetIP, IP_Change_Bytes(Typed_IP), tags::SetIP_End);
}

std::string Time_Text(TDateTime Local_Time) {
  const auto p = iZaman::DecodeDateTime(Local_Time);
  const int sunday_first = iZaman::DayOfWeek(Local_Time);  // 1 = Sunday
  // Only Sunday moves, from 1 to 0; Monday to Saturday keep 2 to 7. A Monday at 9:05:07 therefore
  // ends in ".2-9:5:7".
  const int week_day = sunday_first == 1 ? 0 : sunday_first;
  auto n = [](int v) { return std::to_string(v); };
  return n(p.Year) + "." + n(p.Month) + "." + n(p.Day) + "." + n(week_day) + "-" + n(p.Hour) + ":" + n(p.Minute) + ":" +
         n(p.Second);
}

TBytes IP_Change_Bytes(const std::string& Typed_IP) { return iBytes::FromIP(Typed_IP); }

TAckKind Check_Acknowledge(const TBytes& Datagram, const TBytes& Device_MAC) {
  const size_t tag = tags::Tamam.size();
  // Fewer than 15 bytes cannot hold the 7-byte tag, the 6-byte MAC and "OK", so this check keeps
  // the reads below in range. Here the tag is compared with letter case.
  if (Datagram.size() <= 14 || !std::equal(tags::Tamam.begin(), tags::Tamam.end(), Datagram.begin()))
    return TAckKind::akNotAnAcknowledgement;
  if (iBytes::GetBytes(Datagram, int64_t(tag), 6) != Device_MAC) return TAckKind::akOtherModule;
  if (iBytes::GetBytes(Datagram, int64_t(tag) + 6, 2) != iBytes::FromString(std::string(tags::OK)))
    return TAckKind::akNotOK;
  return TAckKind::akAcknowledged;
}

}  // namespace belora::netconfig
