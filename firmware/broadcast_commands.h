// The panel's three broadcasts: the start command that sends a module into its
// bootloader ("Cihaza Gönder"), "IP Yaz" and "Fabrika Ayarları". The command texts are
// kept only scrambled and sent as their ASCII characters.
#pragma once
#include <string>

#include "firmware/boot_connection.h"
#include "support/types.h"

namespace belora::firmware {

inline constexpr const char* kFactoryIP = "192.168.1.4";

// Text A, the module's 4 address bytes, text B.
TBytes Start_Command(const std::string& Device_IP);
// Text C, the 4 address bytes, text D.
TBytes Set_IP_Command(const std::string& Device_IP);
// Text C, text D.
TBytes Factory_Command();

// Three times, 10 ms apart, to 255.255.255.255 at Ports.Remote from a socket bound to
// Bound_IP ("" = every adapter) and Ports.Local that lives only for the sending.
TUdpFailure Send_Broadcast(const std::string& Bound_IP, TPortPair Ports, const TBytes& Datagram);

}  // namespace belora::firmware
