// The shell and sound family of the support library: starting other programs and
// playing the program's sounds.
//
// Programs are started with an argument vector, never through a command interpreter,
// so that nothing typed by the operator (a logbook name, a path) can become a command.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/msgbox.h"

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

// Shows a file the program made (a printout, a results file) in the desktop's viewer
// without waiting for it. Where none shows it, a box titled `title` says so and where the
// file is kept (`what` names it: "printout"): at once when there is no opener to start
// (false then), else from the tick once the opener said so (tellWhatOpened).
bool showOnDesktop(const std::string& path, const std::string& what, const std::string& title);
// The title of the box that tells a file the program handed over was not shown, where no
// subject of its own (" Printout") names it.
inline constexpr const char* VIEWER_BOX_TITLE = " Win-ZOL*";

// Something handed to a program that is left to run (a file to the viewer, the help):
// `answer` is asked at each tick and gives nothing while the program is undecided, then
// what to tell the operator, empty when all went well; told in a box titled `title` of
// the box style `style` (its icon).
void tellWhenAnswered(std::function<std::optional<std::string>()> answer, const std::string& title,
                      int style = mb::ICONINFORMATION);
// Runs `work`, which may wait some seconds (the help library waits for the viewer's
// answer), on a thread of its own, and tells what it returns, unless empty, as above.
void tellWhenDone(std::function<std::string()> work, const std::string& title, int style = mb::ICONINFORMATION);
// Asks the programs handed something whether they answered and tells the first answer
// to tell; the tick calls it. Nothing that waits runs here: called from the tick, the box
// waits once the tick has returned (the tick goes on beside it).
void tellWhatOpened();
// Forgets every such program (they are left to run).
void forgetOpened();

// Opens a file the program made in the operator's text editor ($VISUAL, else $EDITOR: a
// program with its own arguments, never given to a shell), which has the terminal until
// it ends while a box says "Win-ZOL* will be QRV again once you close the " + `closing`;
// without one, in the desktop's viewer, which is told when it cannot show the file.
// `what` names the file in those boxes ("Cabrillo results file").
void editInTextEditor(const std::string& path, const std::string& closing, const std::string& what);

// What the operator heard of an alert.
enum class Heard { Nothing, Sound, Bell };

// Plays a WAV file (found whatever the case of its name) on the sound device when
// `soundsOn` is set, in the background: the caller goes on at once, and a new alert
// stops the one still sounding (the same one again lets it sound on). Where the file is
// missing or no sound device can be opened, the terminal bell rings instead, once for
// alerts that come close together; nothing is told.
Heard PLAYWAV(const std::string& path, int soundsOn);
// Silences the alert sounding now and forgets the last bell.
void resetSounds();

}  // namespace zol
