// The module window's service mode: the characters typed into its list are collected, and
// Enter compares them, scrambled, with the service code. Once on, it stays on.
#pragma once
#include <string>

namespace belora::netconfig {

class TServiceCode {
 public:
  // Takes a typed character when it is a digit or a letter A-Z after English upper-casing
  // (so neither Turkish i is one); false: the character is not the code's and passes on.
  bool Type(char32_t Typed);
  // Enter: true when this press switched service mode on.
  bool Enter();
  bool On() const { return FOn; }

 private:
  std::string FTyped;  // as typed; never emptied
  bool FOn = false;
};

}  // namespace belora::netconfig
