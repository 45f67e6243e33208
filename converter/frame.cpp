// The program frame: start-up, the type menu, the file choice, the question about an
// existing target, the dispatch, the range question and the summary box.
#include <algorithm>
#include <array>
#include <cctype>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/msgbox.h"
#include "common/screen.h"
#include "common/textcodepage.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/junior.h"
#include "converter/state.h"
#include "converter/target.h"
#include "logbook/logfiles.h"
#include "platform/console/console.h"
#include "platform/files/files.h"

namespace zol::converter {

namespace {

constexpr int NORMAL_COLOUR = 7;
constexpr int MENU_COLOUR = 112;
constexpr int BOX_COLOUR = 143;
constexpr int BAR_COLOUR = 14;
constexpr int FIRST_ROW = 3;
constexpr int LAST_ROW = 17;
constexpr int LOGBOOK_ROW = 9;
const std::string NUL(1, '\0');

constexpr const char* FILTER_DBASE = "dBASE (*.DBF)|*.DBF";
constexpr const char* FILTER_LOG = "Win-ZOL* logbook file (*.LOG)|*.LOG";
constexpr const char* FILTER_TEXT = "Text (*.TXT)|*.TXT|All files (*.*)|*.*";
constexpr const char* FILTER_BIN = "Binary logbook file (*.BIN)|*.BIN";
constexpr const char* FILTER_NA = " *.QDF|(*.QDF)|All files (*.*)|*.*";
constexpr const char* FILTER_ADIF = "ADIF (*.ADI)|*.ADI|ADIF (*.ADF)|*.ADF|ADIF (*.ADIF)|*.ADIF|All files (*.*)|*.*";

constexpr std::array<ConversionType, TYPE_COUNT + 1> TYPES = {{
    {"", "", "", "", ""},
    {"    dBASE III + / IV   ", "DBF", "DBF", FILTER_DBASE, FILTER_DBASE},
    {"        ARIES-2        ", "LOG", "LOG", "*.*", FILTER_LOG},
    {"     ASCII (Commas)    ", "", "CSV", "*.*", "*.CSV"},
    {"     Tabular ASCII     ", "", "TXT", FILTER_TEXT, "*.TXT"},
    {"    CT Contest Log     ", "BIN", "", FILTER_BIN, ""},
    {"  Log-ZOL Junior (JR)  ", "LOG", "LOG", FILTER_LOG, FILTER_LOG},
    {"   Win-ZOL* / Log-ZOL  ", "LOG", "LOG", FILTER_LOG, FILTER_LOG},
    {"    NA Contest Log     ", "QDF", "", FILTER_NA, ""},
    {"    LOGIC III / IV     ", "DBF", "", "*.*", ""},
    {"        KAGOLD         ", "TXT", "", "*.*", ""},
    {"        HAMRAD         ", "", "", "*.*", ""},
    {"       HYPERLOG        ", "DAT", "", "*.*", ""},
    {"       GEMRADIO        ", "TXT", "", "*.*", ""},
    {"       LogMaster       ", "DB", "", "*.*", ""},
    {" ADIF Standard (LoTW)  ", "ADI", "ADI", FILTER_ADIF, FILTER_ADIF},
}};

// The kind under which a file is remembered, by its extension.
std::string kindOf(const std::string& extension) {
  const std::string e = UCASE(extension);
  if (e == "LOG") return "Logbook";
  if (e == "DBF") return "dBASE";
  if (e == "QDF" || e == "NAF") return "NA";
  if (e == "ADI" || e == "ADF") return "ADIF";
  if (e == "TXT") return "Text";
  if (e == "BIN") return "Binary";
  if (e == "TAB") return "Tabular";
  return "Other";
}

bool hasFolder(const std::string& path) { return path.find_first_of("/\\") != std::string::npos; }

// Two names of one file: the same text in any case, the same place once links and "..",
// are resolved, or one file on the disk under two names (a hard link).
bool sameFile(const std::string& a, const std::string& b) {
  if (IEQUALS(a, b) || fs::canonicalPath(a) == fs::canonicalPath(b)) return true;
  const fs::FileStamp first = fs::fileStamp(a), second = fs::fileStamp(b);
  return first.size >= 0 && second.size >= 0 && first.device == second.device && first.inode == second.inode;
}

// ---- the main screen ---------------------------------------------------------------

void drawHelp(int type) {
  static constexpr std::array<const char*, 3> COMMAS = {"ASCII (Commas) can be used with     ",
                                                        "most spreadsheet programs. Commonly ",
                                                        "denoted as .CSV files.              "};
  static constexpr std::array<const char*, 3> TABULAR_HELP = {"ASCII files are text files,         ",
                                                              "arranged into columns.  Many log    ",
                                                              "programs export to ASCII files.     "};
  static constexpr std::array<const char*, 3> ADIF_HELP = {"The ADIF 'Amateur Data Interchange  ",
                                                           "Format' is a standard used by many  ",
                                                           "ham programs including Win-ZOL*.    "};
  static constexpr std::array<const char*, 3> JUNIOR_HELP = {"NOTE:  The Jr-ZOL format is the     ",
                                                             "       same format as logbooks for  ",
                                                             "       Log-ZOL Versions 4 thru 8.   "};
  static constexpr std::array<const char*, 3> NO_TARGET = {"                                   ",
                                                           "Sorry, no conversion possible to    ",
                                                           "create this type of logbook.        "};
  static constexpr std::array<const char*, 3> GENERAL = {"The File-ZOL* utility is used to    ",
                                                         "convert from one logbook format to  ",
                                                         "another.                            "};
  static constexpr std::array<const char*, 3> BLANK = {"                                   ",
                                                       "                                   ",
                                                       "                                   "};
  const std::array<const char*, 3>* lines = &BLANK;
  if (type == ASCII_COMMAS) lines = &COMMAS;
  else if (type == TABULAR) lines = &TABULAR_HELP;
  else if (type == ADIF) lines = &ADIF_HELP;
  else if (type == JUNIOR) lines = &JUNIOR_HELP;
  else if (run.step == 2 && (type == NA || type == LOGIC || type == KAGOLD)) lines = &NO_TARGET;
  else if (run.step == 1) lines = &GENERAL;
  FILLIT(43, 79, 3, 5, NORMAL_COLOUR);
  for (int i = 0; i < 3; ++i) PRINTAT((*lines)[static_cast<std::size_t>(i)], 3 + i, 43, NORMAL_COLOUR);
}

// The arrow hint above the menu and the Esc hint beside it.
void showHints() {
  PRINTAT(std::string(" <") + '\x18' + '\x19' + "> ", 1, 32, NORMAL_COLOUR);
  PRINTAT("The <Esc> key exits this utility. ", 17, 44, NORMAL_COLOUR);
}

void drawMenu() {
  BOX("", 42, 79, 7, 13, BOX_COLOUR, -1);
  const std::string enter = std::string("\x11\xC4\xD9");
  PRINTAT("Step " + std::to_string(run.step) + ": Select which type of log", 8, 44, BOX_COLOUR);
  PRINTAT(std::string("you are converting ") + (run.step == 1 ? "FROM" : "TO") + ".  Position", 9, 44, BOX_COLOUR);
  PRINTAT("the highlight bar to the logbook", 10, 44, BOX_COLOUR);
  PRINTAT("type desired, and hit " + enter + ".  You   ", 11, 44, BOX_COLOUR);
  PRINTAT("will be prompted for the filename.", 12, 44, BOX_COLOUR);
  for (int type = 1; type <= TYPE_COUNT; ++type) {
    const int row = type + 2;
    PRINTAT(TYPES[static_cast<std::size_t>(type)].label, row, 10, row == run.barRow ? BAR_COLOUR : MENU_COLOUR);
  }
  drawHelp(run.barRow - 2);
}

// The extension of the first pattern of a dialog filter ("dBASE (*.DBF)|*.DBF" gives
// DBF, "*.CSV" CSV); "" when that pattern is "*.*" or names no extension.
std::string filterExtension(const std::string& filter) {
  const std::size_t bar = filter.find('|');
  std::string pattern = bar == std::string::npos ? filter : filter.substr(bar + 1);
  pattern = pattern.substr(0, pattern.find_first_of("|;"));
  const std::size_t point = pattern.rfind('.');
  if (point == std::string::npos) return {};
  std::string extension;
  for (std::size_t i = point + 1; i < pattern.size() && std::isalnum(static_cast<unsigned char>(pattern[i])); ++i)
    extension += pattern[i];
  return extension;
}

std::string shownPath(const std::string& path) {
  return path.size() > 55 ? "[...]" + FILENAMEONLY(path) : path;
}

void drawPair() {
  BOX("", 1, 80, 1, 19, MENU_COLOUR, -1);
  BOX("", 11, 70, 3, 12, BOX_COLOUR, -1);
  PRINTAT(TRIM(TYPES[static_cast<std::size_t>(run.sourceType)].label) + " IN:", 5, 15, BOX_COLOUR);
  PRINTAT(" " + shownPath(run.sourcePath) + " ", 6, 15, MENU_COLOUR);
  PRINTAT(TRIM(TYPES[static_cast<std::size_t>(run.targetType)].label) + " OUT:", 9, 15, BOX_COLOUR);
  PRINTAT(" " + shownPath(run.targetPath) + " ", 10, 15, MENU_COLOUR);
  PRINTAT("Hit <F1> to begin the conversion", 15, 25, MENU_COLOUR);
}

void drawMainScreen() {
  ConsoleColorAttr(NORMAL_COLOUR);
  ConsoleCls();
  SHOWBANNER();
}

// The file of a step in its box, where the banner stood: the banner gives way to the boxes
// whole, so that no line of its logo or its frame stays below them.
void showFileBox(int step, const std::string& path) {
  if (step == 1) {
    FILLIT(1, 80, 20, 25, NORMAL_COLOUR);
    BOX("", 1, 80, 20, 22, BOX_COLOUR, -1);
    PRINTAT("Convert FROM file:  " + FILENAMEONLY(path), 21, 4, BOX_COLOUR);
  } else {
    FILLIT(1, 80, 23, 25, NORMAL_COLOUR);
    BOX("", 1, 80, 22, 24, BOX_COLOUR, -1);
    PRINTAT("Convert TO file  :  " + FILENAMEONLY(path), 23, 4, BOX_COLOUR);
  }
}

void startOver() {
  run.step = 1;
  run.barRow = LOGBOOK_ROW;
  run.pairComplete = false;
  drawMainScreen();
}

// What an existing target is to become: false when the user keeps it (back to the menu).
bool settleExistingTarget() {
  run.existingCount = 0;
  run.highestNote = 0;
  run.appendToTarget = false;
  if (!fs::isFile(run.targetPath)) return true;
  // Said at once rather than after the conversion's questions; the conversion itself
  // holds the lock from the start of its writing.
  if (run.targetType == LOGBOOK && logbookHeld(run.targetPath)) {
    ERRORBOX(logbookInUse(run.targetPath));
    return false;
  }
  if (run.targetType == LOGBOOK && run.sourceType != JUNIOR) {
    FILLIT(1, 80, 1, 19, NORMAL_COLOUR);
    PRINTAT("File Already Exists!", 5, 27, NORMAL_COLOUR);
    PRINTAT("1 = REPLACE existing file", 9, 25, NORMAL_COLOUR);
    PRINTAT("2 = APPEND to end of file", 12, 25, NORMAL_COLOUR);
    PRINTAT("    (LoTW data will be MERGED into existing log file)", 13, 25, NORMAL_COLOUR);
    PRINTAT("3 = ABORT", 15, 25, NORMAL_COLOUR);
    const int key = readOneKey();
    if (key == '1') {
      // The old logbook stays until the new one is complete, and then gives way to it.
      return prompt::yes("You are about to ERASE the old file " + run.targetPath + "\\n Overwrite it", 2, 0);
    }
    if (key == '2') {
      PRINTAT(" WORKING ", 25, 65, 240);
      console::current().flush();
      // A last record that a stopped write cut short is kept aside before the QSOs are
      // counted, as WIN-ZOL does when it opens the logbook.
      if (const logbook::PartialRecord partial = logbook::cutPartialRecord(run.targetPath); partial.found) {
        if (!partial.cut) {
          ERRORBOX(partial.report(run.targetPath));
          return false;
        }
        MESSAGEBOX(partial.report(run.targetPath), mb::TOPMOST, " Logbook repaired");
      }
      // QSOs are appended to a logbook of the older layout once it is converted, as its
      // opening converts it: after its old records they would be no QSOs.
      if (!upgradeIfOldLayout(run.targetPath)) return false;
      SourceLogbook target;
      if (!target.open(run.targetPath)) {
        ERRORBOX("The file could not be opened!");
        return false;
      }
      run.existingCount = static_cast<std::int32_t>(target.count());
      run.highestNote = target.highestNoteNumber();
      run.appendToTarget = true;
      return true;
    }
    return false;
  }
  return prompt::yes(run.targetPath + "\\n" + "File Exists - OVERWRITE IT", 2, 0);
}

// Enter on the highlighted type.
void chooseType() {
  // The type becomes the pair's with its file: a choice given up, or of a file that is
  // not there, leaves the pair as it was (F1 still converts what the screen shows).
  const int type = run.barRow - 2;
  if (run.step == 2) {
    if (!PAIRSUPPORTED(run.sourceType, type)) {
      MESSAGEBOX(" Sorry, this export feature is \\n not available...", mb::TOPMOST, "");
      run.barRow = LOGBOOK_ROW;
      return;
    }
  }
  const ConversionType& t = TYPES[static_cast<std::size_t>(type)];
  std::string path = run.step == 1 ? t.sourceFilter : t.targetFilter;
  PICKFILE(run.step == 1 ? " Select the logbook file to CONVERT" : " Enter the logbook file to CREATE", path);
  if (path.find('*') != std::string::npos) path.clear();
  for (std::size_t at = 0; (at = path.find("\\n", at)) != std::string::npos; at += 2) path[at + 1] = 'N';
  for (std::size_t at = 0; (at = path.find("\\t", at)) != std::string::npos; at += 2) path[at + 1] = 'T';
  // A dialog given up changes nothing, on the screen either.
  if (path.empty()) return;
  // A logbook's name reads a "/" as WIN-ZOL's logbook dialog does: one that leads into no
  // folder is a callsign's (W1AW/P), and the logbook is W1AW_P.LOG.
  if (type == LOGBOOK && path[0] == '/') path = logbook::callsignStrokes(path);
  showFileBox(run.step, path);
  path = RTRIM(path);
  // The path is remembered as it was completed, so that its kind is that of its
  // extension: a logbook typed as "NEW" is remembered as NEW.LOG among the logbooks.
  if (run.step == 1) {
    ADDEXTENSION(path, t.sourceExtension);
    if (!hasFolder(path) && (type == JUNIOR || type == LOGBOOK)) path = run.logFolder + path;
    SAVELASTPATH(path);
    if (!fs::isFile(path)) {
      ERRORBOX("The file could not be opened!");
      return;
    }
    run.sourceType = type;
    run.sourcePath = path;
    // The pair's box gives way to the menu: left standing, its frame and paths would show
    // through between the labels.
    if (run.pairComplete) {
      FILLIT(1, 80, 1, 19, NORMAL_COLOUR);
      showHints();
    }
    run.pairComplete = false;
    PRINTAT("Use <F2> key to start over again.", 15, 44, NORMAL_COLOUR);
    run.barRow = LOGBOOK_ROW;
    run.step = 2;
    return;
  }
  ADDEXTENSION(path, t.targetExtension);
  if (!hasFolder(path)) path = (type == LOGBOOK ? run.logFolder : run.exchangeFolder) + path;
  SAVELASTPATH(path);
  if (sameFile(path, run.sourcePath)) {
    ERRORBOX("Both files cannot have the same name!");
    run.step = 1;
    run.barRow = LOGBOOK_ROW;
    return;
  }
  run.targetType = type;
  run.targetPath = path;
  if (!settleExistingTarget()) {
    startOver();
    return;
  }
  run.targetSettledAs = fs::fileStamp(run.targetPath);
  run.pairComplete = true;
  run.step = 1;
  drawMainScreen();
}

void startConversion() {
  PRINTAT(std::string(35, ' '), 15, 25, 0);
  run.converterMissing = false;
  pipeline.secondsReset = true;
  pipeline.librariesLoaded = false;
  pipeline.notes = ImportNotes{};
  pipeline.recordNotes = RecordNotes{};
  const Converter convert = run.pairComplete ? converterFor(run.sourceType, run.targetType) : nullptr;
  if (!convert) {
    run.converterMissing = true;
    MESSAGEBOX(" Sorry, this function is not \\n available", mb::TOPMOST, "");
  } else if (run.sourceType == HYPERLOG && run.targetType == LOGBOOK &&
             !prompt::yes(" This import feature will NOT work with Hyperlog Version 4.\\n"
                          " Using Hyperlog Version 4, export to ADIF format first.\\n"
                          " Then import from ADIF Standard using Win-ZOL*. \\n\\n"
                          " PROCEED with direct conversion from HyperLog",
                          2, 0)) {
    // The user goes the way of ADIF instead.
  } else if (fs::fileStamp(run.targetPath) != run.targetSettledAs && !settleExistingTarget()) {
    // The target is not as the user's answer or the last run left it (another program
    // wrote it since): it is not overwritten or appended to without the question asked
    // when it was chosen. Kept, it stays as it is and the pair stays on the screen.
  } else {
    // F1 once more repeats the conversion as it was settled: a logbook replaced is built
    // anew, one appended to gets the same QSOs in the same places again.
    ConsoleColorAttr(NORMAL_COLOUR);
    FILLIT(1, 80, 1, 19, NORMAL_COLOUR);
    convert();
    run.targetSettledAs = fs::fileStamp(run.targetPath);
  }
  CLOSEALLFILES();
  run.barRow = LOGBOOK_ROW;
  drawMainScreen();
}

}  // namespace

// ---- the types and pairs -----------------------------------------------------------

const ConversionType& conversionType(int type) {
  return TYPES[static_cast<std::size_t>(type >= 1 && type <= TYPE_COUNT ? type : 0)];
}

int PAIRSUPPORTED(int sourceType, int targetType) {
  if (sourceType <= 0 || targetType <= 0) return -1;
  if (targetType == LOGBOOK && sourceType <= TYPE_COUNT) return -1;
  if (sourceType == LOGBOOK) {
    for (int t : {DBASE, ARIES, ASCII_COMMAS, TABULAR, JUNIOR, LOGBOOK, ADIF})
      if (t == targetType) return -1;
  }
  return 0;
}

// ---- the frame's routines ----------------------------------------------------------

std::string settingsPath() { return run.programFolder + "WIN-ZOL.INI"; }

void ASKRANGE(std::int32_t& first, std::int32_t& last) {
  const std::optional<std::string> answer =
      prompt::input(" Range of QSO numbers to convert", "Start QSO Number:" + NUL + "End QSO Number:",
                    NUMTEXT(static_cast<std::int64_t>(first)) + NUL + NUMTEXT(static_cast<std::int64_t>(last)));
  if (!answer) {
    last = 0;
  } else if (const std::size_t zero = answer->find('\0'); zero != std::string::npos && zero >= 1) {
    first = VALINT32(answer->substr(0, zero));
    last = VALINT32(MID(*answer, zero + 2, 10));
  }
  if (first < 1) first = 1;
}

void CONVERSIONSUMMARY() {
  CLOSEALLFILES();
  ConsoleFlushInput();
  std::string text = " Log Conversion Complete! \\n\\n";
  text += " You may have to update your DXCC status in Win-ZOL* by selecting\\n";
  text += " Awards > DXCC followed by <F1> and <F1>.\\n\\n";
  // What the converter counted, then what it did to the fields of the QSOs it wrote.
  std::string report = run.summaryReport + pipeline.notes.report();
  if (report.starts_with("\\n")) report.erase(0, 2);
  if (!report.empty()) text += report + "\\n\\n";
  if (run.defaultSentCount + run.defaultRcvdCount > 0) {
    text += " Inserted " + STR(static_cast<std::int64_t>(run.defaultSentCount)) + " default value(s) for QSL SENT\\n";
    text += "and " + STR(static_cast<std::int64_t>(run.defaultRcvdCount)) + " default value(s) for QSL RECEIVED.\\n\\n";
  }
  text += " Hit OK to return to the menu.";
  MESSAGEBOX(text, mb::TOPMOST, " Complete");
  run.defaultSentCount = 0;
  run.defaultRcvdCount = 0;
  run.summaryReport.clear();
  pipeline.notes = ImportNotes{};
  pipeline.secondsReset = false;
}

void LASTPATH(const std::string& filter, std::string& folder, std::string& name) {
  const std::size_t point = filter.find('.');
  const std::string extension = point == std::string::npos ? std::string() : MID(filter, point + 2, 3);
  const std::string stored = GETINI(settingsPath(), "Import Export Files", kindOf(extension), "*.*");
  if (stored == "*.*") {
    folder.clear();
    name = "*.*";
    return;
  }
  folder = FILEPATH(stored);
  name = FILENAMEONLY(stored);
}

void SAVELASTPATH(const std::string& path) {
  // The extension of the file's name: a folder's dot (".local") names no kind.
  const std::string name = FILENAMEONLY(path);
  const std::size_t point = name.rfind('.');
  const std::string extension = point == std::string::npos ? std::string() : name.substr(point + 1);
  // Remembering is a convenience: a settings file that cannot be written changes nothing else.
  static_cast<void>(SETINI(settingsPath(), "Import Export Files", kindOf(extension), path));
}

void ADDEXTENSION(std::string& path, const std::string& extension) {
  if (extension.empty() || FILENAMEONLY(path).find('.') != std::string::npos) return;
  path += "." + extension;
}

void PICKFILE(const std::string& caption, std::string& filter) {
  ConsoleFlushInput();
  std::string folder, name;
  LASTPATH(filter, folder, name);
  std::string choices = filter;
  if (filter == "*.LOG") choices = "(Win-ZOL Logs) *.LOG|*.LOG|(All Files) *.*|*.*";
  else if (filter == "*.TAB") choices = "(TABULAR SETUP) *.TAB|*.TAB|(All Files) *.*|*.*";
  else if (filter.find('|') == std::string::npos) choices = filter + "|" + filter;
  if (name == "*.*") {
    name = filter.find('|') != std::string::npos ? std::string() : filter;
    // A logbook's dialog starts in the logbook folder, so that a name typed alone
    // lands there; every other file's in the exchange folder.
    const std::size_t point = filter.find('.');
    const bool logbook = point != std::string::npos && UCASE(MID(filter, point + 2, 3)) == "LOG";
    folder = logbook ? run.logFolder : run.exchangeFolder;
  } else if (run.step == 2 && sameFile(folder + name, run.sourcePath)) {
    // A target of the source's own kind (a logbook to a Junior or ARIES-2 logbook, or to
    // a cleaned copy) would be offered the file just chosen to convert, which cannot be
    // its own target: the folder is offered, the name is the user's to give.
    name.clear();
  }
  // A name typed without an extension gets that of the files the filter lists first
  // (DBF, CSV, LOG, ...), none for "*.*". The remembered file's own extension would give
  // a name typed for one kind the extension of another ("OUT" for a comma file would
  // become OUT.LOG after a logbook was remembered).
  if (OPENFILEDIALOG(hConsoleWindow(), caption, name, folder, choices, filterExtension(filter), 0x200004) != 0) {
    filter = name;
  } else {
    filter.clear();
  }
}

void SHOWBANNER() {
  FILLIT(1, 80, 20, 25, BOX_COLOUR);
  BOX("", 1, 40, 20, 25, BOX_COLOUR, -1);
  BOX("", 41, 80, 20, 25, BOX_COLOUR, -1);
  // FILE-ZOL in block letters.
  static constexpr std::array<const char*, 3> LOGO = {
      "\xDB\xDF\xDF \xDB \xDB   \xDB\xDF\xDF     \xDF\xDF\xDB \xDB\xDF\xDB \xDB",
      "\xDB\xDF  \xDB \xDB   \xDB\xDF\xDF \xDF\xDF\xDF  \xDC\xDF  \xDB \xDB \xDB",
      "\xDF   \xDF \xDF\xDF\xDF \xDF\xDF\xDF     \xDF\xDF\xDF \xDF\xDF\xDF \xDF\xDF\xDF"};
  for (int i = 0; i < 3; ++i) PRINTAT(LOGO[static_cast<std::size_t>(i)], 21 + i, 8, BOX_COLOUR);
  PRINTAT("Log file converter", 24, 12, BOX_COLOUR);
  // The right half's lines, centred between its frame lines.
  auto centred = [](const std::string& text, int row) { PRINTAT(text, row, 42 + (38 - static_cast<int>(text.size())) / 2, BOX_COLOUR); };
  centred("File-ZOL*", 21);
  centred(std::string("Version ") + VERSION + " / Build: 2026-12-14-1", 22);
  centred("Part of Win-ZOL* for Linux,", 23);
  centred("the amateur radio logbook suite.", 24);
  showHints();
}

void reportWriteProblem(const std::string& path, const std::string& reason) {
  ERRORBOX("Problem writing to file " + path + (reason.empty() ? std::string() : "\\n" + reason));
}

void refuseFile(const std::string& path, const std::string& kind, const std::string& reason) {
  ERRORBOX(path + "\\nis not " + kind + ": " + reason + "\\nNothing was converted.");
}

bool openTarget(TargetLogbook& target, const std::string& targetPath) {
  std::string why;
  if (target.open(targetPath, run.appendToTarget, &why)) return true;
  reportWriteProblem(targetPath, why);
  return false;
}

bool commitTarget(TargetLogbook& target, const std::string& targetPath, const std::string& nothing) {
  std::string why;
  // The records the converter made that no logbook may hold: counted among those it wrote,
  // they were left out.
  if (target.refused() > 0)
    run.summaryReport += std::string(run.summaryReport.empty() ? "" : "\\n") +
                         " Left out, as damaged (a date, time or callsign that is not text):" + STR(target.refused());
  if (target.written() == 0) {
    // Nothing to put in the logbook's place: a source that is not of its type, or holds
    // no QSO, never empties the logbook it was to replace.
    target.abandon();
    std::string text = (nothing.empty() ? " No QSO was found in " + run.sourcePath + "." : nothing) + " \\n";
    text += fs::isFile(targetPath) ? " The logbook " + targetPath + " was left as it was. "
                                   : " No logbook was written. ";
    if (!run.summaryReport.empty()) text += "\\n\\n" + run.summaryReport;
    run.summaryReport.clear();
    MESSAGEBOX(text, mb::TOPMOST, " Nothing converted");
    return false;
  }
  if (target.commit(&why)) return true;
  run.summaryReport.clear();
  reportWriteProblem(targetPath, why);
  return false;
}

// ---- the program -------------------------------------------------------------------

void RUNMENU() {
  startOver();
  for (;;) {
    if (!run.pairComplete) drawMenu();
    else drawPair();
    int key = 0, overshoot = 0;
    CHOOSEROW(FIRST_ROW, 1, LAST_ROW, run.barRow, key, overshoot);
    switch (key) {
      case 27:
        CLOSEALLFILES();
        ConsoleColorAttr(NORMAL_COLOUR);
        ConsoleCls();
        CursorSize(20);
        return;
      case 13: chooseType(); break;
      case 59: startConversion(); break;
      case 60: startOver(); break;
      default: break;
    }
  }
}

std::string recoverFolders(std::string* told) {
  // The program folder too: the clean-up keeps ERROR.LOG there. The journals of a change
  // of a logbook's files taken back (a rename, a delete) are carried out in the logbook
  // folder only; elsewhere they are kept, and told of.
  std::string unsettled, notes;
  const fs::LogbookPlaces places = logbook::logbookPlaces(run.logFolder);
  for (const std::string& folder : {run.programFolder, run.logFolder, run.exchangeFolder}) {
    if (!fs::isDirectory(folder)) static_cast<void>(fs::makeDirectories(folder));
    fs::removeStaleTemporaries(folder, &unsettled, folder == run.logFolder ? &places : nullptr, &notes);
  }
  if (told != nullptr) *told = notes;
  return unsettled;
}

std::int32_t WINMAIN(const std::vector<std::string>&) {
  if (InitConsoleTools() != 0) {
    ERRORBOX("Console Tools Error");
    return 1;
  }
  SETTEXTCODEPAGE(850);
  setPrompts(&converterPrompts());
  std::string seedFailure;
  if (!initProgramFolder({}, &seedFailure)) {
    ERRORBOX("The program folder " + programFolder() + " cannot be created.");
    return 1;
  }
  resetState();
  // A closed terminal or a termination signal: every box and the menu then get Esc, and
  // the menu's Esc ends the program with its files closed, as the operator's does; a wait
  // that does not see it closes them and ends.
  OnShutdown([](std::int32_t) { return 1; });
  console::current().setLastResort([] {
    const console::ShutdownReason reason = console::current().shutdownReason();
    CLOSEALLFILES();
    console::endProcess(reason);
  });
  if (AlreadyRunning(TITLE, 0)) {
    // The FILE-ZOL that has this program folder may run in a terminal out of sight (there is
    // no window to bring forward): the operator is told, instead of nothing happening.
    MESSAGEBOX(" FILE-ZOL is already running for the program folder\\n " + programFolder() +
                   "\\n (in another terminal): use that one, or end it first.",
               mb::TOPMOST, "");
    return 0;
  }
  ConsoleTitle(TITLE);
  Console80x(36);
  CursorOff();
  MouseInput(1);
  std::string told;
  if (const std::string unsettled = recoverFolders(&told); !unsettled.empty()) ERRORBOX(unsettled);
  if (!told.empty()) MESSAGEBOX(told, mb::TOPMOST, " Unfinished change of files");
  CHANGEDIR(run.programFolder);
  const std::string codePage = TRIM(GETINI(settingsPath(), "GENERAL", "CodePage", "850"));
  if (codePage.size() > 1) run.codePage = VALINT32(codePage);
  const std::string propMode = GETINI(settingsPath(), "GENERAL", "ImportPropMode", "0");
  if (!TRIM(propMode).empty()) run.importPropMode = VAL(propMode) != 0;
  RUNMENU();
  return 0;
}

}  // namespace zol::converter
