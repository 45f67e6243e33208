// WIN-ZOL: the logging program.
#include <cstdio>
#include <string>
#include <vector>

#include "common/version.h"
#include "platform/console/console.h"
#include "program/winmain.h"

namespace {

constexpr const char* USAGE =
    "Usage: win-zol [LOGBOOK] [/C]\n"
    "       win-zol --help | --version\n"
    "\n"
    "Keeps amateur-radio logbooks on a terminal screen of 80 by 36 characters.\n"
    "\n"
    "  LOGBOOK    the logbook to open: a name, found in the Logs folder of the program\n"
    "             folder, or a path; without it the logbook dialog is shown. A \"/\" that\n"
    "             leads into no folder ends the name (W1AW/C: W1AW in contest mode);\n"
    "             the logbook made as W1AW/P is W1AW_P\n"
    "  /C         starts contest mode\n"
    "  --help     shows this text\n"
    "  --version  shows the version\n"
    "\n"
    "The program folder is $WINZOL_HOME when it is set, else win-zol/ in $XDG_DATA_HOME\n"
    "(~/.local/share/win-zol/ when that is not set).\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const zol::program::CommandLine line = zol::program::parseCommandLine(args);
  if (line.help) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (line.version) {
    std::printf("win-zol %s (build %s)\n", zol::PROGRAM_VERSION, zol::PROGRAM_BUILD);
    return 0;
  }
  if (!line.unknownOption.empty()) {
    std::fprintf(stderr, "win-zol: unknown option \"%s\"; a logbook name cannot begin with \"-\".\n"
                         "\"win-zol --help\" shows the usage.\n",
                 line.unknownOption.c_str());
    return 2;
  }
  std::string refusal;
  auto terminal = zol::console::makeTerminalBackend(&refusal);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", refusal.c_str());
    return 1;
  }
  zol::console::install(std::move(terminal));
  const int result = zol::program::WINMAIN(args);
  zol::console::uninstall();
  return result;
}
