// How a controller's address is written for the operator and the journal.
#pragma once
#include <cstdint>
#include <string>

namespace belora {

// "host:port", or "port@baud" for a serial line.
std::string Adres_Metni(const std::string& Kaynak, uint32_t Port);

}  // namespace belora
