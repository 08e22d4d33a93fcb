/*
 * Collects the letters and digits typed into the module list and, on Enter, compares the scrambled
 * form of everything collected with a stored scrambled code; a match switches service mode on for
 * good.
 */
#include "netconfig/service_code.h"

#include "support/istr.h"

namespace belora::netconfig {
namespace {

// The scrambled form of the four-character code.
constexpr const char* kService_Code = "C7900754";

}  // namespace

bool TServiceCode::Type(char32_t Typed) {
  const char32_t u = Typed >= 'a' && Typed <= 'z' ? Typed - 32 : Typed;
  if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z'))) return false;
  FTyped += char(Typed);
  return true;
}

bool TServiceCode::Enter() {
  if (FOn || iStr::Sifreli_Yazi(FTyped) != kService_Code) return false;
  return FOn = true;
}

}  // namespace belora::netconfig
