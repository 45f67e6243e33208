// Start-up, main loop and exit of WIN-ZOL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zol::program {

// What the command line asks for: a logbook name (with or without a folder) and contest
// mode. The arguments are the process's, without the program name. An argument "/C"
// switches contest mode on ("/c" does not); other two-character arguments beginning
// with "/" are taken as options and do nothing; an argument beginning with "-" is an
// option too ("--help", "--version", else an unknown one) and never part of the name;
// the remaining arguments, joined by blanks, name the logbook. In that name a "/"
// separates folders where the text before it is a folder that exists (from the root, or
// from `startFolder`, the folder the program was started in: the current one when it is
// empty); the first other "/" ends the name, and a "/C" from there on switches contest
// mode on. A name with a folder that does not begin at the root gets `startFolder` first.
struct CommandLine {
  std::string logName;
  bool contest = false;
  bool help = false;
  bool version = false;
  std::string unknownOption;  // the first argument beginning with "-" that is no option
};
CommandLine parseCommandLine(const std::vector<std::string>& args, const std::string& startFolder = {});

// What WINMAIN gives back to the process.
constexpr std::int32_t EXIT_NORMAL = 0;        // the program ended (Exit, a shutdown, no logbook chosen)
constexpr std::int32_t EXIT_CANNOT_START = 1;  // the program folder could not be created
// What the shutdown callback gives back to the console.
constexpr std::int32_t SHUTDOWN_HANDLED = 1;

// The program: start-up, the main loop until Exit or a shutdown, and the exit routine.
std::int32_t WINMAIN(const std::vector<std::string>& args);

// What a program killed part way left in the program folder `folder`, settled as WINMAIN
// starts: a change of a logbook's files completed or taken back, its files set aside on
// their way to the trash finished into it, the other work files removed; what cannot be
// settled is kept, and each is told in a box.
void settleProgramFolder(const std::string& folder);

// One pass of the main loop: flushes the logbook files, runs the menu dispatcher when it
// was asked for and then the screen of ScreenState. False when the loop is to end
// (Exit confirmed, or the shutdown flag set).
bool MAINLOOPPASS();

// The console's shutdown callback (terminal closed, SIGHUP, SIGTERM, SIGINT): it only
// sets quitFlag; every screen then returns, the main loop ends and SAVEANDCLOSE runs
// once, on the main thread. Returns SHUTDOWN_HANDLED. WINMAIN registers it as it starts,
// so that a terminal closed during the first dialogs ends the program the same way, and
// with it the last resort: a program still waiting shortly after the shutdown began (a
// wait that does not see it) runs SAVEANDCLOSE from that wait and ends.
std::int32_t SHUTDOWNHANDLER(std::int32_t reason);

// The exit routine: closes the keyer, stops the tick, closes every file and the port
// driver, writes the window position (unless minimised) and the last frequency, mode and
// rig to WIN-ZOL.INI and shows the exit screen. Runs once; a second call does nothing.
// Once it has begun the last resort is not needed: it ends the program itself.
void SAVEANDCLOSE();

// Connects the routines of the subsystems to one another and to the console (the hooks
// of the settings loader, the boxes, the logbook files and the neighbours). WINMAIN does
// it first; tests that drive whole screens call it too.
void wireProgram();

}  // namespace zol::program
