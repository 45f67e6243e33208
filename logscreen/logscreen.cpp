#include "logscreen/identifystation.h"
#include "logscreen/logscreen.h"

#include <optional>
#include <string>
#include <utility>

#include "awards/menus.h"
#include "cluster/cluster.h"
#include "cluster/state.h"
#include "common/prompt.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/dialogs.h"
#include "common/ini.h"
#include "common/screen.h"
#include "common/version.h"
#include "contest/contest.h"
#include "logscreen/entryhelpers.h"
#include "logscreen/fkeys.h"
#include "logscreen/keycommands.h"
#include "logscreen/logscreen_internal.h"
#include "logscreen/panels.h"
#include "logscreen/workedbefore.h"
#include "logscreen/viewer.h"
#include "logbook/logfiles.h"
#include "logbook/notepad.h"
#include "logbook/state.h"
#include "logbook/states.h"
#include "lookup/lookup.h"
#include "lookup/state.h"
#include "logtools/logtools.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/fieldend.h"
#include "shell/state.h"
#include "station/links.h"
#include "station/state.h"
#include "station/station.h"
#include "logscreen/state.h"

namespace zol::logscreen {

using namespace zol::shell;

void resetState() {
  screen = LogScreenState{};
  Run = LogScreenRun{};
  viewer = ViewerState{};
  matchList = MatchListState{};
  netList = NetListState{};
}

namespace {

// What the QSO with another station starts with, a new one or a spot's: nothing of the
// station before (its look-up fields, QSL and LoTW letters, TRACK, INFO, note, the
// contest multiplier), but the logbook's defaults, or the contest's.
void anotherStationDefaults() {
  QsoRecord& qso = logbook::screenQso();
  Run.lookupFound = Run.lookupShown = false;
  CLEARLOOKUPFIELDS();
  qso.set(qso::trackField, trackDefault());
  qso.set(qso::qslSent, logbook::defaultReports.qslSent);
  qso.set(qso::qslRcvd, logbook::defaultReports.qslRcvd);
  qso.set(qso::lotwSent, "N");
  qso.set(qso::lotwRcvd, "N");
  qso.set(qso::infoField, logbook::defaultReports.info);
  qso.set(qso::noteNumber, "0");
  // A serial number is sent only in a contest that sends them (the page writes it there),
  // not the last one of a contest left or of one that sent them.
  if (!loop.contestMode || !contest::definition.SerialNumbersSent) qso.clear(qso::serialSent);
  if (loop.contestMode) {
    contest::forgetMultiplierKey();
    qso.clear(qso::trackField);
    qso.set(qso::infoField, contest::definition.ContestName);
    qso.set(qso::reportSent, contest::definition.DefaultSentExchange);
    qso.set(qso::reportRcvd, contest::definition.DefaultRcvdExchange);
  }
}

void newQsoDefaults() {
  QsoRecord& qso = logbook::screenQso();
  logscreen::screen.stampTaken = 0;
  logscreen::screen.forgetBadDateAndTimes();
  logbook::DISTANCECLEAR();  // nothing of the station before stays in sight
  logscreen::screen.SentReportTyped = logscreen::screen.RcvdReportTyped = logscreen::screen.ModeTyped = false;
  logbook::found.ReidentifyRequested = false;
  Run.currentCall.clear();
  Run.newCallPending = false;  // no callsign waits for its checks and identification
  if (RTRIM(qso.raw(qso::power)).empty()) qso.set(qso::power, logbook::defaultReports.power);
  qso.clear(qso::callsign);
  anotherStationDefaults();
  DRAWSTATUSPANEL();
}

std::string serialDigits() {
  const std::int32_t n = contest::multipliers.NextSerial;
  std::string digits = NUMTEXT(static_cast<std::int64_t>(n));
  const std::size_t width = n > 999 ? 4 : 3;
  if (digits.size() < width) digits = std::string(width - digits.size(), '0') + digits;
  return RIGHT(digits, 4);
}

void scrollLockLine() {
  if (editor.scrollLockOn) {
    Run.newCallPending = false;
    if (cluster::settings.WwvInfo) MHPRNTNT(std::string(80, ' '), 1, 1, colours.mainColor);
    MHPRNTNT("- SCROLL LOCK ON - NO DUPE/QSL CHECKING -", 1, 9, 0);
    Run.scrollLockShown = true;
  } else if (Run.scrollLockShown) {
    MHPRNTNT(std::string(42, ' '), 1, 9, 0);
    // The notice stood over the menu bar (or the WWV line): give row 1 back its owner.
    if (cluster::settings.WwvInfo) markWwvLine();
    else MAINMENUDRAW();
    Run.scrollLockShown = false;
  }
}

// The new-callsign chain: what a changed callsign sets off at the top of the next pass.
void newCallChain() {
  if (Run.currentCall == "CQ") {
    logbook::screenQso().set(qso::qslSent, "-");
  } else {
    logbook::found.WorkedBeforePasted = false;
    CHECKWORKEDBEFORE();
    // The callbook identifies the station as well when it is asked for every new call.
    if (lookup::callbook.LookupWhen == 2) lookUpCurrentCall();
    else IDENTIFYSTATION(Run.currentCall, IDENTIFY_NORMAL);
  }
  if (logscreen::screen.BandChanged) {
    if (loop.contestMode) contest::SHOWNEEDEDMULTS();
    logscreen::screen.BandChanged = false;
  }
  Run.newCallPending = false;
  DRAWQSOFIELDS();
  if (settings.AwardView >= 1 && settings.AwardView <= 5) DRAWSTATUSPANEL();
  // The call's multiplier goes into its field, and a multiplier not worked yet is announced.
  if (loop.contestMode && contest::definition.MultiplierKinds != 0) contest::SETQSOMULT();
  if (lookup::callbook.GolistAvailable) {
    if (!loop.contestMode) {
      std::string call = Run.currentCall;
      lookup::GOLISTLOOKUP(call, 0);
    }
    // In a contest row 7 keeps what F1 does there.
    MHPRNTNT(loop.contestMode ? " SAVE QSO in Logbook    <F1> " : " Update Country / QTH   <F5> ", 7, 51, colours.boxColor);
  }
}


// In contest mode the address of a station the callbook found stands in the upper box.
void contestAddressRows() {
  if (!loop.contestMode || shell::qsoEdit.editInProgress || !Run.lookupFound) return;
  for (int line = 1; line <= 4; ++line) {
    std::string text = LEFT(lookup::result.addressLines[static_cast<std::size_t>(line)], 22);
    for (char& c : text)
      if (c == '\0') c = ' ';
    MHPRNTNT(text, line + 1, 28, 0);
  }
}

// Spots come in from the spots-file exchange, the TNC or the telnet client.

void toggleLogging(bool automatic) {
  if (shell::qsoEdit.editInProgress) {
    editor.ActionCode = editor.returnField;
    return;
  }
  markWwvLine();
  settings.autoLogging = automatic ? -1 : 0;
  storeSetting(settings.SettingsPath, "Screen", "AUTO", automatic ? "-1" : "0");
  // The menus name F10 after the logging mode (the rig read into the log or its memories).
  if (station::links.buildMenus) station::links.buildMenus();
  REFRESHLOGSCREEN();
  editor.ActionCode = editor.returnField;
}

}  // namespace

namespace {

// The logbook keeps the rig in TRACK: its first custom label is "RIG", the Track default
// asks for the rig ("=RIG") and the rig is read into the log.
bool trackTakesTheRig() {
  return UCASE(TRIM(logbook::book.TrackLabel)) == "RIG" && logbook::defaultReports.track == "=RIG" && settings.autoLogging;
}

}  // namespace

std::string trackDefault() {
  if (trackTakesTheRig() && station::rig.RigConnected && !loop.contestMode) return LEFT(station::rig.RigName, 12);
  return logbook::defaultReports.track;
}

std::string trackOfNewCallsign() {
  if (trackTakesTheRig() && station::devices.RigOn) return LEFT(station::devices.CurrentRigType, 12);
  return logbook::defaultReports.track;
}

void lookUpCurrentCall() {
  lookup::state.lookupCall = PADRIGHT(LEFT(Run.currentCall, lookup::LOOKUP_CALL_WIDTH), lookup::LOOKUP_CALL_WIDTH);
  lookup::CALLLOOKUP();
  Run.lookupFound = lookup::result.found != 0;
}

// The station of the QSO on the screen identified again for what the panel shows of it
// (country, position, distance and heading) where another station's identification took
// their place; the QSO's fields stay as they are, and its multiplier key is its own again.
void identifyScreenStation() {
  QsoRecord& qso = logbook::screenQso();
  const QsoRecord kept = qso;
  logbook::found.WorkedBeforePasted = false;
  logbook::found.QuietIdentify = true;
  IDENTIFYSTATION(kept.get(qso::callsign), IDENTIFY_NORMAL);
  logbook::found.QuietIdentify = false;
  qso = kept;
  if (loop.contestMode) contest::MULTKEY(logbook::screenSlot);
  // The grid of the QSO (or the one shown for it) gives the position, not the entity.
  const std::string grid = logbook::found.LastGrid.size() >= 4 ? logbook::found.LastGrid : kept.get(qso::grid);
  if (grid.size() > 3) logbook::GRIDTOLATLON(grid);
}

void actionAwardPane(int code) {
  // The award's field of the screen QSO: DXCC prefix, state, CQ zone or grid.
  static constexpr qso::Field fields[] = {qso::dxccPrefix, qso::state, qso::cqZone, qso::grid};
  const std::int16_t back = editor.returnField > 0 ? editor.returnField : 1;
  editor.ActionCode = back;
  if (TRIM(std::string(logbook::screenQso().raw(fields[code - 7001]))).empty()) return;
  markWwvLine();
  {
    // The award's editor is on the screen: a click above it ends it, and a click on the
    // last QSOs below it opens none of them inside it.
    screen.AwardPaneViewShown = true;
    struct Shown {
      ~Shown() { screen.AwardPaneViewShown = false; }
    } shown;
    awards::AWARDPANE(code);
  }
  rearmDxccGrid();
  editor.ActionCode = back;
  REFRESHLOGSCREEN();
}

void actionCallMatches() {
  Run.startField = editor.returnField;
  contest::CALLMATCHES();
  // A call chosen from the list is a new callsign: checked and identified at the next pass.
  const std::string call = TRIM(std::string(logbook::screenQso().raw(qso::callsign)));
  if (call != Run.currentCall) {
    Run.currentCall = call;
    Run.newCallPending = true;
    forgetIdentification();  // the partial call's country is not the chosen station's
  }
  REFRESHLOGSCREEN();
  editor.ActionCode = editor.returnField > 0 ? editor.returnField : 1;
}

std::optional<int> movedToField() {
  const FieldEnd end = fieldEnd();
  if (end.key != exitcode::STAY && end.key != exitcode::NEXT && end.key != exitcode::PREVIOUS) return std::nullopt;
  return end.field + end.key;
}

namespace {

// F10: frequency and mode read from the rig when its description asks for reading on
// request or logging is manual; otherwise the rig's memories. Without a rig only the
// cursor goes back.
void actionRig() {
  QsoRecord& qso = logbook::screenQso();
  markWwvLine();
  if (station::rigReadOnRequest() || (!settings.autoLogging && station::devices.RigOn)) {
    station::READRIGNOW();
  } else if (station::devices.RigOn) {
    MAINMENUERASE();
    std::string frequency(qso.raw(qso::frequency));
    std::string mode(qso.raw(qso::mode));
    {
      const KeyFieldKept kept;
      station::RIGMEMORIES(frequency, mode);
    }
    qso.set(qso::frequency, frequency);
    qso.set(qso::mode, mode);
    rearmDxccGrid();
    REFRESHLOGSCREEN();
  }
  editor.ActionCode = editor.returnField > 0 ? editor.returnField : 1;
}

// F6: the notepad of the QSO on the screen.
void actionNotepad() {
  if (!shell::qsoEdit.editInProgress && RTRIM(logbook::screenRaw(qso::callsign)).size() < 3) {
    prompt::message("Must enter CALLSIGN first.", 0x40000, " Win-ZOL* NOTEPAD");
    editor.ActionCode = editor.returnField;
    return;
  }
  const std::int16_t startField = editor.returnField;
  if (shell::qsoEdit.editInProgress) MHPRNTNT(std::string(49, '\xC4'), 36, 30, colours.boxColor);
  loop.cancelFlag = 0;  // only the notepad's own Esc keeps the note out of the logged QSO
  logbook::EDITNOTEPAD(29, 0);
  editor.ActionCode = startField;
  const bool saved = logbook::screenQso().noteRecordNumber() >= 1 && !loop.cancelFlag;
  if (saved && shell::qsoEdit.editInProgress) {
    editor.ActionCode = encodeActionCode({exitcode::fKey(1), startField});  // the note number goes into the logged QSO
    actionSave();
    return;
  }
  // Saved for a QSO still to be logged, the note's box goes as after Esc: its "Hit <F1>
  // to UPDATE" line stood over the bottom window, where F1 now logs the QSO.
  loop.cancelFlag = 0;
  REFRESHLOGSCREEN();
}

// The cursor to field `target` (the one before or after the field just left, or the one
// the program chose): below 1 it goes round to the last field, past the last field back
// to the first.
void moveToField(int target) {
  if (target < 1) {
    editor.ActionCode = Run.lastField;
    Run.skipTarget = shell::qsoEdit.editInProgress ? 28 : loop.contestMode ? 10 : 1;
  } else if (target <= 28) {
    editScreenField(target);
  } else if (target > Run.lastField) {
    editor.ActionCode = 1;
  }
}

// One action of the dispatch table, by the key that ended the field (or the action the
// program set); returns false when LOGSCREEN is to return.
bool dispatch() {
  namespace ex = exitcode;
  const FieldEnd end = fieldEnd();
  const bool editing = shell::qsoEdit.editInProgress != 0;
  switch (end.key) {
    case ex::STAY:
    case ex::NEXT:
    case ex::PREVIOUS:
      moveToField(end.field + end.key);
      break;
    case ex::REDRAW:  // other commands end an edit or redraw the screen with it
      shell::loop.FullRedraw = true;
      actionEscape();
      break;
    case ex::ESC:
      actionEscape();
      break;
    case ex::CTRL_F:
      if (editing) {
        markWwvLine();
        loop.ScreenState = SCREEN_EDIT_QSO;
        shell::loop.FullRedraw = true;
        editor.ActionCode = encodeActionCode({ex::CTRL_E, 1});
        return true;
      }
      MAINMENUERASE();
      loop.tickHoldOff = 250;
      loop.ScreenState = SCREEN_SEARCH;
      return false;
    case ex::CTRL_L:
    case ex::CTRL_W:
      if (editing) {
        cancelQsoEdit();
        return true;
      }
      logtools::tools.DetailView = end.key == ex::CTRL_W ? -1 : 0;
      loop.ScreenState = SCREEN_LOG_VIEWER;
      loop.fullScreenMenu = -1;
      shell::loop.PartialRedraw = false;
      return false;
    case ex::CTRL_T:
      settings.IdTimerStartRequest = -1;
      settings.IdTimerRunning = settings.IdTimerRunning ? 0 : -1;
      editor.ActionCode = editor.returnField;
      break;
    case ex::CTRL_G: editor.ActionCode = loop.contestMode ? editor.returnField : 22; break;
    case ex::CTRL_Q: editor.ActionCode = loop.contestMode ? editor.returnField : 13; break;
    case ex::CTRL_M: toggleLogging(false); break;
    case ex::CTRL_A: toggleLogging(true); break;
    case ex::fKey(1): actionSave(); break;  // and Ctrl-S
    case ex::fKey(2): actionRestamp(); break;
    case ex::fKey(3): actionNextOrNetList(); break;
    case ex::fKey(4): actionClearOrDelete(); break;
    case ex::fKey(5): actionUpdateCountry(); break;
    case ex::fKey(6): actionNotepad(); break;
    case ex::fKey(7):
      if (loop.contestMode) actionCallMatches();
      else actionLabel();
      break;
    case ex::fKey(8):
      if (editing) actionQslLetter(true);
      else actionDataTerminalOrViewer();
      break;
    case ex::fKey(9):
      if (editing) {
        actionQslLetter(false);
      } else if (!cluster::clusterLinkOn()) {
        // Without a spot source F9 shows the prior QSOs of the callsign again (unless the
        // callsign it ended, a new one, has just shown them).
        if (!Run.newCallShown) Run.newCallPending = true;
        editor.ActionCode = editor.returnField;
      } else {
        actionClusterWindow();
      }
      break;
    case ex::fKey(10): actionRig(); break;
    case ex::F11: actionPounce(); break;
    case ex::F12: actionRotator(); break;
    case ex::SPOT_TUNED: actionSpotClick(); break;
    case ex::PGUP: actionPage(false); break;
    case ex::PGDN: actionPage(true); break;
    case ex::CTRL_R:
      // The prior QSOs of the callsign again: the new-callsign chain runs at the next pass.
      // A new callsign that Ctrl-R ended has shown them at the top of this pass already:
      // once is enough, and a second list would take the key that comes after the first.
      if (!Run.newCallShown) Run.newCallPending = true;
      editor.ActionCode = editor.returnField;
      break;
    case ex::AWARD_PANE: actionAwardPane(encodeActionCode(end)); break;
    case ex::NO_ACTION: break;
    default:
      if (const std::optional<bool> goesOn = keyCommand(end)) return *goesOn && !Run.leave;
      editor.ActionCode = editor.returnField > 0 ? editor.returnField : 1;
      break;
  }
  return !Run.leave;
}

}  // namespace

void STARTNEWQSO() {
  QsoRecord& qso = logbook::screenQso();
  if (logscreen::screen.QsyPending && loop.ScreenState == SCREEN_LOGGING && station::rig.RigConnected && !TRIM(logscreen::screen.QsyPendingFrequency).empty() &&
      PADRIGHT(logscreen::screen.QsyPendingFrequency, 9) != logbook::screenRaw(qso::frequency)) {
    // After a save (or a clear) the screen starts a new QSO whatever the answer: it shows
    // the logbook with the QSO just logged, and the new QSO, before it asks. Esc then
    // keeps nothing: the QSO logged stays logged once, as after No.
    const bool newQsoNext = !logscreen::screen.keepScreenQso;
    if (newQsoNext) {
      newQsoDefaults();
      REFRESHLOGSCREEN();
    }
    std::int16_t answer = 0;
    loop.cancelFlag = 0;  // only this question's Esc keeps the spot's QSO, not an earlier box's
    prompt::answer(" QSY rig to " + logscreen::screen.QsyPendingFrequency, 0, 0, loop.cancelFlag, answer);
    if (loop.cancelFlag && !newQsoNext) {
      logscreen::screen.keepScreenQso = -1;
    } else if (answer && !loop.cancelFlag) {
      qso = logbook::book.QsoBuffer[logbook::pounceSaveSlot];
      const LogScreenState::SpotAside& aside = logscreen::screen.spotAside;
      logscreen::screen.SentReportTyped = aside.sentTyped;
      logscreen::screen.RcvdReportTyped = aside.rcvdTyped;
      logscreen::screen.ModeTyped = aside.modeTyped;
      logscreen::screen.BadDate = aside.badDate;
      logscreen::screen.BadTimeOn = aside.badTimeOn;
      logscreen::screen.BadTimeOff = aside.badTimeOff;
      logscreen::screen.stampTaken = aside.taken;
      logscreen::screen.qsoStartStamp = aside.start;
      logscreen::screen.DisplayTimeOn = aside.displayTimeOn;
      // Tuned back the way the rig is tuned for a spot: its own order of mode and
      // frequency, and no mode for a rig that is told none.
      std::string frequency = logscreen::screen.QsyPendingFrequency, mode = logscreen::screen.QsyPendingMode;
      station::QSYRIG(frequency, mode);
      if (!TRIM(logbook::screenRaw(qso::callsign)).empty()) {
        logscreen::screen.keepScreenQso = -1;
        // The position, distance and country the panel shows are still the spot's station's.
        identifyScreenStation();
        Run.currentCall = qso.get(qso::callsign);
        DRAWSTATUSPANEL();
      } else {
        // Nothing was in progress before the spot: a new QSO, so that the status panel,
        // the distance and the look-up fields no longer show the spot's station.
        logscreen::screen.keepScreenQso = 0;
      }
      logscreen::screen.QsyPending = false;
    } else {
      logscreen::screen.QsyPending = false;
    }
  }
  if (!logscreen::screen.keepScreenQso) newQsoDefaults();
  station::rig.RigPollRefresh = -1;
  editor.editWholeLine = false;
  editor.editHighlight = false;

  if (loop.contestMode != Run.lastContestMode) Run.startField = 1;
  Run.lastContestMode = loop.contestMode;
  if (loop.ScreenState == SCREEN_EDIT_QSO) Run.startField = editor.returnField;
  else if (!shell::qsoEdit.editInProgress) Run.startField = 0;
  if (logscreen::screen.MenuMarker) {
    Run.startField = editor.ActionCode;
    logscreen::screen.MenuMarker = false;
  }
  editor.ActionCode = Run.startField > 0 ? Run.startField : 1;
  if (logscreen::screen.EditReturnMark) {
    editor.ActionCode = encodeActionCode({exitcode::CTRL_E, 1});
    logscreen::screen.EditReturnMark = false;
  }
  REFRESHLOGSCREEN();
  followDebugCallsign();
}

void REFRESHLOGSCREEN() {
  QsoRecord& qso = logbook::screenQso();
  if (logscreen::screen.IdentifyAgain && !shell::qsoEdit.editInProgress) {
    logscreen::screen.IdentifyAgain = false;
    identifyScreenStation();
  }
  DRAWLOGSCREEN();
  if (!shell::qsoEdit.editInProgress) {
    loop.ScreenState = SCREEN_LOGGING;
    if (contest::multipliers.NextSerial > 0) logscreen::screen.SerialText = serialDigits();
  }
  for (auto field : {qso::county, qso::tenTen, qso::iota, qso::operatorCall}) {
    std::string text = logbook::screenRaw(field);
    qso.set(field, BLANKCONTROLS(text));
  }
  std::string zone = logbook::screenRaw(qso::cqZone);
  for (char& c : zone)
    if (c == '/' || c == '-') c = ' ';
  qso.set(qso::cqZone, zone);

  writeInfoLine();

  if (cluster::spots.SpotPicked) {
    logscreen::screen.QsyPending = settings.PromptQsy != 0;
    const QsoRecord& spot = logbook::book.QsoBuffer[logbook::scratchSlot];
    // Another station: nothing of the one before is its own. The QSO before waits whole in
    // the pounce slot, and what the screen knows of it here, to come back with the rig.
    LogScreenState& s = logscreen::screen;
    LogScreenState::SpotAside& aside = s.spotAside;
    aside.sentTyped = std::exchange(s.SentReportTyped, false);
    aside.rcvdTyped = std::exchange(s.RcvdReportTyped, false);
    aside.modeTyped = std::exchange(s.ModeTyped, false);
    aside.taken = s.stampTaken;  // the spot's QSO is stamped anew
    aside.start = s.qsoStartStamp;
    aside.displayTimeOn = s.DisplayTimeOn;
    aside.badDate = s.BadDate, aside.badTimeOn = s.BadTimeOn, aside.badTimeOff = s.BadTimeOff;
    // The spot's QSO starts with the reports a new QSO gets: the default reports of its
    // mode, or the contest's exchanges.
    if (aside.sentTyped) qso.clear(qso::reportSent);
    if (aside.rcvdTyped) qso.clear(qso::reportRcvd);
    anotherStationDefaults();
    qso.set(qso::callsign, spot.raw(qso::callsign));
    qso.set(qso::frequency, spot.raw(qso::frequency));
    qso.set(qso::mode, spot.raw(qso::mode));
    qso.set(qso::modeExt, spot.raw(qso::modeExt));  // not the fifth character of the mode before
    if (loop.contestMode) logtools::CLEARUPPERBOX();
    Run.currentCall = TRIM(logbook::screenRaw(qso::callsign));
    qso.clear(qso::dxccPrefix);
    qso.clear(qso::country);
    IDENTIFYSTATION(Run.currentCall, IDENTIFY_NORMAL);
  }
  loop.tickHoldOff = 5;
  DRAWQSOFIELDS();
  // The page drawn again still tells whether the multiplier of the QSO on it is new: that
  // of a QSO brought back after a spot, of a spot's station, of a QSO given a note.
  if (loop.contestMode && !shell::qsoEdit.editInProgress) contest::showMultiplierNotice();
}

void LOGSCREEN() {
  // Entry. A callsign left for the menu before its checks and identification ran (Alt
  // with a letter, the pointer on the menu bar) still has them due: they run at the first
  // pass, unless the screen starts a new QSO.
  Run.lastField = 0;
  Run.leave = false;
  Run.nextOuterPass = false;
  if (!settings.autoLogging && TRIM(logbook::screenRaw(qso::callsign)).empty()) logscreen::screen.stampTaken = 0;
  // What ran meanwhile (a search, the labels, a menu) may have identified other stations.
  logscreen::screen.IdentifyAgain = true;
  if (!loop.contestMode) contest::leaveContestState();
  editor.scrollLockOn = false;
  if (station::devices.PortsReopenRequest) station::REOPENPORTS();
  if (loop.ScreenState == SCREEN_LOGGING && !loop.quitFlag) PLOCATE(2, 12);

  while (!loop.quitFlag) {
    ConsoleSleep(5);
    shell::qsoEdit.editInProgress = (shell::qsoEdit.editByNumber || shell::qsoEdit.editFromNetList || shell::qsoEdit.editFromPane) ? -1 : 0;
    if (!(editor.ActionCode == encodeActionCode({exitcode::fKey(8), 1}) && logscreen::screen.MenuMarker)) {
      if (shell::loop.PartialRedraw) loop.bottomWindowRedraw = -1;
      STARTNEWQSO();
    }
    Run.nextOuterPass = false;
    for (;;) {
      if (loop.quitFlag) return;
      // The first screen stands: the load that reads the logbook behind it is finished
      // before anything is done on it.
      if (logbook::loadPending()) {
        ConsoleSleep(0);  // the screen onto the terminal first
        const std::string operatorShown = logbook::screenQso().get(qso::operatorCall);
        const std::int32_t action = editor.ActionCode;  // the operator's redraw is done here
        if (!logbook::finishLoad()) {
          // Not a logbook after all: another one was chosen (the screen comes back with
          // it), or none, and the program ends as when none is chosen at its start.
          if (loop.cancelFlag) loop.quitFlag = -1;
          return;
        }
        // The operator of the logbook's last QSO, taken at the end of the load, shows.
        if (logbook::screenQso().get(qso::operatorCall) != operatorShown) {
          DRAWLOGHEADER();
          drawOperatorRow();
        }
        editor.ActionCode = action;
      }
      if (loop.menuRequest) {
        logscreen::screen.MenuMarker = true;
        return;
      }
      if (shell::qsoEdit.editInProgress) {
        Run.newCallPending = false;
        logscreen::screen.BandChanged = false;
      } else {
        scrollLockLine();
        shell::qsoEdit.editQsoNumber = 0;
      }
      const bool bandRecheck = loop.contestMode && contest::definition.separateBandModeDupes && logscreen::screen.BandChanged;
      Run.newCallShown = (Run.newCallPending || bandRecheck) && !shell::qsoEdit.editInProgress;
      if (Run.newCallShown) newCallChain();
      contestAddressRows();
      editor.editHighlight = true;
      editor.editDateMask = editor.editTimeMask = editor.editIotaMask = false;
      // In contest mode the cycle goes round from its last field to the first.
      if (loop.contestMode && !shell::qsoEdit.editInProgress) {
        const std::optional<int> target = movedToField();
        if (target && *target > Run.lastField && *target < 30) editor.ActionCode = 1;
      }
      if (!dispatch()) return;
      if (Run.leave) return;
      if (Run.nextOuterPass) break;
    }
  }
}

}  // namespace zol::logscreen
