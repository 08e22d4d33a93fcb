// The operator's words for a socket error: errno values, which the Windows twins map
// their own codes into as well.
#pragma once
#include <string>

namespace belora::net {

std::string Error_Text(int error);

}  // namespace belora::net
