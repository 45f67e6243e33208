/*
 * Runs the default reports form. It draws every field from one table, then lets the field editor
 * move between fields by the ActionCode it returns, until F1 or Esc ends the loop. Esc puts back
 * the values held at entry. Changed power, report, track and info values reach the screen QSO, and
 * F1 then stores all nine keys. A bottom window in mode 6 is set to mode 1 for the form and
 * restored afterwards.
 */
#include <array>

#include "common/basic.h"
#include "common/ini.h"
#include "common/qso_record.h"
#include "logbook/state.h"
#include "shell/settings.h"
#include "shell/state.h"

namespace zol::shell {

namespace {

struct ReportField {
  int row;
  const char* label;
  int editColumn;
  const char* key;
  // A pointer to the DefaultReportValues member the field edits, so drawing, editing and writing
  // all use this one table; FIELDS[n - 1] is the field of ActionCode n.
  std::string DefaultReportValues::*value;
};

// The form's fields in their order: row, label (at column 8), edit column, setting.
const std::array<ReportField, 9> FIELDS = {{
    {6, "POWER level used most often", 37, "Power", &DefaultReportValues::power},
    {8, "SIGNAL REPORTS for CW, RTTY, FSK", 42, "SENT Digi", &DefaultReportValues::sentDigi},
    {10, "SIGNAL REPORTS for PHONE (LSB, USB, SSB, FM, AM)", 58, "SENT Phone",
     &DefaultReportValues::sentPhone},
    {12, "TRACK field", 21, "Track", &DefaultReportValues::track},
    {14, "INFO field", 20, "Info", &DefaultReportValues::info},
    {16, "QSL SENT", 18, "QSL Sent", &DefaultReportValues::qslSent},
    {18, "QSL RCVD", 18, "QSL Rcvd", &DefaultReportValues::qslRcvd},
    {20, "QSL SENT for AWARDS", 29, "QSL Awards", &DefaultReportValues::qslAwards},
    {22, "NOTEPAD (First Line Only)", 35, "NotePad", &DefaultReportValues::notepad},
}};

// The order in which F1 writes the keys.
const std::array<int, 9> WRITE_ORDER = {1, 2, 0, 3, 4, 5, 6, 7, 8};

// ActionCodes above 9000 mean Esc, and those from 1901 to 9000 mean F1.
constexpr int LAST_FIELD = 9;
constexpr int ESC_CODE = 9000;
constexpr int F1_BASE = 1900;

int colourOf(const std::function<int()>& f) { return f ? f() : 0; }

void print(int row, int column, const std::string& text, int colour) {
  if (settingsLinks.print) settingsLinks.print(row, column, text, colour);
}

void drawForm() {
  const int main = colourOf(settingsLinks.mainColor);
  const int boxc = colourOf(settingsLinks.boxColor);
  if (settingsLinks.box) {
    settingsLinks.box(1, 1, 80, 36, boxc, 0, "");
    settingsLinks.box(5, 3, 75, 24, main, 8, "DEFAULT REPORTS and VALUES for LOG FIELDS");
  }
  for (const ReportField& f : FIELDS) {
    print(f.row, 8, std::string(f.label) + PointerMark + DefaultReports.*f.value, main);
  }
  print(20, 35, "(for editing DXCC/WAS/WAZ from log)", main);
  print(27, 9, "The above reports will be entered into your log automatically", boxc);
  print(28, 9, "during non-contest operation.   If you leave any of the above", boxc);
  print(29, 9, "fields blank, then automatic report entry will not be done", boxc);
  print(30, 9, "for those fields.", boxc);
  print(33, 9, "Hit <F1> to SAVE or <Esc> to CANCEL...", boxc);
}

}  // namespace

void SETUPDEFAULTREPORTS() {
  int actionCode = 1;
  if (settingsLinks.setScreenBusy) settingsLinks.setScreenBusy(true);
  if (settingsLinks.usePageOne) settingsLinks.usePageOne();
  const std::int16_t bottomWindow = BottomWindowMode;
  if (BottomWindowMode == 6) {
    BottomWindowMode = 1;
    const int main = colourOf(settingsLinks.mainColor);
    if (settingsLinks.recolour) settingsLinks.recolour(29, 1, 560, main);
    print(29, 1, std::string(60, ' '), main);
  }
  const DefaultReportValues entry = DefaultReports;
  drawForm();

  for (;;) {
    // Codes below 1 wrap round to field 9.
    if (actionCode < 1) {
      actionCode = LAST_FIELD;
    } else if (actionCode <= LAST_FIELD) {
      const ReportField& f = FIELDS[static_cast<std::size_t>(actionCode - 1)];
      // Fields 6 to 8, the three QSL values, are edited in upper case.
      const bool upper = actionCode >= 6 && actionCode <= 8;
      std::string& value = DefaultReports.*f.value;
      if (settingsLinks.editField) {
        actionCode = settingsLinks.editField(actionCode, f.row, f.editColumn, value, true, upper);
      } else {
        actionCode += ESC_CODE;  // nothing can be edited: leave as with Esc
      }
    } else if (actionCode > ESC_CODE) {
      // Esc restores the entry values, and the three QSL values are also trimmed, which the change
      // checks below do not look at.
      DefaultReports = entry;
      for (auto v : {&DefaultReportValues::qslSent, &DefaultReportValues::qslRcvd,
                     &DefaultReportValues::qslAwards}) {
        DefaultReports.*v = TRIM(DefaultReports.*v);
      }
      break;
    } else if (actionCode > F1_BASE) {
      break;
    } else {
      // Codes 10 to 1900, for example 10, restart at field 1.
      actionCode = 1;
    }
  }

  // What changed reaches the QSO on the logging screen at once.
  QsoRecord& screen = logbook::QsoBuffer[logbook::screenSlot];
  // After Esc nothing checked here differs from the entry copy, so only F1 passes changes to the
  // screen QSO.
  if (DefaultReports.power != entry.power) screen.set(qso::power, DefaultReports.power);
  for (auto v : {&DefaultReportValues::sentDigi, &DefaultReportValues::sentPhone}) {
    // A change of either sent report clears the typed-report flag and forces the defaults again;
    // with both reports changed, this runs twice.
    if (DefaultReports.*v != entry.*v) {
      if (settingsLinks.clearSentReportTyped) settingsLinks.clearSentReportTyped();
      if (settingsLinks.defaultReports) settingsLinks.defaultReports(true);
    }
  }
  if (DefaultReports.track != entry.track) screen.set(qso::trackField, DefaultReports.track);
  if (DefaultReports.info != entry.info) screen.set(qso::infoField, DefaultReports.info);

  if (settingsLinks.setScreenBusy) settingsLinks.setScreenBusy(false);
  BottomWindowMode = bottomWindow;

  // Only F1 leaves a code below 9000, and the keys are not written while SettingsPath is empty, as
  // before any load.
  if (actionCode < ESC_CODE) {
    if (SettingsPath.empty()) return;
    for (int i : WRITE_ORDER) {
      const ReportField& f = FIELDS[static_cast<std::size_t>(i)];
      SETINI(SettingsPath, "Default Reports", f.key, DefaultReports.*f.value);
    }
  }
}

}  // namespace zol::shell
