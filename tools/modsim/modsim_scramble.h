// The two scramblings of the module conversation, each with its inverse: the tool's
// scrambling of settings writes (undone here to read them) and the modules' scrambling
// of their enveloped records (done here to answer). Kept apart from the tool's code so a
// shared mistake cannot pass unnoticed.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/bytes.h"

namespace belora::modsim {

// The device password as the key: at most 8 characters, the first in the most
// significant byte, zero bytes after a shorter text; 0 for none.
uint64_t Password_Key(std::string_view password);

// The bit shuffle and inversion applied to every scrambled byte, and its inverse.
uint8_t Shuffle(uint8_t b);
uint8_t Unshuffle(uint8_t b);

// What the tool sends: salt byte first, n + 1 bytes in all. The salt is 24..223 in the
// tool; any value round-trips.
TBytes Tool_Scramble(uint64_t key, const TBytes& plain, uint8_t salt);
// Undoes Tool_Scramble; empty for empty input.
TBytes Tool_Unscramble(uint64_t key, const TBytes& scrambled);

// What a module sends inside its scrambled answer, and the tool's unscrambling of it.
TBytes Module_Scramble(uint64_t key, const TBytes& plain, uint8_t salt);
TBytes Module_Unscramble(uint64_t key, const TBytes& scrambled);

}  // namespace belora::modsim
