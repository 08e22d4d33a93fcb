// "Cihazı Yapılandır": the settings a module gets when the operator configures it
// from scratch.
#pragma once
#include <string>

#include "netconfig/device_info.h"

namespace belora::netconfig {

// The public NTP server written for models that keep their own clock.
inline constexpr const char* kDefaultNTPServer = "time.google.com";
inline constexpr uint8_t kDefaultNTPServerIP[4] = {216, 239, 35, 0};

// Fills the record's settings with the default profile and the given name; identity,
// MAC, model and generation stay. A new MAC is the caller's step (MAC_Uret).
void Apply_Default_Profile(TDeviceInfo& D, const std::string& Name);

}  // namespace belora::netconfig
