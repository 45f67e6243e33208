// FILE-ZOL, the log converter: a console program of its own that converts one file at a
// time between a logbook of QsoRecords and a foreign format. The user picks a source
// type and file, then a target type and file, and starts the conversion with F1; the
// frame hands the pair to its converter, which ends with the summary box.
//
// The converters share the frame's run state (converter/state.h), the import pipeline
// (converter/pipeline.h), the console helpers (converter/console_helpers.h) and the
// target logbook (converter/target.h). A format is added by writing its converter and
// naming it in the dispatch table (converter/dispatch.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zol::converter {

// ---- the program --------------------------------------------------------------------

// The program: start-up, then the main screen until Esc. The command line is not read.
std::int32_t WINMAIN(const std::vector<std::string>& args);
// The main screen and its keys, until Esc (what WINMAIN runs after start-up).
void RUNMENU();
// What the start does first with the folders FILE-ZOL writes in, those of the run state:
// the program folder (ERROR.LOG), the logbook folder and the exchange folder (made when
// missing). The copies that a killed program left half written go, and the changes of
// files it left part made are finished. What the user is to be told of files kept; empty
// when nothing is. `told` gets what was settled that the user is to hear of (a change taken
// back, a journal kept where no program writes one).
std::string recoverFolders(std::string* told = nullptr);
// The window title, by which a second instance is told.
inline constexpr const char* TITLE = "File-ZOL* - Win-ZOL* Logbook Import/Export Utility";
inline constexpr const char* VERSION = "1.00";

// A decimal digit, whatever the locale.
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ---- the conversion types -----------------------------------------------------------

struct ConversionType {
  const char* label;            // the menu's 23-character label
  const char* sourceExtension;  // "" for none
  const char* targetExtension;  // "" for none (nor is the type ever a target)
  const char* sourceFilter;
  const char* targetFilter;
};
// Type 1 to 15 (converter/state.h names them).
const ConversionType& conversionType(int type);
// Nonzero for the pairs that can be converted: every type into a logbook (type 7), and
// a logbook into types 1, 2, 3, 4, 6, 7 and 15 (and when either type is 0 or below).
int PAIRSUPPORTED(int sourceType, int targetType);

// ---- the frame's routines for the converters -----------------------------------------

// WIN-ZOL.INI of the program folder.
std::string settingsPath();
// The range question: first and last are the defaults and the answer; cancelled, last
// becomes 0. A first below 1 becomes 1.
void ASKRANGE(std::int32_t& first, std::int32_t& last);
// The box every converter shows when it ends normally: what it read and wrote, and the
// default QSL letters it inserted.
void CONVERSIONSUMMARY();
// The file choice with the file last chosen of the filter's kind; the chosen path comes
// back in `filter`, empty when none was chosen.
void PICKFILE(const std::string& caption, std::string& filter);
// The file last chosen of the kind of a filter ("ADIF (*.ADI)|..." is ADIF), as its
// folder and name; "*.*" for the name when none was.
void LASTPATH(const std::string& filter, std::string& folder, std::string& name);
// Remembers a chosen file for its kind (by its extension) in [Import Export Files].
void SAVELASTPATH(const std::string& path);
// Appends "." and the extension to a path whose name has no point.
void ADDEXTENSION(std::string& path, const std::string& extension);
// The banner at the bottom of the main screen and the fixed hints.
void SHOWBANNER();
// The box of a write that failed ("Problem writing to file " + path), with the reason.
void reportWriteProblem(const std::string& path, const std::string& reason);
// The box of a source refused as not of its conversion's type: path + "is not " + `kind`
// ("a CT contest log") + ": " + the reason, and that nothing was converted.
void refuseFile(const std::string& path, const std::string& kind, const std::string& reason);
class TargetLogbook;
// Opens the conversion's new logbook (appended to when the run says so); when it cannot
// be opened, the box says why and the result is false.
[[nodiscard]] bool openTarget(TargetLogbook& target, const std::string& targetPath);
// Puts the finished logbook in place of the old one; when it cannot, the box says why and
// the result is false. A conversion that wrote no QSO changes nothing: the box says so,
// with the converter's report (run.summaryReport, set before), and the result is false.
// `nothing` says why no QSO was written when the source did hold some.
[[nodiscard]] bool commitTarget(TargetLogbook& target, const std::string& targetPath, const std::string& nothing = "");

// ---- the converters -----------------------------------------------------------------

// ADIF file into a logbook; existingCount holds the QSOs already in the target.
void IMPORTADIF(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount);
// A range of a logbook's QSOs into an ADIF file.
void EXPORTADIF(const std::string& logbookPath, const std::string& targetPath);
// A logbook cleaned into another: bad QSOs go to ERROR.LOG, times get their seconds,
// notes are renumbered after `highestNote`, which comes back raised by the notes written.
void CLEANLOG(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount,
              std::int32_t& highestNote);

// ASCII (commas): a logbook into a comma file (with its count file .NUM), and back.
void EXPORTCSV(const std::string& logbookPath, const std::string& targetPath);
void IMPORTCSV(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount);
// The TAB set-up screen, run before every tabular conversion (its result: tabular of
// converter/state.h), the tabular import and the tabular export.
void TABULARSETUP();
void IMPORTTABULAR(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount);
void EXPORTTABULAR(const std::string& logbookPath, const std::string& targetPath);
// Other loggers' comma-separated files, and LogMaster logs, into a logbook.
void IMPORTGEMRADIO(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount);
void IMPORTKAGOLD(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount);
void IMPORTLOGMASTER(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount);

// ---- the dispatch -------------------------------------------------------------------

// The converter of a pair, run with the frame's run state; nullptr when none.
using Converter = void (*)();
Converter converterFor(int sourceType, int targetType);

}  // namespace zol::converter
