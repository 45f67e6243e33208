/*
 * Runs the logging screen's main loop. LOGSCREEN prepares a run and then makes outer passes: each
 * pass calls STARTNEWQSO to set up the QSO in the screen slot and REFRESHLOGSCREEN to redraw it.
 * An inner loop then hands each ActionCode to dispatch, which sends field numbers 1 to 28 to
 * editScreenField and key-code ranges to the save, restamp, clear and Escape actions. All of these
 * share logbook globals and the Run record, and they steer the loop by writing ActionCode,
 * Run.leave and Run.nextOuterPass. Integer flags follow the -1 for true and 0 for false convention
 * throughout. resetLogScreenState returns this shared state to its starting values.
 */
#include "logbook/logscreen.h"

#include <string>

#include "cluster/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/dialogs.h"
#include "common/ini.h"
#include "common/screen.h"
#include "contest/contest.h"
#include "logbook/entryhelpers.h"
#include "logbook/identify.h"
#include "logbook/logscreen_internal.h"
#include "logbook/panels.h"
#include "logbook/state.h"
#include "logtools/logtools.h"
#include "shell/boxes.h"
#include "shell/state.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::logbook {

using namespace zol::shell;

// Run is replaced by a default-constructed LogScreenRun, so all of its fields return to their
// defaults along with the globals listed here.
void resetLogScreenState() {
  editByNumber = editFromNetList = editFromPane = editInProgress = 0;
  editQsoNumber = 0;
  keepScreenQso = 0;
  qsoStartStamp = qsoEndStamp = 0.0;
  stampTaken = 0;
  PartialRedraw = false;
  MenuMarker = false;
  RateText.clear();
  SerialText.clear();
  LastSavedCall.clear();
  LastSavedFrequency.clear();
  LastSavedLogged = false;
  SentReportTyped = RcvdReportTyped = ModeTyped = false;
  DefaultReportsMode.clear();
  DefaultReportsPreviousMode.clear();
  QsyPending = false;
  QsyPendingFrequency.clear();
  QsyPendingMode.clear();
  EditReturnMark = false;
  DisplayDate.clear();
  DisplayTimeOn.clear();
  DisplayTimeOff.clear();
  Run = LogScreenRun{};
}

namespace {

QsoRecord& screenQso() { return QsoBuffer[screenSlot]; }
// Copies the field's stored text into a std::string, so callers can reshape it without touching
// the record.
std::string raw(qso::Field field) { return std::string(screenQso().raw(field)); }

// The defaults of [Default Reports] for TRACK: the rig's name when the logbook's first
// custom label is "RIG" and the default asks for it.
std::string trackDefault() {
  // The rig's name is used only when all five conditions hold, cut to 12 characters. Otherwise the
  // configured default is returned as it stands, even when that default is the text "=RIG".
  if (UCASE(TRIM(TrackLabel)) == "RIG" && DefaultReports.track == "=RIG" && station::RigConnected && autoLogging &&
      !contestMode)
    return LEFT(station::RigName, 12);
  return DefaultReports.track;
}

// Prepares the screen slot for a fresh QSO. The callsign and lookup fields are cleared and the QSL
// and LoTW flags get their defaults. A power already on the screen is kept, so it carries from one
// QSO to the next.
void newQsoDefaults() {
  QsoRecord& qso = screenQso();
  stampTaken = 0;
  SentReportTyped = RcvdReportTyped = ModeTyped = false;
  ReidentifyRequested = false;
  Run.currentCall.clear();
  CLEARLOOKUPFIELDS();
  if (RTRIM(qso.raw(qso::power)).empty()) qso.set(qso::power, DefaultReports.power);
  qso.clear(qso::callsign);
  qso.set(qso::trackField, trackDefault());
  qso.set(qso::qslSent, DefaultReports.qslSent);
  qso.set(qso::qslRcvd, DefaultReports.qslRcvd);
  qso.set(qso::lotwSent, "N");
  qso.set(qso::lotwRcvd, "N");
  qso.set(qso::infoField, DefaultReports.info);
  qso.set(qso::noteNumber, "0");
  // Contest values are applied after the normal defaults and override them. The track field is
  // left empty because the contest cycle skips field 11.
  if (contestMode) {
    contest::MultKey.clear();
    qso.clear(qso::trackField);
    qso.set(qso::infoField, contest::ContestName);
    qso.set(qso::reportSent, contest::DefaultSentExchange);
    qso.set(qso::reportRcvd, contest::DefaultRcvdExchange);
  }
  DRAWSTATUSPANEL();
}

// Zero-pads the next serial to 3 digits, or to 4 once it passes 999, and keeps the last 4 digits.
// For example, 7 gives "007", 1234 gives "1234" and 12345 gives "2345".
std::string serialDigits() {
  const std::int32_t n = contest::NextSerial;
  std::string digits = NUMTEXT(static_cast<std::int64_t>(n));
  const std::size_t width = n > 999 ? 4 : 3;
  if (digits.size() < width) digits = std::string(width - digits.size(), '0') + digits;
  return RIGHT(digits, 4);
}

void scrollLockLine() {
  // While scroll lock is on, the new-callsign chain is cancelled on every pass and the warning is
  // written on row 1. Run.scrollLockShown makes the 42-blank erase happen once, after the lock
  // goes off.
  if (scrollLockOn) {
    Run.newCallPending = false;
    if (WwvInfo) MHPRNTNT(std::string(80, ' '), 1, 1, mainColor);
    MHPRNTNT("- SCROLL LOCK ON - NO DUPE/QSL CHECKING -", 1, 9, 0);
    Run.scrollLockShown = true;
  } else if (Run.scrollLockShown) {
    MHPRNTNT(std::string(42, ' '), 1, 9, 0);
    Run.scrollLockShown = false;
  }
}

// The new-callsign chain: what a changed callsign sets off at the top of the next pass.
void newCallChain() {
  // A "CQ" entry only gets "-" as its QSL-sent flag. Any other callsign is identified, with the
  // worked-before paste flag reset first.
  if (Run.currentCall == "CQ") {
    screenQso().set(qso::qslSent, "-");
  } else {
    WorkedBeforePasted = false;
    IDENTIFYSTATION(Run.currentCall, IDENTIFY_NORMAL);
  }
  Run.newCallPending = false;
  DRAWQSOFIELDS();
  if (AwardView >= 1 && AwardView <= 5) DRAWSTATUSPANEL();
}

void toggleLogging(bool automatic) {
  // The switch is refused while a logged QSO is being edited. Otherwise the mode is stored both in
  // autoLogging and in the Screen/AUTO setting of the settings file, so it outlasts the session.
  if (editInProgress) {
    ActionCode = returnField;
    return;
  }
  autoLogging = automatic ? -1 : 0;
  SETINI(SettingsPath, "Screen", "AUTO", automatic ? "-1" : "0");
  REFRESHLOGSCREEN();
  ActionCode = returnField;
}

// One action of the dispatch table; returns false when LOGSCREEN is to return.
bool dispatch() {
  const std::int32_t code = ActionCode;
  // A code below 1 means the cursor moved back past field 1, so it wraps to the pass's last field.
  // The wrap target is set to 28 while editing, 10 in contest mode, and 1 otherwise.
  if (code < 1) {
    ActionCode = Run.lastField;
    Run.skipTarget = editInProgress ? 28 : contestMode ? 10 : 1;
  } else if (code <= 28) {
    editScreenField(code);
  } else if (code > 9000) {
    actionEscape();
  } else if (code >= 8551 && code <= 8575) {  // Ctrl-F
    // During an edit, Ctrl-F stays inside the loop with a full redraw and code 8601. Otherwise it
    // erases the main menu and returns, with the search screen requested.
    if (editInProgress) {
      ScreenState = SCREEN_EDIT_QSO;
      FullRedraw = true;
      ActionCode = 8601;
      return true;
    }
    MAINMENUERASE();
    tickHoldOff = 250;
    ScreenState = SCREEN_SEARCH;
    return false;
  } else if ((code >= 8576 && code <= 8600) || (code >= 8436 && code <= 8500)) {  // Ctrl-L, Ctrl-W
    if (editInProgress) {
      ActionCode = 9001;
      return true;
    }
    ScreenState = SCREEN_LOG_VIEWER;
    fullScreenMenu = -1;
    PartialRedraw = false;
    return false;
  } else if (code >= 8301 && code <= 8400) {  // Ctrl-T
    IdTimerStartRequest = -1;
    // Flips the timer between -1 and 0, and asks for a restart.
    IdTimerRunning = IdTimerRunning ? 0 : -1;
    ActionCode = returnField;
  } else if (code >= 8271 && code <= 8300) {  // Ctrl-G
    // Outside contest mode, Ctrl-G jumps to field 22 and Ctrl-Q to field 13. In contest mode both
    // keys put the cursor back where it was.
    ActionCode = contestMode ? returnField : 22;
  } else if (code >= 8236 && code <= 8270) {  // Ctrl-Q
    ActionCode = contestMode ? returnField : 13;
  } else if (code >= 7401 && code <= 7500) {  // Ctrl-M
    toggleLogging(false);
  } else if (code >= 7301 && code <= 7400) {  // Ctrl-A
    toggleLogging(true);
  } else if (code >= 1901 && code <= 4999) {  // F1, Ctrl-S
    actionSave();
  } else if (code >= 1801 && code <= 1900) {  // F2
    actionRestamp();
  } else if (code >= 1601 && code <= 1700) {  // F4
    actionClearOrDelete();
  } else if (code >= 29 && code <= 500) {
    // Only codes past the pass's last field wrap to field 1. Codes at or below it are left as they
    // are.
    if (code > Run.lastField) ActionCode = 1;
  } else if (code >= 701 && code <= 719) {
    // nothing
  } else {
    // Keys whose screens are not part of this build: the cursor goes back where it was.
    ActionCode = returnField;
  }
  // An action that set Run.leave ends LOGSCREEN through this false return.
  return !Run.leave;
}

}  // namespace

// Before the screen is prepared, a pending QSY from a picked spot is offered. Afterwards the field
// where the cursor starts is chosen.
void STARTNEWQSO() {
  QsoRecord& qso = screenQso();
  // The pending frequency is padded to 9 characters before it is compared with the stored text.
  // This keeps a QSY to the frequency already on the screen from being offered.
  if (QsyPending && ScreenState == SCREEN_LOGGING && station::RigConnected && !TRIM(QsyPendingFrequency).empty() &&
      PADRIGHT(QsyPendingFrequency, 9) != raw(qso::frequency)) {
    std::int16_t answer = 0;
    GETANSWER(" QSY rig to " + QsyPendingFrequency, 0, 0, cancelFlag, answer);
    // Cancelling keeps the screen QSO and leaves QsyPending set, so the question is asked again on
    // the next pass.
    if (cancelFlag) {
      keepScreenQso = -1;
    } else if (answer) {
      // Yes restores the QSO held in pounceSaveSlot, then tunes the rig. That QSO is kept on the
      // screen if it has a callsign.
      qso = QsoBuffer[pounceSaveSlot];
      station::SETRIGFREQ(QsyPendingFrequency);
      station::SETRIGMODE(QsyPendingMode);
      if (!TRIM(raw(qso::callsign)).empty()) {
        keepScreenQso = -1;
        DRAWSTATUSPANEL();
      }
      QsyPending = false;
    } else {
      QsyPending = false;
    }
  }
  // A nonzero keepScreenQso keeps every field on the screen, for example after an F4 that was
  // declined.
  if (!keepScreenQso) newQsoDefaults();
  station::RigPollRefresh = -1;
  editWholeLine = false;
  editHighlight = false;

  // Switching contest mode restarts at field 1. The edit-QSO state returns to returnField, and a
  // fresh logging pass starts from 0, which becomes field 1 below. A return from the menu resumes
  // at the code it left with.
  if (contestMode != Run.lastContestMode) Run.startField = 1;
  Run.lastContestMode = contestMode;
  if (ScreenState == SCREEN_EDIT_QSO) Run.startField = returnField;
  else if (!editInProgress) Run.startField = 0;
  if (MenuMarker) {
    Run.startField = ActionCode;
    MenuMarker = false;
  }
  ActionCode = Run.startField > 0 ? Run.startField : 1;
  if (EditReturnMark) {
    ActionCode = 8601;
    EditReturnMark = false;
  }
  REFRESHLOGSCREEN();
}

void REFRESHLOGSCREEN() {
  QsoRecord& qso = screenQso();
  DRAWLOGSCREEN();
  if (!editInProgress) {
    ScreenState = SCREEN_LOGGING;
    if (contest::NextSerial > 0) SerialText = serialDigits();
  }
  // Control characters in these four free-text fields become blanks before the fields are drawn.
  for (auto field : {qso::county, qso::tenTen, qso::iota, qso::operatorCall}) {
    std::string text = raw(field);
    qso.set(field, BLANKCONTROLS(text));
  }
  std::string zone = raw(qso::cqZone);
  // CQ zone separators become blanks. For example, "14/15" is stored as "14 15".
  for (char& c : zone)
    if (c == '/' || c == '-') c = ' ';
  qso.set(qso::cqZone, zone);

  std::string info;
  if (editInProgress) {
    info = "Prior: <PgUp>  Next: <PgDn>";
  } else if (!LastSavedCall.empty()) {
    // The line is padded to 28 characters, and only the first 27 are printed. This covers any
    // longer text left from before.
    info = LastSavedLogged ? "Logged @ " + LEFT(TIMEFORMAT(SERIALTOTIME(qsoStartStamp)), 5) + ": " + LastSavedCall
                           : "Last Heard: " + LastSavedCall + "  " + LastSavedFrequency;
    info = LEFT(info + std::string(20, ' '), 28);
  }
  if (!info.empty()) MHPRNTNT(LEFT(info, 27), 4, 52, boxColor);

  // A picked spot replaces the callsign, frequency and mode and identifies the new call.
  // SpotPicked itself is cleared later, in DRAWDATEREPORTLINES, which DRAWQSOFIELDS reaches.
  if (cluster::SpotPicked) {
    QsyPending = PromptQsy != 0;
    const QsoRecord& spot = QsoBuffer[scratchSlot];
    qso.set(qso::callsign, spot.raw(qso::callsign));
    qso.set(qso::frequency, spot.raw(qso::frequency));
    qso.set(qso::mode, spot.raw(qso::mode));
    qso.clear(qso::country);
    if (contestMode) {
      logtools::CLEARUPPERBOX();
    } else {
      qso.set(qso::trackField, trackDefault());
      qso.set(qso::infoField, DefaultReports.info);
    }
    Run.currentCall = TRIM(raw(qso::callsign));
    // Prefix and country are emptied so that IDENTIFYSTATION fills them for the spot's callsign.
    qso.clear(qso::dxccPrefix);
    qso.clear(qso::country);
    IDENTIFYSTATION(Run.currentCall, IDENTIFY_NORMAL);
  }
  tickHoldOff = 5;
  DRAWQSOFIELDS();
}

void LOGSCREEN() {
  // Entry.
  Run.lastField = 0;
  Run.newCallPending = false;
  Run.leave = false;
  Run.nextOuterPass = false;
  // In manual logging with a blank callsign, no start stamp counts as taken.
  if (!autoLogging && TRIM(raw(qso::callsign)).empty()) stampTaken = 0;
  // Outside contest mode the contest counters are zeroed, so the screen shows no serial or
  // multiplier data.
  if (!contestMode) {
    contest::MultiplierKinds = 0;
    contest::NextSerial = 0;
    contest::MultKey.clear();
    contest::NeededMultPage = 1;
  }
  scrollLockOn = false;
  if (station::PortsReopenRequest) station::REOPENPORTS();
  if (ScreenState == SCREEN_LOGGING && !quitFlag) PLOCATE(2, 12);

  while (!quitFlag) {
    ConsoleSleep(5);
    // The edit flag is recomputed on every outer pass from the three sources that can open an
    // edit.
    editInProgress = (editByNumber || editFromNetList || editFromPane) ? -1 : 0;
    station::RigDebug = UCASE(TRIM(raw(qso::callsign))) == "DEBUG" ? -1 : 0;
    // The QSO is not restarted when the code is 1201 and MenuMarker is set.
    if (!(ActionCode == 1201 && MenuMarker)) {
      if (PartialRedraw) bottomWindowRedraw = -1;
      STARTNEWQSO();
    }
    Run.nextOuterPass = false;
    for (;;) {
      if (quitFlag) return;
      // MenuMarker makes STARTNEWQSO resume at the current ActionCode when the screen is entered
      // again.
      if (menuRequest) {
        MenuMarker = true;
        return;
      }
      if (editInProgress) {
        Run.newCallPending = false;
      } else {
        scrollLockLine();
        editQsoNumber = 0;
      }
      if (Run.newCallPending && !editInProgress) newCallChain();
      editHighlight = true;
      editDateMask = editTimeMask = editIotaMask = false;
      // In contest mode, a field code past the pass's last field but below 30 wraps to field 1.
      if (contestMode && !editInProgress && ActionCode > Run.lastField && ActionCode < 30) ActionCode = 1;
      if (!dispatch()) return;
      if (Run.leave) return;
      // Set after a save, so the next outer pass starts a new QSO.
      if (Run.nextOuterPass) break;
    }
  }
}

}  // namespace zol::logbook
