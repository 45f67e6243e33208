#include "program/winmain.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cluster/cluster.h"
#include "common/prompt.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/screen.h"
#include "common/textcodepage.h"
#include "common/timing.h"
#include "contest/contest.h"
#include "logbook/logfiles.h"
#include "logscreen/logscreen.h"
#include "logbook/state.h"
#include "logscreen/viewer.h"
#include "logtools/logtools.h"
#include "lookup/state.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "program/datainterface.h"
#include "program/menucommand.h"
#include "program/menutree.h"
#include "program/screens.h"
#include "program/settings.h"
#include "program/state.h"
#include "shell/state.h"
#include "program/tick.h"
#include "shell/timer.h"
#include "station/portlines.h"
#include "station/state.h"
#include "station/station.h"
#include "logscreen/state.h"
#include "cluster/state.h"

namespace zol::program {

namespace {


void blankSlotsForStart() {
  for (int slot = 1; slot < logbook::QSO_SLOTS; ++slot) {
    QsoRecord& qso = logbook::book.QsoBuffer[static_cast<std::size_t>(slot)];
    for (auto field : {qso::callsign, qso::mode, qso::modeExt, qso::frequency, qso::power, qso::reportSent,
                       qso::reportRcvd, qso::tenTen, qso::iota, qso::wpxPrefix, qso::dxccPrefix, qso::qth,
                       qso::country, qso::reserved})
      qso.clear(field);
  }
}

// The port-I/O driver is wanted when the band-data ports, or else the keyer ports, of
// the two stations add up to more than 500.
void openPortDriverWhenWanted() {
  shell::loop.portDriverHandle = 0;
  const std::int64_t antennas = station::devices.AntennaPort[1] + station::devices.AntennaPort[2];
  const double keyers = VAL(GETINI(shell::settings.SettingsPath, "CW1", "port", "0")) + VAL(GETINI(shell::settings.SettingsPath, "CW2", "port", "0"));
  if (antennas > 500 || keyers > 500) station::OPENPORTDRIVER(shell::loop.portDriverHandle, shell::settings.SettingsPath);
}

void announceStation() {
  if (!station::devices.PortsReopenRequest || station::devices.CurrentStation < 1) return;
  const auto& keyer = station::devices.DeviceTable[station::devices.CurrentStation == 2 ? station::CW2 : station::CW1];
  if (UCASE(TRIM(keyer.type)) == "NONE" || TRIM(keyer.type).empty()) return;
  SplashBoxShow(34, 1, 32766, 32766, "STATION #" + NUMTEXT(static_cast<std::int64_t>(station::devices.CurrentStation)) +
                                         " selected",
                keyer.type, "", 2, 0);
  shell::holdSplashBox();  // up long enough to be read
}

// Whether the QSO on the logging screen may be given up as the program ends: it holds no
// callsign, or the operator answers Yes to discarding it (No and Esc keep it).
bool typedQsoMayGo() {
  std::string call(logbook::screenQso().raw(qso::callsign));
  std::erase(call, '\0');
  logbook::screenQso().set(qso::callsign, call);
  const std::string trimmed = TRIM(call);
  if (trimmed.empty()) return true;
  std::int16_t answer = 0;
  shell::loop.cancelFlag = 0;
  prompt::answer("You are presently editing the QSO record for " + trimmed + ".\\n\\n" +
                     "Do you really want to DISCARD UNSAVED CHANGES ",
                 2, 32, shell::loop.cancelFlag, answer);
  const bool leave = answer && !shell::loop.cancelFlag;
  shell::loop.cancelFlag = 0;
  return leave;
}

// A refused logbook and a cancelled dialog leave no logbook open, and no QSO could be
// saved: the operator is asked for one until a logbook is open. Cancelling the dialog
// then ends the program, as at the start, but a QSO typed on the screen first asks
// whether it is to be discarded; false when the program is to end.
bool logbookOpenOrChosen() {
  bool asked = false;
  while (!FILEISOPEN(LOGBOOK_FILE)) {
    if (shell::loop.quitFlag) return false;
    asked = true;
    logbook::book.LogName.clear();  // the refused name is no current logbook
    prompt::message("No logbook is open.\\n\\nChoose or type the name of a logbook in the dialog that follows;\\n"
                    "Cancel there ends Win-ZOL*.",
                    mb::ICONEXCLAMATION, " Win-ZOL* logbook");
    shell::loop.cancelFlag = 0;
    logbook::CHOOSELOGBOOK();
    if (shell::loop.cancelFlag && !FILEISOPEN(LOGBOOK_FILE) && typedQsoMayGo()) return false;
  }
  if (asked) {
    shell::loop.cancelFlag = 0;
    shell::loop.FullRedraw = true;
    shell::editor.ActionCode = 9001;  // the logging screen is drawn again for the logbook chosen
  }
  return true;
}

void afterScreen() {
  shell::loop.rigOffScreen = 0;
  shell::loop.clusterOffScreen = 0;
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  shell::editor.ActionCode = 1;
}

void editByCall() {
  shell::loop.loggingScreenShown = 0;
  std::int32_t n = 0;
  const std::string search = shell::answers.lastPartialCall;
  if (!shell::qsoEdit.editByNumber && !shell::qsoEdit.editFromNetList) shell::loop.savedAutoLogging = shell::settings.autoLogging;
  logscreen::screen.EditFoundCount = 0;
  shell::loop.rigOffScreen = -1;
  shell::loop.clusterOffScreen = -1;
  BOX("", 1, 80, 3, 36, shell::colours.mainColor, -1);
  logscreen::EDITQSONUMBER(search, n);
  if (logscreen::screen.EditFoundCount == 0) {
    MHPRNTNT(" Entries Found = 0 " + std::string(80 - 42 - 18, '\xC4'), 36, 42, shell::colours.mainColor);
    CursorOff();
    if (!TRIM(search).empty())
      prompt::message("No matching entries found in logbook \\n" + UCASE(logbook::book.LogName) + ".", mb::TOPMOST,
                  " Search complete");
  }
  logscreen::restoreQsoInProgress();
  shell::settings.autoLogging = shell::loop.savedAutoLogging;
  afterScreen();
}

}  // namespace


CommandLine parseCommandLine(const std::vector<std::string>& args, const std::string& startFolder) {
  CommandLine line;
  std::string name;
  for (const std::string& arg : args) {
    if (arg.size() == 2 && arg[0] == '/') {
      if (arg == "/C") line.contest = true;
      continue;
    }
    if (!arg.empty() && arg[0] == '-') {
      if (arg == "--help") line.help = true;
      else if (arg == "--version") line.version = true;
      else if (line.unknownOption.empty()) line.unknownOption = arg;
      continue;
    }
    if (!name.empty()) name += ' ';
    name += arg;
  }
  // A "/" leads into a folder where the text before it is one that exists; the first
  // other "/" ends the logbook's name, and what follows it is switches ("W1AW/C" is the
  // logbook W1AW in contest mode, "W1AW/P" the logbook W1AW).
  const std::string from = startFolder.empty() ? fs::currentDirectory() : startFolder;
  const bool absolute = !name.empty() && name[0] == '/';
  for (std::size_t at = name.find('/', 1); at != std::string::npos; at = name.find('/', at + 1)) {
    if (fs::isDirectory((absolute ? std::string() : from) + name.substr(0, at + 1))) continue;
    if (name.find("/C", at) != std::string::npos) line.contest = true;
    name.resize(at);
    break;
  }
  // A folder given from the one the program was started in, which is not the current one
  // once the program runs.
  if (!absolute && name.find('/') != std::string::npos) name = from + name;
  line.logName = name;
  return line;
}

std::int32_t SHUTDOWNHANDLER(std::int32_t) {
  shell::loop.quitFlag = -1;
  return SHUTDOWN_HANDLED;
}

void SAVEANDCLOSE() {
  if (exitState.exitRoutineDone) return;
  exitState.exitRoutineDone = true;
  console::current().setLastResort(nullptr);
  // A load still reading behind the first screen is let go; the next opening loads anew.
  logbook::stopLoad();
  if (station::devices.WinKeyInUse) station::wkClose();
  OnTimer(0, shell::TIMERCALLBACK);
  cluster::flushSpotList();  // the last spots gathered reach the spot list
  CLOSEALLFILES();
  station::CLOSEPORTDRIVER(shell::loop.portDriverHandle);
  // The window and the last frequency, mode and rig, for the next start. A failure is told
  // once; when the terminal has gone nobody is there to tell, and the file stays as it was.
  std::vector<std::pair<std::string, std::string>> screenKeys, generalKeys;
  if (!ConsoleIsMinimized()) {
    screenKeys = {{"Window Left", NUMTEXT(static_cast<std::int64_t>(ConsoleInfo(20)))},
                  {"Window Top", NUMTEXT(static_cast<std::int64_t>(ConsoleInfo(21)))},
                  {"Window Maximized", !shell::loop.isNt && ConsoleIsMaximized() ? "YES" : "NO"}};
  }
  // The last frequency, mode and rig always, also after a cancelled start; a frequency or
  // mode the screen never had (no logbook opened, the rig not heard) keeps the stored one.
  for (const auto& [key, value] : lastValuesInUse())
    generalKeys.emplace_back(key, value.empty() ? GETINI(shell::settings.SettingsPath, "General", key, "") : value);
  bool written = true;
  for (const auto& [key, value] : screenKeys) written &= SETINI(shell::settings.SettingsPath, "Screen", key, value);
  for (const auto& [key, value] : generalKeys) written &= SETINI(shell::settings.SettingsPath, "General", key, value);
  if (!written && !shell::loop.quitFlag)
    prompt::error("Could not save the window and the last frequency in " + shell::settings.SettingsPath + ".");
  EXITSCREEN();
}

bool MAINLOOPPASS() {
  // Every write is flushed where it is made; this catches what a screen may have left.
  const bool flushed = FLUSHFILE(LOGBOOK_FILE) && FLUSHFILE(NOTES_FILE);
  if (!flushed && !exitState.flushFailureShown) {
    exitState.flushFailureShown = true;
    prompt::error("The logbook " + logbook::book.LogFolder + logbook::book.LogName +
                     " could not be written to the disk.\\nSave your work elsewhere before you go on.");
  }
  // The load that reads the logbook behind the first screen is finished by the logging
  // screen; a menu or another screen reached first finishes it here.
  const bool toLoggingScreen = shell::loop.ScreenState != shell::SCREEN_SEARCH &&
                               shell::loop.ScreenState != shell::SCREEN_SORT_REBUILD &&
                               shell::loop.ScreenState != shell::SCREEN_EDIT_BY_CALL &&
                               shell::loop.ScreenState != shell::SCREEN_LOG_VIEWER &&
                               shell::loop.ScreenState != shell::SCREEN_QSO_INTERFACE;
  if (logbook::loadPending() && (shell::loop.menuRequest || !toLoggingScreen) && !logbook::finishLoad()) {
    if (shell::loop.cancelFlag && !FILEISOPEN(LOGBOOK_FILE) && typedQsoMayGo()) return false;
    shell::loop.ScreenState = shell::SCREEN_LOGGING;
  }
  if (shell::loop.menuRequest) {
    std::int16_t exitRequest = 0;
    MENUCOMMAND(exitRequest);
    if (exitRequest && typedQsoMayGo()) return false;
  }
  if (shell::loop.quitFlag) return false;
  if (!logbookOpenOrChosen()) return false;

  switch (shell::loop.ScreenState) {
    case shell::SCREEN_SEARCH: {
      shell::loop.loggingScreenShown = 0;
      shell::loop.rigOffScreen = shell::loop.clusterOffScreen = -1;
      const std::int16_t saved = shell::settings.autoLogging;
      logtools::SEARCHLOG(0);
      shell::settings.autoLogging = saved;
      afterScreen();
      break;
    }
    case shell::SCREEN_SORT_REBUILD:
      shell::loop.rigOffScreen = shell::loop.clusterOffScreen = -1;
      logtools::SORTLOG();
      afterScreen();
      break;
    case shell::SCREEN_EDIT_BY_CALL:
      editByCall();
      break;
    case shell::SCREEN_LOG_VIEWER:
      MAINMENUERASE(shell::loop.consoleWindowHandle);
      shell::loop.fullScreenMenu = -1;
      shell::loop.loggingScreenShown = 0;
      shell::loop.savedAutoLogging = shell::settings.autoLogging;
      shell::CLEARSCREEN();
      logscreen::VIEWLOGBOOK();
      shell::settings.autoLogging = shell::loop.savedAutoLogging;
      shell::loop.ScreenState = shell::SCREEN_LOGGING;
      shell::editor.ActionCode = 1;
      break;
    case shell::SCREEN_QSO_INTERFACE:
      QSODATAINTERFACE();
      break;
    default:
      shell::loop.tickHoldOff = 500;
      shell::loop.ScreenBusy = 0;
      shell::loop.fullScreenMenu = 0;
      shell::loop.loggingScreenShown = -1;
      shell::loop.bottomWindowRedraw = -1;
      shell::loop.dxccNeededPending = shell::settings.LastDxSpotPanel[0];
      shell::loop.rigOffScreen = shell::loop.clusterOffScreen = 0;
      logscreen::LOGSCREEN();
      break;
  }
  ConsoleSleep(0);
  return !shell::loop.quitFlag;
}

void settleProgramFolder(const std::string& folder) {
  // Copies that a killed program left half written are of no use to anyone; a change of
  // files it left that cannot be finished keeps them, and the operator is told. The
  // journals of a change of a logbook's files taken back (a rename, a delete) are
  // carried out in the logbook folder and the award folder only; anywhere else they are
  // kept, and told of.
  std::string unsettled, told;
  const fs::LogbookPlaces places = logbook::logbookPlaces(folder + "Logs/");
  for (const std::string_view sub : {"", "Logs/", "Awards/", "Contest/", "Output/"}) {
    const bool logbooks = sub == "Logs/" || sub == "Awards/";
    fs::removeStaleTemporaries(folder + std::string(sub), &unsettled, logbooks ? &places : nullptr, &told);
  }
  if (!unsettled.empty()) prompt::error(unsettled);
  if (!told.empty()) prompt::message(told, 0, " Unfinished change of files");
}

std::int32_t WINMAIN(const std::vector<std::string>& args) {
  SETTEXTCODEPAGE(850);
  wireProgram();
  InitConsoleTools();
  OnShutdown(SHUTDOWNHANDLER);
  console::current().setLastResort([] {
    const console::ShutdownReason reason = console::current().shutdownReason();
    SAVEANDCLOSE();  // the exit screen gives the terminal back
    console::endProcess(reason);
  });

  const std::string startFolder = fs::currentDirectory();
  const std::string folder = programFolder();
  std::string seedFailure;
  if (!initProgramFolder({}, &seedFailure)) {
    prompt::error("The program folder " + folder + " cannot be created.\\nWin-ZOL* cannot start without it.");
    return EXIT_CANNOT_START;
  }
  if (!seedFailure.empty())
    prompt::error("The shipped files could not all be copied into the program folder:\\n" + seedFailure);
  settleProgramFolder(folder);
  if (!fs::makeDirectories(folder + "Logs/"))
    prompt::error("The logbook folder " + folder + "Logs/ cannot be created.");
  CHANGEDIR(folder);
  CustomIcon(folder + "WIN_ZOL.ICO");
  Console80x(36);
  shell::loop.isNt = ISNT() ? -1 : 0;
  shell::CLEARSCREEN();
  lookup::callbook.CallbookLoginTime = DATETOSERIAL("19000101");

  const std::string title = programTitle();
  if (AlreadyRunning(title, 9)) {
    prompt::message("It seems that you're already running Win-ZOL*.\\n\\n"
                "Please note that Win-ZOL* was not designed to run\\n"
                "more than one instance of the program at the same time.\\n\\n"
                "Proceed at your own risk or quit the already running\\n"
                "instance before you click OK.",
                0, " Win-ZOL* is already running");
  }
  ConsoleTitle(title);
  shell::loop.consoleWindowHandle = hConsoleWindow();
  ConsoleWindow(1);

  blankSlotsForStart();
  shell::settings.SettingsPath = folder + "WIN-ZOL.INI";
  if (MHFILEEXISTS(shell::settings.SettingsPath)) fs::makeWritable(shell::settings.SettingsPath);
  station::wkSetCallback();
  LOADSETTINGS();

  shell::editor.editWholeLine = true;
  shell::editor.editHighlight = false;
  cluster::spots.WwvPending = 0;
  shell::answers.lastRangeStartDate.clear();
  shell::answers.lastRangeEndDate.clear();
  shell::loop.interfaceMode = 0;
  MouseInput(1);

  const CommandLine line = parseCommandLine(args, startFolder);
  if (!line.logName.empty()) {
    logbook::book.LogName = line.logName;
    if (line.logName.find_first_of("/\\") == std::string::npos) logbook::book.LogFolder = folder + "Logs/";
  }
  if (line.contest) shell::loop.contestMode = -1;

  if (shell::loop.contestMode) {
    shell::settings.autoLogging = -1;
    shell::loop.ScreenState = shell::SCREEN_SORT_REBUILD;
    shell::loop.loggingScreenShown = 0;
    contest::CONTESTINIT();
    contest::CONTESTSETUP();
    contest::CONTESTSETUPLOG();
    logbook::screenQso().set(qso::reportSent, PADRIGHT(contest::definition.DefaultSentExchange, 10));
    logbook::screenQso().set(qso::reportRcvd, PADRIGHT(contest::definition.DefaultRcvdExchange, 10));
  }

  openPortDriverWhenWanted();
  station::LOADCWMEMORIES();

  // The logging screen comes up before the call index of the logbook is read.
  logbook::book.LoadBehindFirstScreen = true;
  if (!line.logName.empty()) {
    logbook::SETLOGBOOK(-1);
    if (!logbookOpenOrChosen()) {
      SAVEANDCLOSE();
      return EXIT_NORMAL;
    }
  } else {
    shell::loop.cancelFlag = 0;
    logbook::CHOOSELOGBOOK();
    if (shell::loop.cancelFlag) {
      SAVEANDCLOSE();
      return EXIT_NORMAL;
    }
  }

  logbook::book.LoadBehindFirstScreen = false;
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  shell::editor.ActionCode = 9001;
  ConsoleFlushInput();
  shell::loop.lastQsoTime = NOW();
  cluster::spots.SpotsLine = std::string(78, ' ');
  cluster::spots.LastSpotText.clear();

  BUILDMENUS();

  if (cluster::ASKTELNETCONNECT()) {
    shell::loop.tickHoldOff = 99999;
    cluster::TELNETCONNECT();
    if (!TRIM(cluster::telnet.TelnetHost).empty()) {
      // The terminal opens as F8 pressed in the callsign field, where the cursor comes
      // back to (not to a field of the contest set-up edited before).
      shell::editor.ActionCode = 1201;
      shell::editor.returnField = 1;
      logscreen::screen.MenuMarker = true;
    }
  }
  announceStation();
  shell::TIMERON();
  PLOCATE(2, 12);

  while (MAINLOOPPASS()) {
  }
  SAVEANDCLOSE();
  return EXIT_NORMAL;
}

}  // namespace zol::program
