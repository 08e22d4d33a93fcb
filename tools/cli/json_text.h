// JSON string literals for the commands that print --json.
#pragma once
#include <string>

namespace belora::cli {

// s as a quoted JSON string; control characters as \u escapes, UTF-8 kept.
std::string Json_Metin(const std::string& s);

}  // namespace belora::cli
