// The module's settings field by field, as `belora-cli modules show/set` names them and the
// settings pages show them: how a value reads and is taken, its range or choices, which
// firmware has it, and what every stored record is forced to.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "netconfig/device_info.h"

namespace belora::netconfig {

// A value taken into the record, or why it was refused.
struct TFieldResult {
  bool Ok = true;
  std::string Reason;
  static TFieldResult Refused(std::string Why) { return {false, std::move(Why)}; }
};

struct TSettingField {
  const char* Name = "";
  std::function<std::string(const TDeviceInfo&)> Text;
  // Empty for a field the tool only shows.
  std::function<TFieldResult(TDeviceInfo&, const std::string&)> Set;
  // Numbers: the values taken (inclusive); a module's value outside them is shown with
  // Invalid_Text, except where the tool's range is narrower than what modules may hold.
  uint64_t Min = 0, Max = 0;
  // Choice fields: the words taken, in the order of their values.
  std::vector<std::string> Choices;
  // The firmware or models that use the field; empty: every module.
  std::function<bool(const TDeviceInfo&)> Present;
};

// In the order `modules show` prints them.
const std::vector<TSettingField>& Setting_Fields();
// nullptr when no field has the name.
const TSettingField* Find_Setting(const std::string& Name);
// The field of that name; the name must be one of the table's.
const TSettingField& Setting(const std::string& Name);

// How a value no module can mean is shown, with the raw value: "geçersiz (4294967295)".
std::string Invalid_Text(uint64_t Raw);
// A daylight-saving change's time of day, "HH:MM", or Invalid_Text of its minutes when
// it is not within a day.
std::string Daylight_Time_Text(const TDaylightSavingTimeRec& R);

// The update periods the NTP field offers, in minutes.
const std::vector<uint32_t>& NTP_Periods();

// ---- what the firmware and the model decide ----
// Firmware before the 300 series cannot check the TCP rules strictly.
bool Has_Strict_TCP(const TDeviceInfo& D);
// Closing a client's connection when its data ends came after the 300 series.
bool Has_Close_When_Idle(const TDeviceInfo& D);
// The generations with serial flow-control lines.
bool Has_Flow_Control(const TDeviceInfo& D);
// Ethernet converters keep every connection alive on their own.
bool Has_Keep_Alive(const TDeviceInfo& D);
// Graphic displays other than TFT have the chip-select swap.
bool Has_LCD_Swap(const TDeviceInfo& D);
// Older access and panel firmware read the swap from the HTTP method instead of the options.
bool LCD_Swap_In_Method(const TDeviceInfo& D);
// The models with an analogue input, when it sends anywhere.
bool Has_Analog(const TDeviceInfo& D);
// "Cihaz Id" is the operator's on Ethernet converters, and in service mode on every module.
bool Id_Editable(const TDeviceInfo& D, bool Service_Mode);

// ---- what storing forces ----
// The MTU a stored record carries: packed-record modules keep theirs, the others 1365.
uint32_t Stored_MTU(const TDeviceInfo& D);
// What the tool always makes of a module: a TCP server that answers every connection
// request and sends no web requests (in the flag its record layout carries). Unless
// MTU_Given, the MTU becomes Stored_MTU.
void Force_On_Store(TDeviceInfo& D, bool MTU_Given);
// The part of it a record shown on the pages already stands for: a TCP server.
void Force_Working_Mode(TDeviceInfo& D);

}  // namespace belora::netconfig
