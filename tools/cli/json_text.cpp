#include "tools/cli/json_text.h"

#include <cstdio>

namespace belora::cli {

std::string Json_Metin(const std::string& s) {
  std::string j = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      j += '\\';
      j += char(c);
    } else if (c < 0x20) {
      char u[8];
      std::snprintf(u, sizeof u, "\\u%04X", c);
      j += u;
    } else {
      j += char(c);
    }
  }
  return j + "\"";
}

}  // namespace belora::cli
