// The byte array every frame, payload, record and file body is made of.
#pragma once
#include <cstdint>
#include <vector>

namespace belora {
using TBytes = std::vector<uint8_t>;
}
