// The About screen of the Help menu and the exit screen.
#pragma once

#include <string>

namespace zol::program {

// The program's version, slogan and credits on the whole screen for five seconds; keys
// pressed meanwhile are dropped.
void ABOUTSCREEN();
// The last screen: the console in its ordinary shape (80 by 25, grey on black) with the
// farewell line.
void EXITSCREEN();
// The farewell line of the exit screen ("73 de Win-ZOL* v. ...").
std::string farewellText();
// The window title: " Win-ZOL* v. " + version.
std::string programTitle();

}  // namespace zol::program
