// The classic ASCII contest results in one pass over the contest logbook: the paged
// listing in PRINT.TXT (new-multiplier and points columns, totals and a multiplier
// checklist), one line per QSO in ARRL.TXT, and the logbook's multiplier list
// Contest/<logbook>.MPY (16-byte records) by which new multipliers are recognised.
#include <algorithm>
#include <vector>

#include "common/basic.h"
#include "common/dates.h"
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

const std::string UNDERSCORES = "____________";  // 12
const std::string FOOTER = "Win-ZOL* for Linux ";

// The new-multiplier column of an added key: "__" ahead of a key of fewer than 6
// characters, "_" ahead of one of 6 or 7, underscores after it, 12 characters.
std::string newMultiplierColumn(const std::string& key) {
  // Example: "W1" gives "__W1________"; a key of 8 or more characters gets no prefix and is cut to
  // 12.
  const std::string prefix = key.size() < 6 ? "__" : key.size() < 8 ? "_" : "";
  return LEFT(prefix + key + UNDERSCORES, 12);
}

// One run builds both output texts in memory, spills them to the streamed files once they pass 1
// MiB, and commits PRINT.TXT, ARRL.TXT and the .MPY file at the end or on Esc.
class AsciiResults {
 public:
  void run();

 private:
  void pageHeader(const std::string& date);
  void qsoLines(detail::ContestTally& tally);
  void totals(const detail::ContestTally& tally);
  void checklist();
  // Hands the text so far to the files.
  void spill();
  // Puts the files in place as they stand; false when a write failed (the operator told).
  [[nodiscard]] bool commitFiles();

  // Passed to ContestTally; true when the operator answered Yes to keeping dupes per sent report.
  bool perSent_ = false;
  // True when the dupes question was cancelled; the closing note and message box are then skipped.
  bool escInQuestion_ = false;
  // Letter paper (a page length of 50): three blank lines go before each header, and more empty
  // lines follow it.
  bool letter_ = false;
  int page_ = 0;
  // Starts at qsosPerPage so that the first QSO opens page 1.
  int pageLines_ = 0;
  std::string title_;  // the title of the last page header
  // The band of the last QSO written; totals uses it to decide whether zero points shows as
  // underscores.
  int lastBand_ = 0;
  // The text of the two files not yet handed to them.
  std::string print_, arrl_;
  detail::StreamedFile printFile_, arrlFile_;
  std::vector<std::string> mpy_;  // the multiplier records (14 characters, upper case)
};

void AsciiResults::pageHeader(const std::string& date) {
  const std::string& myCall = shell::settings.MyCall;
  if (letter_) print_ += "\r\n\r\n\r\n";
  title_ = "CONTEST LOG FOR " + definition.ContestName + " - " +
           PADRIGHT(DATEFORMAT(date, shell::settings.DateFormatCode), 11);
  const std::string pageText = detail::numberText(page_);
  // Pads the title line so that title, blanks, "PAGE" and page text reach column 71; e.g. a
  // 50-character title and a 3-character page text leave 18 blanks. A longer title gets none.
  const std::int64_t blanks = 71 - static_cast<std::int64_t>(title_.size() + pageText.size());
  print_ += "    " + title_ + std::string(static_cast<std::size_t>(std::max<std::int64_t>(0, blanks)), ' ') + "PAGE" +
            pageText + "\r\n";
  // A call of 4 characters gets 61 '=' before it, so the rule stays the same width for any call up
  // to 65 characters.
  print_ += "    " + std::string(static_cast<std::size_t>(std::max<std::int64_t>(0, 65 - static_cast<std::int64_t>(myCall.size()))), '=') +
            " " + myCall + " " + std::string(10, '=') + "\r\n";
  // Letter paper at 40 QSOs a page gives 10 empty lines; the clamp keeps the count from 2 to 50.
  // Any other page length gets a single line.
  const int empty = letter_ ? std::clamp(50 - static_cast<int>(definition.qsosPerPage), 2, 50) : 1;
  for (int i = 0; i < empty; ++i) print_ += "\r\n";
  print_ += "    TIME  FREQ/MODE  CALLSIGN     SENT         RCVD            NEW MULT.  POINTS\r\n\r\n";
}

void AsciiResults::qsoLines(detail::ContestTally& tally) {
  const ContestDefinition& d = definition;
  // Uses the QSO that log.readCounted has just loaded into the buffer slot, so run must read the
  // QSO before calling this.
  const QsoRecord& q = logbook::book.QsoBuffer[logbook::fileSlot];
  const std::string key14 = detail::multiplierKeyOf(q);
  const std::string key12 = key14.substr(0, 12);

  // Starts a new page once a page is full; every page after the first begins with a form feed.
  if (++pageLines_ > d.qsosPerPage) {
    pageLines_ = 1;
    ++page_;
    if (page_ > 1) print_ += "\f";
    pageHeader(std::string(q.raw(qso::qsoDate)));
  }
  const detail::ContestBand band = detail::contestBandOf(q);
  lastBand_ = band.number;
  // The tally must see the QSO before the columns are built, since it decides new multipliers,
  // dupe status and points.
  const detail::TalliedQso counted = tally.add(q, band, key14);

  // New multipliers and the received column.
  std::string column = UNDERSCORES;
  std::string rcvd;
  const bool added = !counted.newMultipliers.empty();
  // Without multiplier tracking the received column is the report alone, and no keys go to mpy_.
  if (!detail::tracksMultipliers()) {
    rcvd = q.raw(qso::reportRcvd);
  } else {
    // Every new key is kept for the checklist and for the .MPY file.
    for (const std::string& key : counted.newMultipliers) mpy_.push_back(key);
    if (added) {
      // A key without '/', or a country multiplier, shows as itself. Otherwise all new keys are
      // joined and the spaces become '/': "NY" and "NJ" give "__NY/NJ_____".
      if (key12.find('/') == std::string::npos || d.multCountry) {
        column = newMultiplierColumn(RTRIM(UCASE(key12)));
      } else {
        std::string joined;
        for (const std::string& key : counted.newMultipliers) joined += (joined.empty() ? "" : " ") + RTRIM(LEFT(key, 12));
        column = newMultiplierColumn(joined);
        std::replace(column.begin(), column.end(), ' ', '/');
      }
    }
    rcvd = LTRIM(RTRIM(q.raw(qso::reportRcvd)) + " " + LTRIM(key14));
  }
  rcvd = PADRIGHT(rcvd, 16);
  // Underscores in the received text print as spaces.
  std::replace(rcvd.begin(), rcvd.end(), '_', ' ');
  // A column that trims to nothing falls back to twelve underscores.
  if (TRIM(column).empty()) column = UNDERSCORES;

  // Points, dupes.
  const double points = counted.points;
  std::string pointsColumn;
  if (counted.dupe) {
    pointsColumn = "DUPE";
  } else if (!counted.counts) {
    pointsColumn = "____";
  } else {
    const std::string number = detail::plainNumber(points);
    // With a number text of "5", "__5__" gives "_5__"; with "150", "_150__" gives "150_".
    pointsColumn = MID((points < 100 ? "__" : "_") + number + "__", 2, 4);
  }

  std::string sent = RTRIM(q.raw(qso::reportSent));
  // Adds the sent serial only when the default exchange does not hold "%N" and NextSerial is
  // nonzero.
  if (!holds(d.DefaultSentExchange, "%N") && multipliers.NextSerial != 0) sent += "-" + q.get(qso::serialSent);
  sent = PADRIGHT(sent, 12);

  const std::string callsign(q.raw(qso::callsign));
  print_ += "    " + LEFT(q.raw(qso::timeOn), 4) + "  " + LEFT(q.raw(qso::frequency), 4) + "/" + LEFT(q.raw(qso::mode), 3) +
            "  " + callsign + sent + " " + rcvd + " " + column + "  " + pointsColumn + "\r\n";
  // Below 30 QSOs a page, each QSO line is followed by a blank line.
  if (d.qsosPerPage < 30) print_ += "\r\n";

  const std::string mode(q.raw(qso::mode));
  // Modes holding "K" become DIG and modes holding "SB" become PH; any other mode stays as it is,
  // and all are cut to 2 characters.
  const std::string modeText = LEFT(holds(mode, "K") ? std::string("DIG") : holds(mode, "SB") ? std::string("PH") : mode, 2);
  const std::string date(q.raw(qso::qsoDate));
  // The date is rearranged by position: "20261214" becomes "12/14/26".
  arrl_ += LEFT(band.bandText + "  ", 3) + " " + PADRIGHT(modeText, 2) + "  " + MID(date, 5, 2) + "/" + MID(date, 7, 2) +
           "/" + MID(date, 3, 2) + "    " + LEFT(q.raw(qso::timeOn), 4) + "   " + callsign + "  " + sent + " " + rcvd +
           " " + (added ? "*" : " ") + " " + detail::numberText(points) + "\r\n";
}

void AsciiResults::totals(const detail::ContestTally& tally) {
  // Stores the totals in results before formatting them, so the checklist can read
  // scoreMultipliers.
  results.scoreMultipliers = tally.multipliers();
  results.scoreQsoPoints = tally.points();
  const std::string multText =
      detail::tracksMultipliers() ? LEFT("___" + NUMTEXT(static_cast<std::int64_t>(results.scoreMultipliers)) + "___", 8)
                                  : std::string(8, '_');
  std::string pointText;
  // Zero points on a band that carries no points prints twelve underscores instead of a number.
  if (tally.points() == 0 && detail::bandWithoutPoints(lastBand_)) {
    pointText = UNDERSCORES;
  } else {
    pointText = "____" + detail::plainNumber(results.scoreQsoPoints) + "_";
    // Keeps the last 8 characters: "____1234567_" becomes "1234567_".
    if (pointText.size() > 8) pointText = RIGHT(pointText, 8);
  }
  print_ += "\r\n\r\n" + std::string(46, ' ') + "  T O T A L S : " + multText + "   " + pointText + "\r\n\r\n";
  print_ += FOOTER + std::string(43, '=') + "\r\n\f\r\n";
}

// Takes the first 12 characters of each stored key, pads them to 16, sorts them, and prints three
// to a line, each shown as 11 spaces and its first 9 characters. lineCount grows by 3 a line; past
// 250 a form feed starts a new block with its own header.
void AsciiResults::checklist() {
  std::vector<std::string> keys;
  for (const std::string& record : mpy_) keys.push_back(PADRIGHT(LEFT(record, 12), 16));
  std::sort(keys.begin(), keys.end());
  int lineCount = 1;
  bool blockStart = true;
  for (std::size_t i = 0; i < keys.size(); i += 3) {
    if (blockStart) {
      print_ += "   " + title_ + "\r\n\r\n   MULTIPLIER CHECKLIST\r\n\r\n\r\n";
      blockStart = false;
    }
    std::string line;
    for (std::size_t k = i; k < i + 3 && k < keys.size(); ++k) line += std::string(11, ' ') + LEFT(keys[k], 9);
    print_ += line + "\r\n";
    lineCount += 3;
    if (lineCount > 250) {
      lineCount = 1;
      print_ += "\f\r\n";
      blockStart = true;
    }
  }
  if (!keys.empty()) {
    // Pads down to the total line: a lineCount of 31 gives (250 - 31) / 4 = 54, so two blank
    // lines. A count above about 30 adds none.
    for (int k = (250 - lineCount) / 4; k <= 55; ++k) print_ += "\r\n";
    print_ += "  " + shell::settings.MyCall + "   TOTAL MULTIPLIERS = " +
              detail::numberText(results.scoreMultipliers) + " \r\n";
  }
}

void AsciiResults::spill() {
  printFile_.write(print_);
  arrlFile_.write(arrl_);
  print_.clear();
  arrl_.clear();
}

// ARRL.TXT is committed first, and its failure aborts PRINT.TXT so neither file is replaced. A
// PRINT.TXT failure leaves ARRL.TXT already in place. The .MPY file holds one key per CRLF line
// and is written only when multipliers are tracked.
bool AsciiResults::commitFiles() {
  spill();
  if (!arrlFile_.commit()) {
    printFile_.abort();
    return false;
  }
  if (!printFile_.commit()) return false;
  if (!detail::tracksMultipliers()) return true;
  std::string records;
  for (const std::string& key : mpy_) records += key + "\r\n";
  const std::string path = detail::contestFolder() + logbook::book.LogName + ".MPY";
  std::string error;
  if (!writeTextFile(path, records, &error)) {
    detail::reportWriteFailure(path, error);
    return false;
  }
  return true;
}

// Order matters: both files are opened before any QSO, and the totals and checklist are added only
// after the last QSO, just before the single commit.
void AsciiResults::run() {
  CONTESTHEADER(2);
  const std::string upperName = UCASE(definition.ContestName);
  if (holds(upperName, "QSO") || holds(upperName, "SPRINT")) {
    const Answer a = prompt::ask("Keep dupes separate for each SENT REPORT", 0, mb::ICONQUESTION);
    perSent_ = a == Answer::Yes;
    escInQuestion_ = a == Answer::Cancel;
  }
  // Results and paging are reset here, so each run starts from zero.
  letter_ = detail::pageLength() == 50;
  results.scoreMultipliers = 0;
  results.scoreQsoPoints = 0;
  pageLines_ = definition.qsosPerPage;
  if (!arrlFile_.open(outputFolder() + "ARRL.TXT")) return;
  // A PRINT.TXT that cannot be opened also aborts the ARRL.TXT already opened, so nothing is left
  // half-started.
  if (!printFile_.open(outputFolder() + "PRINT.TXT")) {
    arrlFile_.abort();
    return;
  }

  detail::ContestTally tally(perSent_);
  detail::LogbookBlocks log;
  const std::int32_t count = logbook::book.QsoCount;
  detail::PercentSteps progress(count);
  for (std::int32_t n = 1; n <= count; ++n) {
    const bool step = progress.step(n);
    if (step) MHPRNTNT("Processed Entries" + detail::numberText(n) + std::string(35, ' '), 20, 30, 0);
    if (!log.readCounted(n)) continue;  // a deleted QSO is no part of the results
    qsoLines(tally);
    // Hands over the text once both buffers pass 1 MiB, so memory stays bounded on long logbooks.
    if (print_.size() + arrl_.size() > (std::size_t{1} << 20)) spill();
    // Esc ends the run; the keyboard is looked at every few QSOs, not at every one.
    if ((n % 64 == 0 || count - n < 64) && shell::READKEYNOWAIT() == "\x1b") {
      // Keeps the partial totals; the totals, checklist and note are skipped.
      results.scoreMultipliers = tally.multipliers();
      results.scoreQsoPoints = tally.points();
      (void)commitFiles();  // what was written so far stays; a failure was told
      return;
    }
  }
  totals(tally);
  if (detail::tracksMultipliers()) checklist();
  if (!commitFiles()) return;
  MHPRNTNT(std::string(50, ' '), 20, 5, 0);
  // A cancelled dupes question also skips the accuracy note and the message box.
  if (!escInQuestion_) {
    const int colour = shell::colours.boxColor;
    BOX("", 14, 69, 28, 35, colour, 0);
    MHPRNTNT("NOTE: The PRINT.TXT and ARRL.TXT results must be", 29, 16, colour);
    MHPRNTNT("checked for accuracy according to the rules of this", 30, 16, colour);
    MHPRNTNT("contest.  Win-ZOL* does not calculate multiplier and", 31, 16, colour);
    MHPRNTNT("some other point scores for all contests.  You are", 32, 16, colour);
    MHPRNTNT("responsible for the accuracy of your log submission.", 33, 16, colour);
    MHPRNTNT("You can edit and reprint these files as necessary.", 34, 16, colour);
    prompt::message("Disk files are written... \\n " + fs::resolve(outputFolder() + "ARRL.TXT"), mb::OK, "");
  }
  // Printing happens only when a printTextFile link is set.
  if (shell::links.printTextFile) shell::links.printTextFile("Contest ASCII Results Printer");
}

}  // namespace

void ASCIIRESULTS() {
  // A fresh object for each call, so paging, multipliers and buffers never carry over between
  // runs.
  AsciiResults results;
  results.run();
}

}  // namespace zol::contest
