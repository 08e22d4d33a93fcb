// Feeds arbitrary text as a module's script name ("Dosya Yolu") through the splitting,
// decoding, encoding and joining the "Dosya Yolu" dialog does on opening and confirming.
#include <cstdlib>
#include <string>

#include "netconfig/script_name.h"

using namespace belora::netconfig;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const TScriptParts parts = Split_Script_Name(text);
  const std::string joined = Join_Script_Name(parts.Path, parts.Parameters);
  // Confirming the dialog never leaves more than the module can hold.
  if (Split_Script_Name(joined).Parameters.size() > parts.Parameters.size() + 1) std::abort();
  Url_Encode(Url_Decode(text));
  return 0;
}
