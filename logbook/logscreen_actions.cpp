// The actions of the logging screen's dispatch: editing a field, leaving with Esc,
// saving, restamping and clearing.
#include <string>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/radio.h"
#include "common/screen.h"
#include "contest/contest.h"
#include "logbook/entryhelpers.h"
#include "logbook/identify.h"
#include "logbook/logfiles.h"
#include "logbook/logscreen.h"
#include "logbook/logscreen_internal.h"
#include "logbook/panels.h"
#include "logbook/state.h"
#include "logbook/states.h"
#include "logtools/logtools.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::logbook {

using namespace zol::shell;

namespace {

QsoRecord& screenQso() { return QsoBuffer[screenSlot]; }
std::string raw(qso::Field field) { return std::string(screenQso().raw(field)); }

// A field skipped in the current mode hands the cursor on.
void skip() {
  if (ActionCode <= Run.lastField) ActionCode = Run.skipTarget;
}

// Edits a text at the field's place; `atEnd` starts with the cursor after the text.
std::string editText(int field, const std::string& start, bool upper = false, bool atEnd = false) {
  const ScreenFieldPlace place = fieldPlace(field);
  std::string text = start;
  if (upper) editUpperCase = true;
  EDITFIELD(place.row, atEnd ? -place.column : place.column, text);
  return text;
}

// Edits a QSO field in place; true when it changed.
bool editRecordField(int field, qso::Field target, bool upper = false, bool atEnd = false) {
  const std::string before = raw(target);
  const std::string after = editText(field, before, upper, atEnd);
  screenQso().set(target, after);
  return RTRIM(before) != RTRIM(after);
}

// The callsign as typed, cleaned: controls become blanks, the characters that cannot be
// part of a callsign go, "\" becomes "/".
std::string cleanCallsign(std::string text) {
  BLANKCONTROLS(text);
  static const std::string removed = " *-_?<>,.[]{}|()&^%$#@!`~=+";
  std::string out;
  for (char c : text) {
    if (removed.find(c) != std::string::npos) continue;
    out.push_back(c == '\\' ? '/' : c);
  }
  return TRIM(out);
}

void editCallsign() {
  QsoRecord& qso = screenQso();
  std::string text = raw(qso::callsign);
  BLANKCONTROLS(text);
  const std::string previous = TRIM(text);
  QsoBuffer[fileSlot].set(qso::callsign, previous);
  editUpperCase = true;
  EDITFIELD(2, 12, text);
  const std::string call = cleanCallsign(text);
  qso.set(qso::callsign, call);
  MHPRNTNT(raw(qso::callsign), 2, 12, mainColor);
  Run.currentCall = call;
  if (!editInProgress && call != previous) {
    if (!TRIM(raw(qso::qth)).empty() && !TRIM(raw(qso::country)).empty()) {
      if (contestMode) {
        qso.clear(qso::dxccPrefix);
        qso.clear(qso::country);
      } else {
        std::int16_t answer = -1;
        if (PromptClearScreen) GETANSWER("CLEAR OLD QSO INFO FROM SCREEN", 2, 0, cancelFlag, answer);
        if (answer) {
          CLEARLOOKUPFIELDS();
          if (RTRIM(qso.raw(qso::power)).empty()) qso.set(qso::power, DefaultReports.power);
          qso.set(qso::trackField, DefaultReports.track);
          qso.set(qso::infoField, DefaultReports.info);
          qso.set(qso::qslSent, DefaultReports.qslSent);
          qso.set(qso::qslRcvd, DefaultReports.qslRcvd);
          qso.clear(qso::grid);
          LastGrid.clear();
          REFRESHLOGSCREEN();
          SentReportTyped = RcvdReportTyped = false;
        } else {
          SentReportTyped = RcvdReportTyped = true;
        }
      }
      if (!call.empty() && call != "CQ") {
        if (contestMode) logtools::CLEARUPPERBOX();
        QuietIdentify = true;
        IDENTIFYSTATION(call, IDENTIFY_NORMAL);
        QuietIdentify = false;
      }
    }
    LastSavedLogged = false;
    keepScreenQso = -1;
    if (contestMode && call.size() > 4 && call.find("/R", 4) != std::string::npos) {
      ActionCode = 1303;
    } else if (ActionCode != 1601 && !scrollLockOn) {
      Run.newCallPending = true;
    }
    if (autoLogging && ((!contestMode && !stampTaken) || qsoStartStamp == 0)) {
      qsoStartStamp = ProgramUtc;
      STAMPQSOTIME();
      Run.savedDisplayTimeOn = DisplayTimeOn;
      Run.savedStartStamp = qsoStartStamp;
      stampTaken = -1;
    }
  }
  if (scrollLockOn) IDENTIFYSTATION(call, IDENTIFY_NORMAL);
  Run.skipTarget = 3;
}

void editFrequency() {
  const bool changed = editRecordField(8, qso::frequency);
  const std::string frequency = screenQso().get(qso::frequency);
  if (changed) {
    if (contestMode && !scrollLockOn) Run.newCallPending = true;
    if (autoLogging) {
      station::SETRIGFREQ(frequency);
      const std::size_t station = station::CurrentStation == 2 ? 2 : 1;
      if (station::AntennaPort[station] > 0) station::BANDOUTPUT(frequency);
      if (AutoModeSet == 1) {
        tickHoldOff = 1;
        ConsoleSleep(350);
      }
    }
  }
  if (ADIFBAND(frequency).empty() && PromptFreq) MHPRNTNT(" ?!? ", 12, 22, highlightColor);
  else MHPRNTNT("     ", 12, 22, mainColor);
}

void editMode() {
  QsoRecord& qso = screenQso();
  const std::string before = qso.fullMode();
  const std::int16_t savedAction = keyboardAction;
  if (autoLogging && station::RigOn) keyboardAction = -1;
  std::string text = LEFT(raw(qso::mode) + raw(qso::modeExt) + "     ", 5);
  text = editText(9, text, true);
  keyboardAction = savedAction;
  PUTMODE(text);
  if (qso.fullMode() == before) return;
  if (autoLogging) {
    Run.newCallPending = contestMode != 0;
    station::SETRIGMODE(qso.fullMode());
  }
  if (!editInProgress && !contestMode) {
    DRAWDATEREPORTLINES();
    ModeTyped = true;
  }
}

void editReportSent(bool atEnd) {
  QsoRecord& qso = screenQso();
  if (!editRecordField(2, qso::reportSent, true, atEnd)) return;
  SentReportTyped = true;
  if (AutoModeSet != 2 || ModeTyped) return;
  std::string mode;
  if (qso.get(qso::reportSent).size() > 2) mode = "CW";
  else if (!station::RigOn) mode = "SSB";
  else mode = VAL(qso.get(qso::frequency)) < 8 ? "LSB" : "USB";
  PUTMODE(mode);
  MHPRNTNT(raw(qso::mode) + raw(qso::modeExt), 13, 8, 0);
  station::SETRIGMODE(mode);
  DEFAULTREPORTS(-1);
}

void editDxccPrefix() {
  QsoRecord& qso = screenQso();
  const std::string before = qso.get(qso::dxccPrefix);
  const std::string typed = TRIM(editText(23, raw(qso::dxccPrefix), true));
  qso.set(qso::dxccPrefix, typed);
  if (typed == before) return;
  qso.clear(qso::country);
  const std::string wpx = raw(qso::wpxPrefix);
  if (!typed.empty()) {
    ENTITYLOOKUP(typed);
    if (!CurrentCountry.empty()) {
      qso.set(qso::country, CurrentCountry);
      qso.set(qso::dxccPrefix, typed[0] == '*' ? typed.substr(1) : typed);
    }
  } else {
    IDENTIFYSTATION(Run.currentCall, IDENTIFY_NORMAL);
  }
  qso.set(qso::wpxPrefix, wpx);
  MHPRNTNT(raw(qso::country), 10, 11, mainColor);
  MHPRNTNT(raw(qso::dxccPrefix), 14, 65, 0);
  if (AwardView == 1 && BottomWindowMode < 6) DRAWSTATUSPANEL();
}

void editDate() {
  QsoRecord& qso = screenQso();
  editDateMask = true;
  const std::string typed = editText(18, PADRIGHT(DisplayDate, 11));
  std::string stored = qso.get(qso::qsoDate);
  GETFORMDATE(typed, stored, DateFormatCode);
  qso.set(qso::qsoDate, stored);
  DisplayDate = PADRIGHT(DATEFORMAT(stored, DateFormatCode), 11);
  stampTaken = -1;
}

void editTime(int field) {
  QsoRecord& qso = screenQso();
  const qso::Field target = field == 19 ? qso::timeOn : qso::timeOff;
  editTimeMask = true;
  const std::string before = qso.get(target);
  const std::string typed = editText(field, PADRIGHT(field == 19 ? DisplayTimeOn : DisplayTimeOff, 8));
  std::string stored = before;
  GETFORMTIME(typed, stored);
  qso.set(target, stored);
  const std::string shown = PADRIGHT(TIMEFORMAT(stored), 8);
  if (field == 19) {
    DisplayTimeOn = shown;
    if (stored != before && DisplayTimeOff != shown) {
      DisplayTimeOff = shown;
      MHPRNTNT(DisplayTimeOff, 14, 37, 0);
    }
  } else {
    DisplayTimeOff = shown;
    stampTaken = -1;
  }
}

void editIota() {
  QsoRecord& qso = screenQso();
  std::string text = raw(qso::iota);
  text[2] = '-';
  editIotaMask = true;
  text = editText(25, text, true);
  if (text == "  -" || TRIM(text) == "-") {
    text.clear();
    MHPRNTNT("     ", 16, 58, 0);
  }
  qso.set(qso::iota, text);
}

void editCounty() {
  const std::int16_t saved = capitalizeMode;
  if (capitalizeMode != 2) capitalizeMode = 1;
  editRecordField(27, qso::county);
  capitalizeMode = saved;
}

// The contest cycle of fields 2 to 7 and the fields it passes over.
bool contestField(int field) {
  QsoRecord& qso = screenQso();
  switch (field) {
    case 2:
      if (contest::RcvdExchangeFirst) editRecordField(3, qso::reportRcvd, true, true);
      else skip();
      return true;
    case 3:
      Run.skipTarget = 1;
      if (contest::RcvdExchangeFirst) {
        skip();
      } else if (editRecordField(3, qso::reportRcvd, false, true)) {
        RcvdReportTyped = true;
      }
      return true;
    case 4:
      editReportSent(true);
      Run.skipTarget = 7;
      return true;
    case 5:
      if (contest::SerialNumbersSent) {
        std::string text = SerialText;
        EDITFIELD(8, 17, text);
        SerialText = LEFT(TRIM(text), 4);
        qso.set(qso::serialSent, SerialText);
        contest::NextSerial = static_cast<std::int32_t>(VALINT(SerialText));
      } else {
        skip();
      }
      Run.skipTarget = 7;
      return true;
    case 6:
      skip();
      return true;
    case 7:
      if (contest::TransmitterIdOption) return false;
      {
        const ScreenFieldPlace place{10, static_cast<int>(InfoLabel.size()) + 4, 36};
        std::string text = raw(qso::infoField);
        EDITFIELD(place.row, place.column, text);
        qso.set(qso::infoField, text);
      }
      Run.skipTarget = contest::SerialNumbersSent ? 5 : 4;
      return true;
    case 11: case 12: case 13: case 14: case 15: case 16:
    case 21: case 22: case 23: case 24: case 25: case 26: case 27:
      skip();
      return true;
    case 17:
      ActionCode = 10;
      return true;
    default:
      return false;
  }
}

void editTransmitterId() {
  QsoRecord& qso = screenQso();
  std::string text = LEFT(raw(qso::transmitterId), 1);
  EDITFIELD(10, 11, text);
  text = LEFT(TRIM(text), 1);
  if (!text.empty() && text > "1") text = "0";
  qso.set(qso::transmitterId, text);
  if (ActionCode <= Run.lastField) ActionCode = Run.skipTarget;
  Run.skipTarget = 3;
}

}  // namespace

void editScreenField(int field) {
  QsoRecord& qso = screenQso();
  returnField = static_cast<std::int16_t>(field);
  if (contestMode && !editInProgress && contestField(field)) return;
  switch (field) {
    case 1: editCallsign(); break;
    case 2: editReportSent(false); break;
    case 3:
      Run.skipTarget = 1;
      if (editRecordField(3, qso::reportRcvd, true)) RcvdReportTyped = true;
      break;
    case 4: editRecordField(4, qso::name); break;
    case 5: editRecordField(5, qso::qth); break;
    case 6:
      if (editRecordField(6, qso::state, true)) {
        IDENTIFYSTATION(Run.currentCall, IDENTIFY_NORMAL);
        DRAWSTATUSPANEL();
      }
      break;
    case 7:
      if (contest::TransmitterIdOption) editTransmitterId();
      else editRecordField(7, qso::country);
      break;
    case 8: editFrequency(); break;
    case 9: editMode(); break;
    case 10:
      Run.skipTarget = autoLogging ? 1 : 18;
      editRecordField(10, qso::power);
      break;
    case 11: editRecordField(11, qso::trackField); break;
    case 12: editRecordField(12, qso::infoField); break;
    case 13:
      EDITQSLFLAG(1);
      logtools::STAMPQSLDATE(screenSlot);
      break;
    case 14: EDITQSLFLAG(0); break;
    case 15:
      editRecordField(15, qso::qslVia, true);
      Run.skipTarget = 21;
      break;
    case 16:
      if (HideLotw) ActionCode = autoLogging ? 21 : 18;
      else EDITLOTWFLAG(1);
      break;
    case 17:
      if (HideLotw) {
        ActionCode = Run.skipTarget == 17 ? 15 : 21;
      } else {
        EDITLOTWFLAG(0);
        Run.skipTarget = 21;
      }
      break;
    case 18:
      if (autoLogging) skip();
      else editDate();
      break;
    case 19:
      if (autoLogging) ActionCode = 1;
      else editTime(19);
      break;
    case 20:
      if (autoLogging) skip();
      else editTime(20);
      break;
    case 21:
      Run.skipTarget = 17;
      editRecordField(21, qso::wpxPrefix, true);
      break;
    case 22:
      if (editRecordField(22, qso::grid, true)) {
        const std::string grid = qso.get(qso::grid);
        GRIDTOLATLON(grid);
        if (AwardView == 1 && BottomWindowMode < 6) DRAWSTATUSPANEL();
      }
      break;
    case 23: editDxccPrefix(); break;
    case 24: {
      const std::string typed = editText(24, raw(qso::cqZone));
      if (VAL(typed) > 40) MHPRNTNT(" ? ", 15, 61, highlightColor);
      qso.set(qso::cqZone, typed);
      break;
    }
    case 25: editIota(); break;
    case 26:
      editRecordField(26, qso::tenTen);
      Run.skipTarget = editInProgress ? 28 : 29;
      break;
    case 27: editCounty(); break;
    case 28:
      if (editInProgress) editRecordField(28, qso::operatorCall, true);
      else ActionCode = Run.skipTarget;
      break;
    default: break;
  }
}

void actionEscape() {
  ActionCode = returnField;
  Run.startField = returnField;
  if (editInProgress) MHPRNTNT(std::string(160, ' '), 1, 1, mainColor);
  const bool fromListOrPane = editFromNetList || editFromPane;
  editInProgress = 0;
  editByNumber = 0;
  keepScreenQso = -1;
  if (fromListOrPane) {
    editFromNetList = editFromPane = 0;
    QsoBuffer[screenSlot] = QsoBuffer[scratchSlot];
    Run.currentCall = TRIM(raw(qso::callsign));
    autoLogging = savedAutoLogging;
    if (stampTaken) {
      DisplayTimeOn = Run.savedDisplayTimeOn;
      qsoStartStamp = Run.savedStartStamp;
    }
    MAINMENUDRAW();
    ScreenState = SCREEN_LOGGING;
    ActionCode = 1;
    STARTNEWQSO();
    Run.leave = true;
    return;
  }
  if (ScreenState == SCREEN_EDIT_QSO) loggingScreenShown = 0;
  tickHoldOff = 1;
  if (station::WinKeyInUse) station::wkClearBuffer();
  if (ScreenState != SCREEN_LOGGING) {
    ScreenState = SCREEN_LOGGING;
    Run.leave = true;
    return;
  }
  ActionCode = 1;
}

void actionSave() {
  QsoRecord& qso = screenQso();
  if (Run.currentCall.size() < 3 && Run.currentCall != "CQ") {
    ActionCode = 1;
    ConsoleBeep();
    return;
  }
  const int comeBack = editInProgress ? ActionCode - 1900 : 1;
  MHPRNTNT(raw(qso::qslSent), 18, 12, mainColor);
  logtools::STAMPQSLDATE(screenSlot);
  if (autoLogging) {
    qsoEndStamp = ProgramUtc;
    if (!stampTaken || qsoStartStamp == 0) qsoStartStamp = ProgramUtc;
    qso.set(qso::qsoDate, SERIALTODATE(qsoStartStamp));
    qso.set(qso::timeOn, SERIALTOTIME(qsoStartStamp));
    qso.set(qso::timeOff, SERIALTOTIME(qsoEndStamp));
  }
  if (contest::NextSerial != 0) qso.set(qso::serialSent, SerialText);
  std::int32_t number = QsoCount + 1;
  if (editInProgress) {
    number = editQsoNumber;
    IndexEntryBuffer.setMark('*');
  }
  if (!SAVEQSO(number)) {
    ActionCode = comeBack;
    return;
  }
  if (!editInProgress) {
    LastSavedCall = Run.currentCall;
    LastSavedFrequency = qso.get(qso::frequency);
    lastQsoTime = NOW();
    if (contest::NextSerial != 0) ++contest::NextSerial;
    LastSavedLogged = true;
    keepScreenQso = 0;
  }
  returnField = static_cast<std::int16_t>(comeBack);
  ActionCode = comeBack;
  Run.nextOuterPass = true;
}

void actionRestamp() {
  qsoStartStamp = 0;
  STAMPQSOTIME();
  stampTaken = -1;
  DRAWDATEREPORTLINES();
  ActionCode = returnField;
}

void actionClearOrDelete() {
  QsoRecord& qso = screenQso();
  if (editInProgress) {
    // Deleting or restoring a logged QSO comes with the edit keys; the cursor goes back.
    ActionCode = returnField;
    return;
  }
  Run.startField = 1;
  std::int16_t answer = -1;
  if (PromptClearScreen) GETANSWER("Do you want to clear the screen", 2, 0, cancelFlag, answer);
  keepScreenQso = -1;
  if (answer && !cancelFlag) {
    PartialRedraw = true;
    dxccNeededPending = LastDxSpotPanel[0];
    keepScreenQso = 0;
    stampTaken = 0;
    MHPRNTNT(std::string(29, ' '), 1, 51, mainColor);
    MHPRNTNT("     ", 12, 22, mainColor);
    MHPRNTNT(raw(qso::qslSent), 18, 12, mainColor);
    if (Run.currentCall.size() >= 3) {
      LastSavedCall = Run.currentCall;
      LastSavedFrequency = RTRIM(qso.raw(qso::frequency));
      LastSavedLogged = false;
    }
    qso.clear(qso::reportSent);
    qso.clear(qso::reportRcvd);
    LastGrid.clear();
    if (contestMode) logtools::CLEARUPPERBOX();
  }
  cancelFlag = 0;
  STARTNEWQSO();
}

}  // namespace zol::logbook
