// The dupe check-sheets: for each band (and mode group, when dupes count per band and
// mode) the callsigns worked, sorted, numbered in three columns of 50 a page, repeated
// entries marked as dupes, with a total line; to the printer through PRINT.TXT, or one
// .DUP file per sheet in the Output folder.
#include <algorithm>
#include <set>
#include <vector>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "contest/contest.h"
#include "contest/contest_internal.h"
#include "shell/links.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "shell/state.h"

namespace zol::contest {

namespace {

// Each sheet column holds 50 numbered rows, so a page shows 150 entries.
constexpr int ROWS_PER_PAGE = 50;
constexpr int ENTRY_WIDTH = 16;
const std::string SHEET_FOOTER = "Win-ZOL* for Linux ";

bool escPressed() { return shell::READKEYNOWAIT() == "\x1b"; }

// The sheet entry of a QSO: its callsign without leading blanks, directly followed by
// its TRACK field, in 16 characters.
std::string entryOf(const QsoRecord& q) {
  // Sorting and the dupe test compare this whole text, so one callsign with two different TRACK
  // values gives two entries that are not dupes.
  return PADRIGHT(LTRIM(q.raw(qso::callsign)) + q.get(qso::trackField), ENTRY_WIDTH);
}

std::string bandName(char letter) {
  // 'A' (65) maps to band name 1 and 'Q' to 17; any other character, such as the blank passed when
  // no band letter was found, gives "000".
  const int i = static_cast<unsigned char>(letter) - 64;
  return i >= 1 && i <= 17 ? definition.contestBandNames[static_cast<std::size_t>(i)] : std::string("000");
}

// Letters up to 'I' read as meter bands and later ones as MHz; the blank letter also gets " Meter
// ".
std::string unitOf(char letter) { return letter <= 'I' ? " Meter " : " Mhz - "; }

// Blanks a progress line of the box (columns 10 to 70) inside its sides.
void clearBoxLine(int row) { MHPRNTNT(std::string(59, ' '), row, 11, 0); }

// One object serves one run: run() sets printer_, and each sheet() call rebuilds sheet_, then
// either appends it to print_ or writes it to its own .DUP file.
class DupeSheets {
 public:
  void run();

 private:
  // One sheet: false when Esc ended the run.
  bool sheet(char letter, const std::string& modeGroup);
  // `band` and `mode` are the band name and the mode label; `title` the two with the unit.
  void pageHeader(const std::string& title, const std::string& band, const std::string& mode, int page);
  // The output written so far (PRINT.TXT in printer mode).
  [[nodiscard]] bool flushPrintFile();

  bool printer_ = false;
  std::string print_;  // PRINT.TXT as it grows
  std::string sheet_;  // the sheet being written
};

void DupeSheets::pageHeader(const std::string& title, const std::string& band, const std::string& mode, int page) {
  // With a page length of 50, two extra blank lines open each page.
  if (detail::pageLength() == 50) sheet_ += "\r\n\r\n";
  sheet_ += "        CONTEST DUPE CHECK-SHEET, CALLSIGNS SORTED in ALPHA-NUMERIC ORDER\r\n\r\n";
  const std::string& myCall = shell::settings.MyCall;
  // The dashes fill up to 40 characters less the lengths of the call, band, mode and contest name,
  // never below zero. For example, 5 + 2 + 5 + 10 = 22 gives 18 dashes.
  sheet_ += "       " + myCall + " - " + title + " - " + definition.ContestName + " " +
            std::string(static_cast<std::size_t>(std::max<std::int64_t>(
                            0, 40 - static_cast<std::int64_t>(myCall.size() + band.size() + mode.size() +
                                                              definition.ContestName.size()))),
                        '-') +
            " Page " + detail::numberText(page) + " \r\n\r\n";
}

// Without separate band/mode dupes, every counted QSO lands on this sheet whatever its band, and
// the letter only names the sheet.
bool DupeSheets::sheet(char letter, const std::string& modeGroup) {
  const bool perBandMode = definition.separateBandModeDupes != 0;
  const std::string band = bandName(letter);
  // This reference is read after each readCountedQso call in the loop below.
  const QsoRecord& q = logbook::book.QsoBuffer[logbook::fileSlot];
  std::vector<std::string> entries;
  bool matched = false;
  for (std::int32_t n = 1; n <= logbook::book.QsoCount; ++n) {
    MHPRNTNT("Reading QSO" + detail::numberText(n) + "   ", 10, 15, 0);
    if (escPressed()) return false;
    if (!detail::readCountedQso(n)) continue;
    if (perBandMode) {
      const detail::ContestBand b = detail::contestBandOf(q);
      if (b.letter != std::string(1, letter) || b.modeGroup != modeGroup) continue;
      matched = true;
    }
    entries.push_back(entryOf(q));
    MHPRNTNT(band + unitOf(letter) + (matched ? modeGroup : std::string()) + "   ", 11, 15, 0);
  }
  clearBoxLine(10);
  clearBoxLine(11);
  // An empty group writes no page and no file, and the run goes on to the next group.
  if (entries.empty()) return true;

  const std::string modeLabel = perBandMode ? modeGroup : std::string();
  // Sorting puts equal entries next to each other, so one pass over neighbours finds every repeat.
  std::sort(entries.begin(), entries.end());
  int dupes = 0;
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    const std::string& e = entries[i];
    // In a run of three equal entries the first two are marked and the last is kept. Blank entries
    // and those holding "/R" are never marked.
    if (e == entries[i + 1] && !TRIM(e).empty() && e.find("/R") == std::string::npos) {
      entries[i] = PADRIGHT(LEFT(e, 9) + "<-DUPE!", ENTRY_WIDTH);
      ++dupes;
    }
  }
  if (escPressed()) return false;

  // The count includes the dupes; the total line subtracts them to give the valid QSOs.
  const int count = static_cast<int>(entries.size());
  std::string fileName;
  if (printer_) {
    MHPRNTNT("Processing Dupesheet for " + band + " " + modeLabel, 15, 15, 0);
  } else {
    // The name is the band name plus the mode label, with "Digital" shortened to "DIGI", in
    // capitals and cut to 8 characters. A three-character band name with "Phone" just fits.
    fileName = UCASE(LEFT(band + (modeLabel == "Digital" ? std::string("DIGI") : modeLabel), 8));
    MHPRNTNT("This disk file is called:  " + fileName + ".DUP  " + std::string(10, ' '), 15, 15, 0);
  }
  MHPRNTNT("Working...", 11, 15, 0);

  const std::string title = band + unitOf(letter) + modeLabel;
  // The blank entries fill the unused cells of the last page.
  entries.resize(entries.size() + 250, std::string(ENTRY_WIDTH, ' '));
  sheet_.clear();
  int page = 1;
  pageHeader(title, band, modeLabel, page);
  // l counts rows across all pages, not per page. Row l=51 on page 2 prints 100+51=151, 201 and
  // 251, which continue from 150 on page 1.
  for (int l = 1;; ++l) {
    if (escPressed()) return false;
    const int base = 100 * (page - 1);
    std::string row;
    for (int column = 0; column < 3; ++column) {
      const int number = base + l + 50 * column;
      const std::size_t at = static_cast<std::size_t>(number - 1);
      row += "    " + PADLEFT(NUMTEXT(static_cast<std::int64_t>(number)), 4) + ")  " +
             (at < entries.size() ? entries[at] : std::string(ENTRY_WIDTH, ' '));
    }
    sheet_ += row + "\r\n";
    if (l % ROWS_PER_PAGE == 0) {
      // The check comes only after a full page: 3*l entries have been shown by then. With 120
      // entries it stops after page 1; with 151 it goes on to page 2.
      if (3 * l >= count) break;
      sheet_ += "\f";
      ++page;
      pageHeader(title, band, modeLabel, page);
    }
  }
  sheet_ += "\r\n   END OF DUPE CHECK-SHEET... " + detail::numberText(count) + " QSO's total -" +
            detail::numberText(dupes) + " DUPE(S) =" + detail::numberText(count - dupes) + " VALID QSO's.\r\n\r\n";
  sheet_ += SHEET_FOOTER + std::string(45, '=') + "\f\r\n";

  // A failed .DUP write returns false, which ends the run just as Esc does.
  if (printer_) {
    print_ += sheet_;
  } else {
    const std::string path = outputFolder() + fileName + ".DUP";
    std::string error;
    if (!fs::writeAtomic(fs::resolve(path), sheet_, &error)) {
      detail::reportWriteFailure(path, error);
      return false;
    }
    clearBoxLine(10);
    ConsoleSleep(2000);
  }
  return true;
}

// Writes all of print_ over PRINT.TXT. The first call, made before any sheet, empties the file
// from an earlier run.
bool DupeSheets::flushPrintFile() {
  const std::string path = outputFolder() + "PRINT.TXT";
  std::string error;
  if (fs::writeAtomic(fs::resolve(path), print_, &error)) return true;
  detail::reportWriteFailure(path, error);
  return false;
}

void DupeSheets::run() {
  const std::string output = fs::resolve(outputFolder());
  // Old .DUP files are removed before the question, so even Cancel leaves none behind; failed
  // removals are ignored.
  for (const std::string& old : fs::listFolder(output + "*.DUP")) (void)fs::removeFile(output + old);

  const Answer a = prompt::ask("Send DUPE SHEETS to the PRINTER \\n(Click NO button for disk file)", 0, mb::ICONQUESTION);
  if (a == Answer::Cancel) {
    shell::loop.cancelFlag = -1;
    return;
  }
  printer_ = a == Answer::Yes;
  std::string error;
  if (!fs::makeDirectories(output, &error)) {
    detail::reportWriteFailure(outputFolder(), error);
    return;
  }
  if (printer_ && !flushPrintFile()) return;

  CursorOff();
  const int colour = shell::colours.boxColor;
  BOX("Contest Dupesheet", 10, 70, 7, 26, colour, 0);
  MHPRNTNT("Dupe check-sheets of " + definition.ContestName, 20, 15, colour);
  MHPRNTNT("Hit <Esc> to abort", 24, 45, colour);

  // The contest bands present; a QSO outside them only counts on a sheet of every QSO.
  std::set<char> letters;
  bool anyQso = false;
  const QsoRecord& q = logbook::book.QsoBuffer[logbook::fileSlot];
  // The set keeps each band letter once and in order, so the sheets come out in letter order.
  for (std::int32_t n = 1; n <= logbook::book.QsoCount; ++n) {
    MHPRNTNT("Reading QSO" + detail::numberText(n) + "   ", 10, 15, 0);
    if (!detail::readCountedQso(n)) continue;
    anyQso = true;
    const detail::ContestBand b = detail::contestBandOf(q);
    if (b.letter.size() == 1) letters.insert(b.letter[0]);
  }
  bool completed = true;
  if (anyQso) {
    if (!definition.separateBandModeDupes) {
      // A single sheet of all QSOs, named after the lowest band present or the blank letter. Its
      // mode label stays empty because dupes are not split by mode.
      completed = sheet(letters.empty() ? ' ' : *letters.begin(), "Phone");
    } else {
      for (char letter : letters) {
        for (const char* group : {"Phone", "Digital", "CW"}) {
          completed = sheet(letter, group);
          if (!completed) break;
        }
        if (!completed) break;
      }
    }
  }
  // PRINT.TXT is written even after Esc, keeping the sheets made so far, but it is printed only
  // when every sheet completed and the link is set.
  if (printer_) {
    if (!flushPrintFile()) return;
    if (completed && shell::links.printTextFile) shell::links.printTextFile("Win-ZOL* Contest Dupesheet");
  }
}

}  // namespace

// A fresh object on each call, so print_ starts empty.
void DUPESHEETS() {
  DupeSheets sheets;
  sheets.run();
}

}  // namespace zol::contest
