// UTF-8 inside the program, UTF-16 at the Windows interface: the one conversion for
// paths, names and command lines. Windows only.
#pragma once
#ifdef _WIN32
#include <string>
#include <string_view>

namespace belora::win {

std::wstring Wide(std::string_view utf8);
// length -1: up to the terminating zero.
std::string Utf8(const wchar_t* wide, int length = -1);

}  // namespace belora::win
#endif
