#include "awards/colours.h"
#include "awards/grid_editor.h"

#include <algorithm>
#include <vector>

#include "awards/records.h"
#include "awards/screen_kit.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/screen.h"
#include "logbook/state.h"
#include "shell/state.h"

namespace zol::awards {

namespace {


bool readRecord(const GridEditor& e, std::int32_t record, AwardRecord& r) {
  std::string image;
  if (!e.file.read(record, image)) return false;
  r = AwardRecord::read(image);
  return true;
}

bool writeSlot(const GridEditor& e, std::int32_t record, int mode, int band, const AwardSlot& s) {
  return e.file.writeBytes(AwardRecord::slotPosition(record, mode, band), std::string_view(s.image().data(), AwardSlot::SIZE));
}

void openCell(const GridEditor& e, int band, int mode) {
  *e.band = TRIM(BANDDISPLAY(12 - band));
  const std::string name = TRIM(e.modeNames[static_cast<std::size_t>(mode - 1)]);
  *e.mode = e.upperDisplayMode ? UCASE(name) : name;
}

bool isCheck(const GridEditor& e, const std::string& field) {
  return !field.empty() && (field[0] == 'Y' || field[0] == CHECK_CHAR || (e.checkTakesA && field[0] == 'A'));
}

// The check field's text for a check mark: the mark itself (a blank for none), or "Y" and
// "N" where the form asks for those.
std::string checkText(const GridEditor& e, char mark) {
  const bool checked = mark != ' ' && mark != '\0';
  if (e.checkShownAsMark) return std::string(1, checked ? mark : ' ');
  return checked ? "Y" : "N";
}

std::string bandModeTitle(const GridEditor& e) { return " Band: " + *e.band + " / Mode: " + *e.mode + " "; }

// The column of a value after its label and the field marker.
int valueCol(int labelCol, const std::string& label) {
  return labelCol + static_cast<int>(label.size() + shell::settings.PointerMark.size());
}

}  // namespace

void editGridRecord(const GridEditor& e, std::int32_t record) {
  int band = 11, mode = 3;
  // The date field lives as long as the editor: a slot without a date shows the date of
  // the slot shown before, and a save stores it.
  std::string dateField = shell::settings.DateFormatName;
  const std::string hint = e.hintGap + "[" + RTRIM(shell::settings.DateFormatName) + "]";
  const int col = valueCol(15, e.callLabel);
  for (;;) {
    AwardRecord r;
    if (!readRecord(e, record, r)) return;
    BOX("", 1, 80, 1, 25, e.screen ? e.screen() : mainColour(), 0);
    if (e.drawUnit) e.drawUnit(record);
    BOX("", 9, 71, 10, 13, boxColour(), 0);
    MHPRNTNT("Use <Arrow> keys or mouse to move cursor, then hit <Enter>", 11, 11, boxColour());
    MHPRNTNT("to edit CALLSIGN, FREQ, MODE, QSL, and " + e.checkedWord + " info.", 12, 11, boxColour());
    GridScreen grid;
    grid.letter = [&](int m, int b) { return cellLetter(r.slot(m, b)); };
    grid.modes = e.modeNames;
    grid.escClick = e.escClick;
    drawGrid(grid);
    if (!chooseCell(grid, band, mode)) return;

    AwardSlot s = r.slot(mode, band);
    openCell(e, band, mode);
    showSlotDate(s.raw(slot::qsoDate), dateField);
    std::string call, report, letter, check;
    const auto drawForm = [&] {
      call = s.get(slot::callsign), report = s.get(slot::report);
      letter = std::string(1, s.letter());
      check = checkText(e, s.check());
      BOX("", 9, 71, 10, 13, boxColour(), 0);
      MHPRNTNT("Enter the QSO information below, and hit <F1> when ready to", 11, 11, boxColour());
      MHPRNTNT("save this " + e.award + " record.  (Or hit <F4> to DELETE this record).", 12, 11, boxColour());
      if (e.titleCol > 0) {
        BOX("", 9, 71, 15, 21, mainColour(), 0);
        MHPRNTNT(bandModeTitle(e), 15, e.titleCol, mainColour());
      } else {
        BOX(bandModeTitle(e), 9, 71, 15, 21, mainColour(), 0);
      }
      MHPRNTNT(labelled(e.callLabel, call), 16, 15, mainColour());
      MHPRNTNT(labelled(e.dateLabel, PADRIGHT(LEFT(dateField, 10), 10) + hint), 17, 15, mainColour());
      MHPRNTNT(labelled(e.reportLabel, report), 18, 15, mainColour());
      MHPRNTNT(labelled(e.letterLabel, letter), 19, 15, mainColour());
      MHPRNTNT(labelled(e.checkLabel, check + std::string(static_cast<std::size_t>(e.checkGap), ' ') + "[Y or N]"), 20, 15,
               mainColour());
      for (std::size_t k = 0; k < e.keyLines.size(); ++k)
        MHPRNTNT(e.keyLines[k], 17 + static_cast<int>(k), e.keyCol, boxColour());
    };
    drawForm();
    int current = 1;
    bool backToGrid = false;
    const auto letterChecks = [&] {
      if (!e.letterAChecks || letter != "A") return;
      check = checkText(e, CHECK_CHAR);
      MHPRNTNT(check, 20, col, mainColour());
    };
    // A check field that shows the mark itself shows at once what was typed into it
    // comes to: the check character or a blank.
    const auto takeCheck = [&] {
      if (!e.checkShownAsMark) return;
      check = checkText(e, isCheck(e, check) ? CHECK_CHAR : ' ');
      MHPRNTNT(check, 20, col, mainColour());
    };
    while (!backToGrid) {
      std::vector<FormField> fields = {{16, col, 12, &call, true},
                                       {17, col, 10, &dateField, false, true},
                                       {18, col, 3, &report},
                                       {19, col, 1, &letter, true, false, letterChecks},
                                       {20, col, 1, &check, true, false, takeCheck}};
      FormRules keys = e.fullKeys;
      if (e.units == 0) keys.pagingStays = true;
      switch (editForm(fields, current, keys)) {
        case FormExit::Save: {
          if (!typedDateReads(dateField)) {
            current = 2;
            break;
          }
          char l = letter.empty() ? ' ' : letter[0];
          const char k = e.checkOnSave(l, isCheck(e, check));
          letter = std::string(1, l);
          check = checkText(e, k);
          std::string stored(s.raw(slot::qsoDate));
          GETFORMDATE(dateField, stored, shell::settings.DateFormatCode);
          showSlotDate(stored, dateField);
          s.set(slot::callsign, call);
          s.set(slot::qsoDate, stored);
          s.set(slot::report, report);
          s.set(slot::qslLetter, letter);
          s.set(slot::checkMark, std::string(1, k));
          if (!writeSlot(e, record, mode, band, s)) return;
          MHPRNTNT(labelled(e.letterLabel, letter), 19, 15, mainColour());
          MHPRNTNT(labelled(e.checkLabel, check), 20, 15, mainColour());
          MHPRNTNT(" SAVED ", 17, e.savedCol, boxColour() | 128);
          current = 1;
          break;
        }
        case FormExit::Delete:
          if (prompt::yes("DELETE THIS " + e.award + " ENTRY", mb::OK, 0)) {
            s = AwardSlot();
            if (!writeSlot(e, record, mode, band, s)) return;
            if (e.stayAfterDelete) drawForm();
            else backToGrid = true;
          }
          current = 1;
          break;
        case FormExit::PageUp:
          record = std::max<std::int32_t>(record - 1, 1);
          backToGrid = true;
          break;
        case FormExit::PageDown:
          record = std::min<std::int32_t>(record + 1, e.units);
          backToGrid = true;
          break;
        case FormExit::Leave: backToGrid = true; break;
      }
      if (shell::loop.quitFlag) return;
    }
  }
}

void editPaneCell(const GridEditor& e, std::int32_t record, int band, int mode) {
  AwardRecord r;
  if (!readRecord(e, record, r)) return;
  QsoRecord& q = logbook::screenQso();
  AwardSlot s = r.slot(mode, band);
  openCell(e, band, mode);
  std::string dateField = slotFormDate(s.raw(slot::qsoDate));
  std::string sent, rcvd;
  FILLIT(1, 80, 21, 26, mainColour());
  MHPRNTNT(std::string(static_cast<std::size_t>(e.paneRuleLength), '\xC4'), 20, e.paneRuleCol, mainColour());
  MHPRNTNT(" Band: " + *e.band + " / Mode: " + *e.mode + e.paneUnit + " ", 20, 40, boxColour());
  MHPRNTNT("<Esc> = Exit ", 25, 65, mainColour());
  if (s.hasCall()) {
    // Older files pad a callsign with NULs: shown and saved as blanks.
    std::string held(s.raw(slot::callsign));
    std::replace(held.begin(), held.end(), '\0', ' ');
    s.set(slot::callsign, held);
    MHPRNTNT(e.paneSaveKey, 23, e.paneSaveKeyCol, mainColour());
    PUTQSLSTATUS(std::string(1, s.letter()), sent, rcvd);
    if (e.paneCheckedAsA && s.check() != ' ' && s.check() != '\0') {
      rcvd = "A";
      s.set(slot::qslLetter, "A");
    }
  } else {
    const BandInfo info = GETBAND(q.raw(qso::frequency), q.raw(qso::mode));
    const bool sameCell = info.bandNumber == band && info.modeClass == mode;
    if (sameCell || e.paneDateAlways) {
      s.set(slot::qsoDate, q.raw(qso::qsoDate));
      dateField = shownDate(q.raw(qso::qsoDate));
    }
    if (sameCell) {
      s.set(slot::callsign, q.raw(qso::callsign));
      s.set(slot::report, LEFT(q.raw(qso::reportRcvd), 3));
      if (!TRIM(logbook::defaultReports.qslAwards).empty() && q.get(qso::qslSent).empty())
        q.set(qso::qslSent, logbook::defaultReports.qslAwards);
      s.set(slot::qslLetter, std::string(1, e.status(q)));
    }
    sent = q.get(qso::qslSent);
    rcvd = q.get(qso::qslRcvd);
    MHPRNTNT(e.paneSaveHint, 23, 61, mainColour());
  }
  std::string call = s.get(slot::callsign), report = s.get(slot::report);
  MHPRNTNT(labelled(e.callLabel, call), 21, 7, mainColour());
  MHPRNTNT(labelled(e.dateLabel, PADRIGHT(LEFT(dateField, 10), 10) + e.hintGap + "[" + RTRIM(shell::settings.DateFormatName) + "]"),
           22, 7, mainColour());
  MHPRNTNT(labelled(e.reportLabel, report), 23, 7, mainColour());
  MHPRNTNT(labelled(e.sentLabel, sent), 24, 7, mainColour());
  MHPRNTNT(labelled(e.rcvdLabel, rcvd), 25, 7, mainColour());
  const int col = valueCol(7, e.callLabel);
  std::vector<FormField> fields = {{21, col, 12, &call, true},
                                   {22, col, 10, &dateField, false, true},
                                   {23, col, 3, &report},
                                   {24, col, 1, &sent, true},
                                   {25, col, 1, &rcvd, true}};
  int current = 1;
  do {
    if (editForm(fields, current, e.paneKeys) != FormExit::Save) return;
    current = 2;
  } while (!typedDateReads(dateField));
  q.set(qso::qslSent, sent);
  q.set(qso::qslRcvd, rcvd);
  s.set(slot::callsign, call);
  char letter = TRIM(call).empty() ? ' ' : e.status(q);
  const char check = e.paneCheckedAsA || letter == 'A' ? e.checkOnSave(letter, false) : s.check();
  std::string stored(s.raw(slot::qsoDate));
  GETFORMDATE(dateField, stored, shell::settings.DateFormatCode);
  s.set(slot::qsoDate, stored);
  s.set(slot::report, report);
  s.set(slot::qslLetter, std::string(1, letter));
  s.set(slot::checkMark, std::string(1, check));
  if (!writeSlot(e, record, mode, band, s)) return;
  q.set(qso::reportRcvd, PADRIGHT(LEFT(report, 3), 10));
  MHPRNTNT(std::string(18, ' '), 23, 37, mainColour());
}

}  // namespace zol::awards
