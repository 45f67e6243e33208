// Starting other programs: always with an argument vector (never a command string for a
// shell), either waiting for them to end or leaving them to run.
#pragma once

#include <string>
#include <vector>

namespace zol::spawn {

struct Result {
  bool started = false;  // the program could be started
  int exitStatus = -1;   // its exit status when it was waited for and ended normally
  std::string error;     // why it could not be started, in plain words
};

// Starts `program` with the arguments (argv[0] is the program itself). A program name
// without "/" is searched on PATH. With `wait` the call returns when the program has
// ended; otherwise at once, and the program is left to run on its own, its input and
// output away from the caller's terminal (/dev/null).
Result run(const std::string& program, const std::vector<std::string>& args, bool wait);

// Collects the programs started without waiting that have ended since (run() does it too).
void reapFinished();

// The full path of an executable program: a name with "/" as it stands when it can be
// executed, a bare name searched on PATH; empty when there is none.
std::string findExecutable(const std::string& program);

// The folder of the running program's executable file, with a trailing "/"; empty when
// it cannot be told.
std::string executableFolder();

}  // namespace zol::spawn
