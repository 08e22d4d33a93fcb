// What the module window tests share beyond the window test helpers.
#pragma once
#include "tests/app/app_test.h"

namespace belora::test {

// True when the program runs in a network namespace of its own (loopback up), so
// searches and broadcasts cannot leave the machine; tests that send them skip otherwise.
bool Own_Network();

}  // namespace belora::test
