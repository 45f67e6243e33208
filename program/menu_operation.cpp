// The Operation, View and Contest menus: most items hand over to a screen through the
// screen state, or run it here and come back to the logging screen.
#include <optional>
#include <string>

#include "cluster/cluster.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dialogs.h"
#include "common/ini.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "common/screen.h"
#include "common/shellsound.h"
#include "contest/contest.h"
#include "contest/state.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logscreen/logscreen.h"
#include "logscreen/netlist.h"
#include "logscreen/state.h"
#include "logscreen/viewer.h"
#include "logtools/state.h"
#include "program/menu_commands.h"
#include "program/settings.h"
#include "shell/boxes.h"
#include "shell/state.h"
#include "shell/timer.h"
#include "station/cwmemories.h"
#include "station/setup.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::program {

namespace {


// Whether the open logbook holds a QSO; told when it holds none, so that an item that
// needs QSOs is never chosen without a word.
bool hasQsos() {
  if (logbook::book.QsoCount > 0) return true;
  prompt::message("The logbook " + UCASE(TRIM(logbook::book.LogName)) + " holds no QSOs yet.", mb::ICONINFORMATION,
                  " Win-ZOL*");
  return false;
}

void setLogging(bool automatic) {
  shell::settings.autoLogging = automatic ? -1 : 0;
  storeSetting(shell::settings.SettingsPath, "Screen", "AUTO", automatic ? "-1" : "0");
  if (automatic) logbook::screenQso().set(qso::power, PADRIGHT(logbook::defaultReports.power, 4));
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
}

void findCallsign(bool exact) {
  logtools::tools.ExactCallMatch = exact ? -1 : 0;
  shell::loop.ScreenState = shell::SCREEN_EDIT_BY_CALL;
  shell::TIMEROFF();
  const std::optional<std::string> answer =
      exact ? prompt::input(" Edit - Find EXACT CALLSIGN matches", "Enter a CALLSIGN to edit:", shell::answers.lastPartialCall)
            : prompt::input(" Win-ZOL* Edit - Find PARTIAL CALLSIGN matches", "Enter a CALLSIGN to edit:",
                            shell::answers.lastPartialCall);
  // A cancelled box leaves the last search as it was.
  if (!answer) shell::loop.ScreenState = shell::SCREEN_LOGGING;
  else shell::answers.lastPartialCall = UCASE(TRIM(*answer));
  shell::TIMERON();
}

void viewLogbook(bool detail) {
  shell::loop.ScreenState = shell::SCREEN_LOG_VIEWER;
  shell::loop.fullScreenMenu = -1;
  logtools::tools.DetailView = detail ? -1 : 0;
}

void sortBy(std::int32_t id) {
  MenuItemProperty(6, id, menuprop::CHECK);
  logbook::book.LogSortField = static_cast<std::int16_t>(id - 600);
  logtools::tools.SortDescription = XFIELD(id - 600);
  shell::loop.ScreenState = shell::SCREEN_SORT_REBUILD;
}

void cwKeyer() {
  MAINMENUERASE();
  if (station::devices.WinKeyInUse) station::WINKEYKEYER(-1);
  else station::BUILTINKEYER(-1);
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
}

void dataTerminal() {
  MAINMENUERASE();
  shell::loop.ScreenState = shell::SCREEN_DATA_TERMINAL;
  shell::loop.clusterOffScreen = 0;
  cluster::DATATERMINAL();
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
}

void spotFields(void (*action)(std::string&, std::string&)) {
  std::string frequency = PADRIGHT(logbook::screenQso().raw(qso::frequency), 9);
  std::string callsign = PADRIGHT(logbook::screenQso().raw(qso::callsign), 12);
  action(frequency, callsign);
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
}

void operatorCallsign() {
  std::string call = TRIM(logbook::screenQso().raw(qso::operatorCall));
  GETOPERATORS(shell::settings.SettingsPath, call);
  logbook::setOperator(call);
}

void switchStation(std::int32_t id) {
  station::devices.StationTwoFlag = id == 2501 ? -1 : 0;
  station::SELECTSTATION();
}

// The lower panel: an award view (1 to 5) or a bottom-window choice (1 to 7).
void showAward(std::int16_t view) {
  auto& s = shell::settings;
  if (s.BottomWindowMode == 6) s.BottomWindowMode = 1;
  if (s.BottomWindowMode == 4 || s.BottomWindowMode == 5 || s.BottomWindowMode == 7) s.BottomWindowMode = 3;
  s.AwardView = view;
}

void showBottom(std::int16_t mode) {
  auto& s = shell::settings;
  s.BottomWindowMode = mode;
  if (mode == 4) {
    s.LastDxSpotPanel[0] = 0;
    s.AwardView = 6;
    return;
  }
  if (mode == 2) {
    s.LastDxSpotPanel[0] = -1;
    shell::loop.dxccNeededPending = -1;
  } else if (mode != 3 && mode != 5) {
    s.LastDxSpotPanel[0] = 0;
  }
  if (s.AwardView == 6) s.AwardView = 1;
}

// Leaves for a contest screen and comes back to the logging screen afterwards.
template <typename Screen>
void contestScreen(bool eraseBar, std::int16_t state, Screen screen) {
  if (eraseBar) MAINMENUERASE();
  shell::loop.loggingScreenShown = 0;
  shell::loop.ScreenState = state;
  screen();
  // A screen of the whole console (the entry form, the score box) goes as a whole: the
  // logging screen does not draw its last row, where their bottom lines stand.
  if (eraseBar) shell::CLEARSCREEN();
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  shell::loop.loggingScreenShown = -1;
}

void loadLogbook() {
  // A logbook that cannot be read has been told by the load itself; the screen goes on
  // with what is in memory.
  if (!logbook::LOADLOGBOOK()) shell::loop.cancelFlag = 0;
}

// Contest mode switched off: the needed multipliers no longer have a panel below.
void leaveContestPanels() {
  if (shell::settings.BottomWindowMode != 4) return;
  shell::settings.BottomWindowMode = 3;
  shell::settings.AwardView = 1;
  contest::multipliers.NextSerial = 0;
}

// The screen QSO takes the contest's reports (none once contest mode is off) and the
// default INFO text; once contest mode is off also the default TRACK text, where the
// contest kept its multiplier key.
void takeContestReports() {
  logbook::screenQso().set(qso::reportSent, PADRIGHT(contest::definition.DefaultSentExchange, 10));
  logbook::screenQso().set(qso::reportRcvd, PADRIGHT(contest::definition.DefaultRcvdExchange, 10));
  logbook::screenQso().set(qso::infoField, PADRIGHT(logbook::defaultReports.info, 36));
  if (!shell::loop.contestMode) logbook::screenQso().set(qso::trackField, logscreen::trackDefault());
}

void contestOnOff(MenuOutcome& outcome) {
  auto& loop = shell::loop;
  MAINMENUERASE();
  if (loop.contestMode) {
    loop.contestMode = 0;
  } else {
    prompt::message("Please note that the Win-ZOL* contest module is no longer actively maintained or supported. "
                    "You may still use it, though.",
                    mb::OK | mb::ICONEXCLAMATION, " Deprecated function");
    shell::settings.autoLogging = -1;
    loop.contestMode = -1;
  }
  if (!loop.contestMode) {
    contest::definition.DefaultSentExchange.clear();
    contest::definition.DefaultRcvdExchange.clear();
  } else {
    if (TRIM(logbook::screenQso().raw(qso::callsign)).empty()) logscreen::screen.keepScreenQso = 0;
    loop.loggingScreenShown = 0;
    loop.ScreenState = shell::SCREEN_CONTEST_SETUP;
    contest::CONTESTINIT();
    contest::CONTESTSETUP();
    if (loop.quitFlag) {
      outcome.endNow = true;
      return;
    }
  }
  if (!loop.contestMode) leaveContestPanels();
  loop.terminalBusy = -1;
  CursorLocate(1, 1);
  FILLIT(1, 80, 1, 36, 8 * 16 + 7);
  station::LOADCWMEMORIES();
  // The logbook chosen is loaded again once the contest is set up: that load asks for the
  // next serial number and shows the notes, the chooser's own load does not.
  logbook::book.LoadRepeatedNext = true;
  logbook::CHOOSELOGBOOK();
  logbook::book.LoadRepeatedNext = false;
  contest::CONTESTSETUPLOG();
  loadLogbook();
  takeContestReports();
  shell::editor.ActionCode = 1;
  outcome.loggingScreenTask = true;  // the screen of the other mode starts at its callsign
  loop.ScreenState = shell::SCREEN_LOGGING;
  loop.loggingScreenShown = -1;
  CursorLocate(2, 12);
  loop.terminalBusy = 0;
}

}  // namespace

bool OPERATIONMENUCOMMAND(std::int32_t id, MenuOutcome& outcome) {
  auto& loop = shell::loop;
  if (id >= 601 && id <= 627) {
    sortBy(id);
    return true;
  }
  switch (id) {
    // Operation menu.
    case 401: setLogging(true); return true;
    case 402: setLogging(false); return true;
    case 801: findCallsign(true); return true;
    case 802:
      if (!hasQsos()) return true;
      findCallsign(false);
      return true;
    case 803:
      if (!hasQsos()) return true;
      // The net list keeps the logging mode it found.
      loop.savedAutoLogging = shell::settings.autoLogging;
      logscreen::NETROUNDTABLE();
      if (shell::qsoEdit.editFromNetList != 0) {
        // The picked QSO opens on the logging screen as it is stored.
        if (logscreen::readQsoForEdit(shell::qsoEdit.editQsoNumber)) logscreen::screen.keepScreenQso = -1;
      } else {
        shell::settings.autoLogging = loop.savedAutoLogging;
        loop.ScreenState = shell::SCREEN_LOGGING;
      }
      return true;
    case 804: logbook::DELETEQSORANGE(); return true;
    case 404:
    case 405:
      if (!hasQsos()) return true;
      viewLogbook(id == 405);
      return true;
    case 412:
      if (!hasQsos()) return true;
      MAINMENUERASE();
      loop.ScreenState = shell::SCREEN_SEARCH;
      return true;
    case 406:
      if (station::rig.RotatorOn && station::devices.RotorDevice > 0) station::ROTATORMENU();
      return true;
    case 407: cwKeyer(); return true;
    case 408: dataTerminal(); return true;
    case 409:
      MAINMENUERASE();
      spotFields(cluster::CLUSTERWINDOW);
      return true;
    case 410: spotFields(cluster::SENDDXSPOT); return true;
    case 411: operatorCallsign(); return true;
    case 2501:
    case 2502: switchStation(id); return true;

    // View menu.
    case 702: showAward(1); return true;
    case 703: showAward(2); return true;
    case 704: showAward(3); return true;
    case 705: showAward(4); return true;
    case 706: showAward(5); return true;
    case 710: showBottom(1); return true;
    case 711: showBottom(2); return true;
    case 712: showBottom(3); return true;
    case 713: showBottom(4); return true;
    case 714: showBottom(5); return true;
    case 715: showBottom(6); return true;
    case 716: showBottom(7); return true;

    // Contest menu.
    case 501: contestOnOff(outcome); return true;
    case 502:
      outcome.loggingScreenTask = true;  // the contest's screen starts at its callsign
      contestScreen(true, shell::SCREEN_CONTEST_SETUP, [] {
        contest::CONTESTSETUP();
        // Another contest, or contest mode ended by No, has a memories file of its own.
        if (station::cwMemoriesPath() != station::keyer.memoriesPath) station::LOADCWMEMORIES();
        contest::CONTESTSETUPLOG();
        loadLogbook();
        // No to the set-up's question ends contest mode, as the contest switch does:
        // the logging screen goes on without the contest's panel and reports.
        if (!shell::loop.contestMode) {
          leaveContestPanels();
          takeContestReports();
        }
        shell::editor.ActionCode = 1;
      });
      return true;
    case 503:
      contestScreen(false, shell::SCREEN_CONTEST_SETUP, [] { contest::DUPESHEETS(); });
      loop.cancelFlag = 0;
      return true;
    case 504: contestScreen(true, shell::SCREEN_CONTEST_SETUP, [] { contest::CABRILLOINFO(); }); return true;
    case 505:
      contestScreen(true, shell::SCREEN_CONTEST_SETUP, [] {
        contest::cabrillo.set(contest::cab::claimedScore, std::string(20, ' '));
        shell::CLEARSCREEN();
        // A program that is closing goes no further: no score, no file, no editor.
        contest::CABRILLOINFO();
        if (shell::loop.quitFlag) return;
        contest::CONTESTSCORE();
        if (shell::loop.quitFlag) return;
        contest::CABRILLOWRITE();
      });
      return true;
    case 506: contestScreen(true, shell::SCREEN_SORT_REBUILD, [] { contest::ASCIIRESULTS(); }); return true;
    case 507: {
      const std::string url = TRIM(shell::settings.ContestCalendarUrl);
      openWebPage(url.empty() ? DEFAULT_CONTEST_CALENDAR_URL : url);
      return true;
    }
    default: return false;
  }
}

}  // namespace zol::program
