// Choosing and opening a logbook.
#include <algorithm>
#include <string>

#include "common/basic.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/qso_record.h"
#include "logbook/logfiles.h"
#include "logbook/logfiles_ui.h"
#include "logbook/notepad.h"
#include "logbook/openlog_internal.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "platform/files/text_file.h"
#include "shell/recentlogs.h"
#include "shell/state.h"

namespace zol::logbook {

void resetLogfileState() {
  CurrentOperator.clear();
  FullRedraw = false;
  ChooserFileName.clear();
  ContestReminderShown = false;
  LastBandCode = ' ';
  LastModeCode = "  ";
  closeCallNotes();
}

void READTRACKLABELS() {
  TrackLabel = "TRACK";
  InfoLabel = "INFO";
  fs::TextFile file;
  if (!fs::isFile(LogFolder + LogName + ".TRK") || !file.open(LogFolder + LogName + ".TRK", fs::TextFile::Mode::Input))
    return;
  std::string line;
  if (!file.lineInput(line)) return;
  TrackLabel = line;
  if (file.lineInput(line)) InfoLabel = line;
}

namespace {

constexpr std::size_t OLD_RECORD_SIZE = 166;

// Whether a file whose size fits both record lengths holds QsoRecords: most of its
// 292-byte records end in CR LF or begin with a date, which records of the old layout
// (a callsign first, binary numbers, no line ends) do not.
bool looksLikeQsoRecords(fs::RandomFile& file) {
  const std::int64_t records = std::min<std::int64_t>(file.size() / QsoRecord::SIZE, 1000);
  std::string block;
  if (records <= 0 || !file.readBytes(1, static_cast<std::size_t>(records) * QsoRecord::SIZE, block)) return true;
  std::int64_t fitting = 0;
  for (std::int64_t i = 0; i < records; ++i) {
    const std::string_view image(block.data() + i * QsoRecord::SIZE, QsoRecord::SIZE);
    const std::string_view end = QsoRecord::fieldOf(image, qso::recordEnd);
    const std::string_view date = QsoRecord::fieldOf(image, qso::qsoDate);
    const bool dated = std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (end == "\r\n" || dated) ++fitting;
  }
  return fitting * 2 >= records;
}

// Set while the operator chooses another logbook in place of a refused one, which the
// dialog must then not open again when it is cancelled.
bool refusing = false;

void refuseLogbook(const std::string& text) {
  ui::showError(text);
  QsoCount = 0;
  refusing = true;
  SETLOGBOOK(0);
  refusing = false;
}

}  // namespace

OpenResult openLogbookFiles() {
  READTRACKLABELS();
  CLOSEFILE(LOGBOOK_FILE);
  std::string path = LogFolder + LogName + ".LOG";
  if (fs::exists(path)) fs::makeWritable(path);
  std::string error;
  if (!OPENRANDOM(LOGBOOK_FILE, path, QsoRecord::SIZE, true, &error)) {
    refuseLogbook("Could not open the logbook " + path + "\\n" + error);
    return shell::cancelFlag ? OpenResult::Failed : OpenResult::Replaced;
  }
  fs::RandomFile& file = *RANDOMFILE(LOGBOOK_FILE);
  const std::int64_t size = file.size();

  if (size > 0) {
    std::string digits;
    file.readBytes(2, 2, digits);
    if (!(VAL(digits) > 0) && digits != "00")
      ui::showError(" Win-ZOL* has detected a problem with QSO #1 in\r\n your logbook.  Please check and EDIT the DATE!");
  }

  bool newLayout = size % static_cast<std::int64_t>(QsoRecord::SIZE) == 0;
  const bool oldLayout = size > 0 && size % static_cast<std::int64_t>(OLD_RECORD_SIZE) == 0;
  if (newLayout && oldLayout) newLayout = looksLikeQsoRecords(file);
  CLOSEFILE(LOGBOOK_FILE);

  if (!newLayout) {
    bool converted = false;
    if (oldLayout) {
      ui::holdTick(999999);
      converted = ui::convertOldLog(path);
      ui::holdTick(0);
    }
    if (!converted) {
      refuseLogbook("This is not a valid Win-ZOL* logbook.");
      return shell::cancelFlag ? OpenResult::Failed : OpenResult::Replaced;
    }
  }

  if (!OPENRANDOM(LOGBOOK_FILE, path, QsoRecord::SIZE, true, &error))
    ui::showError("Could not open the logbook " + path + "\\n" + error);

  CLOSEFILE(NOTES_FILE);
  const std::string notes = notesFilePath();
  if (fs::exists(notes)) fs::makeWritable(notes);
  if (!OPENRANDOM(NOTES_FILE, notes, NoteRecord::SIZE, true, &error))
    ui::showError("Could not open the notepad file " + notes + "\\n" + error);
  finishNoteCompaction();
  return OpenResult::Opened;
}

void OPENLOGBOOK() { openLogbookFiles(); }

void CHOOSELOGBOOK() {
  ChooserFileName = ChooserFileName.empty() ? GETINI(ui::settingsFile(), "General", "Last Logbook", "") : "*.LOG";
  if (LogFolder.empty()) {
    LogFolder = ChooserFileName.empty() || ChooserFileName.find('*') != std::string::npos
                    ? programFolder() + "Logs/"
                    : FILEPATH(ChooserFileName);
  }
  ChooserFileName = FILENAMEONLY(ChooserFileName);
  CLOSEFILE(LOGBOOK_FILE);

  std::string caption = " Select or TYPE NAME of a Win-ZOL* LOGBOOK";
  if (shell::contestMode) {
    if (!ContestReminderShown) {
      ui::showMessage("REMINDER:\\n\\nAlways keep a new (separate) logbook for each contest!\\n"
                      "If so desired, you can merge your log files afterwards.",
                      0, "");
      ContestReminderShown = true;
    }
    caption = " Select or TYPE NAME of a Win-ZOL* CONTEST LOGBOOK";
  }

  std::string chosen;
  const bool picked = ui::chooseLogbookFile(caption, ChooserFileName, LogFolder, chosen);
  if (!picked || FILENAMEONLY(chosen) == "*.LOG" || TRIM(FILENAMEONLY(chosen)).empty()) {
    // The current logbook stays as it was, open again as file 1 when it exists.
    const std::string current = LogFolder + LogName + ".LOG";
    if (!refusing && !LogName.empty() && fs::isFile(current)) OPENRANDOM(LOGBOOK_FILE, current, QsoRecord::SIZE, false);
    if (!picked && QsoCount <= 0) shell::cancelFlag = -1;
    return;
  }
  CLOSEFILE(NOTES_FILE);
  LogFolder = FILEPATH(chosen);
  LogName = chosen;
  SETLOGBOOK(-1);
}

void SETLOGBOOK(std::int32_t nameGiven) {
  if (nameGiven == 0) {
    // The dialog makes the chosen logbook current itself.
    CHOOSELOGBOOK();
    return;
  }
  if (LogName.empty()) LogName = "LOGBOOK";
  LogName = TRIM(LogName);
  if (LogName.empty()) return;

  for (std::size_t i = 0; i + 1 < LogName.size(); ++i) {
    const char c = LogName[i + 1];
    if (LogName[i] == '\\' && (c == 'q' || c == 'e' || c == 'n')) LogName[i + 1] = static_cast<char>(c - 'a' + 'A');
  }
  if (LogName.find_first_of("/\\") != std::string::npos) {
    LogFolder = FILEPATH(LogName);
  } else {
    if (LogFolder.empty()) LogFolder = programFolder() + "Logs/";
    LogName = LogFolder + LogName;
  }
  CHANGEDIR(LogFolder);
  EXTREMOVE(LogName);
  LogName = FILENAMEONLY(LogName);

  if (openLogbookFiles() != OpenResult::Opened) return;

  shell::ADDRECENTLOG();
  LogSortField = 0;
  const fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  QsoCount = log ? static_cast<std::int32_t>(log->count()) : 0;
  LOADLOGBOOK();
  if (!LogName.empty()) SETINI(ui::settingsFile(), "General", "Last Logbook", LogFolder + LogName);
}

}  // namespace zol::logbook
