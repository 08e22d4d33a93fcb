/*
 * Binds the core's hooks to Qt. notify catches anything thrown by an event handler and passes it
 * to hooks::Handle_Unhandled_Error, naming the timer when the receiver is a QTimer so it can be
 * stopped. Install_Qt_Hooks routes the pump, the dispatcher and notices through the GUI thread,
 * and Remove_Qt_Hooks clears them.
 */
#include "app/qt_hooks.h"

#include <QThread>

#include "app/common/messages.h"

namespace belora::app {
namespace {

bool On_Gui_Thread() { return QCoreApplication::instance() && QThread::currentThread() == qApp->thread(); }

}  // namespace

TBeloraApplication::TBeloraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TBeloraApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    auto* timer = qobject_cast<QTimer*>(receiver);
    TTimerSource source(timer);
    hooks::Handle_Unhandled_Error(timer ? &source : nullptr, std::current_exception());
  }
  return false;
}

void TTimerSource::Stop_After_Error() {
  if (FTimer) FTimer->stop();
}

void Install_Qt_Hooks() {
  // Only the GUI thread has messages to process; workers waiting in the core just wait.
  hooks::Set_Message_Pump([] {
    if (On_Gui_Thread()) QCoreApplication::processEvents();
  });
  hooks::Set_Gui_Dispatcher([](const std::function<void()>& fn) {
    if (!QCoreApplication::instance() || On_Gui_Thread()) {
      fn();
      return;
    }
    // The blocking connection returns only after fn has run on the GUI thread, so capturing fn by
    // reference holds. Called from the GUI thread it would deadlock, which is why that case runs
    // fn directly.
    QMetaObject::invokeMethod(
        qApp, [&fn] { fn(); }, Qt::BlockingQueuedConnection);
  });
  hooks::Set_Notice_Hook(
      [](const std::string& text) { hooks::Run_On_Gui_Thread([&text] { Bildiri(QString::fromStdString(text)); }); });
}

void Remove_Qt_Hooks() {
  hooks::Set_Message_Pump({});
  hooks::Set_Gui_Dispatcher({});
  hooks::Set_Notice_Hook({});
}

}  // namespace belora::app
