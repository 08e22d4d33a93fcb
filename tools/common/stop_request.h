// The end of a long-running tool: Ctrl+C, a termination request, or a stop file appearing.
#pragma once
#include <string>

namespace belora::tools {

class TStopRequest {
 public:
  // Before any thread starts: on Linux the signals are blocked so only Wait sees them.
  static void Install();
  // A file whose appearance asks for a stop; works alike on Linux and Windows (no signals there).
  static void Set_Stop_File(const std::string& path);
  // True once a stop was asked for; waits at most limit_ms (negative: until then).
  static bool Wait(int limit_ms);
};

}  // namespace belora::tools
