// A pseudo-terminal in raw mode whose slave side a client opens like a serial port.
#pragma once
#include <string>

namespace belora::sim {

// The master is non-blocking; both sides close on exec. False when none can be had.
bool Open_Raw_Pty(int& master, int& slave, std::string& slave_path);

}  // namespace belora::sim
