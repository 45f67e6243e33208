// The zip backup and restore of a logbook, its award files and the settings, as the File
// menu calls them.
//
// The zip library is not part of this build yet: no archive is written or read, and
// each call tells the operator so in its result box and reports the failure to its
// caller, so that nothing is taken for a backup or a restore that did not happen.
#pragma once

#include <functional>
#include <string>

namespace zol::backup {

// Whether archives can be written in this build; the File menu asks before it asks for
// the archive's name.
bool BACKUPAVAILABLE();
// Writes the archive `zipPath` of the logbook (its folder with a trailing "/", its
// name), its award files and the settings files. True when the archive was written.
bool ZIPLOG(const std::string& zipPath, const std::string& logFolder, const std::string& logName);
// The first file name stored in the archive; left empty when the archive cannot be read.
void UNZIPNAME(const std::string& zipPath, std::string& name);
// Restores the logbook files into the logbook folder, then the award files. True when
// the logbook files were restored.
bool UNZIPLOG(const std::string& zipPath, const std::string& logFolder);
// Restores the settings files into the program folder. True when restored.
bool UNZIPINI(const std::string& zipPath, const std::string& programFolder);

// The result box (text, title); wired to the console by the program shell.

}  // namespace zol::backup
