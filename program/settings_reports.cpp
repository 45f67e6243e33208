#include <algorithm>
#include <array>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/ini.h"
#include "common/qso_record.h"
#include "common/screen.h"
#include "logbook/state.h"
#include "logscreen/entryhelpers.h"
#include "logscreen/state.h"
#include "program/settings.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"
#include "shell/timer.h"

namespace zol::program {

namespace {

struct ReportField {
  int row;
  const char* label;
  int editColumn;
  const char* key;
  std::string logbook::DefaultReportValues::*value;
  // The places the screen QSO keeps of the value, which the field is given; 0 for the
  // notepad's line, a whole line whatever it holds.
  std::size_t places;
};

// The form's fields in their order: row, label (at column 8), edit column, setting, places.
const std::array<ReportField, 9> FIELDS = {{
    {6, "POWER level used most often", 37, "Power", &logbook::DefaultReportValues::power, qso::width(qso::power)},
    {8, "SIGNAL REPORTS for CW, RTTY, FSK", 42, "SENT Digi", &logbook::DefaultReportValues::sentDigi,
     qso::width(qso::reportSent)},
    {10, "SIGNAL REPORTS for PHONE (LSB, USB, SSB, FM, AM)", 58, "SENT Phone",
     &logbook::DefaultReportValues::sentPhone, qso::width(qso::reportSent)},
    {12, "TRACK field", 21, "Track", &logbook::DefaultReportValues::track, qso::width(qso::trackField)},
    {14, "INFO field", 20, "Info", &logbook::DefaultReportValues::info, qso::width(qso::infoField)},
    {16, "QSL SENT", 18, "QSL Sent", &logbook::DefaultReportValues::qslSent, qso::width(qso::qslSent)},
    {18, "QSL RCVD", 18, "QSL Rcvd", &logbook::DefaultReportValues::qslRcvd, qso::width(qso::qslRcvd)},
    {20, "QSL SENT for AWARDS", 29, "QSL Awards", &logbook::DefaultReportValues::qslAwards,
     qso::width(qso::qslSent)},
    {22, "NOTEPAD (First Line Only)", 35, "NotePad", &logbook::DefaultReportValues::notepad, 0},
}};

// The order in which F1 writes the keys.
const std::array<int, 9> WRITE_ORDER = {1, 2, 0, 3, 4, 5, 6, 7, 8};

constexpr int LAST_FIELD = 9;
constexpr int ESC_CODE = 9000;
constexpr int F1_BASE = 1900;

void print(int row, int column, const std::string& text, int colour) { MHPRNTNT(text, row, column, colour); }

void drawForm() {
  const int main = shell::colours.mainColor;
  const int boxc = shell::colours.boxColor;
  BOX("", 1, 80, 1, 36, boxc, 0);
  BOX("DEFAULT REPORTS and VALUES for LOG FIELDS", 5, 75, 3, 24, main, 8);
  for (const ReportField& f : FIELDS) {
    print(f.row, 8, std::string(f.label) + shell::settings.PointerMark + logbook::defaultReports.*f.value, main);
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
  shell::loop.ScreenBusy = -1;
  ScreenPageActive(1);
  ScreenPageVisible(1);
  const std::int16_t bottomWindow = shell::settings.BottomWindowMode;
  if (shell::settings.BottomWindowMode == 6) {
    shell::settings.BottomWindowMode = 1;
    const int main = shell::colours.mainColor;
    SETCOLOR(29, 1, 560, main);
    print(29, 1, std::string(60, ' '), main);
  }
  const logbook::DefaultReportValues entry = logbook::defaultReports;
  // The clock of row 2 ends on the frame's right side, which stays drawn under it.
  const shell::BoxKeptFromTick frameSide(1, 80, 36, 80);
  drawForm();

  for (;;) {
    if (actionCode < 1) {
      actionCode = LAST_FIELD;
    } else if (actionCode <= LAST_FIELD) {
      const ReportField& f = FIELDS[static_cast<std::size_t>(actionCode - 1)];
      const bool upper = actionCode >= 6 && actionCode <= 8;
      std::string& value = logbook::defaultReports.*f.value;
      shell::editor.ActionCode = actionCode;
      shell::editor.editUpperCase = upper;
      if (f.places > 0) {
        // Given the places the QSO keeps of it: a whole line, an emptied value grew over
        // the form's right border, though the QSO takes no more of it than these. A value
        // kept longer before keeps its length.
        const std::string kept = RTRIM(value);
        std::string text = PADRIGHT(kept, std::max(f.places, kept.size()));
        shell::editor.editWholeLine = false;
        shell::EDITFIELD(f.row, f.editColumn, text);
        value = text;
      } else {
        shell::editor.editWholeLine = true;
        shell::EDITFIELD(f.row, f.editColumn, value);
      }
      actionCode = shell::editor.ActionCode;
    } else if (actionCode > ESC_CODE) {
      logbook::defaultReports = entry;
      for (auto v : {&logbook::DefaultReportValues::qslSent, &logbook::DefaultReportValues::qslRcvd,
                     &logbook::DefaultReportValues::qslAwards}) {
        logbook::defaultReports.*v = TRIM(logbook::defaultReports.*v);
      }
      break;
    } else if (actionCode > F1_BASE) {
      break;
    } else {
      actionCode = 1;
    }
  }

  // What changed reaches the QSO on the logging screen at once.
  QsoRecord& screen = logbook::screenQso();
  if (logbook::defaultReports.power != entry.power) screen.set(qso::power, logbook::defaultReports.power);
  for (auto v : {&logbook::DefaultReportValues::sentDigi, &logbook::DefaultReportValues::sentPhone}) {
    if (logbook::defaultReports.*v != entry.*v) {
      logscreen::screen.SentReportTyped = false;
      logscreen::DEFAULTREPORTS(-1);
    }
  }
  if (logbook::defaultReports.track != entry.track) screen.set(qso::trackField, logbook::defaultReports.track);
  if (logbook::defaultReports.info != entry.info) screen.set(qso::infoField, logbook::defaultReports.info);

  // The whole-line mode is the form's own: the next field editor runs without it.
  shell::editor.editWholeLine = false;
  shell::loop.ScreenBusy = 0;
  shell::settings.BottomWindowMode = bottomWindow;

  if (actionCode < ESC_CODE) {
    if (shell::settings.SettingsPath.empty()) return;
    for (int i : WRITE_ORDER) {
      const ReportField& f = FIELDS[static_cast<std::size_t>(i)];
      storeSetting(shell::settings.SettingsPath, "Default Reports", f.key, logbook::defaultReports.*f.value);
    }
  }
}

}  // namespace zol::program
