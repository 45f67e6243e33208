// The logbook search: its options and type, the output, the fields and patterns, the
// pass over one or every logbook with its output (a logbook file with notes, the screen,
// the printer, QSL labels, a text file, an ADIF file), and the QSL SENT and LoTW SENT
// updates that follow labels and ADIF exports.
//
// Marks for those updates are kept per logbook: a search over every logbook of the folder
// updates each logbook in turn, made current for it, so that a QSO number never reaches
// the records of another logbook.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "awards/awards.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "common/shellsound.h"
#include "contest/contest.h"
#include "logbook/logfiles.h"
#include "logbook/notepad.h"
#include "logbook/state.h"
#include "logbook/writeback.h"
#include "logtools/adif_export.h"
#include "logtools/labelprinter.h"
#include "logtools/labels.h"
#include "logtools/labeltext.h"
#include "logtools/standby.h"
#include "logtools/links.h"
#include "logtools/logtools.h"
#include "logtools/printjob.h"
#include "logtools/qsoformat.h"
#include "logtools/searchmatch.h"
#include "logtools/sort_internal.h"
#include "logtools/state.h"
#include "logtools/updatepass.h"
#include "lookup/lookup.h"
#include "lookup/state.h"
#include "platform/codepage/codepage.h"
#include "platform/console/keys.h"
#include "platform/files/files.h"
#include "platform/spawn/spawn.h"
#include "shell/boxes.h"
#include "shell/listkey.h"
#include "shell/state.h"
#include "shell/timer.h"

namespace zol::logtools {

namespace {

using logbook::book;

std::int16_t mainColour() { return shell::colours.mainColor; }
std::int16_t boxColour() { return shell::colours.boxColor; }
std::int16_t barColour() { return shell::colours.highlightColor; }

enum Output { LOGBOOK_OUT = 1, SCREEN_OUT, PRINTER_OUT, LABEL_OUT, TEXT_OUT, ADIF_OUT };

// The most characters of a pattern and of its replacement.
constexpr std::size_t PATTERN_LENGTH = 23;

// The tick's hold-off while a search runs: it stays idle to its end.
constexpr std::int64_t SEARCH_HOLD_OFF = 9999999;

const char* const TYPE_ITEMS[] = {" 1  Search & REPLACE by field ", " 2  Search fields for PATTERN ",
                                  " 3  Find UNIQUE patterns only ", " 4  Find matches from a TABLE "};
const char* const OUTPUT_ITEMS[] = {" 1   Logbook File      ", " 2   Screen            ", " 3   Printer           ",
                                    " 4   QSL Labels        ", " 5   Text File         ", " 6   ADIF File/LoTW/etc. "};

// The QSOs of one logbook that the updates after the search work on.
struct LogbookMarks {
  std::string logName;
  std::vector<std::int32_t> labelled;  // got a label ("P")
  std::vector<std::int32_t> exported;  // went to the ADIF file ("L")
};

// One search, from its options to its closing screen.
struct Run {
  int type = 2;
  bool matchCase = false, dateRange = false, qsoRange = false, shiftTime = false;
  std::string firstDate, lastDate;
  std::int32_t firstQso = 1, lastQso = 0;
  double hours = 0;
  int output = SCREEN_OUT;
  std::vector<SearchPair> pairs;
  std::vector<std::string> captions;
  std::string replacement;
  bool pause = false;
  std::vector<std::string> table;
  std::unique_ptr<UniqueValues> unique;
  std::int32_t hits = 0, lastMatch = 0;
  std::string outputPath;
  // Output files: the logbook file and its notes, or the text or ADIF file.
  int logFile = 0, notesFile = 0, textFile = 0;
  std::int32_t nextNote = 0;
  // What the logbook file and its notes held before the search (APPEND): a search run
  // again (Home) writes its matches after them again.
  std::int32_t firstHit = 0, firstNote = 0;
  std::int64_t notesBefore = 0;
  bool textHeaderDone = false;
  // Printer and labels.
  std::unique_ptr<PrintJob> job;
  std::unique_ptr<print::LabelWriter> labels;
  bool labelAdvance = false;
  double y = 0.75;
  bool dedicated = false;
  std::int32_t dedicatedCount = 0;
  bool dedicatedStopped = false;
  std::vector<std::string> addressCalls;
  std::vector<LogbookMarks> marks;
  bool cancelled = false;
  // The text or ADIF file could not be written whole (told when it happened).
  bool outputIncomplete = false;
  // The screen list: a QSO of this pass is on it (the last one shown), and Home asked for
  // the search again.
  bool listed = false;
  std::int32_t lastListed = 0;
  // The matches written to the logbook file, listed for F3 on the closing line.
  std::vector<std::int32_t> written;
  bool restart = false;
  std::string startLogName;
  // The progress bar: drawn anew (the screen under it kept) on its first step of the
  // search, over every logbook; taken down before the boxes that follow the pass.
  std::int16_t barFirst = -1;
  // A search of every logbook reads each one as file 1; the logbook in use keeps its
  // lock meanwhile through this file, until it is made current again.
  fs::RandomFile inUse;
  // Files of the logbook folder that do not read as logbooks, left out; and, for a search
  // that changes QSOs, logbooks that could not be opened to be written, with the reason.
  std::vector<std::string> notSearched;
  std::vector<std::string> notChanged;
  // The address-labels mode of the label menu, which the search's own question overrides.
  std::int16_t addressLabelsMode = 0;
};

void closeOutputs(Run& run) {
  for (int* n : {&run.logFile, &run.notesFile}) {
    if (*n && !FLUSHFILE(*n)) prompt::error("Could not write " + RANDOMFILE(*n)->path() + "\\n" + RANDOMFILE(*n)->lastError());
    if (*n) CLOSEFILE(*n);
    *n = 0;
  }
  if (run.textFile) {
    // Closed here first, so that the reason is still at hand.
    fs::TextFile* file = TEXTFILE(run.textFile);
    const bool closed = file ? file->close() : true;
    const std::string why = file && !closed ? file->lastError() : std::string();
    if (!(CLOSEFILE(run.textFile) && closed) && !run.outputIncomplete) {
      run.outputIncomplete = true;
      if (run.output == ADIF_OUT)
        prompt::error("The ADIF file " + run.outputPath + " is incomplete: it could not be written." +
                      (why.empty() ? std::string() : "\\n" + why));
      else
        prompt::error("The file " + run.outputPath + " could not be written.");
    }
    run.textFile = 0;
  }
}

bool upperCaseField(int field, bool matchCase) {
  return !matchCase || field == 1 || field == 5 || field == 10 || field == 12 || (field >= 19 && field <= 27);
}

// ---- options and type ----------------------------------------------------------------

void drawOptions(const Run& run) {
  const auto yesNo = [](bool on) { return std::string(on ? "YES" : "NO "); };
  BOX("SEARCH OPTIONS", 2, 44, 7, 15, boxColour(), -1);
  const std::string lines[] = {"<F1> Match CAPITAL & SMALL letters? " + yesNo(run.matchCase),
                               "<F2> Search ALL available LOGBOOKS? " + yesNo(search.SearchAllLogbooks != 0),
                               "<F3> Search only BETWEEN two DATES? " + yesNo(run.dateRange),
                               "<F4> Search BETWEEN QSO NUMBERS? " + yesNo(run.qsoRange),
                               "<F5> Fill in empty logbook fields? " + yesNo(search.FillEmptyFields != 0),
                               "<F6> Adjust DATE/TIME (by hours)?  " + yesNo(run.shiftTime)};
  for (int i = 0; i < 6; ++i) MHPRNTNT(lines[i], 8 + i, 4, boxColour());
  MHPRNTNT("Pick desired options from left window, then select", 18, 4, mainColour());
  MHPRNTNT("the type of search from right window and hit \x11\xD9", 19, 4, mainColour());
  MHPRNTNT("Hit or click <Esc> to forget search...", 21, 4, mainColour());
}

void drawList(const char* const* items, int count, int firstRow, int col, int current) {
  for (int i = 0; i < count; ++i)
    MHPRNTNT(items[i], firstRow + i, col, firstRow + i == current ? barColour() : boxColour());
}

// The options and the type; false when the operator left.
bool chooseOptionsAndType(Run& run) {
  auto& loop = shell::loop;
  drawOptions(run);
  BOX("TYPE of SEARCH \x18\x19", 47, 79, 8, 13, boxColour(), -1);
  std::int16_t current = 10, key = 0, overflow = 0;
  for (;;) {
    drawList(TYPE_ITEMS, 4, 9, 48, current);
    shell::LISTKEY(9, 1, 12, current, key, overflow);
    if (loop.quitFlag) return false;
    if (key == 27) return false;
    if (key == 998) current = static_cast<std::int16_t>(shell::editor.listClickRow);
    if (key == 13 || key == 998) {
      run.type = current - 8;
      return true;
    }
    loop.cancelFlag = 0;
    switch (key) {
      case console::SC_F1: run.matchCase = !run.matchCase; break;
      case console::SC_F1 + 1: search.SearchAllLogbooks = search.SearchAllLogbooks ? 0 : -1; break;
      case console::SC_F1 + 2:
        run.dateRange = !run.dateRange;
        if (run.dateRange) {
          shell::ASKDATERANGE(run.firstDate, run.lastDate);
          run.firstDate = TRIM(run.firstDate);
          run.lastDate = TRIM(run.lastDate);
          if (loop.cancelFlag) run.dateRange = false;
        }
        break;
      case console::SC_F1 + 3:
        run.qsoRange = !run.qsoRange;
        if (run.qsoRange) {
          run.firstQso = 1;
          run.lastQso = book.QsoCount;
          shell::ASKQSORANGE(run.firstQso, run.lastQso);
          if (loop.cancelFlag) run.qsoRange = false;
        }
        break;
      case console::SC_F1 + 4: search.FillEmptyFields = search.FillEmptyFields ? 0 : -1; break;
      case console::SC_F1 + 5:
        run.shiftTime = !run.shiftTime;
        if (run.shiftTime) {
          ASKTIMEOFFSET(run.hours);
          if (loop.cancelFlag) run.shiftTime = false;
        }
        break;
      default: break;
    }
    loop.cancelFlag = 0;
    drawOptions(run);
  }
}

// ---- output ---------------------------------------------------------------------------

// Opens the logbook file of the matches and its notes file; `again` for a search run
// again, whose matches replace those of the run before.
bool openLogbookFiles(Run& run, bool again) {
  std::string notes = run.outputPath;
  EXTREMOVE(notes);
  notes += ".NOT";
  const auto openOne = [again](int& number, const std::string& path, std::size_t size, std::int64_t before) {
    std::string why;
    number = FREEFILE();
    if (!OPENRANDOM(number, path, size, true, &why)) {
      number = 0;
      prompt::error("Could not open " + path + "\\n" + why);
      return false;
    }
    fs::RandomFile& file = *RANDOMFILE(number);
    if (again && !file.truncate(before)) {
      prompt::error("Could not write " + path + "\\n" + file.lastError());
      return false;
    }
    return true;
  };
  if (!openOne(run.logFile, run.outputPath, QsoRecord::SIZE, run.firstHit) ||
      !openOne(run.notesFile, notes, NoteRecord::SIZE, run.notesBefore))
    return false;
  if (!again) {
    run.firstHit = static_cast<std::int32_t>(RANDOMFILE(run.logFile)->count());
    run.notesBefore = RANDOMFILE(run.notesFile)->count();
  }
  run.hits = run.firstHit;
  run.nextNote = run.firstNote;
  return true;
}

bool askOutputLogbook(Run& run) {
  std::string path = run.outputPath;
  std::int32_t startNote = 0;
  ASKOUTPUTLOG(path, startNote);
  if (shell::loop.cancelFlag) return false;
  run.outputPath = path;
  run.firstNote = startNote;
  return true;
}

bool openFileOutput(Run& run) {
  const std::string base = outputFolder() + TEXTFILENAME(book.LogName);
  std::string why;
  if (!fs::makeDirectories(outputFolder(), &why)) {
    prompt::error("The Output folder could not be made.\\n" + why);
    return false;
  }
  if (run.output == TEXT_OUT) {
    run.outputPath = base + ".TXT";
    // The file of a logbook named after the station call is the Cabrillo log's too: it
    // is replaced only when the operator says so, as the Cabrillo writer asks.
    if (const std::optional<std::string> contest = contest::cabrilloContestOf(run.outputPath);
        contest && prompt::ask("The file " + fs::resolve(run.outputPath) + " holds the Cabrillo log of " +
                                   (contest->empty() ? std::string("(NO CONTEST NAME)") : *contest) +
                                   ".\\n\\nYou will OVERWRITE it with the SEARCH results - proceed",
                               mb::YESNO, mb::ICONQUESTION) != Answer::Yes)
      return false;
    run.textFile = FREEFILE();
    if (!OPENTEXT(run.textFile, run.outputPath, fs::TextFile::Mode::Output, &why)) {
      run.textFile = 0;
      prompt::error("Could not create " + run.outputPath + "\\n" + why);
      return false;
    }
    return true;
  }
  run.outputPath = base + ".ADI";
  if (!WRITEADIFHEADER(run.outputPath, "SEARCH results.")) return false;
  run.textFile = FREEFILE();
  if (!OPENTEXT(run.textFile, run.outputPath, fs::TextFile::Mode::Append, &why)) {
    run.textFile = 0;
    prompt::error("Could not open " + run.outputPath + "\\n" + why);
    return false;
  }
  return true;
}

// The output and, for a file, its name; the file itself is made once the search is set
// up (openOutput), so that a search left before it runs leaves no file behind.
bool chooseOutput(Run& run) {
  if (run.type == 1) {
    run.output = SCREEN_OUT;
  } else {
    BOX("SEARCH results output to:", 25, 56, 14, 21, boxColour(), -1);
    std::int16_t current = static_cast<std::int16_t>(14 + std::clamp<int>(search.lastOutputChoice, 1, 6)), key = 0, overflow = 0;
    for (;;) {
      drawList(OUTPUT_ITEMS, 6, 15, 27, current);
      shell::LISTKEY(15, 1, 20, current, key, overflow);
      if (key == 27 || shell::loop.quitFlag) return false;
      if (key == 998) current = static_cast<std::int16_t>(shell::editor.listClickRow);
      if (key == 13 || key == 998) break;
    }
    run.output = current - 14;
    search.lastOutputChoice = static_cast<std::int16_t>(run.output);
  }
  search.SearchOutput = static_cast<std::int16_t>(run.output - 1);
  if (run.output == LOGBOOK_OUT) return askOutputLogbook(run);
  return true;
}

// Makes (or opens for APPEND) the output file of the matches; false when it cannot be.
bool openOutput(Run& run) {
  if (run.output == LOGBOOK_OUT) return openLogbookFiles(run, false);
  if (run.output == TEXT_OUT || run.output == ADIF_OUT) return openFileOutput(run);
  return true;
}

// ---- fields and patterns --------------------------------------------------------------

bool chooseFields(Run& run) {
  shell::CLEARSCREEN();
  shell::DRAWTITLEFRAME();
  BOX("SEARCH for:", 3, 30, 5, 33, boxColour(), -1);
  std::vector<std::string> items;
  for (int f = 1; f <= 27; ++f) items.push_back(" " + PADRIGHT(XFIELD(f), 24) + " ");
  std::vector<const char*> pointers;
  for (const std::string& s : items) pointers.push_back(s.c_str());
  if (run.type == 2) {
    MHPRNTNT(" Pick up to 4 fields to SEARCH. ", 6, 40, boxColour());
    MHPRNTNT(" Selected fields:               ", 7, 40, boxColour());
    MHPRNTNT("Hit \x11\xD9 to begin the search, ", 14, 40, mainColour());
    MHPRNTNT("or \x18\x19 for additional fields.", 15, 40, mainColour());
  } else {
    MHPRNTNT(" Pick the logbook field for ", 6, 40, boxColour());
    MHPRNTNT(" the unique pattern search. ", 7, 40, boxColour());
  }
  std::int16_t current = static_cast<std::int16_t>(std::clamp<int>(search.firstFieldRow, 6, 32)), key = 0, overflow = 0;
  for (;;) {
    drawList(pointers.data(), 27, 6, 4, current);
    shell::LISTKEY(6, 1, 32, current, key, overflow);
    if (key == 27 || shell::loop.quitFlag) return false;
    if (key != 13) continue;
    const int field = current - 5;
    if (run.pairs.empty()) search.firstFieldRow = current;
    if (!run.pairs.empty() && run.pairs.back().fieldNumber == field) return true;
    run.pairs.push_back({field, ""});
    run.captions.push_back(TRIM(XFIELD(field)));
    if (run.type != 2 || run.pairs.size() == 4) return true;
    MHPRNTNT(" " + std::to_string(run.pairs.size()) + " " + PADRIGHT(run.captions.back(), 28), 7 + static_cast<int>(run.pairs.size()),
             40, boxColour());
  }
}

bool askPatterns(Run& run) {
  auto& loop = shell::loop;
  if (run.type == 1 || run.type == 2) {
    for (SearchPair& pair : run.pairs) {
      std::string help = run.type == 1 ? "SEARCH will find any pattern match...\\nand REPLACE that pattern with the\\n"
                                         "new pattern you enter.  (No ?/* wildcards allowed)."
                                       : "SEARCH will find any pattern match...\\nor you can use [?] or [*] wildcards.\\n"
                                         "Or use [<] for less-than, [>] for greater-than,\\nOR [^] TO EXCLUDE a pattern.\\n"
                                         "Or use [=] for EXACT match, as in =Q1AB when\\nsearching for callsign pattern.";
      if (pair.fieldNumber == 4) help += "\\n OPTION: Type `BAND=160' for 160-m QSOs ";
      if (pair.fieldNumber == 5) help += "\\nType `PHONE' to search for LSB/USB/AM/FM";
      if (pair.fieldNumber == 3) help += "\\n Date/Time format is " + TRIM(shell::settings.DateFormatName) + " hh:mm:ss ";
      // Fields whose text is matched in capitals take the pattern in capitals as it is
      // typed.
      const std::string title = TRIM(XFIELD(pair.fieldNumber)) + " pattern to search for:";
      shell::TIMEROFF();
      const std::optional<std::string> typed = upperCaseField(pair.fieldNumber, run.matchCase)
                                                   ? prompt::inputCapitals(title, help, "", PATTERN_LENGTH)
                                                   : prompt::inputUpTo(title, help, "", PATTERN_LENGTH);
      shell::TIMERON();
      if (!typed) {
        loop.cancelFlag = -1;
        return false;
      }
      pair.pattern = LEFT(*typed, PATTERN_LENGTH);
    }
  }
  if (run.type == 1) {
    const std::string caption = run.captions.front();
    const std::string title = "REPLACE " + caption + " pattern with:";
    const std::optional<std::string> typed = upperCaseField(run.pairs.front().fieldNumber, run.matchCase)
                                                 ? prompt::inputCapitals(title, "", "", PATTERN_LENGTH)
                                                 : prompt::inputUpTo(title, "", "", PATTERN_LENGTH);
    if (!typed) return false;
    run.replacement = LEFT(*typed, PATTERN_LENGTH);
    const Answer pause = prompt::ask("PAUSE before REPLACING each entry", mb::YESNOCANCEL, mb::ICONQUESTION);
    if (pause == Answer::Cancel) return false;
    run.pause = pause == Answer::Yes;
    if (run.replacement.empty() && run.pairs.front().pattern.find('*') != std::string::npos &&
        prompt::ask("YOU WILL -ERASE- all matches found for " + caption + " ...PROCEED", mb::YESNOCANCEL,
                    mb::ICONQUESTION) != Answer::Yes)
      return false;
  }
  if (run.output == SCREEN_OUT || run.output == PRINTER_OUT || run.output == TEXT_OUT) {
    const Answer detailed = prompt::ask("Show in DETAILED format", mb::YESNOCANCEL, mb::ICONQUESTION);
    if (detailed == Answer::Cancel) return false;
    tools.DetailView = detailed == Answer::Yes ? -1 : 0;
  }
  return true;
}

// ---- printer and labels ---------------------------------------------------------------

bool startPrinting(Run& run) {
  auto& s = logtools::labelSettings;
  std::string error;
  if (run.output == PRINTER_OUT) {
    run.job = STARTPRINTJOB("Search Results", &error);
    if (!run.job) {
      prompt::error("The search results could not be printed:\\n" + error);
      return false;
    }
    run.y = 0.75;
    return true;
  }
  if (!TRIM(s.DedicatedLabelPrinter).empty() &&
      prompt::ask("Print label(s) using dedicated label printer " + UCASE(TRIM(s.DedicatedLabelPrinter)),
                  mb::YESNO, mb::ICONQUESTION) == Answer::Yes) {
    // One QSL label a match: the address mode an earlier label job left does not hold.
    run.dedicated = true;
    tools.AddressLabelsMode = 0;
  } else {
    tools.AddressLabelsMode = 0;
    if (lookup::addressLabelSource() && prompt::ask(" Print ADDRESS labels too", mb::YESNO, mb::ICONQUESTION) == Answer::Yes)
      tools.AddressLabelsMode = 2;
    std::int32_t skip = 1;
    ASKSKIPLABELS(skip);
    if (shell::loop.cancelFlag) return false;
    CHOOSEQSLCOMMENT(1);
    if (shell::loop.cancelFlag) return false;
    const int type = s.LabelStyle;
    const print::LabelSheet sheet = labelSheetOf(type);
    run.job = STARTPRINTJOB("Search Results - Label Printing", &error);
    if (!run.job) {
      prompt::error("Error initializing the labels, Type: " + sheet.name + "\\n" + error);
      return false;
    }
    // No label goes on another sheet than the one chosen: the search ends before it runs.
    if (std::string undefined; !labelSheetDefined(type, &undefined)) {
      run.job.reset();
      prompt::error("Error initializing " + programFolder() + "DDOCML.INI, Type: " + labelNameOf(type) + "\\n" +
                    undefined);
      return false;
    }
    run.labels = std::make_unique<print::LabelWriter>(run.job->document, sheet);
    run.job->document.setFont(printerFont(0, 10));
    if (!sheet.single()) run.labels->select(skip);
    return true;
  }
  if (run.dedicated) CHOOSEQSLCOMMENT(1007);
  return !shell::loop.cancelFlag;
}

template <typename Draw>
void placeLabel(Run& run, Draw&& draw) {
  if (run.labelAdvance) run.labels->next();
  run.labelAdvance = false;
  const int before = run.labels->labelsUsed();
  draw();
  run.labelAdvance = run.labels->labelsUsed() > before;
}

void labelOutput(Run& run, std::int32_t n) {
  auto& s = logtools::labelSettings;
  auto entry = [&]() -> logbook::CallIndexEntry& { return book.CallIndex[static_cast<std::size_t>(n)]; };
  if (run.dedicated) {
    if (run.dedicatedStopped) return;
    // A label that did not reach the printer (told) marks nothing, and the rest are not
    // tried.
    if (printOnLabelPrinter(1007) == 0) {
      run.dedicatedStopped = true;
      return;
    }
    entry().setMark('P');
    if (++run.dedicatedCount % 20 == 0 &&
        prompt::ask("So far, " + std::to_string(run.dedicatedCount) + " labels have been sent to the printer.\\n\\n"
                    "Printing a large number of labels with the dedicated\\nlabel printer is VERY time consuming.\\n\\n"
                    " It's a good idea to NOT use the dedicated label printer for\\n large print jobs. Continue printing",
                    mb::YESNO, mb::ICONQUESTION, true) == Answer::No)
      run.dedicatedStopped = true;
    return;
  }
  const bool multi = s.MultiQsoLabels && (run.pairs.front().fieldNumber == 1 ||
                                          (run.pairs.size() == 1 && run.pairs.front().fieldNumber == 12));
  if (tools.AddressLabelsMode != 1 && entry().mark() != 'P') {
    bool done = false;
    if (multi) {
      placeLabel(run, [&] { MULTIQSOLABEL(n, 1, *run.labels); });
      done = tools.multiQsoCount > 1;
    }
    if (!done) {
      placeLabel(run, [&] { QSLLABEL(*run.labels); });
      entry().setMark('P');
    }
  }
  if (tools.AddressLabelsMode > 0) {
    const std::string via = labelQslManager(logbook::fileQso());
    const bool manager = !via.empty();
    const std::string call = manager ? via : TRIM(logbook::fileQso().get(qso::callsign));
    if (std::find(run.addressCalls.begin(), run.addressCalls.end(), call) != run.addressCalls.end()) return;
    run.addressCalls.push_back(call);
    lookup::state.lookupCall = PADRIGHT(call, 12);
    lookup::state.labelMode = true;
    lookup::state.labelBatch = true;
    lookup::state.qslManagerCall = manager;
    lookup::lookUpWithinJob();
    lookup::state.labelMode = false;
    lookup::state.labelBatch = false;
    lookup::state.qslManagerCall = false;
    if (lookup::result.found) placeLabel(run, [&] { ADDRESSLABEL(*run.labels); });
  }
}

// ---- one QSO ----------------------------------------------------------------------------

bool readRecord(std::int32_t n) {
  const fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  std::string bytes;
  if (!log || !log->read(n, bytes)) return false;
  logbook::fileQso() = QsoRecord::read(bytes);
  return true;
}

// The pass reads the logbook a block of records at a time; a QSO read again after a
// write (the fill-in after a replace) comes from the file itself.
class BlockReader {
 public:
  static constexpr std::int32_t BLOCK = 4096;
  bool read(std::int32_t n) {
    const fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
    if (!log) return false;
    if (n < first_ || n >= first_ + count_) {
      const std::int64_t available = log->count() - (n - 1);
      if (available <= 0) return false;
      count_ = static_cast<std::int32_t>(std::min<std::int64_t>(BLOCK, available));
      if (!log->readBytes(static_cast<std::int64_t>(n - 1) * static_cast<std::int64_t>(QsoRecord::SIZE) + 1,
                          static_cast<std::size_t>(count_) * QsoRecord::SIZE, block_)) {
        count_ = 0;
        return false;
      }
      first_ = n;
    }
    logbook::fileQso() = QsoRecord::read(
        std::string_view(block_).substr(static_cast<std::size_t>(n - first_) * QsoRecord::SIZE, QsoRecord::SIZE));
    return true;
  }

 private:
  std::string block_;
  std::int32_t first_ = 0, count_ = 0;
};

bool writeBack(std::int32_t n, const QsoRecord& q) {
  logbook::QsoWriteBack write;
  if (write.put(n, q) && write.finish()) return true;
  prompt::error("Could not save QSO in file " + book.LogFolder + book.LogName + "\\n" + write.lastError());
  return false;
}

bool matches(Run& run, std::int32_t n) {
  bool hit = false;
  if (run.type == 3) {
    const SearchPair& pair = run.pairs.front();
    // The unique search has no pattern: every value of the field counts ("*" keeps the
    // CQ zone, which a pattern would otherwise have to equal).
    hit = run.unique->test(searchFieldText(pair.fieldNumber, "*", run.matchCase));
  } else if (run.type == 4) {
    const SearchPair& pair = run.pairs.front();
    hit = matchTable(run.table, searchFieldText(pair.fieldNumber, "*", run.matchCase));
  } else {
    hit = matchQso(run.pairs, run.matchCase, run.type == 1);
  }
  (void)n;
  if (hit && run.dateRange) hit = inDateRange(logbook::fileQso().raw(qso::qsoDate), run.firstDate, run.lastDate);
  return hit;
}

void shiftDateTime(Run& run, std::int32_t n) {
  QsoRecord& q = logbook::fileQso();
  auto shifted = [&](qso::Field time) {
    const double serial = DATETOSERIAL(q.raw(qso::qsoDate)) + TIMETOSERIAL(q.raw(time)) + run.hours / 24.0;
    return std::make_pair(SERIALTODATE(serial), SERIALTOTIME(serial));
  };
  if (DATETOSERIAL(q.raw(qso::qsoDate)) == 0) return;
  const auto on = shifted(qso::timeOn);
  const auto off = shifted(qso::timeOff);
  q.set(qso::qsoDate, on.first);
  q.set(qso::timeOn, on.second);
  if (!TRIM(q.raw(qso::timeOff)).empty()) q.set(qso::timeOff, off.second);
  (void)writeBack(n, q);
}

void fillEmptyFields(std::int32_t n) {
  logbook::slotQso(logbook::screenSlot) = logbook::fileQso();
  QsoRecord& q = logbook::slotQso(logbook::screenSlot);
  lookup::state.lookupCall = PADRIGHT(q.get(qso::callsign), 12);
  logbook::found.FillEmptyFields = true;
  lookup::lookUpWithinJob();
  if (lookup::result.found && links.fillEmptyFields) links.fillEmptyFields();
  const std::string country = TRIM(logbook::found.CurrentCountry);
  if (TRIM(q.raw(qso::country)).size() < 2 && !country.empty() && country.find("NOT IN") == std::string::npos)
    q.set(qso::country, country);
  if (lookup::callbook.GolistAvailable && TRIM(q.raw(qso::qslVia)).empty()) {
    std::string call = q.get(qso::callsign);
    lookup::GOLISTLOOKUP(call, 0);
  }
  logbook::found.FillEmptyFields = false;
  lookup::result.pending = false;
  (void)writeBack(n, q);
}

void textLines(Run& run, std::int32_t n) {
  fs::TextFile* out = TEXTFILE(run.textFile);
  if (!out) return;
  bool ok = true;
  std::int16_t headerWanted = run.textHeaderDone ? 0 : -1;
  if (tools.DetailView) {
    std::array<std::string, 3> heads;
    std::array<std::string, 4> lines;
    FORMATQSODETAIL(headerWanted, heads, lines, n);
    if (!run.textHeaderDone) {
      for (const std::string& h : heads) ok = out->print(codepage::toUtf8(RTRIM(h))) && ok;
      ok = out->print("") && ok;
    }
    for (const std::string& l : lines) ok = out->print(codepage::toUtf8(RTRIM(l))) && ok;
    ok = out->print("") && ok;
  } else {
    std::string header, line;
    FORMATQSOLINE(headerWanted, header, line);
    if (!run.textHeaderDone) ok = out->print(codepage::toUtf8(RTRIM(header))) && out->print("") && ok;
    ok = out->print(codepage::toUtf8(RTRIM(line))) && ok;
  }
  run.textHeaderDone = true;
  if (!ok) {
    prompt::error("The file " + run.outputPath + " could not be written.\\n" + out->lastError());
    run.cancelled = true;
  }
}

void printerLine(Run& run, std::int32_t n) {
  print::Document& doc = run.job->document;
  if (run.y > 10.0) {
    doc.newPage();
    run.y = 0.75;
  }
  if (run.y == 0.75) doc.setFont(printerFont(0, 10));
  if (tools.DetailView) {
    PRINTQSODETAIL(doc, n, run.y);
  } else {
    PRINTQSOLINE(doc, run.y);
    run.y += LINE_STEP;
  }
}

void logbookOutput(Run& run) {
  QsoRecord copy = logbook::fileQso();
  std::int32_t note = 0;
  logbook::FINDNOTEPAD(logbook::fileSlot, note);
  logbook::closeCallNotes();
  std::string bytes;
  const fs::RandomFile* notes = RANDOMFILE(NOTES_FILE);
  if (note > 0 && notes && notes->read(note, bytes)) {
    ++run.nextNote;
    if (!RANDOMFILE(run.notesFile)->write(run.nextNote, bytes)) {
      prompt::error("Could not write " + RANDOMFILE(run.notesFile)->path() + "\\n" + RANDOMFILE(run.notesFile)->lastError());
      run.cancelled = true;
      return;
    }
    copy.set(qso::noteNumber, std::to_string(run.nextNote));
  } else {
    copy.set(qso::noteNumber, "0");
  }
  fs::RandomFile* log = RANDOMFILE(run.logFile);
  if (!log->write(run.hits, copy.write())) {
    prompt::error("Could not write " + log->path() + "\\n" + log->lastError());
    run.cancelled = true;
    return;
  }
  run.written.push_back(run.lastMatch);
  MHPRNTNT(" Entries Found =" + STR(static_cast<std::int64_t>(run.hits)) + " ", 36, 2, mainColour());
}

// The search line of row 1.
void drawSearchLine(const Run& run) {
  std::string line;
  if (run.type == 2) {
    line = " SEARCH for {" + run.pairs[0].pattern + "} in " + run.captions[0] + " ";
    for (std::size_t i = 1; i < run.pairs.size(); ++i) line += "& {" + run.pairs[i].pattern + "} in " + run.captions[i] + " ";
  } else {
    line = " SEARCH of " + run.captions[0] + " ";
  }
  MHPRNTNT(LEFT(line + "field. ", 80), 1, 1, mainColour());
}

// The marks of the open logbook's call index, kept under its name.
void keepMarks(Run& run) {
  LogbookMarks m{book.LogName, {}, {}};
  for (std::int32_t n = 1; n <= book.QsoCount; ++n) {
    const char mark = book.CallIndex[static_cast<std::size_t>(n)].mark();
    if (mark == 'P') m.labelled.push_back(n);
    if (mark == 'L') m.exported.push_back(n);
  }
  if (!m.labelled.empty() || !m.exported.empty()) run.marks.push_back(std::move(m));
}

// Makes the logbook `name` of the logbook folder current to be written (files 1 and 9
// and its call index, its lock taken), as any logbook is opened; false when it cannot be
// read as a logbook. The load lets the tick go: it stays held while the search runs.
bool openToWrite(const std::string& name) {
  book.LogName = name;
  logbook::OPENLOGBOOK();
  const fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  book.QsoCount = log ? static_cast<std::int32_t>(log->count()) : 0;
  const bool loaded = log != nullptr && logbook::LOADLOGBOOK();
  shell::loop.tickHoldOff = SEARCH_HOLD_OFF;
  return loaded;
}

// The logbooks of the folder are read one after the other as file 1; the logbook in use
// gives its file up meanwhile but keeps its lock.
void keepLockOfLogbookInUse(Run& run) {
  if (run.inUse.isOpen()) return;
  const std::string path = book.LogFolder + run.startLogName + ".LOG";
  CLOSEFILE(LOGBOOK_FILE);
  if (run.inUse.open(path, QsoRecord::SIZE, false) && !run.inUse.lockForUse()) run.inUse.close();
}

// The logbook in use current again after a search of every logbook, opened and loaded.
void reopenLogbookInUse(Run& run) {
  run.inUse.close();
  (void)openToWrite(run.startLogName);  // a load that fails has told why
}

// Whether the search changes the QSOs it finds: replaces, fills in empty fields or shifts
// date and time.
bool changesQsos(const Run& run) { return run.type == 1 || search.FillEmptyFields || run.shiftTime; }

// Makes the logbook `name` current for the pass of a search of every logbook: it is only
// read, unless the search changes QSOs; then it is opened to be written, with its lock
// (the logbook in use gives its own up meanwhile). A file that does not read as a logbook,
// or cannot be written then, is left out and named at the end.
bool openToSearch(Run& run, const std::string& name) {
  if (changesQsos(run)) {
    run.inUse.close();
    std::string why;
    if (logbook::openLogbookToChange(name, why)) return true;
    run.notChanged.push_back(name + ".LOG: " + why);
    return false;
  }
  keepLockOfLogbookInUse(run);
  if (logbook::openLogbookToRead(name)) return true;
  run.notSearched.push_back(name + ".LOG");
  return false;
}

// The bottom line under the matches listed on the screen: the keys of the list and the
// matches so far, or, when every logbook is searched, that F3 (edit) is not offered.
void drawFoundSoFar(const Run& run) {
  std::string line = " <Esc>   <Home>   <PgUp>    ";
  line += search.SearchAllLogbooks ? std::string(28, ' ') + "(ALL LOGS)"
                                   : "<F3> Edit    Found:" + STR(static_cast<std::int64_t>(run.hits)) + " (so far)";
  MHPRNTNT(PADRIGHT(line, 67), 36, 1, mainColour());
}

// The matches a logbook-file output wrote, listed on the screen as the screen output lists
// its matches, for F3 to pick the QSO to edit from; Esc on a full page ends the list.
void listWritten(const Run& run) {
  shell::CLEARSCREEN();
  shell::DRAWTITLEFRAME();
  drawSearchLine(run);
  std::int16_t first = -1;
  for (std::size_t i = 0; i < run.written.size(); ++i) {
    if (!readRecord(run.written[i])) continue;
    MHPRNTNT(PADRIGHT(" <Esc>   <Home>   <PgUp>    <F3> Edit    Found:" + STR(static_cast<std::int64_t>(i + 1)), 67), 36,
             1, mainColour());
    std::int32_t shown = run.written[i];
    links.showQsoPage(shown, first);
    first = 0;
    if (shell::loop.cancelFlag) break;
  }
  shell::loop.cancelFlag = 0;
}

// What the paging keys asked for: Home (the search again) or Esc (its end); true when
// the list is not to go on.
bool pagerStopped(Run& run) {
  auto& loop = shell::loop;
  run.restart = loop.cancelFlag == -3;
  if (loop.cancelFlag && !run.restart) run.cancelled = true;
  loop.cancelFlag = 0;
  return run.restart || run.cancelled;
}

// One pass over the open logbook; false when the search is to start again (Home).
bool searchLogbook(Run& run) {
  auto& loop = shell::loop;
  std::int32_t last = book.QsoCount;
  std::int32_t first = 1;
  if (run.qsoRange) {
    first = std::max<std::int32_t>(1, run.firstQso);
    last = std::min(last, run.lastQso);
  }
  std::int16_t pageFirst = -1;
  BlockReader reader;
  for (std::int32_t n = first; n <= last && !run.cancelled; ++n) {
    loop.tickHoldOff = SEARCH_HOLD_OFF;  // a box shown for the QSO before let the tick go
    if (!reader.read(n)) break;
    if (run.output == LOGBOOK_OUT || run.output == TEXT_OUT || run.output == ADIF_OUT) {
      if (n == first || n % 200 == 0 || n == last) BARGRAPH(last, n, "Searching...", run.barFirst);
    }
    if ((run.output == PRINTER_OUT || run.output == LABEL_OUT) && n % 50 == 0) {
      BARGRAPH(last, n, run.output == PRINTER_OUT ? "Printing the search results..." : "Printing the labels...", run.barFirst);
      if (shell::READKEYNOWAIT() == "\x1b") {
        run.cancelled = true;
        break;
      }
    }
    if (!matches(run, n)) continue;
    // The matches of the logbook before stay on the screen until a key, and they wait
    // before this logbook's first match is counted or changed: a stop there leaves this
    // logbook as it was, and nothing is changed that the screen did not list.
    if (run.output == SCREEN_OUT && pageFirst && run.listed && links.endQsoPage) {
      std::int32_t shown = run.lastListed;
      links.endQsoPage(shown);
      run.listed = false;
      if (pagerStopped(run)) return !run.restart;
    }
    const bool deleted = logbook::fileQso().isDeleted();
    if (run.shiftTime) shiftDateTime(run, n);
    if (!deleted) ++run.hits;
    run.lastMatch = n;
    if (run.type == 1) {
      bool replace = true;
      if (run.pause) {
        if (links.showQsoPage) links.showQsoPage(n, pageFirst);
        pageFirst = 0;
        const Answer a = prompt::ask("REPLACE pattern", mb::YESNOCANCEL, mb::ICONQUESTION, true);
        if (a == Answer::Cancel) {
          run.cancelled = true;
          break;
        }
        replace = a == Answer::Yes;
        readRecord(n);
      }
      if (replace && !REPLACEFIELD(n, run.pairs.front().fieldNumber, run.pairs.front().pattern, run.replacement)) {
        run.cancelled = true;
        break;
      }
    }
    if (!deleted) {
      switch (run.output) {
        case LOGBOOK_OUT: logbookOutput(run); break;
        case SCREEN_OUT:
          if (run.type != 1 || !run.pause) {
            // Each logbook's matches start a page of their own (the page of the logbook
            // before has waited above).
            drawFoundSoFar(run);
            std::int32_t shown = n;
            if (links.showQsoPage) links.showQsoPage(shown, pageFirst);
            pageFirst = 0;
            run.listed = true;
            run.lastListed = n;
            if (pagerStopped(run)) return !run.restart;
          }
          break;
        case PRINTER_OUT: printerLine(run, n); break;
        case LABEL_OUT: labelOutput(run, n); break;
        case TEXT_OUT: textLines(run, n); break;
        case ADIF_OUT:
          switch (WRITEADIFRECORD(run.textFile, n)) {
            case AdifAppend::Written: book.CallIndex[static_cast<std::size_t>(n)].setMark('L'); break;
            case AdifAppend::Skipped: break;
            case AdifAppend::Failed:
              loop.cancelFlag = 0;
              run.cancelled = run.outputIncomplete = true;
              break;
          }
          break;
        default: break;
      }
    }
    if (search.FillEmptyFields && !run.cancelled) {
      readRecord(n);
      fillEmptyFields(n);
    }
    if (run.output == SCREEN_OUT && shell::READKEYNOWAIT() == "\x1b") run.cancelled = true;
  }
  return true;
}

// The logbooks of an all-logbook search: every *.LOG of the logbook folder but the dupe log
// and the logbook file the search writes its matches to.
std::vector<std::string> logbooksToSearch(const Run& run) {
  if (!search.SearchAllLogbooks) return {book.LogName};
  const std::string output = run.output == LOGBOOK_OUT ? UCASE(fs::resolve(run.outputPath)) : std::string();
  std::vector<std::string> names;
  for (const std::string& file : fs::listFolder(book.LogFolder + "*.LOG")) {
    if (UCASE(file) == UCASE(DUPEFILENAME())) continue;
    if (!output.empty() && UCASE(fs::resolve(book.LogFolder + file)) == output) continue;
    std::string name = file;
    EXTREMOVE(name);
    names.push_back(name);
  }
  if (names.empty()) names.push_back(run.startLogName);
  return names;
}

void endPrinting(Run& run) {
  if (!run.job) return;
  if (!ENDPRINTJOB(*run.job, run.cancelled)) run.cancelled = true;
  run.labels.reset();
  run.job.reset();
}

// The LoTW SENT marks of the open logbook's call index set on the disk (`update`) or
// only cleared.
void applyLotwSent(bool update) {
  const StandBy standBy(update);
  UpdatePass pass(' ');
  for (std::int32_t n = 1; n <= book.QsoCount; ++n) {
    auto& entry = book.CallIndex[static_cast<std::size_t>(n)];
    if (entry.mark() != 'L') continue;
    entry.setMark(' ');
    if (!update) continue;
    pass.looked();
    if (!readRecord(n)) continue;
    logbook::fileQso().set(qso::lotwSent, "Y");
    if (!pass.put(n, logbook::fileQso())) {
      update = false;  // told; the QSOs after it keep their flags
      continue;
    }
    awards::UPDATEAWARDS(logbook::fileQso());
  }
}

bool askLotwSent() {
  return prompt::ask("Update LoTW SENT field for each QSO sent to ADIF", mb::YESNOCANCEL, mb::ICONQUESTION) ==
         Answer::Yes;
}

// The updates after labels and ADIF exports, each logbook in turn with its own marks.
void followUpUpdates(Run& run, bool labelled, bool exported) {
  // QSOs are marked sent only when the file that holds them was written whole.
  const bool lotw = exported && !run.outputIncomplete && askLotwSent();
  if (!search.SearchAllLogbooks) {
    if (labelled) {
      std::int32_t first = 1;
      std::int16_t printType = 1;
      UPDATEQSLSENT(first, printType);
    }
    if (exported) applyLotwSent(lotw);
    return;
  }
  run.inUse.close();  // the logbook in use may be one of them
  for (const LogbookMarks& m : run.marks) {
    if (!openToWrite(m.logName)) continue;
    for (std::int32_t n : m.labelled)
      if (labelled && n <= book.QsoCount) book.CallIndex[static_cast<std::size_t>(n)].setMark('P');
    if (labelled) {
      std::int32_t first = 1;
      std::int16_t printType = 1;
      UPDATEQSLSENT(first, printType);
    }
    for (std::int32_t n : m.exported)
      if (exported && n <= book.QsoCount) book.CallIndex[static_cast<std::size_t>(n)].setMark('L');
    if (exported) applyLotwSent(lotw);
  }
}

void offerLogSender(const Run& run) {
  const Answer launch = prompt::ask(
      "Launch the LogSender helper application to upload\\nthe ADIF file to HamQTH and ClubLog or assist in\\n"
      "preparing and uploading it to ARRL's LoTW system",
      mb::YESNO, mb::ICONQUESTION, true);
  if (launch == Answer::Yes) {
    prompt::message("Win-ZOL* will resume normal operation when you close the LogSender.", mb::OK, "");
    std::string error;
    if (PSHELLTOAPP("logsender", {FILENAMEONLY(run.outputPath), "DELETETQ8"}, 1, &error) < 0)
      prompt::error("LogSender could not be started.\\n" + error + "\\nThe ADIF file is " + run.outputPath);
    return;
  }
  prompt::message("The file will now be opened in your default text file viewer.", mb::OK, "");
  openTextFile(run.outputPath);
}

// The pass over the logbooks with its output, the closing messages and updates, and the
// closing line; true when the operator asked there for the search again (Home).
bool searchAndClose(Run& run, std::int32_t startHits, std::int32_t startCount) {
  auto& loop = shell::loop;
  bool labelled = false, exported = false;
  for (;;) {
    bool restart = false;
    run.notSearched.clear();
    run.notChanged.clear();
    run.listed = false;
    for (const std::string& name : logbooksToSearch(run)) {
      if (search.SearchAllLogbooks && !openToSearch(run, name)) continue;
      restart = !searchLogbook(run);
      if (search.SearchAllLogbooks) keepMarks(run);
      if (restart || run.cancelled) break;
    }
    if (!restart) break;
    run.hits = startHits;
    run.marks.clear();
    run.written.clear();
    if (run.type == 3) run.unique = std::make_unique<UniqueValues>(book.LogFolder + "UNIQUE.DAT");
  }
  // The bar stood where it was last moved: it goes before the boxes and the closing line
  // that follow.
  if (run.barFirst == 0) BARGRAPHHIDE();
  run.barFirst = -1;
  exported = run.output == ADIF_OUT;
  const std::int32_t found = run.hits - (run.output == LOGBOOK_OUT ? startHits : 0);
  if (!run.notSearched.empty()) {
    std::string names;
    for (const std::string& name : run.notSearched) names += "\\n" + name;
    prompt::error("These files of the logbook folder do not read as logbooks and were not searched:" + names);
  }
  if (!run.notChanged.empty()) {
    std::string names;
    for (const std::string& name : run.notChanged) names += "\\n" + name;
    prompt::error("These logbooks could not be opened to be changed and were not searched:" + names);
  }

  closeOutputs(run);
  if (run.unique && !run.unique->finish())
    prompt::error("UNIQUE.DAT could not be written.\\n" + run.unique->lastError());
  endPrinting(run);
  // Only labels that were printed are offered for the QSL SENT update: a sheet that was
  // cancelled or could not be written or printed has none; the dedicated printer's
  // labels went out one by one, each marked as it was printed.
  if (run.output == LABEL_OUT) labelled = run.dedicated ? run.dedicatedCount > 0 : !run.cancelled;
  tools.LabelPrinting = 0;
  if (run.output == LOGBOOK_OUT && found > 0) {
    FILLIT(1, 80, 35, 36, mainColour());
    // The path as it is spelt: on a file system that tells capitals from small letters the
    // upper-case form names no file.
    MHPRNTNT(" Search results written to " + run.outputPath, 35, 1, mainColour());
    MHPRNTNT(std::string(80, '\xC4'), 36, 1, mainColour());
    MHPRNTNT(" Entries Found =" + STR(static_cast<std::int64_t>(run.hits)) + " ", 36, 2, mainColour());
  }
  if (run.output == TEXT_OUT || run.output == ADIF_OUT) {
    MHPRNTNT(std::string(80, '\xC4'), 36, 1, mainColour());
    if (found > 0 && !run.outputIncomplete) {
      MHPRNTNT("NOTE: Search results written to file ...", 30, 3, mainColour());
      MHPRNTNT(run.outputPath, 31, 3, mainColour());
      MHPRNTNT(" Entries Found = " + std::to_string(found) + " ", 36, 2, mainColour());
      if (run.output == ADIF_OUT)
        offerLogSender(run);
      else {
        prompt::message("The file will now be opened in your default text file viewer.", mb::OK, "");
        openTextFile(run.outputPath);
      }
    }
  }
  // The list of the QSOs the ADIF file leaves out, or an older list of an earlier export
  // to that file removed when it leaves none out.
  const bool adifWhole = run.output == ADIF_OUT && found > 0 && !run.outputIncomplete;
  const std::string refusedList = adifWhole ? search.adifRefusals.writeList(run.outputPath) : std::string();
  // The values the file does not hold as the logbook does (a state of three letters, an
  // IOTA that is no reference) are named, so that none is left behind without a word.
  const std::string notCarried =
      adifWhole && !search.adifNotCarried.empty()
          ? "\\n\\nNot in the file as they stand (ADIF has no form for them):\\n" + search.adifNotCarried.text("\\n")
          : std::string();
  if (adifWhole && found != search.AdifExportCount)
    prompt::error("ADIF EXPORT ERROR.\\nNot all QSO records were exported.\\n\\nADIF Export Count =" +
                     STR(static_cast<std::int64_t>(search.AdifExportCount)) + "\\nSearch Hits =" +
                     STR(static_cast<std::int64_t>(found)) +
                     (search.adifRefusals.total() > 0 ? "\\n\\nNot exported: " + search.adifRefusals.text() + "."
                                                      : std::string()) +
                     refusedList + notCarried);
  else if (!refusedList.empty())
    prompt::error(refusedList.substr(2) + notCarried);
  else if (!notCarried.empty())
    prompt::message(notCarried.substr(4), mb::OK, " ADIF export");
  if (found > 0 && (labelled || exported)) followUpUpdates(run, labelled, exported);
  if (!labelled && run.output == LABEL_OUT) {
    for (std::int32_t n = 1; n <= book.QsoCount; ++n)
      if (book.CallIndex[static_cast<std::size_t>(n)].mark() == 'P') book.CallIndex[static_cast<std::size_t>(n)].setMark(' ');
  }
  if (!search.SearchAllLogbooks) book.QsoCount = std::max(book.QsoCount, startCount);

  if (found == 0) {
    prompt::message(run.output == TEXT_OUT || run.output == ADIF_OUT
                           ? "No matching entries found in logbook \\n" + UCASE(run.startLogName) + "."
                           : std::string("No matching entries found."),
                       mb::OK, " Search complete");
    return false;
  }
  // One closing line, the rule running between and after its two texts to column 80:
  // nothing of the list's last line stays in the gap.
  std::string closingLine = " Hit <Esc> key to leave " + std::string(2, '\xC4') + " Entries Found = " +
                            std::to_string(found) + " ";
  closingLine.resize(80, '\xC4');
  MHPRNTNT(closingLine, 36, 1, mainColour());
  if (run.output == TEXT_OUT && !run.cancelled) {
    // The file was shown in the viewer; the closing line stays until Esc.
    loop.tickHoldOff = SEARCH_HOLD_OFF;
    for (;;) {
      std::int16_t current = 1, key = 0, overflow = 0;
      shell::LISTKEY(1, 1, 36, current, key, overflow);
      if (key == 27 || loop.quitFlag) break;
    }
  }
  // Also a search ended early (Esc in the list, a write that failed) waits here.
  if (run.output == LOGBOOK_OUT || run.output == SCREEN_OUT) {
    loop.tickHoldOff = SEARCH_HOLD_OFF;  // held to the end of the search, whatever box came before
    for (;;) {
      std::int16_t current = 1, key = 0, overflow = 0;
      shell::LISTKEY(1, 1, 36, current, key, overflow);
      if (key == 27 || loop.quitFlag) break;
      if (key == console::SC_HOME) return true;
      if (key == console::SC_F1 + 2 && !search.SearchAllLogbooks && links.editQsoNumber) {
        std::int32_t n = found > 1 ? -run.lastMatch : run.lastMatch;
        // Several matches are picked from their list: the screen output shows it already.
        if (found > 1 && run.output == LOGBOOK_OUT && links.showQsoPage) listWritten(run);
        links.editQsoNumber(n);
        loop.ScreenState = shell::SCREEN_SEARCH;
        break;
      }
    }
  }
  return false;
}

}  // namespace

void openTextFile(const std::string& path) {
  const std::vector<std::string> words = spawn::textEditor();
  if (words.empty()) return;
  // Without an editor of the operator's the desktop's viewer shows the file, beside the
  // screen; one that cannot is told from the tick with where the file is.
  if (words.size() == 1 && words.front() == "xdg-open") {
    (void)showOnDesktop(path, "file", VIEWER_BOX_TITLE);
    return;
  }
  // The operator's editor takes the terminal until it is left.
  std::vector<std::string> args(words.begin() + 1, words.end());
  args.push_back(path);
  std::string error;
  const int ended = PSHELLTOAPP(words.front(), args, 1, &error);
  if (ended < 0)
    prompt::error("The text viewer " + words.front() + " could not be started.\\n" + error + "\\nThe file is " + path);
  else if (ended != 0)
    prompt::error("The text viewer " + words.front() + " ended with " + std::to_string(ended) + ".\\nThe file is " + path);
}

void UPDATELOTWSENT() { applyLotwSent(askLotwSent()); }

void CLEARUPPERBOX() {
  FILLIT(28, 50, 2, 5, shell::colours.mainColor);
  MHPRNTNT(std::string(22, '\xC4'), 3, 28, shell::colours.mainColor);
  MHPRNTNT(std::string(24, ' '), 11, 58, shell::colours.mainColor);
}

void ASKTIMEOFFSET(double& hours) {
  shell::TIMEROFF();
  const std::optional<std::string> answer =
      prompt::input(" Time Offset Adjustment", "Hours to Offset Time in Logbook (+/- hours):", "0");
  shell::TIMERON();
  hours = answer ? VAL(*answer) : 0;
  if (!answer || hours == 0) shell::loop.cancelFlag = -1;
}

void ASKOUTPUTLOG(std::string& path, std::int32_t& startNote) {
  auto& loop = shell::loop;
  std::string name = TRIM(path).empty() ? std::string("TEMP") : path;
  EXTREMOVE(name);
  shell::TIMEROFF();
  const std::optional<std::string> answer =
      prompt::input(" Win-ZOL* Search Output to a Log File", "Enter Logbook Name:", FILENAMEONLY(name));
  shell::TIMERON();
  if (!answer || TRIM(*answer).empty()) {
    loop.cancelFlag = -1;
    return;
  }
  name = TRIM(*answer);
  EXTREMOVE(name);
  // A name is in the logbook folder unless it starts at the root. A "/" leads into a folder
  // only where the text before it is one that exists; any other is a callsign's (W1AW/P)
  // and the logbook is written as the dialog stores such a name.
  if (name[0] != '/' && name[0] != '\\') name = book.LogFolder + name;
  name = logbook::callsignStrokes(name);
  if (UCASE(fs::resolve(name + ".LOG")) == UCASE(fs::resolve(book.LogFolder + book.LogName + ".LOG"))) {
    prompt::error("Cannot overwrite current logbook!");
    loop.cancelFlag = -1;
    return;
  }
  startNote = 0;
  if (fs::isFile(name + ".LOG")) {
    // The digit of an option takes it at once; Esc forgets, as 3 does.
    const int choice = prompt::pickButton(" File already exists... Pick an option:",
                                          " Win-ZOL* Search Output to a Log File",
                                          {"1 = REPLACE", "2 = APPEND", "3 = FORGET"});
    if (choice == 1) {
      if (prompt::ask(" You will OVERWRITE existing file - proceed", mb::YESNO, mb::ICONQUESTION) != Answer::Yes) {
        loop.cancelFlag = -1;
        return;
      }
      // The logbook and its notes go as one: a kill between never leaves the one without the other.
      std::string why;
      if (!fs::moveToTrashTogether({name + ".LOG", name + ".NOT"}, fs::moveJournalPath(name + ".LOG"),
                                   logbook::logbookPlaces(FILEPATH(name + ".LOG")), &why)) {
        prompt::error("Could not move " + name + ".LOG and its notes to the trash.\\n" + why);
        loop.cancelFlag = -1;
        return;
      }
    } else if (choice == 2) {
      // The notes of the matches go after the highest note the logbook's QSOs use: a large
      // logbook takes a moment to read.
      MHPRNTNT(" Working ", 36, 2, mainColour());
      fs::RandomFile old;
      if (old.open(name + ".LOG", QsoRecord::SIZE, false)) {
        std::string bytes;
        for (std::int64_t n = 1; n <= old.count(); ++n)
          if (old.read(n, bytes)) startNote = std::max(startNote, QsoRecord::read(bytes).noteRecordNumber());
      }
    } else {
      loop.tickHoldOff = 5;
      loop.cancelFlag = -1;
      return;
    }
  }
  path = name + ".LOG";
}

void SEARCHLOG(int) {
  auto& loop = shell::loop;
  if (book.QsoCount < 1) return;
  Run run;
  run.startLogName = book.LogName;
  run.addressLabelsMode = tools.AddressLabelsMode;
  run.lastQso = book.QsoCount;
  const std::int32_t startCount = book.QsoCount;
  search.AdifExportCount = 0;
  search.adifRefusals = {};
  search.adifNotCarried = {};
  logbook::slotQso(logbook::scratchSlot) = logbook::slotQso(logbook::screenSlot);
  loop.tickHoldOff = SEARCH_HOLD_OFF;
  loop.cancelFlag = 0;
  shell::CLEARSCREEN();
  shell::DRAWTITLEFRAME();
  MAINMENUERASE(loop.consoleWindowHandle);

  auto leave = [&](std::int64_t holdOff) {
    closeOutputs(run);
    endPrinting(run);
    tools.AddressLabelsMode = run.addressLabelsMode;
    search.QsoFieldNumber = 0;
    logbook::slotQso(logbook::screenSlot) = logbook::slotQso(logbook::scratchSlot);
    loop.cancelFlag = 0;
    loop.tickHoldOff = holdOff;
  };
  if (!chooseOptionsAndType(run)) return leave(5);
  if (run.type == 4) {
    std::string name;
    const std::string folder = programFolder();
    if (GETFILE(folder + "*.TBL", name, "SEARCH TABLE").empty()) return leave(5);
    if (!loadSearchTable(folder + name + ".TBL", run.table, run.matchCase)) {
      prompt::error("The search table " + folder + name + ".TBL could not be read.");
      return leave(5);
    }
  }
  if (!chooseOutput(run)) return leave(5);
  if (!chooseFields(run)) return leave(5);
  search.QsoFieldNumber = static_cast<std::int16_t>(run.pairs.front().fieldNumber);
  if (!askPatterns(run)) return leave(5);
  if (!openOutput(run)) return leave(5);
  if ((run.output == PRINTER_OUT || run.output == LABEL_OUT) && !startPrinting(run)) return leave(5);
  if (run.type == 3) run.unique = std::make_unique<UniqueValues>(book.LogFolder + "UNIQUE.DAT");
  if (run.output != PRINTER_OUT && run.output != LABEL_OUT) {
    shell::CLEARSCREEN();
    shell::DRAWTITLEFRAME();
  }
  tools.LabelPrinting = run.output == PRINTER_OUT || run.output == LABEL_OUT ? -1 : 0;
  if (run.output == LOGBOOK_OUT || run.output == SCREEN_OUT) drawSearchLine(run);
  if (run.output == PRINTER_OUT || run.output == LABEL_OUT) MHPRNTNT(" SEARCHING ", 36, 2, mainColour());

  const std::int32_t startHits = run.hits;
  for (bool again = true; again;) {
    again = false;
    // Home on the closing line: the search again from the first QSO, its matches in place
    // of those found before.
    if (searchAndClose(run, startHits, startCount) && (run.output != LOGBOOK_OUT || openLogbookFiles(run, true))) {
      run.hits = startHits;
      if (run.type == 3) run.unique = std::make_unique<UniqueValues>(book.LogFolder + "UNIQUE.DAT");
      run.cancelled = false;
      run.marks.clear();
      run.written.clear();
      // The title frame is the open logbook's, not that of the logbook read last.
      if (search.SearchAllLogbooks) reopenLogbookInUse(run);
      shell::CLEARSCREEN();
      shell::DRAWTITLEFRAME();
      drawSearchLine(run);
      again = true;
    }
  }
  if (search.SearchAllLogbooks) reopenLogbookInUse(run);
  leave(0);
}

}  // namespace zol::logtools
