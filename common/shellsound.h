// The shell and sound family of the support library: starting other programs and
// playing the program's sounds.
//
// Programs are started with an argument vector, never through a command interpreter,
// so that nothing typed by the operator (a logbook name, a path) can become a command.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zol {

// The full path of one of the suite's programs ("file-zol") or of another program: first
// the folder of the running program, then PATH. Empty when there is none.
std::string PFINDEXECUTABLE(const std::string& program);

// Starts a program and waits until it has ended; the terminal is handed to it meanwhile
// and taken back afterwards, and the screen is shown again. Returns its exit status, or
// -1 when it could not be started (the reason then in `error` when given).
int PSHELLTOAPP(const std::string& program, const std::vector<std::string>& args, int showState,
                std::string* error = nullptr);

// Starts a program without waiting for it. False when it could not be started.
bool PSHELLEXECUTE(const std::string& program, const std::vector<std::string>& args);

// Plays a WAV file when `soundsOn` is set. Without a sound device (or a player set with
// setSoundPlayer) nothing is heard and the caller goes on. True when the sound was played.
bool PLAYWAV(const std::string& path, int soundsOn);
// What plays the sounds (the sound layer, or a recorder in tests); nullptr: none.
void setSoundPlayer(std::function<bool(const std::string& path)> player);

}  // namespace zol
