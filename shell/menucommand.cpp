/*
 * Carries out the pull-down menu's choices. MENUCOMMAND shows the menu, sets ActionCode back to
 * the field to return to and clears the edit masks, then hands the chosen id to exit handling, the
 * about screen or FILEMENUCOMMAND, whose cases open, merge, back up, restore, import/export,
 * delete, rename or reopen logbooks. The helpers share the globals LogName, LogFolder, cancelFlag
 * and tickHoldOff, close the logbook files before zipping or trashing them, and mostly reopen a
 * logbook afterwards through SETLOGBOOK(-1). keepMenus, which commands may set, decides whether
 * the menus are rebuilt.
 */
#include "shell/menucommand.h"

#include <string>
#include <vector>

#include "backup/backup.h"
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
#include "logbook/logscreen.h"
#include "logbook/state.h"
#include "logtools/logtools.h"
#include "logtools/state.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "shell/menutree.h"
#include "shell/recentlogs.h"
#include "shell/screens.h"
#include "shell/settings.h"
#include "shell/state.h"

namespace zol::shell {

namespace {

constexpr std::int32_t OPEN_MUST_EXIST = 2101252;  // long names, file must exist, no read-only box
constexpr std::int32_t OPEN_NEW_FILE = 2097156;    // long names, no read-only box

using logbook::LogFolder;
using logbook::LogName;

void closeLogbookFiles() {
  CLOSEFILE(LOGBOOK_FILE);
  CLOSEFILE(NOTES_FILE);
}

void showQsoCount() {
  MHPRNTNT(" QSOs:" + STR(static_cast<std::int64_t>(logbook::QsoCount)) + " ", 34, 65, boxColor);
}

// With `silent` the field is stored negated just before SORTLOG runs; the description and count
// come from the positive number either way.
void sortBy(std::int32_t field, bool silent) {
  logbook::LogSortField = field;
  logtools::SortDescription = XFIELD(field);
  showQsoCount();
  if (silent) logbook::LogSortField = -field;
  logtools::SORTLOG();
}

// The logbook name of a file name: up to its first point when that point is not its
// first character.
std::string nameBeforePoint(const std::string& fileName) {
  // "AB.LOG" gives "AB"; ".LOG", whose point comes first, and "AB" come back whole.
  const std::size_t point = fileName.find('.');
  return point != std::string::npos && point >= 1 ? fileName.substr(0, point) : fileName;
}

// Moves every file of `folder` named `name` + "." + anything to the trash. The name is
// taken literally: characters such as "*" or "?" in it match only themselves.
void trashNamed(const std::string& folder, const std::string& name) {
  // Both sides are upper-cased, so case is ignored: for name "ab", "AB.LOG" and "ab.adi" go,
  // "ABC.LOG" stays. `folder` must end in a separator, as it is joined straight to the file name.
  const std::string prefix = UCASE(name) + ".";
  for (const std::string& file : fs::listFolder(folder + "*")) {
    if (UCASE(file).rfind(prefix, 0) == 0) fs::moveToTrash(folder + file);
  }
}

void mergeLogbook() {
  CHANGEDIR(LogFolder);
  std::string path;
  const int chosen = OPENFILEDIALOG(consoleWindowHandle, "Win-ZOL* LOG to MERGE with " + LogName, path, LogFolder,
                                    "Win-ZOL* logbook files (*.LOG)|*.LOG|", "LOG", OPEN_MUST_EXIST);
  if (!chosen || path.empty() || FILENAMEONLY(path) == "*.LOG") return;
  if (fs::canonicalPath(path) == fs::canonicalPath(LogFolder + LogName + ".LOG")) {
    SHOWERROR("Cannot merge a log with itself!");
    return;
  }
  // cancelFlag is cleared before MERGELOG, so only a cancel during the merge skips the two sorts;
  // the rig and cluster off-screen flags are -1 for the merge alone.
  rigOffScreen = clusterOffScreen = -1;
  cancelFlag = 0;
  logbook::MERGELOG(path);
  rigOffScreen = clusterOffScreen = 0;
  tickHoldOff = 0;
  if (!cancelFlag) {
    sortBy(1, true);
    sortBy(3, false);
  }
  cancelFlag = 0;
}

void deleteLogbook() {
  const std::string name = TRIM(LogName);
  if (name.empty()) {
    SHOWERROR("No logbook is open, so there is nothing to delete.");
    return;
  }
  std::int16_t answer = 0;
  GETANSWER("CAUTION!  Do you want to DELETE all files \\n for logbook: " + UCASE(name), 0, 32, cancelFlag, answer);
  if (!answer || cancelFlag) return;
  closeLogbookFiles();
  trashNamed(LogFolder, name);
  trashNamed(programFolder() + "Awards/", name);
  std::string recent = LogFolder + name;
  REMOVERECENTLOG(recent);
  SHOWMESSAGE("Log files DELETED for " + UCASE(name), 262144, "");
  logbook::QsoCount = 0;
  logbook::CHOOSELOGBOOK();
}

void rememberBackupFolder(const std::string& path) {
  // Only the folder part is kept and saved to the settings; the backup and restore dialogs start
  // from it.
  LastBackupPath = FILEPATH(path);
  SETINI(SettingsPath, "General", "Last Backup Path", LastBackupPath);
}

void backupLogbook() {
  std::string path = UCASE(LogName) + ".ZIP";
  if (!OPENFILEDIALOG(consoleWindowHandle, "Enter name of the ZIP backup file to be created", path, LastBackupPath,
                      "ZIP backups (*.ZIP) | *.ZIP", "ZIP", OPEN_NEW_FILE))
    return;
  // The files are closed before ZIPLOG reads them and reopened by SETLOGBOOK(-1) afterwards,
  // whatever the zip's outcome.
  closeLogbookFiles();
  rememberBackupFolder(path);
  backup::ZIPLOG(path, LogFolder, LogName);
  logbook::SETLOGBOOK(-1);
}

void reopen(const std::string& name) {
  LogName = name;
  logbook::SETLOGBOOK(-1);
}

void restoreLogbook() {
  std::string path = UCASE(LogName) + ".ZIP";
  if (!OPENFILEDIALOG(consoleWindowHandle, "Enter name of the ZIP file to RESTORE FROM", path, LastBackupPath,
                      "ZIP backups (*.ZIP) | *.ZIP", "ZIP", OPEN_MUST_EXIST))
    return;
  // The open logbook's name is kept so that declining, or a restore that brings no logbook back,
  // reopens it.
  const std::string previous = LogName;
  closeLogbookFiles();
  std::string stored;
  backup::UNZIPNAME(path, stored);
  const std::string name = restoredLogbookName(stored, path);
  std::int16_t answer = 0;
  GETANSWER("Do you want to RESTORE (overwrite) \\nfiles for logbook " + UCASE(name) + "\\ninto folder " + LogFolder,
            0, 32, cancelFlag, answer);
  if (!answer || cancelFlag) {
    reopen(previous);
    return;
  }
  rememberBackupFolder(path);
  const bool restored = backup::UNZIPLOG(path, LogFolder);
  std::int16_t settings = 0;
  GETANSWER("Do you also want to RESTORE the program settings (WIN-ZOL.INI) ", 0, 32, cancelFlag, settings);
  // Settings are reloaded only when the user agrees and UNZIPINI reports success; they go into the
  // program's folder.
  if (settings && !cancelFlag) {
    if (backup::UNZIPINI(path, FILEPATH(EXENAME()))) LOADSETTINGS();
  }
  // A restore that brought no logbook back leaves the current one open: opening the
  // name would only create an empty logbook.
  if (restored && fs::isFile(LogFolder + name + ".LOG")) reopen(LogFolder + name);
  else reopen(previous);
}

void restoreDosBackup() {
  SHOWMESSAGE("Restoring a Log-ZOL (DOS) L_G backup needs the program REST-ZOL.EXE,\\n"
              "which is not available on Linux. Nothing was restored.",
              0, " Restore from L_G");
}

void importExport(bool& keepMenus) {
  keepMenus = true;
  // tickHoldOff is raised for the run of file-zol and set back to 0 on both outcomes.
  tickHoldOff = 9999999;
  const std::int32_t countBefore = logbook::QsoCount;
  std::string error;
  ConsoleWindow(6);
  const int status = PSHELLTOAPP("file-zol", {}, 1, &error);
  ConsoleWindow(-1);
  // A negative status means file-zol could not be started; otherwise the working folder is reset,
  // the logbook reopened, and it is sorted again only when the QSO count changed.
  if (status < 0) {
    tickHoldOff = 0;
    SHOWMESSAGE("The log file converter FILE-ZOL is not available:\\nthe program file-zol was not found.", 0,
                " Import/Export log");
  } else {
    CHANGEDIR(programFolder());
    logbook::SETLOGBOOK(-1);
    tickHoldOff = 0;
    if (logbook::QsoCount != countBefore) sortBy(3, false);
  }
  logbook::FullRedraw = true;
  logbook::PartialRedraw = false;
  logbook::DRAWLOGSCREEN();
}

}  // namespace

// Example: stored "LOGS/AB.LOG" gives "AB"; a stored name that is blank, "." or ".." falls back to
// the zip's own name, so "/x/CD.ZIP" gives "CD".
std::string restoredLogbookName(const std::string& storedName, const std::string& zipPath) {
  std::string name = FILENAMEONLY(fs::mapPath(storedName));
  const std::size_t point = name.rfind('.');
  if (point != std::string::npos && point > 0) name.resize(point);
  if (TRIM(name).empty() || name == "." || name == "..") name = nameBeforePoint(FILENAMEONLY(zipPath));
  return name;
}

// Returns true for every id it owns, even a recent-log slot with no entry; false sends the id down
// the caller's unhandled path.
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
    case 220: logbook::RENAMELOG(); return true;
    default: break;
  }
  if (id >= 210 && id <= 217) {
    // Ids 210 to 217 read RecentLogs[1] to RecentLogs[8]; index 0 is not used here.
    const std::string& entry = RecentLogs[static_cast<std::size_t>(id - 209)];
    if (!TRIM(entry).empty()) reopen(entry);
    return true;
  }
  return false;
}

void MENUCOMMAND(std::int16_t& exitRequest) {
  MHPRNTNT(" PULL-DOWN MENU... ", 3, 61, highlightColor);
  ScreenState = SCREEN_MENU;
  // Item 86 of menu 3 is enabled only while the clipboard holds text.
  MenuItemProperty(3, 86, CLIPBOARDHASTEXT() ? menuprop::ENABLE : menuprop::GREY);
  const std::int32_t id = PullDownMenu(1, 0, 0);
  menuRequest = 0;
  mouseButtonDown = false;
  // An out-of-range return field becomes 1, and ActionCode is set to it so the logging screen goes
  // back to that field after the menu.
  if (returnField < 1 || returnField > 25) returnField = 1;
  ActionCode = returnField;
  editDateMask = editTimeMask = editIotaMask = false;
  cancelFlag = 0;

  bool keepMenus = false;
  bool handled = true;
  // Ids 30 and 208 ask the caller to exit through exitRequest -1 and keep the menus as they are.
  if (id == 30 || id == 208) {
    exitRequest = -1;
    keepMenus = true;
  } else if (id == 3203) {
    ABOUTSCREEN();
  } else if (id == 13 || id == 27) {
    handled = false;
  } else {
    handled = FILEMENUCOMMAND(id, keepMenus);
  }
  // An unhandled id, 13 and 27 included, keeps the menus, drops pending input, waits 350 ms and
  // sets tickHoldOff to 1.
  if (!handled) {
    keepMenus = true;
    ConsoleFlushInput();
    ConsoleSleep(350);
    tickHoldOff = 1;
  }

  if (id >= 702 && id <= 716 && !contestMode) {
    SETINI(SettingsPath, "Screen", "Award view", NUMTEXT(static_cast<std::int64_t>(AwardView)));
    SETINI(SettingsPath, "Screen", "Bottom window", NUMTEXT(static_cast<std::int64_t>(BottomWindowMode)));
  }
  if (!keepMenus) {
    BUILDMENUS();
    logbook::PartialRedraw = false;
  } else {
    logbook::PartialRedraw = true;
  }
  // The SCREEN_MENU state set above is raised back to the logging screen when it ranks below it; a
  // higher state left by a command stays.
  if (ScreenState < SCREEN_LOGGING) ScreenState = SCREEN_LOGGING;
}

}  // namespace zol::shell
