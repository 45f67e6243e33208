// The function keys of the logging screen that act on a logged QSO under edit (delete
// or restore, the QSL letters, the QSO before or after it) and on the station of the QSO
// on the screen (its country and QTH again, its prior QSOs again).
#include "logscreen/fkeys.h"

#include <optional>
#include <string>
#include <string_view>

#include "cluster/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/fileio.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "common/shellsound.h"
#include "cluster/cluster.h"
#include "contest/contest.h"
#include "logbook/notepad.h"
#include "logbook/state.h"
#include "logscreen/identifystation.h"
#include "logscreen/logscreen.h"
#include "logscreen/logscreen_internal.h"
#include "logscreen/panels.h"
#include "logscreen/saveqso.h"
#include "logscreen/entryhelpers.h"
#include "logscreen/netlist.h"
#include "logscreen/state.h"
#include "logscreen/viewer.h"
#include "logtools/logtools.h"
#include "logtools/state.h"
#include "lookup/lookup.h"
#include "lookup/state.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"
#include "shell/state.h"
#include "shell/timer.h"
#include "station/setup.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::logscreen {

using namespace zol::shell;

namespace {

// Back from an edit that ended without a QSO: automatic logging and the stamp of the QSO
// in progress as they were. A net list that never opened (no QSO logged yet) kept nothing,
// and the QSO on the screen is the one in progress.
void restoreLoggingState() {
  settings.autoLogging = loop.savedAutoLogging;
  MAINMENUDRAW();
  if (logscreen::screen.keptStamp.held) restoreQsoInProgress();
}

// A spot is being taken over: where the rig was, for the question whether to go back.
void keepPendingQsy(const QsoRecord& from) {
  logscreen::screen.QsyPendingMode = std::string(from.raw(qso::mode).substr(0, 4));
  logscreen::screen.QsyPendingFrequency = TRIM(from.raw(qso::frequency));
  logscreen::screen.QsyPending = false;
}

}  // namespace

void followDebugCallsign() {
  const std::int16_t debug = UCASE(TRIM(logbook::screenRaw(qso::callsign))) == "DEBUG" ? -1 : 0;
  if (station::rig.RigDebug && !debug) drawMenuBar();
  station::rig.RigDebug = debug;
}

void markWwvLine() { cluster::spots.WwvPending = -1; }
void rearmDxccGrid() { loop.dxccNeededPending = settings.LastDxSpotPanel[0]; }

std::string nextLetter(std::string_view cycle, const std::string& letter) {
  const std::size_t at = letter.size() == 1 ? cycle.find(letter[0]) : std::string_view::npos;
  if (at == std::string_view::npos || at + 1 >= cycle.size()) return std::string(1, cycle[0]);
  return std::string(1, cycle[at + 1]);
}

void keepQsoInProgress() {
  auto& kept = logscreen::screen.keptStamp;
  logbook::slotQso(logbook::scratchSlot) = logbook::screenQso();
  kept.held = true;
  kept.taken = logscreen::screen.stampTaken;
  kept.start = logscreen::screen.qsoStartStamp;
  kept.end = logscreen::screen.qsoEndStamp;
  kept.displayTimeOn = logscreen::screen.DisplayTimeOn;
  kept.shownGrid = logbook::found.LastGrid;
  // A callsign whose checks were still due when the edit took the screen has them due
  // again once it comes back; the edit's passes keep none of their own.
  kept.newCallPending = Run.newCallPending;
}

void restoreQsoInProgress() {
  auto& kept = logscreen::screen.keptStamp;
  logbook::screenQso() = logbook::slotQso(logbook::scratchSlot);
  Run.currentCall = RTRIM(logbook::screenQso().raw(qso::callsign));
  if (!kept.held) return;
  kept.held = false;
  logscreen::screen.stampTaken = kept.taken;
  logscreen::screen.qsoStartStamp = kept.start;
  logscreen::screen.qsoEndStamp = kept.end;
  logscreen::screen.DisplayTimeOn = kept.displayTimeOn;
  logbook::found.LastGrid = kept.shownGrid;
  Run.newCallPending = kept.newCallPending;
  logscreen::screen.IdentifyAgain = true;
}

bool readLoggedQso(std::int32_t n) {
  std::string image;
  const fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  if (n < 1 || n > logbook::book.QsoCount || !log || !log->read(n, image)) return false;
  logbook::screenQso() = QsoRecord::read(image);  // a deleted QSO with its data, to be restored
  return true;
}

void actionDeleteOrRestore() {
  QsoRecord& qso = logbook::screenQso();
  const bool deleted = qso.isDeleted();
  const std::string question = deleted ? "RESTORE this QSO" : "DELETE this QSO with " + qso.get(qso::callsign);
  std::int16_t answer = 0;
  loop.cancelFlag = 0;
  prompt::answer(question, 2, 32, loop.cancelFlag, answer);
  if (!answer || loop.cancelFlag) {
    loop.cancelFlag = 0;
    logscreen::screen.keepScreenQso = -1;
    editor.ActionCode = editor.returnField;
    STARTNEWQSO();
    return;
  }
  if (!deleted) {
    // The save takes the QSO out of the award slots it held.
    qso.setDeleted(true);
    logbook::DELETENOTEPAD(logbook::NoteDeletion::Qso);
  } else {
    qso.setDeleted(false);
  }
  if (!SAVESCREENQSO(editor.returnField)) {
    qso.setDeleted(deleted);  // not written: the QSO on the screen stays as the logbook holds it
  }
}

void actionUpdateCountry() {
  QsoRecord& qso = logbook::screenQso();
  const KeyFieldKept kept;  // the look-ups may ask in fields of their own
  logbook::found.ReidentifyRequested = true;
  // The zone belongs to the entity: the identification fills the new entity's zone in,
  // and the zone shown before comes back only when the entity stays (or there was none).
  const std::string entityBefore = qso.get(qso::dxccPrefix), zoneBefore(qso.raw(qso::cqZone));
  qso.clear(qso::dxccPrefix);
  qso.clear(qso::country);
  qso.clear(qso::cqZone);
  if (lookup::callbook.LookupWhen >= 1) {
    lookUpCurrentCall();  // the look-up identifies the station again
  } else {
    IDENTIFYSTATION(Run.currentCall, IDENTIFY_NORMAL);
  }
  if (entityBefore.empty() || qso.get(qso::dxccPrefix) == entityBefore) qso.set(qso::cqZone, zoneBefore);
  DRAWQSOFIELDS();
  if (settings.AwardView >= 1 && settings.AwardView <= 5) DRAWSTATUSPANEL();
  // A logged QSO whose entity changed leaves the old entity's DXCC record at its next
  // save (the save compares it with the QSO as the logbook holds it).
  // The QSL manager from GOLIST, with its report; without a callsign the GOLIST program,
  // or a callsign asked for.
  if ((shell::qsoEdit.editInProgress || !loop.contestMode) && lookup::callbook.GolistAvailable) {
    if (!Run.currentCall.empty()) {
      std::string call = Run.currentCall;
      lookup::GOLISTLOOKUP(call, -1);
    } else if (!lookup::callbook.GolistProgramPath.empty()) {
      (void)PSHELLEXECUTE(fs::resolve(lookup::callbook.GolistProgramPath), {});
    } else {
      TIMEROFF();
      std::optional<std::string> typed = prompt::input("", " Enter a CALLSIGN to lookup in GOLIST:", "");
      TIMERON();
      std::string call = typed ? UCASE(*typed) : std::string();
      // The answer is about a station asked for, not the one on the screen: it is shown,
      // and the screen QSO keeps its own manager, info and IOTA for the callsign typed next.
      const QsoRecord before = qso;
      lookup::GOLISTLOOKUP(call, -1);
      for (const auto field : {qso::qslVia, qso::infoField, qso::iota}) qso.set(field, std::string(before.raw(field)));
    }
  }
  rearmDxccGrid();
  editor.ActionCode = editor.returnField;
}

void actionQslLetter(bool sent) {
  QsoRecord& qso = logbook::screenQso();
  const std::int16_t comeBack = editor.returnField;
  if (sent) {
    markWwvLine();
    qso.set(qso::qslSent, settings.F8OldStyle ? std::string("P") : nextLetter(QSL_SENT_CYCLE, std::string(qso.raw(qso::qslSent))));
    logtools::STAMPQSLDATE(logbook::screenSlot);
  } else {
    qso.set(qso::qslRcvd, nextLetter(QSL_RCVD_CYCLE, std::string(qso.raw(qso::qslRcvd))));
  }
  MHPRNTNT(std::string(qso.raw(qso::qslSent)), 18, 12, sent ? colours.highlightColor : colours.mainColor);
  MHPRNTNT(std::string(qso.raw(qso::qslRcvd)), 18, 26, sent ? colours.mainColor : colours.highlightColor);
  // The letter stepped stays highlighted over the edit's redraws, until another QSO is
  // paged to or the edit is left; the refresh after the save shows the QSO as the
  // logbook now holds it. A refused save told why.
  logscreen::screen.QslSteppedQso = shell::qsoEdit.editQsoNumber;
  logscreen::screen.QslSteppedSent = sent;
  if (SAVESCREENQSO(comeBack)) DRAWQSOFIELDS();
}

void actionPage(bool down) {
  loop.FullRedraw = false;
  editor.ActionCode = editor.returnField;
  if (station::devices.WinKeyInUse && (station::keyer.winKeyBusy || !shell::qsoEdit.editInProgress)) {
    // With the WinKey open the keys set its speed; a logged QSO under edit is paged
    // through ("Prior: <PgUp>  Next: <PgDn>") unless a message is being sent.
    station::keyer.KeyerSpeed = static_cast<std::int16_t>(station::keyer.KeyerSpeed + (down ? -1 : 1));
    (void)station::wkWpm(station::keyer.KeyerSpeed);
    MHPRNTNT(STR(static_cast<std::int64_t>(station::keyer.KeyerSpeed)) + " WPM ", 34, 73, 0);
    return;
  }
  std::int32_t& n = shell::qsoEdit.editQsoNumber;
  if (shell::qsoEdit.editInProgress && (down ? n < logbook::book.QsoCount : n > 1)) {
    const std::int32_t next = n + (down ? 1 : -1);
    if (!readLoggedQso(next)) return;
    n = matchList.editCursor = next;
    logbook::found.LastGrid.clear();
    lookup::result.grid.clear();  // the look-up's grid was the QSO's before
    Run.currentCall = RTRIM(logbook::screenQso().raw(qso::callsign));
    logscreen::screen.QslSteppedQso = 0;
    MHPRNTNT(std::string(logbook::screenQso().raw(qso::qslSent)), 18, 12, colours.mainColor);
    REFRESHLOGSCREEN();
    ConsoleFlushInput();  // a held key moves one QSO per redraw
    return;
  }
  if (contest::definition.MultiplierKinds != 0) {
    contest::definition.NeededMultPage += down ? 1 : -1;
    contest::SHOWNEEDEDMULTS();
  }
}

void actionNextOrNetList() {
  markWwvLine();
  logscreen::screen.QslSteppedQso = 0;  // another QSO comes, or the net list
  Run.lookupShown = false;
  lookup::result.grid.clear();
  editor.ActionCode = editor.returnField;
  auto& edit = shell::qsoEdit;
  if (edit.editByNumber) {
    const std::string_view call = logbook::screenQso().raw(qso::callsign);
    std::int32_t next = 0;
    for (std::int32_t i = matchList.editCursor + 1; i <= logbook::book.QsoCount; ++i) {
      if (logbook::book.CallIndex[static_cast<std::size_t>(i)].callsign() == call) {
        next = i;
        break;
      }
    }
    if (next > 0 && readLoggedQso(next)) {
      edit.editQsoNumber = matchList.editCursor = next;
      Run.currentCall = RTRIM(logbook::screenQso().raw(qso::callsign));
    } else if (settings.SoundsOn) {
      ConsoleBeep();
    }
  } else {
    if (edit.editFromNetList) {
      // Another pick from the list: the QSO in progress comes back first.
      restoreQsoInProgress();
      contest::multipliers.MultKey = Run.savedMultKey;
    } else {
      loop.savedAutoLogging = settings.autoLogging;
      Run.savedMultKey = contest::multipliers.MultKey;
    }
    NETROUNDTABLE();
    if (edit.editFromNetList) {
      loop.FullRedraw = true;
      if (readLoggedQso(edit.editQsoNumber)) {
        logscreen::screen.SerialText = std::string(logbook::screenQso().raw(qso::serialSent).substr(0, 4));
        Run.currentCall = RTRIM(logbook::screenQso().raw(qso::callsign));
      }
      logscreen::screen.keepScreenQso = -1;
    }
  }
  edit.editInProgress = (edit.editFromNetList || edit.editByNumber) ? -1 : 0;
  if (!edit.editInProgress) {
    restoreLoggingState();
    logscreen::screen.keepScreenQso = -1;  // the QSO in progress stays on the screen
  }
  REFRESHLOGSCREEN();
}

void actionLabel() {
  editor.ActionCode = editor.returnField;
  logbook::slotQso(logbook::fileSlot) = logbook::screenQso();
  const std::string keptState = logbook::found.StateKey;
  const std::string keptCountry = logbook::found.CurrentCountry;
  {
    const KeyFieldKept kept;
    logtools::LABELFORCALL();
  }
  // The label's look-up was for the address: the refresh takes nothing of it into the QSO.
  lookup::result.found = 0;
  lookup::result.pending = false;
  logbook::screenQso() = logbook::slotQso(logbook::fileSlot);
  logbook::found.StateKey = keptState;
  logbook::found.CurrentCountry = keptCountry;
  editor.ActionCode = editor.returnField;
  loop.cancelFlag = 0;
  loop.FullRedraw = true;
  REFRESHLOGSCREEN();
}

void actionDataTerminalOrViewer() {
  markWwvLine();
  const std::int16_t comeBack = editor.returnField;
  // A QSO in progress stays on the screen afterwards (its callsign set keepScreenQso); a
  // screen that holds none starts a new QSO with the defaults, also when the terminal
  // was opened at start-up before the screen had one.
  if (cluster::clusterLinkOn()) {
    MAINMENUERASE();
    logscreen::screen.QsyPending = false;
    loop.ScreenState = SCREEN_DATA_TERMINAL;
    ScreenPageActive(1);
    ScreenPageVisible(1);
    loop.clusterOffScreen = 0;
    CursorSize(100);
    cluster::DATATERMINAL();
    rearmDxccGrid();
    STARTNEWQSO();
    MAINMENUDRAW();
  } else {
    MAINMENUERASE();
    logtools::tools.DetailView = 0;
    loop.cancelFlag = 0;
    loop.ScreenState = SCREEN_LOG_VIEWER;
    loop.savedAutoLogging = settings.autoLogging;
    VIEWLOGBOOK();
    settings.autoLogging = loop.savedAutoLogging;
    loop.ScreenState = SCREEN_LOGGING;
    STARTNEWQSO();
  }
  editor.ActionCode = comeBack > 0 ? comeBack : 1;
}

void actionClusterWindow() {
  markWwvLine();
  const std::int16_t comeBack = editor.returnField;
  QsoRecord& qso = logbook::screenQso();
  std::string call = Run.currentCall;
  std::string frequency(qso.raw(qso::frequency));
  if (call.empty()) {
    call = logscreen::screen.LastSavedCall;
    frequency = logscreen::screen.LastSavedFrequency;
  }
  MAINMENUERASE();
  logscreen::screen.QsyPending = false;
  logbook::slotQso(logbook::pounceSaveSlot) = qso;
  const std::string fifth(qso.raw(qso::modeExt));
  qso.clear(qso::modeExt);  // the cluster window sees the four-character mode
  cluster::spots.SpotPicked = 0;
  cluster::CLUSTERWINDOW(frequency, call);
  if (cluster::spots.SpotPicked) {
    keepPendingQsy(qso);
    logscreen::screen.QsyPendingMode += fifth;
    CLEARLOOKUPFIELDS();
    loop.ScreenState = SCREEN_LOGGING;
  } else {
    qso.set(qso::modeExt, fifth);
  }
  if (!cluster::spots.SpotPicked && station::devices.RigOn && settings.autoLogging && !station::rigReadOnRequest() &&
             !station::rig.RigPortUnavailable) {
    loop.rigOffScreen = 0;
    if (station::rig.KachinaRig) station::POLLKACHINA();
    else if (station::rig.PegasusRig) station::POLLPEGASUS();
    else station::POLLRIG();
  }
  logscreen::screen.keepScreenQso = -1;
  rearmDxccGrid();
  loop.tickHoldOff = 0;
  STARTNEWQSO();
  MAINMENUDRAW();
  editor.ActionCode = comeBack > 0 ? comeBack : 1;
}

void actionPounce() {
  markWwvLine();
  editor.ActionCode = editor.returnField;
  if (!cluster::spots.NewSpot || shell::qsoEdit.editInProgress) return;
  logbook::slotQso(logbook::pounceSaveSlot) = logbook::screenQso();
  keepPendingQsy(logbook::screenQso());
  cluster::QSYFROMSPOT(cluster::settings.SpotCount);
  if (!cluster::spots.SpotPicked) return;
  logscreen::screen.QsyPending = false;
  loop.PartialRedraw = true;  // a new QSO, which the refresh fills from the spot
  const std::int16_t comeBack = editor.returnField;
  STARTNEWQSO();
  editor.ActionCode = comeBack > 0 ? comeBack : 1;
}

void actionRotator() {
  editor.ActionCode = editor.returnField;
  if (!station::rig.RotatorOn) return;
  markWwvLine();
  {
    const KeyFieldKept kept;
    station::ROTATORMENU();
  }
  loop.FullRedraw = true;
  REFRESHLOGSCREEN();
  editor.ActionCode = editor.returnField;
}

void actionSpotClick() {
  markWwvLine();
  const std::int16_t comeBack = editor.returnField;
  keepPendingQsy(logbook::slotQso(logbook::pounceSaveSlot));
  if (cluster::spots.SpotPicked) {
    CLEARLOOKUPFIELDS();
    loop.ScreenState = SCREEN_LOGGING;
  }
  logscreen::screen.keepScreenQso = -1;
  loop.PartialRedraw = true;
  STARTNEWQSO();
  editor.ActionCode = comeBack > 0 ? comeBack : 1;
}

}  // namespace zol::logscreen
