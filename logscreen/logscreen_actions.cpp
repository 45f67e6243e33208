// The actions of the logging screen's dispatch: editing a field, leaving with Esc,
// saving, restamping and clearing.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "common/prompt.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/radio.h"
#include "common/screen.h"
#include "contest/contest.h"
#include "logscreen/identifystation.h"
#include "logscreen/entryhelpers.h"
#include "logscreen/fkeys.h"
#include "logbook/identify.h"
#include "logbook/logfiles.h"
#include "logscreen/logscreen.h"
#include "logscreen/logscreen_internal.h"
#include "logscreen/panels.h"
#include "logbook/state.h"
#include "logbook/states.h"
#include "logtools/logtools.h"
#include "lookup/state.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"
#include "station/state.h"
#include "station/station.h"
#include "logscreen/state.h"
#include "logscreen/statuslines.h"

namespace zol::logscreen {

using namespace zol::shell;

namespace {

// A field skipped in the current mode hands the cursor on.
void skip() {
  if (const std::optional<int> target = movedToField(); target && *target <= Run.lastField)
    editor.ActionCode = Run.skipTarget;
}

// While it lives, `field` is the field the cursor is in, showing `shown()` of the screen
// QSO (LogScreenState::fieldInEdit). A field edited from a box over another one stands in
// for it until it ends.
class FieldInEdit {
 public:
  FieldInEdit(int field, std::function<std::string()> shown) {
    std::string given = RTRIM(shown());
    previous_ = std::exchange(logscreen::screen.fieldInEdit, {editor.fieldDepth + 1, field, std::move(shown), std::move(given)});
  }
  ~FieldInEdit() { logscreen::screen.fieldInEdit = std::move(previous_); }
  FieldInEdit(const FieldInEdit&) = delete;
  FieldInEdit& operator=(const FieldInEdit&) = delete;

 private:
  LogScreenState::FieldInEdit previous_;
};

// The MODE field's text: the mode and its fifth character.
std::string modeShown() { return LEFT(logbook::screenRaw(qso::mode) + logbook::screenRaw(qso::modeExt) + "     ", 5); }

// Edits a text at the field's place; `atEnd` starts with the cursor after the text.
std::string editText(int field, const std::string& start, bool upper = false, bool atEnd = false) {
  const ScreenFieldPlace place = fieldPlace(field);
  std::string text = start;
  if (upper) editor.editUpperCase = true;
  EDITFIELD(place.row, atEnd ? -place.column : place.column, text);
  return text;
}

// Edits a QSO field in place; true when the operator changed it. Only a text the operator
// typed goes into the QSO: a field the cursor merely rested in leaves what was written
// into the QSO meanwhile (the rig's frequency, the default report of its new mode) as it
// stands. With the cursor at the end of what the field holds (a contest's default
// report), a whole report typed behind it takes its place: the editor sees to it
// (reportTypedBehind).
bool editRecordField(int field, qso::Field target, bool upper = false, bool atEnd = false) {
  std::string text;
  {
    const FieldInEdit inEdit(field, [target] { return logbook::screenRaw(target); });
    editor.editRetypeReplaces = atEnd;
    text = editText(field, logbook::screenRaw(target), upper, atEnd);
  }
  if (!editor.fieldTyped) return false;
  const bool changed = RTRIM(logbook::screenRaw(target)) != RTRIM(text);
  logbook::screenQso().set(target, text);
  return changed;
}

// Edits a report; true when the operator typed in it, whatever text that left: a report
// typed is the operator's and no default replaces it. One left untouched is not typed,
// also where it now holds the default of the rig's new mode, put there meanwhile.
bool editReport(int field, qso::Field target, bool atEnd = false) {
  // The report the cursor is in, for the default reports of a mode the rig or the band
  // plan brings meanwhile.
  struct InEdit {
    explicit InEdit(bool sent) {
      logscreen::screen.ReportEditDepth = editor.fieldDepth + 1;
      logscreen::screen.ReportEditIsSent = sent;
    }
    ~InEdit() { logscreen::screen.ReportEditDepth = 0; }
    InEdit(const InEdit&) = delete;
    InEdit& operator=(const InEdit&) = delete;
  } inEdit(target == qso::reportSent);
  editRecordField(field, target, true, atEnd);
  return editor.fieldTyped;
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
  QsoRecord& qso = logbook::screenQso();
  std::string text = logbook::screenRaw(qso::callsign);
  BLANKCONTROLS(text);
  const std::string previous = TRIM(text);
  editor.editUpperCase = true;
  EDITFIELD(2, 12, text);
  const std::string call = cleanCallsign(text);
  qso.set(qso::callsign, call);
  MHPRNTNT(logbook::screenRaw(qso::callsign), 2, 12, colours.mainColor);
  followDebugCallsign();
  Run.currentCall = call;
  if (!shell::qsoEdit.editInProgress && call != previous) {
    // The QSO still holds another station's data when it shows a QTH or a country.
    const bool oldInfoShown = !TRIM(logbook::screenRaw(qso::qth) + logbook::screenRaw(qso::country)).empty();
    // A new callsign starts from a clean identification: nothing of the call before it
    // (its entity, zone, prefix, distance and heading) stays behind, also when the new
    // one identifies as nothing ("CQ").
    forgetIdentification();
    if (oldInfoShown) {
      if (loop.contestMode) {
        qso.clear(qso::dxccPrefix);
        qso.clear(qso::country);
      } else {
        std::int16_t answer = -1;
        if (settings.PromptClearScreen) prompt::answer("CLEAR OLD QSO INFO FROM SCREEN", 2, 0, loop.cancelFlag, answer);
        if (answer) {
          CLEARLOOKUPFIELDS();
          if (RTRIM(qso.raw(qso::power)).empty()) qso.set(qso::power, logbook::defaultReports.power);
          qso.set(qso::trackField, trackOfNewCallsign());
          qso.set(qso::infoField, logbook::defaultReports.info);
          qso.set(qso::qslSent, logbook::defaultReports.qslSent);
          qso.set(qso::qslRcvd, logbook::defaultReports.qslRcvd);
          // The LoTW letters of the station before are no more this station's than its QSL letters.
          qso.set(qso::lotwSent, "N");
          qso.set(qso::lotwRcvd, "N");
          qso.clear(qso::grid);
          logbook::found.LastGrid.clear();
          REFRESHLOGSCREEN();
          logscreen::screen.SentReportTyped = logscreen::screen.RcvdReportTyped = false;
        } else {
          logscreen::screen.SentReportTyped = logscreen::screen.RcvdReportTyped = true;
        }
      }
      if (!call.empty() && call != "CQ") {
        if (loop.contestMode) logtools::CLEARUPPERBOX();
        logbook::found.QuietIdentify = true;
        IDENTIFYSTATION(call, IDENTIFY_NORMAL);
        logbook::found.QuietIdentify = false;
      }
    }
    logscreen::screen.LastSavedLogged = false;
    logscreen::screen.keepScreenQso = -1;
    if (loop.contestMode && call.size() > 4 && call.find("/R", 4) != std::string::npos) {
      editor.ActionCode = encodeActionCode({exitcode::fKey(7), 3});  // the call matches, from field 3
    } else if (editor.ActionCode != encodeActionCode({exitcode::fKey(4), 1}) && !editor.scrollLockOn) {
      Run.newCallPending = true;
    }
    if (settings.autoLogging && ((!loop.contestMode && !logscreen::screen.stampTaken) || logscreen::screen.qsoStartStamp == 0)) {
      logscreen::screen.qsoStartStamp = settings.ProgramUtc;
      STAMPQSOTIME();
      logscreen::screen.stampTaken = -1;
    }
    // A rig that is read on request gives the new QSO its frequency and mode now.
    if (settings.autoLogging && station::rigReadOnRequest()) station::READRIGNOW();
  }
  if (editor.scrollLockOn) IDENTIFYSTATION(call, IDENTIFY_NORMAL);
  Run.skipTarget = 3;
}

void editFrequency() {
  bool changed = false;
  {
    FirstKeyReplaces replaces;
    changed = editRecordField(8, qso::frequency);
  }
  const std::string frequency = logbook::screenQso().get(qso::frequency);
  if (changed) {
    if (loop.contestMode && !editor.scrollLockOn) Run.newCallPending = true;
    if (settings.autoLogging && TRIM(frequency).empty()) {
      // An emptied frequency tunes nothing: the rig stays where it is, and its poll puts
      // that frequency back into the field (the QSO takes it at the next read anyway).
      station::rig.RigPollRefresh = -1;
    } else if (settings.autoLogging) {
      station::SETRIGFREQ(frequency);
      const std::size_t station = station::devices.CurrentStation == 2 ? 2 : 1;
      if (station::devices.AntennaPort[station] > 0) station::BANDOUTPUT(frequency);
      if (settings.AutoModeSet == 1) {
        loop.tickHoldOff = 1;
        ConsoleSleep(350);
      }
    }
  }
  if (ADIFBAND(frequency).empty() && settings.PromptFreq) MHPRNTNT(" ?!? ", 12, 22, colours.highlightColor);
  else MHPRNTNT("     ", 12, 22, colours.mainColor);
}

void editMode() {
  QsoRecord& qso = logbook::screenQso();
  std::string text;
  {
    const FieldInEdit inEdit(9, modeShown);
    FirstKeyReplaces replaces;
    text = editText(9, modeShown(), true);
  }
  // Left untouched, the mode stays as the rig or the band plan has set it meanwhile.
  if (!editor.fieldTyped) return;
  const std::string before = qso.fullMode();
  PUTMODE(text);
  if (qso.fullMode() == before) return;
  if (settings.autoLogging) {
    Run.newCallPending = loop.contestMode != 0;
    station::SETRIGMODE(qso.fullMode());
  }
  if (!shell::qsoEdit.editInProgress && !loop.contestMode) {
    DRAWDATEREPORTLINES();
    logscreen::screen.ModeTyped = true;
  }
}

void editReportSent() {
  QsoRecord& qso = logbook::screenQso();
  const std::string before = RTRIM(logbook::screenRaw(qso::reportSent));
  if (!editReport(2, qso::reportSent)) return;
  logscreen::screen.SentReportTyped = true;
  // The mode follows a report only when its text changed: one typed again as it stood
  // leaves the mode and the rig alone.
  if (RTRIM(logbook::screenRaw(qso::reportSent)) == before) return;
  if (settings.AutoModeSet != 2 || logscreen::screen.ModeTyped) return;
  std::string mode;
  if (qso.get(qso::reportSent).size() > 2) mode = "CW";
  else if (!station::devices.RigOn) mode = "SSB";
  else mode = frequencyValue(qso.get(qso::frequency)) < 8 ? "LSB" : "USB";
  PUTMODE(mode);
  MHPRNTNT(logbook::screenRaw(qso::mode) + logbook::screenRaw(qso::modeExt), 13, 8, 0);
  station::SETRIGMODE(mode);
  DEFAULTREPORTS(-1);
}

void editDxccPrefix() {
  QsoRecord& qso = logbook::screenQso();
  const std::string before = qso.get(qso::dxccPrefix);
  const std::string typed = TRIM(editText(23, logbook::screenRaw(qso::dxccPrefix), true));
  if (!editor.fieldTyped) return;
  qso.set(qso::dxccPrefix, typed);
  if (typed == before) return;
  // A logged QSO that moves to another entity leaves the award record of the one it was
  // entered under when it is saved (the save compares it with the logbook's copy).
  qso.clear(qso::country);
  const std::string wpx = logbook::screenRaw(qso::wpxPrefix);
  if (!typed.empty()) {
    logbook::ENTITYLOOKUP(typed);
    if (!logbook::found.CurrentCountry.empty()) {
      qso.set(qso::country, logbook::found.CurrentCountry);
      qso.set(qso::dxccPrefix, typed[0] == '*' ? typed.substr(1) : typed);
    }
  } else {
    IDENTIFYSTATION(Run.currentCall, IDENTIFY_NORMAL);
  }
  qso.set(qso::wpxPrefix, wpx);
  MHPRNTNT(logbook::screenRaw(qso::country), 10, 11, colours.mainColor);
  MHPRNTNT(logbook::screenRaw(qso::dxccPrefix), 14, 65, 0);
  if (settings.AwardView == 1 && settings.BottomWindowMode < 6) DRAWSTATUSPANEL();
}

void editDate() {
  QsoRecord& qso = logbook::screenQso();
  editor.editDateMask = true;
  const std::string typed = editText(18, PADRIGHT(logscreen::screen.DisplayDate, 11));
  std::string stored = qso.get(qso::qsoDate);
  const bool read = GETFORMDATE(typed, stored, settings.DateFormatCode);
  qso.set(qso::qsoDate, stored);
  logscreen::screen.BadDate = read ? std::string() : TRIM(typed);
  logscreen::screen.DisplayDate = PADRIGHT(read ? DATEFORMAT(stored, settings.DateFormatCode) : typed, 11);
  logscreen::screen.stampTaken = -1;
}

void editTime(int field) {
  QsoRecord& qso = logbook::screenQso();
  const qso::Field target = field == 19 ? qso::timeOn : qso::timeOff;
  editor.editTimeMask = true;
  const std::string before = qso.get(target);
  const std::string typed = editText(field, PADRIGHT(field == 19 ? logscreen::screen.DisplayTimeOn : logscreen::screen.DisplayTimeOff, 8));
  std::string stored = before;
  const bool read = GETFORMTIME(typed, stored);
  qso.set(target, stored);
  (field == 19 ? logscreen::screen.BadTimeOn : logscreen::screen.BadTimeOff) = read ? std::string() : TRIM(typed);
  const std::string shown = PADRIGHT(read ? TIMEFORMAT(stored) : typed, 8);
  if (field == 19) {
    logscreen::screen.DisplayTimeOn = shown;
    if (stored != before && logscreen::screen.DisplayTimeOff != shown) {
      logscreen::screen.DisplayTimeOff = shown;
      MHPRNTNT(logscreen::screen.DisplayTimeOff, 14, 37, 0);
    }
  } else {
    logscreen::screen.DisplayTimeOff = shown;
    logscreen::screen.stampTaken = -1;
  }
}

void editIota() {
  QsoRecord& qso = logbook::screenQso();
  // The reference as the field shows it, at the field's width, with the mask's "-"
  // between its parts.
  const auto masked = [] {
    std::string text = logbook::screenRaw(qso::iota);
    text[2] = '-';
    return text;
  };
  editor.editIotaMask = true;
  std::string text = editText(25, masked(), true);
  // Left untouched, the field stores the QSO's reference as it shows it (one imported as
  // "EU 005" becomes EU-005), not the copy it began with.
  if (!editor.fieldTyped) text = RTRIM(masked());
  if (text == "  -" || TRIM(text) == "-") {
    text.clear();
    MHPRNTNT("     ", 16, 58, 0);
  }
  qso.set(qso::iota, text);
}

bool editCounty() {
  const std::int16_t saved = settings.capitalizeMode;
  if (settings.capitalizeMode != 2) settings.capitalizeMode = 1;
  const bool changed = editRecordField(27, qso::county);
  settings.capitalizeMode = saved;
  return changed;
}

// The award line of a field follows its edit while the status panel shows that award
// (the spot list in its place, from bottom window mode 6 on, hides it).
bool awardLineShown(int view, bool onlyUnderSpots = true) {
  return settings.AwardView == view && (!onlyUnderSpots || settings.BottomWindowMode < 6);
}

// A contest report: in the Sweepstakes the parts of the exchange, each in its own place
// (the form's labels stand on the row above, which the multiplier line may hold);
// otherwise the report field with the cursor at its end. True when the operator typed in
// it (the Sweepstakes form: when it changed).
bool editContestReport(int field, qso::Field target) {
  if (!contest::definition.sweepstakes) return editReport(field, target, true);
  const std::string before = logbook::screenRaw(target);
  const int row = fieldPlace(field).row;
  contest::SSEXCHANGE(row, target == qso::reportSent ? 0 : -1);
  if (row - 1 == multiplierLineRow()) drawMultiplierLine();
  return RTRIM(before) != RTRIM(logbook::screenRaw(target));
}

// The multiplier key as the operator gives it, on the multiplier line; it goes into the
// QSO's field for the contest's kind of multiplier.
void editMultiplierKey() {
  const contest::ContestDefinition& d = contest::definition;
  std::string& key = contest::multipliers.MultKey;
  std::string text = LEFT(PADRIGHT(key, 14), 12);
  editor.editUpperCase = true;
  EDITFIELD(multiplierLineRow(), static_cast<int>(d.MultiplierLabel.size()) + 4, text);
  const bool emptied = !TRIM(key).empty() && TRIM(text).empty();
  key = PADRIGHT(LEFT(text, 12), 14);
  if (emptied) {
    // An emptied key leaves nothing for SETQSOMULT to store: the QSO's multiplier goes,
    // and the line shows what the QSO is left with.
    contest::clearQsoMultiplier();
    drawMultiplierLine();
  } else if (!contest::acceptTypedMultiplier(key)) {
    // Refused: the QSO keeps its multiplier, the line shows it again and waits for another.
    contest::MULTKEY(logbook::screenSlot);
    drawMultiplierLine();
    editor.ActionCode = editor.returnField;
  } else {
    contest::SETQSOMULT();
  }
  if (d.multGrid) {
    std::string grid = key;
    VUCCSTATUSLINE(grid);
    logbook::GRIDTOLATLON(grid);
  }
}

// The contest cycle of fields 2 to 7 and the fields it passes over. A logged QSO edited
// in a contest shows the same multiplier, report and serial lines, so its cursor goes
// through them the same way; from COUNTRY on it takes every field of the edit.
bool contestField(int field) {
  QsoRecord& qso = logbook::screenQso();
  const contest::ContestDefinition& d = contest::definition;
  const bool editing = shell::qsoEdit.editInProgress != 0;
  switch (field) {
    case 2:
      if (d.RcvdExchangeFirst) {
        if (editContestReport(3, qso::reportRcvd)) logscreen::screen.RcvdReportTyped = true;
      } else if (!d.MultiplierLabel.empty()) {
        editMultiplierKey();
      } else {
        skip();
      }
      return true;
    case 3:
      Run.skipTarget = 1;
      if (d.RcvdExchangeFirst) {
        editMultiplierKey();
      } else if (editContestReport(3, qso::reportRcvd)) {
        logscreen::screen.RcvdReportTyped = true;
      }
      return true;
    case 4:
      // The whole exchange sent: its length is no sign of the mode, which stays.
      if (editContestReport(2, qso::reportSent)) logscreen::screen.SentReportTyped = true;
      Run.skipTarget = 7;
      return true;
    case 5:
      if (d.SerialNumbersSent) {
        // Given its four places whatever it holds: an emptied serial would otherwise grow
        // over the panel beside it, though the QSO keeps four characters of it.
        std::string text = PADRIGHT(logscreen::screen.SerialText, 4);
        EDITFIELD(8, 17, text);
        logscreen::screen.SerialText = LEFT(TRIM(text), 4);
        qso.set(qso::serialSent, logscreen::screen.SerialText);
        // The serial of a logged QSO is corrected; the next one to send stays.
        if (!editing) contest::multipliers.NextSerial = VALINT32(logscreen::screen.SerialText);
      } else {
        skip();
      }
      Run.skipTarget = 7;
      return true;
    case 6:
      skip();
      return true;
    case 7:
      if (contest::definition.TransmitterIdOption) return false;
      if (editing) {
        editRecordField(7, qso::country);
      } else {
        const ScreenFieldPlace place{10, static_cast<int>(logbook::infoCaption().size()) + 4, 36};
        std::string text = logbook::screenRaw(qso::infoField);
        EDITFIELD(place.row, place.column, text);
        qso.set(qso::infoField, text);
      }
      Run.skipTarget = contest::definition.SerialNumbersSent ? 5 : 4;
      return true;
    case 11: case 12: case 13: case 14: case 15: case 16:
    case 21: case 22: case 23: case 24: case 25: case 26: case 27:
      if (editing) return false;
      skip();
      return true;
    case 17:
      if (editing) return false;
      editor.ActionCode = 10;
      return true;
    default:
      return false;
  }
}

void editTransmitterId() {
  QsoRecord& qso = logbook::screenQso();
  std::string text = LEFT(logbook::screenRaw(qso::transmitterId), 1);
  EDITFIELD(10, 11, text);
  text = LEFT(TRIM(text), 1);
  if (!text.empty() && text != "0" && text != "1") text = "0";
  qso.set(qso::transmitterId, text);
  // The field shows what is stored, not the letter typed over it.
  MHPRNTNT(LEFT(text + " ", 1), 10, 11, 0);
  if (const std::optional<int> target = movedToField(); target && *target <= Run.lastField)
    editor.ActionCode = Run.skipTarget;
  Run.skipTarget = 3;
}

}  // namespace

void followFieldInEdit() {
  LogScreenState::FieldInEdit& f = logscreen::screen.fieldInEdit;
  if (f.depth == 0 || editor.fieldDepth != f.depth || editor.fieldTyped || !f.shown) return;
  std::string now = RTRIM(f.shown());
  if (now == f.given) return;
  f.given = now;
  editor.untypedText = std::move(now);
}

bool operatorTypedIn(int field) {
  const LogScreenState::FieldInEdit& f = logscreen::screen.fieldInEdit;
  if (f.depth == 0 || f.field != field || editor.fieldDepth < f.depth) return false;
  return editor.fieldDepth > f.depth || editor.fieldTyped;
}

void editScreenField(int field) {
  QsoRecord& qso = logbook::screenQso();
  editor.returnField = static_cast<std::int16_t>(field);
  if (loop.contestMode && contestField(field)) return;
  switch (field) {
    case 1: editCallsign(); break;
    case 2: editReportSent(); break;
    case 3:
      Run.skipTarget = 1;
      if (editReport(3, qso::reportRcvd)) logscreen::screen.RcvdReportTyped = true;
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
      if (contest::definition.TransmitterIdOption) editTransmitterId();
      else editRecordField(7, qso::country);
      break;
    case 8: editFrequency(); break;
    case 9: editMode(); break;
    case 10:
      Run.skipTarget = settings.autoLogging ? 1 : 18;
      editRecordField(10, qso::power);
      break;
    case 11: editRecordField(11, qso::trackField); break;
    case 12: editRecordField(12, qso::infoField); break;
    case 13:
      EDITQSLFLAG(1);
      logtools::STAMPQSLDATE(logbook::screenSlot);
      break;
    case 14: EDITQSLFLAG(0); break;
    case 15:
      editRecordField(15, qso::qslVia, true);
      Run.skipTarget = 21;
      break;
    case 16:
      if (settings.HideLotw) editor.ActionCode = settings.autoLogging ? 21 : 18;
      else EDITLOTWFLAG(1);
      break;
    case 17:
      if (settings.HideLotw) {
        editor.ActionCode = Run.skipTarget == 17 ? 15 : 21;
      } else {
        EDITLOTWFLAG(0);
        Run.skipTarget = 21;
      }
      break;
    case 18:
      if (settings.autoLogging) skip();
      else editDate();
      break;
    case 19:
      if (settings.autoLogging) editor.ActionCode = 1;
      else editTime(19);
      break;
    case 20:
      if (settings.autoLogging) skip();
      else editTime(20);
      break;
    case 21: {
      Run.skipTarget = 17;
      const bool changed = editRecordField(21, qso::wpxPrefix, true);
      if (std::string prefix = qso.get(qso::wpxPrefix); changed && !prefix.empty() && awardLineShown(5, false))
        WPXSTATUSLINE(prefix);
      break;
    }
    case 22:
      if (editRecordField(22, qso::grid, true)) {
        const std::string grid = qso.get(qso::grid);
        if (settings.AwardView == 4) {
          std::string typed = grid;
          VUCCSTATUSLINE(typed);
        }
        // The grid typed is the station's position now, not the one a look-up found.
        lookup::result.grid.clear();
        logbook::GRIDTOLATLON(grid);
        if (grid.size() < 4) logbook::found.LastGrid.clear();
        if (awardLineShown(1)) DRAWSTATUSPANEL();
      }
      break;
    case 23: editDxccPrefix(); break;
    case 24: {
      const std::string before = qso.get(qso::cqZone);
      std::string typed = editText(24, logbook::screenRaw(qso::cqZone));
      if (!editor.fieldTyped) break;
      qso.set(qso::cqZone, typed);
      if (VAL(typed) > 40) MHPRNTNT(" ? ", 15, 61, colours.highlightColor);
      else if (awardLineShown(3) && TRIM(typed) != before) WAZSTATUSLINE(typed);
      break;
    }
    case 25: {
      const std::string before = qso.get(qso::iota);
      editIota();
      if (std::string iota = qso.get(qso::iota); awardLineShown(5) && iota != before) SHOWIOTASTATUS(iota);
      break;
    }
    case 26: {
      if (editRecordField(26, qso::tenTen) && awardLineShown(5)) {
        std::string number = qso.get(qso::tenTen);
        TENTENSTATUSLINE(number);
      }
      Run.skipTarget = shell::qsoEdit.editInProgress ? 28 : 29;
      break;
    }
    case 27:
      if (editCounty() && awardLineShown(5)) {
        std::string county = qso.get(qso::county), state = qso.get(qso::state);
        COUNTYSTATUSLINE(state, county);
      }
      break;
    case 28:
      if (shell::qsoEdit.editInProgress) editRecordField(28, qso::operatorCall, true);
      else editor.ActionCode = Run.skipTarget;
      break;
    default: break;
  }
}

void actionEscape() {
  markWwvLine();  // the blanked rows 1 and 2 of an edit take it away
  editor.ActionCode = editor.returnField;
  Run.startField = editor.returnField;
  if (shell::qsoEdit.editInProgress) MHPRNTNT(std::string(160, ' '), 1, 1, colours.mainColor);
  logscreen::screen.QslSteppedQso = 0;
  const bool fromListOrPane = shell::qsoEdit.editFromNetList || shell::qsoEdit.editFromPane;
  shell::qsoEdit.editInProgress = 0;
  shell::qsoEdit.editByNumber = 0;
  logscreen::screen.forgetBadDateAndTimes();
  logscreen::screen.keepScreenQso = -1;
  if (fromListOrPane) {
    // Only the net list kept the multiplier key aside; a pane edit never changed it.
    if (shell::qsoEdit.editFromNetList) contest::multipliers.MultKey = Run.savedMultKey;
    shell::qsoEdit.editFromNetList = shell::qsoEdit.editFromPane = 0;
    restoreQsoInProgress();
    Run.currentCall = TRIM(logbook::screenRaw(qso::callsign));
    if (Run.lookupShown) lookUpCurrentCall();  // the look-up of the QSO in progress again
    settings.autoLogging = loop.savedAutoLogging;
    MAINMENUDRAW();
    loop.ScreenState = SCREEN_LOGGING;
    editor.ActionCode = 1;
    STARTNEWQSO();
    Run.leave = true;
    return;
  }
  if (loop.ScreenState == SCREEN_EDIT_QSO) loop.loggingScreenShown = 0;
  loop.tickHoldOff = 1;
  if (station::devices.VoiceKeyerStation > 0) {
    std::int32_t stop = 9;
    station::VOICEKEYER(stop);
  }
  if (station::devices.WinKeyInUse) station::wkClearBuffer();
  if (loop.ScreenState != SCREEN_LOGGING) {
    loop.ScreenState = SCREEN_LOGGING;
    Run.leave = true;
    return;
  }
  editor.ActionCode = 1;
}

void actionRestamp() {
  logscreen::screen.qsoStartStamp = 0;
  STAMPQSOTIME();
  logscreen::screen.stampTaken = -1;
  DRAWDATEREPORTLINES();
  editor.ActionCode = editor.returnField;
}

void actionClearOrDelete() {
  QsoRecord& qso = logbook::screenQso();
  if (shell::qsoEdit.editInProgress) {
    actionDeleteOrRestore();
    return;
  }
  Run.startField = 1;
  markWwvLine();
  std::int16_t answer = -1;
  // Only this question's Cancel keeps the QSO: one left from an earlier box (a look-up's
  // login cancelled) does not.
  loop.cancelFlag = 0;
  if (settings.PromptClearScreen) prompt::answer("Do you want to clear the screen", 2, 0, loop.cancelFlag, answer);
  logscreen::screen.keepScreenQso = -1;
  if (answer && !loop.cancelFlag) {
    shell::loop.PartialRedraw = true;
    rearmDxccGrid();
    logscreen::screen.keepScreenQso = 0;
    logscreen::screen.stampTaken = 0;
    MHPRNTNT(std::string(29, ' '), 1, 51, colours.mainColor);
    MAINMENUDRAW();  // the message place of row 1 lies under the end of the menu bar
    MHPRNTNT("     ", 12, 22, colours.mainColor);
    if (shell::qslRowsShown()) MHPRNTNT(logbook::screenRaw(qso::qslSent), 18, 12, colours.mainColor);
    if (Run.currentCall.size() >= 3) {
      logscreen::screen.LastSavedCall = Run.currentCall;
      logscreen::screen.LastSavedFrequency = RTRIM(qso.raw(qso::frequency));
      logscreen::screen.LastSavedLogged = false;
    }
    qso.clear(qso::reportSent);
    qso.clear(qso::reportRcvd);
    logbook::found.LastGrid.clear();
    if (loop.contestMode) {
      // The new-multiplier notice of the station cleared goes with it.
      std::string key = Run.currentCall;
      std::int16_t isNew = 0;
      contest::CHECKNEWMULT(key, 0, isNew);
      logtools::CLEARUPPERBOX();
    }
  }
  loop.cancelFlag = 0;
  STARTNEWQSO();
}

}  // namespace zol::logscreen
