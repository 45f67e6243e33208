#include "awards/colours.h"
#include "awards/was.h"

#include <algorithm>
#include <vector>

#include "awards/award_file.h"
#include "awards/grid.h"
#include "awards/grid_editor.h"
#include "awards/gridmouse.h"
#include "awards/logscan.h"
#include "awards/manual.h"
#include "awards/qsl.h"
#include "awards/report.h"
#include "awards/screen_kit.h"
#include "awards/state.h"
#include "awards/unit_grid.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/screen.h"
#include "logbook/state.h"
#include "logbook/states.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"

namespace zol::awards {

namespace {

constexpr std::int32_t STATES = 50;


AwardFile wasFile() { return AwardFile(files.AwardFileNames[WAS_FILE], AwardRecord::SIZE); }
const std::string& stateCode(std::int32_t i) { return indexes.stateCodes[static_cast<std::size_t>(i)]; }
const std::string& stateName(std::int32_t i) { return indexes.stateNames[static_cast<std::size_t>(i)]; }
std::string& wasBand() { return shell::settings.WasBand; }
std::string& wasMode() { return shell::settings.WasMode; }

bool statesLoaded() {
  WASLOADSTATES();
  return indexes.stateCount >= STATES;
}

GridEditor wasEditor() {
  GridEditor e(GridKind::Was, "WAS", wasFile());
  e.band = &wasBand();
  e.mode = &wasMode();
  e.status = wasStatus;
  e.checkOnSave = [](char& letter, bool checked) { return isConfirmedA(letter) || checked ? CHECK_CHAR : ' '; };
  e.checkLabel = "ARRL \xFB --";
  e.checkTakesA = false;
  e.checkShownAsMark = true;
  e.units = STATES;
  e.stayAfterDelete = true;
  e.screen = boxColour;
  // The award-pane form splits a checked slot's own letter into QSL SENT and RCVD; its
  // check mark stays unless the letter saved is "A".
  e.paneCheckedAsA = false;
  e.escClick = [](int row, int col) { return row == 24 && col >= 65 && col <= 67; };
  // The award-pane form takes PgUp and PgDn off a key's code and reads the rest again:
  // PgUp and PgDn stay in their field, F2 to F4 go to field 1, and the keys that end up
  // as no field (most function keys) end the form.
  e.paneKeys.othersLeave = true;
  e.paneKeys.remap = [](int code) {
    while (code > 500 && code <= 1600) code -= code > 600 ? 600 : 500;
    return code;
  };
  e.drawUnit = [](std::int32_t i) {
    MHPRNTNT(labelled("Prefix -", stateCode(i) + std::string(20, ' ')), 5, 25, mainColour());
    MHPRNTNT(labelled("State --", stateName(i) + std::string(12, ' ')), 7, 25, mainColour());
  };
  return e;
}

// The state of the first two characters of a typed text; 0 when none.
std::int32_t stateOfTyped(const std::string& typed) {
  const std::string two = PADRIGHT(LEFT(typed, 2), 2);
  for (std::int32_t i = 1; i <= indexes.stateCount; ++i)
    if (LEFT(stateCode(i), 2) == two) return i;
  return 0;
}

const UnitGridAward& wasAward() {
  static UnitGridAward a = [] {
    UnitGridAward w;
    w.kind = GridKind::Was;
    w.name = "WAS";
    w.band = &wasBand();
    w.mode = &wasMode();
    w.path = [] { return files.AwardFileNames[WAS_FILE]; };
    w.units = STATES;
    w.code = [](std::int32_t i) { return stateCode(i); };
    w.title = [](std::int32_t i) { return stateName(i); };
    w.create = WASCREATE;
    w.menuTitle = " WAS - Worked All States Menu ";
    w.sponsor = "WAS - Worked All States Award (ARRL)";
    w.sponsorCol = 23;
    w.setup = {"WAS Award Setup Menu ", 30, 6, "", 12};
    w.setup.frame = boxColour;
    w.update = updateMenuOf({"WAS", "these", "the callsign, date, report, and QSL information for", "all WAS records.",
                             "As above, but for a single STATE.",
                             {"<F3> Edit --- Allows you to manually update your WAS records for",
                              "a callsign prefix.  Enter a state name, and",
                              "Win-ZOL* will display the QSL STATUS for all bands and",
                              "modes for that state.  Position the cursor on the", "band/mode desired and hit <Enter> to edit."},
                             "you want to rebuild WAS from scratch."});
    w.unitHeader = "STATE";
    w.viewHeader = "      STATE                 CALLSIGN         DATE        RS(T)       QSL   ARRL ";
    w.viewCheckGap = 6;
    w.printTitle = "      WAS Record - ";
    w.printHeader = {"      Prefix   STATE              CALLSIGN          QSO Date   RS(T)  QSL  ARRL",
                     "      ------   -----              --------          --------   -----  ---  ----"};
    w.printColumns = {12, 40, 58, 69, 76, 81};
    w.reportTitle = "WAS Record";
    w.summaryLabels = {"States Worked ------", "States QSL'd -------", "QSL's Outstanding --",
                       "States Needed ------", "ARRL/LoTW OK -------", "Last WAS Update ---- "};
    w.summaryRows = {9, 10, 12, 13, 16, 18};
    w.printLabels = {"States Worked ------> ", "States QSL'd -------> ", "QSL's Outstanding --> ",
                     "States Needed ------> ", "ARRL/LoTW OK ------->", "Last WAS Update ----> "};
    w.printRule = std::string(5, ' ') + std::string(80, '_');
    w.qslPrintLeft = {"          WAS QSL SUMMARY", "          _______________", "", "                 STATE"};
    // The notice runs to column 80 so that it covers the summary's key line whole (with
    // one blank fewer the last "." of "HIT ANY KEY for menu..." stood beside it).
    w.qslPrintNotice = {25, 1, "                     Printing Summary...    Hit <Esc> to cancel" + std::string(17, ' ')};
    w.summaryKeys = " <F1> VIEW QSL SUMMARY      <F2> PRINT QSL SUMMARY       HIT ANY KEY for menu...";
    return w;
  }();
  return a;
}

}  // namespace

void WASLOADSTATES() {
  if (indexes.stateCount >= STATES) return;
  const std::vector<StatesLibEntry> entries = logbook::readStatesLib();
  if (static_cast<std::int32_t>(entries.size()) < STATES) {
    indexes.stateCount = 0;  // the damaged library was told as it was read
    return;
  }
  indexes.stateCodes.assign(1, std::string());
  indexes.stateNames.assign(1, std::string());
  for (std::int32_t i = 0; i < STATES; ++i) {
    indexes.stateCodes.push_back(PADRIGHT(LEFT(entries[static_cast<std::size_t>(i)].code, 3), 3));
    indexes.stateNames.push_back(entries[static_cast<std::size_t>(i)].name);
  }
  indexes.stateCount = STATES;
}

std::int32_t wasStateOf(std::string_view code) {
  const std::string three = PADRIGHT(code.substr(0, std::min<std::size_t>(3, code.size())), 3);
  for (std::int32_t i = 1; i <= indexes.stateCount; ++i)
    if (stateCode(i) == three) return i;
  return 0;
}

void WASCREATE() {
  if (MHFILEEXISTS(files.AwardFileNames[WAS_FILE]) != 0) {
    // A file of another size than 50 records (empty, cut) takes no QSO where it belongs.
    if (wasFile().size() != STATES * static_cast<std::int64_t>(AwardRecord::SIZE) && statesLoaded()) {
      std::vector<std::string> keys;
      for (std::int32_t i = 1; i <= STATES; ++i) keys.push_back(stateCode(i));
      (void)repairUnitFile(wasFile(), files.AwardFileNames[WAS_BACKUP], keys, "WAS");
    }
    return;
  }
  const CoveredArea covered;
  MHPRNTNT(" Creating a new WAS record ", 22, 28, mainColour());
  WASREBUILD();
}

void WASREBUILD() {
  if (!statesLoaded()) return;
  std::vector<std::string> records;
  std::int16_t first = -1;
  for (std::int32_t i = 1; i <= STATES; ++i) {
    if (files.awardFromLogScreen == 0) MHPRNTNT(" Rebuild:" + num(i) + " ", 23, 35, mainColour());
    BARGRAPH(STATES, i, "Rebuilding...", first);
    const AwardRecord r = AwardRecord::make(stateCode(i));
    records.emplace_back(r.image().data(), AwardRecord::SIZE);
  }
  if (!wasFile().replace(records)) return;
}

AwardSlot WASSHOWNSLOT(std::int32_t state) {
  std::string image;
  if (!wasFile().read(state, image)) return AwardSlot();
  return shownSlot(AwardRecord::read(image), DisplayChoice::of(wasBand(), wasMode()), GridKind::Was);
}

void WASUPDATEQSO(const QsoRecord& q) {
  if (q.isDeleted() || !statesLoaded()) return;
  WASCREATE();
  const std::int32_t i = wasStateOf(q.raw(qso::state));
  if (i == 0) return;
  const char s = wasStatus(q);
  enterSlot(wasFile(), i, gridCellOf(q, true), q, s, isConfirmedA(s),
            [](const NewQso& n, const HeldQso& h) { return wasReplaces(n, h, Way::PerQso); });
}

void WASAUTOUPDATE() {
  if (!statesLoaded()) return;
  WASCREATE();
  const AwardFile f = wasFile();
  std::vector<AwardRecord> records = loadGrid(f);
  std::int32_t updates = 0;
  ScanScreen screen;
  screen.title = "Auto WAS Update";
  const SlotRule rule = [](const NewQso& n, const HeldQso& h) { return wasReplaces(n, h, Way::Automatic); };
  scanLogbook(
      screen,
      [&](std::int32_t, const QsoRecord& q) {
        const std::string country = UCASE(RTRIM(q.raw(qso::country)));
        const bool counts = country.empty() || country.find("HAWAI") != std::string::npos ||
                            country.find("ALASK") != std::string::npos || country[0] == 'U';
        if (!counts || q.isDeleted()) return true;
        std::string key = LEFT(q.raw(qso::state), 3);
        std::replace(key.begin(), key.end(), '\0', ' ');
        const std::int32_t i = wasStateOf(key);
        if (i == 0 || i > static_cast<std::int32_t>(records.size())) return true;
        const char s = wasStatus(q);
        if (enterSlot(records[static_cast<std::size_t>(i - 1)], gridCellOf(q, false), q, s, isConfirmedA(s), rule))
          ++updates;
        return true;
      },
      &updates);
  if (updates > 0 && !saveGrid(f, records)) return;
  if (updates > 5 && !f.copyTo(files.AwardFileNames[WAS_BACKUP])) return;
  shell::PAUSEBOX();
}

void WASPOSSIBLE(const std::string& typed, std::string& result) {
  const std::string t = RTRIM(typed);
  if (t.empty()) return;
  BOX("", 5, 75, 6, 22, mainColour(), 0);
  MHPRNTNT(" WAS Possibilities for " + t + " ", 6, 7, mainColour());
  result.clear();
  int row = 8, col = 8, listed = 0;
  for (std::int32_t i = 1; i <= indexes.stateCount && listed < 29; ++i) {
    if (LEFT(stateCode(i), 2).find(t[0]) == std::string::npos) continue;
    if (result.empty()) result = LEFT(stateCode(i), 2);
    if (row >= 22) row = 7, col = 45;
    MHPRNTNT(stateCode(i), row, col, mainColour());
    MHPRNTNT(stateName(i), row, col + 8, mainColour());
    ++row;
    ++listed;
  }
}

void WASMANUALUPDATE() {
  if (!statesLoaded()) return;
  std::string typed;
  BOX("", 1, 80, 1, 25, mainColour(), 0);
  for (;;) {
    MHPRNTNT("Enter a STATE (2 letters) to check:   ", 4, 16, mainColour());
    shell::editor.ActionCode = 1;
    shell::editor.editUpperCase = true;
    shell::EDITFIELD(4, 52, typed);
    if (shell::editor.ActionCode > 100 || shell::loop.quitFlag) return;
    const std::int32_t i = wasStateOf(PADRIGHT(typed, 3));
    if (i == 0) {
      WASPOSSIBLE(typed, typed);
      continue;
    }
    const AwardSlot shown = WASSHOWNSLOT(i);
    BOX("", 1, 80, 1, 25, shell::colours.boxColor, 0);
    CursorOff();
    BOX("", 18, 63, 2, 9, mainColour(), 0);
    MHPRNTNT(" Manual WAS Record Update ", 2, 24, mainColour());
    MHPRNTNT(labelled("Prefix -", stateCode(i)), 5, 25, mainColour());
    MHPRNTNT(labelled("State --", stateName(i)), 7, 25, mainColour());
    ManualScan scan;
    scan.left = 18, scan.right = 63, scan.top = 10, scan.titleRow = 10, scan.titleCol = 25;
    scan.title = "Logbook Entry Found:";
    scan.endAfterAccept = true;
    scan.alreadyChecked = [&] { return shown.check() == 'Y' || shown.check() == CHECK_CHAR; };
    scan.candidate = [&](std::int32_t, QsoRecord& q) {
      return LEFT(q.raw(qso::state), 3) == stateCode(i) && !q.isDeleted() && q.raw(qso::qslSent)[0] != '-' &&
             GETBANDNUM(q.raw(qso::frequency)) != 0 && GETMODENUM(q.raw(qso::mode)) != 0;
    };
    scan.lines = [](const QsoRecord& q) {
      return std::vector<FoundLine>{{12, "Callsign -", q.get(qso::callsign)}, {13, "QSO Date -", shownDate(q.raw(qso::qsoDate))},
                                    {15, "Frequency ", q.get(qso::frequency)}, {16, "Mode -----", q.fullMode()},
                                    {18, "City -----", q.get(qso::qth)},       {19, "State ----", q.get(qso::state)},
                                    {21, "Report ---", q.get(qso::reportRcvd)}, {22, "QSL Info -", q.get(qso::qslSent)}};
    };
    scan.question = [](const QsoRecord& q) { return "QSO with: " + q.get(qso::callsign) + " \\n Save this entry in WAS record"; };
    scan.accept = [&](std::int32_t, const QsoRecord& q) {
      const char letter = q.raw(qso::qslSent)[0];
      const AwardSlot s = slotOfQso(q, letter, isConfirmedA(letter) ? CHECK_CHAR : ' ');
      return wasFile().writeBytes(
          AwardRecord::slotPosition(i, GETMODENUM(q.raw(qso::mode)), GETBANDNUM(q.raw(qso::frequency))),
          std::string_view(s.image().data(), AwardSlot::SIZE));
    };
    const ManualResult result = walkForCandidates(scan);
    CursorOn();
    if (result == ManualResult::Offered || result == ManualResult::Left) return;
    briefNotice(result == ManualResult::AlreadyChecked
                    ? "This state is already ARRL checked!  No action required..."
                    : "No entries for " + UCASE(LEFT(typed, 2)) + " were found in your logbook.",
                20, 18);
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    typed.clear();
  }
}

void WASEDITSTATE(std::string& state) {
  if (!statesLoaded()) return;
  GridEditor e = wasEditor();
  if (files.awardFromLogScreen != 0) {
    state = logbook::screenQso().get(qso::state);
    std::int16_t band = 0, mode = 0;
    BANDMODEATMOUSE(band, mode);
    const std::int32_t i = stateOfTyped(state);
    if (band == 0 || i == 0) return;
    e.paneUnit = " / State: " + TRIM(state);
    editPaneCell(e, i, band, mode);
    return;
  }
  BOX("", 1, 80, 1, 25, shell::colours.boxColor, 0);
  state.clear();
  CHECKFREQ(wasBand(), window.low, window.high);
  std::string prompt = "Enter the STATE (2 letters) to find:     ";
  for (;;) {
    MHPRNTNT(prompt, 4, 20, mainColour());
    MHPRNTNT("(Press <Esc> to abort)", 5, 20, mainColour());
    shell::editor.ActionCode = 1;
    shell::editor.editUpperCase = true;
    shell::EDITFIELD(4, 57, state);
    BOX("", 1, 80, 1, 25, shell::colours.boxColor, 0);
    if (shell::editor.ActionCode > 100 || shell::loop.quitFlag) return;
    const std::int32_t i = stateOfTyped(state);
    if (i == 0) {
      WASPOSSIBLE(state, state);
      prompt = "Enter the STATE (2 letters) to find:    ";
      continue;
    }
    editGridRecord(e, i);
    return;
  }
}

// ---- menus -------------------------------------------------------------------------------

void WASMENU() {
  // Without the 50 states the award has no units to show or edit: the menu says so and
  // does not open (the damaged library was told as it was read, the first time).
  const std::string toldBefore = logbook::library.statesLibTold;
  WASLOADSTATES();
  if (indexes.stateCount < STATES) {
    if (logbook::library.statesLibTold == toldBefore)
      prompt::error(logbook::statesLibPath() + " does not hold the 50 states: the WAS award cannot be used. "
                    "Put the shipped STATES.LIB back.");
    return;
  }
  window = AwardWindow{};
  if (files.awardFromLogScreen != 0) {
    WASCREATE();
    std::string state(logbook::screenQso().raw(qso::state));
    WASEDITSTATE(state);
    return;
  }
  unitGridMenu(wasAward(), WASUPDATEMENU);
}

void WASUPDATEMENU() {
  CHECKFREQ(wasBand(), window.low, window.high);
  unitGridUpdateMenu(wasAward(), [](int key) {
    if (key == 1) WASAUTOUPDATE();
    else if (key == 2) WASMANUALUPDATE();
    else {
      std::string state;
      WASEDITSTATE(state);
    }
  });
}

void WASSETUPMENU() { gridSetupMenu(wasAward().setup, wasBand(), wasMode()); }
void WASVIEW() { unitGridView(wasAward()); }
void WASQSLSUMMARYVIEW() { unitGridQslSummaryView(wasAward()); }
void WASQSLSUMMARYPRINT() { unitGridQslSummaryPrint(wasAward()); }
void WASRECORDPRINT() { unitGridRecordPrint(wasAward()); }

void WASSUMMARY(std::int32_t& printFlag) {
  unitGridSummary(wasAward(), printFlag != 0);
  printFlag = 0;
}

}  // namespace zol::awards
