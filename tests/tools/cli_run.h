// belora-cli as a process of its own: its exit code and both outputs.
#pragma once
#include <string>
#include <vector>

#include "tests/child_process.h"

namespace belora::test {

struct TRun {
  int code = -1;
  std::string out, err;
};

inline TRun Cli(std::vector<std::string> args) {
  TChildProcess p(BELORA_CLI_PATH, std::move(args));
  TRun r;
  p.Read_To_End(r.out, r.err);
  r.code = p.Exit_Code();
  return r;
}

}  // namespace belora::test
