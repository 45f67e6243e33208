// Choosing and opening a logbook.
#include <algorithm>
#include <string>
#include <utility>

#include "common/basic.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/console_kit.h"
#include "common/dialogs.h"
#include "common/ini.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "logbook/logfiles.h"
#include "logbook/notepad.h"
#include "logbook/oldlayout.h"
#include "logbook/openlog_internal.h"
#include "logbook/writeback.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "platform/files/text_file.h"
#include "logbook/recentlogs.h"
#include "shell/state.h"

namespace zol::logbook {

std::string settingsFile() {
  return shell::settings.SettingsPath.empty() ? programFolder() + "WIN-ZOL.INI" : shell::settings.SettingsPath;
}

void READTRACKLABELS() {
  book.TrackLabel = "TRACK";
  book.InfoLabel = "INFO";
  fs::TextFile file;
  if (!fs::isFile(book.LogFolder + book.LogName + ".TRK") || !file.open(book.LogFolder + book.LogName + ".TRK", fs::TextFile::Mode::Input))
    return;
  std::string line;
  if (!file.lineInput(line)) return;
  book.TrackLabel = line;
  if (file.lineInput(line)) book.InfoLabel = line;
}

std::string trackCaption() { return book.TrackLabel.substr(0, TRACK_LABEL_ROOM); }
std::string infoCaption() { return book.InfoLabel.substr(0, INFO_LABEL_ROOM); }

namespace {

constexpr std::size_t OLD_RECORD_SIZE = 166;

// A path from the root, also one of the Windows forms (a drive letter, a backslash first).
bool isAbsolutePath(const std::string& path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
}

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

// Whether a file whose size is no whole number of QSO records ends in a record cut short:
// its whole records read as QSOs (the first and the last of them), or, without a whole
// record, its first bytes are the digits of a QSO date. A file of the old layout or of
// another kind does not.
bool endsInPartialRecord(fs::RandomFile& file) {
  const std::int64_t size = file.size();
  const std::int64_t whole = size / static_cast<std::int64_t>(QsoRecord::SIZE);
  if (size <= 0 || size % static_cast<std::int64_t>(QsoRecord::SIZE) == 0) return false;
  if (whole == 0) {
    std::string start;
    if (!file.readBytes(1, 8, start) || start.empty()) return false;
    return size % static_cast<std::int64_t>(OLD_RECORD_SIZE) != 0 &&
           std::all_of(start.begin(), start.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  // Every whole record must read as a QSO, as the load will ask: a file the load then
  // refuses must be left exactly as it was, its tail included.
  constexpr std::int64_t BLOCK_RECORDS = 4096;
  std::string block;
  for (std::int64_t at = 0; at < whole; at += BLOCK_RECORDS) {
    const std::int64_t count = std::min(BLOCK_RECORDS, whole - at);
    if (!file.readBytes(at * static_cast<std::int64_t>(QsoRecord::SIZE) + 1, static_cast<std::size_t>(count) * QsoRecord::SIZE, block) ||
        static_cast<std::int64_t>(block.size()) != count * static_cast<std::int64_t>(QsoRecord::SIZE))
      return false;
    for (std::int64_t i = 0; i < count; ++i)
      if (!readsAsQso(std::string_view(block.data() + i * QsoRecord::SIZE, QsoRecord::SIZE))) return false;
  }
  return size % static_cast<std::int64_t>(OLD_RECORD_SIZE) != 0 || looksLikeQsoRecords(file);
}

// What waits until the load has read the file as a logbook: a notes file to create, and
// the warning about the date of QSO 1.
struct Acceptance {
  bool createNotes = false;
  bool dateWarning = false;
};
Acceptance accepted;

// Set while the operator chooses another logbook in place of a refused one, which the
// dialog must then not open again when it is cancelled.
bool refusing = false;

// The file is refused (with `text` when it is not empty) and the operator chooses another.
// When the dialog is cancelled, the logbook that was in use before opens again: a QSO
// typed meanwhile still has a logbook to go into.
void refuseLogbook(const std::string& text) {
  const std::string refused = book.LogFolder + book.LogName;
  accepted = Acceptance{};
  if (!text.empty()) prompt::error(text);
  book.QsoCount = 0;
  refusing = true;
  SETLOGBOOK(0);
  refusing = false;
  const std::string before = book.LoadedLogbook;
  if (!shell::loop.cancelFlag || FILEISOPEN(LOGBOOK_FILE) || before.empty() || before == refused ||
      !fs::isFile(before + ".LOG"))
    return;
  shell::loop.cancelFlag = 0;
  book.LogFolder = FILEPATH(before);
  book.LogName = FILENAMEONLY(before);
  SETLOGBOOK(-1);
}

// The second and third digits of the year of QSO 1 are no number ("00" is a year too).
bool firstDateLooksWrong(std::string_view image) {
  const std::string digits(image.substr(1, 2));
  return !(VAL(digits) > 0) && digits != "00";
}

// The notes file as file 9 (created when absent). One that cannot be opened leaves the
// notes of this logbook unavailable; nothing in it is changed, and no QSO loses its note
// number.
void openNotesFile() {
  std::string error;
  const std::string notes = notesFilePath();
  if (fs::exists(notes)) fs::makeWritable(notes);
  book.NotesAvailable = OPENRANDOM(NOTES_FILE, notes, NoteRecord::SIZE, true, &error) &&
                        !RANDOMFILE(NOTES_FILE)->isReadOnly();
  if (!book.NotesAvailable) {
    if (error.empty()) error = "The file may not be written.";
    CLOSEFILE(NOTES_FILE);
    prompt::error("Could not open the notepad file " + notes + "\\n" + error +
                  "\\nThe notes of this logbook are not available; they are left as they are.");
  }
  if (book.NotesAvailable) finishNoteCompaction();
}

}  // namespace

bool holdsOldLayout(const std::string& path) {
  fs::RandomFile file;
  if (!fs::isFile(path) || !file.open(path, QsoRecord::SIZE, false)) return false;
  const std::int64_t size = file.size();
  if (size <= 0 || size % static_cast<std::int64_t>(OLD_RECORD_SIZE) != 0) return false;
  return size % static_cast<std::int64_t>(QsoRecord::SIZE) == 0 ? !looksLikeQsoRecords(file) : !endsInPartialRecord(file);
}

std::string PartialRecord::report(const std::string& logbookName) const {
  if (!cut) {
    return "The logbook " + logbookName + " ends in a QSO record cut short (" + NUMTEXT(bytes) +
           " bytes), which could not be kept aside:\\n" + error;
  }
  return "The last QSO record of the logbook " + logbookName + " was cut short (" + NUMTEXT(bytes) +
         " bytes), as a write stopped half way leaves it.\\nThose bytes are kept in " + keptIn +
         "\\nand were cut off; the logbook holds its " + NUMTEXT(wholeRecords) + " whole QSOs.";
}

PartialRecord cutPartialRecord(fs::RandomFile& file) {
  PartialRecord r;
  if (!endsInPartialRecord(file)) return r;
  r.found = true;
  const std::int64_t size = file.size();
  r.wholeRecords = size / static_cast<std::int64_t>(QsoRecord::SIZE);
  r.bytes = size - r.wholeRecords * static_cast<std::int64_t>(QsoRecord::SIZE);
  std::string tail;
  if (!file.readBytes(r.wholeRecords * static_cast<std::int64_t>(QsoRecord::SIZE) + 1, static_cast<std::size_t>(r.bytes), tail) ||
      static_cast<std::int64_t>(tail.size()) != r.bytes) {
    r.error = file.lastError();
    return r;
  }
  // A name no earlier partial record has taken; the bytes are on the disk before they go
  // from the logbook.
  std::string base = file.path();
  if (const std::size_t point = base.rfind('.'); point != std::string::npos && point > base.find_last_of('/') + 1)
    base.resize(point);
  for (int k = 1; r.keptIn.empty() || fs::exists(r.keptIn); ++k) {
    if (k > 99) {
      r.error = "There are too many files " + base + ".TAIL* already.";
      return r;
    }
    r.keptIn = base + ".TAIL" + (k == 1 ? std::string() : std::to_string(k));
  }
  if (!fs::writeAtomic(r.keptIn, tail, &r.error)) return r;
  if (!file.truncate(r.wholeRecords) || !file.flush()) {
    r.error = file.lastError();
    return r;
  }
  r.cut = true;
  return r;
}

PartialRecord cutPartialRecord(const std::string& path) {
  fs::RandomFile file;
  if (!file.open(path, QsoRecord::SIZE, false)) {
    PartialRecord r;
    r.error = file.lastError();
    return r;
  }
  return cutPartialRecord(file);
}

bool openLogbookFile(const std::string& path, bool create, std::string& error) {
  // Open and locked on this very file already: it stays so, as the lock is never let go
  // while the logbook stays the same (a sort or a merge replaced it with its lock taken).
  if (const fs::RandomFile* open = RANDOMFILE(LOGBOOK_FILE); open && open->isLocked() && open->isFileAt(path)) return true;
  // The lock holds the file that was opened. When another program's sort or merge put a
  // new file in its place meanwhile, the lock would hold only the old, replaced one: the
  // file there now is opened again, and its own lock decides.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!OPENRANDOM(LOGBOOK_FILE, path, QsoRecord::SIZE, create, &error)) return false;
    fs::RandomFile& file = *RANDOMFILE(LOGBOOK_FILE);
    // A logbook is kept only where its QSOs can be saved: one on a medium that cannot be
    // written is refused now, not at the first QSO typed into it.
    if (file.isReadOnly()) {
      error = file.readOnlyReason() + "\\nA logbook opens only where its QSOs can be saved.";
      CLOSEFILE(LOGBOOK_FILE);
      return false;
    }
    if (!file.lockForUse()) {
      error = "It is in use by another Win-ZOL* (or it cannot be locked: " + file.lastError() + ").";
      CLOSEFILE(LOGBOOK_FILE);
      return false;
    }
    if (file.isFileAt(path)) return true;
    CLOSEFILE(LOGBOOK_FILE);
  }
  error = "It is in use by another Win-ZOL*: it was replaced while it was being opened.";
  return false;
}

bool validLogbookName(const std::string& name) {
  if (TRIM(name).empty() || TRIM(FILENAMEONLY(name)).empty()) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    const std::string part = TRIM(name.substr(start, end - start));
    if (part == "." || part == "..") return false;
    start = end + 1;
  }
  return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
}

std::string callsignStrokes(const std::string& name) {
  std::size_t nameStart = 0;
  for (std::size_t at = name.find('/'); at != std::string::npos; at = name.find('/', at + 1)) {
    // A "/" first is the root; one after a folder that exists leads into it.
    if (at > 0 && !fs::isDirectory(name.substr(0, at + 1))) break;
    nameStart = at + 1;
  }
  std::string stored = name;
  std::replace(stored.begin() + static_cast<std::ptrdiff_t>(nameStart), stored.end(), '/', '_');
  return stored;
}

bool settleFileSet(const std::string& logbookPath, std::string* why, std::string* told) {
  // A rename takes the award files along: their part of the change has its journal, of
  // the same name, in the award folder.
  const std::string journal = fs::moveJournalPath(logbookPath);
  const fs::LogbookPlaces places = logbookPlaces(journal.substr(0, journal.find_last_of("/\\") + 1));
  for (const std::string& path : {journal, awardFolder() + FILENAMEONLY(journal)}) {
    std::string unsettled;
    const fs::Finished finished = fs::finishMoves(path, &unsettled, &places, told);
    if (finished != fs::Finished::Failed && finished != fs::Finished::Unreadable) continue;
    if (why)
      *why = "A change of the files of " + logbookPath + " that a program left unfinished could not be completed:\\n" +
             unsettled;
    return false;
  }
  // What a program stopped while it deleted the logbook left on its way to the trash: the
  // start finds it only in Logs/ and Awards/.
  fs::finishSetAside(logbookPath, places, told);
  return true;
}

OpenResult openLogbookFiles(bool forLoad) {
  std::string path = book.LogFolder + book.LogName + ".LOG";
  // A replacement or a rename of the logbook's files that a killed program left half made
  // is completed or taken back before any of them is read: never a logbook with notes of
  // another time. One that cannot be settled keeps the logbook closed.
  std::string unsettled, told;
  const bool settled = settleFileSet(path, &unsettled, &told);
  if (!told.empty()) prompt::message(told, 0, " Unfinished change of files");
  if (!settled) {
    refuseLogbook("Could not open the logbook " + path + "\\n" + unsettled);
    return shell::loop.cancelFlag ? OpenResult::Failed : OpenResult::Replaced;
  }
  READTRACKLABELS();
  if (fs::exists(path)) fs::makeWritable(path);
  std::string error;
  if (!openLogbookFile(path, true, error)) {
    refuseLogbook("Could not open the logbook " + path + "\\n" + error);
    return shell::loop.cancelFlag ? OpenResult::Failed : OpenResult::Replaced;
  }
  fs::RandomFile& file = *RANDOMFILE(LOGBOOK_FILE);
  // A last record cut short is kept aside and cut off; the whole QSOs before it open.
  if (const PartialRecord partial = cutPartialRecord(file); partial.found) {
    if (!partial.cut) {
      CLOSEFILE(LOGBOOK_FILE);
      refuseLogbook(partial.report(book.LogName));
      return shell::loop.cancelFlag ? OpenResult::Failed : OpenResult::Replaced;
    }
    prompt::message(partial.report(book.LogName), 0, " Logbook repaired");
  }
  const std::int64_t size = file.size();

  // The layout is known before anything is said of the QSOs: a file that is refused gets
  // the one box that says why, and an old logbook is converted without an alarm about
  // the callsign letters where its dates would stand.
  bool newLayout = size % static_cast<std::int64_t>(QsoRecord::SIZE) == 0;
  const bool oldLayout = size > 0 && size % static_cast<std::int64_t>(OLD_RECORD_SIZE) == 0;
  if (newLayout && oldLayout) newLayout = looksLikeQsoRecords(file);

  if (!newLayout) {
    CLOSEFILE(LOGBOOK_FILE);
    OldLogConversion conversion = OldLogConversion::NotOldLayout;
    std::string why;
    std::vector<std::int64_t> leftOut;
    if (oldLayout) {
      shell::loop.tickHoldOff = 999999;
      conversion = convertOldLogFile(path, why, &leftOut);
      shell::loop.tickHoldOff = 0;
    }
    if (conversion != OldLogConversion::Converted) {
      refuseLogbook(conversion == OldLogConversion::Failed ? path + "\\nis not a valid Log-ZOL logbook\\n" + why
                                                            : "This is not a valid Win-ZOL* logbook.");
      return shell::loop.cancelFlag ? OpenResult::Failed : OpenResult::Replaced;
    }
    if (!leftOut.empty()) prompt::message(oldRecordsLeftOut(path, leftOut), 0, " Logbook converted");
  }

  if (!openLogbookFile(path, true, error)) {
    refuseLogbook("Could not open the logbook " + path + "\\n" + error);
    return shell::loop.cancelFlag ? OpenResult::Failed : OpenResult::Replaced;
  }
  // The date of the first QSO, unless that record is no QSO (the load refuses the file
  // with its own box). Told once the load has taken the file for a logbook.
  std::string first;
  accepted.dateWarning = RANDOMFILE(LOGBOOK_FILE)->read(1, first) && readsAsQso(first) && firstDateLooksWrong(first);
  if (!forLoad) tellFirstDate();
  // QSOs that a write-back cut short left half written are completed first.
  finishWriteBack();

  // The notes. A logbook without a notes file gets one once the load has taken it for a
  // logbook: nothing is written beside a file that is refused.
  CLOSEFILE(NOTES_FILE);
  book.NotesAvailable = false;
  accepted.createNotes = forLoad && !fs::exists(notesFilePath());
  if (!accepted.createNotes) openNotesFile();
  return OpenResult::Opened;
}

void createWaitingNotes() {
  if (std::exchange(accepted.createNotes, false)) openNotesFile();
}

void tellFirstDate() {
  if (std::exchange(accepted.dateWarning, false))
    prompt::error(" Win-ZOL* has detected a problem with QSO #1 in\r\n your logbook.  Please check and EDIT the DATE!");
}

void OPENLOGBOOK() { openLogbookFiles(false); }

void CHOOSELOGBOOK() {
  book.ChooserFileName = book.ChooserFileName.empty() ? GETINI(settingsFile(), "General", "Last Logbook", "") : "*.LOG";
  if (book.LogFolder.empty()) {
    book.LogFolder = book.ChooserFileName.empty() || book.ChooserFileName.find('*') != std::string::npos
                    ? programFolder() + "Logs/"
                    : FILEPATH(book.ChooserFileName);
  }
  book.ChooserFileName = FILENAMEONLY(book.ChooserFileName);
  CLOSEFILE(LOGBOOK_FILE);

  std::string caption = " Select or TYPE NAME of a Win-ZOL* LOGBOOK";
  if (shell::loop.contestMode) {
    if (!book.ContestReminderShown) {
      prompt::message("REMINDER:\\n\\nAlways keep a new (separate) logbook for each contest!\\n"
                      "If so desired, you can merge your log files afterwards.",
                      0, "");
      book.ContestReminderShown = true;
    }
    caption = " Select or TYPE NAME of a Win-ZOL* CONTEST LOGBOOK";
  }

  std::string chosen;
  std::string file = book.ChooserFileName;
  // A folder that is no longer there (the last logbook's, on a medium taken out) leaves the
  // dialog in the Logs folder, where a name typed bare then makes its logbook.
  const std::string startFolder = fs::isDirectory(book.LogFolder) ? book.LogFolder : programFolder() + "Logs/";
  const bool picked = OPENFILEDIALOG(hConsoleWindow(), caption, file, startFolder,
                                     "Win-ZOL* logbook files (*.LOG)|*.LOG|All files (*.*)|*.*|", "LOG", 0x200004) != 0;
  // The dialog has run: from now on it proposes "*.LOG", also when it proposed nothing.
  if (book.ChooserFileName.empty()) book.ChooserFileName = "*.LOG";
  if (picked) chosen = file;
  if (!picked || FILENAMEONLY(chosen) == "*.LOG" || TRIM(FILENAMEONLY(chosen)).empty()) {
    // The current logbook stays as it was, open again as file 1 when it exists.
    const std::string current = book.LogFolder + book.LogName + ".LOG";
    std::string error;
    if (!refusing && !book.LogName.empty() && fs::isFile(current) && !openLogbookFile(current, false, error))
      prompt::error("Could not open the logbook " + current + "\\n" + error);
    if (!picked && book.QsoCount <= 0) shell::loop.cancelFlag = -1;
    return;
  }
  CLOSEFILE(NOTES_FILE);
  // A "/" typed that leads into no folder is a callsign's (W1AW/P). Only a typed name is
  // read so: a path the program stored (the recent list) whose folder has gone is that
  // folder's, not a name to be made elsewhere.
  chosen = callsignStrokes(chosen);
  book.LogFolder = FILEPATH(chosen);
  book.LogName = chosen;
  SETLOGBOOK(-1);
}

void SETLOGBOOK(std::int32_t nameGiven) {
  if (nameGiven == 0) {
    // The dialog makes the chosen logbook current itself.
    CHOOSELOGBOOK();
    return;
  }
  if (book.LogName.empty()) book.LogName = "LOGBOOK";
  book.LogName = TRIM(book.LogName);
  if (book.LogName.empty()) return;

  for (std::size_t i = 0; i + 1 < book.LogName.size(); ++i) {
    const char c = book.LogName[i + 1];
    if (book.LogName[i] == '\\' && (c == 'q' || c == 'e' || c == 'n')) book.LogName[i + 1] = static_cast<char>(c - 'a' + 'A');
  }
  if (book.LogName.find_first_of("/\\") != std::string::npos) {
    // A folder given from the current one: the current folder changes below.
    if (!isAbsolutePath(book.LogName)) book.LogName = fs::currentDirectory() + book.LogName;
    book.LogFolder = FILEPATH(book.LogName);
  } else {
    if (book.LogFolder.empty()) book.LogFolder = programFolder() + "Logs/";
    book.LogName = book.LogFolder + book.LogName;
  }
  if (!validLogbookName(book.LogName)) {
    const std::string refused = book.LogName;
    book.LogName.clear();
    refuseLogbook("Sorry, that is not a valid logbook name\\n" + refused);
    return;
  }
  CHANGEDIR(book.LogFolder);
  EXTREMOVE(book.LogName);
  book.LogName = FILENAMEONLY(book.LogName);

  if (openLogbookFiles(true) != OpenResult::Opened) return;

  book.LogSortField = 0;
  const fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  book.QsoCount = log ? static_cast<std::int32_t>(log->count()) : 0;
  if (!LOADLOGBOOK()) {
    // Told by the load; the file stays as it was and another logbook is chosen.
    refuseLoadedLogbook();
    return;
  }
  if (loadPending()) recordWhenLoaded();
  else recordAsOpened();
}

void refuseLoadedLogbook() {
  CLOSEFILE(LOGBOOK_FILE);
  CLOSEFILE(NOTES_FILE);
  refuseLogbook("");
}

void recordAsOpened() {
  logbook::ADDRECENTLOG();
  if (book.LogName.empty()) return;
  book.LoadedLogbook = book.LogFolder + book.LogName;
  storeSetting(settingsFile(), "General", "Last Logbook", book.LoadedLogbook);
}

}  // namespace zol::logbook
