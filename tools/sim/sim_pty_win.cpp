#include "tools/sim/sim_pty.h"

namespace belora::sim {

// Windows has no pseudo-terminals; the serial mode of the simulator is Linux-only.
bool Open_Raw_Pty(int&, int&, std::string&) { return false; }

}  // namespace belora::sim
