#include "program/menucommand.h"

#include <string>
#include <vector>

#include "backup/backup.h"
#include "common/prompt.h"
#include "common/basic.h"
#include "common/clipboard.h"
#include "common/console_kit.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/screen.h"
#include "common/shellsound.h"
#include "logbook/logfiles.h"
#include "common/version.h"
#include "logscreen/logscreen.h"
#include "logscreen/saveqso.h"
#include "logscreen/state.h"
#include "logbook/state.h"
#include "logtools/logtools.h"
#include "logtools/state.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "program/menu_awards.h"
#include "program/menu_commands.h"
#include "program/menutree.h"
#include "logbook/recentlogs.h"
#include "program/screens.h"
#include "program/settings.h"
#include "program/state.h"
#include "shell/state.h"

namespace zol::program {

namespace {

constexpr std::int32_t OPEN_MUST_EXIST = 2101252;  // long names, file must exist, no read-only box
constexpr std::int32_t OPEN_NEW_FILE = 2097156;    // long names, no read-only box

void closeLogbookFiles() {
  CLOSEFILE(LOGBOOK_FILE);
  CLOSEFILE(NOTES_FILE);
}

void showQsoCount() {
  MHPRNTNT(" QSOs:" + STR(static_cast<std::int64_t>(logbook::book.QsoCount)) + " ", 34, 65, shell::colours.boxColor);
}

void sortBy(std::int32_t field, bool silent) {
  logbook::book.LogSortField = field;
  logtools::tools.SortDescription = XFIELD(field);
  showQsoCount();
  if (silent) logbook::book.LogSortField = -field;
  logtools::SORTLOG();
}

// The logbook name of a file name: up to its first point when that point is not its
// first character.
std::string nameBeforePoint(const std::string& fileName) {
  const std::size_t point = fileName.find('.');
  return point != std::string::npos && point >= 1 ? fileName.substr(0, point) : fileName;
}

// Moves exactly the files of the logbook `name` to the trash, all of them as one: a kill
// part way leaves the logbook whole or gone, never its notes or award files without it.
// False, told, when they could not go (then none went).
bool trashLogbook(const std::string& folder, const std::string& name) {
  std::string why;
  if (fs::moveToTrashTogether(logbook::logbookFiles(folder, name), fs::moveJournalPath(folder + name + ".LOG"),
                              logbook::logbookPlaces(folder), &why))
    return true;
  prompt::error("Could not move the files of the logbook " + name + " to the trash.\\n" + why);
  return false;
}

void mergeLogbook() {
  CHANGEDIR(logbook::book.LogFolder);
  std::string path;
  // A name typed reads a "/" as the logbook dialog does: one that leads into no folder is
  // a callsign's (W1AW/P), and the logbook to merge is W1AW_P.LOG.
  const int chosen = OPENFILEDIALOG(shell::loop.consoleWindowHandle, "Win-ZOL* LOG to MERGE with " + logbook::book.LogName, path, logbook::book.LogFolder,
                                    "Win-ZOL* logbook files (*.LOG)|*.LOG|", "LOG", OPEN_MUST_EXIST, logbook::callsignStrokes);
  if (!chosen || path.empty() || FILENAMEONLY(path) == "*.LOG") return;
  if (fs::canonicalPath(path) == fs::canonicalPath(logbook::book.LogFolder + logbook::book.LogName + ".LOG")) {
    prompt::error("Cannot merge a log with itself!");
    return;
  }
  shell::loop.rigOffScreen = shell::loop.clusterOffScreen = -1;
  shell::loop.cancelFlag = 0;
  logbook::MERGELOG(path);
  shell::loop.rigOffScreen = shell::loop.clusterOffScreen = 0;
  shell::loop.tickHoldOff = 0;
  if (!shell::loop.cancelFlag) {
    sortBy(1, true);
    sortBy(3, false);
  }
  shell::loop.cancelFlag = 0;
}

void deleteLogbook() {
  const std::string name = TRIM(logbook::book.LogName);
  if (name.empty()) {
    prompt::error("No logbook is open, so there is nothing to delete.");
    return;
  }
  std::int16_t answer = 0;
  shell::loop.cancelFlag = 0;  // the answer is this question's, whatever an earlier box left
  prompt::answer("CAUTION!  Do you want to DELETE all files \\n for logbook: " + name, 0, 32, shell::loop.cancelFlag, answer);
  if (!answer || shell::loop.cancelFlag) return;
  closeLogbookFiles();
  if (!trashLogbook(logbook::book.LogFolder, name)) {
    logbook::OPENLOGBOOK();  // nothing was deleted: the logbook stays in use
    return;
  }
  std::string recent = logbook::book.LogFolder + name;
  logbook::REMOVERECENTLOG(recent);
  logbook::book.QsoCount = 0;
  // The logbook is gone: its count, its last QSOs and the clock of its logging screen no
  // longer stand behind the boxes that follow, also when the dialog is left with Esc. The
  // logging screen is drawn whole for the logbook chosen next.
  shell::CLEARSCREEN();
  shell::loop.loggingScreenShown = 0;
  shell::loop.FullRedraw = true;
  prompt::message("Log files DELETED for " + name, mb::TOPMOST, "");
  logbook::CHOOSELOGBOOK();
}

void rememberBackupFolder(const std::string& path) {
  shell::settings.LastBackupPath = FILEPATH(path);
  storeSetting(shell::settings.SettingsPath, "General", "Last Backup Path", shell::settings.LastBackupPath);
}

// The folder the backup and restore dialogs open in: the one chosen last, or at first the
// program folder's Backup/, made when it is not there yet.
std::string backupFolder() {
  if (!TRIM(shell::settings.LastBackupPath).empty()) return shell::settings.LastBackupPath;
  const std::string folder = programFolder() + "Backup/";
  std::string why;
  if (fs::makeDirectories(folder, &why)) return folder;
  prompt::error("The backup folder " + folder + " cannot be created.\\n" + why);
  return programFolder();
}

void backupLogbook() {
  std::string path = logbook::book.LogName + ".ZIP";
  if (!OPENFILEDIALOG(shell::loop.consoleWindowHandle, "Enter name of the ZIP backup file to be created", path, backupFolder(),
                      "ZIP backups (*.ZIP) | *.ZIP", "ZIP", OPEN_NEW_FILE))
    return;
  closeLogbookFiles();
  rememberBackupFolder(path);
  backup::ZIPLOG(path, logbook::book.LogFolder, logbook::book.LogName);
  logbook::SETLOGBOOK(-1);
}

void reopen(const std::string& name) {
  logbook::book.LogName = name;
  logbook::SETLOGBOOK(-1);
}

void restoreLogbook() {
  std::string path = logbook::book.LogName + ".ZIP";
  if (!OPENFILEDIALOG(shell::loop.consoleWindowHandle, "Enter name of the ZIP file to RESTORE FROM", path, backupFolder(),
                      "ZIP backups (*.ZIP) | *.ZIP", "ZIP", OPEN_MUST_EXIST))
    return;
  const std::string previous = logbook::book.LogName;
  closeLogbookFiles();
  std::string stored;
  backup::UNZIPNAME(path, stored);
  const std::string name = restoredLogbookName(stored, path);
  std::int16_t answer = 0;
  shell::loop.cancelFlag = 0;  // the answers are these questions', whatever an earlier box left
  prompt::answer("Do you want to RESTORE (overwrite) \\nfiles for logbook " + name + "\\ninto folder " + logbook::book.LogFolder,
            0, 32, shell::loop.cancelFlag, answer);
  if (!answer || shell::loop.cancelFlag) {
    reopen(previous);
    return;
  }
  rememberBackupFolder(path);
  const bool restored = backup::UNZIPLOG(path, logbook::book.LogFolder);
  std::int16_t settings = 0;
  shell::loop.cancelFlag = 0;
  prompt::answer("Do you also want to RESTORE the program settings (WIN-ZOL.INI) ", 0, 32, shell::loop.cancelFlag, settings);
  if (settings && !shell::loop.cancelFlag) {
    if (backup::UNZIPINI(path, FILEPATH(EXENAME()))) LOADSETTINGS();
  }
  // A restore that brought no logbook back leaves the current one open: opening the
  // name would only create an empty logbook.
  if (restored && fs::isFile(logbook::book.LogFolder + name + ".LOG")) reopen(logbook::book.LogFolder + name);
  else reopen(previous);
}

void restoreDosBackup() {
  prompt::message("Restoring a Log-ZOL (DOS) L_G backup needs the program REST-ZOL.EXE,\\n"
              "which is not available on Linux. Nothing was restored.",
              0, " Restore from L_G");
}

void importExport(bool& keepMenus) {
  keepMenus = true;
  shell::loop.tickHoldOff = 9999999;
  std::string error;
  // The logbook's lock is let go while the converter runs, so that it can convert into
  // the logbook (it takes the lock itself and refuses a logbook another Win-ZOL* holds);
  // the logbook is opened and loaded again afterwards, whatever the converter did.
  closeLogbookFiles();
  // What the converter did to the logbook shows in its file: one written into, replaced
  // or appended to is no longer the file it was, also when it holds as many QSOs.
  const std::string logPath = logbook::book.LogFolder + logbook::book.LogName + ".LOG";
  const fs::FileStamp before = fs::fileStamp(logPath);
  ConsoleWindow(6);
  const int status = PSHELLTOAPP("file-zol", {}, 1, &error);
  ConsoleWindow(-1);
  CHANGEDIR(programFolder());
  logbook::SETLOGBOOK(-1);
  shell::loop.tickHoldOff = 0;
  if (status < 0) {
    prompt::message("The log file converter FILE-ZOL is not available:\\nthe program file-zol was not found.", 0,
                " Import/Export log");
  } else if (fs::fileStamp(logPath) != before) {
    sortBy(3, false);
  }
  // The converter has ended: what is drawn now is the logging screen, not the menu.
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  shell::loop.FullRedraw = true;
  shell::loop.PartialRedraw = false;
  logscreen::DRAWLOGSCREEN();
}

// A few cells of one row of the page, kept to be written back as they were.
class CoveredCells {
 public:
  CoveredCells(int row, int column, int count) : row_(row), column_(column) {
    const console::Console& con = console::current();
    for (int c = 0; c < count; ++c) cells_.push_back(con.cell(row, column + c));
  }
  void giveBack() const {
    console::Console& con = console::current();
    for (std::size_t c = 0; c < cells_.size(); ++c)
      con.write(row_, column_ + static_cast<int>(c), std::string(1, static_cast<char>(cells_[c].ch)), cells_[c].attr);
  }

 private:
  int row_, column_;
  std::vector<console::Cell> cells_;
};

}  // namespace

std::string restoredLogbookName(const std::string& storedName, const std::string& zipPath) {
  std::string name = FILENAMEONLY(fs::mapPath(storedName));
  const std::size_t point = name.rfind('.');
  if (point != std::string::npos && point > 0) name.resize(point);
  if (TRIM(name).empty() || name == "." || name == "..") name = nameBeforePoint(FILENAMEONLY(zipPath));
  return name;
}

bool FILEMENUCOMMAND(std::int32_t id, bool& keepMenus) {
  switch (id) {
    case 201: logbook::CHOOSELOGBOOK(); return true;
    case 202: logbook::SETLOGBOOK(0); return true;
    case 203: mergeLogbook(); return true;
    case 204: backupLogbook(); return true;
    case 205: restoreLogbook(); return true;
    case 206: importExport(keepMenus); return true;
    case 207: deleteLogbook(); return true;
    case 209: restoreDosBackup(); return true;
    case 220: {
      const std::string before = logbook::book.LogFolder + logbook::book.LogName;
      logbook::RENAMELOG();
      // The same logbook under another name: what the logging screen counts of it goes on.
      if (const std::string after = logbook::book.LogFolder + logbook::book.LogName; after != before)
        logscreen::logbookRenamed(before, after);
      return true;
    }
    default: break;
  }
  if (id >= 210 && id <= 217) {
    const std::string entry = logbook::book.RecentLogs[static_cast<std::size_t>(id - 209)];
    if (TRIM(entry).empty()) return true;
    // A logbook that is gone is not made anew without a word.
    if (!fs::isFile(entry + ".LOG")) {
      const Answer answer = prompt::ask("The logbook " + entry + " no longer exists.\\n\\nCreate it as a new, empty logbook?\\n"
                                        "(No chooses another logbook.)",
                                        mb::YESNOCANCEL, mb::ICONQUESTION);
      if (answer == Answer::Cancel) return true;
      if (answer == Answer::No) {
        std::string gone = entry;
        logbook::REMOVERECENTLOG(gone);
        logbook::CHOOSELOGBOOK();
        return true;
      }
    }
    reopen(entry);
    return true;
  }
  return false;
}

void MENUCOMMAND(std::int16_t& exitRequest) {
  // The whole place of the state line, so that no half of what stood there remains. What
  // stood there comes back as soon as the bar closes: the logging screen may ask a
  // question (the QSY back to a spot's old frequency) before it redraws its state line.
  const CoveredCells stateLine(3, 51, 29);
  MHPRNTNT(PADRIGHT(" PULL-DOWN MENU... ", 29), 3, 51, shell::colours.highlightColor);
  shell::loop.ScreenState = shell::SCREEN_MENU;
  // A logbook read behind the first screen enters the recent list after the menus were
  // built: the File menu lists it from its first opening on.
  if (menus.recentLogs != logbook::book.RecentLogs) BUILDMENUS();
  MenuItemProperty(3, 86, CLIPBOARDHASTEXT() ? menuprop::ENABLE : menuprop::GREY);
  const std::int32_t id = PullDownMenu(1, 0, 0);
  stateLine.giveBack();
  shell::loop.menuRequest = 0;
  shell::editor.mouseButtonDown = false;
  if (shell::editor.returnField < 1 || shell::editor.returnField > 25) shell::editor.returnField = 1;
  shell::editor.ActionCode = shell::editor.returnField;
  const std::int16_t resumeField = shell::editor.returnField;
  shell::editor.editDateMask = shell::editor.editTimeMask = shell::editor.editIotaMask = false;
  shell::loop.cancelFlag = 0;

  bool keepMenus = false;
  bool handled = true;
  bool loggingScreenTask = false;
  if (id == 30 || id == 208) {
    exitRequest = -1;
    keepMenus = true;
  } else if (id == 3203) {
    ABOUTSCREEN();
  } else if (id == 13 || id == 27) {
    handled = false;
  } else if (id == 88 || id == 86 || id == 67) {
    // Cut, Paste, Copy: the field editor does them when the logging screen goes on in
    // the field it was left in, with the QSO it held.
    (id == 88 ? shell::editor.pendingCut : id == 86 ? shell::editor.pendingPaste : shell::editor.pendingCopy) = true;
    shell::loop.ScreenState = shell::SCREEN_LOGGING;
    logscreen::screen.keepScreenQso = -1;
    logscreen::screen.MenuMarker = true;
    shell::loop.dxccNeededPending = shell::settings.LastDxSpotPanel[0];
    keepMenus = true;
  } else if (AWARDSMENUCOMMAND(id)) {
    // the award's own menus ran; the screen is drawn anew
  } else if (FILEMENUCOMMAND(id, keepMenus)) {
    // A File menu command ran; a logbook it made current may have asked for the logging
    // screen to be drawn anew (another operator taken over).
    loggingScreenTask = true;
  } else {
    MenuOutcome outcome;
    handled = OPERATIONMENUCOMMAND(id, outcome) || SETUPMENUCOMMAND(id, outcome) || STATIONMENUCOMMAND(id, outcome) ||
              PRINTMENUCOMMAND(id, outcome);
    if (outcome.endNow) return;  // the operator ended the program from a contest screen
    keepMenus = keepMenus || outcome.keepMenus;
    loggingScreenTask = outcome.loggingScreenTask;
  }
  // The forms and boxes of a command edit their fields with the logging screen's own
  // ActionCode: the key that ended the last of them (F1 that saved a form, Esc that left
  // it) is no key of the logging screen's, which would otherwise log or clear its QSO.
  // The logging screen resumes in the field it left, unless the command gave it a task.
  if (!loggingScreenTask) {
    shell::editor.returnField = resumeField;
    shell::editor.ActionCode = resumeField;
  }
  if (!handled) {
    keepMenus = true;
    ConsoleFlushInput();
    ConsoleSleep(350);
    shell::loop.tickHoldOff = 1;
  }

  if (id >= 702 && id <= 716 && !shell::loop.contestMode) {
    storeSetting(shell::settings.SettingsPath, "Screen", "Award view", NUMTEXT(static_cast<std::int64_t>(shell::settings.AwardView)));
    storeSetting(shell::settings.SettingsPath, "Screen", "Bottom window", NUMTEXT(static_cast<std::int64_t>(shell::settings.BottomWindowMode)));
  }
  if (!keepMenus) {
    BUILDMENUS();
    shell::loop.PartialRedraw = false;
  } else {
    shell::loop.PartialRedraw = true;
  }
  if (shell::loop.ScreenState < shell::SCREEN_LOGGING) shell::loop.ScreenState = shell::SCREEN_LOGGING;
}

}  // namespace zol::program
