// Between the logbook-file routines: how an opening ended.
#pragma once

#include <string>
#include <string_view>

namespace zol::logbook {

enum class OpenResult {
  Opened,    // files 1 and 9 are open on the logbook
  Replaced,  // the file was refused and the operator made another logbook current
  Failed     // the file was refused and the operator chose none
};
// `forLoad`: a load follows (SETLOGBOOK), which must first take the file for a logbook:
// a missing notes file is then created only by createWaitingNotes() and QSO 1's date told
// only by tellFirstDate(), once the load has read the file as a logbook. Without it (a
// logbook reopened after its files were rewritten) both happen here.
OpenResult openLogbookFiles(bool forLoad);
void createWaitingNotes();
void tellFirstDate();

// Opens the logbook as file 1 and takes its lock, so that no second program writes to it
// at the same time. False with the reason in `error` (the file is then closed).
bool openLogbookFile(const std::string& path, bool create, std::string& error);

// A logbook name (with or without a folder) that leads nowhere it should not: no "." or
// ".." part, no control character, a name after its folder.
bool validLogbookName(const std::string& name);

// After a load: the logbook goes to the top of the recent list and is stored as [General]
// "Last Logbook". A load that finishes behind the first screen does this when it has
// finished (recordWhenLoaded).
void recordAsOpened();
void recordWhenLoaded();
// A loaded file that is no logbook is closed and the operator chooses another.
void refuseLoadedLogbook();

}  // namespace zol::logbook
