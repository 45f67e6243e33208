#include "awards/colours.h"
#include "awards/unit_grid.h"

#include "awards/award_file.h"
#include "awards/qsl.h"
#include "awards/records.h"
#include "awards/report.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/screen.h"
#include "logbook/state.h"
#include "shell/boxes.h"
#include "shell/state.h"

namespace zol::awards {

namespace {


std::vector<AwardRecord> records(const UnitGridAward& a) {
  std::vector<AwardRecord> out;
  for (const std::string& r : AwardFile(a.path(), AwardRecord::SIZE).readAll()) out.push_back(AwardRecord::read(r));
  return out;
}

// The slots shown for units 1 to `units` under the display band and mode (blank for a
// unit the file does not hold).
std::vector<AwardSlot> shownSlots(const UnitGridAward& a, const std::vector<AwardRecord>& recs) {
  const DisplayChoice choice = DisplayChoice::of(*a.band, *a.mode);
  std::vector<AwardSlot> out;
  for (std::int32_t i = 1; i <= a.units; ++i)
    out.push_back(i <= static_cast<std::int32_t>(recs.size()) ? shownSlot(recs[static_cast<std::size_t>(i - 1)], choice, a.kind)
                                                              : AwardSlot());
  return out;
}

bool checkedSlot(const AwardSlot& s) { return s.check() != ' ' && s.check() != '\0'; }

std::string qslStrings(const AwardRecord& r, GridKind kind, const std::string& gap) {
  return summaryString(r, 1, kind) + gap + summaryString(r, 2, kind) + gap + summaryString(r, 3, kind);
}

const std::string QSL_MODES = "---PHONE---     ----CW-----     ---OTHER---";
const std::string QSL_ONES = "1               1               1          ";
const std::string QSL_TENS = "684321111       684321111       684321111  ";
const std::string QSL_UNITS = "00000752062     00000752062     00000752062";

}  // namespace

void unitGridMenu(const UnitGridAward& a, const std::function<void()>& updateMenu) {
  MenuScreen m;
  m.title = a.menuTitle + arrows() + " ";
  m.footTop = 30, m.footBottom = 34, m.awardRow = 32, m.awardCol = a.sponsorCol;
  m.award = a.sponsor;
  m.fill = boxColour;
  m.items = [&a] {
    const std::string tail = menuBandText(*a.band) + ", " + menuModeText(*a.mode);
    return std::vector<std::string>{" <F1>   Update / Edit " + a.name + " Records using logbook " + UCASE(logbook::book.LogName),
                                    " <F2>   View " + a.name + " Details for " + tail,
                                    " <F3>   Print " + a.name + " Details for " + tail,
                                    " <F4>   Summary of " + a.name + " Status for " + tail,
                                    " <F5>   Select Band and Mode for Display"};
  };
  int currentRow = 10;
  runMenu(m, currentRow, [&](int item) {
    switch (item) {
      case 1: {
        const std::string band = *a.band, mode = *a.mode;
        updateMenu();
        *a.band = band;
        *a.mode = mode;
        break;
      }
      case 2: a.create(), unitGridView(a); break;
      case 3: a.create(), unitGridRecordPrint(a); break;
      case 4:
        MHPRNTNT("Standby for " + a.name + " Summary...", 23, 28, mainColour());
        a.create();
        unitGridSummary(a, false);
        break;
      case 5: gridSetupMenu(a.setup, *a.band, *a.mode); break;
      default: break;
    }
  });
}

void unitGridUpdateMenu(const UnitGridAward& a, const std::function<void(int key)>& run) {
  BOX("", 1, 80, 1, 25, boxColour(), 0);
  a.create();
  UpdateMenuScreen update = a.update;
  update.frame = boxColour;
  const int key = runUpdateMenu(update);
  if (key >= 1 && key <= 3) run(key);
  else if (key == 4) eraseAwardFiles("DELETE ALL " + a.name + " AWARD ENTRIES", {a.path()});
}

void unitGridView(const UnitGridAward& a) {
  const std::vector<AwardRecord> recs = records(a);
  const std::vector<AwardSlot> shown = shownSlots(a, recs);
  PagerScreen p;
  p.header = {a.viewHeader};
  std::string footer = PADRIGHT(" <PgUp><PgDn>" + arrows() + "<Home><End>", 50) + "...Hit <Esc> to leave display ";
  footer.replace(34, 15, PADRIGHT(LEFT(*a.band + "/" + *a.mode, 15), 15));
  p.footer = footer;
  p.count = a.units;
  p.pageUpBy = 33;
  p.line = [&](std::int32_t i) -> std::optional<std::string> {
    const AwardSlot& s = shown[static_cast<std::size_t>(i - 1)];
    return " " + PADRIGHT(a.code(i), 3) + "  " + PADRIGHT(a.title(i), 20) + "  " + PADRIGHT(s.get(slot::callsign), 15) +
           PADRIGHT(shownDate(s.raw(slot::qsoDate)), 14) + PADRIGHT(s.get(slot::report), 11) + "  " + s.letter() +
           std::string(static_cast<std::size_t>(a.viewCheckGap), ' ') + (checkedSlot(s) ? "Y" : " ");
  };
  runPager(p);
}

void unitGridQslSummaryView(const UnitGridAward& a) {
  const std::vector<AwardRecord> recs = records(a);
  PagerScreen p;
  p.box = false;
  p.header = {PADRIGHT("      " + a.name + " QSL SUMMARY", 35) + QSL_MODES + "  ",
              PADRIGHT("      ---------------", 35) + QSL_ONES + "  ", std::string(35, ' ') + QSL_TENS + "  ",
              PADRIGHT("           " + a.unitHeader, 35) + QSL_UNITS + "  "};
  p.footer = " <PgUp>" + arrows() + "<Home><End>" + std::string(41, ' ') + "<Esc> = Menu     ";
  p.firstRow = 5;
  p.count = a.units;
  // 31 units a page; the list may end in blank rows, and any key but the ones of the
  // footer pages on.
  p.lastTopGap = 20;
  p.endAtGap = true;
  p.pageUpBy = 21;
  p.otherKeysPageOn = true;
  p.line = [&](std::int32_t i) -> std::optional<std::string> {
    if (i > static_cast<std::int32_t>(recs.size())) return std::string();
    return "    " + PADRIGHT(a.code(i), 3) + "    " + PADRIGHT(a.title(i), 20) + "    " +
           qslStrings(recs[static_cast<std::size_t>(i - 1)], a.kind, "     ") + "  ";
  };
  runPager(p);
}

void unitGridQslSummaryPrint(const UnitGridAward& a) {
  const std::vector<AwardRecord> recs = records(a);
  MHPRNTNT(a.qslPrintNotice.text, a.qslPrintNotice.row, a.qslPrintNotice.col, mainColour());
  Report r;
  const auto head = [&](bool first) {
    if (!first) r.formFeed();
    for (int k = 0; k < (first ? 3 : a.qslPrintFeedGap); ++k) r.line();
    const std::array<std::string, 4> bands = {QSL_MODES, QSL_ONES, QSL_TENS, QSL_UNITS};
    for (std::size_t k = 0; k < bands.size(); ++k)
      r.line(PADRIGHT(a.qslPrintLeft[k], static_cast<std::size_t>(a.qslPrintWidth)) + bands[k]);
    r.line();
  };
  head(true);
  int onPage = 0;
  for (std::int32_t i = 1; i <= a.units && i <= static_cast<std::int32_t>(recs.size()); ++i) {
    if (shell::READKEYNOWAIT() == "\x1b") break;
    if (onPage == 50) {
      head(false);
      onPage = 0;
    }
    r.line(std::string(static_cast<std::size_t>(a.qslPrintIndent), ' ') + PADRIGHT(a.code(i), 3) + "    " +
           PADRIGHT(a.title(i), 20) + std::string(static_cast<std::size_t>(a.qslPrintGap), ' ') +
           qslStrings(recs[static_cast<std::size_t>(i - 1)], a.kind, "     "));
    ++onPage;
  }
  r.formFeed();
  unitGridSummary(a, true);
  if (!r.close()) return;
  MHPRNTNT(std::string(38, ' '), 35, 53, mainColour());
  printReport(a.name + " Record QSL Status");
}

void unitGridRecordPrint(const UnitGridAward& a) {
  const std::vector<AwardRecord> recs = records(a);
  const std::vector<AwardSlot> shown = shownSlots(a, recs);
  const std::string title = a.printTitle + *a.band + "/" + *a.mode + std::string(static_cast<std::size_t>(a.printDateGap), ' ') +
                            DATETODAY(shell::settings.DateFormatCode);
  const std::string margin(5, ' ');
  const auto empty = [](Report& report, int lines) {
    for (int k = 0; k < lines; ++k) report.line();
  };
  Report r;
  empty(r, a.printGaps.top);
  r.line(margin + title);
  empty(r, a.printGaps.afterTitle);
  for (const std::string& h : a.printHeader) r.line(margin + h);
  empty(r, a.printGaps.afterHeads);
  for (std::int32_t i = 1; i <= a.units; ++i) {
    const AwardSlot& s = shown[static_cast<std::size_t>(i - 1)];
    std::string line(90, ' ');
    const auto put = [&](int col, const std::string& text) { line.replace(static_cast<std::size_t>(col - 1), text.size(), text); };
    if (a.printCode) {
      put(a.printColumns[0], PADRIGHT(a.code(i), 3));
      put(a.printColumns[0] + 9, a.title(i));
    } else {
      put(a.printColumns[0], a.title(i));
    }
    put(a.printColumns[1], PADRIGHT(s.get(slot::callsign), 12));
    put(a.printColumns[2], PADRIGHT(shownDate(s.raw(slot::qsoDate)), 10));
    put(a.printColumns[3], PADRIGHT(s.get(slot::report), 3));
    put(a.printColumns[4], std::string(1, s.letter()));
    put(a.printColumns[5], checkedSlot(s) ? "Y" : " ");
    r.line(line.substr(0, static_cast<std::size_t>(a.printColumns[5])));
  }
  r.line();
  r.line(a.printRule);
  r.formFeed();
  empty(r, a.printGaps.afterFeed);
  r.line(margin + title);
  r.line(), r.line();
  r.line(a.printRule);
  unitGridSummary(a, true);
  if (!r.close()) return;
  MHPRNTNT(std::string(38, ' '), 23, 24, mainColour());
  printReport(a.reportTitle);
}

void unitGridSummary(const UnitGridAward& a, bool print) {
  const std::string date = lastUpdateOf(a.path());
  std::int32_t worked = 0, qsld = 0, checked = 0;
  if (AwardFile(a.path(), AwardRecord::SIZE).size() >= 235) {
    const std::vector<AwardRecord> recs = records(a);
    for (const AwardSlot& s : shownSlots(a, recs)) {
      if (!callWorked(RTRIM(s.raw(slot::callsign)))) continue;
      ++worked;
      const char l = s.letter();
      if (l == 'X' || isReceived(l) || isConfirmedA(l) || l == 'p') ++qsld;
      if (s.check() == CHECK_CHAR || isConfirmedA(l)) ++checked;
    }
  }
  const std::string title = a.name + " Summary for " + summaryBandText(*a.band) + " - " + *a.mode;
  const std::array<std::string, 6> values = {num(worked),           num(qsld),     num(worked - qsld),
                                             num(a.units - worked), num(checked), date};
  if (print) {
    Report r(false);
    r.line(), r.line();
    r.at(17, title + ":");
    for (std::size_t k = 0; k < 6; ++k) {
      if (k == 0 || k == 2 || k == 4 || k == 5) r.line();
      r.at(20, a.printLabels[k] + values[k]);
    }
    r.line();
    r.line(a.printRule);
    return;
  }
  const int m = mainColour();
  BOX("", 1, 80, 1, 24, m, 0);
  BOX("", 18, 62, 2, 4, boxColour(), 0);
  MHPRNTNT(title, 3, 23, m);
  BOX("", 18, 62, 7, 21, m, 0);
  for (std::size_t k = 0; k < 6; ++k)
    MHPRNTNT(a.summaryLabels[k] + values[k] + (k == 0 ? a.workedSuffix : ""), a.summaryRows[k], 27, m);
  MHPRNTNT(a.summaryKeys, 25, 1, boxColour());
  const Input in = waitInput();
  if (in.fKey(1)) unitGridQslSummaryView(a);
  else if (in.fKey(2)) unitGridQslSummaryPrint(a);
}

}  // namespace zol::awards
