// The pull-down menu's command dispatcher and the File menu.
#pragma once

#include <cstdint>
#include <string>

namespace zol::program {

// Opens the menu bar, runs the command chosen and leaves a valid ScreenState behind
// (the logging screen when the command chose no other screen). `exitRequest` becomes
// true when Exit was chosen; the main loop asks about unsaved changes.
void MENUCOMMAND(std::int16_t& exitRequest);

// The File menu's commands (ids 201 to 220), for the dispatcher and for tests.
// Returns false when the id is not one of them.
bool FILEMENUCOMMAND(std::int32_t id, bool& keepMenus);

// The logbook name a restore uses: the name stored in the archive reduced to a bare file
// name without its extension (so that it cannot lead outside the logbook folder), or,
// when the archive names none, the zip file's name up to its first point.
std::string restoredLogbookName(const std::string& storedName, const std::string& zipPath);

}  // namespace zol::program
