// The datagrams of the module conversation: the tag table and the bytes of each
// message the tool sends.
#pragma once
#include <string>
#include <string_view>

#include "netconfig/device_info.h"
#include "support/izaman.h"

namespace belora::netconfig::tags {
inline constexpr std::string_view GetConf = "<GetConf>", GetConf_End = "</GetConf>";
inline constexpr std::string_view SetConf = "<SetConf>", SetConf_End = "</SetConf>";
// Markers around a scrambled settings write; sent as these ASCII characters.
inline constexpr std::string_view Crypt_Begin = "89E68406E272", Crypt_End = "422981D99275B128";
inline constexpr std::string_view Tamam = "<Tamam>", OK = "OK";
inline constexpr std::string_view ResetAll = "<ResetAll>", ResetAll_End = "</ResetAll>";
inline constexpr std::string_view Yeniden_Yapilandir = "<Yeniden_Yapilandir>",
                                  Yeniden_Yapilandir_End = "</Yeniden_Yapilandir>";
inline constexpr std::string_view Zaman = "<Zaman>", Zaman_End = "</Zaman>";
inline constexpr std::string_view SetIP = "<SetIP>", SetIP_End = "</SetIP>";
inline constexpr std::string_view iACP = "<iACP>", iACP_End = "</iACP>";
}  // namespace belora::netconfig::tags

namespace belora::netconfig {

TBytes Search_Message();
// "<SetConf>" + packet + "</SetConf>", or for a packed-record module the packet
// scrambled with the device password between the two markers.
TBytes Settings_Message(const TDeviceInfo& Module, uint64_t Password);
TBytes Settings_Message(const TDeviceInfo& Module, uint64_t Password, uint8_t Salt);
TBytes Factory_Message(const TBytes& MAC_Id);
// An empty MAC resets every module.
TBytes Reset_Message(const TBytes& MAC_Id);
TBytes Time_Message(TDateTime Local_Time);
TBytes Set_IP_Message(const std::string& Typed_IP);

// year.month.day.weekday-hour:minute:second without leading zeros; the week day is
// 2 for Monday ... 7 for Saturday and 0 for Sunday.
std::string Time_Text(TDateTime Local_Time);
// The first four "."-separated fields as decimal bytes; missing or bad fields are 0.
TBytes IP_Change_Bytes(const std::string& Typed_IP);

// "<Tamam>" + 6-byte MAC + "OK", as a module acknowledges a settings write.
enum class TAckKind { akAcknowledged, akNotAnAcknowledgement, akOtherModule, akNotOK };
TAckKind Check_Acknowledge(const TBytes& Datagram, const TBytes& Device_MAC);

}  // namespace belora::netconfig
