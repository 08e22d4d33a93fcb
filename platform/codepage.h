// Text <-> Windows-1254 bytes: the one place where the Turkish ANSI code page is applied.
#pragma once
#include <string>
#include <string_view>
#include "platform/bytes.h"

namespace belora::codepage {

// UTF-8 text to Windows-1254 bytes; a character the code page cannot hold (or a
// malformed UTF-8 sequence) becomes '?', and the rest of the text is kept.
TBytes To_Ansi(std::string_view utf8);
// Windows-1254 bytes to UTF-8 text; every byte gives one character (0 included).
std::string From_Ansi(const uint8_t* data, size_t size);
inline std::string From_Ansi(const TBytes& b) { return From_Ansi(b.data(), b.size()); }

// Number of characters (code points) of a UTF-8 text.
size_t Char_Count(std::string_view utf8);
// The first n characters of a UTF-8 text.
std::string Left_Chars(std::string_view utf8, size_t n);

}  // namespace belora::codepage
