// Runs every registered module window test class under one application object, in a
// network namespace of its own when it may make one.
#include <QtTest>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>

#include "app/qt_hooks.h"
#include "app/startup.h"
#include "tests/appnet/appnet_test.h"

namespace belora::test {
std::vector<std::function<QObject*()>>& Test_Classes() {
  static std::vector<std::function<QObject*()>> classes;
  return classes;
}

namespace {
bool g_own_network = false;
}
bool Own_Network() { return g_own_network; }
}  // namespace belora::test

int main(int argc, char** argv) {
  // Before any thread exists: unshare applies to the calling thread only.
  if (::geteuid() == 0 && ::unshare(CLONE_NEWNET) == 0) belora::test::g_own_network = std::system("ip link set lo up") == 0;
  if (!belora::test::Own_Network()) std::fprintf(stderr, "No network namespace of our own: tests that broadcast skip.\n");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  belora::app::TBeloraApplication app(argc, argv);
  belora::app::Uygulamayi_Hazirla();
  int failed = 0;
  for (const auto& make : belora::test::Test_Classes()) {
    std::unique_ptr<QObject> t(make());
    failed += QTest::qExec(t.get(), argc, argv);
  }
  belora::app::Remove_Qt_Hooks();
  return failed == 0 ? 0 : 1;
}
