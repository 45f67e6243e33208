/*
 * Draws the logging screen. DRAWLOGSCREEN lays out the frame, the function line, the F-key column,
 * the rig line and the side panels; a partial redraw touches only a few areas. DRAWQSOFIELDS
 * writes the labels and values of the screen slot's QSO, then calls DRAWDATEREPORTLINES for date,
 * time and reports, which also sets Run.lastField for the dispatch loop. STAMPQSOTIME turns the
 * start and end stamps into record fields and display strings. fieldPlace gives the editor the
 * same positions the drawing code uses.
 */
#include <string>

#include "cluster/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/screen.h"
#include "contest/contest.h"
#include "logbook/entryhelpers.h"
#include "logbook/identify.h"
#include "logbook/logscreen.h"
#include "logbook/logscreen_internal.h"
#include "logbook/notepad.h"
#include "logbook/panels.h"
#include "logbook/state.h"
#include "lookup/state.h"
#include "shell/state.h"
#include "shell/tick.h"
#include "station/state.h"

namespace zol::logbook {

using namespace zol::shell;

namespace {

const std::string SEPARATOR = std::string(" ") + '\x10';
const char RULE = '\xC4';

QsoRecord& screenQso() { return QsoBuffer[screenSlot]; }
std::string raw(qso::Field field) { return std::string(screenQso().raw(field)); }
bool manualLogging() { return !autoLogging; }

std::string rule(int count) { return std::string(static_cast<std::size_t>(count), RULE); }
std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// Builds the F-key column at columns 51 to 79. Its wording depends on whether a logged QSO is
// being edited, whether contest mode is on, and how long the callsign is.
void writeFKeyColumn(bool editing) {
  const std::string call = TRIM(raw(qso::callsign));
  std::string row5 = editByNumber && !call.empty() ? " Next QSO with " + call : " Edit/Roundtable QSOs ";
  MHPRNTNT(PADRIGHT(row5, 23) + " <F3>", 5, 51, boxColor);
  std::string row6 = "Clear Screen           <F4>";
  // While editing, F4's label depends on the record's deleted flag, so the same key deletes or
  // restores.
  if (editing) row6 = screenQso().isDeleted() ? "RESTORE QSO To Log     <F4>" : "Delete QSO From Log    <F4>";
  MHPRNTNT(row6, 6, 52, boxColor);
  if (contestMode) MHPRNTNT(" SAVE QSO in Logbook    <F1> ", 7, 51, boxColor);
  else if (editing || call.size() >= 2) MHPRNTNT(" Update Country / QTH   <F5> ", 7, 51, boxColor);
  else if (lookup::GolistAvailable) MHPRNTNT(" GOLIST QSL Mgr Lookup  <F5> ", 7, 51, boxColor);
  MHPRNTNT(" Notepad Entry/Edit     <F6> ", 8, 51, boxColor);
  MHPRNTNT(contestMode ? " Check Partial Callsign <F7> " : " Address/SWL/QSL Label  <F7> ", 9, 51, boxColor);
  if (editing) MHPRNTNT(" Set QSL SENT <F8> RCVD <F9> ", 10, 51, boxColor);
}

void writeRigLine() {
  // Writes nothing in manual logging, or when no rig is named or the name is "NONE".
  if (!autoLogging) return;
  const std::string rig = UCASE(TRIM(station::RigName));
  if (rig.empty() || rig == "NONE") return;
  if (station::RigOffline) {
    MHPRNTNT(" " + TRIM(station::RigName) + " OFFLINE! ", 12, 26, mainColor);
  } else if (station::RigIdNumber > 0) {
    MHPRNTNT(" " + station::ReceiveVfoText + " ", 12, 26, mainColor);
    MHPRNTNT("   " + station::OtherVfoLetter + ": " + station::OtherVfoFrequency + " ", 12, 33, mainColor);
  } else if (station::RigConnected && rig.find("KENW") == std::string::npos) {
    MHPRNTNT(" " + TRIM(station::RigName) + " ", 12, 26, mainColor);
  }
}

void drawEditBox() {
  MHPRNTNT(blanks(80), 2, 1, mainColor);
  BOX("", 30, 49, 1, 5, highlightColor, -1);
  MHPRNTNT("EDIT IN PROGRESS", 2, 32, highlightColor);
  MHPRNTNT("Save entry: <F1>", 3, 32, highlightColor);
  MHPRNTNT("Exit edit: <Esc>", 4, 32, highlightColor);
}

void finishRedraw() {
  MHPRNTNT(blanks(29), contestMode ? 10 : 11, 51, mainColor);
  PartialRedraw = false;
  FullRedraw = false;
}

}  // namespace

ScreenFieldPlace fieldPlace(int field) {
  // Numbers outside 1 to 28 get an all-zero place. SCREEN_FIELDS is indexed directly by the field
  // number.
  if (field < 1 || field > 28) return {0, 0, 0};
  ScreenFieldPlace place = SCREEN_FIELDS[static_cast<std::size_t>(field)];
  // The track and info fields start 4 columns after their labels, so a custom label moves them.
  // For example, label "RIG" puts the field at column 7.
  if (field == 11) place.column = static_cast<int>(TrackLabel.size()) + 4;
  if (field == 12) place.column = static_cast<int>(InfoLabel.size()) + 4;
  // On the contest layout, the report fields move to the rows that DRAWDATEREPORTLINES uses for
  // them.
  if (contestMode && !editInProgress) {
    if (field == 2) place.row = 7;
    if (field == 3) place.row = contest::RcvdExchangeFirst ? 4 : 5;
  }
  return place;
}

std::string stateLine(bool partial) {
  // Each text has a fixed width, so it overwrites the previous one at row 3. The QSO number is
  // written after it, at column 72.
  if (editInProgress || editByNumber || editFromNetList) return " Function: EDIT QSO #        ";
  if (contestMode && autoLogging)
    return partial ? " CONTEST / DX   QSO #        " : " CONTEST / DX   QSO #      ";
  if (autoLogging) return " Function: AUTOMATIC LOGGING ";
  return " Function: MANUAL LOGGING    ";
}

void fieldLine(const std::string& label, int row, int column, const std::string& value, int colour) {
  MHPRNTNT(label + SEPARATOR + value, row, column, colour);
}

void DRAWLOGHEADER() {
  if (ScreenState == SCREEN_LABEL_PRINT) return;
  MHPRNTNT(rule(160), 34, 1, boxColor);
  MHPRNTNT(" OPERATOR: " + TRIM(raw(qso::operatorCall)) + " ", 34, 2, boxColor);
  const std::string name = UCASE(LogName);
  // The name's start column shrinks as the name grows. For example, "MAIN" starts at column 48.
  MHPRNTNT(" LOGBOOK: " + name + " ", 34, 52 - static_cast<int>(name.size()), boxColor);
  MHPRNTNT(" QSOs:" + STR(static_cast<std::int64_t>(QsoCount)) + " ", 34, 65, boxColor);
  MHPRNTNT(blanks(80), 35, 1, boxColor);
}

void DRAWLOGSCREEN() {
  const bool editing = editByNumber || editFromNetList;
  // The function line is highlighted only in manual logging outside an edit.
  const int stateColour = manualLogging() && !editing ? highlightColor : boxColor;
  // A partial redraw blanks a few areas and rewrites the function line and contest multipliers. It
  // skips the frame and panels.
  if (PartialRedraw) {
    MHPRNTNT(blanks(25), 2, 25, mainColor);
    MHPRNTNT(rule(48), 6, 2, mainColor);
    MHPRNTNT(blanks(15), 18, 35, mainColor);
    MHPRNTNT(blanks(19), 19, 33, mainColor);
    if (editing) drawEditBox();
    MHPRNTNT(stateLine(true), 3, 51, stateColour);
    MHPRNTNT(blanks(4), 4, 75, boxColor);
    contest::SHOWNEEDEDMULTS();
    if (contest::MultiplierKinds) MHPRNTNT(blanks(17), 5, 27, mainColor);
    finishRedraw();
    return;
  }

  CursorOff();
  if (cluster::NewSpot) cluster::NewSpotShown = 0;
  // The full blanking is skipped only when an edit continues from the previous redraw and
  // FullRedraw is not set. Run.editStateAtLastRedraw is recorded at the end for this test.
  const bool blankAll = !Run.editStateAtLastRedraw || !editing || FullRedraw;
  if (blankAll) {
    MHPRNTNT(blanks(131), 1, 1, mainColor);
    SETCOLOR(2, 51, 30, mainColor);
    MHPRNTNT(blanks(1521), 2, 80, mainColor);
    for (int row : {3, 6, 11}) MHPRNTNT(rule(48), row, 2, mainColor);
    MHPRNTNT(rule(contestMode ? 78 : 48), 15, 2, mainColor);
    FILLIT(51, 79, 3, 5, boxColor);
    if (contestMode && !editing) {
      FILLIT(51, 79, 11, 14, boxColor);
      MHPRNTNT("DXCC: ", 11, 52, boxColor);
      MHPRNTNT("BAND: ", 12, 52, boxColor);
      MHPRNTNT("SINCE LAST QSO: ", 13, 52, boxColor);
      MHPRNTNT("LAST 10 QSO RATE:    /hr ", 14, 52, boxColor);
    }
    if (editing) drawEditBox();
  }
  // The bar is drawn on the page, so after the blanking of row 1.
  if (!editing) MAINMENUDRAW();
  MHPRNTNT(blanks(19), 19, 33, mainColor);
  if (editing) MHPRNTNT(rule(19), 6, 30, mainColor);
  MHPRNTNT(stateLine(false), 3, 51, stateColour);
  const std::string op = CurrentOperator.empty() ? TRIM(raw(qso::operatorCall)) : CurrentOperator;
  MHPRNTNT(PADRIGHT(" Operator: " + op, 29), 4, 51, boxColor);
  FILLIT(51, 79, 5, 10, boxColor);
  writeFKeyColumn(editing);
  writeRigLine();
  if (!editing) {
    DRAWSTATUSPANEL();
    DRAWSPOTPANEL();
    DRAWLOGHEADER();
  }
  contest::SHOWNEEDEDMULTS();
  forgetSeenFrequency();
  Run.editStateAtLastRedraw = editing;
  finishRedraw();
}

void DRAWQSOFIELDS() {
  QsoRecord& qso = screenQso();
  // While editing, a copy of the screen QSO is put in fileSlot. Its deleted flag drives the banner
  // written below.
  if (editInProgress) {
    QsoBuffer[fileSlot] = qso;
    if (contestMode) {
      SerialText = raw(qso::serialSent);
      contest::MULTKEY(screenSlot);
    }
    BOX("Edit QSO:", 1, 80, 28, 36, boxColor, -1);
    std::int32_t note = 0;
    FINDNOTEPAD(screenSlot, note);
    if (notesPerCallsign()) closeCallNotes();
    // An existing notepad entry for the QSO highlights the F6 line.
    if (note > 0) MHPRNTNT(" NOTEPAD VIEW/Edit      <F6> ", 8, 51, highlightColor);
    MHPRNTNT(STR(static_cast<std::int64_t>(editQsoNumber)) + "   ", 3, 72, boxColor);
    DRAWSTATUSPANEL();
  } else if (contestMode) {
    MHPRNTNT(STR(static_cast<std::int64_t>(QsoCount + 1)) + " ", 3, 72, boxColor);
  } else if (lookup::GolistAvailable && TRIM(raw(qso::callsign)).empty()) {
    MHPRNTNT(" GOLIST QSL Mgr Lookup  <F5> ", 7, 51, boxColor);
  }

  fieldLine("CALLSIGN", 2, 2, raw(qso::callsign), mainColor);
  if (!contestMode) {
    fieldLine("NAME", 7, 2, raw(qso::name), 0);
    fieldLine("CITY", 8, 2, raw(qso::qth), 0);
    fieldLine("STATE", 9, 2, raw(qso::state), 0);
  }
  if (contest::TransmitterIdOption) {
    fieldLine("XMTR ID", 10, 2, raw(qso::transmitterId) + "    (0 or 1)", 0);
  } else if (contestMode && !editInProgress) {
    fieldLine(InfoLabel, 10, 2, raw(qso::infoField), 0);
  } else {
    fieldLine("COUNTRY", 10, 2, raw(qso::country), 0);
  }
  // The serial text is also written into the record's serial-sent field, so a save stores what is
  // shown.
  if (contestMode && contest::SerialNumbersSent) {
    fieldLine("SERIAL NUMBER", 8, 2, SerialText + " ", 0);
    qso.set(qso::serialSent, SerialText);
  }
  fieldLine("FREQUENCY", 12, 2, raw(qso::frequency), 0);
  fieldLine("MODE", 13, 2, raw(qso::mode) + raw(qso::modeExt), 0);
  fieldLine("POWER LEVEL", 14, 2, raw(qso::power), 0);
  // The lower rows and the right-hand fields are drawn only outside the contest layout, or during
  // an edit.
  const bool lowerRows = editInProgress || !contestMode;
  if (lowerRows) {
    fieldLine(TrackLabel, 16, 2, raw(qso::trackField), 0);
    fieldLine(InfoLabel, 17, 2, raw(qso::infoField), 0);
    fieldLine("QSL SENT", 18, 2, raw(qso::qslSent), 0);
    fieldLine("QSL RCVD", 18, 16, raw(qso::qslRcvd), 0);
    fieldLine("MGR", 18, 30, raw(qso::qslVia), 0);
    if (!HideLotw) {
      fieldLine("LoTW SENT", 19, 2, raw(qso::lotwSent), 0);
      fieldLine("LoTW RCVD", 19, 16, raw(qso::lotwRcvd), 0);
    }
    fieldLine("WPX", 12, 52, raw(qso::wpxPrefix), 0);
    fieldLine("GRID", 13, 52, raw(qso::grid) + blanks(3), 0);
    fieldLine("DXCC PREFIX", 14, 52, raw(qso::dxccPrefix) + blanks(3), 0);
    fieldLine(" CQ ZONE", 15, 51, raw(qso::cqZone) + blanks(17), 0);
    fieldLine("IOTA", 16, 52, raw(qso::iota), 0);
    fieldLine("TEN-TEN", 17, 52, raw(qso::tenTen), 0);
    fieldLine("COUNTY", 18, 52, raw(qso::county), 0);
  }
  if (editInProgress) {
    fieldLine("  OPERATOR", 19, 50, raw(qso::operatorCall) + blanks(10), 0);
    // The bounds check keeps an out-of-range edit number from indexing CallIndex. A '*' mark,
    // which actionSave sets, shows "(Changed)".
    const bool changed = editQsoNumber > 0 && editQsoNumber < static_cast<std::int32_t>(CallIndex.size()) &&
                         CallIndex[static_cast<std::size_t>(editQsoNumber)].mark() == '*';
    if (QsoBuffer[fileSlot].isDeleted()) MHPRNTNT(" -QSO DELETED- ", 1, 9, warningColor);
    else if (changed) MHPRNTNT("   (Changed)   ", 1, 9, mainColor);
    else MHPRNTNT(blanks(18), 1, 9, mainColor);
  } else if (ReidentifyRequested) {
    IDENTIFYSTATION(TRIM(raw(qso::callsign)), IDENTIFY_NORMAL);
  }
  DRAWDATEREPORTLINES();
}

void DRAWDATEREPORTLINES() {
  QsoRecord& qso = screenQso();
  if (manualLogging()) {
    // In manual logging, a date that reads as below 1 counts as none, so the current time is
    // stamped.
    if (VAL(qso.get(qso::qsoDate)) < 1) {
      qsoStartStamp = 0;
      STAMPQSOTIME();
    }
    DisplayDate = PADRIGHT(DATEFORMAT(qso.get(qso::qsoDate), DateFormatCode), 11);
    DisplayTimeOn = PADRIGHT(TIMEFORMAT(qso.get(qso::timeOn)), 8);
    DisplayTimeOff = PADRIGHT(TIMEFORMAT(qso.get(qso::timeOff)), 8);
    fieldLine("DATE", 12, 28, DisplayDate, 0);
    fieldLine("TIME ON", 13, 28, DisplayTimeOn, 0);
    fieldLine("OFF AT ", 14, 28, DisplayTimeOff, 0);
  }
  DEFAULTREPORTS(-1);

  const bool rcvdFirst = contestMode && contest::RcvdExchangeFirst;
  const int rcvdRow = rcvdFirst ? 4 : 5;
  fieldLine("REPORT RCVD", rcvdRow, 2, raw(qso::reportRcvd), mainColor);
  if (contestMode && !contest::MultiplierLabel.empty())
    fieldLine(contest::MultiplierLabel, rcvdFirst ? 5 : 4, 2, PADRIGHT(contest::MultKey, 14), 0);
  if (contestMode) {
    std::string sent = raw(qso::reportSent);
    // In contest mode, "%N" in the sent report becomes the sent serial, cut to 10 characters. For
    // example, "599 %N" with serial "007" becomes "599 007".
    const std::size_t at = sent.find("%N");
    if (at != std::string::npos) {
      sent.replace(at, 2, TRIM(raw(qso::serialSent)));
      qso.set(qso::reportSent, LEFT(sent, 10));
    }
  }
  fieldLine("REPORT SENT", contestMode ? 7 : 4, 2, raw(qso::reportSent), 0);
  if (contestMode && UCASE(contest::ContestName) == "TEN-TEN CONTEST")
    fieldLine("TEN-TEN SENT", 8, 2, PADRIGHT(contest::TenTenSent, 24), 0);

  if (!editInProgress) {
    const bool blankCall = TRIM(raw(qso::callsign)).empty();
    // With no stamp taken in auto logging, or with a blank callsign, the idle hints are shown. A
    // callsign with a stamp shows the start time and the number the QSO will get.
    if (!stampTaken && (autoLogging || blankCall)) {
      if (!contestMode) {
        MHPRNTNT(" Periodic ID Timer <Ctrl-T>  ", 10, 51, boxColor);
        if (lookup::GolistAvailable) MHPRNTNT(" GOLIST QSL Mgr Lookup  <F5> ", 7, 51, boxColor);
      }
    } else if (!blankCall) {
      const std::string timeOn = PADRIGHT(TIMEFORMAT(qso.get(qso::timeOn)), 8);
      MHPRNTNT("QSO Start: " + timeOn + "z   <F2>", 3, 52, boxColor);
      MHPRNTNT("Log QSO Number" + STR(static_cast<std::int64_t>(QsoCount + 1)) + blanks(8), 4, 52, boxColor);
      MHPRNTNT("<F1>", 4, 75, boxColor);
      if (!contestMode) MHPRNTNT("View Prior QSOs    <Ctrl-R>", 10, 52, boxColor);
    }
  }

  // This is where a picked spot is finished: the cursor returns to its field, the screen QSO is
  // kept, the callsign is identified, and a new start stamp is taken now.
  if (cluster::SpotPicked) {
    ActionCode = returnField;
    keepScreenQso = -1;
    IDENTIFYSTATION(TRIM(raw(qso::callsign)), IDENTIFY_NORMAL);
    cluster::SpotPicked = 0;
    stampTaken = -1;
    qsoStartStamp = 0;
    STAMPQSOTIME();
  }
  // The pass's last field is 28 while editing, 20 in contest mode and 27 otherwise. dispatch and
  // LOGSCREEN wrap the cursor against this value.
  Run.lastField = editInProgress ? 28 : contestMode ? 20 : 27;
}

void STAMPQSOTIME() {
  // A zero start stamp takes the program's UTC for both start and end. Otherwise both stamps are
  // used as they stand.
  if (qsoStartStamp == 0) {
    qsoStartStamp = ProgramUtc;
    qsoEndStamp = ProgramUtc;
  }
  QsoRecord& qso = screenQso();
  qso.set(qso::qsoDate, SERIALTODATE(qsoStartStamp));
  qso.set(qso::timeOn, SERIALTOTIME(qsoStartStamp));
  qso.set(qso::timeOff, SERIALTOTIME(qsoEndStamp));
  DisplayDate = PADRIGHT(DATEFORMAT(qso.get(qso::qsoDate), DateFormatCode), 11);
  DisplayTimeOn = PADRIGHT(TIMEFORMAT(qso.get(qso::timeOn)), 8);
  DisplayTimeOff = PADRIGHT(TIMEFORMAT(qso.get(qso::timeOff)), 8);
}

}  // namespace zol::logbook
