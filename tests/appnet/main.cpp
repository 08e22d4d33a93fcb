// The module window tests, in a network namespace of their own when they may make one.
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/appnet/appnet_test.h"

namespace belora::test {
namespace {
bool g_own_network = false;
}
bool Own_Network() { return g_own_network; }
}  // namespace belora::test

int main(int argc, char** argv) {
  // Before any thread exists: unshare applies to the calling thread only.
  if (::geteuid() == 0 && ::unshare(CLONE_NEWNET) == 0) belora::test::g_own_network = std::system("ip link set lo up") == 0;
  if (!belora::test::Own_Network()) std::fprintf(stderr, "No network namespace of our own: tests that broadcast skip.\n");
  return belora::test::Run_Test_Classes(argc, argv);
}
