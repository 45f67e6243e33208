// What the fuzz targets share: a program folder of their own for the whole run, and the
// program's state set back before each input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/qso_record.h"

namespace zol::console {
class HeadlessBackend;
}

namespace zol::fuzzing {

// The run's program folder (made once, seeded with the shipped reference libraries when
// `seeded`), with the program's state reset, a silent prompt service and a new headless
// console (nothing of an earlier input's keys, idle time or timer carries over); call it
// at the start of every input.
const std::string& freshProgram(bool seeded = false);

// The headless console's back end of this input, for scripting keys.
console::HeadlessBackend& headless();

// Splits an input into parts at each occurrence of `separator`.
std::vector<std::string_view> splitInput(std::string_view input, std::string_view separator);

// Writes a file of the program folder.
void writeFile(const std::string& path, std::string_view bytes);
std::string readFile(const std::string& path);

// An input that is a logbook's bytes and, after a line "##NOTES##", its notes file's: the
// logbook written at `path`, its notes beside it (<name>.NOT; none without that line).
struct LogbookInput {
  std::string log;
  std::string notes;
  bool hasNotes = false;
  std::string notesPath;
  // Whether both files still hold what was written.
  bool unchanged(const std::string& path) const;
};
LogbookInput writeLogbookInput(std::string_view input, const std::string& path);

// Ends the run with a message when an invariant does not hold (the fuzzer keeps the input).
[[noreturn]] void fail(const std::string& what);

// What every importer writes opens in Win-ZOL*: the logbook's own check of a record
// (logbook::readsAsQso), for which Win-ZOL* refuses a whole logbook, passes for the record
// as a converter writes it (repaired as a logbook holds it). `qsoImage` is a record's 292
// bytes; `importer` names who made it in the message.
bool opensInWinZol(std::string_view qsoImage);
void expectOpensInWinZol(std::string_view qsoImage, const std::string& importer);
// The same for every record of a logbook an importer wrote (none when there is no file),
// which holds whole records only.
void expectLogbookOpensInWinZol(const std::string& path, const std::string& importer);
// The QSOs an import wrote into the logbook at `path` (none when there is no file): each
// opens in Win-ZOL* (as above) and has a callsign, a date of the calendar, and times on and
// off of six digits that are times of the day. Gives them.
std::vector<QsoRecord> expectImportedQsos(const std::string& path, const std::string& importer);

}  // namespace zol::fuzzing
