// FILE-ZOL's shared state: the run state of the frame (the pair of files, the target,
// the settings, the counters the summary shows), the state of the import pipeline, and
// the console helpers' action code and switches. resetState() sets all of it back.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/librecords.h"
#include "common/qso_record.h"
#include "converter/field_notes.h"
#include "converter/library_keys.h"
#include "platform/files/files.h"

namespace zol::converter {

// The conversion types of the menu, by number.
enum Type : int {
  DBASE = 1, ARIES = 2, ASCII_COMMAS = 3, TABULAR = 4, CT = 5, JUNIOR = 6, LOGBOOK = 7, NA = 8, LOGIC = 9,
  KAGOLD = 10, HAMRAD = 11, HYPERLOG = 12, GEMRADIO = 13, LOGMASTER = 14, ADIF = 15
};
constexpr int TYPE_COUNT = 15;

// The frame's state for the whole run of the program.
struct RunState {
  // The pair of files: kept after a conversion, so that F1 repeats it.
  int sourceType = 0;
  std::string sourcePath;
  int targetType = 0;
  std::string targetPath;
  // Choosing: step 1 the source, step 2 the target; the highlight bar's row.
  int step = 1;
  int barRow = 9;
  bool pairComplete = false;
  // The target logbook: the QSOs it holds and the highest note number they use, when the
  // conversion appends to it (both 0 otherwise); appended to in place, or else built
  // beside the old file and put in its place when complete.
  std::int32_t existingCount = 0;
  std::int32_t highestNote = 0;
  bool appendToTarget = false;
  // The target as it was when the user settled what becomes of it (or it was not there),
  // or as the last conversion left it: F1 converts again without asking while it is so.
  // A target changed since, by another program, is asked about again.
  fs::FileStamp targetSettledAs;
  // The pair has no converter in this version.
  bool converterMissing = false;
  // Default QSL letters inserted by the conversion (sent, received), for the summary.
  std::int32_t defaultSentCount = 0;
  std::int32_t defaultRcvdCount = 0;
  // What a converter has to tell in the summary box (records read, written, skipped and
  // why); lines joined by "\n", emptied by the summary.
  std::string summaryReport;
  // The folders: the program folder, its "Logs/" and its "Import Export/".
  std::string programFolder;
  std::string logFolder;
  std::string exchangeFolder;
  // [GENERAL] "CodePage" (the code page of the text exporters) and "ImportPropMode".
  int codePage = 850;
  bool importPropMode = false;
};
inline RunState run;

// The tabular set-up (the .TAB file the user edits before every tabular conversion):
// where each of its 25 fields stands, for the run of the program.
struct TabularSetup {
  static constexpr int FIELDS = 25;
  std::array<std::int32_t, FIELDS + 1> column{};  // 1 to 25; 0 for a field not used
  std::array<std::int32_t, FIELDS + 1> length{};
  std::string ignoreText;            // lines of callsigns beginning with it are not QSOs
  std::string dateFormat = "mmddyy";
  std::int32_t skipLines = 0;        // lines before the first QSO
  std::string path;                  // the .TAB file
  bool cancelled = false;            // Esc in the set-up: no conversion
};
inline TabularSetup tabular;

// The import pipeline's state, shared by the converters of one run. Each thread has its
// own: the ADIF import builds its records on several threads, each from a copy of the
// importing thread's state.
struct PipelineState {
  // The record the running converter fills.
  QsoRecord importRecord;
  // The made-up seconds of the time step, and the frame's request to start them at 00.
  std::int32_t secondsCounter = 0;
  bool secondsReset = false;
  // The date-format code the importer set for the date step (1 to 7).
  std::int32_t dateFormat = 1;
  // The reference libraries as the conversion found them: loaded at its first look-up.
  bool librariesLoaded = false;
  std::vector<StatesLibEntry> states;
  // The PREFIX.LIB records of each key (trimmed); the building threads share the one
  // table, which nothing changes once it is built.
  std::shared_ptr<const LibraryKeys> keys;
  // What STATES.LIB made of each state text so far: the entry that gives its zone (-1
  // none), and whether an entry without a code blanked the zone on the way.
  std::unordered_map<std::string, std::pair<int, bool>> stateZones;
  // What the closing box is to tell of the QSO being built, and of those the conversion
  // wrote (set back before every conversion, told and emptied by the summary box).
  RecordNotes recordNotes;
  ImportNotes notes;
  // The last look-up: the callsign, the date and country it was made for, and its answer.
  std::string lastCall, lastDate, lastCountry;
  std::string lastEntityKey, lastEntityName, lastZone;
  bool hasLast = false;
};
inline thread_local PipelineState pipeline;

// The console helpers' state.
struct ConsoleState {
  // The field number before an edit; the base code plus the field number after it.
  std::int32_t actionCode = 0;
  // The edited text is kept in upper case (cleared after each edit).
  bool upperCase = false;
  // The field may grow to 79 characters; typing past its end ends the edit as Enter.
  bool autoAdvance = false;
  // The key legends a click can hit, built on first use.
  std::vector<std::pair<std::string, std::int32_t>> keyLegends;
  // The row clicked last in a list (a second click on it is Enter).
  int lastClickRow = 0;
};
inline ConsoleState screen;

// The contest answers of a CT import (set again for every CT file).
struct CtState {
  float version = 0;             // the version stored in the file
  bool fieldDay = false;         // a Field Day logbook
  std::string defaultFrequency;  // typed for a single-band effort; empty otherwise
  bool warc = false;             // the contest allows the WARC bands
  std::string contest;           // the contest's name, for the INFO field
  std::string operatorCall;      // from the file's header
};
inline CtState ct;

void resetState();

}  // namespace zol::converter
