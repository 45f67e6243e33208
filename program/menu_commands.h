// The branches of the menu command dispatcher, one routine per group of menus. Each
// returns false for an id that is not its own (or, for an item that needs QSOs, when the
// logbook holds none), so that the dispatcher treats it as a choice of nothing.
#pragma once

#include <cstdint>
#include <string>

namespace zol::program {

// What a branch asks of the dispatcher's tail.
struct MenuOutcome {
  bool keepMenus = false;  // the menus are kept as they stand (not rebuilt)
  bool endNow = false;     // the program is ending: no tail at all
  // The command set ActionCode (and returnField) for the logging screen to act on: field
  // 1 of a contest, the data terminal of a telnet site. Otherwise the logging screen
  // resumes in the field it left, whatever the command's own fields ended with.
  bool loggingScreenTask = false;
};

// Operation, View and Contest menus.
bool OPERATIONMENUCOMMAND(std::int32_t id, MenuOutcome& outcome);
// Setup menu: callsign database, GOLIST, telnet and the Options submenu.
bool SETUPMENUCOMMAND(std::int32_t id, MenuOutcome& outcome);
// Setup menu: rigs, rotators, keyers, voice keyers, antenna switches and the TNC.
bool STATIONMENUCOMMAND(std::int32_t id, MenuOutcome& outcome);
// Print submenu of the File menu, label options and the Help menu.
bool PRINTMENUCOMMAND(std::int32_t id, MenuOutcome& outcome);

// Opens a web page in the desktop's browser. Only an http or https address of one word
// is handed over, as one argument; anything else is refused with a message. True when
// the browser was started.
bool openWebPage(const std::string& url);

}  // namespace zol::program
