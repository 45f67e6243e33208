// The zip backup and restore of a logbook with its companion files, its award files
// and the settings files, shared by the File menu and the backup program.
//
// The archive holds the files under their plain names: the logbook folder's
// <logbook>.* (and CALLNOTE.* when CALLNOTE.DAT is there), the program folder's
// Awards/<logbook>.* and *.INI; the rebuild copies "*.?_?", *.BAK and *.ZIP are left out.
// A new archive is built beside the old one, replaces it only when complete, and is
// private to the user: it holds the settings files with their stored passwords.
// A restore refuses an archive with an entry that could write outside its folder (an
// absolute name, "..", a link) before it writes anything, and replaces each restored
// file whole.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/zip/zip.h"

namespace zol::backup {

// Writes the archive `zipPath` (".ZIP" added when the name has no extension) of the
// logbook `logName` kept in `logFolder` (with its trailing "/"); the result is told in a
// box titled "Win-ZOL* Logbook Backup". An archive on drive A: or B: (named "A:..." or
// "B:...", or lying in the folder [Drives] sets for the letter) is packed at maximum
// compression under a progress bar; any other is packed for speed and carries the
// comment "Backup of <logbook> logbook files".
void ZIPLOG(const std::string& zipPath, const std::string& logFolder, const std::string& logName);
// ZIPLOG without a box: `result` says " BACKUP of <logbook> files stored in <archive>."
// or " ERROR backing up <logbook> and associated files.".
void ZIPLOGQUIET(const std::string& zipPath, const std::string& logFolder, const std::string& logName,
                 std::string& result);
// The plain file name of the archive's first entry; empty when the archive cannot be read.
void UNZIPNAME(const std::string& zipPath, std::string& name);
// Restores the logbook files ("*.LOG *.TRK *.NOT *.DAT") into the logbook folder and,
// when that succeeded, the award files into the program folder's Awards/; the result is
// told in a box titled "Win-ZOL* Log/Awards Restore". True when the logbook files were
// restored.
[[nodiscard]] bool UNZIPLOG(const std::string& zipPath, const std::string& logFolder);
// Restores the settings files ("*.INI") into the program folder; the box is titled
// "Win-ZOL* Settings Restore". True when restored. The second text is not used: the
// settings go into no other folder, whatever a caller names.
[[nodiscard]] bool UNZIPINI(const std::string& zipPath, const std::string& unused);

// Why a restore refuses the entry (an absolute name or one on a drive letter, a ".."
// part, a control character, a link or special file), or "" when it may be restored.
std::string refusal(const zip::Entry& entry);
// The name a restored entry gets: its name without any folder ("" for a folder entry).
std::string plainName(const std::string& entryName);

// The backup program: "backup logName [outPath]" backs the logbook of the program
// folder's Logs/ up into outPath (else the current folder), printing a banner and one
// result line on `out`; the exit code is 0 when the archive was written, else 255.
int WINMAIN(const std::vector<std::string>& args, std::ostream& out);

}  // namespace zol::backup
