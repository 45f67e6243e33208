#include "awards/colours.h"
#include "awards/wpx.h"

#include <algorithm>
#include <vector>

#include "awards/award_file.h"
#include "awards/logscan.h"
#include "awards/manual.h"
#include "awards/qsl.h"
#include "awards/report.h"
#include "awards/screen_kit.h"
#include "awards/sorted_file.h"
#include "awards/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/screen.h"
#include "logbook/state.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"

namespace zol::awards {

namespace {


SortedFile wpxFile() {
  return SortedFile(AwardFile(files.AwardFileNames[WPX_FILE], WpxRecord::SIZE), files.AwardFileNames[WPX_BACKUP],
                    {[](std::string_view r) { return std::string(r.substr(0, 4)); },
                     [](std::string_view a, std::string_view b) { return a < b; }},
                    indexes.wpxPrefixes, wpxRecordCount());
}

std::vector<WpxRecord> allRecords() {
  std::vector<WpxRecord> out;
  for (const std::string& r : wpxFile().file().readAll()) out.push_back(WpxRecord::read(r));
  return out;
}

[[nodiscard]] bool saveAll(const std::vector<WpxRecord>& records) {
  std::vector<std::string> images;
  for (const WpxRecord& r : records) images.push_back(r.write());
  return wpxFile().rewrite(images);
}

bool confirmed(char s) { return isReceived(s) || s == 'X' || s == 'A'; }

WpxRecord newRecord(const std::string& prefix, std::string_view call) {
  WpxRecord r;
  r.set(wpx::prefix, prefix);
  r.set(wpx::callsign, TRIM(call));
  r.set(wpx::packageNumber, "0");
  return r;
}

int packageOf(const WpxRecord& r) { return wpxPackageOf(r.raw(wpx::packageNumber)[0]); }

}  // namespace

int wpxPackageOf(char stored) {
  if (stored >= '1' && stored <= '9') return stored - '0';
  if (stored >= 'A' && stored <= 'Z') return stored - 'A' + 10;
  return 0;
}

std::optional<char> wpxPackageChar(int package) {
  if (package >= 0 && package <= 9) return static_cast<char>('0' + package);
  if (package >= 10 && package <= 35) return static_cast<char>('A' + package - 10);
  return std::nullopt;
}

std::string WPXSTATUSTEXT(const WpxRecord& r) {
  const int p = packageOf(r);
  return p >= 1 ? "Submitted - Sent Pkg #" + std::to_string(p) : "Not Yet Submitted          ";
}

// The list is read without a bar; only a file out of order, sorted, shows one.
void WPXLOADINDEX() { wpxFile().load({}, {}, "Rebuilding..."); }
bool WPXSORT() { return wpxFile().sort("Rebuilding..."); }
std::int32_t WPXFINDPREFIX(const std::string& prefix) { return wpxFile().find(PADRIGHT(LEFT(prefix, 4), 4)); }
std::int64_t WPXRECORDPOS(std::int32_t n) { return (n - 1) * static_cast<std::int64_t>(WpxRecord::SIZE) + 1; }

WpxRecord WPXREADRECORD(std::int32_t n) {
  std::string image;
  return n >= 1 && wpxFile().file().read(n, image) ? WpxRecord::read(image) : WpxRecord();
}

void WPXQSOUPDATE(const QsoRecord& q) {
  WPXLOADINDEX();
  if (q.get(qso::wpxPrefix).empty() || !confirmed(plainStatus(q)) || q.isDeleted()) return;
  const std::string prefix(q.raw(qso::wpxPrefix));
  const std::int32_t p = WPXFINDPREFIX(prefix);
  if (p > 0) return;
  if (!wpxFile().insert(-p, newRecord(prefix, q.raw(qso::callsign)).write())) return;
}

void WPXAUTOUPDATE() {
  WPXLOADINDEX();
  std::vector<WpxRecord> records = allRecords();
  std::vector<std::string> keys;
  for (const WpxRecord& r : records) keys.emplace_back(r.raw(wpx::prefix));
  std::int32_t updates = 0;
  ScanScreen screen;
  screen.title = "WPX Auto Update";
  scanLogbook(
      screen,
      [&](std::int32_t, const QsoRecord& q) {
        const std::string prefix = PADRIGHT(q.get(qso::wpxPrefix), 4);
        const int band = GETBANDNUM(q.raw(qso::frequency));
        const int mode = GETMODENUM(q.raw(qso::mode));
        const bool eligible = !TRIM(prefix).empty() && confirmed(plainStatus(q)) &&
                              (band == 1 || band == 2 || band == 3 || band == 5 || band == 7 || band == 9) &&
                              (mode == 1 || mode == 2) && !q.isDeleted();
        if (!eligible) return true;
        const auto at = std::lower_bound(keys.begin(), keys.end(), prefix);
        if (at != keys.end() && *at == prefix) return true;
        records.insert(records.begin() + (at - keys.begin()), newRecord(prefix, q.raw(qso::callsign)));
        keys.insert(at, prefix);
        ++updates;
        return true;
      },
      &updates);
  if (updates > 0 && (!saveAll(records) || !wpxFile().file().copyTo(files.AwardFileNames[WPX_BACKUP]))) return;
  {
    // The reload's bar goes again before the pause box closes the update.
    const CoveredArea covered;
    wpxFile().forget();
    WPXLOADINDEX();
  }
  shell::PAUSEBOX();
}

void WPXMANUALUPDATE() {
  for (;;) {
    WPXLOADINDEX();
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    MHPRNTNT("Enter a WPX prefix to check:   ", 4, 16, mainColour());
    MHPRNTNT("(Press <Esc> to abort)", 5, 16, mainColour());
    std::string typed;
    shell::editor.ActionCode = 1;
    shell::editor.editUpperCase = true;
    shell::editor.editWholeLine = true;
    shell::editor.editHighlight = true;
    shell::EDITFIELD(4, 46, typed);
    shell::editor.editWholeLine = false;
    shell::editor.editHighlight = false;
    if (shell::editor.ActionCode > 100 || shell::loop.quitFlag) return;
    const std::string key = PADRIGHT(LEFT(TRIM(typed), 4), 4);
    std::int32_t p = WPXFINDPREFIX(key);
    bool isNew = p < 0;
    WpxRecord current = isNew ? WpxRecord() : WPXREADRECORD(p);
    if (isNew) {
      p = -p;
      current.set(wpx::packageNumber, "0");
    }
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    BOX("", 19, 63, 2, 6, mainColour(), 0);
    MHPRNTNT(" Manual WPX Record Update ", 2, 24, mainColour());
    MHPRNTNT(labelled("WPX ---", key), 4, 25, mainColour());
    ManualScan scan;
    scan.candidate = [&](std::int32_t, QsoRecord& q) {
      const int band = GETBANDNUM(q.raw(qso::frequency));
      const char rcvd = q.raw(qso::qslRcvd)[0];
      return band != 4 && band != 6 && band != 8 && band < 10 && GETMODENUM(q.raw(qso::mode)) < 3 &&
             q.raw(qso::wpxPrefix) == key && !q.isDeleted() && q.raw(qso::qslSent)[0] != '-' && rcvd != 'N' && rcvd != ' ';
    };
    scan.lines = [](const QsoRecord& q) {
      return std::vector<FoundLine>{{11, "Callsign -", q.get(qso::callsign)}, {13, "QSO Date -", q.get(qso::qsoDate)},
                                    {14, "Frequency ", q.get(qso::frequency)}, {15, "Mode -----", q.fullMode()},
                                    {17, "WPX -- --", q.get(qso::wpxPrefix)},  {18, "City -----", q.get(qso::qth)},
                                    {20, "Report ---", q.get(qso::reportRcvd)}, {22, "QSL Info -", q.get(qso::qslSent)}};
    };
    scan.question = [](const QsoRecord& q) { return "QSO with: " + q.get(qso::callsign) + " \\n Save this entry in WPX records"; };
    scan.accept = [&](std::int32_t, const QsoRecord& q) {
      current.set(wpx::prefix, key);
      current.set(wpx::callsign, q.raw(qso::callsign));
      if (isNew) {
        isNew = false;
        return wpxFile().insert(p, current.write());
      }
      return wpxFile().replace(p, current.write());
    };
    if (walkForCandidates(scan) != ManualResult::NoneOffered) return;
    briefNotice("No entries for the above WPX were found in your logbook.", 20, 11);
  }
}

void WPXEDITPREFIX(std::string& prefix) {
  WPXLOADINDEX();
  BOX("", 1, 80, 1, 25, mainColour(), 0);
  prefix.clear();
  std::int32_t p = 0;
  while (p == 0) {
    MHPRNTNT("Enter the WPX PREFIX to find:     ", 4, 20, mainColour());
    shell::editor.ActionCode = 1;
    shell::editor.editUpperCase = true;
    shell::editor.editWholeLine = true;
    shell::EDITFIELD(4, 51, prefix);
    shell::editor.editWholeLine = false;
    if (shell::editor.ActionCode > 100 || shell::loop.quitFlag) return;
    prefix = UCASE(TRIM(prefix));
    if (shell::editor.ActionCode < 2 || prefix.empty()) continue;
    const std::int32_t found = WPXFINDPREFIX(prefix);
    if (found > 0) {
      p = found;
      break;
    }
    MHPRNTNT(" WPX " + prefix + " not yet recorded. ", 2, 19, mainColour());
    if (!prompt::yes("Do you want to ADD it", mb::OK, 0)) continue;
    WpxRecord r;
    r.set(wpx::prefix, prefix);
    if (!wpxFile().insert(-found, r.write())) return;
    p = -found;
  }
  WpxRecord record = WPXREADRECORD(p);
  BOX("", 9, 71, 10, 13, mainColour(), 0);
  MHPRNTNT("Enter the QSO information below, and hit <F1> when ready to", 11, 11, mainColour());
  MHPRNTNT("save this WPX record.  (Or hit <F4> to DELETE this record).", 12, 11, mainColour());
  BOX("", 9, 71, 15, 21, mainColour(), 0);
  std::string call = record.get(wpx::callsign), package = record.get(wpx::packageNumber);
  MHPRNTNT(labelled("Callsign ", call), 18, 15, mainColour());
  MHPRNTNT(labelled("Submitted", package), 19, 15, mainColour());
  MHPRNTNT(" <F1>  = Save ", 18, 56, mainColour());
  MHPRNTNT(" <Esc> = Back ", 19, 56, mainColour());
  std::vector<FormField> fields = {{18, 26, 12, &call, true}, {19, 26, 1, &package, true}};
  int current = 1;
  for (;;) {
    const FormExit exit = editForm(fields, current);
    if (exit == FormExit::Save) {
      current = 1;
      if (TRIM(call).empty() || call.find_first_not_of('\0') == std::string::npos) continue;
      record.set(wpx::callsign, call);
      record.set(wpx::packageNumber, package);
      if (!wpxFile().replace(p, record.write())) return;
      MHPRNTNT(" SAVED ", 18, 63, mainColour() | 128);
    } else if (exit == FormExit::Delete) {
      current = 1;
      if (!prompt::yes("DELETE THIS WPX ENTRY", mb::OK, 0)) continue;
      record.clear(wpx::prefix);
      record.clear(wpx::callsign);
      // The deleted record sorts to the front at once, so that the list keeps the order of
      // the file and no search finds the prefix any more.
      if (!wpxFile().replace(p, record.write()) || !WPXSORT()) return;
      return;
    } else {
      return;
    }
  }
}

// ---- menus, view, print and summary --------------------------------------------------------

void WPXUPDATEMENU() {
  WPXLOADINDEX();
  const UpdateMenuScreen m = updateMenuOf(
      {"WPX", "these", "the callsign, date, report, and QSL information for", "all WPX records.",
       "As above, but for a single WPX PREFIX.",
       {"<F3> Edit --- Allows you to manually update your WPX records for", "a callsign prefix.  Enter a WPX PREFIX, and",
        "Win-ZOL* will display the current entry in your WPX", "records.  You can change or delete the entry as", "needed."},
       "you want to rebuild WPX from scratch."});
  switch (runUpdateMenu(m)) {
    case 1: WPXAUTOUPDATE(); break;
    case 2: WPXMANUALUPDATE(); break;
    case 3: {
      std::string prefix;
      WPXEDITPREFIX(prefix);
      break;
    }
    case 4:
      if (eraseAwardFiles("DELETE ALL WPX AWARD ENTRIES", {files.AwardFileNames[WPX_FILE]})) wpxFile().forget();
      break;
    default: break;
  }
}

void WPXVIEW() {
  const std::vector<WpxRecord> records = allRecords();
  PagerScreen p;
  p.header = {"           WPX          CALLSIGN           STATUS                               "};
  p.footer = " <PgUp><PgDn>" + arrows() + "<Home><End>               " + "       ...Hit <Esc> to leave display ";
  p.count = static_cast<std::int32_t>(records.size());
  p.boxColourLines = true;
  p.lastTopGap = 23;
  p.otherKeysStepOn = true;
  // PgUp starts the page 33 records before its first line.
  p.pageUpBy = 33;
  p.line = [&](std::int32_t i) -> std::optional<std::string> {
    const WpxRecord& r = records[static_cast<std::size_t>(i - 1)];
    if (TRIM(r.raw(wpx::prefix)).empty()) return std::nullopt;
    return std::string(11, ' ') + std::string(r.raw(wpx::prefix)) + std::string(9, ' ') + std::string(r.raw(wpx::callsign)) +
           std::string(7, ' ') + WPXSTATUSTEXT(r) + std::string(10, ' ');
  };
  runPager(p);
}

void WPXRECORDPRINT() {
  std::vector<WpxRecord> records = allRecords();
  const std::size_t listSize = (records.size() / 350 + 1) * 350;
  std::vector<std::string> list;
  int sent = 0;
  // A record without callsign (a deleted entry) has nothing to print and so is never
  // marked as submitted: the count of callsigns sent to CQ stays true.
  const auto unsent = [](const WpxRecord& r) { return packageOf(r) < 1 && callWorked(r.raw(wpx::callsign)); };
  for (const WpxRecord& r : records) {
    if (unsent(r)) list.push_back(LEFT(r.raw(wpx::callsign), 11));
    else sent = std::max(sent, packageOf(r));
  }
  if (list.empty()) {
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    if (prompt::yes("All callsigns have been submitted to CQ already.\\n Do you want to RESET all to NOT SUBMITTED", mb::OK,
                    mb::ICONQUESTION, false)) {
      for (WpxRecord& r : records) r.set(wpx::packageNumber, "0");
      if (!saveAll(records)) return;
    }
    shell::PAUSEBOX();
    wpxFile().forget();
    WPXLOADINDEX();
    return;
  }
  exchangeSort(
      list.size(), [&](std::size_t i, std::size_t j) { return list[i] < list[j]; },
      [&](std::size_t i, std::size_t j) { std::swap(list[i], list[j]); });
  list.resize(listSize);
  const std::string margin(6, ' ');
  const std::string title = "     WPX Record - " + TRIM(shell::settings.MyCall) + std::string(28, ' ') +
                            DATETODAY(shell::settings.DateFormatCode) + "  Page ";
  Report out;
  const std::size_t rows = listSize / 7;
  for (std::size_t row = 0; row < rows; ++row) {
    const std::size_t page = row / 50;
    if (row % 50 == 0) {
      if (page == 0) out.line(), out.line();
      else out.formFeed();
      out.line(margin + title + num(static_cast<std::int64_t>(page + 1)));
      out.line(margin + std::string(80, '_'));
      out.line();
    }
    std::string line = margin;
    for (std::size_t c = 0; c < 7; ++c) line += PADRIGHT(list[350 * page + 50 * c + row % 50], 11);
    out.line(line);
  }
  out.line();
  out.line(margin + std::string(80, '_'));
  if (!out.close()) return;
  // No notice stands on the menu while this report is written, so nothing is blanked
  // after it: row 35 holds the menu's note about the bands, which stays in view.
  printReport("WPX Record");
  waitInput();
  BOX("", 1, 80, 1, 25, mainColour(), 0);
  MHPRNTNT("There have been" + num(sent) + " WPX submissions sent to CQ for the award.", 5, 9, mainColour());
  MHPRNTNT("You can mark the callsigns just printed so that the NEXT", 6, 9, mainColour());
  MHPRNTNT("submission of WPX callsigns to CQ does NOT include these.", 7, 9, mainColour());
  if (prompt::yes("Mark the callsigns just printed as SUBMITTED", mb::OK, mb::ICONQUESTION, true)) {
    const auto next = wpxPackageChar(sent + 1);
    if (!next) {
      prompt::error("WPX submission packages go up to 35; package " + std::to_string(sent + 1) + " cannot be stored.");
    } else {
      for (WpxRecord& r : records)
        if (unsent(r)) r.set(wpx::packageNumber, std::string(1, *next));
      if (!saveAll(records)) return;
    }
  }
  wpxFile().forget();
  WPXLOADINDEX();
}

void WPXSUMMARY(std::int32_t&) {
  std::int32_t prefixes = 0, submitted = 0, endorsements = 0;
  for (const WpxRecord& r : allRecords()) {
    if (!TRIM(r.raw(wpx::prefix)).empty()) ++prefixes;
    const int p = packageOf(r);
    if (p >= 1) ++submitted;
    endorsements = std::max(endorsements, p);
  }
  const std::string date = TRIM(LEFT(shownDate(LEFT(FILEDATETIME(files.AwardFileNames[WPX_FILE]), 8)), 11));
  BOX("", 1, 80, 1, 24, boxColour(), 0);
  BOX("", 18, 62, 2, 4, mainColour(), 0);
  MHPRNTNT("WPX Prefix Summary", 3, 32, mainColour());
  BOX("", 18, 62, 7, 21, boxColour(), 0);
  MHPRNTNT(labelled("WPX Prefixes QSL'd ---", num(prefixes)), 11, 25, boxColour());
  MHPRNTNT(labelled("WPXs Submitted to CQ -", num(submitted)), 13, 25, boxColour());
  MHPRNTNT(labelled("Endorsements to CQ ---", num(endorsements)), 15, 25, boxColour());
  MHPRNTNT(labelled("Last WPX Update ------", " " + date), 17, 25, boxColour());
  waitInput();
}

void WPXMENU() {
  wpxFile().forget();
  WPXLOADINDEX();
  MenuScreen m;
  m.title = " Win-ZOL* - WPX MIXED-MODE Prefix Award Menu  " + arrows() + " ";
  m.titleCol = 14;
  m.frameBottom = 24;
  m.footTop = 28, m.footBottom = 32, m.awardRow = 30, m.awardCol = 28;
  m.award = "WPX - CQ Worked Prefixes";
  m.notes = {{34, 11, "NOTE: Only Phone/CW QSOs with a QSL RCVD are valid for WPX."},
             {35, 11, "      WARC and VHF band QSOs are NOT eligible for WPX award."}};
  m.escCol = 11;
  m.itemCol = 10, m.itemWidth = 60;
  m.boxColourItems = true;
  m.items = [] {
    return std::vector<std::string>{" <F1>   Update / Edit WPX Records using logbook " + UCASE(logbook::book.LogName),
                                    " <F2>   View WPX Details", " <F3>   Print WPX Details", " <F4>   Summary of WPX Status"};
  };
  int currentRow = 10;
  runMenu(m, currentRow, [](int item) {
    switch (item) {
      case 1: WPXUPDATEMENU(); break;
      case 2: WPXLOADINDEX(), WPXVIEW(); break;
      case 3: WPXLOADINDEX(), WPXRECORDPRINT(); break;
      case 4: {
        MHPRNTNT("Standby for WPX Summary...", 23, 28, mainColour());
        WPXLOADINDEX();
        std::int32_t flag = 0;
        WPXSUMMARY(flag);
        break;
      }
      default: break;
    }
  });
}

}  // namespace zol::awards
