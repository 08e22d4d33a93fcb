#include <unistd.h>

#include <iostream>

#include "tools/cli/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return belora::cli::Run(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
