// Connects the core's event-loop hooks to Qt: the message pump, the GUI-thread dispatcher,
// the notice, and the catcher of errors that escape an event handler.
#pragma once
#include <QApplication>
#include <QPointer>
#include <QTimer>

#include "platform/hooks.h"

namespace belora::app {

// Errors escaping any event handler go to hooks::Handle_Unhandled_Error instead of
// ending the program; a timer that raised one is handed over so it can be stopped.
class TBeloraApplication : public QApplication {
  Q_OBJECT
 public:
  TBeloraApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// A Qt timer as the core's periodic source: stopping after an error stops the timer.
class TTimerSource : public hooks::TPeriodicSource {
 public:
  explicit TTimerSource(QTimer* Timer) : FTimer(Timer) {}
  void Stop_After_Error() override;
  QTimer* Timer() const { return FTimer; }

 private:
  QPointer<QTimer> FTimer;
};

// Installs pump, dispatcher and notice hook; call once the application object exists.
void Install_Qt_Hooks();
// Puts the headless defaults back (tests that end their application).
void Remove_Qt_Hooks();

}  // namespace belora::app
