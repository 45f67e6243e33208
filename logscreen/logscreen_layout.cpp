#include <array>
#include <string>

#include "cluster/cluster.h"
#include "cluster/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/screen.h"
#include "contest/contest.h"
#include "logscreen/identifystation.h"
#include "logscreen/entryhelpers.h"
#include "logscreen/logscreen.h"
#include "logscreen/logscreen_internal.h"
#include "logbook/logfiles.h"
#include "logbook/notepad.h"
#include "logscreen/panels.h"
#include "logbook/state.h"
#include "logbook/states.h"
#include "logtools/qsoformat.h"
#include "lookup/state.h"
#include "shell/boxes.h"
#include "shell/state.h"
#include "shell/timer.h"
#include "station/state.h"
#include "logscreen/state.h"

namespace zol::logscreen {

using namespace zol::shell;

namespace {

const std::string SEPARATOR = std::string(" ") + '\x10';
const char RULE = '\xC4';

bool manualLogging() { return !settings.autoLogging; }

std::string rule(int count) { return std::string(static_cast<std::size_t>(count), RULE); }
std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// Row 5: F3 looks for the next QSO of the callsign the screen holds now.
void writeNextQsoRow() {
  const std::string call = TRIM(logbook::screenRaw(qso::callsign));
  std::string row5 = shell::qsoEdit.editByNumber && !call.empty() ? " Next QSO with " + call : " Edit/Roundtable QSOs ";
  MHPRNTNT(PADRIGHT(row5, 23) + " <F3>", 5, 51, colours.boxColor);
}

void writeFKeyColumn(bool editing) {
  const std::string call = TRIM(logbook::screenRaw(qso::callsign));
  writeNextQsoRow();
  std::string row6 = "Clear Screen           <F4>";
  if (editing) row6 = logbook::screenQso().isDeleted() ? "RESTORE QSO To Log     <F4>" : "Delete QSO From Log    <F4>";
  MHPRNTNT(row6, 6, 52, colours.boxColor);
  if (loop.contestMode) MHPRNTNT(" SAVE QSO in Logbook    <F1> ", 7, 51, colours.boxColor);
  else if (editing || call.size() >= 2) MHPRNTNT(" Update Country / QTH   <F5> ", 7, 51, colours.boxColor);
  else if (lookup::callbook.GolistAvailable) MHPRNTNT(" GOLIST QSL Mgr Lookup  <F5> ", 7, 51, colours.boxColor);
  MHPRNTNT(" Notepad Entry/Edit     <F6> ", 8, 51, colours.boxColor);
  MHPRNTNT(loop.contestMode ? " Check Partial Callsign <F7> " : " Address/SWL/QSL Label  <F7> ", 9, 51, colours.boxColor);
  if (editing) MHPRNTNT(" Set QSL SENT <F8> RCVD <F9> ", 10, 51, colours.boxColor);
}

void writeRigLine() {
  if (!settings.autoLogging) return;
  const std::string rig = UCASE(TRIM(station::rig.RigName));
  if (rig.empty() || rig == "NONE") return;
  if (station::rig.RigPortUnavailable) {
    MHPRNTNT(" " + TRIM(station::rig.RigName) + " OFFLINE! ", 12, 26, colours.mainColor);
  } else if (station::rig.RigIdNumber > 0) {
    MHPRNTNT(" " + station::rig.ReceiveVfoText + " ", 12, 26, colours.mainColor);
    MHPRNTNT("   " + station::rig.OtherVfoLetter + ": " + station::rig.OtherVfoFrequency + " ", 12, 33, colours.mainColor);
  } else if (station::rig.RigConnected && rig.find("KENW") == std::string::npos) {
    MHPRNTNT(" " + TRIM(station::rig.RigName) + " ", 12, 26, colours.mainColor);
  }
}

void drawEditBox() {
  MHPRNTNT(blanks(80), 2, 1, colours.mainColor);
  BOX("", 30, 49, 1, 5, colours.highlightColor, -1);
  MHPRNTNT("EDIT IN PROGRESS", 2, 32, colours.highlightColor);
  MHPRNTNT("Save entry: <F1>", 3, 32, colours.highlightColor);
  MHPRNTNT("Exit edit: <Esc>", 4, 32, colours.highlightColor);
}

// A callsign look-up has just answered: its extras on row 2, and the QSO takes over what
// it found.
void takeOverLookup() {
  lookup::CallbookResult& found = lookup::result;
  if (!found.pending) return;
  const bool foundStation = TRIM(found.addressLines[1]).find_first_not_of('\0') != std::string::npos;
  if (foundStation) Run.lookupShown = true;
  if (foundStation && !shell::qsoEdit.editInProgress && !loop.contestMode) {
    if (!found.licenceClass.empty()) MHPRNTNT("(" + found.licenceClass + ")", 2, 26, colours.mainColor);
    if (found.birthYear.size() > 1) MHPRNTNT("(" + LEFT(found.birthYear, 4) + ")", 2, 42, colours.mainColor);
    if (found.lotwUser == "1") {
      MHPRNTNT("(LoTW)", 2, 31, 0);
      found.lotwUser.clear();
    }
  }
  // A portable call takes only the name: the rest may belong to the home station.
  const std::string call = logbook::screenRaw(qso::callsign);
  if (call.find('/') == std::string::npos || call.find("/QRP") != std::string::npos) {
    FILLFROMLOOKUP();
  } else if (RTRIM(logbook::screenQso().raw(qso::name)).empty()) {
    logbook::screenQso().set(qso::name, found.name);
  }
  found.pending = false;
}

// The QSO under edit as the logbook lists it, in the "Edit QSO:" box at the foot of the
// page: the three heading lines, then its four detail lines, filling the box inside.
void drawEditDetail() {
  BOX("Edit QSO:", 1, 80, 28, 36, colours.boxColor, -1);
  std::int16_t headerWanted = -1;
  std::array<std::string, 3> header;
  std::array<std::string, 4> detail;
  logtools::FORMATQSODETAIL(headerWanted, header, detail, shell::qsoEdit.editQsoNumber);
  for (std::size_t i = 0; i < header.size(); ++i)
    MHPRNTNT(LEFT(PADRIGHT(header[i], 80), 80), 29 + static_cast<int>(i), 1, colours.boxColor);
  for (std::size_t i = 0; i < detail.size(); ++i)
    MHPRNTNT(LEFT(PADRIGHT(detail[i], 80), 80), 32 + static_cast<int>(i), 1, colours.boxColor);
}

// The award panel of the QSO under edit. The bottom windows that take the whole lower
// page (and the needed multipliers of a contest) give way to the DXCC panel while the
// edit box stands below it; the grid shown is the QSO's own, or the look-up's when that
// one is longer.
void drawEditStatusPanel() {
  const std::int16_t bottom = settings.BottomWindowMode, view = settings.AwardView;
  if (bottom >= 5 || (bottom == 4 && loop.contestMode)) {
    settings.BottomWindowMode = 3;
    settings.AwardView = 1;
  }
  const std::string grid = TRIM(logbook::screenRaw(qso::grid));
  const std::string lookupGrid = TRIM(lookup::result.grid);
  logbook::found.LastGrid = grid.size() >= lookupGrid.size() ? grid : lookupGrid;
  DRAWSTATUSPANEL();
  settings.BottomWindowMode = bottom;
  settings.AwardView = view;
}

void writeOperatorLine() {
  MHPRNTNT(PADRIGHT(" Operator: " + logbook::currentOperator(), 29), 4, 51, colours.boxColor);
}

// The QSO in progress shows its start and the number it is to be logged under.
bool qsoStartShown() {
  return !shell::qsoEdit.editInProgress && !TRIM(logbook::screenRaw(qso::callsign)).empty() &&
         (logscreen::screen.stampTaken || manualLogging());
}

// The state line of row 3 is highlighted in manual logging, outside an edit.
int stateLineColour() {
  const bool editing = shell::qsoEdit.editByNumber || shell::qsoEdit.editFromNetList;
  return manualLogging() && !editing ? colours.highlightColor : colours.boxColor;
}

void writeLogNumberLine() {
  MHPRNTNT("Log QSO Number" + STR(static_cast<std::int64_t>(logbook::book.QsoCount + 1)) + blanks(8), 4, 52, colours.boxColor);
  MHPRNTNT("<F1>", 4, 75, colours.boxColor);
}

void finishRedraw() {
  MHPRNTNT(blanks(29), loop.contestMode ? 10 : 11, 51, colours.mainColor);
  // The station still on the screen keeps its beam heading on that line, as it keeps its
  // country on the DXCC line: the page drawn anew (a box of F7 or the notepad left again)
  // does not identify it again. A new station's identification draws its own.
  if (!TRIM(logbook::screenRaw(qso::callsign)).empty()) logbook::showHeadingLineAgain();
  shell::loop.PartialRedraw = false;
  shell::loop.FullRedraw = false;
}

}  // namespace

ScreenFieldPlace fieldPlace(int field) {
  if (field < 1 || field > 28) return {0, 0, 0};
  ScreenFieldPlace place = SCREEN_FIELDS[static_cast<std::size_t>(field)];
  if (field == 11) place.column = static_cast<int>(logbook::trackCaption().size()) + 4;
  if (field == 12) place.column = static_cast<int>(logbook::infoCaption().size()) + 4;
  if (loop.contestMode) {
    if (field == 2) place.row = 7;
    if (field == 3) place.row = contest::definition.RcvdExchangeFirst ? 4 : 5;
  }
  return place;
}

std::string stateLine(bool partial) {
  if (shell::qsoEdit.editInProgress || shell::qsoEdit.editByNumber || shell::qsoEdit.editFromNetList) return " Function: EDIT QSO #        ";
  if (loop.contestMode && settings.autoLogging)
    return partial ? " CONTEST / DX   QSO #        " : " CONTEST / DX   QSO #      ";
  if (settings.autoLogging) return " Function: AUTOMATIC LOGGING ";
  return " Function: MANUAL LOGGING    ";
}

void fieldLine(const std::string& label, int row, int column, const std::string& value, int colour) {
  MHPRNTNT(label + SEPARATOR + value, row, column, colour);
}

int multiplierLineRow() { return contest::definition.RcvdExchangeFirst ? 5 : 4; }

void drawMultiplierLine() {
  if (!loop.contestMode || contest::definition.MultiplierLabel.empty()) return;
  fieldLine(contest::definition.MultiplierLabel, multiplierLineRow(), 2, PADRIGHT(contest::multipliers.MultKey, 14), 0);
}

namespace {

// The QSO last saved is still in the logbook on the screen: under its number (the same
// callsign there, whatever an edit changed since), or where a sort has moved it (the same
// callsign, date and time on); not when another logbook is open, nor when a restore or a
// deletion took it away.
bool lastSavedStillLogged() {
  LogScreenState& s = logscreen::screen;
  const logbook::OpenLogbook& book = logbook::book;
  if (s.LastSavedLogbook != book.LogFolder + book.LogName) return false;
  const std::int32_t at = LoggedQsoFinder().find(s.LastSavedNumber, s.LastSavedCall, s.LastSavedDate, s.LastSavedTimeOn);
  if (at == 0) {
    // Gone for good: the next redraw knows it without looking through the logbook again.
    s.LastSavedLogbook.clear();
    return false;
  }
  s.LastSavedNumber = at;
  return true;
}

}  // namespace

void writeInfoLine() {
  std::string info;
  if (shell::qsoEdit.editInProgress) {
    info = "Prior: <PgUp>  Next: <PgDn>";
  } else if (logscreen::screen.LastSavedLogged && !lastSavedStillLogged()) {
    // The QSO last saved is not in the logbook on the screen.
  } else if (!logscreen::screen.LastSavedCall.empty()) {
    info = logscreen::screen.LastSavedLogged
               ? "Logged @ " + LEFT(TIMEFORMAT(SERIALTOTIME(logscreen::screen.LastSavedStart)), 5) + ": " +
                     logscreen::screen.LastSavedCall
               : "Last Heard: " + logscreen::screen.LastSavedCall + "  " + logscreen::screen.LastSavedFrequency;
    info = LEFT(info + std::string(20, ' '), 28);
  }
  if (!info.empty()) MHPRNTNT(LEFT(info, 27), 4, 52, colours.boxColor);
}

void drawOperatorRow() {
  writeOperatorLine();
  writeInfoLine();
  if (qsoStartShown()) writeLogNumberLine();
}

void DRAWLOGHEADER() {
  if (loop.ScreenState == SCREEN_LABEL_PRINT) return;
  MHPRNTNT(rule(160), 34, 1, colours.boxColor);
  MHPRNTNT(" OPERATOR: " + TRIM(logbook::screenRaw(qso::operatorCall)) + " ", 34, 2, colours.boxColor);
  const std::string name = UCASE(logbook::book.LogName);
  MHPRNTNT(" LOGBOOK: " + name + " ", 34, 52 - static_cast<int>(name.size()), colours.boxColor);
  MHPRNTNT(" QSOs:" + STR(static_cast<std::int64_t>(logbook::book.QsoCount)) + " ", 34, 65, colours.boxColor);
  DRAWLINKSTATUS();
}

void DRAWLINKSTATUS() {
  MHPRNTNT(blanks(80), BOTTOM_LINE_ROW, 1, colours.boxColor);
  Run.linkDownShown = cluster::telnetDownReason();
  if (!Run.linkDownShown.empty())
    MHPRNTNT(LEFT(" DX CLUSTER LINK DOWN: " + Run.linkDownShown + " ", 78), BOTTOM_LINE_ROW, 2,
             colours.highlightColor);
  else if (settings.BottomWindowMode == 4 && shell::loop.contestMode && cluster::spots.NewSpot)
    cluster::spots.NewSpotShown = 0;  // the tick writes the last spot's line again
}

bool linkStatusChanged() { return Run.linkDownShown != cluster::telnetDownReason(); }

void DRAWLOGSCREEN() {
  const bool editing = shell::qsoEdit.editByNumber || shell::qsoEdit.editFromNetList;
  const int stateColour = stateLineColour();
  if (shell::loop.PartialRedraw) {
    MHPRNTNT(blanks(25), 2, 25, colours.mainColor);
    MHPRNTNT(rule(48), 6, 2, colours.mainColor);
    MHPRNTNT(blanks(15), 18, 35, colours.mainColor);
    MHPRNTNT(blanks(19), 19, 33, colours.mainColor);
    if (editing) drawEditBox();
    MHPRNTNT(stateLine(true), 3, 51, stateColour);
    MHPRNTNT(blanks(4), 4, 75, colours.boxColor);
    contest::SHOWNEEDEDMULTS();
    if (contest::definition.MultiplierKinds) MHPRNTNT(blanks(17), 5, 27, colours.mainColor);
    finishRedraw();
    return;
  }

  CursorOff();
  if (cluster::spots.NewSpot) cluster::spots.NewSpotShown = 0;
  const bool blankAll = !Run.editStateAtLastRedraw || !editing || shell::loop.FullRedraw;
  if (blankAll) {
    MHPRNTNT(blanks(131), 1, 1, colours.mainColor);
    SETCOLOR(2, 51, 30, colours.mainColor);
    MHPRNTNT(blanks(1521 + 12 * 80), 2, 80, colours.mainColor);  // down to row 33, the panels draw on it
    // The logging screen draws nothing on row 36: what a box or another screen left there
    // (the edit box's lower border, a search's closing line) goes, and the row is blank as
    // the cleared screen left it.
    FILLIT(1, 80, 36, 36, shell::CLEARED_SCREEN_COLOUR);
    for (int row : {3, 6, 11}) MHPRNTNT(rule(48), row, 2, colours.mainColor);
    MHPRNTNT(rule(loop.contestMode ? 78 : 48), 15, 2, colours.mainColor);
    FILLIT(51, 79, 3, 5, colours.boxColor);
    if (loop.contestMode && !editing) {
      FILLIT(51, 79, 11, 14, colours.boxColor);
      MHPRNTNT("DXCC: ", 11, 52, colours.boxColor);
      // The country of the station on the screen stays on its line: the page drawn anew
      // after a box or a screen left again (F7, the notepad) does not identify it again.
      if (!TRIM(logbook::screenRaw(qso::callsign)).empty()) MHPRNTNT(LEFT(logbook::found.CurrentCountry, 22), 11, 58, 0);
      MHPRNTNT("BAND: ", 12, 52, colours.boxColor);
      MHPRNTNT("SINCE LAST QSO: ", 13, 52, colours.boxColor);
      MHPRNTNT("LAST 10 QSO RATE:    /hr ", 14, 52, colours.boxColor);
    }
    if (editing) drawEditBox();
  }
  // The bar is drawn on the page, so after the blanking of row 1.
  if (!editing) MAINMENUDRAW();
  MHPRNTNT(blanks(19), 19, 33, colours.mainColor);
  if (editing) MHPRNTNT(rule(19), 6, 30, colours.mainColor);
  MHPRNTNT(stateLine(false), 3, 51, stateColour);
  writeOperatorLine();
  FILLIT(51, 79, 5, 10, colours.boxColor);
  writeFKeyColumn(editing);
  writeRigLine();
  if (!editing) {
    DRAWSTATUSPANEL();
    DRAWSPOTPANEL();
    DRAWLOGHEADER();
  }
  contest::SHOWNEEDEDMULTS();
  shell::forgetSeenFrequency();
  Run.editStateAtLastRedraw = editing;
  finishRedraw();
}

void DRAWQSOFIELDS() {
  QsoRecord& qso = logbook::screenQso();
  if (shell::qsoEdit.editInProgress) {
    logbook::book.QsoBuffer[logbook::fileSlot] = qso;
    if (!lookup::result.pending) drawEditDetail();
    std::int32_t note = 0;
    logbook::FINDNOTEPAD(logbook::screenSlot, note);
    if (logbook::notesPerCallsign()) logbook::closeCallNotes();
    if (note > 0) MHPRNTNT(" NOTEPAD VIEW/Edit      <F6> ", 8, 51, colours.highlightColor);
    writeNextQsoRow();
    MHPRNTNT(STR(static_cast<std::int64_t>(shell::qsoEdit.editQsoNumber)) + "   ", 3, 72, colours.boxColor);
    drawEditStatusPanel();
    // The multiplier line shows the QSO's own multiplier, also where it was corrected to
    // another than the callsign's entity (the panel identified the callsign again).
    if (loop.contestMode) {
      logscreen::screen.SerialText = logbook::screenRaw(qso::serialSent);
      contest::MULTKEY(logbook::screenSlot);
    }
  } else if (loop.contestMode && settings.autoLogging) {
    // The number belongs to the contest's "QSO #" of row 3; in manual logging that row says
    // so instead, and the next QSO number stands beside "Log QSO Number" below it.
    MHPRNTNT(STR(static_cast<std::int64_t>(logbook::book.QsoCount + 1)) + " ", 3, 72, colours.boxColor);
  } else if (lookup::callbook.GolistAvailable && TRIM(logbook::screenRaw(qso::callsign)).empty()) {
    MHPRNTNT(" GOLIST QSL Mgr Lookup  <F5> ", 7, 51, colours.boxColor);
  }

  takeOverLookup();

  fieldLine("CALLSIGN", 2, 2, logbook::screenRaw(qso::callsign), colours.mainColor);
  if (!loop.contestMode) {
    fieldLine("NAME", 7, 2, logbook::screenRaw(qso::name), 0);
    fieldLine("CITY", 8, 2, logbook::screenRaw(qso::qth), 0);
    fieldLine("STATE", 9, 2, logbook::screenRaw(qso::state), 0);
  }
  if (contest::definition.TransmitterIdOption) {
    fieldLine("XMTR ID", 10, 2, logbook::screenRaw(qso::transmitterId) + "    (0 or 1)", 0);
  } else if (loop.contestMode && !shell::qsoEdit.editInProgress) {
    fieldLine(logbook::infoCaption(), 10, 2, logbook::screenRaw(qso::infoField), 0);
  } else {
    fieldLine("COUNTRY", 10, 2, logbook::screenRaw(qso::country), 0);
  }
  if (loop.contestMode && contest::definition.SerialNumbersSent) {
    fieldLine("SERIAL NUMBER", 8, 2, logscreen::screen.SerialText + " ", 0);
    qso.set(qso::serialSent, logscreen::screen.SerialText);
  }
  fieldLine("FREQUENCY", 12, 2, logbook::screenRaw(qso::frequency), 0);
  fieldLine("MODE", 13, 2, logbook::screenRaw(qso::mode) + logbook::screenRaw(qso::modeExt), 0);
  fieldLine("POWER LEVEL", 14, 2, logbook::screenRaw(qso::power), 0);
  const bool lowerRows = shell::qslRowsShown();
  if (lowerRows) {
    fieldLine(logbook::trackCaption(), 16, 2, logbook::screenRaw(qso::trackField), 0);
    fieldLine(logbook::infoCaption(), 17, 2, logbook::screenRaw(qso::infoField), 0);
    fieldLine("QSL SENT", 18, 2, logbook::screenRaw(qso::qslSent), 0);
    fieldLine("QSL RCVD", 18, 16, logbook::screenRaw(qso::qslRcvd), 0);
    fieldLine("MGR", 18, 30, logbook::screenRaw(qso::qslVia), 0);
    if (!settings.HideLotw) {
      fieldLine("LoTW SENT", 19, 2, logbook::screenRaw(qso::lotwSent), 0);
      fieldLine("LoTW RCVD", 19, 16, logbook::screenRaw(qso::lotwRcvd), 0);
    }
    fieldLine("WPX", 12, 52, logbook::screenRaw(qso::wpxPrefix), 0);
    fieldLine("GRID", 13, 52, logbook::screenRaw(qso::grid) + blanks(3), 0);
    fieldLine("DXCC PREFIX", 14, 52, logbook::screenRaw(qso::dxccPrefix) + blanks(3), 0);
    fieldLine(" CQ ZONE", 15, 51, logbook::screenRaw(qso::cqZone) + blanks(17), 0);
    fieldLine("IOTA", 16, 52, logbook::screenRaw(qso::iota), 0);
    fieldLine("TEN-TEN", 17, 52, logbook::screenRaw(qso::tenTen), 0);
    fieldLine("COUNTY", 18, 52, logbook::screenRaw(qso::county), 0);
  }
  // The QSL letter stepped with F8 or F9 in this edit stays highlighted; outside an edit
  // no letter is marked.
  auto& stepped = logscreen::screen;
  if (!shell::qsoEdit.editInProgress) {
    stepped.QslSteppedQso = 0;
  } else if (stepped.QslSteppedQso != 0 && stepped.QslSteppedQso == shell::qsoEdit.editQsoNumber) {
    if (stepped.QslSteppedSent) MHPRNTNT(logbook::screenRaw(qso::qslSent), 18, 12, colours.highlightColor);
    else MHPRNTNT(logbook::screenRaw(qso::qslRcvd), 18, 26, colours.highlightColor);
  }
  if (shell::qsoEdit.editInProgress) {
    fieldLine("  OPERATOR", 19, 50, logbook::screenRaw(qso::operatorCall) + blanks(10), 0);
    const bool changed = shell::qsoEdit.editQsoNumber > 0 && shell::qsoEdit.editQsoNumber < static_cast<std::int32_t>(logbook::book.CallIndex.size()) &&
                         logbook::book.CallIndex[static_cast<std::size_t>(shell::qsoEdit.editQsoNumber)].mark() == '*';
    if (logbook::book.QsoBuffer[logbook::fileSlot].isDeleted()) MHPRNTNT(" -QSO DELETED- ", 1, 9, colours.warningColor);
    else if (changed) MHPRNTNT("   (Changed)   ", 1, 9, colours.mainColor);
    else MHPRNTNT(blanks(18), 1, 9, colours.mainColor);
  } else if (logbook::found.ReidentifyRequested) {
    IDENTIFYSTATION(TRIM(logbook::screenRaw(qso::callsign)), IDENTIFY_NORMAL);
  }
  DRAWDATEREPORTLINES();
}

void DRAWDATEREPORTLINES() {
  QsoRecord& qso = logbook::screenQso();
  // A spot picked from the cluster is stamped before the lines below show its date and start.
  if (cluster::spots.SpotPicked) {
    editor.ActionCode = editor.returnField;
    logscreen::screen.keepScreenQso = -1;
    IDENTIFYSTATION(TRIM(logbook::screenRaw(qso::callsign)), IDENTIFY_NORMAL);
    // The award grid shows the picked station's entity, as for a callsign typed in.
    if (settings.AwardView >= 1 && settings.AwardView <= 5) DRAWSTATUSPANEL();
    cluster::spots.SpotPicked = 0;
    logscreen::screen.stampTaken = -1;
    logscreen::screen.qsoStartStamp = 0;
    STAMPQSOTIME();
  }

  if (manualLogging()) {
    if (VAL(qso.get(qso::qsoDate)) < 1) {
      logscreen::screen.qsoStartStamp = 0;
      STAMPQSOTIME();
    }
    // What the operator typed and could not be read stays in sight until corrected.
    const LogScreenState& s = logscreen::screen;
    logscreen::screen.DisplayDate =
        PADRIGHT(s.BadDate.empty() ? DATEFORMAT(qso.get(qso::qsoDate), settings.DateFormatCode) : s.BadDate, 11);
    logscreen::screen.DisplayTimeOn = PADRIGHT(s.BadTimeOn.empty() ? TIMEFORMAT(qso.get(qso::timeOn)) : s.BadTimeOn, 8);
    logscreen::screen.DisplayTimeOff = PADRIGHT(s.BadTimeOff.empty() ? TIMEFORMAT(qso.get(qso::timeOff)) : s.BadTimeOff, 8);
    fieldLine("DATE", 12, 28, logscreen::screen.DisplayDate, 0);
    fieldLine("TIME ON", 13, 28, logscreen::screen.DisplayTimeOn, 0);
    fieldLine("OFF AT ", 14, 28, logscreen::screen.DisplayTimeOff, 0);
  }
  DEFAULTREPORTS(-1);

  const bool rcvdFirst = loop.contestMode && contest::definition.RcvdExchangeFirst;
  const int rcvdRow = rcvdFirst ? 4 : 5;
  fieldLine("REPORT RCVD", rcvdRow, 2, logbook::screenRaw(qso::reportRcvd), colours.mainColor);
  drawMultiplierLine();
  if (loop.contestMode) {
    std::string sent = logbook::screenRaw(qso::reportSent);
    const std::size_t at = sent.find("%N");
    if (at != std::string::npos) {
      sent.replace(at, 2, TRIM(logbook::screenRaw(qso::serialSent)));
      qso.set(qso::reportSent, LEFT(sent, 10));
    }
  }
  fieldLine("REPORT SENT", loop.contestMode ? 7 : 4, 2, logbook::screenRaw(qso::reportSent), 0);
  if (loop.contestMode && UCASE(contest::definition.ContestName) == "TEN-TEN CONTEST")
    fieldLine("TEN-TEN SENT", 8, 2, PADRIGHT(contest::definition.TenTenSent, 24), 0);

  if (!shell::qsoEdit.editInProgress) {
    const bool blankCall = TRIM(logbook::screenRaw(qso::callsign)).empty();
    // Row 7 names what F5 does for the callsign on the screen, or nothing.
    if (!loop.contestMode) {
      std::string f5 = blanks(29);
      if (!blankCall && RTRIM(logbook::screenRaw(qso::callsign)).size() >= 2) f5 = " Update Country / QTH   <F5> ";
      else if (lookup::callbook.GolistAvailable) f5 = " GOLIST QSL Mgr Lookup  <F5> ";
      MHPRNTNT(f5, 7, 51, colours.boxColor);
    }
    if (qsoStartShown()) {
      const std::string timeOn = PADRIGHT(TIMEFORMAT(qso.get(qso::timeOn)), 8);
      MHPRNTNT("QSO Start: " + timeOn + "z   <F2>", 3, 52, colours.boxColor);
      writeLogNumberLine();
      if (!loop.contestMode) MHPRNTNT("View Prior QSOs    <Ctrl-R>", 10, 52, colours.boxColor);
    } else {
      // No QSO in progress to show, or no longer one (its callsign cut away, a short one
      // cleared off the screen): the frame's own lines take back the places of the QSO
      // Start lines, which no redraw of the frame may have written over yet.
      MHPRNTNT(stateLine(true), 3, 51, stateLineColour());
      if (loop.contestMode && settings.autoLogging)
        MHPRNTNT(STR(static_cast<std::int64_t>(logbook::book.QsoCount + 1)) + " ", 3, 72, colours.boxColor);
      writeOperatorLine();
      writeInfoLine();
      if (!loop.contestMode) MHPRNTNT(" Periodic ID Timer <Ctrl-T>  ", 10, 51, colours.boxColor);
    }
  }

  Run.lastField = shell::qsoEdit.editInProgress ? 28 : loop.contestMode ? 20 : 27;
}

void STAMPQSOTIME() {
  logscreen::screen.forgetBadDateAndTimes();
  if (logscreen::screen.qsoStartStamp == 0) {
    logscreen::screen.qsoStartStamp = settings.ProgramUtc;
    logscreen::screen.qsoEndStamp = settings.ProgramUtc;
  }
  // An end before the start is the end of a QSO before this one (a callsign stamps only
  // the start): the QSO ends where it starts until it is saved.
  if (logscreen::screen.qsoEndStamp < logscreen::screen.qsoStartStamp)
    logscreen::screen.qsoEndStamp = logscreen::screen.qsoStartStamp;
  QsoRecord& qso = logbook::screenQso();
  qso.set(qso::qsoDate, SERIALTODATE(logscreen::screen.qsoStartStamp));
  qso.set(qso::timeOn, SERIALTOTIME(logscreen::screen.qsoStartStamp));
  qso.set(qso::timeOff, SERIALTOTIME(logscreen::screen.qsoEndStamp));
  logscreen::screen.DisplayDate = PADRIGHT(DATEFORMAT(qso.get(qso::qsoDate), settings.DateFormatCode), 11);
  logscreen::screen.DisplayTimeOn = PADRIGHT(TIMEFORMAT(qso.get(qso::timeOn)), 8);
  logscreen::screen.DisplayTimeOff = PADRIGHT(TIMEFORMAT(qso.get(qso::timeOff)), 8);
}

}  // namespace zol::logscreen
