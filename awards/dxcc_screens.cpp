// The DXCC screens: the main menu, the update and set-up menus, the record editor, the
// details view, the summary and the QSL summary, and the reports (the record, the QSL
// summary and the card list of an award application).
#include <algorithm>
#include <optional>
#include <vector>

#include "awards/colours.h"
#include "awards/awards.h"
#include "awards/dxcc.h"
#include "awards/entity.h"
#include "awards/grid.h"
#include "awards/grid_editor.h"
#include "awards/grid_screens.h"
#include "awards/gridmouse.h"
#include "awards/logscan.h"
#include "awards/menus.h"
#include "awards/qsl.h"
#include "awards/report.h"
#include "awards/screen_kit.h"
#include "awards/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/prompt.h"
#include "logbook/prefixedit.h"
#include "common/radio.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"

namespace zol::awards {

namespace {


// Returns a reference into the shell settings, so an assignment through it (as DXCCMENU's item 1
// makes) changes the stored DXCC band itself.
std::string& dxccBand() { return shell::settings.DxccBand; }
std::string& dxccMode() { return shell::settings.DxccMode; }

// The CW note is chosen only when the mode is exactly "CW"; any other mode gets the general note.
// It is handed to the menus as a function, not as a finished string.
std::string floorNote() {
  return dxccMode() == "CW" ? "QSOs after January 1, 1975 are valid for DXCC-CW"
                               : " QSOs after November 15, 1945 are valid for DXCC";
}

// Indexes the loaded entity table directly by table entry number, which is also the DXCC file's
// record number.
const DxccLibLine& libEntity(std::int32_t n) { return logbook::library.EntityTable[static_cast<std::size_t>(n)]; }
std::int32_t activeCount() { return logbook::library.ActiveEntityCount; }
std::int32_t entityTotal() { return logbook::library.EntityCount; }
// The table entry (= DXCC file record) at a position of the list order: DXCC.LIB's
// entities first, then DELETED.LIB's.
std::int32_t entityAt(std::int32_t position) {
  const auto& order = logbook::library.EntityOrder;
  return position >= 1 && position < static_cast<std::int32_t>(order.size()) ? order[static_cast<std::size_t>(position)] : 0;
}

// The DXCC file's records by table entry, and the slot the screens show for a position.
struct ShownDxcc {
  std::vector<AwardRecord> records = dxccRecords();
  DisplayChoice choice = DisplayChoice::of(dxccBand(), dxccMode());
  // An empty slot stands for a position with no entry, or for an entry past the end of a file
  // shorter than the table; filters and counts then see it as not worked.
  AwardSlot at(std::int32_t position) const {
    const std::int32_t n = entityAt(position);
    if (n < 1 || n > static_cast<std::int32_t>(records.size())) return AwardSlot();
    return shownSlot(records[static_cast<std::size_t>(n - 1)], choice, GridKind::Dxcc);
  }
  // Same bounds as at(); the pointer stays valid only while this ShownDxcc lives.
  const AwardRecord* record(std::int32_t position) const {
    const std::int32_t n = entityAt(position);
    return n >= 1 && n <= static_cast<std::int32_t>(records.size()) ? &records[static_cast<std::size_t>(n - 1)] : nullptr;
  }
};

// The order follows F1..F5 of chooseFilter and also indexes CAPTIONS in DXCCRECORDPRINT, so both
// must change together.
enum class Filter { All, Worked, Needed, Unconfirmed, Confirmed };

// Unconfirmed looks only at the QSL letter (P, B, S or W), not at whether a callsign is present;
// Confirmed looks only at the check mark, where NUL counts as blank like a space.
bool passes(Filter f, const AwardSlot& s) {
  switch (f) {
    case Filter::All: return true;
    case Filter::Worked: return s.hasCall();
    case Filter::Needed: return !s.hasCall();
    case Filter::Unconfirmed: return std::string_view("PBSW").find(s.letter()) != std::string_view::npos && s.letter() != ' ';
    case Filter::Confirmed: return s.check() != ' ' && s.check() != '\0';
  }
  return true;
}

// The filter choice of the view and the record print; nothing on Esc.
std::optional<Filter> chooseFilter(const std::string& verb) {
  BOX("", 4, 76, 3, 22, mainColour(), 0);
  MHPRNTNT(" " + verb + " DXCC ", 3, 7, boxColour());
  MHPRNTNT("<F1>   " + verb + " BOTH WORKED and NEEDED Countries", 8, 19, mainColour());
  MHPRNTNT("<F2>   " + verb + " only WORKED Countries", 10, 19, mainColour());
  MHPRNTNT("<F3>   " + verb + " only NEEDED Countries", 12, 19, mainColour());
  MHPRNTNT("<F4>   " + verb + " those WORKED but NOT CONFIRMED", 14, 19, mainColour());
  MHPRNTNT("<F5>   " + verb + " only ARRL Confirmed Countries", 16, 19, mainColour());
  MHPRNTNT("<Esc>  EXIT", 18, 19, mainColour());
  const Input in = waitInput();
  if (in.esc()) return std::nullopt;
  if (in.fKey(2)) return Filter::Worked;
  if (in.fKey(3)) return Filter::Needed;
  if (in.fKey(4)) return Filter::Unconfirmed;
  if (in.fKey(5)) return Filter::Confirmed;
  if (in.fKey(1) || verb == "VIEW") return Filter::All;
  return std::nullopt;
}

// The three summary strings are the PHONE, CW and OTHER columns, with three spaces apart to line
// up under the QSL summary print's heading.
std::string qslLine(const AwardRecord& r) {
  return summaryString(r, 1, GridKind::Dxcc) + "   " + summaryString(r, 2, GridKind::Dxcc) + "   " +
         summaryString(r, 3, GridKind::Dxcc);
}

// Builds the one editor setup that both the full record editor and the log-screen pane use; only
// the key filters and pane settings differ between them.
GridEditor dxccEditor() {
  GridEditor e(GridKind::Dxcc, "DXCC", AwardFile(files.DxccFileName, AwardRecord::SIZE));
  e.band = &dxccBand();
  e.mode = &dxccMode();
  e.status = dxccStatus;
  // A ticked check forces the letter to 'A'; the stored mark is then derived from the letter
  // alone, so unticking leaves the mark set as long as the letter is still 'A'.
  e.checkOnSave = [](char& letter, bool checked) {
    if (checked) letter = 'A';
    return isConfirmedA(letter) ? CHECK_CHAR : ' ';
  };
  e.checkLabel = "ARRL \xFB ---";
  e.callLabel = "Callsign -", e.dateLabel = "QSO Date -", e.reportLabel = "Report ---", e.letterLabel = "QSL Status";
  e.sentLabel = "QSL SENT -", e.rcvdLabel = "QSL RCVD -";
  e.hintGap = "  ";
  e.keyLines = {" <F1>  = Save   ", " <F4>  = Delete ", " <Esc> = Back   "};
  e.titleCol = 0;
  e.keyCol = 53, e.savedCol = 61;
  e.checkGap = 11;
  e.modeNames = {"PHONE", " CW  ", "Other"};
  e.upperDisplayMode = true;
  // A click below row 22 is taken as Esc.
  e.escClick = [](int row, int) { return row > 22; };
  // F1 saves, F4 deletes (not on the award pane), PgUp and PgDn stay in their field;
  // any other key that ends a field returns to the grid, or ends the award-pane form.
  const auto onlyOwnKeys = [](bool deletes) {
    return [deletes](int code) {
      const bool paging = (code > 500 && code <= 505) || (code > 600 && code <= 605);
      const bool del = deletes && code > 1600 && code <= 1700;
      return (code > 500 && code <= 1900 && !paging && !del) ? 9000 : code;
    };
  };
  // The full editor gets the filter that keeps the delete codes; the pane gets the one that turns
  // them into 9000.
  e.fullKeys = {true, false, true, onlyOwnKeys(true)};
  e.paneKeys = {true, true, true, onlyOwnKeys(false)};
  e.paneRuleCol = 8, e.paneRuleLength = 72;
  e.paneSaveHint = " Hit <F1> to SAVE! ";
  e.paneDateAlways = false;
  // The record number passed here is a table entry, so the library line gives its active/deleted
  // state, key and name.
  e.drawUnit = [](std::int32_t record) {
    MHPRNTNT(libEntity(record).isActive() ? "  (ACTIVE COUNTRY)   " : "  (DELETED COUNTRY)  ", 2, 30, boxColour());
    MHPRNTNT(labelled("Prefix -", PADRIGHT(libEntity(record).entityKey(), 20)), 5, 25, mainColour());
    MHPRNTNT(labelled("Country ", PADRIGHT(libEntity(record).entityName(), 24)), 7, 25, mainColour());
  };
  return e;
}

}  // namespace

// ---- editor ------------------------------------------------------------------------------

void DXCCEDIT(std::string& search) {
  // A call from the log screen edits a single band/mode cell chosen by the mouse instead of asking
  // for a prefix.
  const bool pane = files.awardFromLogScreen != 0;
  GridEditor e = dxccEditor();
  if (pane) {
    std::int16_t band = 0, mode = 0;
    BANDMODEATMOUSE(band, mode);
    // Band 0 means the mouse was not on a band cell, so nothing is edited.
    if (band == 0) return;
    std::string key = TRIM(search);
    // A leading '*' is removed before the lookup.
    if (!key.empty() && key[0] == '*') key.erase(0, 1);
    const std::int32_t n = findEntity(key);
    // The entity must exist and the DXCC file must hold its record at the same number as the table
    // entry; e.g. findEntity giving 150 while dxccRecordOf gives 0 (key missing from the file) is
    // reported as an error.
    if (n == 0 || dxccRecordOf(key) != n) {
      prompt::error("DXCC Prefix " + key + " does not exist!");
      return;
    }
    e.paneUnit = " / DXCC: " + key;
    editPaneCell(e, n, band, mode);
    return;
  }
  BOX("", 1, 80, 1, 25, mainColour(), 0);
  CHECKFREQ(dxccBand(), window.low, window.high);
  for (;;) {
    MHPRNTNT("DXCC prefix (or callsign) to find:", 4, 20, mainColour());
    std::string typed;
    // The action code is primed to 1 before the field edit; a result of 101 or more, or a quit,
    // leaves the editor without a search.
    shell::editor.ActionCode = 1;
    shell::editor.editUpperCase = true;
    shell::EDITFIELD(4, 55, typed);
    if (shell::editor.ActionCode >= 101 || shell::loop.quitFlag) return;
    typed = UCASE(TRIM(typed));
    std::string key;
    bool typedKey = false;
    // Matches the first 8 characters of the input, padded to 8, against each raw key, and stops at
    // the first hit; e.g. "W" is compared as "W" plus seven spaces.
    for (std::int32_t n = 1; n <= entityTotal() && !typedKey; ++n)
      if (libEntity(n).rawKey() == PADRIGHT(LEFT(typed, 8), 8)) key = libEntity(n).entityKey(), typedKey = true;
    // Anything that is not a library key is treated as a callsign and resolved by chooseEntity;
    // the typed text is handed back in search.
    if (!typedKey && !typed.empty()) {
      QsoRecord probe;
      probe.set(qso::callsign, typed);
      bool cancelled = false;
      key = chooseEntity(probe, 0, false, cancelled);
      search = typed;
    }
    key = TRIM(key);
    if (!key.empty() && key[0] == '*') key.erase(0, 1);
    // An empty input gives n = 0, so it ends up in the possible-prefix list like any unknown key.
    const std::int32_t n = key.empty() ? 0 : findEntity(key);
    if (n == 0 || dxccRecordOf(key) != n) {
      // An exact key is passed whole to DXCCPOSSIBLE, a callsign only by its first three
      // characters; the box is then redrawn and the question asked again.
      DXCCPOSSIBLE(typedKey ? typed : LEFT(typed, 3));
      BOX("", 1, 80, 1, 25, mainColour(), 0);
      continue;
    }
    e.units = 0;
    editGridRecord(e, n);
    return;
  }
}

// ---- views and summary ---------------------------------------------------------------------

void DXCCVIEW() {
  // The filter is chosen once: switching between the active and deleted lists keeps it, along with
  // the records loaded below.
  const auto filter = chooseFilter("VIEW");
  if (!filter) return;
  const ShownDxcc shown;
  bool deleted = false;
  for (;;) {
    // Active entities are positions 1..activeCount and deleted ones follow; e.g. with 340 active
    // and 402 in total, the deleted list has 62 lines starting at position 341.
    const std::int32_t first = deleted ? activeCount() + 1 : 1;
    PagerScreen p;
    p.header = {std::string(" Prefix  Callsign       ") + (deleted ? "DELETED COUNTRY" : "ACTIVE COUNTRY ") +
                "          QSO Date      RS(T)  QSL  ARRL "};
    p.footer = " <PgUp><PgDn>" + arrows() + "<Home><End>   <F1> = " + (deleted ? " Active" : "Deleted") +
               " Countries        <Esc> = Menu     ";
    p.count = deleted ? entityTotal() - activeCount() : activeCount();
    // i counts from 1 within the current list; nullopt tells the pager to skip an entity the
    // filter hides.
    p.line = [&](std::int32_t i) -> std::optional<std::string> {
      const std::int32_t position = first + i - 1;
      const AwardSlot s = shown.at(position);
      if (!passes(*filter, s)) return std::nullopt;
      const DxccLibLine& e = libEntity(entityAt(position));
      const bool worked = s.hasCall();
      // Date, report and QSL letter are blanked for an entity with no callsign; the ARRL column
      // shows Y whenever the check mark is set.
      return " " + PADRIGHT(e.entityKey(), 8) + PADRIGHT(s.get(slot::callsign), 12) + "   " + PADRIGHT(e.entityName(), 23) +
             "  " + PADRIGHT(worked ? shownDate(s.raw(slot::qsoDate)) : "", 14) + PADRIGHT(worked ? s.get(slot::report) : "", 3) +
             "     " + (worked ? std::string(1, s.letter()) : " ") + "    " +
             (s.check() != ' ' && s.check() != '\0' ? "Y" : " ");
    };
    // Under a filter a page skips the entities it hides: the way back is to where the page
    // before began.
    p.byPageStarts = *filter != Filter::All;
    bool toggle = false;
    // Key code 59 (the footer's F1) sets toggle, and the true result ends the pager; any other way
    // out leaves toggle false and the view returns.
    p.callerKey = [&](int key) { return toggle = key == 59; };
    runPager(p);
    if (!toggle) return;
    deleted = !deleted;
  }
}

// Unlike DXCCVIEW this has no filter, and an entity without a record gives an empty line rather
// than nullopt, so each position keeps its line.
void DXCCQSLSUMMARYVIEW() {
  const std::vector<AwardRecord> records = dxccRecords();
  bool deleted = false;
  for (;;) {
    const std::int32_t first = deleted ? activeCount() + 1 : 1;
    PagerScreen p;
    p.box = false;
    p.header = {"     DXCC QSL Summary              ---PHONE---     ----CW-----     ---OTHER---  ",
                "     ----------------              1               1               1            ",
                "                                   684321111       684321111       684321111    ",
                std::string(" PREFIX     ") + (deleted ? "DELETED COUNTRY" : "ACTIVE COUNTRY ") +
                    "        00000752062     00000752062     00000752062  "};
    p.footer = " <PgUp><PgDn>" + arrows() + "<Home><End>     <F1> = " + (deleted ? " Active" : "Deleted") + " Countries   ";
    p.firstRow = 5;
    p.otherKeysPageOn = true;
    p.count = deleted ? entityTotal() - activeCount() : activeCount();
    p.line = [&](std::int32_t i) -> std::optional<std::string> {
      const std::int32_t n = entityAt(first + i - 1);
      if (n < 1 || n > static_cast<std::int32_t>(records.size())) return std::string();
      const AwardRecord& r = records[static_cast<std::size_t>(n - 1)];
      return " " + PADRIGHT(libEntity(n).entityKey(), 8) + PADRIGHT(libEntity(n).entityName(), 23) + "   " +
             summaryString(r, 1, GridKind::Dxcc) + "     " + summaryString(r, 2, GridKind::Dxcc) + "     " +
             summaryString(r, 3, GridKind::Dxcc) + "  ";
    };
    bool toggle = false;
    p.callerKey = [&](int key) { return toggle = key == 59; };
    runPager(p);
    if (!toggle) return;
    deleted = !deleted;
  }
}

// With printFlag 0 the counts go to a screen; any other value appends them as a printed block and
// resets the flag to 0.
void DXCCSUMMARY(std::int32_t& printFlag) {
  const std::string bandText = summaryBandText(dxccBand());
  const std::string modeText = dxccMode();
  const std::string updated = lastUpdateOf(files.DxccFileName);
  std::int32_t activeWorked = 0, deletedWorked = 0, activeQsl = 0, deletedQsl = 0, checked = 0;
  const ShownDxcc shown;
  if (!shown.records.empty()) {
    for (std::int32_t p = 1; p <= entityTotal(); ++p) {
      // The progress wheel turns every 20 positions, and only on the screen form.
      if (p % 20 == 0 && printFlag == 0) WAGONWHEEL(23, 26);
      const AwardSlot s = shown.at(p);
      // NUL bytes in a callsign (a record another program wrote) count as blanks.
      if (s.raw(slot::callsign).find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos) continue;
      // Active is decided by position, since positions 1..activeCount are the active entities.
      const bool active = p <= activeCount();
      ++(active ? activeWorked : deletedWorked);
      const char l = s.letter();
      // QSL'd counts the letters X, received, confirmed 'A' and lowercase 'p'.
      if (l == 'X' || isReceived(l) || isConfirmedA(l) || l == 'p') ++(active ? activeQsl : deletedQsl);
      // The ARRL count covers active and deleted entities together, and takes either a check mark
      // or the letter 'A'.
      if ((s.check() != ' ' && s.check() != '\0') || isConfirmedA(l)) ++checked;
    }
  }
  // Needed is counted over active entities only.
  const std::int32_t needed = activeCount() - activeWorked;
  if (printFlag == 0) {
    BOX("", 1, 80, 1, 24, mainColour(), 0);
    BOX("", 18, 62, 4, 21, mainColour(), 0);
    const std::string title = " DXCC Summary for " + bandText + " - " + modeText + " ";
    // Centres the title: a 30-character title starts at column 41 - 15 = 26.
    MHPRNTNT(title, 2, 41 - static_cast<int>(title.size()) / 2, boxColour());
    MHPRNTNT("ACTIVE Countries ----" + num(activeCount()), 6, 26, mainColour());
    MHPRNTNT("Worked -------" + num(activeWorked), 7, 33, mainColour());
    MHPRNTNT("Need to work -" + num(needed), 8, 33, mainColour());
    MHPRNTNT("QSL'd --------" + num(activeQsl), 9, 33, mainColour());
    MHPRNTNT("DELETED Countries ---" + num(entityTotal() - activeCount()), 11, 26, mainColour());
    MHPRNTNT("Worked -------" + num(deletedWorked), 12, 33, mainColour());
    MHPRNTNT("QSL'd --------" + num(deletedQsl), 13, 33, mainColour());
    MHPRNTNT("Total DXCC QSL'd ----" + num(activeQsl + deletedQsl), 15, 26, mainColour());
    MHPRNTNT("Total ARRL/LoTW OK --" + num(checked), 17, 26, mainColour());
    MHPRNTNT("Last DXCC Update ---- " + updated, 19, 26, mainColour());
    MHPRNTNT(" <F1> VIEW QSL Summary      <F2> PRINT QSL Summary     HIT ANY KEY for menu...  ", 25, 1, boxColour());
    const Input in = waitInput();
    // F1 and F2 open the QSL summary view or print; any other key returns to the menu.
    if (in.fKey(1)) DXCCQSLSUMMARYVIEW();
    else if (in.fKey(2)) DXCCQSLSUMMARYPRINT();
    return;
  }
  // The block follows the record print, which has just begun a page for it: a form feed
  // of its own would print an empty page between the list and the block.
  Report r(false);
  r.line();
  r.line();
  r.at(17, "DXCC summary for " + bandText + " - " + modeText + ":");
  r.line();
  r.at(20, "ACTIVE Countries ---->" + num(activeCount()));
  r.at(27, "Worked ------->" + num(activeWorked));
  r.at(27, "Need to work ->" + num(needed));
  r.at(27, "QSL'd -------->" + num(activeQsl));
  r.line();
  r.at(20, "DELETED Countries --->" + num(entityTotal() - activeCount()));
  r.at(27, "Worked ------->" + num(deletedWorked));
  r.at(27, "QSL'd -------->" + num(deletedQsl));
  r.line();
  r.at(20, "Total DXCC QSL'd ---->" + num(activeQsl + deletedQsl));
  r.line();
  r.at(20, "Total ARRL/LoTW OK -->" + num(checked));
  r.line();
  r.at(20, "Last DXCC Update ----> " + updated);
  r.line();
  r.at(7, std::string(74, '_'));
  printFlag = 0;
}

// ---- reports -------------------------------------------------------------------------------

void DXCCRECORDPRINT() {
  // The report walks positions 1..entityTotal in list order, with at most 50 entity lines a page;
  // Esc stops it early but still prints what is written.
  const auto filter = chooseFilter("PRINT");
  if (!filter) return;
  static const char* const CAPTIONS[] = {"     --- ALL COUNTRIES ---", "--- WORKED COUNTRIES ONLY ---",
                                         "--- NEEDED COUNTRIES ONLY ---", "  --- WORKED, NO QSL/LoTW ---",
                                         " --- ARRL-CONFIRMED ONLY ---"};
  const std::string title = std::string(9, ' ') + "DXCC Record - " + dxccBand() + "/" + dxccMode() + "    " +
                            DATETODAY(shell::settings.DateFormatCode) + "    " + CAPTIONS[static_cast<int>(*filter)];
  const std::string heading = "         Prefix  Callsign     Country                 QSO Date   RS(T)  QSL ARRL";
  const std::string rule = "         ------  --------     -------                 --------   -----  --- ----";
  const ShownDxcc shown;
  Report r;
  r.line();
  r.line();
  r.line(title);
  r.line();
  r.line();
  r.line(heading);
  r.line(rule);
  int onPage = 0;
  bool newPage = false;
  for (std::int32_t p = 1; p <= entityTotal(); ++p) {
    if (shell::READKEYNOWAIT() == "\x1b") break;
    // The p > 1 test means that with no active entities the list begins at once, without a deleted
    // banner page.
    if (p == activeCount() + 1 && p > 1) {
      r.formFeed();
      r.line();
      r.line();
      r.at(20, "------------ DXCC DELETED COUNTRIES -----------");
      newPage = true;
      onPage = 0;
    }
    const AwardSlot s = shown.at(p);
    if (!passes(*filter, s)) continue;
    // After 50 lines a form feed and three blank lines start a new page; after the deleted banner
    // the page is already new, so only the heading is written.
    if (onPage == 50 || newPage) {
      if (!newPage) {
        r.formFeed();
        r.line();
        r.line();
        r.line();
      }
      r.line();
      r.line();
      r.line(heading);
      r.line(rule);
      onPage = 0;
      newPage = false;
    }
    const DxccLibLine& e = libEntity(entityAt(p));
    std::string line(80, ' ');
    // Columns are 1-based and the text overwrites the padded line in place; the line is cut to 78
    // characters on output.
    const auto put = [&](int col, const std::string& text) { line.replace(static_cast<std::size_t>(col - 1), text.size(), text); };
    put(10, e.entityKey());
    put(18, PADRIGHT(s.get(slot::callsign), 12));
    put(31, PADRIGHT(e.entityName(), 23));
    put(55, PADRIGHT(shownDate(s.raw(slot::qsoDate)), 10));
    put(66, PADRIGHT(s.get(slot::report), 3));
    put(73, std::string(1, s.letter()));
    put(78, s.check() != ' ' && s.check() != '\0' ? "Y" : " ");
    r.line(line.substr(0, 78));
    ++onPage;
  }
  r.line();
  r.at(7, std::string(74, '_'));
  r.line();
  r.line();
  r.formFeed();
  // A nonzero flag makes DXCCSUMMARY print its block; the form feed just written is the page that
  // block starts on.
  std::int32_t flag = -1;
  DXCCSUMMARY(flag);
  // When the report cannot be closed nothing is printed.
  if (!r.close()) return;
  MHPRNTNT(std::string(38, ' '), 23, 24, mainColour());
  printReport("DXCC Record");
}

void DXCCQSLSUMMARYPRINT() {
  // Active entities are printed with 50 lines a page and deleted ones with 45, since the deleted
  // banner shares their first page.
  const std::vector<AwardRecord> records = dxccRecords();
  MHPRNTNT("Printing summary...", 35, 53, mainColour());
  std::vector<std::string> head = {"     DXCC QSL Summary          " "  ---PHONE---   ----CW-----   ---OTHER---",
                                   "     ________________            " "1             1             1          ",
                                   "                                 " "684321111     684321111     684321111  ",
                                   " PREFIX     ACTIVE COUNTRY       " "00000752062   00000752062   00000752062"};
  Report r;
  bool firstPage = true, afterBanner = false;
  int onPage = 0, pageSize = 50;
  // Only the first page and the page that follows the banner get a blank line instead of a form
  // feed; every heading resets the line count.
  const auto heading = [&] {
    if (firstPage || afterBanner) r.line();
    else r.formFeed();
    r.line();
    for (const std::string& h : head) r.line(std::string(8, ' ') + h);
    r.line();
    firstPage = afterBanner = false;
    onPage = 0;
  };
  heading();
  for (std::int32_t p = 1; p <= entityTotal(); ++p) {
    if (p == activeCount() + 1 && p > 1) {
      r.formFeed();
      r.line();
      r.line();
      r.at(20, "------------ DXCC DELETED COUNTRIES -----------");
      // Overwrites the 15 characters from index 12 of the last heading row, "ACTIVE COUNTRY ",
      // with "DELETED COUNTRY" for all later pages.
      head[3].replace(12, 15, "DELETED COUNTRY");
      pageSize = 45;
      afterBanner = true;
      heading();
    } else if (onPage >= pageSize) {
      heading();
    }
    const std::int32_t n = entityAt(p);
    // An entity with no record is skipped and does not count toward the page.
    if (n < 1 || n > static_cast<std::int32_t>(records.size())) continue;
    r.line(std::string(8, ' ') + " " + PADRIGHT(libEntity(n).entityKey(), 8) + PADRIGHT(libEntity(n).entityName(), 23) + " " +
           qslLine(records[static_cast<std::size_t>(n - 1)]));
    ++onPage;
  }
  if (!r.close()) return;
  MHPRNTNT(std::string(38, ' '), 35, 53, mainColour());
  printReport("DXCC Record QSL Status");
}

// Two passes over the logbook: the first gathers QSOs whose QSL RCVD is 'C' or 'M' and prints the
// sorted card list; the second, only if confirmed, rewrites those QSOs to 'A' and enters them into
// the DXCC records.
void DXCCAPPLICATION() {
  struct Entry {
    std::string key, line;
  };
  std::vector<Entry> cList, mList;
  std::string op;
  bool opFixed = false;
  std::int16_t first = -1;
  const std::int32_t count = logbookCount();
  // The bar of the search goes with it: the boxes that follow stand on the menu.
  std::optional<CoveredArea> searchBar(std::in_place);
  for (std::int32_t n = 1; n <= count; ++n) {
    BARGRAPH(count, n, "Finding cards to submit...", first);
    QsoRecord q;
    if (!readStoredQso(n, q)) break;
    const char rcvd = q.raw(qso::qslRcvd)[0];
    if ((rcvd != 'C' && rcvd != 'M') || q.isDeleted()) continue;
    // The operator is taken from the first card found; if it differs from MyCall the user is
    // asked, and an empty or cancelled answer abandons the whole application.
    if (!opFixed) {
      opFixed = true;
      op = q.get(qso::operatorCall);
      if (op != TRIM(shell::settings.MyCall)) {
        const auto answer = prompt::input("DXCC Award - OPERATOR CALLSIGN", "Enter OPERATOR:", op);
        if (!answer || TRIM(*answer).empty()) return;
        op = UCASE(TRIM(*answer));
      }
    }
    // Date format code 2 is used, with its dashes turned into slashes to fit the DD/MM/YY heading.
    std::string date = DATEFORMAT(q.raw(qso::qsoDate), 2);
    std::replace(date.begin(), date.end(), '-', '/');
    const BandInfo b = GETBAND(q.raw(qso::frequency), q.fullMode());
    std::string modeText = b.modeText;
    // Other-class modes print as RTTY unless the mode is SAT.
    if (b.modeClass == MODE_OTHER && modeText != "SAT") modeText = "RTTY";
    const std::string line = PADRIGHT(q.get(qso::callsign), 12) + "  " + PADRIGHT(date, 11) + "    " +
                             PADRIGHT(b.bandName, 6) + "  " + PADRIGHT(modeText, 10) + "  " +
                             std::string(q.raw(qso::country));
    const std::string classDigit = std::to_string(b.modeClass);
    // 'C' cards sort by band order, mode class digit and DXCC prefix; 'M' cards sort by callsign
    // first, then band and mode.
    if (rcvd == 'C') cList.push_back({b.bandOrder + classDigit + std::string(q.raw(qso::dxccPrefix)), line});
    else mList.push_back({std::string(q.raw(qso::callsign)) + b.bandOrder + classDigit, line});
  }
  searchBar.reset();
  if (cList.empty() && mList.empty()) {
    prompt::error("No cards found marked in QSL RCVD");
    return;
  }
  const auto byKey = [](const Entry& a, const Entry& b) { return a.key < b.key; };
  // A stable sort keeps the logbook order among cards with equal keys.
  std::stable_sort(cList.begin(), cList.end(), byKey);
  std::stable_sort(mList.begin(), mList.end(), byKey);
  std::vector<std::string> lines;
  int number = 0;
  // Numbering runs on from the 'C' cards into the 'M' cards.
  for (const Entry& e : cList) lines.push_back(std::string(5, ' ') + PADRIGHT(num(++number), 11) + e.line);
  // The empty line stands before the "M" cards, also when no "C" card comes first.
  if (!mList.empty()) lines.emplace_back();
  for (const Entry& e : mList) lines.push_back(std::string(5, ' ') + PADRIGHT(num(++number), 11) + e.line);
  // Rounds up to whole pages of 50: 120 lines give (120 + 49) / 50 = 3 pages.
  const std::size_t pages = (lines.size() + 49) / 50;
  const std::string rule = "   " + std::string(73, '_');
  const std::string pageLine = "   Callsign: " + op + std::string(46, ' ');
  Report r;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (shell::READKEYNOWAIT() == "\x1b") break;
    // Every 50 lines a page heading is written; only the first page starts with a blank line
    // instead of a form feed.
    if (i % 50 == 0) {
      if (i == 0) r.line();
      else r.formFeed();
      r.line("   " + pageLine + "Page" + num(static_cast<std::int64_t>(i / 50 + 1)) + " of" +
             num(static_cast<std::int64_t>(pages)));
      r.line();
      r.line("   " + rule);
      r.line("   " + std::string("                     QSO Date "));
      r.line("   " + std::string("        Callsign     DD/MM/YY       Band    Mode        Entity Name "));
      r.line("   " + rule);
      r.line();
    }
    r.line(RTRIM(lines[i]));
  }
  if (!r.close()) return;
  printReport("DXCC Submission for ARRL");
  // Declining keeps the printed list but leaves every QSO unchanged.
  if (!prompt::yes("Do you want to mark all the QSOs\\nwith a \"C\" in QSL RCVD so that\\nthey are marked with an \"A\"for\\n"
                   "ARRL DXCC award submitted",
                   mb::OK, mb::ICONQUESTION, true))
    return;
  // The QSOs listed are changed as they are stored and written back in blocks; a deleted
  // QSO, which the list left out, keeps its letter. Each is entered into the DXCC records
  // as after a save, and the DXCC file is written once at the end.
  std::vector<AwardRecord> records = dxccRecords();
  bool entered = false;
  LogbookWriteBack marked;
  first = -1;
  for (std::int32_t n = 1; n <= count; ++n) {
    BARGRAPH(count, n, "Updating QSO records for ARRL...", first);
    QsoRecord q;
    if (!readStoredQso(n, q)) break;
    const char rcvd = q.raw(qso::qslRcvd)[0];
    // The same test as the first pass, so both 'C' and 'M' QSOs are set to 'A'.
    if ((rcvd != 'C' && rcvd != 'M') || q.isDeleted()) continue;
    q.set(qso::qslRcvd, "A");
    // A failed write stops the pass; finish() is still called for the blocks already written.
    if (!marked.put(n, q)) break;
    // The call comes before || so that every marked QSO is entered, even once entered is already
    // true.
    entered = dxccEnterQso(records, q) || entered;
  }
  (void)marked.finish();  // told when it fails
  // The DXCC file is written only when some slot changed.
  if (entered && !saveDxccRecords(records)) return;
}

// ---- menus ---------------------------------------------------------------------------------

void DXCCSETUPMENU() {
  gridSetupMenu({"DXCC Award Setup Menu ", 30, 5, "DXCC - DX Century Club Award. (R)Registered Trademark ARRL", 12,
                 floorNote},
                dxccBand(), dxccMode());
}

void DXCCUPDATEMENU() {
  BOX("", 1, 80, 1, 25, mainColour(), 0);
  // The DXCC file is created or aligned before any update choice can use it.
  DXCCCREATE();
  CHECKFREQ(dxccBand(), window.low, window.high);
  UpdateMenuScreen m;
  m.title = " Update DXCC Record ";
  m.titleCol = 30;
  m.lines = {{4, 21, "Select one of these ways to update your DXCC records:"},
             {6, 7, "<F1> Auto --- Win-ZOL* scans your logbook and automatically updates"},
             {7, 21, "the callsign, date, report, and QSL information for"},
             {8, 21, "all DXCC records. If multiple DXCC prefixs exist"},
             {9, 21, "for one callsign prefix, you will be prompted."},
             {11, 7, "<F2> Manual - As above, but for a single DXCC prefix."},
             {13, 7, "<F3> Edit --- Allows you to manually update your DXCC records for"},
             {14, 21, "a callsign prefix.  Enter a callsign or prefix, and"},
             {15, 21, "Win-ZOL* will display the QSL STATUS for all bands and"},
             {16, 21, "modes of that DXCC country.  Position the cursor on"},
             {17, 21, "the band/mode desired and hit <Enter> to edit."},
             {19, 7, "<F4> Erase -- Erases all your DXCC entries in case"},
             {20, 21, "you want to rebuild DXCC from scratch."},
             {22, 7, "<Esc> ------- Return to Menu"}};
  m.keyRows = {6, 11, 13, 19, 22};
  // Results 1..4 follow F1..F4; anything else, Esc included, does nothing.
  switch (runUpdateMenu(m)) {
    case 1: DXCCAUTOUPDATE(); break;
    case 2: DXCCMANUALUPDATE(); break;
    case 3: {
      std::string search;
      DXCCEDIT(search);
      break;
    }
    // Erases both the DXCC file and its backup.
    case 4: eraseAwardFiles("DELETE ALL DXCC AWARD ENTRIES", {files.DxccFileName, files.DxccBackupName}); break;
    default: break;
  }
}

void DXCCMENU() {
  dxcc.noQuestion = 0;
  // Coming from the log screen skips the menu and edits the current QSO's DXCC prefix, which
  // DXCCEDIT takes down its pane branch.
  if (files.awardFromLogScreen != 0) {
    DXCCOPEN();
    std::string key(logbook::screenQso().get(qso::dxccPrefix));
    DXCCEDIT(key);
    return;
  }
  shell::CLEARSCREEN();
  DXCCOPEN();
  MenuScreen m;
  m.title = " DXCC Main Menu  " + arrows() + " ";
  m.titleRow = 3, m.titleCol = 32, m.innerTop = 3, m.innerBottom = 22;
  m.award = "DXCC - DX Century Club Award (ARRL)";
  m.awardRow = 31, m.awardCol = 24;
  m.notes = {{35, 17, "", floorNote}};
  m.escRow = 20, m.escCol = 9;
  m.firstRow = 6;
  m.items = [] {
    const std::string tail = menuBandText(dxccBand()) + ", " + menuModeText(dxccMode());
    return std::vector<std::string>{" <F1>   Update / Edit DXCC Records using logbook " + UCASE(logbook::book.LogName),
                                    " <F2>   View DXCC Details for " + tail,
                                    " <F3>   Print DXCC Details for " + tail,
                                    " <F4>   Summary of DXCC Status for " + tail,
                                    " <F5>   Select Band and Mode for Display",
                                    " <F6>   Library Editor for PREFIX.LIB (Prefix data)",
                                    " <F7>   Print Application for ARRL DXCC Award"};
  };
  runMenu(m, files.dxccMenuRow, [](int item) {
    switch (item) {
      case 1: {
        // Band and mode are saved and restored around the update menu, so changes made there do
        // not last beyond it.
        const std::string band = dxccBand(), mode = dxccMode();
        DXCCUPDATEMENU();
        dxccBand() = band;
        dxccMode() = mode;
        break;
      }
      // Each of the view, print and summary items first makes sure the DXCC file exists.
      case 2: DXCCCREATE(), DXCCVIEW(); break;
      case 3: DXCCCREATE(), DXCCRECORDPRINT(); break;
      case 4: {
        MHPRNTNT("             Standby for DXCC summary...            ", 23, 15, mainColour());
        DXCCCREATE();
        std::int32_t flag = 0;
        DXCCSUMMARY(flag);
        break;
      }
      case 5: DXCCSETUPMENU(); break;
      case 6: {
        std::int16_t cancelled = 0;
        logbook::PREFIXLIBEDIT(cancelled, {.fromLogScreen = files.awardFromLogScreen != 0, .print = printReport});
        break;
      }
      case 7:
        if (prompt::yes("This operation will read all QSOs\\nmarked with a \"C\" in QSL RCVD\\nor an \"M\" for multi-QSO QSLs,"
                        "\\nand prepares an application for ARRL\\nDXCC award submission. Proceed",
                        mb::OK, mb::ICONQUESTION, true))
          DXCCAPPLICATION();
        break;
      default: break;
    }
  });
}

}  // namespace zol::awards
