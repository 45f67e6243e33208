// The classic ASCII contest results in one pass over the contest logbook: the paged
// listing in PRINT.TXT (new-multiplier and points columns, totals and a multiplier
// checklist), one line per QSO in ARRL.TXT, and the logbook's multiplier list
// Contest/<logbook>.MPY (16-byte records) by which new multipliers are recognised.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "common/basic.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "contest/contest.h"
#include "contest/contest_internal.h"
#include "contest/links.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "shell/state.h"

namespace zol::contest {

namespace {

const std::string UNDERSCORES = "____________";  // 12
const std::string FOOTER = "Win-ZOL* for Linux ";

bool holds(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// The new-multiplier column of an added key: "__" ahead of a key of fewer than 6
// characters, "_" ahead of one of 6 or 7, underscores after it, 12 characters.
std::string newMultiplierColumn(const std::string& key) {
  const std::string prefix = key.size() < 6 ? "__" : key.size() < 8 ? "_" : "";
  return LEFT(prefix + key + UNDERSCORES, 12);
}

class AsciiResults {
 public:
  void run();

 private:
  void pageHeader(const std::string& date);
  // Looks up a 14-character key (upper case) in the multiplier list; appends it when it is
  // new and its first 12 characters are not blank. True when it was added.
  bool addMultiplier(const std::string& key14);
  void qsoLines(std::int32_t n);
  void totals();
  void checklist();
  // Writes the three files as they stand; false when a write failed (the operator told).
  [[nodiscard]] bool writeFiles();

  bool perSent_ = false;
  bool escInQuestion_ = false;
  bool letter_ = false;
  int page_ = 0;
  int pageLines_ = 0;
  std::string title_;  // the title of the last page header
  int lastBand_ = 0;
  std::string print_, arrl_;
  std::vector<std::string> mpy_;  // the multiplier records (14 characters, upper case)
  std::set<std::string> mpyKeys_;
  std::set<std::pair<std::string, std::string>> seen_;  // dupe key and multiplier key of each QSO so far
};

void AsciiResults::pageHeader(const std::string& date) {
  const std::string& myCall = shell::settings.MyCall;
  if (letter_) print_ += "\r\n\r\n\r\n";
  title_ = "CONTEST LOG FOR " + definition.ContestName + " - " +
           PADRIGHT(DATEFORMAT(date, shell::settings.DateFormatCode), 11);
  const std::string pageText = detail::numberText(page_);
  const std::int64_t blanks = 71 - static_cast<std::int64_t>(title_.size() + pageText.size());
  print_ += "    " + title_ + std::string(static_cast<std::size_t>(std::max<std::int64_t>(0, blanks)), ' ') + "PAGE" +
            pageText + "\r\n";
  print_ += "    " + std::string(static_cast<std::size_t>(std::max<std::int64_t>(0, 65 - static_cast<std::int64_t>(myCall.size()))), '=') +
            " " + myCall + " " + std::string(10, '=') + "\r\n";
  const int empty = letter_ ? std::clamp(50 - static_cast<int>(definition.qsosPerPage), 2, 50) : 1;
  for (int i = 0; i < empty; ++i) print_ += "\r\n";
  print_ += "    TIME  FREQ/MODE  CALLSIGN     SENT         RCVD            NEW MULT.  POINTS\r\n\r\n";
}

bool AsciiResults::addMultiplier(const std::string& key14) {
  const std::string key = UCASE(PADRIGHT(key14, 14));
  if (TRIM(LEFT(key, 12)).empty() || mpyKeys_.count(key)) return false;
  mpyKeys_.insert(key);
  mpy_.push_back(key);
  ++results.scoreMultipliers;
  return true;
}

void AsciiResults::qsoLines(std::int32_t n) {
  const ContestDefinition& d = definition;
  const QsoRecord& q = logbook::book.QsoBuffer[logbook::fileSlot];
  MULTKEY(logbook::fileSlot);
  const std::string key14 = PADRIGHT(multipliers.MultKey, 14);
  const std::string key12 = key14.substr(0, 12);
  MHPRNTNT("Processed Entries" + detail::numberText(n) + std::string(35, ' '), 20, 30, 0);

  if (++pageLines_ > d.qsosPerPage) {
    pageLines_ = 1;
    ++page_;
    if (page_ > 1) print_ += "\f";
    pageHeader(std::string(q.raw(qso::qsoDate)));
  }
  const detail::ContestBand band = detail::contestBandOf(q);
  lastBand_ = band.number;
  const char bandLetter = band.letter.empty() ? ' ' : band.letter[0];
  const char modeLetter = d.multGrid ? '1' : band.modeGroup.empty() ? ' ' : band.modeGroup[0];
  const auto withBandMode = [&](std::string key) {
    key = PADRIGHT(key, 14);
    if (multipliers.MultPerBandMode) {
      key[12] = bandLetter;
      key[13] = modeLetter;
    }
    return key;
  };

  // New multipliers and the received column.
  std::string column = UNDERSCORES;
  std::string rcvd;
  bool added = false;
  if (!detail::tracksMultipliers()) {
    rcvd = q.raw(qso::reportRcvd);
  } else {
    if (key12.find('/') == std::string::npos || d.multCountry) {
      if (addMultiplier(withBandMode(key12))) {
        added = true;
        column = newMultiplierColumn(RTRIM(UCASE(key12)));
      }
    } else {
      std::vector<std::string> parts;
      const std::string whole = TRIM(key12);
      std::size_t start = 0;
      while (true) {
        const std::size_t end = whole.find('/', start);
        const std::string part = TRIM(whole.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!part.empty() && addMultiplier(withBandMode(part))) parts.push_back(UCASE(part));
        if (end == std::string::npos) break;
        start = end + 1;
      }
      if (!parts.empty()) {
        added = true;
        std::string joined;
        for (const std::string& p : parts) joined += (joined.empty() ? "" : " ") + p;
        column = newMultiplierColumn(joined);
        std::replace(column.begin(), column.end(), ' ', '/');
      }
    }
    rcvd = LTRIM(RTRIM(q.raw(qso::reportRcvd)) + " " + LTRIM(key14));
  }
  rcvd = PADRIGHT(rcvd, 16);
  std::replace(rcvd.begin(), rcvd.end(), '_', ' ');
  if (TRIM(column).empty()) column = UNDERSCORES;

  // Points, dupes.
  double points = detail::qsoPoints(q, band);
  std::string pointsColumn;
  if (detail::bandWithoutPoints(band.number)) {
    pointsColumn = "____";
  } else {
    const std::string number = detail::plainNumber(points);
    pointsColumn = MID((points < 100 ? "__" : "_") + number + "__", 2, 4);
  }
  std::string dupeKey(q.raw(qso::callsign));
  if (d.separateBandModeDupes) dupeKey += (band.letter.empty() ? std::string(" ") : band.letter) + band.modeGroup;
  if (perSent_) dupeKey = q.get(qso::reportSent) + dupeKey;
  else if (!q.get(qso::trackField).empty()) dupeKey = LEFT(q.raw(qso::trackField), 3) + dupeKey;
  dupeKey = PADRIGHT(dupeKey, 21);
  if (!seen_.insert({dupeKey, key12}).second) {
    pointsColumn = "DUPE";
    points = 0;
  }
  results.scoreQsoPoints += points;

  std::string sent = RTRIM(q.raw(qso::reportSent));
  if (!holds(d.DefaultSentExchange, "%N") && multipliers.NextSerial != 0) sent += "-" + q.get(qso::serialSent);
  sent = PADRIGHT(sent, 12);

  const std::string callsign(q.raw(qso::callsign));
  print_ += "    " + LEFT(q.raw(qso::timeOn), 4) + "  " + LEFT(q.raw(qso::frequency), 4) + "/" + LEFT(q.raw(qso::mode), 3) +
            "  " + callsign + sent + " " + rcvd + " " + column + "  " + pointsColumn + "\r\n";
  if (d.qsosPerPage < 30) print_ += "\r\n";

  const std::string mode(q.raw(qso::mode));
  const std::string modeText = LEFT(holds(mode, "K") ? std::string("DIG") : holds(mode, "SB") ? std::string("PH") : mode, 2);
  const std::string date(q.raw(qso::qsoDate));
  arrl_ += LEFT(band.bandText + "  ", 3) + " " + PADRIGHT(modeText, 2) + "  " + MID(date, 5, 2) + "/" + MID(date, 7, 2) +
           "/" + MID(date, 3, 2) + "    " + LEFT(q.raw(qso::timeOn), 4) + "   " + callsign + "  " + sent + " " + rcvd +
           " " + (added ? "*" : " ") + " " + detail::numberText(points) + "\r\n";
}

void AsciiResults::totals() {
  const std::string multText =
      detail::tracksMultipliers() ? LEFT("___" + NUMTEXT(static_cast<std::int64_t>(results.scoreMultipliers)) + "___", 8)
                                  : std::string(8, '_');
  std::string pointText;
  if (detail::bandWithoutPoints(lastBand_)) {
    pointText = UNDERSCORES;
  } else {
    pointText = "____" + detail::plainNumber(results.scoreQsoPoints) + "_";
    if (pointText.size() > 8) pointText = RIGHT(pointText, 8);
  }
  print_ += "\r\n\r\n" + std::string(46, ' ') + "  T O T A L S : " + multText + "   " + pointText + "\r\n\r\n";
  print_ += FOOTER + std::string(43, '=') + "\r\n\f\r\n";
}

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
    print_ += RTRIM(line) + "\r\n";
    lineCount += 3;
    if (lineCount > 250) {
      lineCount = 1;
      print_ += "\f\r\n";
      blockStart = true;
    }
  }
  if (!keys.empty()) {
    for (int k = (250 - lineCount) / 4; k <= 55; ++k) print_ += "\r\n";
    print_ += "  " + shell::settings.MyCall + "   TOTAL MULTIPLIERS = " +
              detail::numberText(results.scoreMultipliers) + " \r\n";
  }
}

bool AsciiResults::writeFiles() {
  std::vector<std::pair<std::string, std::string>> files = {{outputFolder() + "ARRL.TXT", arrl_},
                                                            {outputFolder() + "PRINT.TXT", print_}};
  if (detail::tracksMultipliers()) {
    std::string records;
    for (const std::string& key : mpy_) records += key + "\r\n";
    files.push_back({detail::contestFolder() + logbook::book.LogName + ".MPY", records});
  }
  for (const auto& [path, content] : files) {
    const std::string target = fs::resolve(path);
    std::string error;
    if (!fs::makeDirectories(FILEPATH(target), &error) || !fs::writeAtomic(target, content, &error)) {
      detail::reportWriteFailure(path, error);
      return false;
    }
  }
  return true;
}

void AsciiResults::run() {
  CONTESTHEADER(2);
  const std::string upperName = UCASE(definition.ContestName);
  if (holds(upperName, "QSO") || holds(upperName, "SPRINT")) {
    const Answer a = prompt::ask("Keep dupes separate for each SENT REPORT", 0, mb::ICONQUESTION);
    perSent_ = a == Answer::Yes;
    escInQuestion_ = a == Answer::Cancel;
  }
  letter_ = detail::pageLength() == 50;
  results.scoreMultipliers = 0;
  results.scoreQsoPoints = 0;
  pageLines_ = definition.qsosPerPage;

  detail::KeepMultiplierKey keep;
  for (std::int32_t n = 1; n <= logbook::book.QsoCount; ++n) {
    if (!detail::readCountedQso(n)) continue;  // a deleted QSO is no part of the results
    qsoLines(n);
    if (shell::READKEYNOWAIT() == "\x1b") {
      (void)writeFiles();  // what was written so far stays; a failure was told
      return;
    }
  }
  totals();
  if (detail::tracksMultipliers()) checklist();
  if (!writeFiles()) return;
  MHPRNTNT(std::string(50, ' '), 20, 5, 0);
  if (!escInQuestion_) {
    const int colour = shell::colours.boxColor;
    BOX("", 14, 69, 28, 35, colour, 0);
    MHPRNTNT("NOTE: The PRINT.TXT and ARRL.TXT results must be", 29, 16, colour);
    MHPRNTNT("checked for accuracy according to the rules of this", 30, 16, colour);
    MHPRNTNT("contest.  Win-ZOL* does not calculate multiplier and", 31, 16, colour);
    MHPRNTNT("some other point scores for all contests.  You are", 32, 16, colour);
    MHPRNTNT("responsible for the accuracy of your log submission.", 33, 16, colour);
    MHPRNTNT("You can edit and reprint these files as necessary.", 34, 16, colour);
    shell::SHOWMESSAGE("Disk files are written... \\n " + fs::resolve(outputFolder() + "ARRL.TXT"), mb::OK, "");
  }
  if (links.printTextFile) links.printTextFile("Contest ASCII Results Printer");
}

}  // namespace

void ASCIIRESULTS() {
  AsciiResults results;
  results.run();
}

}  // namespace zol::contest
