// Runs every registered window test class under one application object.
#include <QtTest>

#include "app/qt_hooks.h"
#include "app/startup.h"
#include "tests/app/app_test.h"

namespace belora::test {
// A function-local static, so the list is constructed whenever its first caller reaches it,
// whatever the order of static initialisation.
std::vector<std::function<QObject*()>>& Test_Classes() {
  static std::vector<std::function<QObject*()>> classes;
  return classes;
}
}  // namespace belora::test

int belora::test::Run_Test_Classes(int argc, char** argv) {
  // Without a platform set, the tests run offscreen; a platform given in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  belora::app::TBeloraApplication app(argc, argv);
  belora::app::Uygulamayi_Hazirla();
  int failed = 0;
  for (const auto& make : belora::test::Test_Classes()) {
    // Each test object is destroyed before the next one is made.
    std::unique_ptr<QObject> t(make());
    failed += QTest::qExec(t.get(), argc, argv);
  }
  belora::app::Remove_Qt_Hooks();
  // A failure in any class gives exit code 1.
  return failed == 0 ? 0 : 1;
}

#ifndef BELORA_OWN_MAIN
// Defining BELORA_OWN_MAIN leaves out this entry point so another one can call Run_Test_Classes.
int main(int argc, char** argv) { return belora::test::Run_Test_Classes(argc, argv); }
#endif
