// What the window tests share: registration of test classes, a temporary settings
// folder, and driving a modal dialog from inside its own event loop.
#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/core/program_folders.h"
#include "tests/test_util.h"

namespace belora::test {

std::vector<std::function<QObject*()>>& Test_Classes();

#define BELORA_QTEST(Class) \
  static const bool kRegistered_##Class = (::belora::test::Test_Classes().push_back([] { return new Class; }), true);

// Settings.ini and the executable folder point at a fresh folder while this lives.
class TSettingsDir {
 public:
  TSettingsDir() {
    app::Set_Settings_Folder(dir.Path());
    app::Set_Executable_Folder(dir.Path());
  }
  ~TSettingsDir() {
    app::Set_Settings_Folder("");
    app::Set_Executable_Folder("");
  }
  std::string File(const std::string& name) const { return dir.File(name); }
  TempDir dir;
};

// Types a text key by key; unlike QTest::keyClicks it also types letters beyond ASCII.
inline void Type(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
}

// Runs Action on the next modal dialog of type T once it is up (exec() is blocking).
// A dialog the action left open is cancelled, so a failing test cannot hang.
template <class T>
void When_Modal(std::function<void(T*)> Action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, Action] {
    if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      Action(w);
      if (w->isVisible()) QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
    }
  });
  timer->start();
}

// The body of a window test program: every registered class under one application
// object, on the offscreen platform unless another is named; 0 when all passed.
int Run_Test_Classes(int argc, char** argv);

}  // namespace belora::test
