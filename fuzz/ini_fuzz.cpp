// Arbitrary bytes as a profile (INI) file. Reading must not fail, and the profile written
// back must read as itself: after one rewrite its bytes stay put.
#include <cstdlib>

#include "platform/inifile.h"

using namespace belora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TIniFile ini("", TBytes(data, data + size));
  for (const auto& section : ini.ReadSections()) {
    if (!ini.SectionExists(section)) std::abort();
    for (const auto& key : ini.ReadSection(section)) {
      if (!ini.ValueExists(section, key)) std::abort();
      ini.ReadInteger(section, key, 0);
      ini.ReadBinaryStream(section, key);
    }
  }
  const TBytes once = ini.ToBytes();
  const TBytes twice = TIniFile("", once).ToBytes();
  if (TIniFile("", twice).ToBytes() != twice) std::abort();
  return 0;
}
