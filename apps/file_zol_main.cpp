// FILE-ZOL: the log converter. The command line is not read.
#include <cstdio>
#include <string>
#include <vector>

#include "converter/converter.h"
#include "platform/console/console.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string refusal;
  auto terminal = zol::console::makeTerminalBackend(&refusal, "file-zol");
  if (!terminal) {
    std::fprintf(stderr, "%s\n", refusal.c_str());
    return 1;
  }
  zol::console::install(std::move(terminal));
  const int result = zol::converter::WINMAIN(args);
  zol::console::uninstall();
  return result;
}
