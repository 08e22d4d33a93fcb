// Whether a device transfer is running on the main window, and the frame around one: the
// window's own connection closed afterwards, the pause before the window is free again,
// and errors that escape the transfer handed to the program-wide handler. Because waits
// let other handlers run, anything that touches the week, the controller list or the
// channel asks Mesgul() first.
#pragma once
#include <functional>

#include "devicelib/devices_lib.h"

namespace belora::app {

class TTransferState {
 public:
  // Kapat closes the connection every transfer starts and ends by closing.
  explicit TTransferState(std::function<void()> Kapat);
  // The TCP connection of Devices' own command library (Devices is borrowed).
  explicit TTransferState(TDevicesLib& Devices);

  bool Mesgul() const { return FMesgul; }
  // Marks the window busy while another window works over many controllers.
  void Tut(bool Tut) { FMesgul = Tut; }
  void Baglantiyi_Kapat() const;

  // Called with true when a transfer starts and with false when it has ended (after the
  // pause), so a window can show and hide its busy look.
  std::function<void(bool)> Gorunum;

  // Runs Is as one transfer; false (nothing run) while another transfer runs or the window
  // is held. The caller closes the connection and picks the controller before. Afterwards,
  // also when Is throws, the connection is closed, Bekle_Ms pass with messages running, then
  // Gorunum(false) and the busy flag clears.
  bool Calistir(int Bekle_Ms, const std::function<void()>& Is);

 private:
  std::function<void()> FKapat;
  bool FMesgul = false;
};

}  // namespace belora::app
