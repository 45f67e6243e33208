/*
 * Starts the program, runs its main loop and saves on exit. WINMAIN sets up the console, settings,
 * command line and contest mode, opens a logbook (or quits if the chooser is cancelled), builds
 * the menus, may connect to telnet, then starts the timer and the shutdown handler. After that it
 * calls MAINLOOPPASS until it returns false. Each pass flushes the files, handles a menu command
 * and any discard confirmation, then runs the screen that ScreenState selects, and that screen
 * returns to the logging state. SHUTDOWNHANDLER only sets quitFlag, which the loop reads;
 * SAVEANDCLOSE runs its work only once.
 */
#include "shell/winmain.h"

#include <string>

#include "cluster/cluster.h"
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
#include "logbook/logscreen.h"
#include "logbook/state.h"
#include "logbook/viewer.h"
#include "logtools/logtools.h"
#include "lookup/state.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "shell/menucommand.h"
#include "shell/menutree.h"
#include "shell/screens.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "shell/tick.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::shell {

namespace {

// Makes SAVEANDCLOSE do its work only once; resetMainState clears it.
bool exitRoutineDone = false;

QsoRecord& screenQso() { return logbook::QsoBuffer[logbook::screenSlot]; }

void blankSlotsForStart() {
  // Slot 0 is left as it is; only the listed fields of the other slots are cleared.
  for (int slot = 1; slot < logbook::QSO_SLOTS; ++slot) {
    QsoRecord& qso = logbook::QsoBuffer[static_cast<std::size_t>(slot)];
    for (auto field : {qso::callsign, qso::mode, qso::modeExt, qso::frequency, qso::power, qso::reportSent,
                       qso::reportRcvd, qso::tenTen, qso::iota, qso::wpxPrefix, qso::dxccPrefix, qso::qth,
                       qso::country, qso::reserved})
      qso.clear(field);
  }
}

// The port-I/O driver is wanted when the band-data ports, or else the keyer ports, of
// the two stations add up to more than 500.
void openPortDriverWhenWanted() {
  portDriverHandle = 0;
  const std::int64_t antennas = station::AntennaPort[1] + station::AntennaPort[2];
  const double keyers = VAL(GETINI(SettingsPath, "CW1", "port", "0")) + VAL(GETINI(SettingsPath, "CW2", "port", "0"));
  // For example, CW1 port "888" with CW2 "0" adds up to 888 and opens the driver; otherwise
  // portDriverHandle stays 0.
  if (antennas > 500 || keyers > 500) station::OPENPORTDRIVER(portDriverHandle, SettingsPath);
}

void announceStation() {
  if (!station::PortsReopenRequest || station::CurrentStation < 1) return;
  const auto& keyer = station::DeviceTable[station::CurrentStation == 2 ? station::CW2 : station::CW1];
  // A keyer type that is "NONE" (in any case) or blank shows no splash.
  if (UCASE(TRIM(keyer.type)) == "NONE" || TRIM(keyer.type).empty()) return;
  SplashBoxShow(34, 1, 32766, 32766, "STATION #" + NUMTEXT(static_cast<std::int64_t>(station::CurrentStation)) +
                                         " selected",
                keyer.type, "", 2, 0);
  SplashBoxHide();
}

void afterScreen() {
  rigOffScreen = 0;
  clusterOffScreen = 0;
  ScreenState = SCREEN_LOGGING;
  ActionCode = 1;
}

void editByCall() {
  loggingScreenShown = 0;
  std::int32_t n = 0;
  const std::string search = lastPartialCall;
  // The autoLogging value is saved only for a plain edit-by-call, but it is restored from
  // savedAutoLogging in every case.
  if (!logbook::editByNumber && !logbook::editFromNetList) savedAutoLogging = autoLogging;
  logbook::EditFoundCount = 0;
  // Setting these to -1 stops the tick's rig poll and spot line during the search.
  rigOffScreen = -1;
  clusterOffScreen = -1;
  BOX("", 1, 80, 3, 36, mainColor, -1);
  logbook::EDITQSONUMBER(search, n);
  if (logbook::EditFoundCount == 0) {
    // 80-42-18 leaves 20 line characters after the text.
    MHPRNTNT(" Entries Found = 0 " + std::string(80 - 42 - 18, '\xC4'), 36, 42, mainColor);
    CursorOff();
    if (!TRIM(search).empty())
      SHOWMESSAGE("No matching entries found in logbook \\n" + UCASE(logbook::LogName) + ".", 262144,
                  " Search complete");
  }
  // The scratch slot is copied to the screen slot whether or not anything was found.
  logbook::QsoBuffer[logbook::screenSlot] = logbook::QsoBuffer[logbook::scratchSlot];
  autoLogging = savedAutoLogging;
  afterScreen();
}

}  // namespace

void resetMainState() {
  cancelFlag = 0;
  isNt = -1;
  consoleWindowHandle = 0;
  interfaceMode = 0;
  savedAutoLogging = 0;
  lastQsoTime = 0.0;
  portDriverHandle = 0;
  loggingScreenShown = fullScreenMenu = ScreenBusy = rigOffScreen = clusterOffScreen = 0;
  bottomWindowRedraw = dxccNeededPending = terminalBusy = 0;
  // A default TickState restarts the tick's phase, file and display memory.
  Tick = TickState{};
  ScreenState = SCREEN_LOGGING;
  quitFlag = 0;
  menuRequest = 0;
  tickHoldOff = 0;
  exitRoutineDone = false;
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  std::string name;
  for (const std::string& arg : args) {
    // Only two-character arguments that begin with '/' are switches, and only "/C" (uppercase) has
    // an effect. The remaining arguments are joined with spaces; for example {"My","Log","/C"}
    // gives "My Log" with contest on.
    if (arg.size() == 2 && arg[0] == '/') {
      if (arg == "/C") line.contest = true;
      continue;
    }
    if (!name.empty()) name += ' ';
    name += arg;
  }
  line.logName = name;
  return line;
}

std::int32_t SHUTDOWNHANDLER(std::int32_t) {
  quitFlag = -1;
  return 1;
}

void SAVEANDCLOSE() {
  if (exitRoutineDone) return;
  exitRoutineDone = true;
  if (station::WinKeyInUse) station::wkClose();
  // The timer stops before the files close, so no tick runs in between.
  OnTimer(0, TIMERCALLBACK);
  CLOSEALLFILES();
  if (portDriverHandle > 0) portDriverHandle = 0;
  // The window position is saved only when the window is not minimized; "Maximized" can be YES
  // only on non-NT.
  if (!ConsoleIsMinimized()) {
    SETINI(SettingsPath, "Screen", "Window Left", NUMTEXT(static_cast<std::int64_t>(ConsoleInfo(20))));
    SETINI(SettingsPath, "Screen", "Window Top", NUMTEXT(static_cast<std::int64_t>(ConsoleInfo(21))));
    SETINI(SettingsPath, "Screen", "Window Maximized", !isNt && ConsoleIsMaximized() ? "YES" : "NO");
  }
  const QsoRecord& qso = screenQso();
  SETINI(SettingsPath, "General", "Last Frequency", qso.get(qso::frequency));
  SETINI(SettingsPath, "General", "Last Mode", qso.fullMode());
  // "2" for station two, otherwise "1" if a rig is on, else "0".
  SETINI(SettingsPath, "General", "Last Rig", station::StationTwoFlag ? "2" : station::RigOn ? "1" : "0");
  EXITSCREEN();
}

bool MAINLOOPPASS() {
  FLUSHFILE(LOGBOOK_FILE);
  FLUSHFILE(NOTES_FILE);
  if (menuRequest) {
    std::int16_t exitRequest = 0;
    MENUCOMMAND(exitRequest);
    if (exitRequest) {
      // NUL bytes are removed and the call is stored back; a blank call ends the program without
      // asking.
      std::string call(screenQso().raw(qso::callsign));
      std::erase(call, '\0');
      screenQso().set(qso::callsign, call);
      const std::string trimmed = TRIM(call);
      if (trimmed.empty()) return false;
      std::int16_t answer = 0;
      cancelFlag = 0;
      GETANSWER("You are presently editing the QSO record for " + trimmed + ".\\n\\n" +
                    "Do you really want to DISCARD UNSAVED CHANGES ",
                2, 32, cancelFlag, answer);
      // The program leaves only if the answer is yes and the box was not cancelled.
      const bool leave = answer && !cancelFlag;
      cancelFlag = 0;
      if (leave) return false;
    }
  }
  if (quitFlag) return false;

  switch (ScreenState) {
    case SCREEN_SEARCH: {
      loggingScreenShown = 0;
      rigOffScreen = clusterOffScreen = -1;
      const std::int16_t saved = autoLogging;
      logtools::SEARCHLOG(0);
      autoLogging = saved;
      afterScreen();
      break;
    }
    case SCREEN_SORT_REBUILD:
      rigOffScreen = clusterOffScreen = -1;
      logtools::SORTLOG();
      afterScreen();
      break;
    case SCREEN_EDIT_BY_CALL:
      editByCall();
      break;
    case SCREEN_LOG_VIEWER:
      MAINMENUERASE(consoleWindowHandle);
      fullScreenMenu = -1;
      loggingScreenShown = 0;
      savedAutoLogging = autoLogging;
      CLEARSCREEN();
      logbook::VIEWLOGBOOK();
      autoLogging = savedAutoLogging;
      ScreenState = SCREEN_LOGGING;
      ActionCode = 1;
      break;
    case SCREEN_QSO_INTERFACE:
      SHOWMESSAGE("The QSO data interface is not available in this version.", 0, " QSO data interface");
      interfaceMode = 0;
      ScreenState = SCREEN_LOGGING;
      ActionCode = returnField;
      break;
    default:
      // Logging screen: the tick is held off for 500 ticks, the screen flags are reset, and the
      // DXCC-needed panel is taken from LastDxSpotPanel[0].
      tickHoldOff = 500;
      ScreenBusy = 0;
      fullScreenMenu = 0;
      loggingScreenShown = -1;
      bottomWindowRedraw = -1;
      dxccNeededPending = LastDxSpotPanel[0];
      rigOffScreen = clusterOffScreen = 0;
      logbook::LOGSCREEN();
      break;
  }
  ConsoleSleep(0);
  return !quitFlag;
}

std::int32_t WINMAIN(const std::vector<std::string>& args) {
  SETTEXTCODEPAGE(850);
  wireProgram();
  InitConsoleTools();

  const std::string folder = programFolder();
  // Without the program folder the program returns 1 before touching the console title or
  // settings.
  if (!initProgramFolder()) {
    SHOWERROR("The program folder " + folder + " cannot be created.\\nWin-ZOL* cannot start without it.");
    return 1;
  }
  fs::makeDirectories(folder + "Logs/");
  CHANGEDIR(folder);
  CustomIcon(folder + "WIN_ZOL.ICO");
  Console80x(36);
  isNt = ISNT() ? -1 : 0;
  CLEARSCREEN();
  lookup::CallbookLoginTime = DATETOSERIAL("19000101");

  const std::string title = programTitle();
  // A running instance only brings a warning; startup continues after OK.
  if (AlreadyRunning(title, 9)) {
    SHOWMESSAGE("It seems that you're already running Win-ZOL*.\\n\\n"
                "Please note that Win-ZOL* was not designed to run\\n"
                "more than one instance of the program at the same time.\\n\\n"
                "Proceed at your own risk or quit the already running\\n"
                "instance before you click OK.",
                0, " Win-ZOL* is already running");
  }
  ConsoleTitle(title);
  consoleWindowHandle = hConsoleWindow();
  ConsoleWindow(1);

  blankSlotsForStart();
  SettingsPath = folder + "WIN-ZOL.INI";
  // The settings file is made writable before LOADSETTINGS reads it and SAVEANDCLOSE writes it.
  if (MHFILEEXISTS(SettingsPath)) fs::makeWritable(SettingsPath);
  station::wkSetCallback();
  LOADSETTINGS();

  editWholeLine = true;
  editHighlight = false;
  cluster::WwvPending = 0;
  lastRangeStartDate.clear();
  lastRangeEndDate.clear();
  interfaceMode = 0;
  MouseInput(1);

  const CommandLine line = parseCommandLine(args);
  if (!line.logName.empty()) {
    logbook::LogName = line.logName;
    // A bare log name is looked for in the Logs folder; a name with a path separator keeps the
    // current LogFolder.
    if (line.logName.find_first_of("/\\") == std::string::npos) logbook::LogFolder = folder + "Logs/";
  }
  if (line.contest) contestMode = -1;

  if (contestMode) {
    autoLogging = -1;
    ScreenState = SCREEN_SORT_REBUILD;
    loggingScreenShown = 0;
    contest::CONTESTINIT();
    contest::CONTESTSETUP();
    contest::CONTESTSETUPLOG();
    // The contest exchanges are padded to 10 characters for the report fields.
    screenQso().set(qso::reportSent, PADRIGHT(contest::DefaultSentExchange, 10));
    screenQso().set(qso::reportRcvd, PADRIGHT(contest::DefaultRcvdExchange, 10));
  }

  openPortDriverWhenWanted();
  station::LOADCWMEMORIES();

  // A named log is opened directly; otherwise the chooser runs, and cancelling it saves and exits
  // with 0.
  if (!line.logName.empty()) {
    logbook::SETLOGBOOK(-1);
  } else {
    cancelFlag = 0;
    logbook::CHOOSELOGBOOK();
    if (cancelFlag) {
      SAVEANDCLOSE();
      return 0;
    }
  }

  ScreenState = SCREEN_LOGGING;
  ActionCode = 9001;
  ConsoleFlushInput();
  lastQsoTime = NOW();
  // 78 spaces, the same width as a spots-file piece.
  Tick.spotsLine = std::string(78, ' ');
  cluster::LastSpotText.clear();

  BUILDMENUS();

  if (cluster::ASKTELNETCONNECT()) {
    tickHoldOff = 99999;
    cluster::TELNETCONNECT();
    if (!TRIM(cluster::TelnetHost).empty()) {
      ActionCode = 1201;
      logbook::MenuMarker = true;
    }
  }
  announceStation();
  // The timer starts only after the logbook and menus exist, and the shutdown handler is installed
  // after that.
  TIMERON();
  OnShutdown(SHUTDOWNHANDLER);
  PLOCATE(2, 12);

  // Each pass does one screen's work; the loop ends on a false result from a quit or a confirmed
  // discard.
  while (MAINLOOPPASS()) {
  }
  SAVEANDCLOSE();
  return 0;
}

}  // namespace zol::shell
