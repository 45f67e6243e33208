#include "awards/colours.h"
#include "awards/county.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "awards/aligned_file.h"
#include "awards/award_file.h"
#include "awards/logscan.h"
#include "awards/manual.h"
#include "awards/qsl.h"
#include "awards/report.h"
#include "awards/screen_kit.h"
#include "awards/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/screen.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"

namespace zol::awards {

namespace {


AwardFile countyFile() { return AwardFile(files.AwardFileNames[COUNTY_FILE], CountyAwardRecord::SIZE); }
std::string libraryPath() { return programFolder() + "COUNTIES.LIB"; }

void setCountyWindow() {
  window.low = 1.5;
  window.high = 10000.0;
}

bool inWindow(const QsoRecord& q) {
  const float f = static_cast<float>(frequencyValue(q.raw(qso::frequency)));
  return f >= 1.5f && f <= 10000.0f;
}

CountyAwardRecord readCounty(std::int32_t n) {
  std::string image;
  return countyFile().read(n, image) ? CountyAwardRecord::read(image) : CountyAwardRecord();
}

bool writeCounty(std::int32_t n, const CountyAwardRecord& r) { return countyFile().write(n, r.write()); }

// The QSO's data in a county record (its key stays).
void fillFromQso(CountyAwardRecord& r, const QsoRecord& q, char letter) {
  r.set(county::callsign, q.raw(qso::callsign));
  r.set(county::qsoDate, q.raw(qso::qsoDate));
  r.set(county::frequency, LEFT(q.raw(qso::frequency), 5));
  r.set(county::mode, q.raw(qso::mode));
  r.set(county::city, LEFT(q.raw(qso::qth), 15));
  r.set(county::qslLetter, std::string(1, letter));
}

std::string fileText(const std::string& path) {
  std::string content;
  if (!fs::isFile(path) || !fs::readAll(path, content)) content.clear();
  return content;
}

}  // namespace

std::int64_t countyLibraryRecords() {
  if (countyCount() > 0) return countyCount();
  const std::int64_t lines = AwardFile(libraryPath(), CountyLibLine::SIZE).count();
  return lines > 0 ? lines : countyFile().count();
}

std::string countyKeyOf(const QsoRecord& q) { return LEFT(q.raw(qso::state), 2) + " " + LEFT(q.get(qso::county), 20); }

namespace {

// A line of COUNTIES.LIB: a two-letter state code, a blank and a county name, in
// characters that can be shown.
bool countyKeyForm(std::string_view key) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (key.size() < 4 || !letter(key[0]) || !letter(key[1]) || key[2] != ' ' || key[3] == ' ') return false;
  return std::none_of(key.begin(), key.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 32 || u == 127 || u == 255;
  });
}

}  // namespace

void LOADCOUNTYLIB() {
  if (countyCount() > 0) return;
  const std::string lib = fileText(libraryPath());
  // The library's size in lines, rounded: a last line that lost its CR LF (an editor
  // that ends the file without one) is still a county.
  const std::size_t count = (lib.size() + CountyLibLine::SIZE / 2) / CountyLibLine::SIZE;
  std::vector<CountyLibLine> lines;
  for (std::size_t i = 0; i < count; ++i)
    lines.push_back(CountyLibLine::read(std::string_view(lib).substr(i * CountyLibLine::SIZE, CountyLibLine::SIZE)));
  Alignment a;
  for (const CountyLibLine& l : lines) a.libraryKeys.push_back(UCASE(TRIM(l.text())));
  a.keyOf = [](std::string_view record) { return UCASE(TRIM(CountyAwardRecord::fieldOf(record, county::countyKey))); };
  a.make = [&](std::size_t i, const std::string* old) {
    CountyAwardRecord r = old ? CountyAwardRecord::read(*old) : CountyAwardRecord();
    r.set(county::countyKey, lines[i].text());
    return r.write();
  };
  a.validKey = countyKeyForm;
  a.keyExample = "MA Middlesex";
  a.shownKey = [](std::string_view record) { return std::string(CountyAwardRecord::fieldOf(record, county::countyKey)); };
  a.progress = "Rebuilding County Hunters Award Library...";
  const AlignResult result =
      alignByKey(countyFile(), files.AwardFileNames[COUNTY_BACKUP], a, "COUNTIES.LIB", indexes.countyRefusal);
  if (result == AlignResult::Refused || result == AlignResult::Failed) return;
  indexes.countyNames.assign(1, std::string());
  for (const CountyLibLine& l : lines) indexes.countyNames.push_back(UCASE(LEFT(l.text(), 20)));
  countyCount() = static_cast<std::int32_t>(lines.size());
}

void COUNTYREBUILD() {
  countyCount() = 0;
  LOADCOUNTYLIB();
}

std::int32_t COUNTYFIND(const std::string& key) {
  const std::string wanted = UCASE(PADRIGHT(key, 20));
  std::int32_t low = 1, high = countyCount();
  while (low <= high) {
    const std::int32_t middle = low + (high - low) / 2;
    const int c = indexes.countyNames[static_cast<std::size_t>(middle)].compare(wanted);
    if (c == 0) return middle;
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  return 0;
}

void COUNTYAUTOUPDATE() {
  LOADCOUNTYLIB();
  if (countyCount() == 0) return;
  const AwardFile f = countyFile();
  std::vector<CountyAwardRecord> records;
  for (const std::string& r : f.readAll()) records.push_back(CountyAwardRecord::read(r));
  std::int32_t updates = 0;
  ScanScreen screen;
  screen.title = "County Auto Update";
  scanLogbook(
      screen,
      [&](std::int32_t, const QsoRecord& q) {
        if (!inWindow(q) || q.isDeleted() || q.get(qso::county).size() < 3 || q.get(qso::state).size() < 2) return true;
        const std::int32_t n = COUNTYFIND(countyKeyOf(q));
        if (n == 0 || n > static_cast<std::int32_t>(records.size())) return true;
        CountyAwardRecord& r = records[static_cast<std::size_t>(n - 1)];
        const char s = plainStatus(q);
        if (!countyReplaces({s, q.raw(qso::qsoDate)}, {r.letter(), ' ', callWorked(r.raw(county::callsign)), r.raw(county::qsoDate)}))
          return true;
        fillFromQso(r, q, s);
        ++updates;
        return true;
      },
      &updates);
  if (updates > 0) {
    std::vector<std::string> images;
    for (const CountyAwardRecord& r : records) images.push_back(r.write());
    if (!f.replace(images) || !f.copyTo(files.AwardFileNames[COUNTY_BACKUP])) return;
  }
  shell::PAUSEBOX();
}

namespace {

// The state and county prompts of the manual update and the editor: the key typed
// (state, blank, county), and whether a prompt was left with Esc or a function key (or
// the program is closing). The manual update's prompts are highlighted while edited,
// say that Esc aborts, and name the state with a blank after it.
struct TypedCounty {
  std::string key;
  bool left = false;
};

TypedCounty askCounty(bool manual) {
  const std::string gap = manual ? " " : "";
  shell::editor.ActionCode = 1;
  shell::editor.editWholeLine = true;
  shell::editor.editHighlight = manual;
  MHPRNTNT("First, enter the STATE: ", 3, 20, mainColour());
  if (manual) MHPRNTNT("(Press <Esc> to abort)", 5, 20, mainColour());
  std::string state;
  shell::editor.editUpperCase = true;
  shell::EDITFIELD(3, 44, state);
  const bool leftState = shell::editor.ActionCode > 100;
  state = PADRIGHT(LEFT(UCASE(TRIM(state)), 3), 3);
  std::string name;
  if (!leftState) {
    MHPRNTNT("Enter the " + state + gap + "COUNTY to find: ", 4, 20, mainColour());
    shell::editor.ActionCode = 1;
    shell::editor.editUpperCase = true;
    shell::EDITFIELD(4, 50, name);
  }
  shell::editor.editWholeLine = false;
  shell::editor.editHighlight = false;
  return {state + PADRIGHT(LEFT(UCASE(TRIM(name)), 17), 17), shell::editor.ActionCode > 100 || shell::loop.quitFlag};
}

}  // namespace

void COUNTYMANUALUPDATE() {
  LOADCOUNTYLIB();
  for (;;) {
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    TypedCounty typed = askCounty(true);
    // A key too short to search for is asked again; Esc leaves only then, so that a
    // county typed in full is looked for however its prompt was left.
    while (TRIM(typed.key).size() < 7) {
      if (typed.left) return;
      typed = askCounty(true);
    }
    if (shell::loop.quitFlag) return;
    const std::int32_t n = COUNTYFIND(typed.key);
    bool offered = false;
    if (n > 0) {
      CountyAwardRecord record = readCounty(n);
      BOX("", 1, 80, 1, 25, mainColour(), 0);
      BOX("", 19, 63, 2, 6, boxColour(), 0);
      MHPRNTNT(" Manual County Record Update ", 2, 24, mainColour());
      MHPRNTNT(labelled("COUNTY --", record.get(county::countyKey)), 4, 25, mainColour());
      const std::string wanted = TRIM(typed.key);
      ManualScan scan;
      scan.candidate = [&](std::int32_t, QsoRecord& q) {
        return UCASE(countyKeyOf(q)).find(wanted) != std::string::npos && !q.isDeleted() && q.raw(qso::qslSent)[0] != '-' &&
               inWindow(q);
      };
      scan.lines = [](const QsoRecord& q) {
        return std::vector<FoundLine>{{11, "Callsign -", q.get(qso::callsign)}, {13, "QSO Date -", shownDate(q.raw(qso::qsoDate))},
                                      {14, "Frequency ", q.get(qso::frequency)}, {15, "Mode -----", q.fullMode()},
                                      {17, "City -----", q.get(qso::qth)},       {18, "State ----", q.get(qso::state)},
                                      {20, "Report ---", q.get(qso::reportRcvd)}, {22, "QSL Info -", q.get(qso::qslSent)}};
      };
      scan.question = [](const QsoRecord& q) {
        return "QSO with: " + q.get(qso::callsign) + " \\n Save this entry in COUNTY record";
      };
      scan.accept = [&](std::int32_t, const QsoRecord& q) {
        fillFromQso(record, q, plainStatus(q));
        return writeCounty(n, record);
      };
      offered = walkForCandidates(scan) != ManualResult::NoneOffered;
    }
    if (offered) return;
    briefNotice("No entries for this county were found in your logbook.", 20, 15);
  }
}

void COUNTYEDIT(std::string& key) {
  LOADCOUNTYLIB();
  const std::string pattern = shell::settings.DateFormatName;
  BOX("", 1, 80, 1, 25, mainColour(), 0);
  key.clear();
  std::string notFound;
  std::int32_t r = 0;
  while (r == 0) {
    ConsoleSleep(100);
    if (!notFound.empty()) {
      MHPRNTNT(" COUNTY " + TRIM(notFound) + " not in library! ", 10, 20, mainColour());
      countyCount() = 0;
      LOADCOUNTYLIB();
    }
    const TypedCounty typed = askCounty(false);
    BOX("", 1, 80, 1, 25, mainColour(), 0);
    if (typed.left) return;
    key = typed.key;
    r = COUNTYFIND(key);
    notFound = r == 0 ? key : std::string();
  }
  CountyAwardRecord record;
  std::string call, date, freq, mode, city, letter;
  RecordEditor e;
  e.count = [] { return countyCount(); };
  e.deleteQuestion = "DELETE THIS COUNTY ENTRY";
  e.dateField = 2;
  e.show = [&](std::int32_t n) {
    record = readCounty(n);
    call = record.get(county::callsign), date = shownDate(record.raw(county::qsoDate));
    freq = record.get(county::frequency), mode = record.get(county::mode), city = record.get(county::city);
    letter = std::string(1, record.letter());
    BOX("", 9, 71, 3, 5, boxColour(), 0);
    const std::string text(record.raw(county::countyKey));
    MHPRNTNT("Edit record for " + LEFT(text, 3) + "COUNTY: ", 4, 20, boxColour());
    MHPRNTNT(MID(text, 4, 20), 4, 47, boxColour());
    BOX("", 9, 71, 10, 13, mainColour(), 0);
    MHPRNTNT("Enter the QSO information below, and hit <F1> when ready to", 11, 11, mainColour());
    MHPRNTNT("save this COUNTY record.   (Or hit <F4> to DELETE record).", 12, 11, mainColour());
    BOX("", 9, 71, 15, 22, boxColour(), 0);
    const std::string* values[] = {&call, &date, &freq, &mode, &city, &letter};
    const char* labels[] = {"Callsign  ", "QSO Date  ", "Frequency ", "Mode      ", "City/Town ", "QSL Info  "};
    // The pattern stands beside the whole date field, also when no date is stored yet.
    for (int i = 0; i < 6; ++i)
      MHPRNTNT(labelled(labels[i], i == 1 ? PADRIGHT(*values[i], 10) + "  [" + RTRIM(pattern) + "]" : *values[i]), 16 + i,
               14, boxColour());
    MHPRNTNT(" <F1>   = Save ", 16, 56, mainColour());
    MHPRNTNT(" <Esc>  = Exit ", 17, 56, mainColour());
    MHPRNTNT(" <PgUp> = Back ", 20, 56, mainColour());
    MHPRNTNT(" <PgDn> = Next ", 21, 56, mainColour());
    return std::vector<FormField>{{16, 26, 12, &call, true}, {17, 26, 10, &date, false, true}, {18, 26, 5, &freq},
                                  {19, 26, 4, &mode, true},  {20, 26, 15, &city, true},        {21, 26, 1, &letter, true}};
  };
  e.save = [&](std::int32_t n) {
    std::string stored(record.raw(county::qsoDate));
    GETFORMDATE(date, stored, shell::settings.DateFormatCode);
    record.set(county::callsign, call);
    record.set(county::qsoDate, stored);
    record.set(county::frequency, freq);
    record.set(county::mode, mode);
    record.set(county::city, city);
    record.set(county::qslLetter, letter);
    if (!writeCounty(n, record)) return false;
    MHPRNTNT(" SAVED ", 17, 63, mainColour() | 128);
    return true;
  };
  e.remove = [&](std::int32_t n) {
    for (county::Field f : {county::qslLetter, county::qsoDate, county::callsign, county::city, county::frequency, county::mode})
      record.clear(f);
    return writeCounty(n, record);
  };
  editRecords(e, r);
}

// ---- menus, view, print and summary --------------------------------------------------------

void COUNTYUPDATEMENU() {
  UpdateMenuScreen m = updateMenuOf({"COUNTY", "these", "the callsign, date, freq/mode, and QSL information for",
                                     "all COUNTY records.", "As above, but for a single COUNTY.",
                                     {"<F3> Edit --- Allows you to manually update your COUNTY records",
                                      "for a given county.  Enter the state and county,",
                                      "and Win-ZOL* will display the current status for",
                                      "it.  You can then type in any information you",
                                      "choose to update (save) that COUNTY record."},
                                     "you want to rebuild COUNTY records from scratch."});
  m.titleCol = 29;
  switch (runUpdateMenu(m)) {
    case 1: COUNTYAUTOUPDATE(); break;
    case 2: COUNTYMANUALUPDATE(); break;
    case 3: {
      std::string key;
      COUNTYEDIT(key);
      break;
    }
    case 4:
      if (eraseAwardFiles("DELETE ALL COUNTY AWARD ENTRIES",
                          {files.AwardFileNames[COUNTY_FILE], files.AwardFileNames[COUNTY_BACKUP]}))
        countyCount() = 0;
      break;
    default: break;
  }
}

void COUNTYVIEW() {
  std::vector<CountyAwardRecord> records;
  for (const std::string& r : countyFile().readAll()) records.push_back(CountyAwardRecord::read(r));
  PagerScreen p;
  p.header = {"STATE   COUNTY       CITY            CALLSIGN   DATE          FREQ     MODE  QSL"};
  p.footer = " <PgUp><PgDn>" + arrows() + "<Home><End>  ...hit letter for STATE or <Esc> to leave display ";
  p.count = std::min<std::int32_t>(countyCount(), static_cast<std::int32_t>(records.size()));
  p.boxColourLines = true;
  // PgUp starts the page 33 counties before the first one shown: the page before, with
  // one line of the page left in view.
  p.pageUpBy = 33;
  p.line = [&](std::int32_t i) -> std::optional<std::string> {
    const CountyAwardRecord& r = records[static_cast<std::size_t>(i - 1)];
    const std::string key(r.raw(county::countyKey));
    return " " + LEFT(key, 2) + " " + MID(key, 4, 17) + std::string(r.raw(county::city)) + " " +
           LEFT(r.raw(county::callsign), 10) + " " + PADRIGHT(shownDate(r.raw(county::qsoDate)), 11) + "   " +
           std::string(r.raw(county::frequency)) + "    " + std::string(r.raw(county::mode)) + "  " + r.letter() + "  ";
  };
  p.extraKey = [&](int key, std::int32_t& top) {
    // A typed letter goes to its state; the space bar pages on, as PgDn does.
    if (key >= 0 || key == -32) return false;
    const char c = static_cast<char>(UCASE(std::string(1, static_cast<char>(-key)))[0]);
    if (c == 'A' || c == 'B') {
      top = 0;
    } else if (c >= 'C' && c <= 'Z') {
      top = 0;
      while (top < p.count && records[static_cast<std::size_t>(top)].raw(county::countyKey)[0] < c) ++top;
    } else {
      top = p.count;
    }
    return true;
  };
  runPager(p);
}

void COUNTYRECORDPRINT() {
  std::vector<CountyAwardRecord> records;
  for (const std::string& r : countyFile().readAll()) records.push_back(CountyAwardRecord::read(r));
  const std::string margin(6, ' ');
  const std::string title = "       County-Hunter Record - " + std::string(22, ' ') + DATETODAY(shell::settings.DateFormatCode);
  MHPRNTNT("Setting up Print...", 23, 24, mainColour());
  Report r;
  int counter = 75;
  bool first = true;
  for (std::int32_t i = 1; i <= countyCount() && i <= static_cast<std::int32_t>(records.size()); ++i) {
    if (i % 50 == 0) WAGONWHEEL(23, 45);
    if (counter > 50) {
      if (first) r.line();
      else r.formFeed();
      first = false;
      r.line(margin + title);
      r.line();
      r.line(margin + "  STATE/COUNTY        CITY           CALLSIGN     DATE    FREQ   MODE  QSL");
      r.line(margin + "  ------------        ----           --------     ----    ----   ----  ---");
      r.line();
      counter = 5;
    }
    const CountyAwardRecord& c = records[static_cast<std::size_t>(i - 1)];
    const std::string key(c.raw(county::countyKey));
    r.line(margin + "  " + LEFT(key, 2) + " " + PADRIGHT(MID(key, 4, 16), 16) + std::string(c.raw(county::city)) + " " +
           LEFT(c.raw(county::callsign), 10) + " " + PADRIGHT(shownDate(c.raw(county::qsoDate)), 11) +
           std::string(c.raw(county::frequency)) + "  " + std::string(c.raw(county::mode)) + "  " + c.letter());
    ++counter;
  }
  r.line(), r.line();
  r.line(margin + std::string(80, '_'));
  r.formFeed();
  r.line(margin + title);
  r.line(), r.line();
  r.line(margin + std::string(80, '_'));
  std::int16_t flag = -1;
  COUNTYSUMMARY(flag);
  if (!r.close()) return;
  MHPRNTNT(std::string(38, ' '), 23, 24, mainColour());
  printReport("County Hunter Record");
}

void COUNTYSUMMARY(std::int16_t& printFlag) {
  std::int32_t worked = 0, confirmed = 0;
  const std::vector<std::string> images = countyFile().readAll();
  // The counties of the library only: records kept at the end for counties it lacks
  // are no part of the count.
  for (std::size_t i = 0; i < images.size() && i < static_cast<std::size_t>(std::max<std::int32_t>(countyCount(), 0)); ++i) {
    const CountyAwardRecord c = CountyAwardRecord::read(images[i]);
    if (!callWorked(TRIM(c.raw(county::callsign)))) continue;
    ++worked;
    const char l = c.letter();
    if (l == 'X' || isReceived(l) || l == 'A') ++confirmed;
  }
  const std::string date = TRIM(LEFT(shownDate(LEFT(FILEDATETIME(files.AwardFileNames[COUNTY_FILE]), 8)), 11));
  if (printFlag != 0) {
    Report r(false);
    r.line(), r.line();
    r.at(23, "County Summary");
    r.line(), r.line();
    r.at(20, "Counties Worked -------> " + num(worked));
    r.line();
    r.at(20, "QSL's Received --------> " + num(confirmed));
    r.line();
    r.at(20, "Worked but NO QSL -----> " + num(worked - confirmed));
    r.line();
    r.at(20, "Counties Possible -----> " + num(countyCount()));
    r.line();
    r.at(20, "Last County Update ----> " + date);
    r.line();
    r.line(std::string(5, ' ') + std::string(80, '_'));
    printFlag = 0;
    return;
  }
  BOX("", 1, 80, 1, 24, boxColour(), 0);
  BOX("", 18, 62, 2, 4, mainColour(), 0);
  MHPRNTNT("County Summary", 3, 33, mainColour());
  BOX("", 18, 62, 7, 21, boxColour(), 0);
  MHPRNTNT("Counties Worked -------" + num(worked), 9, 23, boxColour());
  MHPRNTNT("QSL's Received --------" + num(confirmed), 11, 23, boxColour());
  MHPRNTNT("Worked but NO QSL -----" + num(worked - confirmed), 13, 23, boxColour());
  MHPRNTNT("Counties Possible -----" + num(countyCount()), 16, 23, boxColour());
  MHPRNTNT("Last COUNTY Update ---- " + date, 18, 23, boxColour());
  waitInput();
}

void COUNTYMENU() {
  if (countyCount() < 1) LOADCOUNTYLIB();
  setCountyWindow();
  MenuScreen m;
  m.title = " COUNTY HUNTERS Award Menu  " + arrows() + " ";
  m.titleCol = 25;
  m.frameBottom = 24;
  m.award = "U.S. COUNTY HUNTERS Award";
  m.awardCol = 27;
  m.escCol = 11;
  m.itemCol = 10, m.itemWidth = 60;
  m.boxColourItems = true;
  m.items = [] {
    return std::vector<std::string>{" <F1>   Update / Edit County Records using logbook " + UCASE(logbook::book.LogName),
                                    " <F2>   View County Details", " <F3>   Print County Details",
                                    " <F4>   Summary of County Status"};
  };
  int currentRow = 10;
  runMenu(m, currentRow, [](int item) {
    switch (item) {
      case 1: COUNTYUPDATEMENU(); break;
      case 2: LOADCOUNTYLIB(), COUNTYVIEW(); break;
      case 3: LOADCOUNTYLIB(), COUNTYRECORDPRINT(); break;
      case 4: {
        MHPRNTNT("Standby for COUNTY Summary...", 23, 28, mainColour());
        LOADCOUNTYLIB();
        std::int16_t flag = 0;
        COUNTYSUMMARY(flag);
        break;
      }
      default: break;
    }
  });
}

}  // namespace zol::awards
