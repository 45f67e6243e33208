// Log-ZOL Junior logbooks: the older 166-byte record layout that the logbooks of the
// earlier versions used. A logbook is written in that layout, and a Junior logbook read
// into a logbook of QsoRecords without being changed itself.
#pragma once

#include <string>

namespace zol::converter {

// A logbook into a Junior logbook (and its notes file): QSOs that are deleted or whose
// callsign cannot be one are left out, notes worth keeping are numbered anew.
void EXPORTJUNIOR(const std::string& logbookPath, const std::string& targetPath);
// A Junior logbook (and its notes file) into a new logbook; the Junior files are only read.
void IMPORTJUNIOR(const std::string& sourcePath, const std::string& targetPath);

// Converts a logbook of the older layout in place, as the logbook does when it opens one:
// the file as it was is kept as <name>.BAK, and the logbook's field labels route its
// comment and special field. False, with the reason, when the file does not read as
// such a logbook or could not be converted (it is then left as it was). `leftOut` tells
// the old records that were left out as no QSO (empty when there were none).
[[nodiscard]] bool upgradeOldLogbook(const std::string& path, std::string& why, std::string& leftOut);
// A logbook that FILE-ZOL reads or appends to, converted first where it is of the older
// layout, as its opening in the logbook would (and told, with the old records left out);
// false, told in a box, when it is of that size but could not be converted.
[[nodiscard]] bool upgradeIfOldLayout(const std::string& path);
// Whether the logbook an export is to read is of the older layout, told in a box: such a
// file may be a Log-ZOL Junior logbook, which an export must not convert behind its
// back, and whose records would be read as QSOs they are not. Nothing is written then.
[[nodiscard]] bool refusedAsOldLayout(const std::string& path);

}  // namespace zol::converter
