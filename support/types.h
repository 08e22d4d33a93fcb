// Shared value types of the core: byte arrays and date-times.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace belora {

// Days since 30 December 1899; the fraction is the time of day. Dates before 1899
// are negative and carry their time of day as a positive fraction of the day.
using TDateTime = double;

}  // namespace belora
