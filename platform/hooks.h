// The two points where core code meets the GUI's event loop: the message pump every
// wait calls each round, and the synchronous hand-over of a function to the GUI thread.
#pragma once
#include <functional>

namespace belora::hooks {

// Lets the GUI process pending messages; a no-op until the GUI installs its pump.
void Process_Messages();
void Set_Message_Pump(std::function<void()> pump);

// Runs fn on the GUI thread and returns when it has run. Headless default: runs inline.
void Run_On_Gui_Thread(const std::function<void()>& fn);
void Set_Gui_Dispatcher(std::function<void(const std::function<void()>&)> dispatcher);

}  // namespace belora::hooks
