// WIN-ZOL: the logging program.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "program/winmain.h"

int main(int argc, char** argv) {
  auto terminal = zol::console::makeTerminalBackend();
  if (!terminal) {
    std::fprintf(stderr, "win-zol runs in a terminal: start it from a terminal window of 80 by 36 characters.\n");
    return 1;
  }
  zol::console::install(std::move(terminal));
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int result = zol::program::WINMAIN(args);
  zol::console::uninstall();
  return result;
}
