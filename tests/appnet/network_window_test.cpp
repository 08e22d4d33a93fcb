#include "tests/appnet/appnet_test.h"
