#include "awards/grid_editor.h"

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

int mainColour() { return shell::colours.mainColor; }
int boxColour() { return shell::colours.boxColor; }

bool readRecord(const GridEditor& e, std::int32_t record, AwardRecord& r) {
  std::string image;
  if (!e.file.read(record, image)) return false;
  r = AwardRecord::read(image);
  return true;
}

bool writeSlot(const GridEditor& e, std::int32_t record, int mode, int band, const AwardSlot& s) {
  return e.file.writeBytes(AwardRecord::slotPosition(record, mode, band), std::string_view(s.image().data(), AwardSlot::SIZE));
}

// The date of a slot as the form shows it: an old "MM-DD-YY" date read as 19YY, a stored
// date in display form; a blank date leaves what the form showed before.
void showSlotDate(const AwardSlot& s, std::string& dateField) {
  std::string date = TRIM(s.raw(slot::qsoDate));
  if (date.size() <= 6) return;
  if (date.find('-') != std::string::npos) date = "19" + MID(date, 7, 2) + MID(date, 1, 2) + MID(date, 4, 2);
  dateField = shownDate(date);
}

void openCell(const GridEditor& e, int band, int mode) {
  *e.band = TRIM(BANDDISPLAY(12 - band));
  *e.mode = UCASE(TRIM(modeName(mode)));
}

bool isCheck(const std::string& field) {
  return !field.empty() && (field[0] == 'Y' || field[0] == 'A' || field[0] == CHECK_CHAR);
}

std::string bandModeTitle(const GridEditor& e) { return " Band: " + *e.band + " / Mode: " + *e.mode + " "; }

}  // namespace

void editGridRecord(const GridEditor& e, std::int32_t record) {
  int band = 11, mode = 3;
  std::string dateField = shell::settings.DateFormatName;
  const std::string hint = "  [" + RTRIM(shell::settings.DateFormatName) + "]";
  for (;;) {
    AwardRecord r;
    if (!readRecord(e, record, r)) return;
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    if (e.drawUnit) e.drawUnit(record);
    BOX("", 9, 71, 10, 13, boxColour(), 0);
    MHPRNTNT("Use <Arrow> keys or mouse to move cursor, then hit <Enter>", 11, 11, boxColour());
    MHPRNTNT("to edit CALLSIGN, FREQ, MODE, QSL, and " + e.checkedWord + " info.", 12, 11, boxColour());
    GridScreen grid;
    grid.letter = [&](int m, int b) { return cellLetter(r.slot(m, b)); };
    drawGrid(grid);
    if (!chooseCell(grid, band, mode)) return;

    AwardSlot s = r.slot(mode, band);
    openCell(e, band, mode);
    showSlotDate(s, dateField);
    std::string call = s.get(slot::callsign), report = s.get(slot::report);
    std::string letter(1, s.letter()), check = s.check() != ' ' && s.check() != '\0' ? "Y" : "N";
    BOX("", 9, 71, 10, 13, boxColour(), 0);
    MHPRNTNT("Enter the QSO information below, and hit <F1> when ready to", 11, 11, boxColour());
    MHPRNTNT("save this " + e.award + " record.  (Or hit <F4> to DELETE this record).", 12, 11, boxColour());
    BOX(bandModeTitle(e), 9, 71, 15, 21, mainColour(), 0);
    MHPRNTNT(labelled("Callsign -", call), 16, 15, mainColour());
    MHPRNTNT(labelled("QSO Date -", PADRIGHT(LEFT(dateField, 10), 10) + hint), 17, 15, mainColour());
    MHPRNTNT(labelled("Report ---", report), 18, 15, mainColour());
    MHPRNTNT(labelled("QSL Status", letter), 19, 15, mainColour());
    MHPRNTNT(labelled(e.checkLabel, check + std::string(10, ' ') + "[Y or N]"), 20, 15, mainColour());
    MHPRNTNT(" <F1>  = Save   ", 17, 53, boxColour());
    MHPRNTNT(" <F4>  = Delete ", 18, 53, boxColour());
    MHPRNTNT(" <Esc> = Back   ", 19, 53, boxColour());
    int current = 1;
    bool backToGrid = false;
    while (!backToGrid) {
      std::vector<FormField> fields = {{16, 27, 12, &call, true},
                                       {17, 27, 10, &dateField, false, true},
                                       {18, 27, 3, &report},
                                       {19, 27, 1, &letter, true},
                                       {20, 27, 1, &check, true}};
      switch (editForm(fields, current, e.units == 0)) {
        case FormExit::Save: {
          char l = letter.empty() ? ' ' : letter[0];
          const char k = e.checkOnSave(l, isCheck(check));
          letter = std::string(1, l);
          check = k != ' ' ? "Y" : "N";
          std::string stored(s.raw(slot::qsoDate));
          GETFORMDATE(dateField, stored, shell::settings.DateFormatCode);
          s.set(slot::callsign, call);
          s.set(slot::qsoDate, stored);
          s.set(slot::report, report);
          s.set(slot::qslLetter, letter);
          s.set(slot::checkMark, std::string(1, k));
          if (!writeSlot(e, record, mode, band, s)) return;
          MHPRNTNT(" SAVED ", 17, 61, boxColour() | 128);
          current = 1;
          break;
        }
        case FormExit::Delete:
          if (prompt::yes("DELETE THIS " + e.award + " ENTRY", mb::OK, 0)) {
            if (!writeSlot(e, record, mode, band, AwardSlot())) return;
            backToGrid = true;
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
  std::string dateField = shell::settings.DateFormatName;
  showSlotDate(s, dateField);
  std::string sent, rcvd;
  FILLIT(1, 80, 21, 26, mainColour());
  MHPRNTNT(std::string(72, '\xC4'), 20, 8, mainColour());
  MHPRNTNT(" Band: " + *e.band + " / Mode: " + *e.mode + e.paneUnit + " ", 20, 40, boxColour());
  MHPRNTNT("<Esc> = Exit ", 25, 65, mainColour());
  if (s.hasCall()) {
    MHPRNTNT(" <F1> = Save ", 23, 65, mainColour());
    PUTQSLSTATUS(std::string(1, s.letter()), sent, rcvd);
    if (s.check() != ' ' && s.check() != '\0') {
      rcvd = "A";
      s.set(slot::qslLetter, "A");
    }
  } else {
    s.set(slot::qsoDate, q.raw(qso::qsoDate));
    dateField = shownDate(q.raw(qso::qsoDate));
    const BandInfo info = GETBAND(q.raw(qso::frequency), q.raw(qso::mode));
    if (info.bandNumber == band && info.modeClass == mode) {
      s.set(slot::callsign, q.raw(qso::callsign));
      s.set(slot::report, LEFT(q.raw(qso::reportRcvd), 3));
      if (!TRIM(logbook::defaultReports.qslAwards).empty() && q.get(qso::qslSent).empty())
        q.set(qso::qslSent, logbook::defaultReports.qslAwards);
      s.set(slot::qslLetter, std::string(1, e.status(q)));
    }
    sent = q.get(qso::qslSent);
    rcvd = q.get(qso::qslRcvd);
    MHPRNTNT(" Hit <F1> to SAVE! ", 23, 61, mainColour());
  }
  std::string call = s.get(slot::callsign), report = s.get(slot::report);
  MHPRNTNT(labelled("Callsign -", call), 21, 7, mainColour());
  MHPRNTNT(labelled("QSO Date -", PADRIGHT(LEFT(dateField, 10), 10) + "  [" + RTRIM(shell::settings.DateFormatName) + "]"),
           22, 7, mainColour());
  MHPRNTNT(labelled("Report ---", report), 23, 7, mainColour());
  MHPRNTNT(labelled("QSL SENT -", sent), 24, 7, mainColour());
  MHPRNTNT(labelled("QSL RCVD -", rcvd), 25, 7, mainColour());
  std::vector<FormField> fields = {{21, 19, 12, &call, true},
                                   {22, 19, 10, &dateField, false, true},
                                   {23, 19, 3, &report},
                                   {24, 19, 1, &sent, true},
                                   {25, 19, 1, &rcvd, true}};
  int current = 1;
  if (editForm(fields, current, true, true) != FormExit::Save) return;
  q.set(qso::qslSent, sent);
  q.set(qso::qslRcvd, rcvd);
  s.set(slot::callsign, call);
  char letter = TRIM(call).empty() ? ' ' : e.status(q);
  const char check = e.checkOnSave(letter, false);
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
