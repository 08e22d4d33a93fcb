// The two points where core code meets the GUI's event loop: the message pump every
// wait calls each round, and the synchronous hand-over of a function to the GUI thread.
#pragma once
#include <exception>
#include <functional>
#include <string>

#include "platform/change_record.h"

namespace belora::hooks {

// Lets the GUI process pending messages; a no-op until the GUI installs its pump.
void Process_Messages();
void Set_Message_Pump(std::function<void()> pump);
// Whether a pump is installed: without one a wait may block for all of its time.
bool Has_Message_Pump();

// Runs fn on the GUI thread and returns when it has run. Headless default: runs inline.
void Run_On_Gui_Thread(const std::function<void()>& fn);
void Set_Gui_Dispatcher(std::function<void(const std::function<void()>&)> dispatcher);

// A message the operator must see (OK only, no icon). Headless default: standard error.
void Show_Notice(const std::string& text);
void Set_Notice_Hook(std::function<void(const std::string&)> hook);
// While it lives, notices raised on this thread are dropped: the caller reports the reason
// itself (a worker of many controllers puts it in its result, not in a box per controller).
class TQuietNotices {
 public:
  TQuietNotices();
  ~TQuietNotices();
  TQuietNotices(const TQuietNotices&) = delete;
  TQuietNotices& operator=(const TQuietNotices&) = delete;

 private:
  bool FPrevious;
};

// A change made to a controller or a module, for the journal. Headless default: dropped.
// Called on the thread that made the change; the recorder must be safe from any thread.
void Record_Change(const TDegisiklik& change);
void Set_Change_Recorder(std::function<void(const TDegisiklik&)> recorder);

// A source of repeated events (a timer) that can be switched off after an error of its own.
class TPeriodicSource {
 public:
  virtual ~TPeriodicSource() = default;
  virtual void Stop_After_Error() = 0;
};
// The one program-wide place that errors nothing else caught end up; the GUI routes
// errors escaping its event handlers here. Default: drop silently.
void Handle_Unhandled_Error(TPeriodicSource* Sender, std::exception_ptr E);
void Set_Unhandled_Error_Handler(std::function<void(TPeriodicSource*, std::exception_ptr)> handler);

}  // namespace belora::hooks
