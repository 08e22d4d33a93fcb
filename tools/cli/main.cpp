#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "platform/files.h"
#include "tools/cli/cli.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  // Our text is UTF-8 (the manifest makes argv UTF-8 too); the console must show it as such.
  SetConsoleOutputCP(CP_UTF8);
  // Lines end in \n as on Linux, so output compares and pipes the same on both systems.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const bool terminal = ::_isatty(2) != 0;
#else
  // A reader that went away must fail the write (EPIPE) so we can say so, not kill us silently.
  std::signal(SIGPIPE, SIG_IGN);
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  const int rc = belora::cli::Run(args, std::cout, std::cerr, terminal);
  // Results that never arrived are a failure even when the command itself succeeded;
  // ferror also remembers a write that failed while the buffer was emptied earlier.
  errno = 0;
  std::cout.flush();
  const bool lost = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout);
  if (!lost) return rc;
  const int why = errno;
  std::cerr << "hata: çıktı yazılamadı" << (why ? ": " + belora::files::Error_Text(why) : std::string()) << "\n";
  return belora::cli::kKullanim_Hatasi;
}
